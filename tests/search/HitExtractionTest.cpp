// Cutting hits out of result pages and rendering their bodies.
#include "SearchTestSupport.h"

#include "core/CStringTable.h"
#include "core/EventPump.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "modules/CModuleParam.h"
#include "search/CSearchSession.h"
#include "search/SubMatchTemplate.h"

#include "core/Cp932.h"

#include <httplib.h>

#include "core/VbRegExp.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a search rig and a short way to set up a module. Many tests call Analyze_Result
// on page text directly; those that need a real address for the page go through rig.run() and its
// local web server.
class HitTest : public ::testing::Test {
protected:
    // Loads a module with a fixed input part. An ASSERT that fails in here leaves only this
    // helper, and the test goes on after the call.
    void load(const QStringList& body)
    {
        QStringList lines{"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                          "URL=http://127.0.0.1:@PORT@/results1.html"};
        // The lines are added while [Result] is open, so entries such as "Hit=." belong to it
        // until the body opens a section of its own.
        lines += body;
        ASSERT_TRUE(rig.loadText(moduleText(lines)));
        // No search is run in these tests, so the session is given the parameters of the module
        // just loaded by hand.
        rig.search.m_session->InitInstance(rig.search.m_param.get(), &rig.hform);
    }
    // debug.log, where passed-over faults are written in debug mode.
    QString debugLog() const { return Cp932::decode(rig.home.readFile(QStringLiteral("debug.log"))); }
    SearchRig rig;
};

// Debug mode for the length of a test.
struct DebugMode {
    // The flag is global. Clearing it in the destructor keeps it from reaching later tests, also
    // when an ASSERT ends this one early.
    DebugMode() { GlobalDef::g_DebugMode = true; }
    ~DebugMode() { GlobalDef::g_DebugMode = false; }
};

TEST_F(HitTest, DelimiterSplitsAndNumbersOnlyKeptHits)
{
    load({"Hit=.", "Delimiter=<hr>", "[Title]", "RegExp=<b>([^<]*)</b>", "Title=%N%:$1"});
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("<b>A</b><hr>none<hr><b>C</b>"), false, false));
    ASSERT_EQ(rig.search.Get_ResultNum(), 2);
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("1:A"));
    EXPECT_EQ(rig.search.Get_Title(2), QStringLiteral("2:C"));
    const QStringList log = rig.autotest();
    EXPECT_TRUE(log.contains(QStringLiteral("title_string=none")));
    EXPECT_TRUE(log.contains(QStringLiteral("title(2)=no match")));
    EXPECT_TRUE(log.contains(QStringLiteral("result num=2/3")));
}

TEST_F(HitTest, NoHitMatchAndEmptyPage)
{
    // Both pages give no hit, but the log tells a page without a match from an empty one.
    load({"Hit=<ol>"});
    EXPECT_FALSE(rig.search.Analyze_Result(QStringLiteral("<ul>"), false, false));
    EXPECT_FALSE(rig.search.Analyze_Result(QString(), false, false));
    const QStringList log = rig.autotest();
    EXPECT_TRUE(log.contains(QStringLiteral("hit=no match")));
    EXPECT_TRUE(log.contains(QStringLiteral("html=empty")));
}

TEST_F(HitTest, StartEndCutsAndReplaceRules)
{
    load({"Hit=.", "StartEnd=<main>,</main>", "Delimiter=<li>", "[Title]", "StartEnd=<h3>,</h3>",
          "BeforeReplace=/&nbsp;/ /", "AfterReplace=/^ +//", "[Body]", "StartEnd=<p>,</p>",
          "BeforeReplace=/<br>/\\n/"});
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("skip<main><li><h3>&nbsp;T1</h3><p>a<br>b</p></main>tail"),
                                          false, false));
    // The cut to the main part begins with the delimiter, so the first chunk is the empty text
    // before it and the real hit is number 2. No title RegExp is set here that could drop the
    // empty one.
    ASSERT_EQ(rig.search.Get_ResultNum(), 2);
    // BeforeReplace turns the reference into a blank, and AfterReplace takes that blank off the
    // front.
    EXPECT_EQ(rig.search.Get_Title(2), QStringLiteral("T1"));
    EXPECT_EQ(rig.search.Get_Record(2).Body, QStringLiteral("a\nb"));
}

TEST(SubMatchTemplate, NumbersAndPageText)
{
    // Twelve groups, so that "$12" can mean the twelfth. With only two groups the same text is
    // read as "$1" followed by a "2", which gives "a2". A number with no group, a leading zero and
    // a lone "$" stay as they are written.
    const QStringList twelve{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "L"};
    const struct {
        const char* text;
        QStringList subs;
        const char* filled;
    } cases[] = {
        {"$2|$1", {"X", "Costs $1"}, "Costs $1|X"},  // page text is never read as a placeholder
        {"$1$2", {"$", "2"}, "$2"},
        {"$12-$1", twelve, "L-a"},
        {"$12", {"a", "b"}, "a2"},
        {"$3 stays", {"a", "b"}, "$3 stays"},
        {"$05 $$1 $", {"a"}, "$05 $a $"},
        {"$1", {""}, ""},
        {"no groups $1", {}, "no groups $1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillSubMatchTemplate(QString::fromUtf8(c.text), c.subs), QString::fromUtf8(c.filled)) << c.text;
}

TEST_F(HitTest, PageTextInATitleStaysAsWritten)
{
    load({"Hit=.", "[Title]", "RegExp=<b>([^<]*)</b><i>([^<]*)</i>", "Title=$2 ($1)"});
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("<b>Shop</b><i>Costs $1</i>"), false, false));
    // The second group brings a "$1" of its own from the page. The template is filled in one pass,
    // so that text is not replaced by "Shop".
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("Costs $1 (Shop)"));
}

TEST_F(HitTest, TitleTemplateTakesOptionLabels)
{
    load({"Hit=.", "[Title]", "RegExp=(.+)", "Title=%<cat>%: $1 %<none>%."});
    // No form was filled in, so the chosen option is put into the session by hand. The title shows
    // its label "Books" and not its value "b"; a name without an option leaves nothing, hence the
    // blank before the full stop.
    rig.search.m_session->Add_Option(QStringLiteral("cat"), QStringLiteral("b"), QStringLiteral("Books"));
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("x"), false, false));
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("Books: x ."));
}

TEST_F(HitTest, ResultLinksFetchEachLinkedPageOverHttpOnly)
{
    rig.web.server().Get("/d1", [](const httplib::Request&, httplib::Response& res) { res.set_content("<b>D1</b>", "text/html"); });
    rig.web.server().Get("/d2", [](const httplib::Request&, httplib::Response& res) { res.set_content("<b>D2</b>", "text/html"); });
    load({"Hit=.", "[ResultLink]", "RegExp=<a href=\"([^\"]*)\">", "URL=$1", "ThisPage=1", "[Title]",
          "RegExp=<b>([^<]*)</b>", "Title=$1"});
    const QString page = rig.web.withPort(QStringLiteral("<b>Self</b><a href=\"http://127.0.0.1:@PORT@/d1\">"
                                                         "<a href=\"http://127.0.0.1:@PORT@/d2\"><a href=\"file:///etc/passwd\">"));
    EXPECT_TRUE(rig.search.Analyze_Result(page, false, false));
    // ThisPage makes the result page itself hit 1, and the two linked pages follow in page order.
    // The file: link is neither requested nor does it add a hit.
    ASSERT_EQ(rig.search.Get_ResultNum(), 3);
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("Self"));
    EXPECT_EQ(rig.search.Get_Title(2), QStringLiteral("D1"));
    EXPECT_EQ(rig.search.Get_URL(2), rig.url("/d1"));
    EXPECT_EQ(rig.search.Get_Title(3), QStringLiteral("D2"));
    EXPECT_EQ(rig.http.requests.size(), 2);
    EXPECT_TRUE(rig.http.requests[0].referer.isEmpty());
    // The referer is the page fetched just before, not the result page.
    EXPECT_EQ(rig.http.requests[1].referer, rig.url("/d1"));
}

TEST_F(HitTest, SymbolPairsAreSortedLongestFirstAndReplacedOnce)
{
    load({"Hit=.", "[Body]", "SymbolReplace=<s (\\w+)=(\\w+)>,$1,$2", "SymbolReplace=<t (\\w+)>,$1,T"});
    // The first rule gives ab to x and x to y, the second abc to T. The longest text is sorted to
    // the front although its rule comes last.
    rig.search.Make_Symbols(QStringLiteral("<s ab=x><s x=y><t abc>"));
    ASSERT_EQ(rig.search.symbols().size(), 3);
    EXPECT_EQ(rig.search.symbols()[0].first, QStringLiteral("abc"));
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("ab x"), false, false));
    // The "x" that came from "ab" is not turned into "y"; only the "x" of the page is.
    EXPECT_EQ(rig.search.Get_Body(1), QStringLiteral("x y"));
}

TEST_F(HitTest, BodyRendering)
{
    const std::string page = "<B>bold</b>line<BR>two foo &lt;b&gt;<!-- note --><div>d</div>"
                             "<a href=\"/a\">x</a><a class=k href='./e.html'>e</a> e.html<hr>";
    rig.web.server().Get("/dir/page", [page](const httplib::Request&, httplib::Response& res) { res.set_content(page, "text/html"); });
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/dir/page", "Hit=.", "Delimiter=<hr>", "[Body]",
                                         "AfterReplace=/foo/bar/"})));
    // A real run is needed here, because relative links are resolved against the address the page
    // was fetched from.
    ASSERT_EQ(rig.run(), SearchOk);
    ASSERT_EQ(rig.search.Get_ResultNum(), 2);
    QString base = rig.url("/");
    // The address without its closing slash, so that paths beginning with one can be added to it.
    base.chop(1);
    const QString body = rig.search.Get_Body(1);
    // The reference that spells a tag stays escaped: the reader reads the body as HTML again,
    // and "<b>" is text the page shows.
    EXPECT_TRUE(body.startsWith(QStringLiteral("boldlinetwo bar &lt;b&gt;d"))) << body.toStdString();
    // "/a" is replaced everywhere, also inside the closing link tags.
    EXPECT_TRUE(body.contains(QStringLiteral("href=\"") + base + QStringLiteral("/a\">x<") + base + QStringLiteral("/a>")))
        << body.toStdString();
    // "./e.html" is resolved from /dir/page, which gives /dir/e.html.
    EXPECT_TRUE(body.contains(QStringLiteral("href='") + base + QStringLiteral("/dir/e.html'>e<")))
        << body.toStdString();
    // The link was written as "./e.html", so the bare name in the text is not the same text and
    // stays.
    EXPECT_TRUE(body.endsWith(QStringLiteral(" e.html"))) << body.toStdString();
}

TEST_F(HitTest, EmptyBodyRendersAsNote)
{
    rig.home.writeFixtureCaption(QStringLiteral("ja"));
    rig.home.writeFixtureCaption(QStringLiteral("en"));
    CStringTable strings;
    ASSERT_TRUE(strings.InitInstance());
    // The global points to a local object, so it has to be cleared again before the test returns.
    GlobalDef::g_StringTable = &strings;
    load({"Hit=.", "Delimiter=<hr>", "[Body]", "RegExp=<p>(.*)</p>", "Body=$1"});
    rig.search.Analyze_Result(QStringLiteral("<hr>"), false, false);
    // The delimiter alone gives two empty chunks. A body RegExp without a match does not drop a
    // hit as a title RegExp does; the body stays empty and is shown as a note with the address of
    // the hit.
    ASSERT_EQ(rig.search.Get_ResultNum(), 2);
    EXPECT_EQ(rig.search.Get_Body(1), QStringLiteral("\r\n") + fixtureString(Caption::ResultHasNoText) + QStringLiteral("\r\n\r\n")
                                          + fixtureString(Caption::AddressLabel) + rig.search.Get_URL(1));
    // With two hits, 0 and 3 are the numbers just outside the range.
    EXPECT_EQ(rig.search.Get_Body(0), QString());
    EXPECT_EQ(rig.search.Get_Body(3), QString());
    GlobalDef::g_StringTable = nullptr;
}

// A start marker that is missing leaves the cursor at that marker's length, so the next pair
// may find its marker before the end of the earlier cut.
TEST_F(HitTest, MissingStartMarkerPutsTheCursorAtItsLength)
{
    // "<i>zero</i>" is 11 characters: the second "<i>" begins at the 12th, where the cursor
    // stands after the 12-character marker "<nothere-12>" was not found.
    load({"Hit=.", "[Title]", "StartEnd=<b>,</b>", "StartEnd=<nothere-12>,x", "StartEnd=<i>,</i>"});
    // The first pair has already moved the cursor to the end of the bold text. Only the missing
    // marker takes it back far enough to find "early", and the cuts are joined in the order of the
    // rules, not of the page.
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("<i>zero</i><i>early</i><b>bold</b>"), false, false));
    ASSERT_EQ(rig.search.Get_ResultNum(), 1);
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("boldearly"));
    // One character further in, the second "<i>" lies before the cursor.
    load({"Hit=.", "[Title]", "StartEnd=<b>,</b>", "StartEnd=<nothere-013>,x", "StartEnd=<i>,</i>"});
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("<i>zero</i><i>early</i><b>bold</b>"), false, false));
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("bold"));
}

TEST_F(HitTest, ThisPageHitHasTheResultPagesFinalAddress)
{
    // The request carries a query, but the page that answers in the end is another one, and its
    // address is the one the hit must have.
    rig.web.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/results1.html");
    });
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/moved?q=%<q>%", "Hit=<ul class=\"hits\">",
                                         "[ResultLink]", "RegExp=<a href=\"(nowhere)\">", "URL=$1", "ThisPage=1"})));
    // The answer has to be there before the run, which fills it into the address.
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
    ASSERT_EQ(rig.run(), SearchOk);
    ASSERT_EQ(rig.search.Get_ResultNum(), 1);
    EXPECT_EQ(rig.search.Get_URL(1), rig.url("/results1.html"));
}

TEST_F(HitTest, MakeSymbolsStartsAnewAndKeepsPairsWithoutRules)
{
    load({"Hit=.", "[Body]", "SymbolReplace=<s (\\w+)=(\\w+)>,$1,$2"});
    rig.search.Make_Symbols(QStringLiteral("<s aa=1><s bb=2>"));
    ASSERT_EQ(rig.search.symbols().size(), 2);
    // Each call begins with an empty list, so aa and bb are gone, and a page without a match
    // leaves no pairs at all.
    rig.search.Make_Symbols(QStringLiteral("<s cc=3>"));
    ASSERT_EQ(rig.search.symbols().size(), 1);
    EXPECT_EQ(rig.search.symbols()[0], (QPair<QString, QString>{QStringLiteral("cc"), QStringLiteral("3")}));
    rig.search.Make_Symbols(QStringLiteral("nothing"));
    EXPECT_TRUE(rig.search.symbols().isEmpty());
    // A module without SymbolReplace rules leaves the pairs as they were.
    rig.search.Make_Symbols(QStringLiteral("<s dd=4>"));
    // The pairs belong to the search and live on when another module is loaded.
    load({"Hit=."});
    rig.search.Make_Symbols(QStringLiteral("<s ee=5>"));
    ASSERT_EQ(rig.search.symbols().size(), 1);
    EXPECT_EQ(rig.search.symbols()[0].first, QStringLiteral("dd"));
}

TEST_F(HitTest, SymbolPairsReplaceEachTextOnceLongestFirst)
{
    load({"Hit=.", "[Body]", "SymbolReplace=<s ([^ >]+) ([^ >]*)>,$1,$2"});
    rig.search.Make_Symbols(QStringLiteral("<s ab X><s abc Y><s b Z><s c W><s 0 N><s sym S><s ab dup>"));
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("abcd ab b-c symbol_001 0"), false, false));
    // The longest text that begins at a place wins, the first of two equal ones, and neither a
    // replacement nor a numbered stand-in is read again.
    EXPECT_EQ(rig.search.Get_Body(1), QStringLiteral("Yd X Z-W SZol_NN1 N"));
}

// A 450 KB body with 20,000 relative links and a 500 KB body with 50,000 symbol pairs took
// 15 s and 43 s when each link and pair went over the whole body once.
TEST_F(HitTest, OpeningAHitIsLinearInLinksAndSymbolPairs)
{
    // The colons on both sides keep the texts apart: without them the text for 1 would also be
    // found inside 11 and 100.
    QString symbols;
    QString body;
    for (int i = 0; i < 50000; ++i) {
        symbols += QStringLiteral("<s :%1: [%1]>").arg(i);
        body += QStringLiteral(":%1: ").arg(i);
    }
    QString links;
    // Each link has a folder of its own, so there are 20,000 different texts to replace.
    for (int i = 0; i < 20000; ++i)
        links += QStringLiteral("<a href=\"./d%1/p.html\">l</a>").arg(i);
    const std::string page = (symbols + body + links).toStdString();
    rig.web.server().Get("/big/page", [page](const httplib::Request&, httplib::Response& res) {
        res.set_content(page, "text/html");
    });
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                                         "URL=http://127.0.0.1:@PORT@/big/page", "Hit=.", "[Body]",
                                         "SymbolReplace=<s ([^ >]+) ([^ >]*)>,$1,$2"})));
    // No time is measured. Work that grows with the square of the input shows as a run of many
    // seconds; the checks below guard the result.
    ASSERT_EQ(rig.run(), SearchOk);
    ASSERT_EQ(rig.search.symbols().size(), 50000);
    const QString rendered = rig.search.Get_Body(1);
    // The pairs are also applied to the markup they were read from, so both halves of the first
    // one show [0].
    EXPECT_TRUE(rendered.startsWith(QStringLiteral("<s [0] [0]><s [1] [1]>"))) << rendered.left(40).toStdString();
    EXPECT_TRUE(rendered.contains(QStringLiteral("[49998] [49999] <a href=\"") + rig.url("/big/d0/p.html")));
    EXPECT_TRUE(rendered.endsWith(QStringLiteral("<a href=\"") + rig.url("/big/d19999/p.html") + QStringLiteral("\">l</a>")));
}

// 28 rules that each double the text grew a hit to 5 GB.
TEST_F(HitTest, ReplaceRulesCannotGrowATextWithoutEnd)
{
    // Rules that are passed over are reported only in debug mode, and the test reads those
    // reports.
    DebugMode debug;
    QStringList lines{"Hit=.", "[Title]"};
    // The rule writes each character twice. From 20 characters, 28 such rules would reach 20 ·
    // 2^28, more than five thousand million.
    for (int i = 0; i < 28; ++i)
        lines << "BeforeReplace=/./$&$&/";
    // This rule still runs after others were skipped, and it shortens the long title to one
    // letter.
    lines << "AfterReplace=/.+/T/" << "[Body]";
    for (int i = 0; i < 28; ++i)
        lines << "BeforeReplace=/./$&$&/";
    for (int i = 0; i < 28; ++i)
        lines << "AfterReplace=/./$&$&/";
    load(lines);
    const QString hit = QStringLiteral("0123456789abcdefghij");
    ASSERT_TRUE(rig.search.Analyze_Result(hit, false, false));
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("T"));
    // The limit depends on the length of the text the rules start from, here the 20 characters of
    // the hit.
    const qsizetype cap = CSearch::maxRuleResult(hit.size());
    const QString body = rig.search.Get_Record(1).Body;
    EXPECT_LE(body.size(), cap);
    // Doubling goes on while the result fits: 20 · 2^7 = 2560, and 5120 would not.
    EXPECT_EQ(body.size(), 2560);
    // Seven doublings turn each character into 2^7 = 128 copies.
    EXPECT_TRUE(body.startsWith(QStringLiteral("0").repeated(128) + QStringLiteral("1")));
    // AfterReplace works when the body is rendered, so its limit is reckoned from the 2560
    // characters already stored. Two doublings give 10240, and a third would give 20480.
    EXPECT_LE(rig.search.Get_Body(1).size(), CSearch::maxRuleResult(body.size()));
    const QString log = debugLog();
    EXPECT_TRUE(log.contains(QStringLiteral("[Body] BeforeReplace rule 8 skipped"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Body] BeforeReplace rule 28 skipped"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Title] BeforeReplace rule 8 skipped"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Body] AfterReplace rule 3 skipped"))) << log.toStdString();
}

// An 8 MB page gave 2,000,001 hits.
TEST_F(HitTest, OneResultPageGivesAtMostTenThousandHits)
{
    DebugMode debug;
    load({"Hit=.", "Delimiter=<li>"});
    // A delimiter at the very front leaves an empty chunk before it, so 20,000 of them make 20,001
    // chunks. The empty one uses up one of the allowed places.
    ASSERT_TRUE(rig.search.Analyze_Result(QStringLiteral("<li>h").repeated(20000), false, false));
    EXPECT_EQ(rig.search.Get_ResultNum(), CSearch::kMaxHitsPerPage);
    EXPECT_EQ(rig.search.Get_Title(CSearch::kMaxHitsPerPage), QStringLiteral("h"));
    EXPECT_TRUE(rig.autotest().contains(QStringLiteral("result num=10000/10000")));
    EXPECT_TRUE(debugLog().contains(QStringLiteral("the result page has 20001 hits; only the first 10000 are taken")));
    // Exactly as many chunks as allowed: nothing left out.
    ASSERT_TRUE(rig.search.Analyze_Result(QStringLiteral("<li>h").repeated(9999), false, false));
    EXPECT_EQ(rig.search.Get_ResultNum(), 10000);
    EXPECT_EQ(rig.search.Get_Title(1), QString());

    // Result links the same way (links that are no web address are not fetched).
    load({"Hit=.", "[ResultLink]", "RegExp=<a href=\"([^\"]*)\">", "URL=$1", "ThisPage=1"});
    // The 10,005 links and the page itself make 10,006. Links that are not fetched still count
    // towards the limit.
    ASSERT_TRUE(rig.search.Analyze_Result(QStringLiteral("<a href=\"x\">").repeated(10005), false, false));
    EXPECT_EQ(rig.search.Get_ResultNum(), CSearch::kMaxHitsPerPage);
    EXPECT_TRUE(rig.http.requests.isEmpty());
    EXPECT_TRUE(debugLog().contains(QStringLiteral("the result page has 10006 hits")));
}

}  // namespace

// Hit extraction lets the event loop run on the thread's one clock, never per hit: not before
// 20 ms have passed since any run on this thread, once when they have.
TEST_F(HitTest, ManyHitsLetTheEventLoopRunOnTheThreadsClock)
{
    load({"Hit=.", "Delimiter=<hr>", "[Title]", "RegExp=<b>([^<]*)</b>", "Title=$1"});
    // The page ends with a delimiter, so one more, empty chunk follows the 300 hits.
    const QString page = QStringLiteral("<b>hit</b><hr>").repeated(300);
    EventPump::Clock::time_point now{};
    // The time is held by a local variable and moves only between the cases; the clock must be put
    // back before that variable is gone.
    EventPump::Set_ClockForTests([&now] { return now; });
    struct Case {
        int advanceMs;
        bool ranElsewhere;  // another loop ran the event loop just before
        long long runs;
    };
    // No time has passed in the first case. In the second, 25 ms make one run due, and no more
    // follow for the other hits because the clock stands still. In the third the run elsewhere has
    // just used up the interval.
    for (const Case c : {Case{0, false, 0}, Case{25, false, 1}, Case{25, true, 0}}) {
        now += std::chrono::milliseconds(c.advanceMs);
        if (c.ranElsewhere)
            EventPump::Shared().Pump_Now();
        // Read after the run elsewhere, so that only runs made by the extraction are counted.
        const long long before = EventPump::Count();
        ASSERT_TRUE(rig.search.Analyze_Result(page, false, false));
        EXPECT_EQ(EventPump::Count() - before, c.runs) << c.advanceMs << " ms, elsewhere " << c.ranElsewhere;
    }
    EventPump::Set_ClockForTests({});
}
