#include "WebTestUtil.h"

#include "core/Cp932.h"
#include "core/DebugLog.h"
#include "core/EventPump.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "data/names/OptionIndex.h"
#include "web/CHttp.h"
#include "web/Charsets.h"
#include "web/CookieJar.h"
#include "core/CSettings.h"
#include "core/DialUpService.h"
#include "core/GlobalDefFiles.h"
#include "platform/Clock.h"

#include "tests/support/FixtureWebServer.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A type the test server does not compress: each byte of a trickling page goes out as it is
// written (a compressor would hold it back, and a closed connection would go unnoticed).
constexpr const char* kUnpacked = "application/octet-stream";

// The sentence mixes kana and kanji so that charset detection has something to go by, and it ends
// in CRLF because decoded pages come back with CRLF line ends: the same string serves as input and
// as expected result.
const QString kSentence = QStringLiteral("日本語の文章です。漢字とかなを混ぜた文。\r\n");
const QString kAgent = QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko");

// The length is passed along, so bytes after a zero byte are kept.
std::string toStd(const QByteArray& b)
{
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// A line that never comes up.
class RefusingDialUp : public DialUpService {
public:
    // Counts the attempts, so a test can tell one refused dial from none or from a retry.
    int Dial(const QString&, bool) override
    {
        ++calls;
        return 631;
    }
    int HangUp() override { return 0; }
    int calls = 0;
};

// A new fixture object is built for each test, so its members start fresh; what lives in statics
// and globals has to be reset by hand in SetUp and TearDown. Handlers capture this, so the servers
// must be stopped before the members go away.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A proxy named in the environment could draw the requests away from the local server, so
        // the usual variables are removed for the whole process.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        // The log is written into the test's own directory, where autotest() reads it back.
        log.Initialize(home.path(), true, 1);
        GlobalDef::g_DebugLog = &log;
        GlobalDef::g_Speech = &speech;
        GlobalDef::Set_Host(&host);
        GlobalDef::Reset_ProgressState();
        // The jar is shared by the whole process: a cookie set in one test would otherwise turn up
        // in the requests of the next.
        CookieJar::clear();
        // The last two values are the waits, in milliseconds, that the time-out tests shorten to
        // 300 and the cancel tests set to 0 to switch off.
        http.InitInstance(kAgent, QString(), 2000, 5000, 5000);
        // Routes are in place before the server starts. Tests that need further routes add them
        // before their first request.
        serveFixtures();
        ASSERT_TRUE(web.start());
    }

    void TearDown() override
    {
        // Comes before the servers stop: a handler still waiting in hold() or in a paced page
        // would otherwise keep its server thread busy until its own wait of about five seconds ran
        // out.
        release = true;
        web.stop();
        proxy.stop();
        // These globals point at members of the fixture, which are destroyed after this, so they
        // must not outlive the test.
        GlobalDef::g_DebugLog = nullptr;
        GlobalDef::g_Speech = nullptr;
        GlobalDef::g_DebugMode = false;
        GlobalDef::Set_Host(nullptr);
        CHttp::Set_BodyLimitForTests(0);
        GlobalDef::Set_DialUpService(nullptr);
        // An empty function takes the test clock away. The clocks installed by the tests capture
        // the fixture, so none may stay behind, even when a test ended early.
        platform::setMonotonicClockForTesting({});
    }

    // Waits until the test lets go, at most a few seconds.
    void hold() const
    {
        // 500 rounds of 10 ms make about 5 seconds, so a test that never reaches TearDown's
        // release cannot hang the server for good.
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The body and type are copied into the handler, since it runs later on a server thread, when
    // the arguments of this call are gone.
    void servePage(const char* path, const QByteArray& body, const char* type)
    {
        const std::string b = toStd(body);
        const std::string t = type;
        web.server().Get(path, [b, t](const httplib::Request&, httplib::Response& res) { res.set_content(b, t.c_str()); });
    }

    void serveFixtures()
    {
        auto& s = web.server();
        // This page and the next three carry no charset in their Content-Type, which leaves the
        // client nothing but the bytes to decide by.
        servePage("/sjis", Cp932::encode(kSentence), "text/html");
        servePage("/euc", encodeAs("EUC-JP", kSentence), "text/html");
        servePage("/jis", encodeAs("ISO-2022-JP", kSentence), "text/html");
        servePage("/utf8", kSentence.toUtf8(), "text/html");
        // The parameter is written "Charset" with a capital, so the client has to find it
        // regardless of case.
        servePage("/utf8-header", QStringLiteral("café").toUtf8(), "text/html; Charset=UTF-8");
        servePage("/meta-utf8",
                  QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">café").toUtf8(),
                  "text/html");
        servePage("/meta-utf8-misspelt",
                  QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf8\">café").toUtf8(),
                  "text/html");
        servePage("/latin1-header", QByteArray("St\xE9phane"), "text/html; charset=ISO-8859-1");
        servePage("/latin1-meta", QByteArray("<meta charset=iso-8859-1>St\xE9phane"), "text/html");
        // Nine bytes with an explicit length, since a plain C string would stop at the zero byte.
        // It holds one bare CR, one bare LF and one CRLF.
        servePage("/zeros", QByteArray("a\0b\rc\nd\r\n", 9), "text/plain");
        servePage("/final", "final page", "text/plain");
        // The target is relative, so the client has to complete it with the server's address
        // before it can report it as the final location.
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/final"); });
        s.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Echoes the raw request target and some headers. A header that was not sent gives an
        // empty value, so "Referer=" followed directly by the line end means none came. The lines
        // end in LF here, but text fetched through Get_ has CRLF, which is what the tests look
        // for.
        s.Get(R"(/echo.*)", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = "target=" + req.target + "\n";
            for (const char* h : {"Referer", "User-Agent", "Cookie", "Pragma"})
                out += std::string(h) + "=" + req.get_header_value(h) + "\n";
            res.set_content(out, "text/plain");
        });
        s.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = "body=" + req.body + "\n";
            for (const char* h : {"Content-Type", "Accept-Language", "Accept-Encoding", "Referer"})
                out += std::string(h) + "=" + req.get_header_value(h) + "\n";
            res.set_content(out, "text/plain");
        });
        s.Get("/setcookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc; Path=/");
            res.set_content("set", "text/plain");
        });
        // The HTTP status is the default 200 and the error is told in a Title header alone, which
        // Get_StatusCode is expected to notice.
        s.Get("/title404", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Title", "404 Not Found");
            res.set_content("x", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        s.Get("/big-length", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1000000, 'x'), "text/plain");
        });
        // Sent in chunks, so the client never learns the total. Twenty blocks of 50000 bytes bring
        // the offset to exactly 1000000, where done() ends the body.
        s.Get("/big-nolength", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 1000000) {
                    sink.done();
                    return true;
                }
                // The template argument is spelled out because 50000 is an int and the remainder a
                // size_t, which std::min would not accept together.
                const std::string block(std::min<size_t>(50000, 1000000 - offset), 'y');
                return sink.write(block.data(), block.size());
            });
        });
        // Never calls done(): the body goes on until a write fails because the client has closed
        // the connection.
        s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string block(65536, 'z');
                return sink.write(block.data(), block.size());
            });
        });
        // 3000 headers of 1000 characters come to over 3 MB before the body starts, more than the
        // 2 MB limit that the test sets.
        s.Get("/many-headers", [](const httplib::Request&, httplib::Response& res) {
            const std::string pad(1000, 'h');
            for (int i = 0; i < 3000; ++i)
                res.set_header("X-Pad-" + std::to_string(i), pad);
            res.set_content("after the headers", "text/plain");
        });
        // Ten blocks, each sent once the program has reported its progress since the last one
        // (so it reports while the body comes, whatever the machine's speed).
        s.Get("/paced", [this](const httplib::Request&, httplib::Response& res) {
            // The offset divided by 20000 is the number of blocks already sent. Block 0 goes out
            // at once, and the block at offset 60000 waits until host.calls has reached 3. After
            // about 5 seconds it is sent anyway, so a client that reports nothing makes the test
            // slow rather than stuck.
            res.set_content_provider(200000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                for (int round = 0; round < 5000 && host.calls < static_cast<int>(offset / 20000) && !release; ++round)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const std::string block(20000, 'p');
                return sink.write(block.data(), block.size());
            });
        });
        // The same without a length: block k is sent once the program has read the clock 4k
        // times, so that it reports between the blocks whatever the machine's speed.
        s.Get("/paced-nolength", [this](const httplib::Request&, httplib::Response& res) {
            // At offset 20000 the wait is for 20000 / 5000 = 4 clock readings, at 180000 for 36.
            // Readings are counted only by the clock that
            // ASlowBodyWithoutALengthSaysHowMuchHasCome installs; without that clock each block
            // after the first would wait out its 5 seconds.
            res.set_chunked_content_provider(kUnpacked, [this](size_t offset, httplib::DataSink& sink) {
                if (offset >= 200000) {
                    sink.done();
                    return true;
                }
                for (int round = 0; round < 5000 && clockReads < static_cast<int>(offset / 5000) && !release; ++round)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const std::string block(20000, 'n');
                return sink.write(block.data(), block.size());
            });
        });
        // Three million bytes, above the 2 MB limit of the tests (2097152), whereas /big-length
        // stays below it.
        s.Get("/huge-length", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3000000, 'h'), "text/plain");
        });
        // The handler waits before it has set anything, so the client sees a connection that was
        // accepted but gets not even a status line.
        s.Get("/slow-head", [this](const httplib::Request&, httplib::Response& res) {
            hold();
            res.set_content("late", "text/plain");
        });
        // Announces 100000 bytes but sends 20000, a fifth, and then falls silent. Returning false
        // after the hold breaks the reply off, so the announced length is never reached.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0) {
                    const std::string first(20000, 's');
                    return sink.write(first.data(), first.size());
                }
                hold();
                return false;
            });
        });
    }

    // Fetches a page as text with no referer. The empty nkf asks for a real request; a caller that
    // passes "s" gets the previous body again, as RereadingTheLastBodyMakesNoRequest shows.
    QString get(const QString& path, QString* location = nullptr)
    {
        QString loc;
        QString nkf;
        const QString text = http.Get_(web.url(path), QString(), loc, nkf, true);
        if (location)
            *location = loc;
        return text;
    }

    // Returns the lines of the step log written so far. Tests compare the whole list, so an
    // additional or missing line shows up as well.
    QStringList autotest() const
    {
        QStringList lines;
        TextFile::readLines(home.path(QStringLiteral("autotest.log")), lines);
        return lines;
    }

    // Declared first and so destroyed last, after the log that writes into this directory.
    TempHome home;
    DebugLog log;
    RecordingSpeech speech;
    CountingHost host;
    FixtureWebServer web;
    // Started by ProxyTakesEveryRequest alone, which also gives it its one route.
    FixtureWebServer proxy;
    CHttp http;
    // Set by the test's thread and read by handlers on server threads, hence atomic, like
    // clockReads below.
    std::atomic<bool> release{false};
    std::atomic<int> clockReads{0};
};

}  // namespace

// Split_URL leaves the query in the path unless keepQuery is set, in which case it comes apart
// from the path and without its question mark. The fragment keeps its "#".
TEST(CHttpSplit, SplitsAsRequestsDo)
{
    struct Case {
        const char* url;
        bool keepQuery;
        const char* host;
        const char* path;
        const char* query;
        const char* fragment;
        int port;
    };
    // The fragment starts at the first "#", so in "/a#c?d" the question mark belongs to it and
    // there is no query. "&amp;" is turned back into "&". An address without a slash after the
    // host, or without a scheme, still returns true but with an empty host, so callers have to
    // look at the host as well as at the result.
    const Case cases[] = {
        {"http://h/a?b=1#c", false, "h", "/a?b=1", "", "#c", 80},
        {"http://h/a?b=1#c", true, "h", "/a", "b=1", "#c", 80},
        {"http://h/a#c?d", false, "h", "/a", "", "#c?d", 80},
        {"http://h:8080/x", false, "h", "/x", "", "", 8080},
        {"https://h/x", false, "h", "/x", "", "", 443},
        {"shttp://h/x", false, "h", "/x", "", "", 443},
        {"ftp://h/x", false, "h", "/x", "", "", 21},
        {"http://h/s?a=1&amp;b=2", true, "h", "/s", "a=1&b=2", "", 80},
        {"http://h", false, "", "", "", "", 80},
        {"no scheme", false, "", "", "", "", 80},
    };
    for (const Case& c : cases) {
        CHttp::UrlParts parts;
        ASSERT_TRUE(CHttp::Split_URL(QString::fromUtf8(c.url), c.keepQuery, parts)) << c.url;
        EXPECT_EQ(parts.host, QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(parts.path, QString::fromUtf8(c.path)) << c.url;
        EXPECT_EQ(parts.query, QString::fromUtf8(c.query)) << c.url;
        EXPECT_EQ(parts.fragment, QString::fromUtf8(c.fragment)) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
    }
    CHttp::UrlParts parts;
    // A port that is empty or has a letter in it is what makes the split itself fail, unlike the
    // incomplete addresses above.
    EXPECT_FALSE(CHttp::Split_URL(QStringLiteral("http://h:80x/"), false, parts));
    EXPECT_FALSE(CHttp::Split_URL(QStringLiteral("http://h:/"), false, parts));
}

// Non-ASCII characters of the path go as UTF-8, as browsers send them; those of the query in
// the charset of the page or module that made the address (CP932 unless told); blanks and
// control characters are escaped everywhere.
TEST(CHttpSplit, UnsafeCharactersArePercentEncodedPathAsUtf8QueryByCharset)
{
    // The same あ becomes %82%A0 in CP932, %A4%A2 in EUC-JP and %E3%81%82 in UTF-8, so each case
    // shows which charset was used for which part. An existing "%41" is left alone, which keeps
    // escaped addresses from being escaped twice. Once "#" is reached everything goes as UTF-8,
    // even after a question mark, while a second "?" inside the query changes nothing. The last
    // case checks that a surrogate pair becomes one four-byte sequence.
    const struct {
        const char16_t* url;
        const char* charset;
        const char16_t* expected;
    } cases[] = {
        {u"http://h/a b?q=あ\r\n", "", u"http://h/a%20b?q=%82%A0%0D%0A"},
        {u"http://h/%41?x=~", "", u"http://h/%41?x=~"},
        {u"http://ja.wikipedia.org/wiki/日本語", "", u"http://ja.wikipedia.org/wiki/%E6%97%A5%E6%9C%AC%E8%AA%9E"},
        {u"http://h/あ?q=あ#あ", "", u"http://h/%E3%81%82?q=%82%A0#%E3%81%82"},
        {u"http://h/あ?q=あ い", "EUC-JP", u"http://h/%E3%81%82?q=%A4%A2%20%A4%A4"},
        {u"http://h/?q=é", "UTF-8", u"http://h/?q=%C3%A9"},
        {u"http://h/?q=é", "windows-1252", u"http://h/?q=%E9"},
        {u"http://h/#あ?q=あ", "", u"http://h/#%E3%81%82?q=%E3%81%82"},
        {u"http://h/p?a=あ?b=い", "", u"http://h/p?a=%82%A0?b=%82%A2"},
        {u"http://h/\U0001F600?q=\U0001F600", "UTF-8", u"http://h/%F0%9F%98%80?q=%F0%9F%98%80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHttp::Encode_UnsafeChars(QString::fromUtf16(c.url), QString::fromLatin1(c.charset)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.url).toStdString() << " " << c.charset;
}

// All four encodings of one sentence must give the same text, so a wrong guess for one of them
// shows as garbled characters and names the path.
TEST_F(HttpTest, DecodesEveryJapaneseEncodingWithoutACharsetHeader)
{
    const QString expected = kSentence;
    for (const char* path : {"/sjis", "/euc", "/jis", "/utf8"})
        EXPECT_EQ(get(QString::fromUtf8(path)), expected) << path;
}

TEST_F(HttpTest, CharsetHeaderAndMetaDeclaration)
{
    EXPECT_EQ(get(QStringLiteral("/utf8-header")), QStringLiteral("café"));
    // Only the end is compared, because the meta element itself stays in the decoded text.
    EXPECT_TRUE(get(QStringLiteral("/meta-utf8")).endsWith(QStringLiteral("café")));
    // A declared charset is honoured whenever ICU knows it, "utf8" as well.
    EXPECT_TRUE(get(QStringLiteral("/meta-utf8-misspelt")).endsWith(QStringLiteral("café")));
    // The reported name is the canonical one and not the spelling of the page, which said "utf8".
    EXPECT_EQ(http.Get_LastCharset(), QStringLiteral("UTF-8"));
    EXPECT_EQ(get(QStringLiteral("/latin1-header")), QStringLiteral("Stéphane"));
    EXPECT_EQ(get(QStringLiteral("/latin1-meta")), QStringLiteral("<meta charset=iso-8859-1>Stéphane"));
    // ISO-8859-1 is read as windows-1252, and it is that wider charset which is remembered.
    EXPECT_EQ(http.Get_LastCharset(), Charsets::Canonical(QStringLiteral("windows-1252")));
    EXPECT_EQ(get(QStringLiteral("/euc")), kSentence);
    // The page declares nothing, so the charset found from its bytes replaces the one left by the
    // previous page.
    EXPECT_EQ(http.Get_LastCharset(), QStringLiteral("EUC-JP"));
}

TEST_F(HttpTest, ZeroBytesAndLineEnds)
{
    // The zero byte comes out as character 0x14, and the bare CR and the bare LF both become CRLF,
    // while the existing CRLF is not doubled. The literal is split after \x14 because "b" is a hex
    // digit and would be taken into the escape.
    EXPECT_EQ(get(QStringLiteral("/zeros")), QStringLiteral("a\x14" "b\r\nc\r\nd\r\n"));
}

TEST_F(HttpTest, RedirectReportsTheFinalUrlAndLogsBothLines)
{
    QString location;
    EXPECT_EQ(get(QStringLiteral("/redirect#part"), &location), QStringLiteral("final page"));
    // A fragment is not sent to the server and the redirect does not mention it, so the client has
    // to carry "#part" over from the address it was asked for.
    EXPECT_EQ(location, web.url(QStringLiteral("/final#part")));
    EXPECT_EQ(autotest(), (QStringList{QStringLiteral("get_url=") + web.url(QStringLiteral("/redirect#part")),
                                       QStringLiteral("dl_url=") + location}));
}

// The fragment comes back with its blank and its kana unescaped, though Encode_UnsafeChars would
// escape both.
TEST_F(HttpTest, FinalUrlKeepsTheFragmentAsWritten)
{
    QString location;
    EXPECT_EQ(get(QStringLiteral("/final#あ い"), &location), QStringLiteral("final page"));
    EXPECT_EQ(location, web.url(QStringLiteral("/final#あ い")));
}

// The location is filled in without a redirect too, but the dl_url line is left out when the final
// address is the one that was asked for.
TEST_F(HttpTest, PlainRequestLogsOnlyItsUrl)
{
    QString location;
    get(QStringLiteral("/final"), &location);
    EXPECT_EQ(location, web.url(QStringLiteral("/final")));
    EXPECT_EQ(autotest(), QStringList{QStringLiteral("get_url=") + web.url(QStringLiteral("/final"))});
}

TEST_F(HttpTest, StepLogFilterRewritesEveryLineUntilCleared)
{
    // The line is copied first because replace() changes the string it is called on, and the
    // filter gets a const reference.
    http.Set_StepLogFilter([](const QString& line) { return QString(line).replace(QStringLiteral("/final"), QStringLiteral("/***")); });
    get(QStringLiteral("/final"));
    http.Set_StepLogFilter({});
    get(QStringLiteral("/final"));
    EXPECT_EQ(autotest(), (QStringList{QStringLiteral("get_url=") + web.url(QStringLiteral("/***")),
                                       QStringLiteral("get_url=") + web.url(QStringLiteral("/final"))}));
}

TEST_F(HttpTest, RedirectToAFileIsRefused)
{
    // Following this redirect would let a web page bring in a file from the local disk, so the
    // request ends with no text.
    EXPECT_EQ(get(QStringLiteral("/redirect-file")), QString());
}

TEST_F(HttpTest, RequestLineRefererAndAgent)
{
    QString loc;
    QString nkf;
    const QString text = http.Get_(web.url(QStringLiteral("/echo?a=1&amp;b=2&q=あ b#frag")),
                                   web.url(QStringLiteral("/from?secret=1")), loc, nkf, true);
    // Shows four steps at once: "&amp;" became "&", あ went out as its CP932 bytes 82 A0, the blank
    // as %20, and the fragment was left off the request line.
    EXPECT_TRUE(text.contains(QStringLiteral("target=/echo?a=1&b=2&q=%82%A0%20b\r\n"))) << text.toStdString();
    // The query of the referring page is cut off, so "secret=1" is not passed on. The line end is
    // part of the match, which makes sure that nothing follows the path.
    EXPECT_TRUE(text.contains(QStringLiteral("Referer=") + web.url(QStringLiteral("/from")) + QStringLiteral("\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("User-Agent=") + kAgent));
    EXPECT_TRUE(text.contains(QStringLiteral("Pragma=no-cache")));
    // The call hands back "s" in nkf, the value that makes a later Get_ return the kept body when
    // passed in again.
    EXPECT_EQ(nkf, QStringLiteral("s"));
}

TEST_F(HttpTest, PathGoesAsUtf8AndQueryInTheChosenCharset)
{
    QString loc;
    QString nkf;
    // The setting stays with the client until it is changed, so it is cleared after the request.
    // It touches the query alone: the path still goes out as UTF-8.
    http.Set_QueryCharset(QStringLiteral("EUC-JP"));
    const QString text = http.Get_(web.url(QStringLiteral("/echo/日本?q=あ")), QString(), loc, nkf, true);
    http.Set_QueryCharset(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("target=/echo/%E6%97%A5%E6%9C%AC?q=%A4%A2\r\n"))) << text.toStdString();
}

TEST_F(HttpTest, FileRefererIsNeverSent)
{
    QString loc;
    QString nkf;
    const QString text = http.Get_(web.url(QStringLiteral("/echo")), QStringLiteral("file:///home/u/page.html"), loc, nkf, true);
    // The line end is included in the match, so it holds only for an empty value; "Referer=" alone
    // would match any referer.
    EXPECT_TRUE(text.contains(QStringLiteral("Referer=\r\n"))) << text.toStdString();
}

TEST_F(HttpTest, PostSendsTheQueryAsAFormBody)
{
    QString nkf;
    const QString text = http.Post(web.url(QStringLiteral("/post?q=%82%A0&amp;x=1&v=あ")), web.url(QStringLiteral("/form?s=1")), nkf, false);
    // The query moves from the address into the body. The bytes already escaped as %82%A0 are
    // kept, and the unescaped あ is turned into the same two, so both ways of writing it reach the
    // server alike.
    EXPECT_TRUE(text.contains(QStringLiteral("body=q=%82%A0&x=1&v=%82%A0\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Content-Type=application/x-www-form-urlencoded")));
    EXPECT_TRUE(text.contains(QStringLiteral("Accept-Language=ja")));
    // With the last argument false the request does not ask for compression, whereas the
    // Post_Binary call below passes true and does.
    EXPECT_TRUE(text.contains(QStringLiteral("Accept-Encoding=\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Referer=") + web.url(QStringLiteral("/form")) + QStringLiteral("\r\n")));
    // The log shows the address as the caller gave it, before "&amp;" and あ are converted.
    EXPECT_EQ(autotest(), QStringList{QStringLiteral("post_url=") + web.url(QStringLiteral("/post?q=%82%A0&amp;x=1&v=あ"))});
    // Asked for gzip, the server compresses, and the reply comes back unpacked.
    int size = 0;
    const QByteArray packed = http.Post_Binary(web.url(QStringLiteral("/post?a=1")), QString(), true, size);
    // Post_Binary returns the bytes as they are, so the line ends in LF here, while the text from
    // Post above has CRLF.
    EXPECT_TRUE(packed.startsWith("body=a=1\n")) << packed.left(20).toHex().toStdString();
    EXPECT_TRUE(packed.contains("Accept-Encoding=gzip, deflate\n"));
}

// Every GET asks for compression and whatever comes packed is unpacked, POST replies too
// (asked for or not); the body limit counts the unpacked bytes.
TEST_F(HttpTest, CompressedRepliesAreUnpacked)
{
    const QByteArray text = QByteArray("<p>compressed page</p>\n").repeated(2000);
    // "deflate" is a zlib stream: what qCompress gives after its four-byte length.
    const std::string deflated = toStd(qCompress(text).mid(4));
    // Sent as a type that the server does not compress itself, so the body is packed once and
    // matches its Content-Encoding.
    web.server().Get("/deflate", [deflated](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "deflate");
        res.set_content(deflated, "application/octet-stream");
    });
    web.server().Post("/post-deflate", [deflated](const httplib::Request& req, httplib::Response& res) {
        EXPECT_EQ(req.get_header_value("Accept-Encoding"), "");
        res.set_header("Content-Encoding", "deflate");
        res.set_content(deflated, "application/octet-stream");
    });
    web.server().Get("/page", [text](const httplib::Request& req, httplib::Response& res) {
        EXPECT_EQ(req.get_header_value("Accept-Encoding"), "gzip, deflate, br");
        res.set_content(toStd(text), "text/html");  // the server picks br
    });
    web.server().Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(3000000, 'x'), "text/plain");
    });
    QString loc;
    int size = 0;
    // Lets the server choose Brotli, so that one round of the loop covers br and the other
    // deflate.
    web.allowBrotli(true);
    for (const char* path : {"/page", "/deflate"}) {
        EXPECT_EQ(http.Get_Binary(web.url(QString::fromLatin1(path)), QString(), loc, true, size), text) << path;
        EXPECT_EQ(size, text.size()) << path;
        EXPECT_EQ(http.Get_Failure(), CHttp::Failure::None) << path;
    }
    web.allowBrotli(false);
    // This POST did not ask for compression, as the handler checks, yet the packed reply has to be
    // unpacked all the same.
    EXPECT_EQ(http.Post_Binary(web.url(QStringLiteral("/post-deflate?a=1")), QString(), false, size), text);
    // Three million equal letters pack into very little, so this request can pass the limit of
    // 2097152 bytes only if the unpacked bytes are counted.
    CHttp::Set_BodyLimitForTests(2 * 1024 * 1024);
    EXPECT_TRUE(http.Get_Binary(web.url(QStringLiteral("/bomb")), QString(), loc, true, size).isEmpty());
    EXPECT_EQ(http.Get_Failure(), CHttp::Failure::TooLarge);
}

TEST_F(HttpTest, CookiesAreSharedByEveryClient)
{
    get(QStringLiteral("/setcookie"));
    // A second client with its own setup sends the cookie that the first one received, since the
    // jar belongs to the process and not to an instance.
    CHttp other;
    other.InitInstance(kAgent, QString(), 2000, 5000, 5000);
    QString loc;
    QString nkf;
    EXPECT_TRUE(other.Get_(web.url(QStringLiteral("/echo")), QString(), loc, nkf, true).contains(QStringLiteral("Cookie=session=abc")));
}

TEST_F(HttpTest, RereadingTheLastBodyMakesNoRequest)
{
    get(QStringLiteral("/euc"));
    QString loc;
    QString nkf = QStringLiteral("s");
    // Because nkf is "s", the address is ignored and the body of /euc comes back. Its EUC-JP bytes
    // are now read as CP932, which is why the expected text is put together the same way instead
    // of being kSentence.
    const QString again = http.Get_(web.url(QStringLiteral("/final")), QString(), loc, nkf, true);
    // The converted body came back unconverted, with the converter's zero byte at its end.
    EXPECT_EQ(again, Cp932::decode(encodeAs("EUC-JP", kSentence) + QByteArray(1, '\0')));
    // One log line, from the first request: the second call never reached the point where a
    // request is logged.
    EXPECT_EQ(autotest().size(), 1);
}

TEST_F(HttpTest, SchemesAndBrokenAddresses)
{
    // In turn: two schemes that are not fetched, no slash after the host, no scheme, a user name
    // in the host, and a port above 65535.
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "http://127.0.0.1", "127.0.0.1/x",
                            "http://user@127.0.0.1/x", "http://127.0.0.1:99999/"}) {
        QString loc;
        // Starts at -1 to prove that the call writes the 0 itself when it fails.
        int size = -1;
        EXPECT_TRUE(http.Get_Binary(QString::fromUtf8(url), QString(), loc, true, size).isEmpty()) << url;
        EXPECT_EQ(size, 0) << url;
    }
    QString loc;
    int size = 0;
    // The address is well formed but nothing is expected to listen on port 1, so this one fails at
    // the connection and not at the parsing.
    EXPECT_TRUE(http.Get_Binary(QStringLiteral("http://127.0.0.1:1/"), QString(), loc, true, size).isEmpty());
}

TEST_F(HttpTest, FileUrlsOnlyWhenAllowed)
{
    home.writeFile(QStringLiteral("my page.html"), QByteArray("local\0bytes", 11));
    // The blank is written as %20, so the file is found only if the path is unescaped before it is
    // opened.
    const QString url = QStringLiteral("file://") + home.path(QStringLiteral("my%20page.html"));
    QString loc;
    int size = -1;
    // Without the additional argument a file address is refused, even though the file exists.
    EXPECT_TRUE(http.Get_Binary(url, QString(), loc, true, size).isEmpty());
    EXPECT_EQ(http.Get_Binary(url, QString(), loc, true, size, CHttp::FileAccess::AllowFile), QByteArray("local\0bytes", 11));
    // For a local file size stays 0 although the bytes are returned, so a caller must use the
    // length of the array.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(loc, url);
    // A missing file gives an empty body, but the location is still set to the address that was
    // tried.
    EXPECT_TRUE(http.Get_Binary(url + QStringLiteral("x"), QString(), loc, true, size, CHttp::FileAccess::AllowFile).isEmpty());
    EXPECT_EQ(loc, url + QStringLiteral("x"));
    // Here the blank is unescaped, which is accepted too. A file that can be read counts as 200,
    // and a refused one as 0.
    EXPECT_EQ(http.Get_StatusCode(QStringLiteral("file://") + home.path(QStringLiteral("my page.html")), QString(),
                                  CHttp::FileAccess::AllowFile),
              200);
    EXPECT_EQ(http.Get_StatusCode(url, QString(), CHttp::FileAccess::NoFile), 0);
    // A device that never ends stops at the body limit, as a failure.
    CHttp::Set_BodyLimitForTests(100000);
    EXPECT_TRUE(http.Get_Binary(QStringLiteral("file:///dev/zero"), QString(), loc, true, size,
                                CHttp::FileAccess::AllowFile)
                    .isEmpty());
    CHttp::Set_BodyLimitForTests(0);
}

TEST_F(HttpTest, StatusCodes)
{
    EXPECT_EQ(http.Get_StatusCode(web.url(QStringLiteral("/final")), QString()), 200);
    EXPECT_EQ(http.Get_StatusCode(web.url(QStringLiteral("/missing")), QString()), 404);
    // The server answered 200; the 404 comes from the Title header, which takes precedence.
    EXPECT_EQ(http.Get_StatusCode(web.url(QStringLiteral("/title404")), QString()), 404);
    // The redirect is followed, and the status is that of the page at its end.
    EXPECT_EQ(http.Get_StatusCode(web.url(QStringLiteral("/redirect")), QString()), 200);
    // An error page's body still counts as fetched, as a browser shows it.
    EXPECT_EQ(get(QStringLiteral("/missing")), QStringLiteral("not here"));
}

TEST_F(HttpTest, LargeBodiesWithAndWithoutLength)
{
    QString loc;
    int size = 0;
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/big-nolength")), QString(), loc, false, size).size(), 1000000);
    EXPECT_EQ(size, 1000000);
    EXPECT_EQ(host.calls, host.hides);  // no length: no share to show on the progress bar
    // The counters are cleared so that the checks below see this test's second and third downloads
    // alone.
    host.calls = host.hides = 0;

    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/big-length")), QString(), loc, true, size).size(), 1000000);
    EXPECT_EQ(host.calls, 0);  // no_voice
    EXPECT_TRUE(speech.spoken.isEmpty());

    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/big-length")), QString(), loc, false, size).size(), 1000000);
    EXPECT_GT(host.calls, 0);
    EXPECT_EQ(host.hides, 1);  // the bar goes away at the end
    // After the download the progress is back at 0 and does not stay at its last value, so the
    // next request does not start with an old share.
    EXPECT_EQ(http.Get_Progress(), 0.0F);
    EXPECT_FALSE(http.IsDownloading());
}

TEST_F(HttpTest, ProgressOfASlowBodyIsSpoken)
{
    QString loc;
    int size = 0;
    // A body that comes at once says no progress: its page follows straight away.
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/paced")), QString(), loc, false, size).size(), 200000);
    EXPECT_TRUE(speech.spoken.isEmpty()) << speech.spoken.join(QLatin1Char('|')).toStdString();
    // The server holds the block at offset 180000 until nine calls have been made, so the count
    // does not depend on the speed of the machine; five leaves some room.
    EXPECT_GE(host.calls, 5);
    EXPECT_EQ(host.hides, 1);
    // A slow one (the clock moves a second with each report) says whole percent, from the first
    // wait on, never falling and never the end itself.
    host.calls = host.hides = 0;
    // Time passes only when the progress bar is called: after three calls the clock reads 103
    // seconds. The download therefore looks slow to the program although the test itself runs
    // quickly.
    platform::setMonotonicClockForTesting([this] { return 100.0 + host.calls; });
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/paced")), QString(), loc, false, size).size(), 200000);
    platform::setMonotonicClockForTesting({});
    ASSERT_FALSE(speech.spoken.isEmpty());
    // Each spoken entry has to be "0", a tab and digits, with nothing after them, so a fraction or
    // a percent sign would fail the match.
    const QRegularExpression wholePercent(QStringLiteral("^0\t(\\d+)$"));
    int last = 0;
    for (const QString& said : speech.spoken) {
        const QRegularExpressionMatch m = wholePercent.match(said);
        ASSERT_TRUE(m.hasMatch()) << said.toStdString();
        const int percent = m.captured(1).toInt();
        EXPECT_GE(percent, last) << speech.spoken.join(QLatin1Char('|')).toStdString();
        // A hundred percent is never spoken: the page that follows already tells the user that the
        // loading is over.
        EXPECT_LT(percent, 100) << speech.spoken.join(QLatin1Char('|')).toStdString();
        last = percent;
    }
    EXPECT_EQ(host.hides, 1);
}

// A slow body without a length says how much has come, rising, from the first wait on; the
// progress bar stays away.
TEST_F(HttpTest, ASlowBodyWithoutALengthSaysHowMuchHasCome)
{
    QString loc;
    int size = 0;
    // Each reading is one second later than the one before and is counted at the same time. That
    // count is what /paced-nolength waits for, so the server's pace and the program's clock move
    // together.
    platform::setMonotonicClockForTesting([this] { return 100.0 + clockReads++; });
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/paced-nolength")), QString(), loc, false, size).size(), 200000);
    platform::setMonotonicClockForTesting({});
    // At least two announcements are needed, or the check that the numbers do not fall would prove
    // nothing.
    ASSERT_GE(speech.spoken.size(), 2) << speech.spoken.join(QLatin1Char('|')).toStdString();
    const QRegularExpression kilobytes(QStringLiteral("^0\\t(\\d+)$"));
    int last = 0;
    for (const QString& said : speech.spoken) {
        const QRegularExpressionMatch m = kilobytes.match(said);
        ASSERT_TRUE(m.hasMatch()) << said.toStdString();
        EXPECT_GE(m.captured(1).toInt(), last) << speech.spoken.join(QLatin1Char('|')).toStdString();
        last = m.captured(1).toInt();
    }
    // If all calls to the bar were calls to hide it, no share was ever shown.
    EXPECT_EQ(host.calls, host.hides);
}

// A body that arrives quickly runs the event loop (progress reports included) when its interval
// is due, not for every piece that arrives: with the pumps' clock standing still, a megabyte in
// many pieces runs it at most once.
TEST_F(HttpTest, FastBodyRunsTheEventLoopByTimeNotPerPiece)
{
    // The clock is fixed at the present moment, so the interval between two runs of the event loop
    // never elapses during the download.
    const EventPump::Clock::time_point frozen = EventPump::Clock::now();
    EventPump::Set_ClockForTests([frozen] { return frozen; });
    // The count runs on for the whole process, so the difference before and after the request is
    // what matters.
    const long long before = EventPump::Count();
    QString loc;
    int size = 0;
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/big-length")), QString(), loc, false, size).size(), 1000000);
    const long long runs = EventPump::Count() - before;
    // The real clock is put back before the checks.
    EventPump::Set_ClockForTests({});
    EXPECT_LE(runs, 1);
    // The last report still comes: the progress bar is taken down at the end.
    EXPECT_EQ(host.hides, 1);
}

TEST_F(HttpTest, EndlessBodyStopsAtTheLimitAsAFailure)
{
    CHttp::Set_BodyLimitForTests(2 * 1024 * 1024);
    QString loc;
    int size = -1;
    // The body has no end of its own, so the limit is what finishes this request. What had arrived
    // is thrown away, and size is set to 0 instead of to the part received.
    EXPECT_TRUE(http.Get_Binary(web.url(QStringLiteral("/endless")), QString(), loc, true, size).isEmpty());
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(http.Get_Binary(web.url(QStringLiteral("/huge-length")), QString(), loc, true, size).isEmpty());
    // One million bytes lie below the limit of 2097152 and come through whole, which also shows
    // that the two failures before it left nothing behind in the client.
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/big-length")), QString(), loc, true, size).size(), 1000000);
    // Endless headers are no way around the limit: 3 MB of them fail the request too.
    EXPECT_TRUE(http.Get_Binary(web.url(QStringLiteral("/many-headers")), QString(), loc, true, size).isEmpty());
}

TEST_F(HttpTest, SilentServerTimesOut)
{
    // Both waits drop to 300 ms, well below the 5 seconds that the handlers may hold, so the
    // client gives up first.
    http.InitInstance(kAgent, QString(), 2000, 300, 300);
    // The server holds its answer until the test ends: only the time-out can end the request.
    EXPECT_EQ(get(QStringLiteral("/slow-head")), QString());
    EXPECT_EQ(http.Get_Failure(), CHttp::Failure::NoAnswer);
    QString loc;
    int size = 0;
    // When the silence falls within the body, the 20000 bytes that did arrive are returned, unlike
    // with the body limit, where nothing is.
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/stall")), QString(), loc, true, size).size(), 20000);
    EXPECT_EQ(size, 20000);
}

TEST_F(HttpTest, CancelFromTheEventLoopEndsTheRead)
{
    // With both waits at 0 no time-out can end the request, so if it ends early, the cancel did
    // it.
    http.InitInstance(kAgent, QString(), 2000, 0, 0);
    // The server sends a fifth of the body, then holds the rest until the test ends; the
    // event loop, which keeps running while the server is silent, cancels once that fifth came.
    bool cancelled = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The timer fires inside Get_Binary, from the event loop it runs while it waits. It leaves
        // alone a request that has not started or has not yet received its first fifth, and it
        // cancels just once.
        if (cancelled || !http.IsDownloading() || http.Get_Progress() < 0.2F)
            return;
        // 20000 of the announced 100000 bytes give exactly 0.2, and no more can come because the
        // server is holding the rest.
        EXPECT_FLOAT_EQ(http.Get_Progress(), 0.2F);
        http.cancel();
        cancelled = true;
    });
    ticker.start(10);
    QString loc;
    int size = 0;
    // Cancelling keeps what had arrived: the caller gets the first 20000 bytes and must ask
    // Get_Failure to learn that they are not the whole.
    EXPECT_EQ(http.Get_Binary(web.url(QStringLiteral("/stall")), QString(), loc, true, size).size(), 20000);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(http.Get_Failure(), CHttp::Failure::Cancelled);
    EXPECT_FALSE(http.IsDownloading());
    http.cancel();  // nothing running: no effect on the next request
    EXPECT_EQ(get(QStringLiteral("/final")), QStringLiteral("final page"));
}

// What became of a request is told apart: unreachable, silent, an error status, too large, or
// fine (an error page's body still comes back).
TEST_F(HttpTest, FailuresSayWhatHappened)
{
    web.server().Get("/unavailable", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
    });
    http.InitInstance(kAgent, QString(), 2000, 300, 300);
    struct Case {
        QString url;
        CHttp::Failure failure;
        int status;
    };
    // The order matters too: the refused gopher address follows a request that got no answer, so
    // None and 0 there show that the failure and the status of the last request are cleared. An
    // address that is never requested does not count as a failure.
    const Case cases[] = {
        {web.url(QStringLiteral("/final")), CHttp::Failure::None, 200},
        {QStringLiteral("http://127.0.0.1:1/"), CHttp::Failure::NoConnection, 0},
        {web.url(QStringLiteral("/missing")), CHttp::Failure::HttpError, 404},
        {web.url(QStringLiteral("/unavailable")), CHttp::Failure::HttpError, 503},
        {web.url(QStringLiteral("/slow-head")), CHttp::Failure::NoAnswer, 0},
        {QStringLiteral("gopher://127.0.0.1/"), CHttp::Failure::None, 0},
    };
    for (const Case& c : cases) {
        QString loc;
        int size = 0;
        const QByteArray body = http.Get_Binary(c.url, QString(), loc, true, size);
        EXPECT_EQ(http.Get_Failure(), c.failure) << c.url.toStdString();
        EXPECT_EQ(http.Get_LastStatus(), c.status) << c.url.toStdString();
    }
    EXPECT_EQ(get(QStringLiteral("/missing")), QStringLiteral("not here"));
    QString nkf;
    // POST requests record their failure in the same place as GET requests do.
    http.Post(QStringLiteral("http://127.0.0.1:1/post?a=1"), QString(), nkf, false);
    EXPECT_EQ(http.Get_Failure(), CHttp::Failure::NoConnection);
}

// A server that sends a byte now and then resets every inactivity time-out; the overall
// deadline still ends the request, as having had no answer in time.
TEST_F(HttpTest, TricklingServerMeetsTheDeadline)
{
    web.server().Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(kUnpacked, [this](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // One byte every 20 ms keeps the connection busy. The handler stops when the test lets
            // go or when the write fails because the client has left.
            return !release && sink.write("x", 1);
        });
    });
    http.InitInstance(kAgent, QString(), 2000, 5000, 5000);
    // The deadline has to lie above the inactivity time-out of 5000 ms, or it would cut off
    // requests before that time-out could act.
    EXPECT_GT(http.Get_Deadline(), 5000);
    // 400 ms is far below the 5000 ms inactivity time-out and leaves room for about twenty bytes,
    // so the deadline alone can end this request.
    http.Set_Deadline(400);
    QString loc;
    int size = 0;
    http.Get_Binary(web.url(QStringLiteral("/trickle")), QString(), loc, true, size);
    EXPECT_EQ(http.Get_Failure(), CHttp::Failure::NoAnswer);
    EXPECT_FALSE(http.IsDownloading());
}

// Cancel_All stops whatever request runs, in any instance, at the next run of the event loop.
TEST_F(HttpTest, CancelAllStopsTheRunningRequestAtTheNextPump)
{
    // Both flags are set on a server thread and read on the test's thread.
    std::atomic<bool> sending{false};
    std::atomic<bool> closed{false};
    web.server().Get("/trickle", [this, &sending, &closed](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            kUnpacked,
            [this, &sending](size_t, httplib::DataSink& sink) {
                sending = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return !release && sink.write("x", 1);
            },
            [&closed](bool) { closed = true; });
    });
    http.InitInstance(kAgent, QString(), 2000, 0, 0);  // no time-out and no deadline
    EXPECT_FALSE(CHttp::Is_AnyRunning());
    // Stays at -1 until the cancel has been given, so it also keeps the timer from cancelling
    // twice.
    long long pumpsAtCancel = -1;
    QTimer ticker;
    // Cancelled once the site is sending: a request the site has not read yet never reaches
    // its handler, and the site would have no connection to see go.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The pump count is taken just before the cancel, so the difference checked below is the
        // number of runs that the request still needed to stop.
        if (pumpsAtCancel < 0 && sending && http.IsDownloading() && CHttp::Is_AnyRunning()) {
            pumpsAtCancel = EventPump::Count();
            CHttp::Cancel_All();
        }
    });
    // With an interval of 0 the timer is due at each run of the event loop, so the cancel comes at
    // the first run after the site has begun to send.
    ticker.start(0);
    QString loc;
    int size = 0;
    http.Get_Binary(web.url(QStringLiteral("/trickle")), QString(), loc, true, size);
    ticker.stop();
    ASSERT_GE(pumpsAtCancel, 0);
    // One more run is allowed: the cancel is given inside one pump and may be noticed in the next.
    EXPECT_LE(EventPump::Count() - pumpsAtCancel, 1);
    EXPECT_EQ(http.Get_Failure(), CHttp::Failure::Cancelled);
    EXPECT_FALSE(CHttp::Is_AnyRunning());
    // The site sees the connection go: its next write fails.
    for (int i = 0; i < 500 && !closed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(closed);
    CHttp::Cancel_All();  // nothing running: the next request is not touched
    EXPECT_EQ(get(QStringLiteral("/final")), QStringLiteral("final page"));
    EXPECT_EQ(http.Get_Failure(), CHttp::Failure::None);
}

TEST_F(HttpTest, ProxyTakesEveryRequest)
{
    std::string seen;
    // The pattern matches any path, so whatever the client sends to this port is recorded and
    // passed on.
    proxy.server().Get(".*", [&seen](const httplib::Request& req, httplib::Response& res) {
        seen = req.target;
        httplib::Client origin(req.get_header_value("Host"));
        std::string path = req.target.substr(req.target.find('/', req.target.find("//") + 2));
        if (auto r = origin.Get(path.c_str()))
            res.set_content("via proxy: " + r->body, "text/plain");
    });
    ASSERT_TRUE(proxy.start());
    http.InitInstance(kAgent, QStringLiteral("127.0.0.1:%1").arg(proxy.port()), 2000, 5000, 5000);
    EXPECT_EQ(get(QStringLiteral("/final")), QStringLiteral("via proxy: final page"));
    // The text shows that the reply came through the proxy, and this line shows that the proxy was
    // given the complete address.
    EXPECT_EQ(QString::fromStdString(seen), web.url(QStringLiteral("/final")));
}

TEST_F(HttpTest, RefusedDialUpMakesNoRequest)
{
    CSettings settings;
    settings.InitInstance();
    // Dialling on demand takes both options, the use of dial-up and the automatic dialling.
    settings.Set_(Option::UseDialUp, QStringLiteral("1"));
    settings.Set_(Option::DialAutomatically, QStringLiteral("1"));
    GlobalDef::g_Settings = &settings;
    RefusingDialUp dialUp;
    GlobalDef::Set_DialUpService(&dialUp);
    EXPECT_EQ(get(QStringLiteral("/final")), QString());
    // Exactly one attempt: the refusal ends the request and is not tried again.
    EXPECT_EQ(dialUp.calls, 1);
    // The settings object is a local of this test, so the global must let go of it before it is
    // destroyed.
    GlobalDef::g_Settings = nullptr;
}

TEST_F(HttpTest, DebugModeKeepsACopyOfThePage)
{
    GlobalDef::g_DebugMode = true;
    get(QStringLiteral("/sjis"));
    // The copy holds the page in CP932 with one more line end added. The sentence already ends in
    // CRLF, so the file ends in two.
    EXPECT_EQ(home.readFile(QStringLiteral("debug.html")), Cp932::encode(kSentence + QStringLiteral("\r\n")));
}

// Decode_Body reports through its last argument which charset it used, so each case checks the
// text and the choice apart: plain ASCII reads the same in many charsets, but is reported as
// windows-31j.
TEST(CHttpDecode, PagesAreReadInTheCharsetBrowsersReadThemIn)
{
    struct Case {
        QByteArray body;
        QString expected;
        const char* readAs;
        const char* declared = "";  // by the reply's Content-Type
    };
    const QString quote = QStringLiteral("It’s “fine” — café");
    const QByteArray utf8Bom("\xEF\xBB\xBF");
    // Some literals are split, as in "\x80" "5", because a following hex digit would be read as
    // part of the escape. The byte order marks are missing from the expected texts, since they are
    // dropped in decoding, and the LF in the UTF-16 case becomes CRLF as in other pages.
    const Case cases[] = {
        {QByteArray("S\xe3o Paulo"), QStringLiteral("São Paulo"), "windows-1252"},
        {QByteArray("J\xe9r\xf4me Carretero, St\xe9phane, Su\xe1rez"), QStringLiteral("Jérôme Carretero, Stéphane, Suárez"),
         "windows-1252"},
        {QByteArray("\x93quoted\x94 \x96 \x80" "5"), QStringLiteral("“quoted” – €5"), "windows-1252"},
        {QByteArray("Ni\xf1o \xc9t\xe9"), QStringLiteral("Niño Été"), "windows-1252"},
        {QByteArray("\xc0 la carte, \xc9" "cole, \xd6sterreich, Stra\xdf" "e \xa9 \xbd"),
         QStringLiteral("À la carte, École, Österreich, Straße © ½"), "windows-1252"},
        // Japanese text keeps its own reading.
        {Cp932::encode(kSentence), kSentence, "windows-31j"},
        {encodeAs("EUC-JP", kSentence), kSentence, "EUC-JP"},
        {encodeAs("ISO-2022-JP", kSentence), kSentence, "ISO-2022-JP"},
        {Cp932::encode(QStringLiteral("ＡＢＣ　東京")), QStringLiteral("ＡＢＣ　東京"), "windows-31j"},
        {QByteArray("plain ASCII"), QStringLiteral("plain ASCII"), "windows-31j"},
        // Kanji without kana, and half-width katakana, are Japanese too.
        {Cp932::encode(QStringLiteral("東京都 大阪府 京都府")), QStringLiteral("東京都 大阪府 京都府"), "windows-31j"},
        {encodeAs("EUC-JP", QStringLiteral("東京都 大阪府 京都府")), QStringLiteral("東京都 大阪府 京都府"), "EUC-JP"},
        {encodeAs("EUC-JP", QStringLiteral("ｶﾀｶﾅ ﾃﾞｽ")), QStringLiteral("ｶﾀｶﾅ ﾃﾞｽ"), "EUC-JP"},
        {Cp932::encode(QStringLiteral("ｶﾀｶﾅ ﾃﾞｽ")), QStringLiteral("ｶﾀｶﾅ ﾃﾞｽ"), "windows-31j"},
        // Well-formed UTF-8 comes first, however little of it there is.
        {quote.toUtf8(), quote, "UTF-8"},
        {QStringLiteral("<p>naïve</p>").toUtf8(), QStringLiteral("<p>naïve</p>"), "UTF-8"},
        {QByteArray("caf\xe9 cr\xe8me br\xfbl\xe9" "e"), QStringLiteral("café crème brûlée"), "windows-1252"},  // not UTF-8
        // A byte order mark wins over every declaration.
        {utf8Bom + QStringLiteral("<meta charset=iso-8859-1>café").toUtf8(),
         QStringLiteral("<meta charset=iso-8859-1>café"), "UTF-8"},
        {utf8Bom + QStringLiteral("café").toUtf8(), QStringLiteral("café"), "UTF-8", "iso-8859-1"},
        {QByteArray("\xFF\xFE") + encodeAs("UTF-16LE", QStringLiteral("<p>東京 café</p>\n")),
         QStringLiteral("<p>東京 café</p>\r\n"), "UTF-16LE"},
        {QByteArray("\xFE\xFF") + encodeAs("UTF-16BE", QStringLiteral("<p>café</p>")),
         QStringLiteral("<p>café</p>"), "UTF-16BE", "Shift_JIS"},
    };
    for (const Case& c : cases) {
        QByteArray body = c.body;
        QString as;
        EXPECT_EQ(CHttp::Decode_Body(body, static_cast<int>(body.size()), false, QString(),
                                     QString::fromLatin1(c.declared), &as),
                  c.expected)
            << c.body.toHex().constData();
        EXPECT_EQ(as, QLatin1String(c.readAs)) << c.body.toHex().constData();
    }
    // A declared Japanese charset is taken at its word.
    QByteArray declared("S\xe3o");
    EXPECT_NE(CHttp::Decode_Body(declared, 4, false, QString(), QStringLiteral("Shift_JIS")), QStringLiteral("São"));
}

// Labels mean what browsers make of them: the narrow encodings stand for the wider ones that
// contain them.
TEST(CHttpDecode, DeclaredLabelsAreReadAsTheWiderEncodings)
{
    struct Case {
        const char* label;
        const char* encoding;  // what the page's bytes are in
        QString text;
    };
    // The samples hold characters that the wider encoding has and the labelled one lacks. The
    // curly quotes, for example, are bytes 93 and 94 in windows-1252, which are control codes in
    // ISO-8859-1, so reading the label literally would lose them.
    const Case cases[] = {
        {"euc-kr", "windows-949", QStringLiteral("똠방각하")},
        {"ks_c_5601-1987", "windows-949", QStringLiteral("똠방각하 펲")},
        {"gb2312", "gb18030", QStringLiteral("镕 瓩 €")},
        {"GBK", "gb18030", QStringLiteral("镕 瓩")},
        {"big5", "Big5-HKSCS", QStringLiteral("香港 嘅 㗎")},
        {"iso-8859-1", "windows-1252", QStringLiteral("“quoted” – €5")},
        {"us-ascii", "windows-1252", QStringLiteral("“quoted” – €5")},
        {"iso-8859-9", "windows-1254", QStringLiteral("‘İstanbul’ – ğ")},
        {"tis-620", "windows-874", QStringLiteral("ภาษาไทย …")},
    };
    for (const Case& c : cases) {
        QByteArray body = encodeAs(c.encoding, c.text);
        // An empty result would mean that the encoder does not know the charset, and the
        // comparison would then fail for the wrong reason.
        ASSERT_FALSE(body.isEmpty()) << c.encoding;
        EXPECT_EQ(CHttp::Decode_Body(body, static_cast<int>(body.size()), false, QString(), QString::fromLatin1(c.label)),
                  c.text)
            << c.label;
        // The same from the page's own meta element.
        QByteArray meta = QByteArray("<meta charset=\"") + c.label + "\">" + encodeAs(c.encoding, c.text);
        // No charset is passed this time, so the meta element is the one declaration there is. The
        // text is compared at the end, since the element stays in front of it.
        EXPECT_TRUE(CHttp::Decode_Body(meta, static_cast<int>(meta.size()), false, QString()).endsWith(c.text))
            << c.label;
    }
}

TEST(CHttpDecode, RealLatin1PagesWithoutDeclarationReadRight)
{
    // A real page in ISO-8859-1 that declares nothing (see fixtures/README.md), and where
    // present the whole documentation page it comes from.
    QStringList pages = {QStringLiteral(FERLANE_WEB_FIXTURES "/libxslt-news-latin1.html")};
    const QString full = QStringLiteral("/usr/share/doc/libxslt1-dev/html/xslt.html");
    // The full page is there only where that documentation is installed, so it is an addition and
    // its absence is no failure.
    if (QFileInfo::exists(full))
        pages.append(full);
    // as_const keeps the loop from detaching the Qt list, which a range-for over a non-const list
    // may do.
    for (const QString& path : std::as_const(pages)) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        QByteArray body = file.readAll();
        const QString text = CHttp::Decode_Body(body, static_cast<int>(body.size()), false, QString());
        // The names carry é, ô and á as single bytes. A Japanese reading would take such a byte
        // together with the letter after it, and the name would not be found.
        EXPECT_TRUE(text.contains(QStringLiteral("Jérôme Carretero"))) << qPrintable(path);
        EXPECT_TRUE(text.contains(QStringLiteral("Mariano Suárez-Alvarez"))) << qPrintable(path);
    }
}
