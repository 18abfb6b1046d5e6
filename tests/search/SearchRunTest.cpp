// Whole search runs against the fixture server.
#include "SearchTestSupport.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "modules/CModuleParam.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSession.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include "core/TextFile.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

namespace {

// A type the test server does not compress: each byte of a trickling page goes out as it is
// written (a compressor would hold it back, and a closed connection would go unnoticed).
constexpr const char* kUnpacked = "application/octet-stream";

// Joins method and address with a blank, as in "GET" followed by the address, in the order the
// requests were made. One string comparison then checks both.
QStringList requested(const RecordingHttp& http)
{
    QStringList urls;
    for (const auto& r : http.requests)
        urls.append(r.method + QLatin1Char(' ') + r.url);
    return urls;
}

// "/count": a page without hits that counts its requests.
void serveCountedPageWithoutHits(SearchRig& rig, std::atomic<int>& hits)
{
    // The handler runs on a thread of the server while the test reads the counter, hence the
    // atomic. The page contains no list at all, so a module whose Hit pattern looks for "<ul"
    // finds nothing on it and uses up its retries.
    rig.web.server().Get("/count", [&hits](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("<p>no hits</p>", "text/html");
    });
}

// Follows one search from the form page to the second page of results. The run makes two requests,
// one for the form and one for the address built from it, and finds three hits; Execute_Continue
// then adds two more to the same result list.
TEST(SearchRun, BasicSearchSubmitsTheFormAndCutsHits)
{
    SearchRig rig;
    ASSERT_TRUE(rig.load(QStringLiteral("fl_basic.pr1")));
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("cat food"));
    ASSERT_EQ(rig.run(), SearchOk);

    const QStringList urls = requested(rig.http);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0], "GET " + rig.url("/form.html"));
    // The form's hidden, password and submit fields come from the page; the text from the user.
    EXPECT_TRUE(urls[1].startsWith("GET " + rig.url("/results1.html?"))) << urls[1].toStdString();
    // The blank in "cat food" is form-encoded as a plus sign.
    EXPECT_TRUE(urls[1].contains(QStringLiteral("q=cat+food")));
    EXPECT_TRUE(urls[1].contains(QStringLiteral("lang=ja")));
    EXPECT_TRUE(urls[1].contains(QStringLiteral("go=Search")));
    // The result page is asked for with the form page as referer, as a browser would do after
    // submitting the form.
    EXPECT_EQ(rig.http.requests[1].referer, rig.url("/form.html"));

    ASSERT_EQ(rig.search.Get_ResultNum(), 3);
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("1. First & best"));
    EXPECT_EQ(rig.search.Get_Title(3), QStringLiteral("3. Third"));
    EXPECT_EQ(rig.search.Get_MaxNum(), QStringLiteral("5"));
    EXPECT_TRUE(rig.search.HasContinue());
    EXPECT_EQ(rig.search.nextPageAddress(), rig.url("/results2.html"));

    const QStringList log = rig.autotest();
    EXPECT_TRUE(log.contains(QStringLiteral("input=1")));
    EXPECT_TRUE(log.contains(QStringLiteral("sequence=ok")));
    EXPECT_TRUE(log.contains(QStringLiteral("continue=True")));
    EXPECT_TRUE(log.contains(QStringLiteral("hit=5")));
    // The log numbers the pieces between delimiters, not the hits. The first piece has no title,
    // so the log's title(2) is what Get_Title(1) returns, and "3/4" means three hits out of four
    // pieces.
    EXPECT_TRUE(log.contains(QStringLiteral("title(1)=no match")));
    EXPECT_TRUE(log.contains(QStringLiteral("title(2)=1. First & best")));
    EXPECT_TRUE(log.contains(QStringLiteral("result num=3/4")));
    EXPECT_EQ(rig.host.events.first(), QStringLiteral("open"));

    ASSERT_EQ(rig.search.Execute_Continue(false), SearchOk);
    // Hits of a next page are appended: 3 from the first page and 2 from the second give 5, and
    // the earlier numbers stay valid. The second page offers no further link, so another call
    // reports SearchNoNextPage.
    ASSERT_EQ(rig.search.Get_ResultNum(), 5);
    EXPECT_EQ(rig.search.Get_Title(5), QStringLiteral("5. Fifth"));
    EXPECT_FALSE(rig.search.HasContinue());
    EXPECT_EQ(rig.search.Execute_Continue(false), SearchNoNextPage);
}

TEST(SearchRun, PasswordValuesNeverReachTheStepLog)
{
    SearchRig rig;
    // A password field is added behind the keyword field of the fixture. The marker @PORT@ is
    // still in the text at this point, as it is in the other module texts given to loadText.
    ASSERT_TRUE(rig.loadText(searchFixtureText(QStringLiteral("fl_basic.pr1")).replace(
        QStringLiteral("Text=Keyword,q,\n"), QStringLiteral("Text=Keyword,q,\nText=Password,pw,\n"))));
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
    rig.dialog.setAnswer(QStringLiteral("pw"), QStringLiteral("hunter2"));
    ASSERT_EQ(rig.run(), SearchOk);
    // The search has to tell the client which fields are secret, by field name. The value itself
    // still goes out in the request, while the step log shows three stars in its place.
    EXPECT_EQ(rig.http.secretFields, QStringList{QStringLiteral("pw")});
    EXPECT_TRUE(rig.http.requests.last().url.contains(QStringLiteral("pw=hunter2")));
    const QString log = rig.autotest().join(QLatin1Char('\n'));
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("pw=***"))) << log.toStdString();
}

TEST(SearchRun, ShiftJisAndEucPagesGiveJapaneseTitles)
{
    // Each page gets a rig of its own, so neither results nor log lines of the first charset can
    // make the second one pass.
    for (const char* page : {"sjis.html", "eucjp.html"}) {
        SearchRig rig;
        QString text = searchFixtureText(QStringLiteral("fl_basic.pr1"));
        text.replace(QStringLiteral("URL=http://127.0.0.1:@PORT@/form.html"),
                     QStringLiteral("URL=http://127.0.0.1:@PORT@/") + QLatin1String(page));
        ASSERT_TRUE(rig.loadText(text));
        ASSERT_EQ(rig.run(), SearchOk) << page;
        // The form is gone, so the query is built behind the page address.
        ASSERT_EQ(rig.search.Get_ResultNum(), 1);
        // Only the end of the title is compared. A body decoded with the wrong charset would not
        // give these characters.
        EXPECT_TRUE(rig.search.Get_Title(1).endsWith(QStringLiteral("の見出し"))) << page;
    }
}

// Runs one small module per judge rule against a page that contains "Nothing found". In the first
// case group 1 is "found" and the pattern has no group 2, so "Sorry: $1 $2" turns into "Sorry:
// found $2": a reference without a group stays as written. Page numbers 101 and 0 match the page's
// text but name no page, so the run goes on as if the rule were absent.
TEST(SearchRun, JudgeRules)
{
    struct Case {
        const char* name;
        QStringList judges;
        int code;
        const char* error;
        const char* logLine;
    } cases[] = {
        {"fail fills the message", {"Judge=fail,Nothing (found),Sorry: $1 $2"}, SearchFailed, "Sorry: found $2",
         "judge=fail mes=Sorry: found $2"},
        {"unmatched exec passes the page", {"Judge=exec,NOT-THERE"}, SearchOk, "", "judge=no_exec back=False"},
        {"bad pattern never matches", {"Judge=fail,([unclosed"}, SearchOk, "", "sequence=ok"},
        {"number out of range is passed over", {"Judge=101,Nothing", "Judge=0,Nothing"}, SearchOk, "", "sequence=ok"},
        {"back on page 1 cancels", {"Judge=back,Nothing"}, SearchCancelled, "", "sequence=cancel"},
    };
    for (const Case& c : cases) {
        SearchRig rig;
        // The judge lines have to stand in the [Input] section, ahead of [Result], because a key
        // belongs to the section heading above it.
        QStringList body{"[Input]", "URL=http://127.0.0.1:@PORT@/empty.html"};
        body += c.judges;
        body += QStringList{"Text=Word,q,", "Submit=1,get", "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                            "Hit=<ul class=\"hits\">", "Delimiter=<li>", "[Title]", "RegExp=<a href=\"[^\"]*\">([^<]*)</a>",
                            "Title=$1"};
        ASSERT_TRUE(rig.loadText(moduleText(body))) << c.name;
        QString error;
        EXPECT_EQ(rig.run(&error), c.code) << c.name;
        // An empty expectation is checked as well: a run that succeeds or is cancelled must leave
        // the message empty.
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        EXPECT_TRUE(rig.autotest().contains(QString::fromUtf8(c.logLine))) << c.name;
    }
}

// The [Result] section points at a page without hits. The run can therefore only succeed if the
// input page itself was cut into hits, and the last request shows that the result address was not
// asked for. No dialog opens, since the judge decides before the user is asked.
TEST(SearchRun, JudgeEndTakesTheInputPageAsResultPage)
{
    SearchRig rig;
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/results1.html", "Judge=end,class=.hits",
                                         "Text=Word,q,", "Submit=1,get", "[Result]", "URL=http://127.0.0.1:@PORT@/empty.html",
                                         "Hit=<ul class=\"hits\">", "Delimiter=<li>"})));
    EXPECT_EQ(rig.run(), SearchOk);
    EXPECT_TRUE(rig.dialog.openedPages.isEmpty());
    EXPECT_TRUE(rig.autotest().contains(QStringLiteral("judge=end mes=")));
    EXPECT_EQ(rig.http.requests.last().url, rig.url("/results1.html"));
}

TEST(SearchRun, JudgeLoopsEndAsFailed)
{
    SearchRig rig;
    // Page 2 sends the run back to page 1 forever.
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/empty.html", "Judge=2,Nothing",
                                         "Submit=1,get", "[Input]", "URL=http://127.0.0.1:@PORT@/empty.html",
                                         "Judge=1,Nothing", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=x"})));
    EXPECT_EQ(rig.run(), SearchFailed);
    // Each visit to either page fetches its address once, so the number of requests equals the
    // number of visits. The run stops exactly at the cap and not one visit later.
    EXPECT_EQ(rig.http.requests.size(), CSearch::kMaxPageVisits);
}

// Page 1 matches "Nothing" and jumps to page 3, so page 2 and its field are never shown. Page 3
// works on the text still held from page 1, where group 1 is "Nothing", which fills "Said $1" as
// "Said Nothing".
TEST(SearchRun, JumpToPageAndExecMessageReachesTheDialog)
{
    SearchRig rig;
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/empty.html", "Judge=3,Nothing",
                                         "Submit=1,get", "[Input]", "Text=Skipped,s,", "Submit=1,get", "[Input]",
                                         "Judge=exec,(Nothing) found,Said $1", "Text=Word,q,", "Submit=1,get",
                                         "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                         "Hit=<ul class=\"hits\">"})));
    EXPECT_EQ(rig.run(), SearchOk);
    EXPECT_EQ(rig.dialog.openedPages, QList<int>{3});
    EXPECT_EQ(rig.dialog.messages, QStringList{QStringLiteral("Said Nothing")});
    // Page 3 has no address of its own: only page 1 and the result page were requested.
    EXPECT_EQ(rig.http.requests.size(), 2);
}

// Page 1 is passed without a dialog because its exec rule finds nothing. Back on page 2 leads to
// page 1 again, where the rule still finds nothing; as the run is now moving backwards it steps to
// before page 1, which means cancel. Page 2 is thus the only page that was opened.
TEST(SearchRun, UnmatchedExecMovingBackOverPageOneCancels)
{
    SearchRig rig;
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/empty.html", "Judge=exec,NOT-THERE",
                                         "Submit=1,get", "[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=<ul class=\"hits\">"})));
    rig.dialog.setPageResponse(2, DlgBack);
    EXPECT_EQ(rig.run(), SearchCancelled);
    const QStringList log = rig.autotest();
    const qsizetype passed = log.indexOf(QStringLiteral("judge=no_exec back=True"));
    // indexOf gives -1 for a missing line, and the check below would then read the first log line
    // instead of the one after the pass.
    ASSERT_GE(passed, 0) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.value(passed + 1), QStringLiteral("sequence=cancel"));
    // Page 1 is absent from the list although the run went through it twice.
    EXPECT_EQ(rig.dialog.openedPages, QList<int>{2});
}

// The pattern "^" matches whatever the page holds, so the action alone decides. "3", "003" and
// "0003" all jump to page 3. "3x" and "+3" are not made of digits only, and "0000000101" is the
// number 101, for which there is no page; these rules are passed over and pages 1, 2 and 3 open in
// turn.
TEST(SearchRun, JumpActionsAreDecimalNumbers)
{
    const struct {
        const char* action;
        QList<int> opened;
    } cases[] = {
        {"3", {3}},
        {"003", {3}},
        {"0003", {3}},
        {"3x", {1, 2, 3}},
        {"+3", {1, 2, 3}},
        {"0000000101", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SearchRig rig;
        // Page 2 asks for a field s that only the cases without a jump get to, which is why both s
        // and q need usable answers.
        ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/empty.html",
                                             QStringLiteral("Judge=%1,^").arg(QLatin1String(c.action)), "Submit=1,get",
                                             "[Input]", "Text=Skipped,s,", "Submit=1,get", "[Input]", "Text=Word,q,",
                                             "Submit=1,get", "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                             "Hit=<ul class=\"hits\">"})));
        // A page that is not jumped over is confirmed with a word in its field.
        rig.dialog.setAnswer(QStringLiteral("s"), QStringLiteral("word"));
        EXPECT_EQ(rig.run(), SearchOk) << c.action;
        EXPECT_EQ(rig.dialog.openedPages, c.opened) << c.action;
    }
}

// Three runs on one rig. The first is cancelled with Back on page 1. The second goes through to
// the results. The third starts from the results and moves back, so it shows the last input page
// and then goes forward again.
TEST(SearchRun, BackOnFirstPageCancelsAndBackFromResultsShowsLastPage)
{
    SearchRig rig;
    GlobalDef::g_Settings = nullptr;
    ASSERT_TRUE(rig.load(QStringLiteral("fl_basic.pr1")));
    rig.dialog.setPageResponse(1, DlgBack);
    EXPECT_EQ(rig.run(), SearchCancelled);
    QStringList log = rig.autotest();
    EXPECT_TRUE(log.contains(QStringLiteral("sequence=return")));
    EXPECT_TRUE(log.contains(QStringLiteral("sequence=cancel")));
    // Cancelling on page 1 happens after its form was fetched but before the result address is
    // asked for, hence one request.
    EXPECT_EQ(rig.http.requests.size(), 1);

    rig.dialog.setPageResponse(1, DlgOk);
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("first"));
    ASSERT_EQ(rig.run(), SearchOk);
    // The list grows over all runs of a rig, so it is emptied to see only what the next run opens.
    rig.dialog.openedPages.clear();
    // The second argument makes the run enter from the results side. With a single input page that
    // is page 1, and its OK brings the run to the results once more.
    ASSERT_EQ(rig.run(nullptr, true), SearchOk);
    EXPECT_EQ(rig.dialog.openedPages, QList<int>{1});
    EXPECT_TRUE(rig.autotest().contains(QStringLiteral("sequence=back")));
    // The text typed in the earlier run is still the field's value after going back, so the user
    // does not have to type it again.
    EXPECT_EQ(rig.search.m_session->Get_OptionValue(QStringLiteral("q")), QStringLiteral("first"));
}

// Retry counts the further attempts after the first: Retry=2 gives 1 + 2 = 3 requests for a page
// that never has a hit. Only then does the run end as failed.
TEST(SearchRun, RetriesTheResultPage)
{
    SearchRig rig;
    std::atomic<int> hits{0};
    serveCountedPageWithoutHits(rig, hits);
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/count", "Hit=<ul>", "Retry=2"})));
    EXPECT_EQ(rig.run(), SearchFailed);
    EXPECT_EQ(hits.load(), 3);
    // The module has no [Continue] section. That is reported differently from a section whose
    // pattern finds no next link, which gives SearchNoNextPage.
    EXPECT_EQ(rig.search.Execute_Continue(false), SearchNoContinueRule);
}

// A result page that could not be had says why (in the caption's words); a page that came and
// held no hits says nothing of the kind, so the module's own "nothing found" stays for it.
TEST(SearchRun, AFailedResultPageSaysWhatHappened)
{
    struct Case {
        const char* what;
        QString url;
        QString failure;  // with the fixture caption, entry N reads "≪N≫"
    };
    // One rig serves all cases, so the handlers and caption files are set up once and only the
    // module changes from case to case.
    SearchRig probe;
    probe.web.server().Get("/unavailable", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("<p>down for maintenance</p>", "text/html");
    });
    probe.web.server().Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    std::atomic<int> hits{0};
    serveCountedPageWithoutHits(probe, hits);
    probe.home.writeFixtureCaption(QStringLiteral("ja"));
    probe.home.writeFixtureCaption(QStringLiteral("en"));
    // The caption files must be written before InitInstance, which loads them. Only after that is
    // the table made the global one.
    CStringTable strings;
    ASSERT_TRUE(strings.InitInstance());
    GlobalDef::g_StringTable = &strings;
    // Clears the global pointer on every way out, including the return of a failed ASSERT inside
    // the loop. It is declared after the table and so destroyed before it, which keeps the pointer
    // from outliving what it points to.
    struct Release {
        ~Release() { GlobalDef::g_StringTable = nullptr; }
    } release;
    // A refused connection gives entry 480 alone. An HTTP error puts the status between entries
    // 482 and 483, so 503 and 404 differ only in the number. The last page arrives with status 200
    // and merely lacks hits, so its failure text stays empty.
    const Case cases[] = {
        {"refused", QStringLiteral("http://127.0.0.1:1/results"), QStringLiteral("≪480≫")},
        {"server error", QStringLiteral("http://127.0.0.1:@PORT@/unavailable"), QStringLiteral("≪482≫503≪483≫")},
        {"missing", QStringLiteral("http://127.0.0.1:@PORT@/gone"), QStringLiteral("≪482≫404≪483≫")},
        {"no hits", QStringLiteral("http://127.0.0.1:@PORT@/count"), QString()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(probe.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                               "URL=" + c.url, "Hit=<ul>", "Error=Nothing found"})))
            << c.what;
        QString error;
        EXPECT_EQ(probe.run(&error), SearchFailed) << c.what;
        EXPECT_EQ(error, QString()) << c.what;  // that is the judge rules' message
        EXPECT_EQ(probe.search.Get_FailureText(), c.failure) << c.what;
    }
    // An input page whose site cannot be reached ends the run before anything is asked.
    ASSERT_TRUE(probe.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:1/form.html", "Text=Word,q,",
                                           "Submit=1,get", "[Result]", "Hit=<ul>"})));
    // The cases above opened dialogs on this same rig; without emptying the list the check below
    // would see those.
    probe.dialog.openedPages.clear();
    EXPECT_EQ(probe.run(), SearchFailed);
    EXPECT_TRUE(probe.dialog.openedPages.isEmpty());
    EXPECT_EQ(probe.search.Get_FailureText(), QStringLiteral("≪480≫"));
}

// An input page that answers with an error status is an empty page and the run goes on: a
// module whose form page has moved still finds what its result address gives. Only a site that
// cannot be reached ends the run there.
TEST(SearchRun, AnInputPageWithAnErrorStatusIsAnEmptyPage)
{
    // The field hits serves two checks: the number of results, and, where it is 0, that no dialog
    // was opened because the run ended at the input page.
    struct Case {
        const char* what;
        const char* inputUrl;
        int expected;
        int hits;
    };
    SearchRig rig;
    rig.web.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    rig.web.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<p>internal error</p>", "text/html");
    });
    const Case cases[] = {
        {"missing", "http://127.0.0.1:@PORT@/moved", SearchOk, 3},
        {"server error", "http://127.0.0.1:@PORT@/broken", SearchOk, 3},
        {"unreachable", "http://127.0.0.1:1/form.html", SearchFailed, 0},
    };
    for (const Case& c : cases) {
        // The module's result address is fixed and needs nothing from the form, so the search can
        // succeed even though the input page gave an error status. An unreachable site ends the
        // run before that address is tried.
        ASSERT_TRUE(rig.loadText(moduleText({"[Input]", QStringLiteral("URL=") + QLatin1String(c.inputUrl), "Text=Keyword,q,",
                                             "Submit=1,get", "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                             "Hit=<ul class=\"hits\">", "StartEnd=<ul class=\"hits\">,</ul>",
                                             "Delimiter=<li>", "[Title]", "RegExp=<a href=\"([^\"]*)\">([^<]*)</a>",
                                             "Title=$2"})))
            << c.what;
        rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("cat"));
        rig.dialog.openedPages.clear();
        EXPECT_EQ(rig.run(), c.expected) << c.what;
        // The user is asked for the keyword on the empty page; not where the site is away.
        EXPECT_EQ(rig.dialog.openedPages.isEmpty(), c.hits == 0) << c.what;
        if (c.hits > 0) {
            EXPECT_EQ(rig.search.Get_ResultNum(), c.hits) << c.what;
        }
    }
}

// Esc while the result page arrives stops that page (no further attempt) and ends the run as
// cancelled.
TEST(SearchRun, EscWhileThePageArrivesCancelsTheRun)
{
    SearchRig rig;
    std::atomic<bool> done{false};
    std::atomic<int> asked{0};
    // Sends one "x" every 20 ms for as long as the test runs. Returning false, either because done
    // is set or because the write failed on a closed connection, ends the reply.
    rig.web.server().Get("/trickle", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_chunked_content_provider(kUnpacked, [&](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !done && sink.write("x", 1);
        });
    });
    rig.chttp.InitInstance(QStringLiteral("test"), QString(), 2000, 0, 0);
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/trickle", "Hit=<ul>", "Retry=3"})));
    // A timer with interval 0 fires whenever the event loop has nothing else to do, so it gets its
    // turn while the run waits for the page. It cancels only after the server has been asked and a
    // download is under way; an earlier cancel would not test a page that is arriving.
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (asked > 0 && rig.chttp.IsDownloading())
            CHttp::Cancel_All();
    });
    esc.start(0);
    EXPECT_EQ(rig.run(), SearchCancelled);
    esc.stop();
    // Lets the handler finish, so no server thread goes on sleeping and writing after the test.
    done = true;
    // Retry=3 would allow four requests. A single one shows that the cancel also gave up the
    // attempts that were left.
    EXPECT_EQ(asked.load(), 1);
    // A cancel by the user is not a failure, so there is no reason to report.
    EXPECT_EQ(rig.search.Get_FailureText(), QString());
    EXPECT_TRUE(rig.autotest().contains(QStringLiteral("sequence=cancel")));
}

// Both refresh forms count, quoted and in capitals or bare and in small letters. The limit is
// shared by the whole run: /jump uses one of the five jumps, and /loop is then fetched once plus
// four times by its own refresh, which makes 5 hits.
TEST(SearchRun, MetaRefreshIsFollowedAtMostFiveTimes)
{
    SearchRig rig;
    std::atomic<int> hits{0};
    rig.web.server().Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        // The relative address "loop" resolves to this same page, so the refresh would never end
        // by itself.
        res.set_content("<meta HTTP-EQUIV=\"REFRESH\" content=\"0; url=loop\">", "text/html");
    });
    rig.web.server().Get("/jump", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<meta http-equiv=refresh content=\"1;URL=results1.html\">", "text/html");
    });
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/jump", "AutoJump=1", "Submit=1,get",
                                         "[Result]", "URL=http://127.0.0.1:@PORT@/loop", "Hit=<ul class=\"hits\">"})));
    EXPECT_EQ(rig.run(), SearchFailed);
    EXPECT_TRUE(rig.autotest().contains(QStringLiteral("auto_jump=1;URL=results1.html")));
    // Request 0 is /jump itself, and request 1 is the page its refresh led to.
    EXPECT_EQ(rig.http.requests[1].url, rig.url("/results1.html"));
    // One jump on the input page, so four are left for the result page.
    EXPECT_EQ(hits.load(), 5);
}

// The page offers a file address in three ways: as a refresh target, as the link of a hit and as
// the link to the next page. None of them may turn into a request.
TEST(SearchRun, PageAddressesOnlyOverHttp)
{
    SearchRig rig;
    rig.web.server().Get("/bad", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<ul class=\"hits\"><a class=\"next\" href=\"file:///etc/passwd\">"
                        "<meta http-equiv=refresh content=\"0;URL=file:///etc/passwd\">",
                        "text/html");
    });
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "AutoJump=1", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/bad", "Hit=<ul class=\"hits\">",
                                         "[ResultLink]", "RegExp=<a class=\"next\" href=\"([^\"]*)\">", "URL=$1",
                                         "[Continue]", "RegExp=<a class=\"next\" href=\"([^\"]*)\">", "URL=$1"})));
    // The result code does not matter here, only what was asked for.
    rig.run();
    for (const auto& r : rig.http.requests)
        EXPECT_FALSE(r.url.startsWith(QStringLiteral("file:"))) << r.url.toStdString();
    // A next link with such an address counts as no next page. The requests are looked through
    // again afterwards because Execute_Continue could have added one.
    EXPECT_EQ(rig.search.Execute_Continue(false), SearchNoNextPage);
    for (const auto& r : rig.http.requests)
        EXPECT_FALSE(r.url.startsWith(QStringLiteral("file:"))) << r.url.toStdString();
}

// The setting is a number made of two parts: 2 stands for the chimes and 1 for the closing sound,
// so "3" plays both and "0" neither. An empty value counts like "0".
TEST(SearchRun, SoundsFollowTheDialogSoundsSetting)
{
    struct Case {
        const char* value;
        bool chimes;
        bool end;
    } cases[] = {{"3", true, true}, {"2", true, false}, {"1", false, true}, {"0", false, false}, {"", false, false}};
    for (const Case& c : cases) {
        SearchRig rig;
        CSettings settings;
        settings.InitInstance();
        settings.Set_(Option::DialogSounds, QString::fromLatin1(c.value));
        GlobalDef::g_Settings = &settings;
        ASSERT_TRUE(rig.load(QStringLiteral("fl_basic.pr1")));
        rig.run();
        // The settings object lives only for this round of the loop, so the global pointer is
        // cleared before the round ends.
        GlobalDef::g_Settings = nullptr;
        EXPECT_EQ(rig.host.events.contains(QStringLiteral("sound chimes.wav")), c.chimes) << c.value;
        EXPECT_EQ(rig.host.events.contains(QStringLiteral("sound ir_end.wav")), c.end) << c.value;
        if (c.chimes) {
            // The chimes come before the dialog is opened; in a run without sounds the first event
            // is "open".
            EXPECT_EQ(rig.host.events.first(), QStringLiteral("sound chimes.wav"));
        }
    }
}

// Page 2 has no field. Going forward, OK on it works and pages 1 and 2 open in turn. Coming back
// from the results, page 2 opens first and is passed, and the run moves on to page 1, where the
// cancel ends it.
TEST(SearchRun, BackFromResultsPassesBackOverAPageWithNothingToAsk)
{
    SearchRig rig;
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Text=Word,q,",
                                         "Submit=1,get", "[Input]", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=<ul class=\"hits\">"})));
    ASSERT_EQ(rig.run(), SearchOk);
    EXPECT_EQ(rig.dialog.openedPages, (QList<int>{1, 2}));
    rig.dialog.openedPages.clear();
    // Set only now, because the first run needs OK on page 1 to get to the results.
    rig.dialog.setPageResponse(1, DlgCancel);
    EXPECT_EQ(rig.run(nullptr, true), SearchCancelled);
    EXPECT_EQ(rig.dialog.openedPages, (QList<int>{2, 1}));
    const QStringList log = rig.autotest();
    EXPECT_TRUE(log.contains(QStringLiteral("sequence=pass")));
    EXPECT_TRUE(log.contains(QStringLiteral("sequence=return")));
}

// Runs the same module twice and changes nothing but the answer for q. An empty answer ends as
// cancelled and "word" succeeds. Tests that give no answer at all also get past such a page, so it
// takes an explicit empty answer to bring about the refusal.
TEST(SearchRun, TheScriptedDialogFollowsTheInputPagesRules)
{
    SearchRig rig;
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Text=Word,q,",
                                         "Submit=1,get", "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                         "Hit=<ul class=\"hits\">"})));
    // OK on a page whose every text field is empty is refused, and the dialog can only close.
    rig.dialog.setAnswer(QStringLiteral("q"), QString());
    EXPECT_EQ(rig.run(), SearchCancelled);
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("word"));
    EXPECT_EQ(rig.run(), SearchOk);
}

// ---- self-update ----

class SelfUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler reads replacement when the request arrives, so a test can set or change the
        // served copy after SetUp has run.
        rig.web.server().Get("/new.pr1", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_content(replacement.toStdString(), "text/plain");
        });
    }

    SearchRig rig;
    std::atomic<int> downloads{0};
    // The module text served as the new copy. It is sent exactly as it stands, so a test that
    // needs real port numbers in it has to call withPort first.
    QString replacement;
};

// Puts a Download line directly below the [FileInfo] heading, which makes the module one that
// updates itself. The text is taken by value, so the caller's copy is not changed, and a text
// without that heading comes back as it was.
QString withDownload(QString text)
{
    return text.replace(QStringLiteral("[FileInfo]"), QStringLiteral("[FileInfo]\nDownload=http://127.0.0.1:@PORT@/new.pr1"));
}

// The installed module and the served copy share the name "Old" and differ in their Comment, which
// tells them apart. After one run the module in memory already carries the new comment, no backup
// is left beside it and the day of the update is stored under the module's name.
TEST_F(SelfUpdate, AcceptedCopyReplacesTheModuleOncePerDay)
{
    replacement = rig.web.withPort(withDownload(moduleText({"Comment=new", "[Input]", "Text=Word,q,", "Submit=1,get",
                                                            "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                                            "Hit=<ul class=\"hits\">"},
                                                           QStringLiteral("Old"))));
    ASSERT_TRUE(rig.loadText(withDownload(moduleText({"Comment=old", "[Input]", "Text=Word,q,", "Submit=1,get",
                                                      "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                                      "Hit=<ul class=\"hits\">"},
                                                     QStringLiteral("Old")))));
    rig.run();
    EXPECT_EQ(downloads.load(), 1);
    EXPECT_EQ(rig.search.m_param->Get_ModuleComment(), QStringLiteral("new"));
    EXPECT_FALSE(QFile::exists(rig.modulePath() + QStringLiteral(".bak")));
    EXPECT_FALSE(platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("LiveUpdate"), QStringLiteral("Old")).isEmpty());
    // Same day, same module name: no second download.
    rig.search.InitInstance(&rig.http, &rig.reg, &rig.chrefAdapter, &rig.hform, rig.modulePath());
    rig.run();
    EXPECT_EQ(downloads.load(), 1);
}

// The served copy is refused every time, yet the attempt still counts for the day: two runs on one
// day download once. The comparison is by calendar day and not by elapsed time, so moving on two
// seconds past midnight is enough for the next attempt.
TEST_F(SelfUpdate, ANewCalendarDayTriesAgain)
{
    replacement = QStringLiteral("not a module");
    ASSERT_TRUE(rig.loadText(withDownload(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                                      "URL=http://127.0.0.1:@PORT@/results1.html",
                                                      "Hit=<ul class=\"hits\">"},
                                                     QStringLiteral("Night")))));
    QDateTime now(QDate(2026, 1, 1), QTime(23, 59, 59));
    // The clock function reads now by reference, so assigning to now moves the clock for the runs
    // that follow.
    platform::setLocalClockForTesting([&now] { return now; });
    rig.run();
    rig.run();
    EXPECT_EQ(downloads.load(), 1);
    now = QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1));
    rig.run();
    EXPECT_EQ(downloads.load(), 2);
    // A clock set back a day counts as another day too.
    now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0));
    rig.run();
    EXPECT_EQ(downloads.load(), 3);
    // An empty function takes the test clock out again. It has to go before now leaves scope,
    // because it refers to that variable.
    platform::setLocalClockForTesting({});
}

// The update is refused, but the search itself goes on with the old module and succeeds. The file
// is compared byte for byte, so rewriting it with the same meaning but other bytes would also be
// noticed.
TEST_F(SelfUpdate, RefusedCopyLeavesTheOldModule)
{
    replacement = QStringLiteral("not a module");
    const QString old = withDownload(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                                 "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=<ul class=\"hits\">"},
                                                QStringLiteral("Old")));
    ASSERT_TRUE(rig.loadText(old));
    QFile f(rig.modulePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // A backup from before the run is planted here. It must be gone afterwards, although this run
    // did not accept a copy.
    rig.home.writeFile(QStringLiteral("param/fl_test.pr1.bak"), "stale");
    EXPECT_EQ(rig.run(), SearchOk);
    EXPECT_EQ(downloads.load(), 1);
    EXPECT_EQ(rig.search.Get_ModuleName(), QStringLiteral("Old"));
    EXPECT_EQ(rig.home.readFile(QStringLiteral("param/fl_test.pr1")), before);
    EXPECT_FALSE(QFile::exists(rig.modulePath() + QStringLiteral(".bak")));
}

TEST_F(SelfUpdate, ACopyIsCheckedBeforeAnythingBesideTheModuleIsWritten)
{
    // The copy fails the module check (a file address, a page pattern that does not compile):
    // nothing in the module's folder is written, not even its backup.
    for (const QString& copy : {QStringLiteral("not a module"),
                                withDownload(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                                         "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=(("},
                                                        QStringLiteral("Broken")))}) {
        replacement = rig.web.withPort(copy);
        ASSERT_TRUE(rig.loadText(withDownload(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                                          "URL=http://127.0.0.1:@PORT@/results1.html",
                                                          "Hit=<ul class=\"hits\">"},
                                                         QStringLiteral("Old")))));
        const QByteArray before = rig.home.readFile(QStringLiteral("param/fl_test.pr1"));
        QStringList writtenBeside;
        const QDir param(rig.home.path(QStringLiteral("param")));
        // The hook is called when an atomic write is about to rename its finished file into place.
        // It lists whatever then lies beside the module, so even a file that is removed again
        // later would be caught.
        platform::setAtomicWriteHookBeforeRename([&] {
            for (const QString& name : param.entryList(QDir::Files))
                if (name != QLatin1String("fl_test.pr1"))
                    writtenBeside.append(name);
        });
        // Called directly, without a search around it, so the hook sees only the writes of the
        // update.
        EXPECT_FALSE(rig.search.Update_Module());
        // The hook refers to variables of this round of the loop, so it is taken out before they
        // go.
        platform::setAtomicWriteHookBeforeRename({});
        EXPECT_TRUE(writtenBeside.isEmpty()) << writtenBeside.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(rig.home.readFile(QStringLiteral("param/fl_test.pr1")), before);
        EXPECT_EQ(rig.search.Get_ModuleName(), QStringLiteral("Old"));
    }
}

TEST_F(SelfUpdate, CrashWhileWritingKeepsTheModule)
{
    replacement = QStringLiteral("[Module]\nName=Whatever");
    ASSERT_TRUE(rig.loadText(withDownload(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                                      "URL=http://127.0.0.1:@PORT@/results1.html",
                                                      "Hit=<ul class=\"hits\">"},
                                                     QStringLiteral("Old")))));
    const QByteArray before = rig.home.readFile(QStringLiteral("param/fl_test.pr1"));
    // The switch applies to every atomic write in the process, so it is on just for this one call
    // and off again before anything else is written.
    platform::setAtomicWriteFailsBeforeRename(true);
    rig.search.Update_Module();
    platform::setAtomicWriteFailsBeforeRename(false);
    // The new text goes to the module's name only with the rename. As long as that has not
    // happened, the old file is whole.
    EXPECT_EQ(rig.home.readFile(QStringLiteral("param/fl_test.pr1")), before);
    EXPECT_EQ(rig.search.Get_ModuleName(), QStringLiteral("Old"));
}

TEST_F(SelfUpdate, DownloadOnlyOverHttp)
{
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get",
                                         "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                         "Hit=<ul class=\"hits\">"})
                                 .replace(QStringLiteral("[FileInfo]\n"), QStringLiteral("[FileInfo]\nDownload=file:///etc/passwd\n"))));
    // The address is turned down before it gets to the client: the recorder lists every request
    // handed to it, and here it lists none.
    EXPECT_FALSE(rig.search.Update_Module());
    EXPECT_TRUE(rig.http.requests.isEmpty());
}

}  // namespace

namespace {

// The headless driver runs a whole search with a fixture module.
TEST(SearchDriver, RunsAModuleEndToEnd)
{
    // The rig is used for its server and its temporary folder only; the search itself runs in a
    // separate process.
    SearchRig rig;
    const QString module = rig.home.root() + QStringLiteral("/fl_basic.pr1");
    QFile out(module);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Written through the program's own text file functions, so the file has the encoding and line
    // ends that the driver expects of a module. The port has to be filled in here, since the
    // driver does not know the marker.
    out.write(TextFile::encodeLines(TextFile::splitLines(rig.web.withPort(searchFixtureText(QStringLiteral("fl_basic.pr1"))))));
    out.close();
    const QString home = rig.home.root() + QStringLiteral("/driverhome");

    // The per-user settings of the run (the daily update stamp) stay inside DIR too.
    const QString elsewhere = rig.home.root() + QStringLiteral("/elsewhere");
    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the usual settings folder at a path that does not exist. If the driver wrote there,
    // the folder would appear, and the check near the end would find it; the settings file has to
    // turn up below the home folder given to the driver instead.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), elsewhere);
    driver.setProcessEnvironment(env);
    // The path of the driver program comes from an environment variable, so the test can only run
    // where that is set.
    driver.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
                 {QStringLiteral("search"), QStringLiteral("--home"), home, QStringLiteral("--module"), module,
                  QStringLiteral("--answer"), QStringLiteral("q=dog"), QStringLiteral("--more"), QStringLiteral("3")});
    ASSERT_TRUE(driver.waitForFinished(30000));
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(driver.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One code line and three hits, then one code line and two hits for the second page, then a
    // last code line: 1 + 3 + 1 + 2 + 1 = 8. The third further page was asked for but does not
    // exist, which gives code 7.
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("code\t0"));
    const QStringList first = lines[1].split(QLatin1Char('\t'));
    // A hit is one line with five columns set apart by tabs. The number, the address, the title
    // and the body are compared.
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0], QStringLiteral("1"));
    EXPECT_TRUE(first[1].startsWith(rig.url("/results1.html?q=dog")));
    EXPECT_EQ(first[2], QStringLiteral("1. First & best"));
    EXPECT_EQ(first[4], QStringLiteral("Body oneline two"));
    EXPECT_EQ(lines[4], QStringLiteral("code\t0"));
    // The numbering goes on over the pages: the last hit of the second page is number 5.
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("5\t")));
    EXPECT_EQ(lines[7], QStringLiteral("code\t7"));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/autotest.log")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.config/ferlane/ferlane.ini")));
}

}  // namespace

namespace {

TEST(SearchRun, PostPageRecordsTheAddressOfTheLastGet)
{
    SearchRig rig;
    rig.web.server().Post("/post", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<form action=\"/results1.html\"></form>", "text/html");
    });
    // Page 1 is submitted by post and page 2 has no URL of its own, so page 2 works on the reply
    // to the POST. Its form names the result address that the [Result] section leaves out.
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Text=Word,q,",
                                         "Submit=1,post", "[Input]", "Text=Other,o,", "Submit=1,get", "[Result]",
                                         "Hit=<ul class=\"hits\">"})));
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
    rig.run();
    ASSERT_GE(rig.http.requests.size(), 2);
    EXPECT_EQ(rig.http.requests[1].method, QStringLiteral("POST"));
    // The POST reports no final address: the page keeps the address of the GET before it.
    EXPECT_EQ(rig.search.m_session->pageAddress(), rig.url("/form.html"));
}

namespace {

// The fixture string table (entry N reads "\u226aN\u226b") in use for the length of a test.
struct FixtureCaptions {
    // Writes the captions in both languages before loading, so the table finds a file whichever
    // one it picks. The outcome goes into loaded, because an ASSERT cannot be used in a
    // constructor; tests check it right after creating the object.
    explicit FixtureCaptions(SearchRig& rig)
    {
        rig.home.writeFixtureCaption(QStringLiteral("ja"));
        rig.home.writeFixtureCaption(QStringLiteral("en"));
        loaded = table.InitInstance();
        GlobalDef::g_StringTable = &table;
    }
    // The body of a destructor runs before the members are destroyed, so the global pointer is
    // cleared while the table still exists.
    ~FixtureCaptions() { GlobalDef::g_StringTable = nullptr; }
    CStringTable table;
    bool loaded = false;
};

}  // namespace

TEST(SearchRun, NoAddressAModuleGivesIsReadAsALocalFile)
{
    // An input page whose text a choice list would carry to the server, and a result page. The
    // file is never asked for, nothing of it reaches the server, and the run
    // ends with the reason the user hears.
    struct Case {
        const char* name;
        QStringList body;
    };
    const QString secret = QStringLiteral("secret-of-the-user-4711");
    for (const Case& c : std::initializer_list<Case>{
             {"input page", {"[Input]", "URL=@FILE@", "RegSelect=Leak,(secret[^<]*),$1;g,$1", "Text=Word,q,", "Submit=1,get",
                             "[Result]", "URL=http://127.0.0.1:@PORT@/leak?d=%<g>%", "Hit=<ul class=\"hits\">"}},
             {"result page", {"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "URL=@FILE@",
                              "Hit=<ul class=\"hits\">", "Delimiter=<li>"}},
         }) {
        SearchRig rig;
        const FixtureCaptions captions(rig);
        ASSERT_TRUE(captions.loaded);
        // The file is a proper result page with one hit. If it were read at all, the text would
        // show up as a title or in the request to /leak, so the checks below would notice.
        rig.home.writeFile(QStringLiteral("local.html"),
                           "<ul class=\"hits\"><li>" + secret.toUtf8() + "</ul>");
        const QString file = QStringLiteral("file://") + rig.home.path(QStringLiteral("local.html"));
        QStringList body = c.body;
        body.replaceInStrings(QStringLiteral("@FILE@"), file);
        QStringList leaked;
        rig.web.server().Get("/leak", [&](const httplib::Request& req, httplib::Response& res) {
            // The target includes the query, which is where the choice taken from the input page
            // would be carried.
            leaked.append(QString::fromStdString(req.target));
            res.set_content("<ul class=\"hits\"><li>x</ul>", "text/html");
        });
        ASSERT_TRUE(rig.loadText(moduleText(body))) << c.name;
        rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
        QString error;
        const int code = rig.run(&error);
        GlobalDef::g_StringTable = nullptr;
        // Trimmed first, so an address with blanks in front of "file:" would be noticed as well.
        for (const auto& r : rig.http.requests)
            EXPECT_FALSE(r.url.trimmed().startsWith(QStringLiteral("file:"))) << c.name;
        for (const QString& target : leaked)
            EXPECT_FALSE(target.contains(QStringLiteral("secret"))) << c.name;
        EXPECT_EQ(code, SearchFailed) << c.name;
        // Both cases end with caption entry 520 as the message, whether the address stood in the
        // input page or in the result page.
        EXPECT_EQ(error, QStringLiteral("\u226a520\u226b")) << c.name;
        // Results are numbered from 1. The loop does nothing when there are none, which is fine
        // for this check.
        for (int i = 1; i <= rig.search.Get_ResultNum(); ++i)
            EXPECT_FALSE(rig.search.Get_Record(i).Title.contains(secret)) << c.name;
    }
}

// The [Continue] address is fixed and its first reply holds no hits. Retry=1 allows one more
// request for the same address, and that reply has the hit "Later", so the call succeeds after two
// requests. The page has no next link, hence "continue=False" in the log.
TEST(SearchRun, ContinueRetriesTheSameAddress)
{
    SearchRig rig;
    std::atomic<int> calls{0};
    rig.web.server().Get("/flaky", [&](const httplib::Request&, httplib::Response& res) {
        ++calls;
        res.set_content(calls == 1 ? "<p>busy</p>" : "<ul class=\"hits\"><li><a href=\"/x\">Later</a><p>b</p></ul>", "text/html");
    });
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=<ul class=\"hits\">",
                                         "Delimiter=<li>", "Retry=1", "[Continue]", "RegExp=<a class=\"next\" href=\"[^\"]*\">",
                                         "URL=http://127.0.0.1:@PORT@/flaky", "[Title]", "RegExp=<a href=\"[^\"]*\">([^<]*)</a>",
                                         "Title=$1"})));
    ASSERT_EQ(rig.run(), SearchOk);
    EXPECT_EQ(rig.search.Execute_Continue(false), SearchOk);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(rig.search.Get_Title(rig.search.Get_ResultNum()), QStringLiteral("Later"));
    EXPECT_TRUE(rig.autotest().contains(QStringLiteral("continue=False")));
}

}  // namespace

namespace {

// A host on which Esc is pressed once the given number of requests has been made.
class EscAfterRequests : public RecordingSearchHost {
public:
    // Keeps a reference to the recorder, so the answer follows the requests as they are made. The
    // count includes requests made before this host was put in place.
    EscAfterRequests(const RecordingHttp& http, int after) : m_http(http), m_after(after) {}
    // True from the given number of requests on, and it stays true. A number of 0 would mean
    // cancelled from the start, which is why the test below installs this host only for numbers
    // above 0.
    bool CancelRequested() override { return m_http.requests.size() >= m_after; }

private:
    const RecordingHttp& m_http;
    qsizetype m_after;
};

// Retry=15 and Retry=50 are both cut down to kMaxRetries, so a page without hits is asked for
// kMaxRetries + 1 times. With Esc after 2 requests the attempts stop at 2. The run still ends as
// failed and not as cancelled, because the page had arrived and held nothing.
TEST(SearchRun, RetriesAreBoundedAndEscGivesThemUp)
{
    for (const int esc : {0, 2}) {
        SearchRig rig;
        std::atomic<int> hits{0};
        serveCountedPageWithoutHits(rig, hits);
        EscAfterRequests host(rig.http, esc);
        if (esc > 0)
            rig.search.Set_Services(&host, &rig.dialog, &rig.tagAdapter);
        ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                             "URL=http://127.0.0.1:@PORT@/count", "Hit=<ul>", "Retry=15"})));
        EXPECT_EQ(rig.run(), SearchFailed);
        EXPECT_EQ(hits.load(), esc > 0 ? esc : CSearch::kMaxRetries + 1) << esc;
    }
    // A next page the same way.
    SearchRig rig;
    std::atomic<int> hits{0};
    serveCountedPageWithoutHits(rig, hits);
    // Here the first result page has hits, so the run succeeds and only the next page, /count,
    // uses up its retries.
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=<ul", "Retry=50",
                                         "[Continue]", "RegExp=<a class=\"next\" href=\"[^\"]*\">",
                                         "URL=http://127.0.0.1:@PORT@/count"})));
    ASSERT_EQ(rig.run(), SearchOk);
    EXPECT_EQ(rig.search.Execute_Continue(false), SearchNoNextPage);
    EXPECT_EQ(hits.load(), CSearch::kMaxRetries + 1);
    // The input page has no address, so the next run makes exactly one request, for its result
    // page, and with that the limit is reached. The run succeeds because this page has hits.
    // Execute_Continue then makes one request and gives up the retries, which leaves hits at 1.
    EscAfterRequests host(rig.http, static_cast<int>(rig.http.requests.size()) + 1);
    rig.search.Set_Services(&host, &rig.dialog, &rig.tagAdapter);
    ASSERT_EQ(rig.run(), SearchOk);
    hits = 0;
    EXPECT_EQ(rig.search.Execute_Continue(false), SearchNoNextPage);
    EXPECT_EQ(hits.load(), 1);
}

// Answers Back on page 2 the first `backs` times, OK everywhere else, as a user would.
class BackAndForthDialog : public SearchInputDialog {
public:
    explicit BackAndForthDialog(int backs) : m_backs(backs) {}
    // Only notes the page and counts the opening; the answer is given in ShowModal.
    void Initialize(CSearch& search, int input_idx, bool, bool, const QString&, const QString&) override
    {
        m_search = &search;
        m_page = input_idx;
        ++opened;
    }
    // The count goes down only on page 2, since the right side is not evaluated for other pages.
    // With 150 set, the first 150 visits to page 2 answer Back and the next one answers OK.
    void ShowModal() override { m_search->Set_Dlg_Response(m_page == 2 && m_backs-- > 0 ? DlgBack : DlgOk); }
    int opened = 0;

private:
    CSearch* m_search = nullptr;
    int m_page = 0;
    int m_backs;
};

// Each Back costs two openings, page 1 and page 2: 150 rounds make 300, and the last pass through
// both pages makes 302. The run must still succeed, so steps the user takes do not count towards
// the cap that ends a loop of judge rules.
TEST(SearchRun, PageVisitCapCountsOnlyTheSearchsOwnSteps)
{
    SearchRig rig;
    BackAndForthDialog dialog(150);
    rig.search.Set_Services(&rig.host, &dialog, &rig.tagAdapter);
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Text=Word,q,",
                                         "Submit=1,get", "[Input]", "Text=More,m,",
                                         "Submit=1,get", "[Result]", "URL=http://127.0.0.1:@PORT@/results1.html",
                                         "Hit=<ul class=\"hits\">"})));
    EXPECT_EQ(rig.run(), SearchOk);
    EXPECT_EQ(dialog.opened, 2 * 150 + 2);
}

TEST(SearchRun, NextPageRequestsStartWithoutAReferer)
{
    SearchRig rig;
    ASSERT_TRUE(rig.load(QStringLiteral("fl_basic.pr1")));
    ASSERT_EQ(rig.run(), SearchOk);
    // Makes sure that the run itself did send a referer; otherwise the empty one after
    // Execute_Continue would prove nothing.
    ASSERT_FALSE(rig.http.requests.last().referer.isEmpty());
    ASSERT_EQ(rig.search.Execute_Continue(false), SearchOk);
    EXPECT_EQ(rig.http.requests.last().url, rig.url("/results2.html"));
    EXPECT_TRUE(rig.http.requests.last().referer.isEmpty());
}

// A dialog that lets page 2 pass whichever way the search moves.
class PassOnPageTwo : public SearchInputDialog {
public:
    // The pass is set here, before the dialog would be shown. ShowModal would replace it with OK,
    // so the pass only takes effect if the search looks at the response after Initialize.
    void Initialize(CSearch& search, int input_idx, bool, bool, const QString&, const QString&) override
    {
        m_search = &search;
        opened.append(input_idx);
        if (input_idx == 2)
            search.Set_Dlg_Response(DlgPass);
    }
    void ShowModal() override { m_search->Set_Dlg_Response(DlgOk); }
    QList<int> opened;

private:
    CSearch* m_search = nullptr;
};

// Coming back from the results onto a page that passes: the pass turns into Back, so the page
// before it is shown, and going on from there reaches the results again.
TEST(SearchRun, APassWhileMovingBackTurnsIntoBack)
{
    SearchRig rig;
    PassOnPageTwo dialog;
    rig.search.Set_Services(&rig.host, &dialog, &rig.tagAdapter);
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Text=Word,q,",
                                         "Submit=1,get", "[Input]", "Text=More,m,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/results1.html",
                                         "Hit=<ul class=\"hits\">"})));
    ASSERT_EQ(rig.run(), SearchOk);
    // Going forward, a pass on page 2 moves on to the results, just as OK would.
    EXPECT_EQ(dialog.opened, (QList<int>{1, 2}));
    dialog.opened.clear();
    ASSERT_EQ(rig.run(nullptr, true), SearchOk);
    // Page 2 passes and turns into Back, page 1 is confirmed with OK, and page 2 passes again,
    // this time forwards to the results.
    EXPECT_EQ(dialog.opened, (QList<int>{2, 1, 2}));
    const QStringList log = rig.autotest();
    // The search for the pass starts at "sequence=back", so a pass logged earlier, while going
    // forward, is not taken for this one. The two lines after it must be the return and the
    // opening of page 1.
    const qsizetype pass = log.indexOf(QStringLiteral("sequence=pass"), log.indexOf(QStringLiteral("sequence=back")));
    ASSERT_GE(pass, 0);
    EXPECT_EQ(log.value(pass + 1), QStringLiteral("sequence=return")) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.value(pass + 2), QStringLiteral("input=1"));
}

// The unclosed pattern never matches, so the run succeeds as if the rule were absent. In debug
// mode the log tells the module's author which rule it was, counting rules and input pages from 1,
// and quotes the pattern.
TEST(SearchRun, JudgePatternThatDoesNotCompileIsLogged)
{
    SearchRig rig;
    GlobalDef::g_DebugMode = true;
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "URL=http://127.0.0.1:@PORT@/empty.html", "Judge=fail,([unclosed",
                                         "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=<ul class=\"hits\">"})));
    EXPECT_EQ(rig.run(), SearchOk);
    GlobalDef::g_DebugMode = false;
    // The log file is written in code page 932 and has to be decoded before it is searched.
    const QString log = Cp932::decode(rig.home.readFile(QStringLiteral("debug.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("judge 1 of input page 1 does not compile"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("([unclosed")));
}

// What the site receives is what the user typed, through a placeholder, an open query pair
// or the page's form.
TEST(SearchRun, QueryValuesReachTheSiteAsTyped)
{
    // Three ways for the typed text to get into the address: through the placeholder, through the
    // open pair "q=", and, with no URL in the module, through the page's form. Each of them is
    // tried with six texts.
    const QStringList results{"URL=http://127.0.0.1:@PORT@/echo?q=%<q>%&x=1", "URL=http://127.0.0.1:@PORT@/echo?q=&x=1",
                              ""};
    for (const QString& resultUrl : results) {
        for (const char* typed : {"R&D", "1+1=2", "C++", "100%", "a b", "日本"}) {
            SearchRig rig;
            QString received;
            rig.web.server().Get("/echo", [&](const httplib::Request& req, httplib::Response& res) {
                // The server decodes the parameter, so what it holds must equal what was typed.
                // Unencoded, "C++" would arrive as "C" and two blanks, and "R&D" would be cut to
                // "R" because the ampersand starts a new pair.
                received = QString::fromStdString(req.get_param_value("q"));
                res.set_content("<ul class=\"hits\">", "text/html");
            });
            QStringList body{"Charset=utf8", "[Input]", "URL=http://127.0.0.1:@PORT@/form-echo.html", "Text=Word,q,", "Submit=1,get",
                             "[Result]", "Hit=<ul class=\"hits\">"};
            // Appended last, so the line falls into the [Result] section that ends the body.
            if (!resultUrl.isEmpty())
                body.append(resultUrl);
            rig.web.server().Get("/form-echo.html", [](const httplib::Request&, httplib::Response& res) {
                res.set_content("<form action=\"/echo\"><input name=q></form>", "text/html");
            });
            ASSERT_TRUE(rig.loadText(moduleText(body)));
            rig.dialog.setAnswer(QStringLiteral("q"), QString::fromUtf8(typed));
            ASSERT_EQ(rig.run(), SearchOk) << typed;
            EXPECT_EQ(received, QString::fromUtf8(typed)) << typed << " " << resultUrl.toStdString();
        }
    }
}

}  // namespace

namespace {

// Runs the search driver on a module file, with the answer given (by default a word typed into
// the fixtures' field q: an input page whose every text field is empty cannot be confirmed);
// gives its output lines.
QStringList runDriver(const QString& module, const QString& home, const QString& answer = QStringLiteral("q=word"))
{
    QProcess driver;
    driver.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
                 {QStringLiteral("search"), QStringLiteral("--home"), home, QStringLiteral("--module"), module,
                  QStringLiteral("--answer"), answer});
    // A driver that hangs or fails gives a single line with its exit code and error output. It
    // equals none of the expected answers, so the failed comparison shows what went wrong.
    if (!driver.waitForFinished(30000) || driver.exitCode() != 0)
        return {QStringLiteral("exit %1: ").arg(driver.exitCode()) + QString::fromUtf8(driver.readAllStandardError())};
    return QString::fromUtf8(driver.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The driver searches through the installed-module list, so its answers for a module that is
// missing, broken or too new reach the output.
TEST(SearchDriver, AnswersOfTheInstalledModuleList)
{
    SearchRig rig;
    const QString home = rig.home.root() + QStringLiteral("/driverhome");
    // Fills in the port, writes the module under the given name and returns the path, so it can
    // stand directly in a call of runDriver.
    const auto write = [&](const QString& name, const QString& text) {
        const QString path = rig.home.root() + QLatin1Char('/') + name;
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(TextFile::encodeLines(TextFile::splitLines(rig.web.withPort(text))));
        return path;
    };
    const QString valid = searchFixtureText(QStringLiteral("fl_basic.pr1"));
    EXPECT_EQ(runDriver(rig.home.root() + QStringLiteral("/fl_none.pr1"), home), QStringList{"code\t8"});
    // The copy matters: replace changes the string it is called on, and valid is needed unchanged
    // for the later modules.
    EXPECT_EQ(runDriver(write(QStringLiteral("fl_new.pr1"), QString(valid).replace(
                                                                      QStringLiteral("[Module]"), QStringLiteral("[Module]\nFlVersion=99.9"))),
                        home),
              QStringList{"code\t9"});
    EXPECT_EQ(runDriver(write(QStringLiteral("fl_bad.pr1"), QStringLiteral("[Module]\nName=Bad")), home),
              QStringList{"code\t5"});
    // Any file name will do: the module is listed under a module file name.
    const QStringList again = runDriver(write(QStringLiteral("basic.txt"), valid), home);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_EQ(again.first(), QStringLiteral("code\t0"));
    // The page goes through the input dialog's own rules: with its only field empty, OK is
    // refused and the search ends cancelled.
    EXPECT_EQ(runDriver(write(QStringLiteral("fl_basic.pr1"), valid), home, QStringLiteral("q=")),
              QStringList{"code\t3"});
}

}  // namespace

// A module pattern that stops at its work limit on a page fails the search with the PatternStopped
// caption, whichever rule it belongs to, and debug.log names the module's rule and the pattern;
// nothing reads the stop as "no match" (which would have made the judge pass, the comment empty, or
// the hits silently fewer). Going on to the next page of results fails alike.
TEST(SearchRun, APatternStoppedAtItsLimitFailsTheSearchAndIsLogged)
{
    // A run of the letter a can be split into pieces of one and two letters in very many ways: 5
    // letters have 8, and each further letter adds about 60 percent. On the page the run is
    // followed by other text, so "$" fails and a backtracking matcher would try all of them.
    const QString runaway = QStringLiteral("(a|aa)+$");
    const char* page = "<ul class=\"hits\"><li><b>t</b>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!<li>x</ul>";
    struct Case {
        const char* rule;
        QStringList body;
    };
    const QStringList input{"[Input]", "URL=http://127.0.0.1:@PORT@/runaway", "Text=Word,q,", "Submit=1,get"};
    const QStringList result{"[Result]", "URL=http://127.0.0.1:@PORT@/runaway"};
    const QStringList hits{"Hit=<ul class=\"hits\">", "Delimiter=<li>"};
    // Puts the pattern into one rule after the other, from the judge to the replacements in the
    // body. It contains neither a comma nor a slash, so it can stand in rules that split their
    // line at these characters.
    for (const Case& c : std::initializer_list<Case>{
             {"[Input 1] Judge rule 1", input + QStringList{"Judge=fail,@RUNAWAY@,found"} + result + hits},
             {"[Input 1] RegComment", input + QStringList{"RegComment=@RUNAWAY@,$1"} + result + hits},
             {"[Input 1] RegSelect rule 1", input + QStringList{"RegSelect=Pick,@RUNAWAY@,$1;g,$1"} + result + hits},
             {"[Result] Hit", input + result + QStringList{"Hit=@RUNAWAY@", "Delimiter=<li>"}},
             {"[Result] Delimiter", input + result + QStringList{"Hit=<ul class=\"hits\">", "Delimiter=@RUNAWAY@"}},
             {"[Title] RegExp", input + result + hits + QStringList{"[Title]", "RegExp=@RUNAWAY@", "Title=$1"}},
             {"[Body] BeforeReplace rule 1", input + result + hits + QStringList{"[Body]", "BeforeReplace=/@RUNAWAY@/x/"}},
             {"[Body] SymbolReplace rule 1", input + result + hits + QStringList{"[Body]", "SymbolReplace=@RUNAWAY@,$1,y"}},
         }) {
        SearchRig rig;
        const FixtureCaptions captions(rig);
        ASSERT_TRUE(captions.loaded);
        GlobalDef::g_DebugMode = true;
        rig.web.server().Get("/runaway", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(page, "text/html");
        });
        QStringList body = c.body;
        // The marker is replaced in a copy, because the case is const. A list replaces it in
        // whichever line it occurs.
        body.replaceInStrings(QStringLiteral("@RUNAWAY@"), runaway);
        ASSERT_TRUE(rig.loadText(moduleText(body))) << c.rule;
        rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
        QString error;
        const int code = rig.run(&error);
        GlobalDef::g_DebugMode = false;
        GlobalDef::g_StringTable = nullptr;
        EXPECT_EQ(code, SearchFailed) << c.rule;
        EXPECT_EQ(error, QStringLiteral("\u226a500\u226b")) << c.rule;
        // No hits are kept, not even where the pattern stopped only on the title or body of a hit.
        EXPECT_EQ(rig.search.Get_ResultNum(), 0) << c.rule;
        EXPECT_TRUE(rig.search.PatternStopped()) << c.rule;
        const QString log = Cp932::decode(rig.home.readFile(QStringLiteral("debug.log")));
        // The log must name both the rule as the module's author would look for it and the full
        // pattern.
        EXPECT_TRUE(log.contains(QStringLiteral(", %1: the pattern \"%2\" stopped at its work limit")
                                     .arg(QString::fromLatin1(c.rule), runaway)))
            << c.rule << "\n"
            << log.toStdString();
    }
}

TEST(SearchRun, APatternStoppedOnTheNextResultPageFailsThatPage)
{
    SearchRig rig;
    const FixtureCaptions captions(rig);
    ASSERT_TRUE(captions.loaded);
    rig.web.server().Get("/next", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<ul class=\"hits\"><li><a href=\"/y\">aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!</a></ul>", "text/html");
    });
    rig.web.server().Get("/first", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<ul class=\"hits\"><li><a href=\"/x\">First</a><a class=\"next\" href=\"/next\">n</a></ul>",
                        "text/html");
    });
    // The next link gives "/next" as $1, which is set directly behind the port. The title pattern
    // accepts "First" at once, but on the next page the letters end in "!" instead of "<", so it
    // runs into its limit there.
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/first", "Hit=<ul class=\"hits\">", "Delimiter=<li>",
                                         "[Continue]", "RegExp=<a class=\"next\" href=\"([^\"]*)\">",
                                         "URL=http://127.0.0.1:@PORT@$1", "[Title]", "RegExp=>(a|aa|[A-Z][a-z]+)+<",
                                         "Title=$1"})));
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
    ASSERT_EQ(rig.run(), SearchOk);
    ASSERT_EQ(rig.search.Get_ResultNum(), 1);
    EXPECT_FALSE(rig.search.PatternStopped());
    // The code is the same as for a missing next page. PatternStopped and the failure text, entry
    // 500, are what tells the two apart.
    EXPECT_EQ(rig.search.Execute_Continue(false), SearchNoNextPage);
    GlobalDef::g_StringTable = nullptr;
    EXPECT_TRUE(rig.search.PatternStopped());
    EXPECT_EQ(rig.search.Get_FailureText(), QStringLiteral("\u226a500\u226b"));
    // The hit of the first page stays; nothing of the stopped page is added.
    EXPECT_EQ(rig.search.Get_ResultNum(), 1);
}
