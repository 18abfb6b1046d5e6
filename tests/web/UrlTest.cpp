/*
 * Checks link resolution, address splitting and URL encoding against fixed tables, an EUC-JP
 * converter and the web-platform-tests URL cases. The conformance test passes each base and link
 * to UrlResolution::Resolve and compares the result with the browsers' address. A difference goes
 * to whyDifferent, and an empty reason fails the test. The last test takes Resolve itself as the
 * measure for a prepared base and adds the pairs of the same data file when it is installed.
 * Without that file the conformance test is skipped, while the last one still runs on its own
 * pairs.
 */
#include "WebTestUtil.h"

#include "web/CUrl.h"
#include "web/UrlResolution.h"
#include "web/modUrlEncode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

using namespace modUrlEncode;

TEST(CUrl, ResolvesLinksAgainstTheirPage)
{
    struct Case {
        const char* child;
        const char* parent;
        const char* expected;
    };
    // A parent without a scheme follows the older rule: "/x" is appended to the whole of "not a
    // url". With a scheme, dot segments fold, so "a/./b/../c.html" under "/d/" gives
    // "/d/a/c.html", and "http:page.html" counts as relative because its scheme is the parent's.
    // Port 80 is dropped for http, while 8443 is kept for https.
    const Case cases[] = {
        {"b.html", "http://h/dir/a.html?x=1", "http://h/dir/b.html"},
        {"/top.html", "https://h.example/dir/a.html", "https://h.example/top.html"},
        {"//host2/x", "https://h.example/dir/a.html", "https://host2/x"},
        {"#sec2", "http://h/a.html#sec1", "http://h/a.html#sec2"},
        {"#sec2", "http://h/a.html", "http://h/a.html#sec2"},
        // As browsers resolve them: dot segments folded, another scheme absolute, scheme and
        // host in lower case, an empty link the page itself.
        {"../up.html", "http://h/d/a.html", "http://h/up.html"},
        {"mailto:a", "http://h/d/a.html", "mailto:a"},
        {"HTTP://Other/x", "http://h/d/a.html", "http://other/x"},
        {"file:///C:/x.html", "http://h/", "file:///C:/x.html"},
        {"/x", "not a url", "not a url/x"},
        {"//x/y", "not a url", "not a url//x/y"},
        {"", "http://h/d/a.html", "http://h/d/a.html"},
        // Addresses real pages hold that the folder rule read wrongly.
        {"?page=2", "http://h/list/index.php?page=1", "http://h/list/index.php?page=2"},
        {"next.html", "http://h/app/view?path=a/b/c", "http://h/app/next.html"},
        {" /spaced.html ", "http://h/d/a.html", "http://h/spaced.html"},
        {"\n\t/broken\n.html\r\n", "http://h/d/a.html", "http://h/broken.html"},
        {"https://example.com?ref=1", "http://h/", "https://example.com/?ref=1"},
        {"https://example.com#top", "http://h/", "https://example.com/#top"},
        {"http://host", "http://h/d/a.html", "http://host/"},
        {"//host/x", "https://site/d/a.html", "https://host/x"},
        {"http:page.html", "http://h/d/a.html", "http://h/d/page.html"},
        {"a/./b/../c.html", "http://h/d/", "http://h/d/a/c.html"},
        {"http://H.Example:80/x", "http://h/", "http://h.example/x"},
        {"https://h:8443/x", "http://h/", "https://h:8443/x"},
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
    // The scheme comes back as it was written; it is not put in lower case here, unlike in a
    // resolved link.
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("HTTP://h/")), QStringLiteral("HTTP"));
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("index.html")), QString());
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("mailto:a@b")), QStringLiteral("mailto"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("http://h.example/a/b?c")), QStringLiteral("http://h.example/"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("file:///C:/x/y")), QStringLiteral("file:///C:/"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("http:///")), QString());
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("a.html")), QString());
    EXPECT_EQ(url.Get_BaseURL(QStringLiteral("http://h/a/b.html")), QStringLiteral("http://h/a/"));
    // A text without a slash has no folder, so the base is empty.
    EXPECT_EQ(url.Get_BaseURL(QStringLiteral("nothing")), QString());
    // The address is cut at the second question mark; the first one with its query is kept.
    EXPECT_EQ(url.Get_RefererURL(QStringLiteral("http://h/a?b=1?c=2")), QStringLiteral("http://h/a?b=1"));
    EXPECT_EQ(url.Get_RefererURL(QStringLiteral("http://h/a")), QStringLiteral("http://h/a"));
}

TEST(CUrl, PartsReplaceTheMatchWithEachGroup)
{
    CUrl url;
    QString protocol, host, object, anchor;
    // Each result is the whole text with the matched address replaced by one of its parts, which
    // is why "see " stands before all four.
    url.Get_Parts(QStringLiteral("see http://h.example:8080/a/b?q=1#top"), protocol, host, object, anchor);
    EXPECT_EQ(protocol, QStringLiteral("see http"));
    EXPECT_EQ(host, QStringLiteral("see h.example:8080"));
    EXPECT_EQ(object, QStringLiteral("see /a/b?q=1"));
    EXPECT_EQ(anchor, QStringLiteral("see #top"));

    // Where nothing matches there is nothing to replace, so the input comes back unchanged. A
    // caller cannot take a filled protocol as proof that an address was found.
    url.Get_Parts(QStringLiteral("no address"), protocol, host, object, anchor);
    EXPECT_EQ(protocol, QStringLiteral("no address"));
    EXPECT_EQ(anchor, QStringLiteral("no address"));
}

TEST(UrlEncode, EncodersTable)
{
    struct Case {
        const char* what;
        // Holds the encoder's result, computed while the table is built, so one loop can check
        // encoders with different parameters.
        QString actual;
        const char* expected;
    };
    // A character that CP932 lacks becomes "?", hence "%3F" for é. Half-width kana is one byte
    // there but takes the lead byte 8E in EUC. The UTF-8 encoder works on single UTF-16 units:
    // U+1F600 is D83D DE00, and each half gives three bytes, ED A0 BD and ED B8 80, instead of the
    // usual four for the pair.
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
    // The characters are encoded one at a time, so a failure names the code of the one that
    // differs.
    for (QChar c : text) {
        QString expected;
        // The cast to unsigned char keeps bytes from 0x80 up from turning negative where char is
        // signed. The width of 2 with a zero as filler gives two digits per byte, in upper case as
        // the encoder writes them.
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
    // An escape needs just one hexadecimal digit: "%2" at the end gives the byte 02, and "%4G"
    // gives 04 followed by G. A percent sign without a digit after it stays, as in "%zz" and
    // "100%". The half-width kana becomes its single CP932 byte B1.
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
        // The return value is the number of bytes written, so it must equal the length of the
        // output.
        EXPECT_EQ(n, c.expected.size()) << c.input;
    }
    // An empty input returns 0 and leaves the caller's buffer as it was.
    QByteArray untouched("keep");
    EXPECT_EQ(Decode_URL(QString(), untouched), 0);
    EXPECT_EQ(untouched, QByteArray("keep"));
    // A character that needs two bytes in CP932 is dropped. This also returns 0, but here the
    // buffer is emptied, so the return value alone does not tell the two cases apart.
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
    // An address after the long run must still be found. The run and the blank stay in front, and
    // the address is replaced by its host.
    url.Get_Parts(text + QStringLiteral(" http://h/p#f"), protocol, host, object, anchor);
    EXPECT_EQ(host, text + QStringLiteral(" h"));
}

namespace {

// The web-platform-tests URL cases, as the Rust url crate's Debian package ships them.
QString urlTestDataPath()
{
    const QDir registry(QStringLiteral("/usr/share/cargo/registry"));
    // The names are sorted in reverse, so the crate whose name sorts last is tried first. A
    // directory that does not exist gives an empty list, and the function then returns an empty
    // path.
    const QStringList crates = registry.entryList({QStringLiteral("url-*")}, QDir::Dirs, QDir::Name | QDir::Reversed);
    for (const QString& crate : crates) {
        const QString path = registry.filePath(crate + QStringLiteral("/tests/urltestdata.json"));
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// What the program leaves to others where browsers go further, so that its result and the
// browsers' differ on purpose: the reason, or "" when the two must agree.
QString whyDifferent(const QString& input, const QString& base, const QString& resolved, const QString& href)
{
    // An address without a colon comes back whole, since left() with -1 returns the entire text;
    // it then matches none of the schemes below.
    const auto scheme = [](const QString& url) { return url.left(url.indexOf(QLatin1Char(':'))).toLower(); };
    static const QStringList web = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                    QStringLiteral("ws"), QStringLiteral("wss")};
    // The browsers' address decides here, because a link may take its scheme from the base and
    // show none itself.
    if (!web.contains(scheme(href)))
        return QStringLiteral("the program follows web addresses only; other schemes are taken as written");
    // Takes what lies between the "//" and the next "/", "?" or "#", so a user name and a port are
    // part of the result.
    const auto host = [](const QString& url) {
        const qsizetype from = url.indexOf(QLatin1String("//")) + 2;
        qsizetype to = from;
        while (to < url.size() && url.at(to) != QLatin1Char('/') && url.at(to) != QLatin1Char('?')
               && url.at(to) != QLatin1Char('#'))
            ++to;
        return url.mid(from, to - from);
    };
    // This comes before the comparison of the hosts: a user name is part of the host text, so such
    // a case would otherwise be counted under the wrong reason.
    if (host(resolved).contains(QLatin1Char('@')))
        return QStringLiteral("user names and passwords are passed to libcurl as written");
    if (host(resolved) != host(href))
        return QStringLiteral("hosts (IP address forms, IDNA, escapes) are passed to libcurl as written");
    // By now the scheme is a web one and the hosts are equal, so the difference lies after the
    // host. The link and the base are searched rather than the browsers' address, where these
    // characters may already be escaped.
    for (const QChar c : input + base) {
        if (c.unicode() >= 0x7F || c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('<')
            || c == QLatin1Char('>') || c == QLatin1Char('`') || c == QLatin1Char('{') || c == QLatin1Char('}')
            || c == QLatin1Char('|') || c == QLatin1Char('^') || c == QLatin1Char('\'') || c.unicode() < 0x20)
            return QStringLiteral("characters are percent-encoded by the HTTP client when it sends the request");
    }
    return {};
}

}  // namespace

TEST(UrlResolution, AgreesWithTheWebPlatformTestsUrlCases)
{
    const QString path = urlTestDataPath();
    if (path.isEmpty())
        GTEST_SKIP() << "urltestdata.json not found (librust-url-dev, from scripts/install-deps)";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    int compared = 0;
    int agreed = 0;
    QMap<QString, int> differentOnPurpose;
    for (const QJsonValue& v : cases) {
        if (!v.isObject())
            continue;  // comments between the cases
        const QJsonObject c = v.toObject();
        // Cases marked as failures have no address to compare with, so they are left out before
        // the counting.
        if (c.value(QStringLiteral("base")).isNull() || c.contains(QStringLiteral("failure")))
            continue;  // nothing to resolve against, or an address browsers refuse
        const QString input = c.value(QStringLiteral("input")).toString();
        const QString base = c.value(QStringLiteral("base")).toString();
        const QString href = c.value(QStringLiteral("href")).toString();
        QString resolved;
        // A refusal ends the test at once, since every case that gets this far has a base and an
        // address that browsers accept.
        ASSERT_TRUE(UrlResolution::Resolve(base, input, resolved)) << qPrintable(input);
        ++compared;
        if (resolved == href) {
            ++agreed;
            continue;
        }
        const QString why = whyDifferent(input, base, resolved, href);
        // Setting this environment variable lists every difference with its reason, the link, the
        // base and both results; normally only the totals are printed.
        if (qEnvironmentVariableIsSet("FERLANE_SHOW_URL_DIFFERENCES"))
            std::cout << qPrintable(why) << ": " << qPrintable(input) << " | " << qPrintable(base) << " | "
                      << qPrintable(resolved) << " | " << qPrintable(href) << '\n';
        // An unexplained difference fails the test without ending it, so one run reports them all.
        EXPECT_FALSE(why.isEmpty()) << qPrintable(input) << " against " << qPrintable(base) << " gave "
                                    << qPrintable(resolved) << ", browsers " << qPrintable(href);
        ++differentOnPurpose[why];
    }
    // These lower bounds keep the test from passing on nothing. A file that does not parse gives
    // an empty array, no comparison and no failure in the loop, and is caught here.
    EXPECT_GT(compared, 400);
    EXPECT_GT(agreed, 330);
    for (auto it = differentOnPurpose.cbegin(); it != differentOnPurpose.cend(); ++it)
        std::cout << it.value() << " differ on purpose: " << qPrintable(it.key()) << '\n';
    std::cout << agreed << " of " << compared << " cases agree\n";
}

// A base read once resolves every link as Resolve does, and refuses a result past the length
// asked for before writing it.
TEST(UrlResolution, PreparedBaseResolvesAsResolveDoes)
{
    // The pairs include more ".." segments than the base has folders, dots written as "%2E", an
    // empty link, and blanks and line breaks around and inside the addresses. The bases
    // "mailto:a@b" and "page.html" have no host to resolve against.
    QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("d.html")},
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("../../../../x")},
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("./x/./y/../z/.")},
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("x/..")},
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("%2E%2e/q")},
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("?q=1#f")},
        {QStringLiteral("http://h/a/b/c.html?old"), QStringLiteral("#f")},
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("//other/p")},
        {QStringLiteral("http://h/a/b/c.html"), QStringLiteral("/top/../t")},
        {QStringLiteral("http://h/a/./b/../c/"), QStringLiteral("d//e")},
        {QStringLiteral("HTTP://H:80"), QStringLiteral("x")},
        {QStringLiteral("http://h"), QStringLiteral("")},
        {QStringLiteral("mailto:a@b"), QStringLiteral("x")},
        {QStringLiteral("page.html"), QStringLiteral("x")},
        {QStringLiteral(" http://h/a\t/b/ "), QStringLiteral(" c\n ")},
    };
    const QString path = urlTestDataPath();
    // A missing file does not skip this test, because the pairs above are checked in any case.
    if (!path.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject c = v.toObject();
            // The isObject test is needed for the comment strings: toObject() turns one into an
            // empty object, whose missing base is undefined rather than null and would pass.
            // Failure cases stay in, since here the two resolvers need only agree with each other.
            if (v.isObject() && !c.value(QStringLiteral("base")).isNull())
                pairs.append({c.value(QStringLiteral("base")).toString(), c.value(QStringLiteral("input")).toString()});
        }
    }
    for (const auto& [base, ref] : pairs) {
        QString expected;
        const bool resolves = UrlResolution::Resolve(base, ref, expected);
        const UrlResolution::PreparedBase prepared(base);
        QString resolved;
        // The limit of 1048576 characters leaves ample room for these pairs, so this call tests
        // the resolving and not the length check.
        const auto outcome = prepared.Resolve(ref, 1 << 20, resolved);
        // Both must accept or both refuse. A refused pair has no result, so the comparisons below
        // are passed over.
        ASSERT_EQ(outcome == UrlResolution::PreparedBase::Outcome::Resolved, resolves) << qPrintable(base + " " + ref);
        if (!resolves)
            continue;
        EXPECT_EQ(resolved, expected) << qPrintable(base) << " | " << qPrintable(ref);
        // One character less than the result is refused, the result's own length is not.
        QString shorter;
        EXPECT_EQ(prepared.Resolve(ref, expected.size() - 1, shorter), UrlResolution::PreparedBase::Outcome::TooLong)
            << qPrintable(base) << " | " << qPrintable(ref);
        // The refused call must leave its output empty, which shows that nothing was written
        // before the length was checked.
        EXPECT_TRUE(shorter.isEmpty());
        // The limit is inclusive: a result of exactly the permitted length is accepted.
        EXPECT_EQ(prepared.Resolve(ref, expected.size(), shorter), UrlResolution::PreparedBase::Outcome::Resolved)
            << qPrintable(base) << " | " << qPrintable(ref);
    }
}
