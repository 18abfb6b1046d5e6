#include "web/PageTextMarkers.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "data/names/CaptionEntries.h"
#include "web/CharSet.h"

#include <QStringList>

#include <array>
#include <utility>

#include <algorithm>

namespace PageTextMarkers {

namespace {

constexpr char16_t kBuiltInMarks[8] = {u'〈', u'〉', u'《', u'》', u'〔', u'〕', u'［', u'］'};

const char* const kEscapes[8] = {"\\\\_lli;", "\\\\_rli;", "\\\\_lad;", "\\\\_rad;",
                                 "\\\\_lte;", "\\\\_rte;", "&_lat;",    "&_rat;"};
const char* const kBrackets[8] = {"<", ">", "<<", ">>", "{", "}", "[", "]"};

QString classEscaped(const QString& chars)
{
    QString out;
    for (const QChar c : chars) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(']') || c == QLatin1Char('^')
            || c == QLatin1Char('-'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace

namespace {

// The built-in escapes and bracket texts, made once.
const std::array<QString, 9>& escapes()
{
    static const std::array<QString, 9> table = [] {
        std::array<QString, 9> t;
        for (int k = 1; k <= 8; ++k)
            t[k] = QString::fromLatin1(kEscapes[k - 1]);
        return t;
    }();
    return table;
}

const std::array<QString, 9>& brackets()
{
    static const std::array<QString, 9> table = [] {
        std::array<QString, 9> t;
        for (int k = 1; k <= 8; ++k)
            t[k] = QString::fromLatin1(kBrackets[k - 1]);
        return t;
    }();
    return table;
}

QChar markChar(int k)
{
    const QString& loaded = GlobalDef::g_MarkChars[k];
    return loaded.isEmpty() ? QChar(kBuiltInMarks[k - 1]) : loaded.at(0);
}

}  // namespace

QString Mark(int k)
{
    if (k < 1 || k > 8)
        return QString();
    const QString& loaded = GlobalDef::g_MarkChars[k];
    return loaded.isEmpty() ? QString(QChar(kBuiltInMarks[k - 1])) : loaded;
}

QString Escape(int k)
{
    return k >= 1 && k <= 8 ? escapes()[k] : QString();
}

QString BracketText(int k)
{
    return k >= 1 && k <= 8 ? brackets()[k] : QString();
}

QString EscapeMarkers(const QString& text)
{
    QChar marks[8];
    ushort lowest = 0xFFFF;
    for (int k = 1; k <= 8; ++k) {
        marks[k - 1] = markChar(k);
        lowest = std::min<ushort>(lowest, marks[k - 1].unicode());
    }
    const auto markIndex = [&marks, lowest](QChar c) {
        if (c.unicode() < lowest)
            return 0;
        for (int k = 0; k < 8; ++k)
            if (marks[k] == c)
                return k + 1;
        return 0;
    };
    LoadStop::Watch stop("marker escapes");
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (stop.At(i))
            return text;  // the load was stopped: the build drops the text
        if (markIndex(text.at(i))) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return text;
    QString out = TextBuffers::Take(text.size() + 64);
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        if (stop.At(i))
            break;
        const QChar c = text.at(i);
        const int k = markIndex(c);
        if (k)
            out.append(escapes()[k]);
        else
            out.append(c);
    }
    return out;
}

void RestoreEscapes(QString& text)
{
    // Escapes start with a backslash or "&"; leftover markers matter only outside Japanese.
    const bool ja = IsJapaneseInterface();
    QChar marks[8];
    ushort lowest = 0xFFFF;
    for (int k = 1; k <= 8; ++k) {
        marks[k - 1] = markChar(k);
        lowest = std::min<ushort>(lowest, marks[k - 1].unicode());
    }
    bool any = false;
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('&')) {
            any = true;
            break;
        }
        if (!ja && c.unicode() >= lowest) {
            for (const QChar m : marks)
                if (m == c)
                    any = true;
            if (any)
                break;
        }
    }
    if (!any)
        return;
    if (ja) {
        for (int k = 1; k <= 8; ++k)
            if (text.contains(escapes()[k]))
                text.replace(escapes()[k], Mark(k));
        return;
    }
    for (int k = 1; k <= 8; ++k) {
        if (text.contains(marks[k - 1]))
            text.replace(marks[k - 1], brackets()[k]);
        if (text.contains(escapes()[k]))
            text.replace(escapes()[k], brackets()[k]);
    }
}

QString String(int n)
{
    QString text;
    if (GlobalDef::g_StringTable)
        text = GlobalDef::g_StringTable->Get_(n);
    if (!text.isEmpty())
        return text;
    const bool ja = IsJapaneseInterface();
    switch (n) {
    case Caption::PartSeparator:
        return ja ? QStringLiteral("、") : QStringLiteral(", ");
    case Caption::BlankCharacters:
        return QStringLiteral(" 　");
    case Caption::QuoteCharacters:
        return QStringLiteral(">＞");
    case Caption::NoTitle:
        return ja ? QStringLiteral("（タイトルなし）") : QStringLiteral("(no title)");
    case Caption::PageEndOfText:
        return ja ? QStringLiteral("文末です。") : QStringLiteral("End of text.");
    case Caption::OpeningPage:
        return ja ? QStringLiteral("ページを開きます。") : QStringLiteral("Opening the page.");
    default:
        return text;
    }
}

QString BlankChars()
{
    return String(Caption::BlankCharacters);
}

QString BlankClass()
{
    return classEscaped(BlankChars());
}

bool IsCjk(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xA960 && u <= 0xA97F)
           || (u >= 0xAC00 && u <= 0xD7FF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F)
           || (u >= 0xFF00 && u <= 0xFFEF)
           // Beyond the basic plane mostly the rarer ideographs: one half of a pair cannot
           // tell, and they are left as the page joins them.
           || c.isSurrogate();
}

bool WordsNeedBlank(QChar before, QChar after)
{
    const auto apart = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')
               || c == QChar(0x00A0) || c == QChar(0x3000) || IsCjk(c);
    };
    return !apart(before) && !apart(after);
}

QString LineBlankChars()
{
    return BlankChars() + QLatin1Char('\t') + QChar(0x00A0);
}

QString QuoteChars()
{
    return String(Caption::QuoteCharacters);
}

QString QuoteClass()
{
    return classEscaped(QuoteChars());
}

QString Setting(int n)
{
    if (GlobalDef::g_Settings)
        return GlobalDef::g_Settings->Get_(n);
    static const QStringList defaults = CSettings::DefaultLine().split(QLatin1Char(';'));
    return n >= 1 && n < defaults.size() ? defaults.at(n) : QString();
}

bool IsJapaneseInterface()
{
    return GlobalDef::g_Lang == QLatin1String("ja");
}

namespace {

// Where the text is left once the characters of the set are trimmed off both ends: [b, e).
void trimmedBounds(QStringView text, QStringView chars, qsizetype& b, qsizetype& e)
{
    b = 0;
    e = text.size();
    // Only a page of blanks makes these runs long.
    LoadStop::Watch stop("trimming");
    while (b < e && InSet(chars, text.at(b)) && !stop.At(b))
        ++b;
    while (e > b && InSet(chars, text.at(e - 1)) && !stop.At(text.size() - e))
        --e;
}

}  // namespace

QString TrimChars(const QString& text, QStringView chars)
{
    qsizetype b, e;
    trimmedBounds(text, chars, b, e);
    return b == 0 && e == text.size() ? text : text.mid(b, e - b);
}

QString TrimChars(QString&& text, QStringView chars)
{
    qsizetype b, e;
    trimmedBounds(text, chars, b, e);
    // In place: the leading characters are dropped by moving the start, not the text.
    text.truncate(e);
    text.remove(0, b);
    return std::move(text);
}

qsizetype FindText(QStringView text, QStringView needle, qsizetype from)
{
    if (needle.isEmpty())
        return from <= text.size() ? from : -1;
    const QChar first = needle.at(0);
    const qsizetype last = text.size() - needle.size();
    LoadStop::Watch stop("text search");
    for (qsizetype i = text.indexOf(first, from); i >= 0 && i <= last; i = text.indexOf(first, i + 1)) {
        if (stop.At(i - from))
            return -1;  // the load was stopped: the build drops the text
        if (text.mid(i, needle.size()) == needle)
            return i;
    }
    return -1;
}

QString NormalizeLineEnds(const QString& text)
{
    // Most texts already break lines with CR LF only.
    LoadStop::Watch stop("line ends");
    bool clean = true;
    const qsizetype size = text.size();
    const QChar* d = text.constData();
    for (qsizetype i = 0; i < size && clean; ++i) {
        if (stop.At(i))
            return text;  // the load was stopped: the build drops the text
        if (d[i] == QLatin1Char('\r'))
            clean = i + 1 < size && d[i + 1] == QLatin1Char('\n') && ++i;
        else if (d[i] == QLatin1Char('\n'))
            clean = false;
    }
    if (clean)
        return text;
    QString out = TextBuffers::Take(size + size / 16);
    qsizetype from = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (stop.At(i))
            break;
        const QChar c = d[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out.append(QStringView(text).mid(from, i - from));
        out.append(QLatin1String("\r\n"));
        if (c == QLatin1Char('\r') && i + 1 < size && d[i + 1] == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    out.append(QStringView(text).mid(from));
    return out;
}

// Removes every "<!--" ... "-->" from the start on, as often as one is left; a comment
// without its end stays with everything after it.
QString RemoveComments(QString text)
{
    // Compacts in place: buf[0, w) is the text kept so far, buf[r, n) the text still to look at.
    QString buf = std::move(text);
    const qsizetype n = buf.size();
    qsizetype w = 0, r = 0;
    LoadStop::Watch stop("comments");
    for (;;) {
        if (stop.At(r))
            break;  // the load was stopped: the build drops the text
        const qsizetype i = FindText(buf, QStringView(u"<!--"), r);
        if (i < 0)
            break;
        const qsizetype j = FindText(buf, QStringView(u"-->"), i);
        if (j < 0)
            break;
        if (w != r)
            std::copy(buf.cbegin() + r, buf.cbegin() + i, buf.begin() + w);
        w += i - r;
        r = j + 3;
        // A cut can join a new "<!--" from the text on both sides of it: the kept part of it
        // goes back in front of the rest (the cut left at least five characters of room).
        for (qsizetype t = 1; t <= std::min<qsizetype>(3, w); ++t) {
            if (r + 4 - t > n)
                continue;
            const QString probe = QStringView(buf).mid(w - t, t).toString() + QStringView(buf).mid(r, 4 - t).toString();
            if (probe == QLatin1String("<!--")) {
                std::copy(buf.cbegin() + (w - t), buf.cbegin() + w, buf.begin() + (r - t));
                r -= t;
                w -= t;
                break;
            }
        }
    }
    if (r == 0)
        return buf;
    if (w != r)
        std::copy(buf.cbegin() + r, buf.cend(), buf.begin() + w);
    buf.truncate(w + (n - r));
    return buf;
}

}  // namespace PageTextMarkers
