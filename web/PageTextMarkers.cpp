#include "web/PageTextMarkers.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"

#include <QStringList>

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

QString Mark(int k)
{
    if (k < 1 || k > 8)
        return QString();
    const QString& loaded = GlobalDef::g_MarkChars[k];
    return loaded.isEmpty() ? QString(QChar(kBuiltInMarks[k - 1])) : loaded;
}

QString Escape(int k)
{
    return k >= 1 && k <= 8 ? QString::fromLatin1(kEscapes[k - 1]) : QString();
}

QString BracketText(int k)
{
    return k >= 1 && k <= 8 ? QString::fromLatin1(kBrackets[k - 1]) : QString();
}

QString EscapeMarkers(const QString& text)
{
    QString marks;
    for (int k = 1; k <= 8; ++k)
        marks += Mark(k);
    bool any = false;
    for (const QChar c : text) {
        if (marks.contains(c)) {
            any = true;
            break;
        }
    }
    if (!any)
        return text;
    QString out = text;
    for (int k = 1; k <= 8; ++k)
        out.replace(Mark(k), Escape(k));
    return out;
}

void RestoreEscapes(QString& text)
{
    if (IsJapaneseInterface()) {
        if (!text.contains(QLatin1String("_l")) && !text.contains(QLatin1String("_r")))
            return;
        for (int k = 1; k <= 8; ++k)
            text.replace(Escape(k), Mark(k));
        return;
    }
    for (int k = 1; k <= 8; ++k) {
        text.replace(Mark(k), BracketText(k));
        text.replace(Escape(k), BracketText(k));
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
    case 10:
        return ja ? QStringLiteral("、") : QStringLiteral(", ");
    case 12:
        return QStringLiteral(" 　");
    case 13:
        return QStringLiteral(">＞");
    case 37:
        return ja ? QStringLiteral("（タイトルなし）") : QStringLiteral("(no title)");
    case 236:
        return ja ? QStringLiteral("文末です。") : QStringLiteral("End of text.");
    case 239:
        return ja ? QStringLiteral("ページを開きます。") : QStringLiteral("Opening the page.");
    default:
        return text;
    }
}

QString BlankChars()
{
    return String(12);
}

QString BlankClass()
{
    return classEscaped(BlankChars());
}

QString QuoteChars()
{
    return String(13);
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

QString NormalizeLineEnds(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Removes every "<!--" ... "-->" from the start on, as often as one is left; a comment
// without its end stays with everything after it.
QString RemoveComments(const QString& text)
{
    const QLatin1String open("<!--");
    const QLatin1String close("-->");
    QString s = text;
    qsizetype from = 0;
    QString out;
    for (;;) {
        const qsizetype i = s.indexOf(open, from);
        if (i < 0)
            break;
        const qsizetype j = s.indexOf(close, i);
        if (j < 0)
            break;
        out.append(QStringView(s).mid(from, i - from));
        from = j + 3;
        // A cut can join a new "<!--" from the text on both sides of it; then look again
        // from a little before the cut.
        const qsizetype keep = std::min<qsizetype>(3, out.size());
        bool joined = false;
        for (qsizetype t = 1; t <= keep && !joined; ++t) {
            const QString probe = out.right(t) + QStringView(s).mid(from, 4 - t).toString();
            if (probe == open)
                joined = true;
        }
        if (joined) {
            s = out + QStringView(s).mid(from).toString();
            from = std::max<qsizetype>(0, out.size() - 3);
            out = s.left(from);
        }
    }
    if (from == 0)
        return s;
    out.append(QStringView(s).mid(from));
    return out;
}

}  // namespace PageTextMarkers
