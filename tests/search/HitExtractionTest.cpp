// Cutting hits out of result pages and rendering their bodies.
#include "SearchTestSupport.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "modules/CModuleParam.h"
#include "search/CSearchSession.h"
#include "search/SubMatchTemplate.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

class HitTest : public ::testing::Test {
protected:
    void load(const QStringList& body)
    {
        QStringList lines{"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                          "URL=http://127.0.0.1:@PORT@/results1.html"};
        lines += body;
        ASSERT_TRUE(rig.loadText(moduleText(lines)));
        rig.search.m_session->InitInstance(rig.search.m_param.get(), &rig.hform);
    }
    SearchRig rig;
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
    ASSERT_EQ(rig.search.Get_ResultNum(), 2);
    EXPECT_EQ(rig.search.Get_Title(2), QStringLiteral("T1"));
    EXPECT_EQ(rig.search.Get_Record(2).Body, QStringLiteral("a\nb"));
}

TEST(SubMatchTemplate, NumbersAndPageText)
{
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
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("Costs $1 (Shop)"));
}

TEST_F(HitTest, TitleTemplateTakesOptionLabels)
{
    load({"Hit=.", "[Title]", "RegExp=(.+)", "Title=%<cat>%: $1 %<none>%."});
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
    ASSERT_EQ(rig.search.Get_ResultNum(), 3);
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("Self"));
    EXPECT_EQ(rig.search.Get_Title(2), QStringLiteral("D1"));
    EXPECT_EQ(rig.search.Get_URL(2), rig.url("/d1"));
    EXPECT_EQ(rig.search.Get_Title(3), QStringLiteral("D2"));
    EXPECT_EQ(rig.http.requests.size(), 2);
    EXPECT_TRUE(rig.http.requests[0].referer.isEmpty());
    EXPECT_EQ(rig.http.requests[1].referer, rig.url("/d1"));
}

TEST_F(HitTest, SymbolPairsAreSortedLongestFirstAndReplacedOnce)
{
    load({"Hit=.", "[Body]", "SymbolReplace=<s (\\w+)=(\\w+)>,$1,$2", "SymbolReplace=<t (\\w+)>,$1,T"});
    rig.search.Make_Symbols(QStringLiteral("<s ab=x><s x=y><t abc>"));
    ASSERT_EQ(rig.search.symbols().size(), 3);
    EXPECT_EQ(rig.search.symbols()[0].first, QStringLiteral("abc"));
    EXPECT_TRUE(rig.search.Analyze_Result(QStringLiteral("ab x"), false, false));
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
    ASSERT_EQ(rig.run(), SearchOk);
    ASSERT_EQ(rig.search.Get_ResultNum(), 2);
    QString base = rig.url("/");
    base.chop(1);
    const QString body = rig.search.Get_Body(1);
    EXPECT_TRUE(body.startsWith(QStringLiteral("boldlinetwo bar <b>d"))) << body.toStdString();
    // "/a" is replaced everywhere, also inside the closing link tags.
    EXPECT_TRUE(body.contains(QStringLiteral("href=\"") + base + QStringLiteral("/a\">x<") + base + QStringLiteral("/a>")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("href='") + base + QStringLiteral("/dir/e.html'>e<")))
        << body.toStdString();
    EXPECT_TRUE(body.endsWith(QStringLiteral(" e.html"))) << body.toStdString();
}

TEST_F(HitTest, EmptyBodyRendersAsNote)
{
    rig.home.writeFixtureCaption(QStringLiteral("ja"));
    rig.home.writeFixtureCaption(QStringLiteral("en"));
    CStringTable strings;
    ASSERT_TRUE(strings.InitInstance());
    GlobalDef::g_StringTable = &strings;
    load({"Hit=.", "Delimiter=<hr>", "[Body]", "RegExp=<p>(.*)</p>", "Body=$1"});
    rig.search.Analyze_Result(QStringLiteral("<hr>"), false, false);
    ASSERT_EQ(rig.search.Get_ResultNum(), 2);
    EXPECT_EQ(rig.search.Get_Body(1), QStringLiteral("\r\n") + fixtureString(240) + QStringLiteral("\r\n\r\n")
                                          + fixtureString(241) + rig.search.Get_URL(1));
    EXPECT_EQ(rig.search.Get_Body(0), QString());
    EXPECT_EQ(rig.search.Get_Body(3), QString());
    GlobalDef::g_StringTable = nullptr;
}

}  // namespace
