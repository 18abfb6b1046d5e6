#include "core/VbRegExp.h"

#include "core/TextBuffers.h"
#include "core/VbPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <new>

namespace {

// One attempt at one start position gives up after about 10-20 ms (JIT) at the match limit;
// the depth and heap limits stop the interpreter, which runs where JIT cannot, from taking
// all memory on a group repeated once per character of a page.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr uint32_t kHeapLimitKiB = 128 * 1024;
// The same for JIT: the stack is reserved, and only used as a match goes deeper.
constexpr size_t kJitStackStart = 64 * 1024;
constexpr size_t kJitStackMax = 64 * 1024 * 1024;

// The match limit counts per start position, so a pattern doing moderate work at each of a
// million positions needs a bound of its own: the scan runs over windows of start positions
// and looks at the clock between them. Windows grow while they are cheap, since each one
// costs PCRE2 its scan for a required character, and shrink when they take long.
// The clock is read often (after every match and window, and in callouts), so it is the
// coarse monotonic clock: a few nanoseconds a read instead of some fifty on a virtual machine,
// at a resolution of a few milliseconds, which is enough for a budget of 100 ms.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept
    {
#ifdef CLOCK_MONOTONIC_COARSE
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
#else
        return time_point(std::chrono::steady_clock::now().time_since_epoch());
#endif
    }
};
constexpr auto kScanBudget = std::chrono::milliseconds(100);
std::chrono::milliseconds g_scanBudget = kScanBudget;
constexpr auto kCheapWindow = std::chrono::milliseconds(2);
constexpr auto kDearWindow = std::chrono::milliseconds(15);
constexpr PCRE2_SIZE kFirstWindow = 4 * 1024;
constexpr PCRE2_SIZE kSmallestWindow = 256;
constexpr PCRE2_SIZE kLargestWindow = PCRE2_SIZE(1) << 30;
constexpr int kOutOfTime = -1000;  // our own code, beyond PCRE2's error numbers

// The callout at every start position costs a call out of the JIT code, more on typical
// patterns than the attempt itself. So a call first runs the pattern without it (the callouts
// inside an attempt stay) over small windows of start positions, reading the clock after each
// window or match, and turns to the form with it for the rest of the call as soon as one window
// or match took longer than kSlowLight or stopped at a limit. What the light form can cost
// beyond the budget is bounded by the attempts started in one window of at most
// kLightLargestWindow positions, each up to its first callout.
constexpr auto kSlowLight = std::chrono::milliseconds(5);
constexpr auto kCheapLight = std::chrono::milliseconds(1);
constexpr PCRE2_SIZE kLightFirstWindow = 1024;
constexpr PCRE2_SIZE kLightLargestWindow = 4096;

// Replace gives up on a result longer than this (UTF-16 units), or twice its subject when
// that is more: "$'" or "$&$&" repeated over a page would otherwise take gigabytes.
constexpr qsizetype kReplaceLimit = 64 * 1024 * 1024;
qsizetype g_replaceLimit = kReplaceLimit;

std::atomic<VbRegExp::LimitReporter> limitReporter{nullptr};

// Callouts keep one call of pcre2_match near the deadline: number 1 at the start of the
// pattern runs once per start position, number 2 before every repeated atom each time the
// match enters it (see VbPattern).
struct Deadline {
    Clock::time_point at;
    unsigned calls = 0;
};

struct CalloutScope {
    pcre2_match_context* context;
    ~CalloutScope() { pcre2_set_callout(context, nullptr, nullptr); }
};

// At start positions the clock is read at every eighth one only: cheap positions stay cheap,
// and eight positions at the match limit still end within a few tenths of a second. Inside
// an attempt a callout is reached only where a repeat is entered, which may follow a scan
// of the whole subject, so the clock is read every time.
int checkDeadline(pcre2_callout_block* block, void* data)
{
    auto* deadline = static_cast<Deadline*>(data);
    if (block->callout_number == 1 && ++deadline->calls % 8 != 0)
        return 0;
    return Clock::now() > deadline->at ? PCRE2_ERROR_CALLOUT : 0;
}

// The match context and JIT stack are shared by every expression of a thread.
struct MatchEnvironment {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    MatchEnvironment()
    {
        context = pcre2_match_context_create(nullptr);
        if (!context)
            return;
        pcre2_set_match_limit(context, kMatchLimit);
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
    case PCRE2_ERROR_CALLOUT:
    case kOutOfTime:
        return true;
    default:
        return false;
    }
}

QString pcreMessage(int code)
{
    if (code == kOutOfTime || code == PCRE2_ERROR_CALLOUT)
        return QStringLiteral("time limit exceeded");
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
    // The same pattern without the callout at its start, JIT-compiled; null where JIT is not
    // available.
    pcre2_code* lightCode = nullptr;
    pcre2_match_data* matchData = nullptr;
    int groups = 0;
    QString error;
    bool hitLimit = false;
    bool hitReplaceLimit = false;

    Impl() = default;
    Impl(const Impl& other) : pattern(other.pattern), ignoreCase(other.ignoreCase), global(other.global) {}
    Impl& operator=(const Impl&) = delete;
    ~Impl() { release(); }

    void release()
    {
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
        pcre2_code_free(lightCode);
        matchData = nullptr;
        code = nullptr;
        lightCode = nullptr;
        compiled = false;
        groups = 0;
        error.clear();
    }

    bool compile()
    {
        if (compiled)
            return code != nullptr;
        compiled = true;
        QString light;
        if (!VbPattern::translate(pattern, light, error))
            return false;
        const QString translated = QStringLiteral("(?C1)(?:") + light + u')';
        pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
        if (cc)
            pcre2_set_newline(cc, PCRE2_NEWLINE_LF);
        uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY
                           | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C
                           | PCRE2_USE_OFFSET_LIMIT;
        if (ignoreCase)
            options |= PCRE2_CASELESS;
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.utf16()),
                             PCRE2_SIZE(translated.size()), options, &errorCode, &errorOffset, cc);
        if (code) {
            lightCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(light.utf16()), PCRE2_SIZE(light.size()),
                                      options, &errorCode, &errorOffset, cc);
        }
        pcre2_compile_context_free(cc);
        if (!code) {
            error = pcreMessage(errorCode);
            return false;
        }
        // Without JIT (unsupported machine, no executable memory) pcre2_match interprets, and
        // then always with callouts.
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        if (lightCode && pcre2_jit_compile(lightCode, PCRE2_JIT_COMPLETE) != 0) {
            pcre2_code_free(lightCode);
            lightCode = nullptr;
        }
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
    // whole surrogate pair. The whole call, every match included, stops at the scan budget.
    template <typename OnMatch>
    void forEachMatch(const QString& subject, bool all, OnMatch onMatch)
    {
        hitLimit = false;
        if (!compile())
            return;
        const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.utf16());
        const auto length = PCRE2_SIZE(subject.size());
        PCRE2_SIZE start = 0;
        uint32_t options = 0;
        const auto began = Clock::now();
        const auto deadline = began + g_scanBudget;
        PCRE2_SIZE window = kFirstWindow;
        pcre2_match_context* context = matchContext();
        if (!context) {
            reportFailure(PCRE2_ERROR_NOMEMORY, subject.size());
            return;
        }
        // One budget for the whole call, however many matches it finds.
        Deadline inCall;
        inCall.at = deadline;
        pcre2_set_callout(context, checkDeadline, &inCall);
        const CalloutScope calloutScope{context};
        bool guarded = lightCode == nullptr;
        PCRE2_SIZE lightWindow = kLightFirstWindow;
        auto last = began;
        while (start <= length) {
            const PCRE2_SIZE span = guarded ? window : lightWindow;
            const PCRE2_SIZE windowEnd = length - start > span ? start + span : length;
            pcre2_set_offset_limit(context, windowEnd);
            const auto windowBegan = guarded ? Clock::now() : last;
            const int rc = pcre2_match(guarded ? code : lightCode, text, length, start, options, matchData, context);
            if (!guarded) {
                if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
                    if (Clock::now() > deadline) {
                        reportFailure(kOutOfTime, subject.size());
                        return;
                    }
                    // A limit without the start callout: this window again, with it.
                    guarded = true;
                    continue;
                }
                // The clock only matters when another window or match follows.
                if (rc >= 0 ? all : windowEnd < length) {
                    last = Clock::now();
                    if (last - windowBegan > kSlowLight)
                        guarded = true;
                    else if (rc == PCRE2_ERROR_NOMATCH && last - windowBegan < kCheapLight)
                        lightWindow = qMin(lightWindow * 2, kLightLargestWindow);
                }
            }
            if (rc == PCRE2_ERROR_NOMATCH && windowEnd < length) {
                const auto now = guarded ? Clock::now() : last;
                if (now > deadline) {
                    reportFailure(kOutOfTime, subject.size());
                    return;
                }
                if (now - windowBegan < kCheapWindow)
                    window = qMin(window * 4, kLargestWindow);
                else if (now - windowBegan > kDearWindow)
                    window = qMax(window / 2, kSmallestWindow);
                start = windowEnd + 1;
                if (start < length && QChar::isLowSurrogate(subject[start].unicode())
                    && QChar::isHighSurrogate(subject[start - 1].unicode()))
                    ++start;
                continue;
            }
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
            if ((guarded ? Clock::now() : last) > deadline) {
                reportFailure(kOutOfTime, subject.size());
                return;
            }
            start = ovector[1];
            if (ovector[1] == ovector[0]) {
                ++start;
                if (start < length && QChar::isHighSurrogate(subject[start - 1].unicode())
                    && QChar::isLowSurrogate(subject[start].unicode()))
                    ++start;
            }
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
                       .arg(limit ? QStringLiteral(", counted as no match") : QString()));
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

void VbRegExp::setTimeLimitForTests(int milliseconds)
{
    g_scanBudget = milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : kScanBudget;
}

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
