// Input pages: the page keys, the ordered control list and the getters over pages.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Puts the module header before the pages; sections given in the body follow in the order they are
// added, which is what numbers the pages.
QStringList module(const QStringList& body)
{
    return QStringList{QStringLiteral("[Module]"), QStringLiteral("Name=Pages")} + body;
}

TEST(InputPage, ReadsEveryPageKey)
{
    TempHome home;
    CModuleParam m;
    ASSERT_TRUE(m.InitInstance(placeFixture(home, QStringLiteral("fl_all_keys.pr1"))));
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("First page"));
    // The port token is still in the URL: loading the module does not fill it in.
    EXPECT_EQ(m.Get_InputURL(1), QStringLiteral("http://127.0.0.1:@PORT@/form"));
    ASSERT_EQ(m.Get_InputHiddenNum(1), 2);
    EXPECT_EQ(m.Get_InputHiddenTag(1, 1), QStringLiteral("lang"));
    EXPECT_EQ(m.Get_InputHiddenValue(1, 1), QStringLiteral("ja"));
    EXPECT_EQ(m.Get_InputHiddenTag(1, 2), QStringLiteral("flag"));
    // A Hidden line may lack a value and still counts, with an empty one.
    EXPECT_EQ(m.Get_InputHiddenValue(1, 2), QString());
    ASSERT_EQ(m.Get_InputJudgeNum(1), 2);
    EXPECT_EQ(m.Get_InputJudgeProc(1, 1), QStringLiteral("exec"));
    EXPECT_EQ(m.Get_InputJudgeRegExp(1, 1), QStringLiteral("form"));
    EXPECT_EQ(m.Get_InputJudgeMessage(1, 1), QStringLiteral("Fill in the form"));
    EXPECT_EQ(m.Get_InputJudgeMessage(1, 2), QString());
    EXPECT_TRUE(m.Get_InputAutoJump(1));
    EXPECT_FALSE(m.Get_InputAutoJump(2));
    EXPECT_EQ(m.Get_SubmitTag(1), QStringLiteral("btn"));
    EXPECT_EQ(m.Get_SubmitValue(1), QStringLiteral("Search"));
    // The controls in file order, whatever their kind.
    const int kinds[] = {1, 2, 3, 4, 101, 5};
    ASSERT_EQ(m.Get_InputOrderNum(1), 6);
    for (int position = 1; position <= 6; ++position) {
        EXPECT_EQ(m.Get_InputOrder(1, position), kinds[position - 1]);
        EXPECT_EQ(m.Get_InputOrderCtrlIdx(1, position), QStringLiteral("1"));
    }
    EXPECT_EQ(m.Get_InputOrderLabel(1, 5), QStringLiteral("Genre"));
    // Position 5 is the RegSelect, whose tags belong to its items and are counted from 1, so item
    // 0 is empty. The Check at position 6 has one tag of its own and is asked with 0.
    EXPECT_EQ(m.Get_InputOrderTag(1, 5, 1), QStringLiteral("genre"));
    EXPECT_EQ(m.Get_InputOrderTag(1, 5, 0), QString());
    EXPECT_EQ(m.Get_InputOrderTag(1, 6, 0), QStringLiteral("ad"));
}

// The Submit line stands on page 1, but its method is asked with IsPost(2): that call tells how
// page 2 is reached, and so looks at the page before it. The form index and the button are asked
// of page 1 itself.
TEST(InputPage, SubmitLinesSetFormMethodAndButton)
{
    const struct {
        QStringList lines;
        int formIdx;
        bool post;
        QString tag;
        QString value;
    } cases[] = {
        {{QStringLiteral("Submit=1,post")}, 1, true, {}, {}},
        {{QStringLiteral("Submit=1,POST")}, 1, true, {}, {}},
        {{QStringLiteral("Submit=1, post")}, 1, false, {}, {}},
        {{QStringLiteral("Submit=1")}, 0, false, {}, {}},
        {{QStringLiteral("Submit=x,post")}, 0, false, {}, {}},
        {{QStringLiteral("Submit=")}, 0, false, {}, {}},
        {{QStringLiteral("Submit=2.5,get")}, 2, false, {}, {}},
        {{QStringLiteral("Submit=3.5,get")}, 4, false, {}, {}},
        {{QStringLiteral("Submit= 2 ,post")}, 2, true, {}, {}},
        {{QStringLiteral("Submit=1,get,btn,Search\\, now")}, 1, false, QStringLiteral("btn"), QStringLiteral("Search, now")},
        {{QStringLiteral("Submit=1,get,btn,a,b")}, 1, false, QStringLiteral("btn"), QStringLiteral("a,b")},
        {{QStringLiteral("Submit=1,get,btn,go"), QStringLiteral("Submit=2,post")}, 2, true, QStringLiteral("btn"), QStringLiteral("go")},
        {{QStringLiteral("Submit=3,get"), QStringLiteral("Submit=40000,post")}, 3, true, {}, {}},
    };
    TempHome home;
    for (const auto& c : cases) {
        CModuleParam m;
        // The empty second page gives IsPost(2) an existing page to be asked about.
        m.InitInstance(placeModule(home, module(inputPage(c.lines) + inputPage({}))));
        const std::string what = c.lines.join(QLatin1Char('|')).toStdString();
        // A half is rounded to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Spaces around the
        // number do no harm. 40000 is not taken as an index, so the 3 of the earlier line stays.
        EXPECT_EQ(m.Get_InputFormIdx(1), c.formIdx) << what;
        // The method must be "post" in any case but without a space before it. "x,post" has no
        // number and sets no method, whereas "40000,post" still does, even though its index is
        // refused.
        EXPECT_EQ(m.IsPost(2, false), c.post) << what;
        EXPECT_EQ(m.Get_SubmitTag(1), c.tag) << what;
        // A later Submit line replaces only what it holds: after "1,get,btn,go" and "2,post" the
        // form is 2 and the method POST, but the button is still "btn" with "go". Commas after the
        // third belong to the value.
        EXPECT_EQ(m.Get_SubmitValue(1), c.value) << what;
    }
}

// Hidden and Judge lines add up, while of several valid RegComment lines the last one counts, as
// page 2 shows.
TEST(InputPage, HiddenJudgeRegCommentAndAutoJumpLines)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeModule(home, module(inputPage({
        QStringLiteral("Hidden=q"), QStringLiteral("Hidden=q,a,b"), QStringLiteral("Hidden="),
        QStringLiteral("Judge= exec , pattern "), QStringLiteral("Judge=exec"),
        QStringLiteral("Judge=fail,a\\,b,one\\ntwo"), QStringLiteral("Judge=a\\,b,x"),
        QStringLiteral("RegComment=(\\d+),$1 hits"), QStringLiteral("RegComment=(a,b),$1"),
        QStringLiteral("RegComment="), QStringLiteral("AutoJump= 1"),
    }) + inputPage({QStringLiteral("RegComment=x,1"), QStringLiteral("RegComment=y,2"),
                    QStringLiteral("AutoJump=true")}))));
    ASSERT_EQ(m.Get_InputHiddenNum(1), 2);
    EXPECT_EQ(m.Get_InputHiddenValue(1, 1), QString());
    EXPECT_EQ(m.Get_InputHiddenValue(1, 2), QStringLiteral("a,b"));
    // Four Judge lines, three entries: "Judge=exec" has no pattern and is dropped.
    ASSERT_EQ(m.Get_InputJudgeNum(1), 3);
    EXPECT_EQ(m.Get_InputJudgeProc(1, 1), QStringLiteral("exec"));
    // Spaces around the procedure name are cut off, but those in the pattern stay, since they are
    // part of what must match.
    EXPECT_EQ(m.Get_InputJudgeRegExp(1, 1), QStringLiteral(" pattern "));
    EXPECT_EQ(m.Get_InputJudgeRegExp(1, 2), QStringLiteral("a,b"));
    EXPECT_EQ(m.Get_InputJudgeMessage(1, 2), QStringLiteral("one\ntwo"));
    EXPECT_EQ(m.Get_InputJudgeProc(1, 3), QStringLiteral("a&com:b"));  // Proc keeps the token
    // " 1" counts as on, whereas the word "true" on page 2 does not.
    EXPECT_TRUE(m.Get_InputAutoJump(1));
    EXPECT_FALSE(m.Get_InputAutoJump(2));
    // A RegComment with an unescaped comma has three fields and is ignored.
    m.Make_InputRegComment(1, QStringLiteral("found 42 items"));
    // The ignored "(a,b),$1" line must not displace the valid one before it, which turns "42" into
    // "42 hits".
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("42 hits"));
    m.Make_InputRegComment(2, QStringLiteral("y"));
    EXPECT_EQ(m.Get_InputComment(2), QStringLiteral("2"));
}

// Pages 2 and 4 have a Submit line and pages 1 and 3 have none, which shows where each question
// looks: the form index looks forward, the method and IsSubmit look at the page before, and the
// next URL at the page after.
TEST(InputPage, FormIndexMethodAndSubmitFollowThePages)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeModule(home, module(
        inputPage({QStringLiteral("URL=http://a/1")}) +
        inputPage({QStringLiteral("Submit=2,post"), QStringLiteral("URL=http://a/2")}) +
        inputPage({QStringLiteral("URL=http://a/3")}) +
        inputPage({QStringLiteral("Submit=1,get")}) +
        QStringList{QStringLiteral("[Result]"), QStringLiteral("URL=http://a/result")})));
    // Indexed by page, from 0 to 5, with the outer two not existing. A page without a Submit line
    // takes the index of the next page that has one: page 1 gets 2 from page 2, and page 3 gets 1
    // from page 4.
    const int formIdx[] = {0, 2, 2, 1, 1, 0};
    for (int page = 0; page <= 5; ++page)
        EXPECT_EQ(m.Get_InputFormIdx(page), formIdx[page]) << page;
    EXPECT_FALSE(m.IsPost(1, false));
    EXPECT_FALSE(m.IsPost(2, false));
    EXPECT_TRUE(m.IsPost(3, false));
    EXPECT_FALSE(m.IsPost(5, false));
    // With the second argument true the page number does not matter: the last page is meant, here
    // page 4 with its "get".
    EXPECT_FALSE(m.IsPost(0, true));  // the last page sends with GET
    EXPECT_FALSE(m.IsSubmit(1));
    EXPECT_FALSE(m.IsSubmit(2));
    EXPECT_TRUE(m.IsSubmit(3));
    // Page 4 has a Submit line itself, but the answer depends on page 3, which has none. Page 5 is
    // false although page 4 has one, because page 5 does not exist.
    EXPECT_FALSE(m.IsSubmit(4));
    EXPECT_FALSE(m.IsSubmit(5));
    EXPECT_EQ(m.Get_NextURL(1), QStringLiteral("http://a/2"));
    // After the last input page comes the URL of the [Result] section.
    EXPECT_EQ(m.Get_NextURL(4), QStringLiteral("http://a/result"));
    EXPECT_EQ(m.Get_NextURL(0), QString());
    EXPECT_EQ(m.Get_NextURL(5), QString());

    // Without any input page there is no last page either, so the second argument must not lead to
    // a read before the start of the list.
    CModuleParam empty;
    empty.InitInstance(placeModule(home, module({})));
    EXPECT_FALSE(empty.IsPost(1, true));
    EXPECT_EQ(empty.Get_InputFormIdx(1), 0);
}

TEST(InputPage, LooksControlsUpByNameInFileOrder)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeModule(home, module(inputPage({
        QStringLiteral("Text=First,q"), QStringLiteral("Select=S1,s;A,a"),
        QStringLiteral("Check=C,c"), QStringLiteral("Select=S2,q;B,b"),
        QStringLiteral("RegSelect=R,x,$1;r1,$1;r2,$1"), QStringLiteral("Area=M,m"),
    }))));
    // Two kinds of answer for one name: Get_InputOrder2 gives the kind of the control,
    // Get_InputOrderIdx its position on the page. For "q" both are 1, a Text in first place; for
    // "c" the kind is 5 while the position would be 3.
    EXPECT_EQ(m.Get_InputOrder2(1, QStringLiteral("q")), 1);  // the first of two "q"
    EXPECT_EQ(m.Get_InputOrderIdx(1, QStringLiteral("q")), 1);
    EXPECT_EQ(m.Get_InputOrder2(1, QStringLiteral("c")), 5);
    EXPECT_EQ(m.Get_InputOrderCtrlIdx2(1, QStringLiteral("m")), 1);
    EXPECT_EQ(m.Get_InputOrderIdx(1, QStringLiteral("r1")), 5);  // a RegSelect by its first item
    // Only the first item stands for the RegSelect, so its second tag is not found and gives 0.
    // Names are also compared in exact case, as "Q" shows.
    EXPECT_EQ(m.Get_InputOrderIdx(1, QStringLiteral("r2")), 0);
    EXPECT_EQ(m.Get_InputOrderIdx(1, QStringLiteral("Q")), 0);
    // Position 4 is S2, the second Select, so the index within its kind is "2".
    EXPECT_EQ(m.Get_InputOrderCtrlIdx(1, 4), QStringLiteral("2"));
    EXPECT_EQ(m.Get_InputOrderTag(1, 5, 2), QStringLiteral("r2"));
    EXPECT_EQ(m.Get_InputOrderTag(1, 5, 3), QString());
    EXPECT_EQ(m.Get_InputOrderLabel(1, 6), QStringLiteral("M"));
    // Out of range answers are empty.
    EXPECT_EQ(m.Get_InputOrder(1, 0), 0);
    EXPECT_EQ(m.Get_InputOrder(1, 7), 0);
    EXPECT_EQ(m.Get_InputOrderCtrlIdx(1, 7), QString());
    EXPECT_EQ(m.Get_InputOrderLabel(2, 1), QString());
    EXPECT_EQ(m.Get_InputOrderNum(-1), 0);
    EXPECT_EQ(m.Get_InputOrder2(2, QStringLiteral("q")), 0);
    EXPECT_EQ(m.Get_InputComment(2), QString());
    EXPECT_EQ(m.Get_InputHiddenTag(1, 1), QString());
    EXPECT_EQ(m.Get_InputJudgeProc(0, 1), QString());
}

// Three outcomes differ: a match fills the template, a page without a match empties the comment,
// and a pattern that does not compile or a template that asks for a missing group leaves "Before"
// in place.
TEST(InputPage, RegCommentFillsTheCommentFromTheFetchedPage)
{
    TempHome home;
    // Twelve groups, to tell "$12" from "$1" followed by "2". "$12$1" must give "la"; filling "$1"
    // first would give "a2a".
    const QString twelve = QStringLiteral("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)");
    const struct {
        QString regComment;
        QString html;
        QString comment;
    } cases[] = {
        {QStringLiteral("RegComment=(\\d+) HITS,$1 hits"), QStringLiteral("about 42 hits"), QStringLiteral("42 hits")},
        {QStringLiteral("RegComment=(\\d+) hits,$1 hits"), QStringLiteral("none"), QString()},
        {QStringLiteral("RegComment=(\\d+)-(\\d+),$3 hits"), QStringLiteral("1-2"), QStringLiteral("Before")},
        {QStringLiteral("RegComment=") + twelve + QStringLiteral(",$12$1"), QStringLiteral("abcdefghijkl"), QStringLiteral("la")},
        {QStringLiteral("RegComment=(x)(\\$\\d),$2$1"), QStringLiteral("x$1"), QStringLiteral("xx")},
        {QStringLiteral("RegComment=(,$1"), QStringLiteral("("), QStringLiteral("Before")},
        {QStringLiteral("RegComment=(a)|(b),[$2]"), QStringLiteral("a"), QStringLiteral("[]")},
    };
    for (const auto& c : cases) {
        CModuleParam m;
        m.InitInstance(placeModule(home, module(inputPage({QStringLiteral("Comment=Before"), c.regComment}))));
        // Placeholders are filled from the highest number down, and text already put in is
        // searched again. For "x$1" the template "$2$1" becomes "$1$1" and then "xx". A group that
        // took no part in the match fills in as empty, hence "[]".
        m.Make_InputRegComment(1, c.html);
        EXPECT_EQ(m.Get_InputComment(1), c.comment) << c.regComment.toStdString();
    }
    // The template stays: another page computes the comment afresh.
    CModuleParam m;
    m.InitInstance(placeModule(home, module(inputPage({QStringLiteral("RegComment=(\\d+),$1 hits")}))));
    m.Make_InputRegComment(1, QStringLiteral("7"));
    m.Make_InputRegComment(1, QStringLiteral("9"));
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("9 hits"));
    // Pages 0 and 2 don't exist, so these calls must change nothing on page 1.
    m.Make_InputRegComment(0, QStringLiteral("1"));
    m.Make_InputRegComment(2, QStringLiteral("1"));
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("9 hits"));
}

TEST(InputPage, AFetchedPageCannotBlowTheCommentUp)
{
    // Sub-match 2 holds "$1" many times and each is filled with sub-match 1 in the next pass:
    // left alone that makes billions of characters. The comment then stays as it was.
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeModule(home, module(inputPage({QStringLiteral("Comment=Before"),
                                                       QStringLiteral("RegComment=(a*)-(.*),$2 ($1)")}))));
    // Group 1 holds 100,000 letters and group 2 holds 50,000 copies of "$1". Filling them would
    // make 5,000,000,000 characters, so the limit has to act before the text is built.
    const QString page = QString(100000, QLatin1Char('a')) + QLatin1Char('-') + QStringLiteral("$1").repeated(50000);
    m.Make_InputRegComment(1, page);
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("Before"));
    // A long but ordinary fill still works.
    m.Make_InputRegComment(1, QString(100000, QLatin1Char('a')) + QStringLiteral("-$1$1"));
    // The template "$2 ($1)" first becomes "$1$1 ($1)" and then three runs of 100,000 letters,
    // 300,003 characters in all. A limit set lower than that would break this case.
    EXPECT_EQ(m.Get_InputComment(1), QString(100000, QLatin1Char('a')).repeated(2) + QStringLiteral(" (") +
                                         QString(100000, QLatin1Char('a')) + QLatin1Char(')'));
}

// The return value separates a search that was stopped from one that found nothing. The first
// gives false and keeps the comment, the second gives true and empties it.
TEST(InputPage, ARunawayRegCommentPatternIsReportedAndLeavesTheComment)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeModule(home, module(inputPage({QStringLiteral("Comment=Before"),
                                                       QStringLiteral("RegComment=^(\\w+\\s?)*$,$1")}))));
    // Exponential backtracking on this page; the engine's limits stop it, and the caller hears
    // of it instead of an empty comment.
    EXPECT_FALSE(m.Make_InputRegComment(1, QString(5000, QLatin1Char('a')) + QStringLiteral(" a a a a a a a!")));
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("Before"));
    // The pattern can be asked for by page, so a caller that gets false can name the one that
    // failed.
    EXPECT_EQ(m.Get_InputRegCommentPattern(1), QStringLiteral("^(\\w+\\s?)*$"));
    // A page without a match empties it, as before.
    EXPECT_TRUE(m.Make_InputRegComment(1, QStringLiteral("a!")));
    // The "!" fits neither the word characters nor the optional space, so the pattern can't reach
    // the end of the text. On so short a page that is settled well within the limits.
    EXPECT_EQ(m.Get_InputComment(1), QString());
}

}  // namespace
