// The text browser against the fixture web server: links, relative URLs, refresh, frames,
// inline frames, the history with its snapshots, and local files that web pages may not open.
#include "WebdocTestSupport.h"

#include "tests/support/FixtureWebServer.h"
#include "data/names/OptionIndex.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"
#include "web/CSimpleBrowser.h"
#include "web/Charsets.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTimer>

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <chrono>

#include <gtest/gtest.h>

namespace {

// A type the test server does not compress: each byte of a trickling page goes out as it is
// written (a compressor would hold it back, and a closed connection would go unnoticed).
constexpr const char* kUnpacked = "application/octet-stream";

// Turns page source into EUC-JP bytes, so that a page declaring that charset is served in it. The
// charset name goes through Canonical() first, and its result is what Encode() gets.
QByteArray encodeEuc(const QString& text)
{
    return Charsets::Encode(text, Charsets::Canonical(QStringLiteral("EUC-JP")));
}

// Runs a real browser, HTTP client and document against a local web server. GoogleTest builds a
// new object for each test, so hit counts, history and settings made here start afresh. The
// browser works on the http and doc members by address; it is declared after both and is therefore
// destroyed before them.
class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made before anything else here, because the local file just below is placed in its home
        // directory.
        env = std::make_unique<PageEnvironment>();
        localFile = env->home.path(QStringLiteral("secret.html"));
        QFile f(localFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Secret</title></head><body>LOCAL SECRET</body></html>");
        // Closing flushes the text to disk before a test can ask the browser to read it.
        f.close();
        const std::string fileUrl = "file://" + localFile.toStdString();

        page("/page1.html", "<html><head><title>Page one</title></head><body>"
                            "<p>First paragraph.</p><a href=\"sub/page2.html\">Second</a>"
                            "<p>Tail text.</p><a name=\"end\">End</a></body></html>");
        // The title is broken by CR LF followed by a space. With the line breaks removed and the
        // space kept it must read "Page two".
        page("/sub/page2.html", "<html><head><title>Page\r\n two</title></head><body><p>Second page.</p>"
                                "<a href=\"../page1.html#end\">Back to one</a></body></html>");
        page("/notitle.html", "<html><body><p>No title here.</p></body></html>");
        page("/refresh.html", "<html><head><meta http-equiv=\"Refresh\" content=\"10; URL=sub/page2.html\">"
                              "<title>Moving</title></head><body>Old</body></html>");
        page("/quoted.html", "<html><head><meta http-equiv=\"refresh\" content=\"0; url='page1.html'\">"
                             "<title>Quoted</title></head><body>Old</body></html>");
        page("/self.html", "<html><head><meta http-equiv=\"refresh\" content=\"0;URL=self.html\">"
                           "<title>Self</title></head><body>Again</body></html>");
        // The javascript: frame comes first on purpose: it can't be opened, yet it takes number 1,
        // so the two usable frames are expected as frame2 and frame3.
        page("/frames.html", "<html><head><title>Frames</title></head><frameset>"
                             "<frame src=\"javascript:x\" name=\"js\"><frame src=\"page1.html\" name=\"main\">"
                             "<frame src=\"sub/page2.html\" name=\"side\"><noframes>Get a browser</noframes>"
                             "</frameset></html>");
        page("/iframes.html", "<html><head><title>Outer</title></head><body><p>Main text.</p>"
                              "<iframe src=\"inner.html\" name=\"in\">fallback</iframe>"
                              "<iframe src=\"javascript:y\" name=\"js\"></iframe></body></html>");
        page("/inner.html", "<html><head><title>Inner</title></head><body><p>Inner text.</p></body></html>");
        page("/filerefresh.html", "<html><head><meta http-equiv=\"refresh\" content=\"0;URL=" + fileUrl +
                                      "\"><title>Trap</title></head><body>The page</body></html>");
        // The local file is the first frame and a web page the second, so a browser that opens one
        // frame has to pass over the first to reach inner.html.
        page("/fileframe.html", "<html><head><title>Frame trap</title></head><frameset><frame src=\"" + fileUrl +
                                    "\" name=\"f\"><frame src=\"inner.html\" name=\"ok\"></frameset></html>");
        page("/fileiframe.html", "<html><head><title>Iframe trap</title></head><body>Outer"
                                 "<iframe src=\"" + fileUrl + "\" name=\"f\"></iframe></body></html>");
        // The base address is the directory of the local file, so the relative "secret.html"
        // resolves to the same file address that the second link spells out.
        page("/filelinks.html", "<html><head><base href=\"file://" + QFileInfo(localFile).absolutePath().toStdString() +
                                    "/\"><title>Links</title></head><body><a href=\"secret.html\">Based</a> "
                                    "<a href=\"" + fileUrl + "\">Direct</a></body></html>");
        {
            const QByteArray euc = encodeEuc(QStringLiteral("<html><head><meta charset=\"euc-jp\"><title>EUC</title></head>"
                                                            "<body><a href=\"/echo/日本?q=あ\">リンク</a></body></html>"));
            // The size is passed along because these are raw bytes, and the string copies them, so
            // the route keeps its own body after the local array is gone.
            page("/euc.html", std::string(euc.constData(), static_cast<size_t>(euc.size())));
        }
        // Answers whatever path and query follow /echo/ and records the request target as it came
        // over the wire, percent escapes included, so a test can check the exact encoding sent.
        server.server().Get(R"(/echo/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                lastTarget = req.target;
            }
            res.set_content("<html><body>echo</body></html>", "text/html");
        });
        ASSERT_TRUE(server.start());
        http.InitInstance(QStringLiteral("Ferlane test"), QString(), 5000, 5000, 5000);
        browser.InitInstance(&http, &doc);
        // The document that was live before the browser opened.
        buildLines(doc, QStringLiteral("Hit"), QStringLiteral("検索結果の本文です。\r\n二行目。"), false);
        // A position other than the start, so that going back can be shown to restore the place in
        // the document and not just its text.
        doc.Set_Index(2);
    }

    // Serves a fixed body at a path and counts the requests for it. Path and body are captured by
    // value because the handler runs long after this call has returned. It runs on a server
    // thread, so the count is raised under the mutex.
    void page(const std::string& path, const std::string& body)
    {
        server.server().Get(path, [this, path, body](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++hits[path];
            }
            res.set_content(body, "text/html");
        });
    }
    // Gives 0 for a path that was not requested, since the map's operator[] creates a zero entry.
    // Routes registered directly on the server, such as /echo/, aren't counted.
    int hitsOf(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return hits[path];
    }
    QString url(const char* path) { return server.url(QString::fromLatin1(path)); }
    QString text() { return linesOf(doc).isEmpty() ? QString() : doc.Get_OrgMessagesText(false); }
    // The targets of the link lines of the live document.
    QStringList linkTargets()
    {
        // Lines are numbered from 1. The type must be exactly 1 here, while other tests compare
        // the type modulo 100 and so also accept link lines with hundreds added. The reading form
        // of a link line is its target, from which the line end is removed.
        QStringList targets;
        for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
            int idx = i;
            if (doc.Get_LineType(i) == 1)
                targets.append(doc.Get_ReadMessage(idx).remove(QStringLiteral("\r\n")));
        }
        return targets;
    }

    std::unique_ptr<PageEnvironment> env;
    FixtureWebServer server;
    CHttp http;
    CMessageData doc;
    CSimpleBrowser browser;
    QString localFile;
    // Taken by the handlers on the server's threads and by hitsOf() on the test's thread.
    std::mutex mutex;
    std::map<std::string, int> hits;
    std::string lastTarget;
};

}  // namespace

// A page that cannot be had is not opened, and the browser can say why: a refused
// connection, an error status (its error page is not read as the page), or the user's stop.
TEST_F(Browser, FailedLoadsSayWhyAndKeepTheDocument)
{
    // The error answer has a readable body, so the test can tell that an error page does not
    // replace the document.
    server.server().Get("/unavailable", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("<html><body><p>Down for maintenance.</p></body></html>", "text/html");
    });
    std::atomic<bool> done{false};
    server.server().Get("/trickle", [&done](const httplib::Request&, httplib::Response& res) {
        // Sends one byte about every 20 ms and has no end of its own: it stops when done is set or
        // when writing to the closed connection fails. That leaves the load in progress long
        // enough to be cancelled.
        res.set_chunked_content_provider(kUnpacked, [&done](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !done && sink.write("x", 1);
        });
    });
    const QString before = text();
    struct Case {
        const char* what;
        QString url;
        QString why;
        bool stop;
    };
    // The expected reasons come from the same FailureText() the client offers, so a change of
    // wording doesn't break the test, while a wrong kind of failure or status does.
    const Case cases[] = {
        {"refused", QStringLiteral("http://127.0.0.1:1/page.html"),
         CHttp::FailureText(CHttp::Failure::NoConnection, 0), false},
        {"error status", url("/unavailable"), CHttp::FailureText(CHttp::Failure::HttpError, 503), false},
        {"stopped", url("/trickle"), CHttp::FailureText(CHttp::Failure::Cancelled, 0), true},
    };
    for (const Case& c : cases) {
        // A zero interval fires on each pass of the event loop, so this relies on events being
        // processed while Go() waits. The IsDownloading() check holds the cancel back until a
        // transfer is under way; an earlier one would not test stopping a load.
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (http.IsDownloading())
                browser.cancel();
        });
        if (c.stop)
            stopper.start(0);
        EXPECT_EQ(browser.Go(c.url, QStringLiteral("Hit"), false), -1) << c.what;
        stopper.stop();
        // Without this, two empty texts would pass the comparison that follows.
        EXPECT_FALSE(c.why.isEmpty()) << c.what;
        EXPECT_EQ(browser.Get_FailureText(), c.why) << c.what;
        EXPECT_EQ(browser.IsCancelled(), c.stop) << c.what;
        EXPECT_EQ(text(), before) << c.what;
    }
    // Lets the trickling handler return false and finish.
    done = true;
    // The next page opens as usual and says nothing of the failures before it.
    EXPECT_EQ(browser.Go(url("/page1.html"), QStringLiteral("Hit"), false), 0);
    EXPECT_EQ(browser.Get_FailureText(), QString());
}

TEST_F(Browser, OpeningALinkFromADocumentAndGoingBackRestoresIt)
{
    EXPECT_EQ(browser.Go(url("/page1.html"), QStringLiteral("Hit"), false), 0);
    // The document that was live counts as the first step and the page as the second, hence 2.
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Page one"));
    EXPECT_EQ(browser.Get_URL(), url("/page1.html"));
    EXPECT_TRUE(text().contains(QStringLiteral("First paragraph.")));
    EXPECT_EQ(env->speech.spoken.count(QStringLiteral("0\tページを開きます。")), 1);
    EXPECT_EQ(browser.Back(), 0);
    // Going back from the first page leaves the history altogether: the depth falls from 2 to 0,
    // not to 1, and the earlier document returns with its reading position.
    EXPECT_EQ(browser.Get_Depth(), 0);
    EXPECT_TRUE(text().contains(QStringLiteral("検索結果の本文です。")));
    EXPECT_EQ(doc.Get_Index(), 2);
}

TEST_F(Browser, TypedAddressLeavesTheDocumentWhenGoingBackFromTheFirstPage)
{
    // The last argument marks an address opened directly. Going back from such a first page also
    // ends at depth 0, but the page's text stays in the document instead of the search result that
    // was there before.
    EXPECT_EQ(browser.Go(url("/page1.html"), QString(), true), 0);
    EXPECT_TRUE(browser.IsDirect());
    EXPECT_EQ(browser.Back(), 0);
    EXPECT_EQ(browser.Get_Depth(), 0);
    EXPECT_TRUE(text().contains(QStringLiteral("First paragraph.")));
}

TEST_F(Browser, RelativeLinksHistoryAndReadingPositions)
{
    ASSERT_EQ(browser.Go(url("/page1.html"), QStringLiteral("Hit"), false), 0);
    // Follow the link line as the reading commands do: its reading form is the target.
    int link = 0;
    // The type is taken modulo 100 so that link lines with hundreds added are found too. There is
    // no break, so the last link would win; this page has one.
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i)
        if (doc.Get_LineType(i) % 100 == 1)
            link = i;
    ASSERT_GT(link, 0);
    int idx = link;
    const QString target = doc.Get_ReadMessage(idx);
    // The page writes "sub/page2.html"; the line already holds the full address, so it can go to
    // Go() as it is.
    EXPECT_EQ(target, url("/sub/page2.html"));
    // Set before leaving the page, because this is the position that Back() must bring back.
    doc.Set_Index(link);
    ASSERT_EQ(browser.Go(target, QString(), false), 0);
    EXPECT_EQ(browser.Get_Depth(), 3);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Page two"));  // line breaks of the title removed
    EXPECT_EQ(doc.Get_Index(), 0);
    // Back() returns the depth it arrives at: 3 becomes 2, the first page.
    EXPECT_EQ(browser.Back(), 2);
    EXPECT_EQ(doc.Get_Index(), link);
    EXPECT_TRUE(text().contains(QStringLiteral("First paragraph.")));
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Page one"));
    EXPECT_EQ(hitsOf("/page1.html"), 1);  // going back fetches nothing
}

TEST_F(Browser, JumpInsideThePageFetchesNothing)
{
    ASSERT_EQ(browser.Go(url("/page1.html"), QStringLiteral("Hit"), false), 0);
    doc.Set_Index(3);
    // Noted so that the jump can be shown to add no announcement.
    const int spoken = static_cast<int>(env->speech.spoken.size());
    ASSERT_EQ(browser.Go(url("/page1.html#end"), QString(), false), 0);
    EXPECT_EQ(hitsOf("/page1.html"), 1);
    EXPECT_EQ(env->speech.spoken.size(), spoken);
    // A jump inside the page is a history step like any other, so the depth grows from 2 to 3
    // although nothing was fetched.
    EXPECT_EQ(browser.Get_Depth(), 3);
    EXPECT_TRUE(browser.IsInPage());
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Page one"));
    // The position is left just before the target, so the next line is the anchor's own, of type
    // 4.
    EXPECT_EQ(doc.Get_LineType(doc.Get_Index() + 1) % 100, 4);
    // An unknown anchor is no failure: the call still returns 0, but IsInPage() tells that no
    // place was found.
    ASSERT_EQ(browser.Go(url("/page1.html#nowhere"), QString(), false), 0);
    EXPECT_FALSE(browser.IsInPage());
    // Two steps have to be undone: this one leaves "#nowhere" and the next leaves "#end", which
    // brings back depth 2 and the position 3 set before the first jump.
    browser.Back();
    EXPECT_EQ(browser.Back(), 2);
    EXPECT_EQ(doc.Get_Index(), 3);
}

TEST_F(Browser, RefreshIsFollowedAtOnceAndSelfRefreshStopsAfterFiveJumps)
{
    // The page asks for a delay of 10, which is not waited for: when Go() returns, the target is
    // already the live page.
    ASSERT_EQ(browser.Go(url("/refresh.html"), QString(), true), 0);
    EXPECT_EQ(browser.Get_URL(), url("/sub/page2.html"));
    EXPECT_TRUE(text().contains(QStringLiteral("Second page.")));
    // The page that only redirected leaves no step behind; otherwise the depth would be 3.
    EXPECT_EQ(browser.Get_Depth(), 2);
    // Announced once, not again for the jump.
    EXPECT_EQ(env->speech.spoken.count(QStringLiteral("0\tページを開きます。")), 1);
    browser.Clear();
    ASSERT_EQ(browser.Go(url("/quoted.html"), QString(), true), 0);
    EXPECT_EQ(browser.Get_URL(), url("/page1.html"));  // a quoted address loses its quotes
    browser.Clear();
    ASSERT_EQ(browser.Go(url("/self.html"), QString(), true), 0);
    // One request for the page itself and five for the jumps make 6. After that the page is shown
    // as it stands, so a page that refreshes to itself can't hold the browser in a loop.
    EXPECT_EQ(hitsOf("/self.html"), 6);
    EXPECT_TRUE(text().contains(QStringLiteral("Again")));
}

TEST_F(Browser, FramesByTheirSetting)
{
    // With "1" the browser goes straight to the first frame it can open. The javascript: frame is
    // skipped, page1.html becomes the page, and the side frame is not even requested.
    env->setSetting(Option::Frames, QStringLiteral("1"));
    ASSERT_EQ(browser.Go(url("/frames.html"), QString(), true), 0);
    EXPECT_EQ(browser.Get_URL(), url("/page1.html"));
    EXPECT_EQ(hitsOf("/sub/page2.html"), 0);
    browser.Clear();
    // With "0" the frames are listed as links instead.
    env->setSetting(Option::Frames, QStringLiteral("0"));
    ASSERT_EQ(browser.Go(url("/frames.html"), QString(), true), 0);
    QStringList frames;
    for (const BuiltLine& l : linesOf(doc))
        if (l.type % 100 == 1)
            frames.append(l.display.trimmed() + QLatin1Char('=') + l.reading.trimmed());
    // Numbers follow the order in the source, skipped frames included: the javascript: frame gives
    // no line, yet the list starts at frame2.
    EXPECT_EQ(frames, (QStringList{QStringLiteral("〈frame2:main〉=") + url("/page1.html"),
                                   QStringLiteral("〈frame3:side〉=") + url("/sub/page2.html")}));
    EXPECT_FALSE(text().contains(QStringLiteral("Get a browser")));
}

TEST_F(Browser, InlineFramesByTheirSetting)
{
    // With "0" the content between the iframe tags is shown in place of the frame.
    env->setSetting(Option::InlineFrames, QStringLiteral("0"));
    ASSERT_EQ(browser.Go(url("/iframes.html"), QString(), true), 0);
    EXPECT_TRUE(text().contains(QStringLiteral("fallback")));
    env->setSetting(Option::InlineFrames, QStringLiteral("1"));
    // The setting takes effect when the page is built, so the page has to be loaded again to see
    // it.
    ASSERT_EQ(browser.reload(), 0);
    // With "1" the frame becomes a line with its number and name, and its page is not fetched. The
    // javascript: frame gets no line at all.
    EXPECT_TRUE(text().contains(QStringLiteral("〈inline_frame1:in〉")));
    EXPECT_FALSE(text().contains(QStringLiteral("inline_frame2")));
    EXPECT_EQ(hitsOf("/inner.html"), 0);
    // With "2" the inner page is fetched and its text joined to the outer page, which keeps its
    // own title.
    env->setSetting(Option::InlineFrames, QStringLiteral("2"));
    ASSERT_EQ(browser.reload(), 0);
    EXPECT_TRUE(text().contains(QStringLiteral("Inner text.")));
    EXPECT_TRUE(text().contains(QStringLiteral("Main text.")));
    EXPECT_EQ(hitsOf("/inner.html"), 1);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Outer"));
    // Two reloads later the depth is still that of one opened page: reloading adds no step.
    EXPECT_EQ(browser.Get_Depth(), 2);
}

TEST_F(Browser, WebPagesCannotOpenLocalFiles)
{
    // These are the values under which frames and inline frames are opened without the user's
    // doing, so the pages below would show the local text if the browser followed them.
    env->setSetting(Option::Frames, QStringLiteral("1"));
    env->setSetting(Option::InlineFrames, QStringLiteral("2"));
    ASSERT_EQ(browser.Go(url("/filerefresh.html"), QString(), true), 0);
    // The refresh is not followed, and the page that asked for it remains as an ordinary page.
    EXPECT_EQ(browser.Get_URL(), url("/filerefresh.html"));
    EXPECT_TRUE(text().contains(QStringLiteral("The page")));
    browser.Clear();
    ASSERT_EQ(browser.Go(url("/fileframe.html"), QString(), true), 0);
    EXPECT_EQ(browser.Get_URL(), url("/inner.html"));  // the local frame is passed over
    browser.Clear();
    ASSERT_EQ(browser.Go(url("/fileiframe.html"), QString(), true), 0);
    EXPECT_FALSE(text().contains(QStringLiteral("LOCAL SECRET")));
    browser.Clear();
    // In list form the local frame must not appear either, not even as a link.
    env->setSetting(Option::Frames, QStringLiteral("0"));
    ASSERT_EQ(browser.Go(url("/fileframe.html"), QString(), true), 0);
    EXPECT_FALSE(text().contains(QStringLiteral("secret.html")));
    // The user may still open a local file directly.
    browser.Clear();
    ASSERT_EQ(browser.Go(QStringLiteral("file://") + localFile, QString(), true), 0);
    EXPECT_TRUE(text().contains(QStringLiteral("LOCAL SECRET")));
}

// Links on a web page to local files, written so or made so by the page's base address, are
// shown but never opened; from a local page they are.
TEST_F(Browser, LinksOnWebPagesNeverOpenLocalFiles)
{
    env->setSetting(Option::LinkLayout, QStringLiteral("2"));
    ASSERT_EQ(browser.Go(url("/filelinks.html"), QString(), false), 0);
    const QStringList targets = linkTargets();
    const QString fileUrl = QStringLiteral("file://") + localFile;
    // Both links give the same address, one through the base and one directly, so the refusal
    // below covers both ways of writing it.
    ASSERT_EQ(targets, QStringList({fileUrl, fileUrl}));
    for (const QString& target : std::as_const(targets)) {
        EXPECT_EQ(browser.Go(target, QString(), false), -1);
        // A refused link leaves the page it is on in place, which also lets the loop try the next
        // target from the same page.
        EXPECT_EQ(browser.Get_URL(), url("/filelinks.html"));
        EXPECT_FALSE(text().contains(QStringLiteral("LOCAL SECRET")));
    }
    // A local page may lead to another local file.
    browser.Clear();
    ASSERT_EQ(browser.Go(fileUrl, QString(), true), 0);
    // The same call with the same address failed above. What differs is the page it starts from,
    // which is now a local one.
    ASSERT_EQ(browser.Go(fileUrl, QString(), false), 0);
    EXPECT_TRUE(text().contains(QStringLiteral("LOCAL SECRET")));
}

// A link's path goes as UTF-8 and its query in the charset of the page it is on; an address
// typed by the user sends its query as UTF-8.
TEST_F(Browser, LinkQueriesGoInTheCharsetOfTheirPage)
{
    env->setSetting(Option::LinkLayout, QStringLiteral("2"));
    ASSERT_EQ(browser.Go(url("/euc.html"), QString(), false), 0);
    // The target still holds plain characters; they are turned into percent escapes when the
    // request is made, which is why the page's charset has to be known at that point.
    ASSERT_EQ(linkTargets(), QStringList{server.url(QStringLiteral("/echo/日本?q=あ"))});
    const QString target = linkTargets().constFirst();
    ASSERT_EQ(browser.Go(target, QString(), false), 0);
    // The path is in UTF-8 in both requests. The query letter あ is the bytes A4 A2 in EUC-JP, and
    // E3 81 82 in UTF-8 when the address is typed.
    EXPECT_EQ(lastTarget, "/echo/%E6%97%A5%E6%9C%AC?q=%A4%A2");
    browser.Clear();
    ASSERT_EQ(browser.Go(server.url(QStringLiteral("/echo/日本?q=あ")), QString(), true), 0);
    EXPECT_EQ(lastTarget, "/echo/%E6%97%A5%E6%9C%AC?q=%E3%81%82");
    // The shared client's own choice is left as it was.
    EXPECT_EQ(http.Get_QueryCharset(), QString());
}

TEST_F(Browser, FailuresReloadAndTitles)
{
    // Nothing has been opened yet, so there is no page to load again.
    EXPECT_EQ(browser.reload(), -1);
    EXPECT_EQ(browser.Go(url("/missing.html"), QStringLiteral("Hit"), false), -1);
    // The document left behind remains as step 1 although the page could not be had. It has no
    // address, so the reload below fails as well.
    EXPECT_EQ(browser.Get_Depth(), 1);
    EXPECT_TRUE(text().contains(QStringLiteral("検索結果の本文です。")));
    EXPECT_EQ(browser.reload(), -1);
    browser.Clear();
    ASSERT_EQ(browser.Go(url("/notitle.html"), QString(), true), 0);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("（タイトルなし）"));
    ASSERT_EQ(browser.Go(url("/page1.html"), QString(), false), 0);
    ASSERT_EQ(browser.Go(url("/sub/page2.html"), QString(), false), 0);
    // A position inside the page, which reloading must keep along with the depth.
    doc.Set_Index(4);
    EXPECT_EQ(browser.reload(), 0);
    // The starting document and three pages make 4, and the reload adds nothing.
    EXPECT_EQ(browser.Get_Depth(), 4);
    EXPECT_EQ(doc.Get_Index(), 4);
    EXPECT_EQ(hitsOf("/sub/page2.html"), 2);
    // Opened directly: the last step leaves the browser on the first page fetched.
    browser.BackTop();
    // Since the first page was opened directly, the browser closes: depth and title are gone,
    // while the text of that first page stays in the document.
    EXPECT_EQ(browser.Get_Depth(), 0);
    EXPECT_EQ(browser.Get_Title(), QString());
    EXPECT_TRUE(text().contains(QStringLiteral("No title here.")));
}

TEST_F(Browser, BackTopWithoutDirectKeepsTheFirstPage)
{
    ASSERT_EQ(browser.Go(url("/page1.html"), QStringLiteral("Hit"), false), 0);
    ASSERT_EQ(browser.Go(url("/sub/page2.html"), QString(), false), 0);
    ASSERT_EQ(browser.Go(url("/notitle.html"), QString(), false), 0);
    browser.BackTop();
    // Opened from a document, the way to the top ends at the first page, depth 2, and doesn't go
    // on to the document itself; Back() from there would do that.
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_EQ(browser.Get_URL(), url("/page1.html"));
    EXPECT_TRUE(text().contains(QStringLiteral("First paragraph.")));
}

TEST_F(Browser, WhereAddressesOpen)
{
    // A query or a fragment after ".pdf" makes the address open here, while "list.pls" does not
    // even with a query. An address without an extension opens here, and the case of the extension
    // doesn't matter, as "p.PHP" shows.
    struct Case {
        const char* url;
        bool here;
    } cases[] = {
        {"http://a.test/x.pdf?id=1", true},  {"http://a.test/list.pls?x", false},
        {"http://a.test/doc.pdf#p2", true},  {"http://a.test/dir/", true},
        {"http://a.test/dir/page", true},    {"http://a.test/p.html", true},
        {"http://a.test/p.PHP", true},       {"http://a.test/file.pdf", false},
        {"http://a.test/archive.zip", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(browser.IsTextContents(QString::fromLatin1(c.url)), c.here) << c.url;
    env->setSetting(Option::TextPageExtensions, QString());
    // With no extensions set, even .html goes elsewhere, but the same address with a query still
    // opens here: the rule for queries doesn't depend on this setting.
    EXPECT_FALSE(browser.IsTextContents(QStringLiteral("http://a.test/p.html")));
    EXPECT_TRUE(browser.IsTextContents(QStringLiteral("http://a.test/p.html?x")));
}

TEST_F(Browser, ABuiltPageLeavesNoScanInTheSharedScanners)
{
    // Scripts, frames, lists, images and links: every step that scans the page.
    const QString html = QStringLiteral(
        "<html><head><title>T</title><script>var a = '<a href=x>';</script></head><body>"
        "<frame src=\"f.html\" name=\"f\"><ol><li>one<li>two</ol><img src=i.png alt=pic>"
        "<a href=\"/p.html\">link <img src=j.png alt=inner></a> text</body></html>");
    ASSERT_EQ(browser.Build_Document(html, QStringLiteral("http://127.0.0.1/")), 0);
    EXPECT_TRUE(text().contains(QStringLiteral("link")));
    // Both scanners belong to the document and outlive the build. Null is stricter than empty: the
    // scanner must have let go of the page's text, not merely reached its end.
    for (CHtmlTag2* scanner : {&doc.TagScanner(), &doc.TagScanner2()}) {
        EXPECT_EQ(scanner->Get_Num(), 0);
        EXPECT_TRUE(scanner->scannedText().isNull());
    }
}

TEST_F(Browser, BodyExtraction)
{
    bool html = false;
    // The body runs to the last "</body>", so a stray one in the middle stays in the result as
    // text.
    EXPECT_EQ(browser.Extract_HtmlBody(QStringLiteral("<html><body>a</body>b</body></html>"), html),
              QStringLiteral("a</body>b"));
    EXPECT_TRUE(html);
    // The base tag of the head is put in front of the body, since links in the body are resolved
    // against it.
    EXPECT_EQ(browser.Extract_HtmlBody(QStringLiteral("<html><head><base href=\"http://b/\"></head><body>x</body></html>"), html),
              QStringLiteral("<base href=\"http://b/\">x"));
    EXPECT_EQ(browser.Extract_HtmlBody(QStringLiteral("x<p>tag-like</p>"), html), QStringLiteral("x<p>tag-like</p>"));
    EXPECT_TRUE(html);  // starts with at most one character before "<" and ends with ">"
    const QString plain = QStringLiteral("if a <script> b\nthen c");
    // The flag is still true from the call before, so this also shows that plain text sets it to
    // false.
    EXPECT_EQ(browser.Extract_HtmlBody(plain, html), plain);
    EXPECT_FALSE(html);
}

// A page whose head holds 200,000 "<title" that never close before its real title, and
// "<base" and "<body" that never close: the title, the base address and the body are found
// all the same (the title pattern used to stop at its work budget there and read as no title).
TEST_F(Browser, AHostileHeadKeepsThePagesTitleBaseAndBody)
{
    std::string head;
    // Six characters 200,000 times over, so about 1.2 million characters stand before the real
    // title.
    for (int i = 0; i < 200000; ++i)
        head += "<title";
    // Registered here and not in SetUp() because the base holds the server's full address. With
    // "/sub/" as base the link "page2.html" must become /sub/page2.html; had the base been missed,
    // it would resolve to /page2.html. The unclosed "<body" in the comment after the body checks
    // that a later match doesn't displace the real one.
    page("/hostile.html", "<html><head>" + head + ">x<title>Real title</title><base href=\"" +
                              url("/sub/").toStdString() + "\"><base<body<base</head><body class=\"b\"><p>Body text.</p>"
                              "<a href=\"page2.html\">Second</a></body><!--<body-->");
    ASSERT_EQ(browser.Go(url("/hostile.html"), QStringLiteral("Hit"), false), 0);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Real title"));
    EXPECT_TRUE(text().contains(QStringLiteral("Body text."))) << qPrintable(text());
    // The message is cut to 200 characters because a failure here could otherwise print the whole
    // head.
    EXPECT_FALSE(text().contains(QStringLiteral("<title"))) << qPrintable(text().left(200));
    EXPECT_EQ(linkTargets(), QStringList{url("/sub/page2.html")});
}
