#include "web/CCharRef.h"
#include "core/EventPump.h"
#include "WebTestUtil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <random>

TEST(CCharRef, DecodeTable)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"&#65;&#x41;&#X41;&#0065;", "AAAA"},
        {"&#63;&#063;&#x3f;", "???"},
        {"a&#233;b", "aéb"},          // every character, whether CP932 holds it or not
        {"&#12354;", "あ"},
        {"&#x3042;&#x3044;", "あい"},
        {"&#70000;&#x1F600;", "\U00011170\U0001F600"},
        {"&#99999999999999999999;x", "\uFFFDx"},
        {"a&#0;b&#x0;c&#000;d", "abcd"},  // never a zero character in page text
        {"&#xD800;&#56320;&#xFFFE;", "\uFFFD\uFFFD\uFFFE"},  // no lone surrogates
        {"&#x10FFFF;&#x110000;&#1114112;", "\U0010FFFF\uFFFD\uFFFD"},
        {"&amp;lt;", "&lt;"},
        {"&#38;lt;", "<"},
        {"&amp;#65;", "&#65;"},
        {"&amp;amp;amp;", "&"},
        {"&AMP;&amp;", "&&"},
        {"&nbsp", " "},
        {"AT&T and a & b;", "AT&T and a & b;"},
        {"x&hellip;y&mdash;z&Copy;", "x…y—z"},  // "&Copy;" is no reference
        {"&yen;", "\\"},
        {"&laquo;&raquo;&copy;&quot;", "≪≫(c)\""},
        {"&gt&lt&gt;&lt;", "><><"},
        {"&_rr;&_hl;", "&_rr;&_hl;"},
        {"&#;&#x;&#xG; &#", " &#"},   // not numeric, so removed as named ones
        {"&a&b;;", "&a;"},            // the "&a;" that the removal joins was not found before
        {"&b;&a&b;;", "&a;"},         // "&a;" was not among the references found
    };
    CCharRef ref;
    ref.InitInstance();
    for (const Case& c : cases)
        EXPECT_EQ(ref.decode(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(CCharRef, LaterDuplicateRemovesAReferenceJoinedMeanwhile)
{
    // Found in order: &a; &b; &a; — removing &b; joins a new &a;, which the second &a; removes.
    CCharRef ref;
    EXPECT_EQ(ref.Decode_Character(QStringLiteral("&a; &a&b;; &a;")), QStringLiteral("  "));
}

TEST(CCharRef, NamedPassNeverFeedsTheNumericPasses)
{
    CCharRef ref;
    EXPECT_EQ(ref.Decode_Numeric10(QStringLiteral("&#x41;")), QStringLiteral("&#x41;"));
    EXPECT_EQ(ref.Decode_Numeric16(QStringLiteral("&#65;")), QStringLiteral("&#65;"));
}

TEST(CCharRef, UrlEncoding)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"a+b", "a+b"},
        {"a+b%41", "a bA"},
        {"%zz%41", "%zzA"},
        {"100%", "100%"},
        {"%82%A0", "あ"},
        {"あ%41", "A"},
        {"%GG", "%GG"},  // letters trigger decoding; "%" stays
    };
    CCharRef ref;
    for (const Case& c : cases)
        EXPECT_EQ(ref.Decode_URLEncoding(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(CCharRef, LargePageStaysFastAndPumpsNowAndThen)
{
    QString page;
    for (int i = 0; i < 50000; ++i)
        page += QStringLiteral("&#12354;&amp;&hellip;x&#x41;");
    CCharRef ref;
    const long long before = EventPump::Count();
    QElapsedTimer timer;
    timer.start();
    const QString out = ref.decode(page);
    EXPECT_EQ(out.size(), 50000 * 5);
    EXPECT_TRUE(out.startsWith(QStringLiteral("あ&…xA")));
    // Far fewer pumps than references: at most one per 20 ms of work (plus the fixed ones).
    EXPECT_LE(EventPump::Count() - before, timer.elapsed() / 20 + 5);
}

TEST(CCharRef, ManyDifferentNamedReferencesGoInOnePass)
{
    // Removed one after another, each everywhere, 100000 different references would take the
    // square of the page; none of them can join its neighbours into a new one here.
    QString page;
    QString expected;
    for (int i = 0; i < 100000; ++i) {
        page += QStringLiteral("x &r%1;&amp; y").arg(i);
        expected += QStringLiteral("x & y");
    }
    CCharRef ref;
    EXPECT_EQ(ref.Decode_Character(page), expected);
}

TEST(CCharRef, ReferencesBetweenLettersGoInOnePassToo)
{
    // 100,000 different references with letters on both sides (1 MB): removing them brings
    // the letters together, but no "&" and ";" stand around the letters, so nothing joins.
    QString page;
    for (int i = 0; i < 100000; ++i)
        page += QStringLiteral("a&r%1;b").arg(i);
    CCharRef ref;
    EXPECT_EQ(ref.Decode_Character(page), QStringLiteral("ab").repeated(100000));
    // Where letters do join into a reference, the removals keep their order.
    EXPECT_EQ(ref.Decode_Character(QStringLiteral("x&q&b;z;y &qz;")), QStringLiteral("xy "));
    EXPECT_EQ(ref.Decode_Character(QStringLiteral("&qz; x&q&b;z;y")), QStringLiteral(" x&qz;y"));
}

TEST(CCharRef, CommonReferencesGoAsTheReplacementsOneAfterAnotherTakeThem)
{
    // In order: each of these replaced everywhere before the next.
    const auto oneAfterAnother = [](QString s) {
        const char* steps[][2] = {{"&gt;", ">"},   {"&lt;", "<"},   {"&nbsp;", " "}, {"&gt", ">"},
                                  {"&lt", "<"},    {"&nbsp", " "},  {"&quot;", "\""}, {"&yen;", "\\"},
                                  {"&copy;", "(c)"}};
        for (const auto& step : steps)
            s.replace(QLatin1String(step[0]), QLatin1String(step[1]));
        s.replace(QLatin1String("&laquo;"), QString(QChar(0x226A)));
        s.replace(QLatin1String("&raquo;"), QString(QChar(0x226B)));
        return s;
    };
    QStringList texts = {QStringLiteral("&gt;&gt&lt;&lt&nbsp;&nbsp"), QStringLiteral("&&gt;lt;"), QStringLiteral("&nbsp;;"),
                         QStringLiteral("&lt&gt;"), QStringLiteral("&copy&copy;&laquo;x&raquo;"), QStringLiteral("&gtx&ltgt;")};
    const QStringList pieces = {QStringLiteral("&"),  QStringLiteral("gt"),  QStringLiteral("lt"),   QStringLiteral(";"),
                                QStringLiteral("nbsp"), QStringLiteral("quot"), QStringLiteral("yen"), QStringLiteral("laquo"),
                                QStringLiteral("raquo"), QStringLiteral("copy"), QStringLiteral("amp"), QStringLiteral("x"),
                                QStringLiteral(" "),  QStringLiteral("G")};
    std::mt19937 rng(2207);
    for (int i = 0; i < 5000; ++i)
        texts.append(randomText(rng, pieces, 12));
    CCharRef ref;
    // What comes after the common references does not change a text they have all left.
    for (const QString& text : std::as_const(texts))
        ASSERT_EQ(ref.Decode_Character(text), ref.Decode_Character(oneAfterAnother(text))) << qPrintable(text);
}

TEST(CCharRef, NumericReferencesGiveTheCharacterHtmlGives)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"February&#160;28", "February 28"},  // a no-break space keeps words apart
        {"New&#xA0;Zealand&nbsp;now", "New Zealand now"},
        {"1990&#8211;2000", "1990–2000"},
        {"&#8364;5 &#x20AC;5", "€5 €5"},
        {"caf&#233; caf&#xE9;", "café café"},
        {"&#150;&#128;&#153;&#x92;", "–€™’"},  // 128 to 159 as windows-1252 reads them
        {"&#129;&#x8D;&#143;&#144;&#157;", "\u0081\u008D\u008F\u0090\u009D"},  // which it leaves
        {"&#x1D504;", "\U0001D504"},
        {"&#12354;&#63;", "あ?"},
    };
    CCharRef ref;
    for (const Case& c : cases)
        EXPECT_EQ(ref.decode(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(CCharRef, NamedReferencesBeyondTheCommonOnes)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"caf&eacute;", "café"},
        {"don&apos;t", "don't"},
        {"a &hellip; b", "a … b"},
        {"&ltimes; &gtcir; &lt; &gt", "⋉ ⩺ < >"},  // names that begin with lt or gt
        {"&ltfoo; &notit; &notin;", "<foo; ¬it; ∉"},  // a legacy name is read without its ";"
        {"&eacute &Eacute;", "é É"},
        {"&copy 2024 &COPY;", "(c) 2024 ©"},
        {"&unknownname; &_rr;", " &_rr;"},
        {"&amp;lt; &amp;eacute;", "&lt; &eacute;"},  // one level only
    };
    CCharRef ref;
    for (const Case& c : cases)
        EXPECT_EQ(ref.decode(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(CCharRef, AttributeValuesKeepQueriesThatLookLikeLegacyNames)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"/p?a=1&copy=2&reg=3", "/p?a=1&copy=2&reg=3"},
        {"/p?a=1&amp;copy=2", "/p?a=1&copy=2"},
        {"/p?sect2&not", "/p?sect2¬"},
        {"/p?x&copy;y", "/p?x(c)y"},
        {"/p?&lt=1&gt;", "/p?&lt=1>"},
    };
    CCharRef ref;
    for (const Case& c : cases)
        EXPECT_EQ(ref.decodeAttribute(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(CCharRef, TextReadAsHtmlAgainKeepsItsSpelledTagsEscaped)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"x &lt; y &amp;&amp; y &gt; z", "x &lt; y &amp;&amp; y &gt; z"},
        {"&#60;b&#62;bold&#x3C;/b&#x3e;", "&lt;b&gt;bold&lt;/b&gt;"},
        {"<b>caf&eacute;</b> &AMP; &amp;amp;", "<b>café</b> &amp; &amp;"},
        {"a &lt b &gt c", "a &lt; b &gt; c"},
    };
    CCharRef ref;
    for (const Case& c : cases)
        EXPECT_EQ(ref.decodeForMarkup(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// Every named reference of the WHATWG table, decoded in page text as Python's html.unescape
// (an implementation of HTML's own rules) decodes it: after a letter and before a blank, and
// the legacy names also before a letter. The few references the program reads in its own way
// are left out, with the reason.
TEST(CCharRef, EveryWhatwgNamedReferenceAgreesWithHtml)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import html, html.entities, json\n"
                                 "cases = []\n"
                                 "for name in html.entities.html5:\n"
                                 "    for text in ('x&' + name + ' y', 'x&' + name + 'q'):\n"
                                 "        cases.append([name.rstrip(';'), text, html.unescape(text)])\n"
                                 "print(json.dumps(cases))\n")});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3 with html.entities is not available (scripts/install-deps installs it)";
    const QJsonArray cases = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_GT(cases.size(), 4000);
    // The program's own forms: "&nbsp;" is a plain blank, "&yen;" the Japanese code page's
    // backslash, "&laquo;" "&raquo;" its "≪" "≫", "&copy;" "(c)"; "&amp;amp;" collapses.
    const QStringList own = {QStringLiteral("nbsp"), QStringLiteral("yen"), QStringLiteral("laquo"),
                             QStringLiteral("raquo"), QStringLiteral("copy"), QStringLiteral("amp")};
    CCharRef ref;
    int compared = 0;
    for (const QJsonValue& c : cases) {
        const QJsonArray row = c.toArray();
        if (own.contains(row.at(0).toString()))
            continue;
        ++compared;
        const QString text = row.at(1).toString();
        EXPECT_EQ(ref.decode(text), row.at(2).toString()) << qPrintable(text);
    }
    EXPECT_GT(compared, 4400);
}
