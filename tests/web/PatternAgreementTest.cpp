// The tag scanner, the character-reference decoder and the URL helpers match by hand what
// their patterns say. These tests run the patterns themselves through VbRegExp, following the
// regular-expression steps literally, and compare the results on tricky and on random texts.
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "web/CCharRef.h"
#include "web/CHttp.h"
#include "web/Charsets.h"
#include "web/CHtmlTag2.h"
#include "web/CUrl.h"
#include "web/NamedCharRefTable.h"
#include "web/UrlResolution.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Holds just the bracket class, so the patterns below can add "*" or "+" to it. It lists the same
// four characters as isBlank; the no-break space and the ideographic space U+3000 are not among
// them and count as ordinary characters in a tag.
const QString kWs = QStringLiteral("[ \\r\\n\\t]");

// VBScript's InStr(start, text, what), 1-based; 0 when absent.
qsizetype inStr(qsizetype start, const QString& text, const QString& what)
{
    // A start past the end gives 0, as an absent text does, so the callers below may search from
    // position 3 in a rest of one or two characters without checking its length first.
    if (start > text.size())
        return 0;
    // The 1-based start becomes a 0-based index and the result is shifted back, which turns
    // indexOf's -1 into the 0 that means absent.
    const qsizetype at = text.indexOf(what, start - 1);
    return at < 0 ? 0 : at + 1;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The attribute parser's table, 1-based; returns the position of the ">".
qsizetype referenceArgs(const QString& t, qsizetype start, QList<CHtmlTag2::TagArg>& args)
{
    // One pass over the text with four states. A name is appended as soon as it ends, with a null
    // value, and a value that ends later is written to args.last(). That is sound because the
    // state leaves Name only by appending, so the list cannot be empty in Value. Text that runs
    // out first keeps what was appended: in "<a href='x" the attribute href stays without a value.
    enum { Name, AfterName, Value, AfterValue } state = Name;
    QString name, value;
    bool eq = false, dq = false, sq = false;
    // The bound includes t.size() because positions are 1-based. With a start just past the end,
    // as for "<a ", the loop does not run and t.size() is returned, so the caller's content start
    // becomes t.size() + 1 and its rest is empty.
    for (qsizetype pos = start; pos <= t.size(); ++pos) {
        const QChar c = t.at(pos - 1);
        const bool gt = c == QLatin1Char('>');
        switch (state) {
        case Name:
            if (c == QLatin1Char('=') || gt || isBlank(c)) {
                args.append({name.toLower(), QString()});  // holds no space to trim
                name.clear();
                if (gt)
                    return pos;
                // The flag records that an equals sign was seen, which AfterName needs to tell a
                // value from the next name.
                if (c == QLatin1Char('='))
                    eq = true;
                state = AfterName;
            } else {
                name += c;
            }
            break;
        case AfterName:
            if (gt)
                return pos;
            if (c == QLatin1Char('=')) {
                eq = true;
            } else if (c == QLatin1Char('"')) {
                // A quote opens a value whether or not an equals sign came before it. The buffer
                // must be cleared here, since it still holds the previous attribute's value.
                dq = true, value.clear(), eq = false, state = Value;
            } else if (c == QLatin1Char('\'')) {
                sq = true, value.clear(), eq = false, state = Value;
            } else if (!isBlank(c)) {
                // An unquoted character means two things. After "=" it starts a value; otherwise
                // it starts the next name, so in "disabled name=q" the n begins a second attribute
                // and disabled keeps its null value.
                if (eq)
                    eq = false, value = c, state = Value;
                else
                    name = c, state = Name;
            }
            break;
        case Value:
            // A ">" ends the tag only outside quotes, so "<a title='x > y' href=z>" is read
            // through to its last character. The same holds for blanks below, and a quote of the
            // other kind is ordinary text of the value.
            if (gt && !dq && !sq) {
                args.last().value = value;
                return pos;
            } else if (c == QLatin1Char('"') && dq) {
                args.last().value = value, dq = false, state = AfterValue;
            } else if (c == QLatin1Char('\'') && sq) {
                args.last().value = value, sq = false, state = AfterValue;
            } else if (isBlank(c) && !dq && !sq) {
                args.last().value = value, state = AfterValue;
            } else {
                value += c;
            }
            break;
        case AfterValue:
            if (gt)
                return pos;
            // Only an ASCII letter starts a name after a value; other characters are passed over.
            // In "c=3 =4 \"5\">" the blank ends the value 3, and then the "=", the 4 and the
            // quoted 5 are skipped up to the ">".
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                name = c, state = Name;
            break;
        }
    }
    return t.size();
}

// Initialize, step by step with its regular expressions.
std::vector<CHtmlTag2::Occurrence> referenceScan(const QString& tag, const QString& text)
{
    // The openings are collected over the whole text first, and each is then read on its own from
    // its content start. Nested and unclosed elements therefore give separate entries in text
    // order, and the shared expression object can take other patterns inside the loop without
    // disturbing the list.
    std::vector<CHtmlTag2::Occurrence> out;
    VbRegExp re;
    re.setIgnoreCase(true);
    re.setGlobal(true);
    // At least one blank, "/" or ">" must follow the name, which keeps "<abbr" from counting as
    // "a". The class is greedy, so blanks after the ">" and a second ">" belong to the opening
    // too: "<p>>x" matches "<p>>" and its content starts at x.
    re.setPattern(QStringLiteral("<") + kWs + QStringLiteral("*") + tag + QStringLiteral("[ \\r\\n\\t/>]+"));
    const QList<VbMatch> openings = re.Execute(text);
    for (const VbMatch& m : openings) {
        CHtmlTag2::Occurrence item;
        const qsizetype tagStart = m.FirstIndex + 1;
        qsizetype cs;
        // A ">" inside the match means the tag has already ended and has no attributes to read.
        // Otherwise the match stopped before the first attribute, and the position of the closing
        // ">" comes from referenceArgs; adding 1 gives the first content character.
        if (m.Value.contains(QLatin1Char('>')))
            cs = tagStart + m.Length;
        else
            cs = referenceArgs(text, m.FirstIndex + m.Length + 1, item.args) + 1;
        // The positions are 1-based: 1 is the start of the opening, 2 the start of the content, 3
        // the start of the closing tag and 4 the character after it.
        item.positions[1] = static_cast<int>(tagStart);
        item.positions[2] = static_cast<int>(cs);
        const QString rest = text.mid(cs - 1);
        re.setGlobal(false);
        // After the name comes either the ">" at once or a blank and further text, so "</a\n foo>"
        // closes "a" while "</ab>" does not. Blanks may stand on both sides of the slash, as in "<
        // / A >".
        re.setPattern(QStringLiteral("<") + kWs + QStringLiteral("*/") + kWs + QStringLiteral("*") + tag
                      + QStringLiteral("(") + kWs + QStringLiteral("+[^>]*){0,1}>"));
        const QList<VbMatch> close = re.Execute(rest);
        bool noClose = close.isEmpty();
        if (!noClose) {
            // The rest begins at position cs, so an offset in it is added to cs directly. For
            // "<p>a<p>b</p>" the first opening has cs 4 and the closing tag lies at offset 5,
            // which gives 9 for its start and 13 for the position after it.
            const qsizetype closeStart = cs + close[0].FirstIndex;
            item.positions[3] = static_cast<int>(closeStart);
            item.positions[4] = static_cast<int>(closeStart + close[0].Length);
            if (closeStart > cs)
                item.text = text.mid(cs - 1, closeStart - cs);
            // An opening of the same tag inside the content means the closing tag belongs to that
            // inner element. This pattern is narrower than the one for openings: "<p/>" starts an
            // occurrence of its own but does not count as nested here.
            re.setPattern(QStringLiteral("<") + kWs + QStringLiteral("*") + tag + QStringLiteral("(") + kWs
                          + QStringLiteral("*|") + kWs + QStringLiteral("+[^>]+)>"));
            // Script content is exempt because its strings may write out script tags, as
            // document.write does in the first test; the element would otherwise lose its closing
            // tag.
            if (re.Test(item.text) && tag != QLatin1String("script")) {
                noClose = true;
            } else {
                re.setGlobal(true);
                // Closing tags and comments are left out because neither "/" nor "!" is in the
                // class. Digits are not in it either, so "<h1>" is recorded under the name h with
                // the whole tag beside it.
                re.setPattern(QStringLiteral("<") + kWs + QStringLiteral("*([a-z-]+)[^>]*>"));
                for (const VbMatch& im : re.Execute(item.text))
                    item.inlineTags.append({im.SubMatches.at(0).toLower(), im.Value});
            }
        }
        if (noClose) {
            // Both closing positions fall back to the content start, and the text is cleared
            // because it was already filled when a nested opening turned up. The steps below may
            // still find a text and move position 4, while position 3 stays.
            item.positions[3] = item.positions[4] = static_cast<int>(cs);
            item.text.clear();
            item.noClose = true;
            // An img without a closing tag ends here with an empty text, so a caption that follows
            // it is not taken as its content.
            if (tag != QLatin1String("img")) {
                // The content starts with another tag, so the text is that whole element. For
                // "<dt><a b>c</a b></a>" the rest starts at 5, the name is a, and "</a>" is found
                // at position 13, past "</a b>". The text is then the first 16 characters and
                // position 4 becomes 21.
                if (rest.startsWith(QLatin1Char('<'))) {
                    // Searching from position 3 passes over the "<" and the character after it. In
                    // "<>y</>" the first ">" is thus missed and the name becomes ">y</", for which
                    // no closing tag is found.
                    const qsizetype s = inStr(3, rest, QStringLiteral(" "));
                    const qsizetype g = inStr(3, rest, QStringLiteral(">"));
                    QString name;
                    bool named = true;
                    if (s > 0 && g > s)
                        name = rest.mid(1, s - 2);
                    else if (g > 0)
                        name = rest.mid(1, g - 2);
                    else
                        named = false;
                    // This is a plain, case-sensitive search for the exact closing tag, unlike the
                    // patterns above, which ignore case and allow blanks.
                    const qsizetype k = named ? inStr(3, rest, QStringLiteral("</") + name + QStringLiteral(">")) : 0;
                    if (k > 0) {
                        item.text = rest.left(k + name.size() + 2);
                        item.positions[4] = static_cast<int>(cs + k + name.size() + 2);
                    }
                } else {
                    // Loose text runs up to the next "<". In "<dt>  term \n<dd>x" the opening
                    // takes the two blanks, so the content starts at 7 and the "<" is at 7 in the
                    // rest. Position 4 becomes 13, counted before the text is trimmed. Without a
                    // further "<" the text stays empty.
                    const qsizetype k = inStr(1, rest, QStringLiteral("<"));
                    if (k > 0) {
                        item.text = GlobalDef::Trim_Space(rest.left(k - 1));
                        item.positions[4] = static_cast<int>(cs + k - 1);
                    }
                }
            }
        }
        re.setGlobal(true);
        re.setPattern(QStringLiteral("<") + kWs + QStringLiteral("*") + tag + QStringLiteral("[ \\r\\n\\t/>]+"));
        out.push_back(item);
    }
    return out;
}

QString referenceGetText(const QString& text, bool noTag, bool ja)
{
    VbRegExp re;
    re.setIgnoreCase(true);
    re.setGlobal(true);
    // The Japanese pattern also trims the ideographic space U+3000 at both ends. Trimming comes
    // before the tags are removed, so blanks inside a leading tag survive: "<b> x</b>" becomes "
    // x".
    re.setPattern(ja ? QStringLiteral("(^[ \u3000\\t\\r\\n]+|[ \u3000\\t\\r\\n]+$)") : QStringLiteral("(^[ \\t\\r\\n]+|[ \\t\\r\\n]+$)"));
    QString s = re.Replace(text, QString());
    if (noTag) {
        // At least one character is needed between the brackets, so "<>" stays in the text.
        re.setPattern(QStringLiteral("<[^>]+>"));
        s = re.Replace(s, QString());
    }
    return s;
}

QString describe(const CHtmlTag2::Occurrence& o)
{
    // Writing an occurrence out as one string compares every part at once and shows both sides in
    // a failure message. The free text is inserted last so that a percent sign in it is not taken
    // as a place marker. A null string and an empty one look alike here.
    QString s = QStringLiteral("pos %1,%2,%3,%4 noClose %5 text [%6] args")
                    .arg(o.positions[1])
                    .arg(o.positions[2])
                    .arg(o.positions[3])
                    .arg(o.positions[4])
                    .arg(o.noClose)
                    .arg(o.text);
    for (const auto& a : o.args)
        s += QStringLiteral(" {%1=%2}").arg(a.name, a.value);
    s += QStringLiteral(" inline");
    for (const auto& t : o.inlineTags)
        s += QStringLiteral(" {%1 %2}").arg(t.name, t.tag);
    return s;
}

void expectSameScan(const QString& tag, const QString& text)
{
    CHtmlTag2 scanner;
    const int count = scanner.Initialize(tag, text);
    const std::vector<CHtmlTag2::Occurrence> expected = referenceScan(tag, text);
    // The counts must agree before the loop, since k - 1 indexes the reference list. A failed
    // ASSERT leaves only this function; the random test checks for that itself.
    ASSERT_EQ(count, static_cast<int>(expected.size())) << qPrintable(tag) << " in [" << qPrintable(text) << "]";
    for (int k = 1; k <= count; ++k) {
        const CHtmlTag2::Occurrence* got = scanner.occurrence(k);
        ASSERT_EQ(describe(*got).toStdString(), describe(expected[static_cast<size_t>(k - 1)]).toStdString())
            << qPrintable(tag) << " #" << k << " in [" << qPrintable(text) << "]";
        for (bool ja : {false, true}) {
            // The language that selects the trim pattern reaches Get_Text through a global, so it
            // is set for both variants and cleared after them. The reference works on got->text,
            // which the comparison just above has shown to equal the expected text.
            GlobalDef::g_Lang = ja ? QStringLiteral("ja") : QStringLiteral("en");
            for (bool noTag : {false, true})
                ASSERT_EQ(scanner.Get_Text(k, noTag).toStdString(), referenceGetText(got->text, noTag, ja).toStdString())
                    << qPrintable(tag) << " #" << k << " in [" << qPrintable(text) << "]";
        }
        GlobalDef::g_Lang.clear();
    }
}


}  // namespace

TEST(PatternAgreement, TagScannerOnTrickyTexts)
{
    struct Case {
        const char* tag;
        const char* text;
    };
    // The texts cover nested and unclosed elements, ">" inside quotes, names that share a prefix
    // such as a and abbr, and input that breaks off inside a tag. U+212A is the Kelvin sign, whose
    // lower case is k, so it shows whether both sides fold case alike.
    const Case cases[] = {
        {"p", "<p>a<p>b</p>"},
        {"li", "<li><a href=x>L</a> more<li>"},
        {"script", "<script>document.write('<script src=x>');</script>after"},
        {"a", "<A HREF=X>t</A><abbr>y</abbr><area href=z>"},
        {"a", "<a title='x > y' href=z>q</a>"},
        {"a", "<a href=\"x>text</a>"},
        {"a", "<a>x< / A >y</ab></a\n foo>z"},
        {"p", "<p/>x</p><p / >y</p><p\n>z</p >"},
        {"p", "<p>>x<p/>y</p>"},
        {"p", "<p>a<p x>b</p>"},
        {"p", "<p>a<p  >b</p>"},
        {"p", "<p>a<p x</p>"},
        {"p", "<p>a<pre>b</p>"},
        {"b", "<b><i>x</i> <b y</b>"},
        {"td", "<td><h1>T</h1><IMG SRC=a><!-- c --><a <b>x</td>"},
        {"td", "<td>< img src=1>< /x>\u212Abd</td>"},
        {"k", "<\u212A>x</k>"},
        {"dt", "<dt>  term \n<dd>x"},
        {"dt", "<dt><dd>x</dd>"},
        {"dt", "<dt>< dd>x</ dd>"},
        {"dt", "<dt><a b>c</a b></a>"},
        {"dt", "<dt><x"},
        {"dt", "<dt><"},
        {"dt", "<dt><>y</>"},
        {"img", "<img src=x>caption<b>x</b>"},
        {"input", "<input type=text disabled name=q>"},
        {"input", "<input a= \"1\" b ='2'c=3 =4 \"5\">"},
        {"a", "<a"},
        {"a", "<a "},
        {"a", "<a>"},
        {"a", "<a href='x"},
        {"a", "<a\t\r\nhref=1\r\n>t</a\t>"},
    };
    for (const Case& c : cases)
        expectSameScan(QString::fromUtf8(c.tag), QString::fromUtf8(c.text));
}

TEST(PatternAgreement, TagScannerOnRandomTexts)
{
    // Single characters are mixed with whole and half-open tags, so the joined texts hold complete
    // elements as well as broken ones. The tag b is tried beside br to exercise the end of a name.
    const QStringList pieces = {
        QStringLiteral("<"),    QStringLiteral(">"),     QStringLiteral("/"),    QStringLiteral(" "),
        QStringLiteral("\n"),   QStringLiteral("p"),     QStringLiteral("P"),    QStringLiteral("b"),
        QStringLiteral("x"),    QStringLiteral("="),     QStringLiteral("\""),   QStringLiteral("'"),
        QStringLiteral("<p>"),  QStringLiteral("</p>"),  QStringLiteral("<p "),  QStringLiteral("</p "),
        QStringLiteral("<b>"),  QStringLiteral("</b>"),  QStringLiteral("<br/>"), QStringLiteral("\u3000"),
        QStringLiteral("-"),    QStringLiteral("\t"),    QStringLiteral("a=1"),  QStringLiteral("<img "),
    };
    // A fixed seed makes the engine give the same numbers on each run, so a failing text can be
    // reproduced.
    std::mt19937 rng(20261216);
    for (int i = 0; i < 4000; ++i) {
        const QString text = randomText(rng, pieces, 24);
        for (const char* tag : {"p", "b", "img", "br"}) {
            expectSameScan(QString::fromLatin1(tag), text);
            // An ASSERT in the helper does not end this test, so the loop stops itself at the
            // first text that differs.
            if (HasFatalFailure())
                return;
        }
    }
}

namespace {

// The character HTML reads for a numeric reference: 128 to 159 as windows-1252 reads the byte
// (where it has a character there), a surrogate or a value beyond Unicode U+FFFD; a no-break
// space is a blank and a zero character is removed.
QString referenceCharacter(qulonglong value)
{
    if (value == 0)
        return {};
    if (value == 0xA0)
        return QStringLiteral(" ");
    // The byte 0x80 decodes to the euro sign U+20AC and is returned. A result below 0x100 is not
    // taken, and the value itself goes on to the lines below.
    if (value >= 0x80 && value <= 0x9F) {
        const QString windows = Charsets::Decode(QByteArray(1, static_cast<char>(value)), QStringLiteral("windows-1252"));
        if (windows.size() == 1 && windows.at(0).unicode() >= 0x100)
            return windows;
    }
    // This check comes before the cast, so no value is cut off when it is narrowed to 32 bits.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return QString(QChar(0xFFFD));
    const char32_t c = static_cast<char32_t>(value);
    // A value above 0xFFFF, such as 0x1F600, becomes a surrogate pair of two QChars.
    return QString::fromUcs4(&c, 1);
}

// Whether a named reference other than those the regular-expression steps decode stands in `text`:
// those the WHATWG table adds are checked against HTML itself (CharRefTest).
bool holdsFurtherNamedReference(const QString& text)
{
    // The names stand without the "&" because the lookup starts after it. Forms with and without
    // the semicolon are separate entries, so "quot;" is listed here while a bare "quot" counts as
    // a further reference.
    static const QStringList patterned = {"gt;", "lt;", "nbsp;", "gt", "lt", "nbsp", "quot;", "yen;",
                                         "laquo;", "raquo;", "copy;", "amp;"};
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0; i = text.indexOf(QLatin1Char('&'), i + 1)) {
        const NamedCharRefTable::Entry* ref = NamedCharRefTable::LongestPrefix(QStringView(text).sliced(i + 1));
        if (ref && !patterned.contains(QString::fromLatin1(ref->name)))
            return true;
    }
    return false;
}

// The character-reference decoder, step by step with its regular expressions.
QString referenceNumeric(const QString& text, bool hex)
{
    VbRegExp re(hex ? QStringLiteral("&#x([0-9A-F]+);") : QStringLiteral("&#([0-9]+);"), true, true);
    const QList<VbMatch> matches = re.Execute(text);
    if (matches.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    // The output is built from left to right and not read again, so a decoded "&" cannot start a
    // new reference: "&#38;#65;" becomes "&#65;" and stays so.
    for (const VbMatch& m : matches) {
        out += text.mid(from, m.FirstIndex - from);
        bool ok = false;
        const qulonglong value = m.SubMatches.at(0).toULongLong(&ok, hex ? 16 : 10);
        // A number too large for 64 bits, such as twenty nines, fails to convert. It is replaced
        // by 0x110000, the first value beyond Unicode, so it ends as U+FFFD like other values out
        // of range.
        out += referenceCharacter(ok ? value : 0x110000);
        from = m.FirstIndex + m.Length;
    }
    return out + text.mid(from);
}

QString referenceNamed(QString s)
{
    // The forms with a semicolon go first; if "&gt" were replaced before "&gt;", the semicolon
    // would be left behind. The named ones must all be done before the pattern below, which would
    // delete them.
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&gt"), QLatin1String(">"));
    s.replace(QLatin1String("&lt"), QLatin1String("<"));
    s.replace(QLatin1String("&nbsp"), QLatin1String(" "));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&yen;"), QLatin1String("\\"));
    s.replace(QLatin1String("&laquo;"), QString(QChar(0x226A)));
    s.replace(QLatin1String("&raquo;"), QString(QChar(0x226B)));
    s.replace(QLatin1String("&copy;"), QLatin1String("(c)"));
    // What is still written as a reference is removed, numeric ones included, since "#" and digits
    // are in the class. The matches are taken once, before the removals, so "&a&b;;" loses "&b;"
    // and the "&a;" that this creates stays.
    VbRegExp re(QStringLiteral("&[a-z#0-9]+;"), true, true);
    for (const VbMatch& m : re.Execute(s))
        if (m.Value != QLatin1String("&amp;"))
            s.replace(m.Value, QString());
    re.setPattern(QStringLiteral("&amp;"));
    // The replacement repeats until nothing matches, so "&amp;amp;" becomes "&amp;" and then "&".
    // Each pass shortens the text, so the loop ends.
    while (re.Test(s))
        s = re.Replace(s, QStringLiteral("&"));
    return s;
}

}  // namespace

TEST(PatternAgreement, CharacterReferencesOnTrickyAndRandomTexts)
{
    // The list holds numbers at the edges of the surrogates and of Unicode, references without
    // digits or semicolon, and ones nested in each other. The Arabic and full-width digits and the
    // long s U+017F show whether the hand-written matching accepts characters outside ASCII.
    QStringList texts = {
        QStringLiteral("&#65;&#x41;&#X41;&#0065;&#x3f;&#063;"),
        QStringLiteral("&#x1F600;&#70000;&#99999999999999999999;&#xFFFFFFFFFFFF;"),
        QStringLiteral("&#xD800;&#xdc00;&#55296;&#x10FFFF;&#x110000;"),
        QStringLiteral("&#;&#x;&#xG;&#x41&#65 &#-1;&#+1;"),
        QStringLiteral("&a&b;;&b;&a&b;;&amp;amp;&AMP;amp;&amp;AMP;"),
        QStringLiteral("&\u212Aelvin;&\u017F;&_rr;&_hl;&nbsp&gtx&lt;"),
        QStringLiteral("&#x\u212A;&#\u0661;&#\uFF11;"),
    };
    const QStringList pieces = {
        QStringLiteral("&"),    QStringLiteral("#"),    QStringLiteral("x"),   QStringLiteral("X"),
        QStringLiteral(";"),    QStringLiteral("a"),    QStringLiteral("m"),   QStringLiteral("p"),
        QStringLiteral("1"),    QStringLiteral("6"),    QStringLiteral("F"),   QStringLiteral("amp;"),
        QStringLiteral("&amp;"), QStringLiteral("&gt"), QStringLiteral("&#"),  QStringLiteral("&#x"),
        QStringLiteral(" "),    QStringLiteral("q"),    QStringLiteral("&a;"), QStringLiteral("_"),
    };
    std::mt19937 rng(5105);
    for (int i = 0; i < 20000; ++i)
        texts.append(randomText(rng, pieces, 16));
    CCharRef ref;
    ref.InitInstance();
    for (const QString& text : std::as_const(texts)) {
        ASSERT_EQ(ref.Decode_Numeric10(text), referenceNumeric(text, false)) << qPrintable(text);
        ASSERT_EQ(ref.Decode_Numeric16(text), referenceNumeric(text, true)) << qPrintable(text);
        // Only the named step is skipped for such texts; both numeric decoders are compared on
        // each text.
        if (!holdsFurtherNamedReference(text)) {
            ASSERT_EQ(ref.Decode_Character(text), referenceNamed(text)) << qPrintable(text);
        }
    }
}

TEST(PatternAgreement, UrlHelpersOnTrickyAndRandomTexts)
{
    QStringList urls = {
        QStringLiteral("http://host/a/b.html?x=1#f"),
        QStringLiteral("HTTPS:///host"),
        QStringLiteral("see http://h/p#a\nnext line"),
        QStringLiteral("http:////x"),
        QStringLiteral("1http://h#x/y"),
        QStringLiteral("\u212Attp://h/"),
        QStringLiteral("mailto:a@b"),
        QStringLiteral("ftp://h\n/x#y\nz"),
    };
    const QStringList pieces = {
        QStringLiteral("http"), QStringLiteral("a"),  QStringLiteral(":"), QStringLiteral("/"),
        QStringLiteral("//"),   QStringLiteral("#"),  QStringLiteral("?"), QStringLiteral("\n"),
        QStringLiteral("h"),    QStringLiteral("1"),  QStringLiteral("://"), QStringLiteral(" "),
    };
    std::mt19937 rng(5103);
    for (int i = 0; i < 10000; ++i)
        urls.append(randomText(rng, pieces, 10));
    CUrl url;
    url.InitInstance();
    // The pattern is not anchored, so an address may start in the middle of the text. Its last
    // group stops at a line break because "." does not match one, and Replace keeps whatever lies
    // outside the match.
    VbRegExp parts(QStringLiteral("([a-z]+):///?([^/]+)(/?[^#]*)(#?.*)"), true, false);
    VbRegExp home(QStringLiteral("^([a-z]+:///?[^/]+).*"), true, false);
    VbRegExp protocol(QStringLiteral("^([a-z]+):"), true, false);
    // Group 1 is the scheme with the host and group 2 the scheme with its colon, which are the
    // prefixes that links starting with "/" and "//" need.
    VbRegExp absolute(QStringLiteral("^(([a-z]+:)///?[^/]+).*"), true, false);
    for (const QString& u : std::as_const(urls)) {
        QString p, h, o, a;
        url.Get_Parts(u, p, h, o, a);
        EXPECT_EQ(p, parts.Replace(u, QStringLiteral("$1"))) << qPrintable(u);
        EXPECT_EQ(h, parts.Replace(u, QStringLiteral("$2"))) << qPrintable(u);
        EXPECT_EQ(o, parts.Replace(u, QStringLiteral("$3"))) << qPrintable(u);
        EXPECT_EQ(a, parts.Replace(u, QStringLiteral("$4"))) << qPrintable(u);
        const QList<VbMatch> hm = home.Execute(u);
        // The group ends before the slash that follows the host, so the slash is added here;
        // without a match the result is empty.
        EXPECT_EQ(url.Get_HomeURL(u), hm.isEmpty() ? QString() : hm[0].SubMatches[0] + QLatin1Char('/')) << qPrintable(u);
        const QList<VbMatch> pm = protocol.Execute(u);
        EXPECT_EQ(url.Get_Protocol(u), pm.isEmpty() ? QString() : pm[0].SubMatches[0]) << qPrintable(u);
        for (const QString& child : {QStringLiteral("//c/x"), QStringLiteral("/top"), QStringLiteral("#s"),
                                     QStringLiteral("rel"), u}) {
            QString expected;
            // The order matters: "//c/x" also starts with "/" and must be tested first. A parent
            // without a match is kept whole by Replace, and one without a slash gives an empty
            // folder because lastIndexOf returns -1, leaving the link alone.
            if (absolute.Test(child))
                expected = child;
            else if (child.startsWith(QLatin1String("//")))
                expected = absolute.Replace(u, QStringLiteral("$2")) + child;
            else if (child.startsWith(QLatin1Char('/')))
                expected = absolute.Replace(u, QStringLiteral("$1")) + child;
            else if (!child.startsWith(QLatin1Char('#')))
                expected = u.left(u.lastIndexOf(QLatin1Char('/')) + 1) + child;
            else
                expected = (u.contains(QLatin1Char('#')) ? u.left(u.lastIndexOf(QLatin1Char('#'))) : u) + child;
            // Against an address with a scheme links resolve as in browsers (UrlTest); the
            // regular-expression steps stay for parents without one.
            if (!UrlResolution::HasScheme(UrlResolution::StripBlanks(u))
                && !UrlResolution::HasScheme(UrlResolution::StripBlanks(child))) {
                EXPECT_EQ(url.Get_AbsoluteURL(child, u), expected) << qPrintable(child) << " against " << qPrintable(u);
            }
        }
    }
}

TEST(PatternAgreement, MetaCharsetDeclarationOnTrickyAndRandomTexts)
{
    // A body whose bytes the guess cannot place ("é" in UTF-8 scores alike for EUC-JP) is read
    // as UTF-8 whenever the declaration pattern finds "utf-8"; besides, a meta element that
    // declares another name ICU knows for UTF-8, or the short form "<meta charset>", counts,
    // and so do bytes that are well-formed UTF-8 where nothing is declared.
    VbRegExp meta(QStringLiteral("<meta +http-equiv=\"?content-type\"? +content=\"?[^;]+; *charset=([^\" >]+)\"? */?>"), true,
                  false);
    // In the third text "[^;]+" runs past the first tag's end into the second meta, so the pattern
    // finds utf-8. The fourth fails because a character is needed before the semicolon. In the
    // fifth the greedy group takes "utf-8/", which is not equal to utf-8, and in the last the
    // first declaration, shift_jis, is the one captured.
    QStringList heads = {
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"),
        QStringLiteral("<META  HTTP-EQUIV=content-type  CONTENT=text/html;charset=utf-8 />"),
        QStringLiteral("<meta http-equiv=content-type content=\"a\"><meta x content=\"b; charset=utf-8\">"),
        QStringLiteral("<meta http-equiv=content-type content=;charset=utf-8>"),
        QStringLiteral("<meta http-equiv=content-type content=x; charset=utf-8/>"),
        QStringLiteral("<meta http-equiv=content-type content=x; charset=utf8>"),
        QStringLiteral("<meta http-equiv=content-type content=x;charset=shift_jis><meta http-equiv=content-type content=x;charset=utf-8>"),
    };
    // U+00B5 and U+00A0 become the single bytes B5 and A0. Neither can start a UTF-8 sequence, so
    // a body holding one is not well-formed UTF-8 and needs a declaration to be read as such.
    const QStringList pieces = {
        QStringLiteral("<meta"), QStringLiteral(" "), QStringLiteral("http-equiv="), QStringLiteral("\""),
        QStringLiteral("content-type"), QStringLiteral("content="), QStringLiteral(";"), QStringLiteral("charset="),
        QStringLiteral("utf-8"), QStringLiteral("UTF-8"), QStringLiteral(">"), QStringLiteral("/"), QStringLiteral("x"),
        QStringLiteral("<MeTa"), QStringLiteral("<metadata"), QStringLiteral("\u00B5"), QStringLiteral("\u00A0"),
    };
    std::mt19937 rng(5101);
    for (int i = 0; i < 5000; ++i)
        heads.append(randomText(rng, pieces, 18));
    for (const QString& head : std::as_const(heads)) {
        // The two bytes at the end are the probe: they become one "é" only if the body is read as
        // UTF-8.
        QByteArray body = head.toLatin1() + "caf\xC3\xA9";
        // Latin-1 turns each byte into one character, so the pattern can run over the body before
        // its charset is known.
        const QList<VbMatch> m = meta.Execute(QString::fromLatin1(body));
        const bool byPattern = !m.isEmpty() && m[0].SubMatches[0].toLower() == QLatin1String("utf-8");
        const QString declared = Charsets::Canonical(Charsets::MetaDeclaration(QString::fromLatin1(body)));
        // Read from the bytes, only the meta elements converted: the same declaration.
        ASSERT_EQ(Charsets::MetaDeclarationInBytes(body), Charsets::MetaDeclaration(QString::fromLatin1(body)))
            << qPrintable(head);
        const QString text = CHttp::Decode_Body(body, static_cast<int>(body.size()), false, QStringLiteral("s"));
        // Well-formed UTF-8 that declares nothing is UTF-8 whatever the pattern finds.
        const bool undeclaredUtf8 = declared.isEmpty() && Charsets::IsValidUtf8(body);
        // The comparison works both ways: the ending must appear when one of the conditions holds
        // and must be absent when none does.
        ASSERT_EQ(text.endsWith(QStringLiteral("caf\u00E9")),
                  byPattern || declared == QStringLiteral("UTF-8") || undeclaredUtf8)
            << qPrintable(head);
    }
}
