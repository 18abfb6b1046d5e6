#include "core/VbPattern.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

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
            // A callout owed to the atom before goes where the next term begins, unless that
            // term is the atom's quantifier (which puts the callout after itself).
            const qsizetype before = out_.size();
            const bool owed = owed_;
            owed_ = false;
            quantified_ = false;
            term();
            if (owed && !quantified_)
                callouts_.append(before);
        }
        if (owed_)
            callouts_.append(out_.size());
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
    // A callout follows every repeat, every group and every back-reference, so the matcher
    // passes one after each run it scans and each way it tries through a group, also after
    // backtracking; between two callouts it does no more than the pattern's length of steps
    // besides moving along the subject, which the callout measures (VbRegExp counts the work
    // of a call from them).
    QList<qsizetype> callouts_;
    bool owed_ = false;        // the atom just written is a group or back-reference
    bool quantified_ = false;  // the term just read was a quantifier

    // The callouts are put in at the end, so that a large group repeated many times is never
    // copied.
    QString withCallouts() const
    {
        if (callouts_.isEmpty())
            return out_;
        QList<qsizetype> at = callouts_;
        std::sort(at.begin(), at.end());
        const QLatin1String callout("(?C2)");
        QString out;
        out.reserve(out_.size() + at.size() * callout.size());
        qsizetype copied = 0;
        for (const qsizetype p : at) {
            out += QStringView(out_).mid(copied, p - copied);
            out += callout;
            copied = p;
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
            owed_ = true;
            return;
        case u'*':
        case u'+':
        case u'?':
            ++i_;
            return quantifier(QString(QChar(c)));
        case u'{': {
            QString q;
            if (braceQuantifier(q))
                return quantifier(q);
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

    void quantifier(const QString& q)
    {
        if (prev_ != Prev::Atom)
            return fail(QStringLiteral("nothing to repeat"));
        quantified_ = true;
        out_ += q;
        if (at(i_, u'?')) {
            ++i_;
            out_ += u'?';
        }
        callouts_.append(out_.size());
        // A following quantifier (possessive "+" included) is then an error.
        prev_ = Prev::Quantifier;
    }

    // {n} {n,} {n,m}; anything else starting with "{" is a literal brace.
    bool braceQuantifier(QString& q)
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
        qint64 min = 0;
        qint64 max = -1;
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
        emitClass(negated, items);
        prev_ = Prev::Atom;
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
