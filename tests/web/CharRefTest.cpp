#include "web/CCharRef.h"
#include "core/EventPump.h"
#include "WebTestUtil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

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
        {"a&#233;b", "ab"},           // no CP932 form: removed
        {"&#12354;", "あ"},
        {"&#x3042;&#x3044;", "あい"},
        {"&#70000;&#x1F600;", ""},
        {"&#99999999999999999999;x", "x"},
        {"a&#0;b&#x0;c&#000;d", "abcd"},  // never a zero character in page text
        {"&#xD800;&#56320;&#xFFFE;", ""},  // lone surrogates have no CP932 form
        {"&#x10FFFF;&#x110000;&#1114112;", ""},
        {"&amp;lt;", "&lt;"},
        {"&#38;lt;", "<"},
        {"&amp;#65;", "&#65;"},
        {"&amp;amp;amp;", "&"},
        {"&AMP;&amp;", "&"},
        {"&nbsp", " "},
        {"AT&T and a & b;", "AT&T and a & b;"},
        {"x&hellip;y&mdash;z&Copy;", "xyz"},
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
    EXPECT_EQ(out.size(), 50000 * 4);
    EXPECT_TRUE(out.startsWith(QStringLiteral("あ&xA")));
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
    // Where letters do join into a reference, the removals keep their designed order.
    EXPECT_EQ(ref.Decode_Character(QStringLiteral("x&a&b;c;y &ac;")), QStringLiteral("xy "));
    EXPECT_EQ(ref.Decode_Character(QStringLiteral("&ac; x&a&b;c;y")), QStringLiteral(" x&ac;y"));
}

TEST(CCharRef, CommonReferencesGoAsTheReplacementsOneAfterAnotherTakeThem)
{
    // The designed order: each of these replaced everywhere before the next.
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
