#include "WebTestUtil.h"

#include "web/CUrl.h"
#include "web/modUrlEncode.h"

#include <gtest/gtest.h>

using namespace modUrlEncode;

TEST(CUrl, ResolvesLinksAgainstTheirPage)
{
    struct Case {
        const char* child;
        const char* parent;
        const char* expected;
    };
    const Case cases[] = {
        {"b.html", "http://h/dir/a.html?x=1", "http://h/dir/b.html"},
        {"/top.html", "https://h.example/dir/a.html", "https://h.example/top.html"},
        {"//host2/x", "https://h.example/dir/a.html", "https://host2/x"},
        {"#sec2", "http://h/a.html#sec1", "http://h/a.html#sec2"},
        {"#sec2", "http://h/a.html", "http://h/a.html#sec2"},
        {"../up.html", "http://h/d/a.html", "http://h/d/../up.html"},
        {"mailto:a", "http://h/d/a.html", "http://h/d/mailto:a"},
        {"HTTP://Other/x", "http://h/d/a.html", "HTTP://Other/x"},
        {"file:///C:/x.html", "http://h/", "file:///C:/x.html"},
        {"/x", "not a url", "not a url/x"},
        {"//x/y", "not a url", "not a url//x/y"},
        {"", "http://h/d/a.html", "http://h/d/"},
    };
    CUrl url;
    url.InitInstance();
    for (const Case& c : cases)
        EXPECT_EQ(url.Get_AbsoluteURL(QString::fromUtf8(c.child), QString::fromUtf8(c.parent)),
                  QString::fromUtf8(c.expected))
            << c.child << " against " << c.parent;
}

TEST(CUrl, SchemeHomeBaseAndReferer)
{
    CUrl url;
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("HTTP://h/")), QStringLiteral("HTTP"));
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("index.html")), QString());
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("mailto:a@b")), QStringLiteral("mailto"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("http://h.example/a/b?c")), QStringLiteral("http://h.example/"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("file:///C:/x/y")), QStringLiteral("file:///C:/"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("http:///")), QString());
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("a.html")), QString());
    EXPECT_EQ(url.Get_BaseURL(QStringLiteral("http://h/a/b.html")), QStringLiteral("http://h/a/"));
    EXPECT_EQ(url.Get_BaseURL(QStringLiteral("nothing")), QString());
    EXPECT_EQ(url.Get_RefererURL(QStringLiteral("http://h/a?b=1?c=2")), QStringLiteral("http://h/a?b=1"));
    EXPECT_EQ(url.Get_RefererURL(QStringLiteral("http://h/a")), QStringLiteral("http://h/a"));
}

TEST(CUrl, PartsReplaceTheMatchWithEachGroup)
{
    CUrl url;
    QString protocol, host, object, anchor;
    url.Get_Parts(QStringLiteral("see http://h.example:8080/a/b?q=1#top"), protocol, host, object, anchor);
    EXPECT_EQ(protocol, QStringLiteral("see http"));
    EXPECT_EQ(host, QStringLiteral("see h.example:8080"));
    EXPECT_EQ(object, QStringLiteral("see /a/b?q=1"));
    EXPECT_EQ(anchor, QStringLiteral("see #top"));

    url.Get_Parts(QStringLiteral("no address"), protocol, host, object, anchor);
    EXPECT_EQ(protocol, QStringLiteral("no address"));
    EXPECT_EQ(anchor, QStringLiteral("no address"));
}

TEST(UrlEncode, EncodersTable)
{
    struct Case {
        const char* what;
        QString actual;
        const char* expected;
    };
    const Case cases[] = {
        {"sjis space as +", Encode_SJIS(QStringLiteral("a b"), false), "a+b"},
        {"sjis space as %20", Encode_SJIS(QStringLiteral("a b"), true), "a%20b"},
        {"sjis tilde", Encode_SJIS(QStringLiteral("~"), false), "%7E"},
        {"sjis tab", Encode_SJIS(QStringLiteral("\t"), false), "%09"},
        {"sjis kept", Encode_SJIS(QStringLiteral("_aZ@09*-."), false), "_aZ@09*-."},
        {"sjis hiragana", Encode_SJIS(QStringLiteral("あ"), false), "%82%A0"},
        {"sjis half-width kana", Encode_SJIS(QStringLiteral("ｱ"), false), "%B1"},
        {"sjis no CP932 form", Encode_SJIS(QStringLiteral("é"), false), "%3F"},
        {"euc hiragana", Encode_EUC(QStringLiteral("あ")), "%A4%A2"},
        {"euc half-width kana", Encode_EUC(QStringLiteral("ｱ")), "%8E%B1"},
        {"euc kanji", Encode_EUC(QStringLiteral("漢字")), "%B4%C1%BB%FA"},
        {"euc trail below 0x7F", Encode_EUC(QStringLiteral("ァ")), "%A5%A1"},
        {"euc space and kept", Encode_EUC(QStringLiteral("a b-")), "a+b-"},
        {"utf8 hiragana", Encode_UTF8(QStringLiteral("あ")), "%E3%81%82"},
        {"utf8 two bytes", Encode_UTF8(QStringLiteral("é")), "%C3%A9"},
        {"utf8 space and slash", Encode_UTF8(QStringLiteral("a b/")), "a+b%2F"},
        {"utf8 surrogates one by one", Encode_UTF8(QString::fromUtf8("\xF0\x9F\x98\x80")), "%ED%A0%BD%ED%B8%80"},
        {"unicode space", Encode_Unicode(QStringLiteral("a b")), "a%u0020b"},
        {"unicode hiragana", Encode_Unicode(QStringLiteral("あ")), "%u3042"},
        {"empty", Encode_SJIS(QString(), false) + Encode_EUC({}) + Encode_UTF8({}) + Encode_Unicode({}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.what;
}

TEST(UrlEncode, EucEncodingAgreesWithAnIndependentTable)
{
    // First and last characters of several JIS rows, symbols and kana, against ICU's EUC-JP.
    const QString text = QStringLiteral("亜腕弌熙、ヶ＠ΩЯ─╂");
    for (QChar c : text) {
        QString expected;
        for (char b : encodeAs("EUC-JP", QString(c)))
            expected += QLatin1Char('%') + QStringLiteral("%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(Encode_EUC(QString(c)), expected) << static_cast<int>(c.unicode());
    }
}

TEST(UrlEncode, DecodeUrl)
{
    struct Case {
        const char* input;
        QByteArray expected;
    };
    const Case cases[] = {
        {"%41%2", QByteArray("\x41\x02")},
        {"%zz", QByteArray("%zz")},
        {"a+b", QByteArray("a b")},
        {"%4G", QByteArray("\x04G")},
        {"100%", QByteArray("100%")},
        {"%82%a0", QByteArray("\x82\xa0")},
        {"ｱ", QByteArray("\xb1")},
    };
    for (const Case& c : cases) {
        QByteArray out;
        const int n = Decode_URL(QString::fromUtf8(c.input), out);
        EXPECT_EQ(out, c.expected) << c.input;
        EXPECT_EQ(n, c.expected.size()) << c.input;
    }
    QByteArray untouched("keep");
    EXPECT_EQ(Decode_URL(QString(), untouched), 0);
    EXPECT_EQ(untouched, QByteArray("keep"));
    QByteArray dropped("x");
    EXPECT_EQ(Decode_URL(QStringLiteral("あ"), dropped), 0);
    EXPECT_TRUE(dropped.isEmpty());
}

TEST(CUrl, PartsOfALongTextWithoutAnAddress)
{
    // Every start in a long run of letters would read the run again.
    const QString text = QString(1000000, QLatin1Char('a')) + QStringLiteral(":x");
    CUrl url;
    QString protocol, host, object, anchor;
    url.Get_Parts(text, protocol, host, object, anchor);
    EXPECT_EQ(protocol, text);
    url.Get_Parts(text + QStringLiteral(" http://h/p#f"), protocol, host, object, anchor);
    EXPECT_EQ(host, text + QStringLiteral(" h"));
}
