/*
 * Checks how CHtmlTag2 finds the occurrences of one tag name in a text and what it reports about
 * them. Initialize scans the text and returns the count; the getters and Replace_Tags then work
 * from that scan, with occurrences numbered from 1. Lists passed in or out carry an extra entry at
 * index 0: the text before the first occurrence for Get_NoTagArea, an ignored one for
 * Replace_Tags. A new scan replaces the old one, so several tests reuse one object on purpose. Two
 * things live outside the object: GlobalDef::g_Lang, which changes trimming, and the EventPump
 * counter, which the large-page test compares with elapsed time.
 */
#include "core/GlobalDef.h"
#include "web/CHtmlTag2.h"
#include "core/EventPump.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// For a closed element, entries 1 to 4 hold the start of the opening tag, the start of the
// content, the start of the closing tag and the place just past the element, all counted from 1.
// Entry 0 is 0 in the results compared whole here.
std::array<int, 5> positions(const CHtmlTag2& tag, int idx)
{
    std::array<int, 5> p{};
    tag.Get_Position(idx, p);
    return p;
}

}  // namespace

TEST(CHtmlTag2, SameTagOpeningAgainLeavesTheFirstUnclosed)
{
    CHtmlTag2 tag;
    const QString text = QStringLiteral("<p>a<p>b</p>");
    ASSERT_EQ(tag.Initialize(QStringLiteral("p"), text), 2);
    EXPECT_TRUE(tag.IsNoClose(1));
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("a"));
    // The second <p> starts at 5, so the first element ends there. With no closing tag to point
    // at, entry 3 equals the content start, 4.
    EXPECT_EQ(positions(tag, 1), (std::array<int, 5>{0, 1, 4, 4, 5}));  // ends at the second <p>
    EXPECT_FALSE(tag.IsNoClose(2));
    EXPECT_EQ(tag.Get_Text(2, false), QStringLiteral("b"));
    // The content "b" is at 8, "</p>" starts at 9, and 13 is one past the 12 characters of the
    // text.
    EXPECT_EQ(positions(tag, 2), (std::array<int, 5>{0, 5, 8, 9, 13}));
}

// When an element follows the unclosed tag directly, the item takes that whole element and stops,
// so " more" counts as text outside the item and survives a replacement.
TEST(CHtmlTag2, UnclosedItemTakesTheNextElement)
{
    CHtmlTag2 tag;
    const QString text = QStringLiteral("<li><a href=x>L</a> more<li>");
    ASSERT_EQ(tag.Initialize(QStringLiteral("li"), text), 2);
    EXPECT_TRUE(tag.IsNoClose(1));
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("<a href=x>L</a>"));
    // "<li>" fills 1 to 4, "<a href=x>" 5 to 14, "L" is 15 and "</a>" 16 to 19, so the item ends
    // at 20.
    EXPECT_EQ(positions(tag, 1)[4], 20);  // the blank before "more"
    QStringList area;
    ASSERT_EQ(tag.Get_NoTagArea(area), 2);
    EXPECT_EQ(area, (QStringList{QString(), QStringLiteral(" more"), QString()}));
    EXPECT_EQ(tag.Replace_Tags({QString(), QStringLiteral("[1]"), QStringLiteral("[2]")}), QStringLiteral("[1] more[2]"));
}

// Plain text after an unclosed tag belongs to it up to the next "<". Get_Text trims the blanks and
// the line break, but the end position still counts them.
TEST(CHtmlTag2, UnclosedTagWithPlainTextTakesItTrimmed)
{
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("dt"), QStringLiteral("<dt>  term \n<dd>x")), 1);
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("term"));
    EXPECT_EQ(positions(tag, 1)[4], 13);  // the "<" of <dd>
    ASSERT_EQ(tag.Initialize(QStringLiteral("dt"), QStringLiteral("<dt>no tag follows")), 1);
    // With no further "<" to stop at, the item encloses nothing instead of running to the end of
    // the text, so its end equals its content start.
    EXPECT_EQ(tag.Get_Text(1, false), QString());
    EXPECT_EQ(positions(tag, 1)[4], positions(tag, 1)[2]);
}

// Script content is not nested: both openings share the one "</script>", so both count as closed
// and end at the same place.
TEST(CHtmlTag2, ScriptClosesAtTheFirstCloseEvenWhenItOpensAgain)
{
    CHtmlTag2 tag;
    const QString text = QStringLiteral("<script>document.write('<script src=x>');</script>after");
    ASSERT_EQ(tag.Initialize(QStringLiteral("script"), text), 2);
    EXPECT_FALSE(tag.IsNoClose(1));
    EXPECT_FALSE(tag.IsNoClose(2));
    EXPECT_EQ(positions(tag, 1)[4], positions(tag, 2)[4]);
    // The inner occurrence lies inside the first: dropped when replacing.
    EXPECT_EQ(tag.Replace_Tags({QString(), QStringLiteral("S1"), QStringLiteral("S2")}), QStringLiteral("S1after"));
    QStringList area;
    tag.Get_NoTagArea(area);
    // "after" follows the outer occurrence and sits at index 1. The inner occurrence has no
    // outside text of its own, so its entry is empty, but the list still has one entry per
    // occurrence plus the first.
    EXPECT_EQ(area, (QStringList{QString(), QStringLiteral("after"), QString()}));
}

// An image does not follow the rule for other unclosed tags, which would have given it "caption".
// The last argument of Get_Arg tells a missing attribute from an empty one, as both return an
// empty string.
TEST(CHtmlTag2, ImageEnclosesNothing)
{
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("img"), QStringLiteral("<img src=x>caption<b>x</b>")), 1);
    EXPECT_TRUE(tag.IsNoClose(1));
    EXPECT_EQ(tag.Get_Text(1, false), QString());
    bool noArg = true;
    EXPECT_EQ(tag.Get_Arg(1, QStringLiteral("SRC"), noArg), QStringLiteral("x"));
    EXPECT_EQ(tag.Get_Arg(1, QStringLiteral("alt"), noArg), QString());
    EXPECT_TRUE(noArg);
}

TEST(CHtmlTag2, NameMatchesWithoutCaseAndWholly)
{
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), QStringLiteral("<A HREF=X>t</A><abbr>y</abbr><area href=z>")), 1);
    // Starts as true so that the false expected below must have been written by Get_Arg.
    bool noArg = true;
    EXPECT_EQ(tag.Get_Arg(1, QStringLiteral("href"), noArg), QStringLiteral("X"));
    EXPECT_FALSE(noArg);
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("t"));
}

// Attribute names are stored in lower case and values without their quotes. A ">" or the other
// kind of quote inside a quoted value is ordinary text, an attribute without "=" gets an empty
// value, and duplicates stay as separate entries in source order.
TEST(CHtmlTag2, AttributeParser)
{
    struct Case {
        const char* tag;
        std::vector<std::pair<const char*, const char*>> args;
        const char* name = "a";
    };
    const Case cases[] = {
        {"<input type=text disabled name=q>", {{"type", "text"}, {"disabled", ""}, {"name", "q"}}, "input"},
        {"<input type=\"text\" disabled name='q'>", {{"type", "text"}, {"disabled", ""}, {"name", "q"}}, "input"},
        {"<a title='x > y' href=z>", {{"title", "x > y"}, {"href", "z"}}},
        {"<a  HREF = \"u v\"\n\tTarget=_blank>", {{"href", "u v"}, {"target", "_blank"}}},
        {"<a href=\"say 'hi'\">", {{"href", "say 'hi'"}}},
        {"<a b=1 b=2>", {{"b", "1"}, {"b", "2"}}},
    };
    CHtmlTag2 tag;
    for (const Case& c : cases) {
        ASSERT_EQ(tag.Initialize(QString::fromUtf8(c.name), QString::fromUtf8(c.tag)), 1) << c.tag;
        const CHtmlTag2::Occurrence* item = tag.occurrence(1);
        ASSERT_NE(item, nullptr);
        // Must stop the test on a mismatch, since the loop below indexes item->args by the
        // expected count.
        ASSERT_EQ(item->args.size(), static_cast<qsizetype>(c.args.size())) << c.tag;
        for (size_t i = 0; i < c.args.size(); ++i) {
            EXPECT_EQ(item->args[i].name, QString::fromUtf8(c.args[i].first)) << c.tag;
            EXPECT_EQ(item->args[i].value, QString::fromUtf8(c.args[i].second)) << c.tag;
        }
    }
    // Reads the scan left by the last case, "<a b=1 b=2>", so that case has to stay last. Index 2
    // is past its single occurrence and gives false.
    EXPECT_TRUE(tag.Exist_Arg(1, QStringLiteral("B")));
    EXPECT_FALSE(tag.Exist_Arg(1, QStringLiteral("c")));
    EXPECT_FALSE(tag.Exist_Arg(2, QStringLiteral("b")));
}

// The open quote swallows the rest of the text, "</a>" included, so the content start is one past
// the last character: 20 for these 19 characters.
TEST(CHtmlTag2, UnterminatedQuoteEnclosesNothing)
{
    CHtmlTag2 tag;
    const QString text = QStringLiteral("<a href=\"x>text</a>");
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), text), 1);
    EXPECT_EQ(positions(tag, 1)[2], text.size() + 1);
    bool noArg = false;
    EXPECT_EQ(tag.Get_Arg(1, QStringLiteral("href"), noArg), QString());
    EXPECT_FALSE(noArg);  // the attribute exists, its value was never stored
}

// Inline tags are the opening tags inside an occurrence, so "</h1>" and the comment are not
// counted. The name is in lower case and loses its digit ("h1" gives "h"), while Get_InlineTagAll
// returns the tag as written.
TEST(CHtmlTag2, InlineTags)
{
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("td"), QStringLiteral("<td><h1>T</h1><IMG SRC=a><!-- c --></td><td>x</td>")), 2);
    EXPECT_TRUE(tag.IsTagInline(1));
    ASSERT_EQ(tag.Get_InlineTagNum(1), 2);
    EXPECT_EQ(tag.Get_InlineTagName(1, 1), QStringLiteral("h"));
    EXPECT_EQ(tag.Get_InlineTagAll(1, 1), QStringLiteral("<h1>"));
    EXPECT_EQ(tag.Get_InlineTagName(1, 2), QStringLiteral("img"));
    EXPECT_EQ(tag.Get_InlineTagAll(1, 2), QStringLiteral("<IMG SRC=a>"));
    EXPECT_EQ(tag.Get_InlineTagAll(1, 3), QString());
    EXPECT_FALSE(tag.IsTagInline(2));
    EXPECT_EQ(tag.Get_Text(1, true), QStringLiteral("T"));
}

// A result of 0 has two meanings: a blank name leaves the earlier scan in place, while a real name
// without matches replaces it with an empty one. Get_Num shows which happened.
TEST(CHtmlTag2, EmptyNameKeepsThePreviousScan)
{
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("b"), QStringLiteral("<b>x</b>")), 1);
    EXPECT_EQ(tag.Initialize(QStringLiteral("   "), QStringLiteral("<i>y</i>")), 0);
    EXPECT_EQ(tag.Get_Num(), 1);
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("x"));
    EXPECT_EQ(tag.Initialize(QStringLiteral("u"), QStringLiteral("none")), 0);
    EXPECT_EQ(tag.Get_Num(), 0);
    EXPECT_EQ(tag.Get_Text(1, false), QString());
}

// The third <a> is unclosed with no tag after it, so "three" lies outside it and becomes the last
// area.
TEST(CHtmlTag2, ReleaseForgetsTheScanAndTheNextScanStandsAlone)
{
    CHtmlTag2 tag;
    const QString page = QStringLiteral("x<a href=1>one</a>y<a>two</a>z<a href=3>three");
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), page), 3);
    QStringList copies;
    // Views do not own their characters, so they are compared with the copies before Release is
    // called.
    std::vector<QStringView> views;
    ASSERT_EQ(tag.Get_NoTagArea(copies), 3);
    ASSERT_EQ(tag.Get_NoTagAreaViews(views), 3);
    ASSERT_EQ(views.size(), 4u);
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(views[static_cast<size_t>(k)].toString(), copies.at(k)) << k;
    EXPECT_EQ(copies, (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("three")}));

    tag.Release();
    EXPECT_EQ(tag.Get_Num(), 0);
    EXPECT_TRUE(tag.scannedText().isNull());
    EXPECT_EQ(tag.Get_Text(1, false), QString());
    // One entry is the right length for zero occurrences, so the empty result comes from the
    // released text and not from a rejected list.
    EXPECT_EQ(tag.Replace_Tags(QStringList(1)), QString());
    // A scan after a release, and a scan after a scan, read only their own text.
    ASSERT_EQ(tag.Initialize(QStringLiteral("b"), QStringLiteral("<b>bold</b>")), 1);
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("bold"));
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), page), 3);
    bool none = true;
    EXPECT_EQ(tag.Get_Arg(3, QStringLiteral("href"), none), QStringLiteral("3"));
    EXPECT_FALSE(none);
    EXPECT_EQ(tag.Replace_Tags({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
              QStringLiteral("x1y2z3three"));
}

// The language is read when Get_Text runs, not during the scan: the same occurrence gives
// different results as g_Lang changes.
TEST(CHtmlTag2, GetTextTrimsIdeographicSpaceOnlyUnderJapanese)
{
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("b"), QStringLiteral("<b>\u3000 x <i>y</i>\u3000</b>")), 1);
    GlobalDef::g_Lang = QStringLiteral("ja");
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("x <i>y</i>"));
    EXPECT_EQ(tag.Get_Text(1, true), QStringLiteral("x y"));
    GlobalDef::g_Lang = QStringLiteral("en");
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("\u3000 x <i>y</i>\u3000"));
    // g_Lang is shared by the whole process, so it is emptied for the tests that follow. The
    // ASSERT above runs before it is set, so an early exit leaves it untouched.
    GlobalDef::g_Lang.clear();
}

// Two occurrences need three entries. A list of any other length tried here returns the text
// unchanged instead of replacing some of it.
TEST(CHtmlTag2, ReplaceNeedsOneTextPerOccurrence)
{
    CHtmlTag2 tag;
    const QString text = QStringLiteral("a<b>1</b>c<b>2</b>d");
    ASSERT_EQ(tag.Initialize(QStringLiteral("b"), text), 2);
    EXPECT_EQ(tag.Replace_Tags({QString(), QStringLiteral("X")}), text);
    EXPECT_EQ(tag.Replace_Tags({}), text);
    EXPECT_EQ(tag.Replace_Tags({QString(), QStringLiteral("X"), QStringLiteral("Y")}), QStringLiteral("aXcYd"));
}

// A closing tag may hold blanks around "/" and the name, differ in case, or carry extra words, but
// its name must match whole: "</ab>" is content of <a>.
TEST(CHtmlTag2, ClosingTagForms)
{
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), QStringLiteral("<a>x< / A >y</ab></a\n foo>")), 1);
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("x"));
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), QStringLiteral("<a>x</ab></a\n foo>z")), 1);
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("x</ab>"));
    // "</ab>" fills 5 to 9 and the closing tag with its line break 10 to 18, which leaves "z" at
    // 19.
    EXPECT_EQ(positions(tag, 1)[4], 19);
}

// Needs no scan first. The wrapper goes and markup inside it is escaped, so "<b>" becomes text; a
// section that never closes stays as it was.
TEST(CHtmlTag2, ConvertCdata)
{
    CHtmlTag2 tag;
    EXPECT_EQ(tag.Convert_CDATA(QStringLiteral("a<![CDATA[<b>]]>c<! [ cdata [x] ]\n>")), QStringLiteral("a&lt;b&gt;cx"));
    EXPECT_EQ(tag.Convert_CDATA(QStringLiteral("<![CDATA[open")), QStringLiteral("<![CDATA[open"));
}

TEST(CHtmlTag2, LargePageOfUnclosedTagsStaysFast)
{
    QString page;
    for (int i = 0; i < 20000; ++i)
        page += QStringLiteral("<li><br>item %1 <img src=i%1.png><p>para").arg(i);
    CHtmlTag2 tag;
    QElapsedTimer timer;
    // Started before the pump count is read, so the elapsed time covers all the pumps counted. The
    // allowance grows with it: 100 ms permits 10.
    timer.start();
    const long long before = EventPump::Count();
    EXPECT_EQ(tag.Initialize(QStringLiteral("li"), page), 20000);
    EXPECT_EQ(tag.Initialize(QStringLiteral("img"), page), 20000);
    EXPECT_EQ(tag.Initialize(QStringLiteral("p"), page), 20000);
    EXPECT_LE(EventPump::Count() - before, timer.elapsed() / 20 + 5);
}

TEST(CHtmlTag2, TagsInsideOtherTagsOnAHostilePageAreBounded)
{
    // Every "<a" sits in the unterminated attributes of the one before it, and every "<script"
    // inside the text of the first: read tag by tag, the work and the copies grow with the
    // square of the page. The scan still ends with every occurrence at its place.
    CHtmlTag2 tag;
    const int n = 100000;
    const QString quotes = QStringLiteral("<a x=\"").repeated(n);
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), quotes), n);
    // Each unit has 6 characters, so the last one starts 5 before the final position, counting
    // from 1.
    EXPECT_EQ(positions(tag, n)[1], quotes.size() - 5);
    ASSERT_EQ(tag.Initialize(QStringLiteral("script"), QStringLiteral("<script>") + QStringLiteral("<script>x").repeated(n)
                                                            + QStringLiteral("</script>")),
              n + 1);
    EXPECT_EQ(positions(tag, 1)[3], positions(tag, n + 1)[3]);
    EXPECT_EQ(tag.Get_Text(n + 1, false), QStringLiteral("x"));
    // Each unclosed item is followed by an element of its own name that never closes: each
    // would search the rest of the page for its closing tag.
    QString items;
    for (int i = 0; i < n; ++i)
        items += QStringLiteral("<li><e%1>x").arg(i);
    ASSERT_EQ(tag.Initialize(QStringLiteral("li"), items + QStringLiteral("<li><b>y</b>")), n + 1);
    EXPECT_TRUE(tag.IsNoClose(n + 1));
    EXPECT_EQ(tag.Get_Text(n + 1, false), QStringLiteral("<b>y</b>"));
}

TEST(CHtmlTag2, OneTagOfManyAttributesIsReadWhole)
{
    // The densest attributes there are stay within what a scan may spend.
    const int n = 1000000;
    const QString text = QStringLiteral("<a ") + QStringLiteral("b ").repeated(n) + QStringLiteral("c=1>x</a>");
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), text), 1);
    bool noArg = true;
    EXPECT_EQ(tag.Get_Arg(1, QStringLiteral("c"), noArg), QStringLiteral("1"));
    EXPECT_EQ(tag.Get_Text(1, false), QStringLiteral("x"));
    // Each bare "b" is kept as its own entry, and "c" after them makes n + 1. Finding "c" shows
    // that the tag was read to its end.
    EXPECT_EQ(tag.occurrence(1)->args.size(), n + 1);
}

TEST(CHtmlTag2, TagsAreFoundAtEveryPlaceOfALongText)
{
    // Tags at every offset, brackets in pairs and alone, and a tag in the text's last characters.
    QString page;
    QStringList texts;
    for (int k = 0; k < 300; ++k) {
        // The run of 0 to 10 letters shifts each tag to a different offset, and the lone "<" right
        // before "<a" must not hide the tag.
        page += QString(k % 11, QLatin1Char('x')) + QStringLiteral("> <");
        const QString text = QStringLiteral("t%1").arg(k);
        page += QStringLiteral("<a href=\"u%1\">").arg(k) + text + QStringLiteral("</a>");
        texts.append(text);
    }
    page += QStringLiteral("<a>end</a>");
    texts.append(QStringLiteral("end"));
    CHtmlTag2 tag;
    ASSERT_EQ(tag.Initialize(QStringLiteral("a"), page), texts.size());
    for (int k = 1; k <= texts.size(); ++k)
        EXPECT_EQ(tag.Get_Text(k, false), texts.at(k - 1)) << k;
    // A name that does not occur must give 0 even with hundreds of other tags and loose brackets
    // in the text.
    EXPECT_EQ(tag.Initialize(QStringLiteral("b"), page), 0);
}
