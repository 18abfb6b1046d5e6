#include "core/VbPattern.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// The callout that measures how far the matcher moved; a callout numbered above it stands
// before a run of anything but the character of that number (VbRegExp finds the run's end).
constexpr int kMeasureCallout = 2;
constexpr int kLastCalloutNumber = 255;

// Never matches; a group so that a quantifier may follow it.
const QLatin1String kNever("(?:(?!))");

bool isSurrogate(char32_t c) { return c >= kSurrogateFirst && c <= kSurrogateLast; }
bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= kSurrogateLast; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isOctal(QChar c) { return c >= u'0' && c <= u'7'; }
bool isAsciiAlnum(char32_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString hexEscape(char32_t c) { return QStringLiteral("\\x{%1}").arg(uint(c), 0, 16); }

// One item of a character class: a range of code points, or one of \d \D \w \W \s \S.
struct ClassItem {
    char32_t lo = 0;
    char32_t hi = 0;
    QString shorthand;
};

class Translator {
public:
    explicit Translator(const QString& in) : in_(in) {}

    bool run(QString& out, QString& error)
    {
        out_.reserve(in_.size() * 2);
        while (ok_ && i_ < in_.size()) {
            // A callout owed to the back-reference before goes where the next term begins, or
            // after that term when it is the reference's quantifier.
            const qsizetype before = out_.size();
            const bool owed = owed_;
            owed_ = false;
            quantified_ = false;
            calledOut_ = false;
            if (in_[i_] != u'*' && in_[i_] != u'+' && in_[i_] != u'?' && in_[i_] != u'{')
                atomAt_ = out_.size();
            term();
            if (owed && !calledOut_)
                callouts_.append({quantified_ ? out_.size() : before, kMeasureCallout});
        }
        if (owed_)
            callouts_.append({out_.size(), kMeasureCallout});
        if (ok_ && depth_ > 0)
            fail(QStringLiteral("missing )"));
        if (!ok_) {
            error = error_;
            return false;
        }
        out = withCallouts();
        return true;
    }

private:
    enum class Prev { Nothing, Atom, Assertion, Quantifier };

    const QString& in_;
    qsizetype i_ = 0;
    QString out_;
    QString error_;
    bool ok_ = true;
    int groups_ = 0;  // capturing groups opened so far
    int depth_ = 0;
    Prev prev_ = Prev::Nothing;
    // What the last atom was, for the callout after a lazy repeat of it.
    enum class Atom { Single, Dot, Everything, Group };
    Atom atom_ = Atom::Single;
    qsizetype atomAt_ = 0;  // where the last atom began in out_
    // A callout follows every greedy repeat that may take more than one item, every lazy one
    // that must take more than one or that PCRE2 may scan in one step (lazyScansUncounted),
    // and every back-reference: there the matcher scans runs of the subject that PCRE2's match
    // limit does not count (one step for the whole run), and the callout measures how far it
    // moved, also after backtracking. Other lazy repeats, groups and alternatives need none:
    // PCRE2 counts a step for each extension and each way it tries, and VbRegExp adds those
    // steps to the work of the call.
    struct Callout {
        qsizetype at;
        int number;
        bool operator<(const Callout& other) const { return at < other.at; }
    };
    QList<Callout> callouts_;
    // Where the last class began in out_, and the one character it leaves out when it is a
    // negated class of one character that may number a callout, else 0.
    qsizetype classAt_ = 0;
    char16_t classExcludes_ = 0;
    bool owed_ = false;        // the atom just written is a back-reference
    bool quantified_ = false;  // the term just read was a quantifier
    bool calledOut_ = false;   // and it put a callout after itself

    // The callouts are put in at the end, so that a large group repeated many times is never
    // copied.
    QString withCallouts() const
    {
        if (callouts_.isEmpty())
            return out_;
        QList<Callout> at = callouts_;
        std::stable_sort(at.begin(), at.end());
        QString out;
        out.reserve(out_.size() + at.size() * 7);
        qsizetype copied = 0;
        for (const Callout& c : at) {
            out += QStringView(out_).mid(copied, c.at - copied);
            out += QStringLiteral("(?C%1)").arg(c.number);
            copied = c.at;
        }
        out += QStringView(out_).mid(copied);
        return out;
    }

    void fail(const QString& message)
    {
        if (ok_)
            error_ = QStringLiteral("%1 at offset %2").arg(message).arg(i_);
        ok_ = false;
    }

    bool at(qsizetype k, char16_t c) const { return k < in_.size() && in_[k] == c; }

    void term()
    {
        const char16_t c = in_[i_].unicode();
        switch (c) {
        case u'|':
            ++i_;
            out_ += u'|';
            prev_ = Prev::Nothing;
            return;
        case u'(':
            openGroup();
            return;
        case u')':
            if (depth_ == 0)
                return fail(QStringLiteral("unmatched )"));
            ++i_;
            --depth_;
            out_ += u')';
            prev_ = Prev::Atom;
            atom_ = Atom::Group;
            return;
        case u'*':
            ++i_;
            return quantifier(QStringLiteral("*"), 0, kUnbounded);
        case u'+':
            ++i_;
            return quantifier(QStringLiteral("+"), 1, kUnbounded);
        case u'?':
            ++i_;
            return quantifier(QStringLiteral("?"), 0, 1);
        case u'{': {
            QString q;
            qint64 min = 0;
            qint64 max = 0;
            if (braceQuantifier(q, min, max))
                return quantifier(q, min, max);
            if (!ok_)
                return;
            ++i_;
            return literal(u'{');
        }
        case u'^':
        case u'$':
            ++i_;
            out_ += QChar(c);
            prev_ = Prev::Assertion;
            return;
        case u'.':
            // The compile context's newline is LF, so "." is anything but LF.
            ++i_;
            out_ += u'.';
            prev_ = Prev::Atom;
            atom_ = Atom::Dot;
            return;
        case u'[':
            return characterClass();
        case u'\\':
            return escape();
        default:
            return literal(readPatternChar());
        }
    }

    char32_t readPatternChar()
    {
        const char16_t c = in_[i_++].unicode();
        if (isHighSurrogate(c) && i_ < in_.size() && isLowSurrogate(in_[i_].unicode()))
            return QChar::surrogateToUcs4(c, in_[i_++].unicode());
        return c;
    }

    void literal(char32_t c)
    {
        if (isSurrogate(c))
            out_ += kNever;
        else if (isAsciiAlnum(c))
            out_ += QChar(char16_t(c));
        else if (c > 0x20 && c < 0x7F)
            out_ += u'\\', out_ += QChar(char16_t(c));
        else
            out_ += hexEscape(c);
        prev_ = Prev::Atom;
        atom_ = Atom::Single;
    }

    void openGroup()
    {
        ++i_;
        if (at(i_, u'?')) {
            // Only (?: (?= (?! exist in VBScript; every other (? form is a syntax error there.
            if (at(i_ + 1, u':') || at(i_ + 1, u'=') || at(i_ + 1, u'!')) {
                out_ += u'(';
                out_ += u'?';
                out_ += in_[i_ + 1];
                i_ += 2;
            } else {
                return fail(QStringLiteral("unsupported group"));
            }
        } else {
            ++groups_;
            out_ += u'(';
        }
        ++depth_;
        prev_ = Prev::Nothing;
    }

    static constexpr qint64 kUnbounded = -1;

    // `max` is kUnbounded for no upper bound.
    void quantifier(const QString& q, qint64 min, qint64 max)
    {
        if (prev_ != Prev::Atom)
            return fail(QStringLiteral("nothing to repeat"));
        quantified_ = true;
        out_ += q;
        const bool lazy = at(i_, u'?');
        if (lazy) {
            ++i_;
            out_ += u'?';
        }
        if (!lazy && min <= 1 && (max == kUnbounded || max > 1) && atom_ == Atom::Single && classExcludes_
            && classAt_ == atomAt_) {
            // A run of anything but one character ends at the next of it, which the callout
            // before the run finds at once: one callout each time the matcher comes to the run,
            // none for each step back out of it.
            callouts_.append({classAt_, classExcludes_});
            calledOut_ = true;
        } else if (lazy ? min > 1 || lazyScansUncounted() : max == kUnbounded || max > 1) {
            callouts_.append({out_.size(), kMeasureCallout});
            calledOut_ = true;
        }
        // A following quantifier (possessive "+" included) is then an error.
        prev_ = Prev::Quantifier;
    }

    // Whether PCRE2 may turn the lazy repeat just read into one that scans its run in a single
    // uncounted step (auto-possession): a single character or class repeat followed by what
    // it cannot take. "." only gives way to a line end, so it needs no callout before a plain
    // character (group ends passed over); a class that takes everything never does.
    bool lazyScansUncounted() const
    {
        switch (atom_) {
        case Atom::Group:
        case Atom::Everything:
            return false;
        case Atom::Single:
            return true;
        case Atom::Dot:
            break;
        }
        qsizetype k = i_;
        while (k < in_.size() && in_[k] == u')')
            ++k;
        if (k >= in_.size())
            return true;
        switch (in_[k].unicode()) {
        case u'\\': case u'$': case u'|': case u'(': case u'[': case u'^': case u'.': case u'*':
        case u'+': case u'?': case u'{': case u'\n':
            return true;
        default:
            return false;
        }
    }

    // {n} {n,} {n,m}; anything else starting with "{" is a literal brace.
    bool braceQuantifier(QString& q, qint64& min, qint64& max)
    {
        qsizetype k = i_ + 1;
        auto number = [&](qint64& value) {
            const qsizetype start = k;
            value = 0;
            while (k < in_.size() && isDigit(in_[k])) {
                value = qMin<qint64>(value * 10 + (in_[k].unicode() - u'0'), 1'000'000);
                ++k;
            }
            return k > start;
        };
        min = 0;
        max = kUnbounded;
        if (!number(min))
            return false;
        bool comma = false;
        if (at(k, u',')) {
            comma = true;
            ++k;
            if (k < in_.size() && isDigit(in_[k]))
                number(max);
        }
        if (!at(k, u'}'))
            return false;
        if (max >= 0 && max < min) {
            fail(QStringLiteral("numbers out of order in {} quantifier"));
            return false;
        }
        i_ = k + 1;
        q = comma ? (max >= 0 ? QStringLiteral("{%1,%2}").arg(min).arg(max)
                              : QStringLiteral("{%1,}").arg(min))
                  : QStringLiteral("{%1}").arg(min);
        if (!comma)
            max = min;
        return true;
    }

    static bool isRejectedEscape(char16_t c)
    {
        switch (c) {
        case u'A': case u'Z': case u'z': case u'G': case u'K': case u'Q': case u'E':
        case u'p': case u'P': case u'h': case u'R': case u'X':
            return true;
        default:
            return false;
        }
    }

    static bool isShorthand(char16_t c)
    {
        switch (c) {
        case u'd': case u'D': case u'w': case u'W': case u's': case u'S':
            return true;
        default:
            return false;
        }
    }

    // Octal escape starting at i_ (which holds an octal digit): three digits when the first
    // is 0-3, else two.
    char32_t octal()
    {
        const qsizetype maxDigits = in_[i_] <= u'3' ? 3 : 2;
        char32_t value = 0;
        for (qsizetype n = 0; n < maxDigits && i_ < in_.size() && isOctal(in_[i_]); ++n, ++i_)
            value = value * 8 + (in_[i_].unicode() - u'0');
        return value;
    }

    // Reads \x \u \c and the single-letter escapes shared by classes and the rest of the
    // pattern; i_ is just past the backslash and on the letter. False when `c` is none of them.
    bool characterEscape(char32_t& value)
    {
        const char16_t c = in_[i_].unicode();
        switch (c) {
        case u'f': value = 0x0C; ++i_; return true;
        case u'n': value = 0x0A; ++i_; return true;
        case u'r': value = 0x0D; ++i_; return true;
        case u't': value = 0x09; ++i_; return true;
        case u'v': value = 0x0B; ++i_; return true;
        case u'c':
            // \cX with X a letter is a control character; otherwise "c" is just "c".
            if (i_ + 1 < in_.size() && in_[i_ + 1].unicode() < 0x80 && in_[i_ + 1].isLetter()) {
                value = in_[i_ + 1].unicode() % 32;
                i_ += 2;
            } else {
                value = u'c';
                ++i_;
            }
            return true;
        case u'x':
        case u'u': {
            const int digits = c == u'x' ? 2 : 4;
            value = hexDigits(i_ + 1, digits);
            if (value == char32_t(-1)) {
                value = c;  // not followed by enough hex digits: the letter itself
                ++i_;
                return true;
            }
            i_ += 1 + digits;
            // A pair written as two \u escapes is one character.
            if (c == u'u' && isHighSurrogate(value) && at(i_, u'\\') && at(i_ + 1, u'u')) {
                const char32_t low = hexDigits(i_ + 2, 4);
                if (low != char32_t(-1) && isLowSurrogate(low)) {
                    value = QChar::surrogateToUcs4(char16_t(value), char16_t(low));
                    i_ += 6;
                }
            }
            return true;
        }
        default:
            return false;
        }
    }

    char32_t hexDigits(qsizetype from, int count) const
    {
        if (from + count > in_.size())
            return char32_t(-1);
        char32_t value = 0;
        for (int n = 0; n < count; ++n) {
            const int h = hexValue(in_[from + n]);
            if (h < 0)
                return char32_t(-1);
            value = value * 16 + char32_t(h);
        }
        return value;
    }

    void escape()
    {
        ++i_;
        if (i_ >= in_.size())
            return fail(QStringLiteral("\\ at end of pattern"));
        const char16_t c = in_[i_].unicode();
        if (isRejectedEscape(c))
            return fail(QStringLiteral("unsupported escape \\%1").arg(QChar(c)));
        if (c == u'b' || c == u'B') {
            // Word boundaries use PCRE2's \w, which is ASCII-only without UCP.
            ++i_;
            out_ += u'\\', out_ += QChar(c);
            prev_ = Prev::Assertion;
            return;
        }
        if (isShorthand(c)) {
            ++i_;
            out_ += u'\\', out_ += QChar(c);
            prev_ = Prev::Atom;
            atom_ = Atom::Single;
            return;
        }
        if (isDigit(in_[i_]))
            return decimalEscape();
        char32_t value = 0;
        if (characterEscape(value))
            return literal(value);
        // Identity escape: the character itself.
        literal(readPatternChar());
    }

    void decimalEscape()
    {
        const char16_t first = in_[i_].unicode();
        if (first != u'0') {
            const int one = first - u'0';
            if (i_ + 1 < in_.size() && isDigit(in_[i_ + 1])) {
                const int two = one * 10 + (in_[i_ + 1].unicode() - u'0');
                if (two <= groups_)
                    return backReference(two, 2);
            }
            if (one <= groups_)
                return backReference(one, 1);
            if (!isOctal(in_[i_])) {
                ++i_;
                return literal(first);  // \8 \9
            }
        }
        literal(octal());
    }

    void backReference(int group, int digits)
    {
        i_ += digits;
        out_ += QStringLiteral("\\g{%1}").arg(group);
        prev_ = Prev::Atom;
        atom_ = Atom::Single;
        owed_ = true;
    }

    // One member of a class at i_: a code point, or a shorthand (\d ...) in `shorthand`.
    bool classAtom(char32_t& value, QString& shorthand)
    {
        if (in_[i_] != u'\\') {
            value = readPatternChar();
            return true;
        }
        ++i_;
        if (i_ >= in_.size()) {
            fail(QStringLiteral("\\ at end of pattern"));
            return false;
        }
        const char16_t c = in_[i_].unicode();
        if (isRejectedEscape(c)) {
            fail(QStringLiteral("unsupported escape \\%1").arg(QChar(c)));
            return false;
        }
        if (isShorthand(c)) {
            ++i_;
            shorthand = QStringLiteral("\\") + QChar(c);
            return true;
        }
        if (c == u'b') {
            ++i_;
            value = 0x08;
            return true;
        }
        if (isOctal(in_[i_])) {
            value = octal();
            return true;
        }
        if (characterEscape(value))
            return true;
        value = readPatternChar();
        return true;
    }

    void characterClass()
    {
        ++i_;
        const bool negated = at(i_, u'^');
        if (negated)
            ++i_;
        QList<ClassItem> items;
        bool first = true;
        for (;;) {
            if (i_ >= in_.size())
                return fail(QStringLiteral("missing ]"));
            if (in_[i_] == u']' && !first)
                break;
            first = false;
            ClassItem item;
            if (!classAtom(item.lo, item.shorthand))
                return;
            item.hi = item.lo;
            // A "-" makes a range unless "]" follows or a shorthand is at either end.
            if (at(i_, u'-') && i_ + 1 < in_.size() && in_[i_ + 1] != u']') {
                const qsizetype dash = i_;
                ++i_;
                ClassItem last;
                if (!classAtom(last.lo, last.shorthand))
                    return;
                if (item.shorthand.isEmpty() && last.shorthand.isEmpty()) {
                    if (last.lo < item.lo) {
                        i_ = dash;
                        return fail(QStringLiteral("range out of order in character class"));
                    }
                    item.hi = last.lo;
                    items.append(item);
                } else {
                    items.append(item);
                    items.append(ClassItem{u'-', u'-', {}});
                    last.hi = last.lo;
                    items.append(last);
                }
                continue;
            }
            items.append(item);
        }
        ++i_;
        classAt_ = out_.size();
        classExcludes_ = negated && items.size() == 1 && items[0].shorthand.isEmpty()
                                 && items[0].lo == items[0].hi && items[0].lo > kMeasureCallout
                                 && items[0].lo <= kLastCalloutNumber
                             ? char16_t(items[0].lo)
                             : 0;
        emitClass(negated, items);
        prev_ = Prev::Atom;
        // [\s\S] and its like take every character.
        const bool everything = !negated && items.size() == 2 && !items[0].shorthand.isEmpty()
                                && items[0].shorthand.toLower() == items[1].shorthand.toLower()
                                && items[0].shorthand != items[1].shorthand;
        atom_ = everything ? Atom::Everything : Atom::Single;
    }

    void emitClass(bool negated, const QList<ClassItem>& items)
    {
        QString body;
        auto range = [&](char32_t lo, char32_t hi) {
            if (lo > hi)
                return;
            body += hexEscape(lo);
            if (hi != lo)
                body += u'-', body += hexEscape(hi);
        };
        for (const ClassItem& item : items) {
            if (!item.shorthand.isEmpty()) {
                body += item.shorthand;
                continue;
            }
            const char32_t hi = item.hi == 0xFFFF ? kLastCodePoint : item.hi;
            range(item.lo, qMin(hi, kSurrogateFirst - 1));
            range(qMax(item.lo, kSurrogateLast + 1), hi);
        }
        if (body.isEmpty()) {
            // Only surrogates were named: nothing can match them.
            out_ += negated ? QStringLiteral("[\\x{0}-\\x{10ffff}]") : QString(kNever);
            return;
        }
        out_ += negated ? QLatin1String("[^") : QLatin1String("[");
        out_ += body;
        out_ += u']';
    }
};

}  // namespace

bool VbPattern::translate(const QString& pattern, QString& pcre, QString& error)
{
    return Translator(pattern).run(pcre, error);
}
