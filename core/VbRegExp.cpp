#include "core/VbRegExp.h"

#include "core/TextBuffers.h"
#include "core/VbPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <atomic>
#include <new>

namespace {

// Limits of one search (one call of pcre2_match, every start position up to its match). The
// match limit counts PCRE2's own steps, the same with JIT and without; the depth and heap
// limits stop the interpreter, which runs where JIT cannot, from taking all memory on a group
// repeated once per character of a page.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr uint32_t kHeapLimitKiB = 128 * 1024;
// A search first runs under this match limit, then under four times the last until it ends or
// reaches kMatchLimit or the call's budget; each limit it passed is added to the work of the
// call. So the count is PCRE2's, a search never costs more than about 4/3 of its own work, and
// a search that ends under the first limit (nearly every one) adds nothing.
constexpr uint32_t kFirstMatchLimit = 16'384;
constexpr uint32_t kMatchLimitGrowth = 4;
// The same for JIT: the stack is reserved, and only used as a match goes deeper.
constexpr size_t kJitStackStart = 64 * 1024;
constexpr size_t kJitStackMax = 64 * 1024 * 1024;

// PCRE2's limits count per search, and not the characters a greedy repeat scans, so a whole
// call (every search of a global Execute or Replace) has a work budget of its own. It counts
// PCRE2's steps (the match limits passed, above) and the callouts the translated pattern holds
// at greedy repeats and back-references (VbPattern): each callout costs kCalloutWork, plus
// the distance the matcher moved along the subject since the last one (or since the start of
// its attempt), and one before a run of anything but one character twice the run's length. Between two counted points the matcher takes no more than the pattern's length
// of steps besides that distance, so the count bounds the work and is the same on every
// machine, however slow or loaded: nothing here reads a clock. The budget is kBaseWork plus
// kWorkPerCharacter for every character of the subject, so that a pattern that is linear on a
// page always gets to its end (a global "<[^>]+>" over an 8 MB page uses some 3 units a
// character), while one that rescans the page from many places stops after about 0.1 s of
// work plus a few times a linear pass.
constexpr qint64 kCalloutWork = 8;
constexpr qint64 kBaseWork = 100'000'000;
constexpr qint64 kWorkPerCharacter = 32;
qint64 g_workLimitForTests = 0;

// Replace gives up on a result longer than this (UTF-16 units), or twice its subject when
// that is more: "$'" or "$&$&" repeated over a page would otherwise take gigabytes.
constexpr qsizetype kReplaceLimit = 64 * 1024 * 1024;
qsizetype g_replaceLimit = kReplaceLimit;

std::atomic<VbRegExp::LimitReporter> limitReporter{nullptr};

// The callout numbers VbPattern writes: kMeasureCallout measures the distance moved; a higher
// number stands before a run of anything but the character of that number.
constexpr uint32_t kMeasureCallout = 2;

// Our own code for a call that spent its work budget, beyond PCRE2's error numbers.
constexpr int kOutOfWork = -1000;

// The work of one call so far, kept by the callouts.
struct WorkMeter {
    qint64 used = 0;
    qint64 budget = 0;
    PCRE2_SIZE attempt = PCRE2_UNSET;  // start of the attempt the last callout was in
    PCRE2_SIZE at = 0;                 // where the matcher stood then
};

int countWork(pcre2_callout_block* block, void* data)
{
    auto* meter = static_cast<WorkMeter*>(data);
    if (block->start_match != meter->attempt) {
        meter->attempt = block->start_match;
        meter->at = block->start_match;
    }
    const PCRE2_SIZE now = block->current_position;
    meter->used += kCalloutWork + qint64(now > meter->at ? now - meter->at : meter->at - now);
    meter->at = now;
    if (block->callout_number > kMeasureCallout) {
        // Before a run of anything but this character: the run reaches the next of it, or the
        // end, and stepping back out of it costs as much again.
        const QStringView rest(reinterpret_cast<const char16_t*>(block->subject) + now,
                               qsizetype(block->subject_length - now));
        const qsizetype end = rest.indexOf(QChar(char16_t(block->callout_number)));
        meter->used += 2 * (end < 0 ? rest.size() : end);
    }
    return meter->used > meter->budget ? kOutOfWork : 0;
}

struct CalloutScope {
    pcre2_match_context* context;
    ~CalloutScope() { pcre2_set_callout(context, nullptr, nullptr); }
};

// The match context and JIT stack are shared by every expression of a thread.
struct MatchEnvironment {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    MatchEnvironment()
    {
        context = pcre2_match_context_create(nullptr);
        if (!context)
            return;
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKiB);
        jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        if (jitStack)
            pcre2_jit_stack_assign(context, nullptr, jitStack);
    }
    ~MatchEnvironment()
    {
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
    }
    MatchEnvironment(const MatchEnvironment&) = delete;
    MatchEnvironment& operator=(const MatchEnvironment&) = delete;
};

pcre2_match_context* matchContext()
{
    thread_local MatchEnvironment environment;
    return environment.context;
}


bool isLimitError(int rc)
{
    switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
    case kOutOfWork:
        return true;
    default:
        return false;
    }
}

QString pcreMessage(int code)
{
    if (code == kOutOfWork)
        return QStringLiteral("work limit of the call reached");
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    return n > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n)
                 : QStringLiteral("error %1").arg(code);
}

// A replacement text cut into literal runs and group references, once per Replace.
struct ReplacementPart {
    enum Kind { Text, Group, Match, Before, After } kind = Text;
    QString text;
    int group = 0;
};

QList<ReplacementPart> parseReplacement(const QString& replacement, int groups)
{
    QList<ReplacementPart> parts;
    QString text;
    auto flush = [&] {
        if (!text.isEmpty())
            parts.append({ReplacementPart::Text, text, 0});
        text.clear();
    };
    auto digit = [&](qsizetype k) {
        return k < replacement.size() && replacement[k] >= u'0' && replacement[k] <= u'9'
                   ? replacement[k].unicode() - u'0'
                   : -1;
    };
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 >= n) {
            text += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        ReplacementPart::Kind kind = ReplacementPart::Text;
        if (next == u'$') {
            text += u'$';
            ++i;
            continue;
        }
        if (next == u'&')
            kind = ReplacementPart::Match;
        else if (next == u'`')
            kind = ReplacementPart::Before;
        else if (next == u'\'')
            kind = ReplacementPart::After;
        if (kind != ReplacementPart::Text) {
            flush();
            parts.append({kind, {}, 0});
            ++i;
            continue;
        }
        // $nn only when group nn exists, else $n when group n exists, else a literal "$".
        const int d1 = digit(i + 1);
        const int d2 = digit(i + 2);
        int group = 0;
        int length = 0;
        if (d1 >= 0 && d2 >= 0 && d1 * 10 + d2 >= 1 && d1 * 10 + d2 <= groups) {
            group = d1 * 10 + d2;
            length = 2;
        } else if (d1 >= 1 && d1 <= groups) {
            group = d1;
            length = 1;
        }
        if (length == 0) {
            text += c;
            continue;
        }
        flush();
        parts.append({ReplacementPart::Group, {}, group});
        i += length;
    }
    flush();
    return parts;
}

}  // namespace

struct VbRegExp::Impl {
    QString pattern;
    bool ignoreCase = false;
    bool global = false;

    // Compiled form of pattern and ignoreCase; `compiled` is false until the next use after
    // either changes.
    bool compiled = false;
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    int groups = 0;
    QString error;
    bool hitLimit = false;
    bool hitReplaceLimit = false;
    qint64 workUsed = 0;

    Impl() = default;
    Impl(const Impl& other) : pattern(other.pattern), ignoreCase(other.ignoreCase), global(other.global) {}
    Impl& operator=(const Impl&) = delete;
    ~Impl() { release(); }

    void release()
    {
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
        matchData = nullptr;
        code = nullptr;
        compiled = false;
        groups = 0;
        error.clear();
    }

    bool compile()
    {
        if (compiled)
            return code != nullptr;
        compiled = true;
        QString translated;
        if (!VbPattern::translate(pattern, translated, error))
            return false;
        pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
        if (cc)
            pcre2_set_newline(cc, PCRE2_NEWLINE_LF);
        uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY
                           | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;
        if (ignoreCase)
            options |= PCRE2_CASELESS;
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.utf16()),
                             PCRE2_SIZE(translated.size()), options, &errorCode, &errorOffset, cc);
        pcre2_compile_context_free(cc);
        if (!code) {
            error = pcreMessage(errorCode);
            return false;
        }
        // Without JIT (unsupported machine, no executable memory) pcre2_match interprets; its
        // step count differs from JIT's but is as fixed for a pattern and subject.
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        matchData = pcre2_match_data_create_from_pattern(code, nullptr);
        uint32_t captures = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
        groups = int(captures);
        if (!matchData) {
            release();
            compiled = true;
            error = QStringLiteral("out of memory");
            return false;
        }
        return true;
    }

    // Calls onMatch(ovector) for the first match, or each match with `all`, left to right,
    // until it answers false. After an empty match at p the next attempt starts at p+1, past a
    // whole surrogate pair. The whole call, every match included, stops at its work budget.
    template <typename OnMatch>
    void forEachMatch(const QString& subject, bool all, OnMatch onMatch)
    {
        hitLimit = false;
        workUsed = 0;
        if (!compile())
            return;
        const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.utf16());
        const auto length = PCRE2_SIZE(subject.size());
        pcre2_match_context* context = matchContext();
        if (!context) {
            reportFailure(PCRE2_ERROR_NOMEMORY, subject.size());
            return;
        }
        WorkMeter meter;
        meter.budget = VbRegExp::workLimit(subject.size());
        pcre2_set_callout(context, countWork, &meter);
        const CalloutScope calloutScope{context};
        PCRE2_SIZE start = 0;
        uint32_t options = 0;
        while (start <= length) {
            const int rc = search(text, length, start, options, context, meter);
            workUsed = meter.used;
            if (rc < 0) {
                if (rc != PCRE2_ERROR_NOMATCH)
                    reportFailure(rc, subject.size());
                return;
            }
            // The subject was checked once (MATCH_INVALID_UTF makes PCRE2 skip it anyway).
            options |= PCRE2_NO_UTF_CHECK;
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
            if (!onMatch(ovector) || !all)
                return;
            start = ovector[1];
            if (ovector[1] == ovector[0]) {
                ++start;
                if (start < length && QChar::isHighSurrogate(subject[start - 1].unicode())
                    && QChar::isLowSurrogate(subject[start].unicode()))
                    ++start;
            }
        }
    }

    // One pcre2_match under growing match limits (kFirstMatchLimit); the limits it passed are
    // added to the meter, and a search that would pass the budget of the call ends with
    // kOutOfWork.
    int search(PCRE2_SPTR text, PCRE2_SIZE length, PCRE2_SIZE start, uint32_t options,
               pcre2_match_context* context, WorkMeter& meter)
    {
        qint64 limit = kFirstMatchLimit;
        for (;;) {
            const qint64 left = meter.budget - meter.used;
            if (left <= 0)
                return kOutOfWork;
            const qint64 cap = qMin<qint64>(kMatchLimit, left);
            limit = qMin(limit, cap);
            pcre2_set_match_limit(context, uint32_t(limit));
            meter.attempt = PCRE2_UNSET;
            const int rc = pcre2_match(code, text, length, start, options, matchData, context);
            if (rc != PCRE2_ERROR_MATCHLIMIT)
                return rc;
            if (limit == kMatchLimit)
                return rc;
            meter.used += limit;
            if (limit == cap)
                return kOutOfWork;
            limit *= kMatchLimitGrowth;
        }
    }

    void reportFailure(int rc, qsizetype subjectLength)
    {
        const bool limit = isLimitError(rc);
        hitLimit = limit;
        if (const LimitReporter report = limitReporter.load())
            report(QStringLiteral("VbRegExp: %1 (pattern \"%2\", subject of %3 characters)%4")
                       .arg(pcreMessage(rc), pattern)
                       .arg(subjectLength)
                       .arg(limit ? QStringLiteral(", stopped") : QString()));
    }

    QString group(const QString& subject, const PCRE2_SIZE* ovector, int n) const
    {
        const PCRE2_SIZE from = ovector[2 * n];
        if (from == PCRE2_UNSET)
            return {};
        return subject.mid(qsizetype(from), qsizetype(ovector[2 * n + 1] - from));
    }
};

VbRegExp::VbRegExp() : d(std::make_unique<Impl>()) {}

VbRegExp::VbRegExp(const QString& pattern, bool ignoreCase, bool global) : VbRegExp()
{
    d->pattern = pattern;
    d->ignoreCase = ignoreCase;
    d->global = global;
}

VbRegExp::VbRegExp(const VbRegExp& other) : d(std::make_unique<Impl>(*other.d)) {}

VbRegExp& VbRegExp::operator=(const VbRegExp& other)
{
    if (this != &other)
        d = std::make_unique<Impl>(*other.d);
    return *this;
}

// A moved-from object is left usable, with an empty pattern.
VbRegExp::VbRegExp(VbRegExp&& other) noexcept : d(std::move(other.d))
{
    other.d.reset(new (std::nothrow) Impl);
}

VbRegExp& VbRegExp::operator=(VbRegExp&& other) noexcept
{
    std::swap(d, other.d);
    return *this;
}

VbRegExp::~VbRegExp() = default;

void VbRegExp::setPattern(const QString& pattern)
{
    if (pattern == d->pattern)
        return;
    d->release();
    d->pattern = pattern;
}

const QString& VbRegExp::Pattern() const { return d->pattern; }

void VbRegExp::setIgnoreCase(bool ignoreCase)
{
    if (ignoreCase == d->ignoreCase)
        return;
    d->release();
    d->ignoreCase = ignoreCase;
}

bool VbRegExp::IgnoreCase() const { return d->ignoreCase; }
void VbRegExp::setGlobal(bool global) { d->global = global; }
bool VbRegExp::Global() const { return d->global; }

bool VbRegExp::isValid() { return d->compile(); }

QString VbRegExp::errorMessage()
{
    d->compile();
    return d->error;
}

bool VbRegExp::Test(const QString& subject)
{
    bool found = false;
    d->forEachMatch(subject, false, [&](const PCRE2_SIZE*) { return found = true; });
    return found;
}

QList<VbMatch> VbRegExp::Execute(const QString& subject)
{
    QList<VbMatch> matches;
    d->forEachMatch(subject, d->global, [&](const PCRE2_SIZE* ovector) {
        VbMatch m;
        m.FirstIndex = int(ovector[0]);
        m.Length = int(ovector[1] - ovector[0]);
        m.Value = subject.mid(m.FirstIndex, m.Length);
        if (d->groups > 0)
            m.SubMatches.reserve(d->groups);
        for (int g = 1; g <= d->groups; ++g)
            m.SubMatches.append(d->group(subject, ovector, g));
        matches.append(std::move(m));
        return true;
    });
    return matches;
}

QString VbRegExp::Replace(const QString& subject, const QString& replacement)
{
    d->hitReplaceLimit = false;
    if (!d->compile()) {
        d->hitLimit = false;
        return subject;
    }
    const QList<ReplacementPart> parts = parseReplacement(replacement, d->groups);
    const qsizetype limit = replaceLimit(subject.size());
    QString out;
    qsizetype copied = 0;
    bool replaced = false;
    // Grows the result by `piece`, never beyond the limit; false once it would pass it.
    const auto append = [&](QStringView piece) {
        if (piece.size() > limit - out.size())
            return false;
        if (out.size() + piece.size() > out.capacity())
            out.reserve(qMin(limit, qMax(2 * out.capacity(), out.size() + piece.size())));
        out += piece;
        return true;
    };
    d->forEachMatch(subject, d->global, [&](const PCRE2_SIZE* ovector) {
        const auto from = qsizetype(ovector[0]);
        const auto to = qsizetype(ovector[1]);
        if (!replaced)
            out = TextBuffers::Take(qMin(limit, subject.size() + replacement.size()));
        replaced = true;
        bool fits = append(QStringView(subject).sliced(copied, from - copied));
        for (const ReplacementPart& part : parts) {
            if (!fits)
                break;
            switch (part.kind) {
            case ReplacementPart::Text: fits = append(part.text); break;
            case ReplacementPart::Group: fits = append(d->group(subject, ovector, part.group)); break;
            case ReplacementPart::Match: fits = append(QStringView(subject).sliced(from, to - from)); break;
            case ReplacementPart::Before: fits = append(QStringView(subject).first(from)); break;
            case ReplacementPart::After: fits = append(QStringView(subject).sliced(to)); break;
            }
        }
        copied = to;
        d->hitReplaceLimit = !fits;
        return fits;
    });
    if (!replaced)
        return subject;
    if (!d->hitReplaceLimit && append(QStringView(subject).sliced(copied)))
        return out;
    d->hitReplaceLimit = true;
    if (const LimitReporter report = limitReporter.load())
        report(QStringLiteral("VbRegExp: replacement result longer than %1 characters (pattern \"%2\", "
                              "subject of %3 characters), subject left unchanged")
                   .arg(limit)
                   .arg(d->pattern)
                   .arg(subject.size()));
    return subject;
}

qsizetype VbRegExp::replaceLimit(qsizetype subjectLength)
{
    return qMax(g_replaceLimit, 2 * subjectLength);
}

void VbRegExp::setReplaceLimitForTests(qsizetype units)
{
    g_replaceLimit = units > 0 ? units : kReplaceLimit;
}

qint64 VbRegExp::workLimit(qsizetype subjectLength)
{
    return g_workLimitForTests > 0 ? g_workLimitForTests : kBaseWork + kWorkPerCharacter * qint64(subjectLength);
}

void VbRegExp::setWorkLimitForTests(qint64 units)
{
    g_workLimitForTests = qMax<qint64>(units, 0);
}

qint64 VbRegExp::workUsed() const { return d->workUsed; }

bool VbRegExp::hitReplaceLimit() const { return d->hitReplaceLimit; }

bool VbRegExp::hitLimit() const { return d->hitLimit; }

QString VbRegExp::escape(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': case u'^': case u'$': case u'.': case u'|': case u'?': case u'*':
        case u'+': case u'(': case u')': case u'[': case u']': case u'{': case u'}':
            out += u'\\';
            break;
        default:
            break;
        }
        out += c;
    }
    return out;
}

void VbRegExp::setLimitReporter(LimitReporter reporter) { limitReporter.store(reporter); }
