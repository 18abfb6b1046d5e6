// The result side: [Result], [ResultLink], [Continue], [Title] and [Body].
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a module from a fixed [Module] head, the named section header and the given lines, in
// that order. What InitInstance returns is dropped, so the callers judge a load by the getters
// alone. An empty list leaves a section with a header and no keys.
void loadSection(CModuleParam& m, const TempHome& home, const QString& section, const QStringList& lines)
{
    m.InitInstance(placeModule(home, QStringList{QStringLiteral("[Module]"), QStringLiteral("Name=Result"),
                                                 QLatin1Char('[') + section + QLatin1Char(']')} + lines));
}

// The expected texts still hold @PORT@, $1 and %N%: the getters return each rule as it was
// written, and nothing is filled in at load time.
TEST(ResultRules, ReadsEveryResultKey)
{
    TempHome home;
    CModuleParam m;
    ASSERT_TRUE(m.InitInstance(placeFixture(home, QStringLiteral("fl_all_keys.pr1"))));
    EXPECT_EQ(m.Get_ResultURL(), QStringLiteral("http://127.0.0.1:@PORT@/result"));
    EXPECT_EQ(m.Get_HitRegExp(), QStringLiteral("<ol>(.*)</ol>"));
    EXPECT_EQ(m.Get_HitNum(), QStringLiteral("$1 hits"));
    EXPECT_EQ(m.Get_ErrorComment(), QStringLiteral("Nothing found"));
    EXPECT_EQ(m.Get_Delimiter(), QStringLiteral("<li>"));
    EXPECT_EQ(m.Get_Retry(), 3);
    // The counts of parts, increments and symbol rules are asserted before their items are read,
    // as an item getter answers with an empty value past the end. Indexes start at 1, so a count
    // of 1 makes 1 the one valid index.
    ASSERT_EQ(m.Get_ResultPartNum(), 1);
    EXPECT_EQ(m.Get_ResultPartStart(1), QStringLiteral("<div id=\"r\">"));
    EXPECT_EQ(m.Get_ResultPartEnd(1), QStringLiteral("</div>"));
    EXPECT_EQ(m.Get_ResultLinkRegExp(), QStringLiteral("<a href=\"([^\"]*)\">"));
    EXPECT_EQ(m.Get_ResultLinkURL(), QStringLiteral("http://127.0.0.1:@PORT@$1"));
    EXPECT_TRUE(m.IsThisPage());
    EXPECT_EQ(m.Get_ContinueRegExp(), QStringLiteral("<a href=\"([^\"]*)\">next</a>"));
    EXPECT_EQ(m.Get_ContinueURL(), QStringLiteral("http://127.0.0.1:@PORT@$1"));
    ASSERT_EQ(m.Get_IncrementNum(), 1);
    EXPECT_EQ(m.Get_IncrementName(1), QStringLiteral("start"));
    EXPECT_EQ(m.Get_IncrementOffset(1), 10);
    EXPECT_EQ(m.Get_IncrementFirst(1), QStringLiteral("1"));
    EXPECT_EQ(m.Get_ContinueSubmitFormIdx(), 1);
    EXPECT_TRUE(m.Get_ContinueIsPost());
    EXPECT_EQ(m.Get_TitleRegExp(), QStringLiteral("<b>(.*)</b>"));
    EXPECT_EQ(m.Get_Title(), QStringLiteral("%N%. $1"));
    EXPECT_EQ(m.Get_TitlePartStart(1), QStringLiteral("<h3>"));
    EXPECT_EQ(m.Get_TitlePartEnd(1), QStringLiteral("</h3>"));
    EXPECT_EQ(m.Get_T1From(1), QStringLiteral("&nbsp;"));
    EXPECT_EQ(m.Get_T1To(1), QStringLiteral(" "));
    EXPECT_EQ(m.Get_T2From(1), QStringLiteral("^ +"));
    // A replacement may be empty. The rule then deletes what it matches, here the spaces at the
    // start of a title.
    EXPECT_EQ(m.Get_T2To(1), QString());
    EXPECT_EQ(m.Get_BodyRegExp(), QStringLiteral("<p>(.*)</p>"));
    EXPECT_EQ(m.Get_Body(), QStringLiteral("$1\n"));
    EXPECT_EQ(m.Get_BodyPartNum(), 1);
    EXPECT_EQ(m.Get_BodyPartStart(1), QStringLiteral("<p>"));
    EXPECT_EQ(m.Get_B1From(1), QStringLiteral("<br>"));
    EXPECT_EQ(m.Get_B1To(1), QStringLiteral("\n"));
    EXPECT_EQ(m.Get_B2From(1), QStringLiteral("\t"));
    EXPECT_EQ(m.Get_B2To(1), QStringLiteral(" "));
    EXPECT_EQ(m.Get_S_URL(), QStringLiteral("http://127.0.0.1:@PORT@/symbols"));
    ASSERT_EQ(m.Get_S_Num(), 1);
    EXPECT_EQ(m.Get_S_RegExp(1), QStringLiteral("<img src=([^ >]*) alt=([^ >]*)>"));
    EXPECT_EQ(m.Get_S_From(1), QStringLiteral("$1"));
    EXPECT_EQ(m.Get_S_To(1), QStringLiteral("$2"));
}

// Shows which keys decode backslash escapes. HitRegExp and Title keep the backslash and the letter
// as two characters, while Body turns \n and \t into a real newline and tab. Decoding every key in
// one shared place would change the regular expressions and break this.
TEST(ResultRules, EscapesBelongOnlyToTheKeysThatListThem)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_escapes.pr1")));
    EXPECT_EQ(m.Get_HitRegExp(), QStringLiteral("a\\,b\\n"));
    EXPECT_EQ(m.Get_Title(), QStringLiteral("$1\\n$2"));
    EXPECT_EQ(m.Get_Body(), QStringLiteral("$1\n$2\t"));
    EXPECT_EQ(m.Get_T1From(1), QStringLiteral("a/b"));
    EXPECT_EQ(m.Get_T1To(1), QStringLiteral("c"));
    // The text outside the slashes joins both sides of the rule, as in q/a/b/z: q + a + z gives
    // the pattern qaz, and q + b + z gives the replacement qbz.
    EXPECT_EQ(m.Get_T2From(1), QStringLiteral("qaz"));
    EXPECT_EQ(m.Get_T2To(1), QStringLiteral("qbz"));
    EXPECT_EQ(m.Get_B1From(1), QStringLiteral("\r\n"));
    EXPECT_EQ(m.Get_S_RegExp(1), QStringLiteral("a,b"));
    EXPECT_EQ(m.Get_S_From(1), QStringLiteral("c\nd"));
    EXPECT_EQ(m.Get_S_To(1), QStringLiteral("e,f"));
}

// The first comma splits the value, and later commas vanish from the end part: a,b,c gives start a
// and end bc. Either side may be empty as long as the comma is there; <B> has none and adds no
// pair. Blanks are kept, so " <td>" does not match a tag without the space before it.
TEST(ResultRules, StartEndPairs)
{
    const struct {
        QString value;
        bool added;
        QString start, end;
    } cases[] = {
        {QStringLiteral("<b>,</b>"), true, QStringLiteral("<b>"), QStringLiteral("</b>")},
        {QStringLiteral(" <td>,</td>"), true, QStringLiteral(" <td>"), QStringLiteral("</td>")},
        {QStringLiteral("a,b,c"), true, QStringLiteral("a"), QStringLiteral("bc")},
        {QStringLiteral(",x"), true, QString(), QStringLiteral("x")},
        {QStringLiteral("x,"), true, QStringLiteral("x"), QString()},
        {QStringLiteral("<B>"), false, {}, {}},
        {QString(), false, {}, {}},
    };
    TempHome home;
    // The three sections share one syntax but store their pairs apart, so every case runs once for
    // each section, with a fresh module so that no pair carries over.
    for (const QString& section : {QStringLiteral("Result"), QStringLiteral("Title"), QStringLiteral("Body")}) {
        for (const auto& c : cases) {
            CModuleParam m;
            loadSection(m, home, section, {QStringLiteral("StartEnd=") + c.value});
            const std::string what = (section + QLatin1Char(':') + c.value).toStdString();
            // Picks the getter by section name, with Body as the fallback. A section added to the
            // loop needs its own branch here and in the two choices below, or it would be read
            // through the Body getters.
            const int num = section == QLatin1String("Result") ? m.Get_ResultPartNum()
                            : section == QLatin1String("Title") ? m.Get_TitlePartNum()
                                                                 : m.Get_BodyPartNum();
            ASSERT_EQ(num, c.added ? 1 : 0) << what;
            if (!c.added)
                continue;
            const QString start = section == QLatin1String("Result") ? m.Get_ResultPartStart(1)
                                  : section == QLatin1String("Title") ? m.Get_TitlePartStart(1)
                                                                       : m.Get_BodyPartStart(1);
            const QString end = section == QLatin1String("Result") ? m.Get_ResultPartEnd(1)
                                : section == QLatin1String("Title") ? m.Get_TitlePartEnd(1)
                                                                     : m.Get_BodyPartEnd(1);
            EXPECT_EQ(start, c.start) << what;
            EXPECT_EQ(end, c.end) << what;
        }
    }
}

// A rule needs three unescaped slashes and a pattern that is not empty, so /a/b and //x/ add
// nothing. An escaped slash is part of the text: /a\/b/c/ turns a/b into c. Everything after the
// third slash joins both sides, so /a/b/c/d/ gives ac/d/ and bc/d/. Blanks around the whole rule
// are dropped, but those between the slashes count, as in /&nbsp;/ /.
TEST(ResultRules, ReplaceRules)
{
    const struct {
        QString value;
        bool added;
        QString from, to;
    } cases[] = {
        {QStringLiteral("/&nbsp;/ /"), true, QStringLiteral("&nbsp;"), QStringLiteral(" ")},
        {QStringLiteral("/x//"), true, QStringLiteral("x"), QString()},
        {QStringLiteral("/a\\/b/c/"), true, QStringLiteral("a/b"), QStringLiteral("c")},
        {QStringLiteral("//x/"), false, {}, {}},
        {QStringLiteral("  /a/b/  "), true, QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("q/a/b/z"), true, QStringLiteral("qaz"), QStringLiteral("qbz")},
        {QStringLiteral("/a/b/c/d/"), true, QStringLiteral("ac/d/"), QStringLiteral("bc/d/")},
        {QStringLiteral("/a\\tb/\\r\\n/"), true, QStringLiteral("a\tb"), QStringLiteral("\r\n")},
        {QStringLiteral("/a/b"), false, {}, {}},
        {QString(), false, {}, {}},
    };
    TempHome home;
    for (const auto& c : cases) {
        for (const QString& key : {QStringLiteral("BeforeReplace="), QStringLiteral("AfterReplace=")}) {
            // Title and Body get a module each, and both must parse the same value alike.
            // BeforeReplace fills the T1 and B1 lists, AfterReplace the T2 and B2 lists.
            CModuleParam title;
            CModuleParam body;
            loadSection(title, home, QStringLiteral("Title"), {key + c.value});
            loadSection(body, home, QStringLiteral("Body"), {key + c.value});
            const bool before = key.startsWith(QLatin1String("Before"));
            const std::string what = (key + c.value).toStdString();
            const int titleNum = before ? title.Get_T1Num() : title.Get_T2Num();
            const int bodyNum = before ? body.Get_B1Num() : body.Get_B2Num();
            // A wrong count ends the test here, since reading rule 1 would then only add
            // misleading failures.
            ASSERT_EQ(titleNum, c.added ? 1 : 0) << what;
            ASSERT_EQ(bodyNum, c.added ? 1 : 0) << what;
            if (!c.added)
                continue;
            EXPECT_EQ(before ? title.Get_T1From(1) : title.Get_T2From(1), c.from) << what;
            EXPECT_EQ(before ? title.Get_T1To(1) : title.Get_T2To(1), c.to) << what;
            EXPECT_EQ(before ? body.Get_B1From(1) : body.Get_B2From(1), c.from) << what;
            EXPECT_EQ(before ? body.Get_B1To(1) : body.Get_B2To(1), c.to) << what;
        }
    }
}

// A value counts only if the whole text is a number that fits in 16 signed bits, so 32767 is taken
// and 32768 is not; 3a and 0x10 fail as text. Exponents and minus signs are accepted. Halves round
// to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
TEST(ResultRules, RetryReadsNumbersWithinSixteenBits)
{
    const struct {
        QString value;
        int retry;
    } cases[] = {
        {QStringLiteral(" 3"), 3},       {QStringLiteral("2.5"), 2},     {QStringLiteral("3.5"), 4},
        {QStringLiteral("1e1"), 10},     {QStringLiteral("-2"), -2},     {QStringLiteral("32767"), 32767},
        {QStringLiteral("32768"), 7},    {QStringLiteral("two"), 7},     {QStringLiteral(""), 7},
        {QStringLiteral("3a"), 7},       {QStringLiteral("0x10"), 7},    {QStringLiteral("1e999"), 7},
    };
    TempHome home;
    for (const auto& c : cases) {
        CModuleParam m;
        // The first line sets 7, so a refused second line shows as 7. With that line alone, a
        // refusal would look the same as the default of 0.
        loadSection(m, home, QStringLiteral("Result"), {QStringLiteral("Retry=7"), QStringLiteral("Retry=") + c.value});
        EXPECT_EQ(m.Get_Retry(), c.retry) << c.value.toStdString();
    }
}

TEST(ResultRules, ThisPageIncrementAndContinueSubmit)
{
    TempHome home;
    const struct {
        QStringList lines;
        bool thisPage;
    } thisPage[] = {
        {{QStringLiteral("ThisPage=1")}, true},
        {{QStringLiteral("ThisPage= 1")}, false},
        {{QStringLiteral("ThisPage=true")}, false},
        {{QStringLiteral("ThisPage=1"), QStringLiteral("ThisPage=0")}, false},
    };
    // Only the exact text 1 switches the flag on, so a leading blank or the word true leaves it
    // off. The last line wins: 1 followed by 0 ends as false.
    for (const auto& c : thisPage) {
        CModuleParam m;
        loadSection(m, home, QStringLiteral("ResultLink"), c.lines);
        EXPECT_EQ(m.IsThisPage(), c.thisPage) << c.lines.join(QLatin1Char('|')).toStdString();
    }

    CModuleParam m;
    // Seven Increment lines give five rules. The name is trimmed, and a missing offset or one that
    // is not a number drops the line. A first value that is not a number is left empty but the
    // rule stays, while a numeric one keeps its blanks, as " 3 " does. 3000000000 does not fit in
    // 32 bits, so that rule stays with offset 0, and 2.5 rounds to 2.
    loadSection(m, home, QStringLiteral("Continue"), {
        QStringLiteral("Increment=page,10"), QStringLiteral("Increment= start ,20,1"),
        QStringLiteral("Increment=start,20,x"), QStringLiteral("Increment=start,x,1"),
        QStringLiteral("Increment=start"), QStringLiteral("Increment=big,3000000000"),
        QStringLiteral("Increment=half,2.5, 3 "),
        QStringLiteral("Submit=1,POST"), QStringLiteral("Submit=x,get"), QStringLiteral("Submit=2"),
        QStringLiteral("Submit=40000,get")});
    // The fields stand as name, first, offset, whereas a line in the module gives the offset
    // before the first value.
    const struct { QString name, first; int offset; } rules[] = {
        {QStringLiteral("page"), QString(), 10}, {QStringLiteral("start"), QStringLiteral("1"), 20},
        {QStringLiteral("start"), QString(), 20}, {QStringLiteral("big"), QString(), 0},
        {QStringLiteral("half"), QStringLiteral(" 3 "), 2}};
    ASSERT_EQ(m.Get_IncrementNum(), 5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(m.Get_IncrementName(i), rules[i - 1].name) << i;
        EXPECT_EQ(m.Get_IncrementFirst(i), rules[i - 1].first) << i;
        EXPECT_EQ(m.Get_IncrementOffset(i), rules[i - 1].offset) << i;
    }
    // The out-of-range form index keeps the earlier one; its method still counts.
    EXPECT_EQ(m.Get_ContinueSubmitFormIdx(), 1);
    EXPECT_FALSE(m.Get_ContinueIsPost());

    // The blank after the comma stays with the method, so " post" is not taken as POST, though the
    // index before it is.
    CModuleParam spaced;
    loadSection(spaced, home, QStringLiteral("Continue"), {QStringLiteral("Submit=1, post")});
    EXPECT_EQ(spaced.Get_ContinueSubmitFormIdx(), 1);
    EXPECT_FALSE(spaced.Get_ContinueIsPost());
}

// The first two commas split a line into pattern, from and to, and later commas stay in the last
// part: x,y,z,w gives z,w. Fewer than two commas add no rule, so five lines give three. A comma
// inside an earlier part is written as \, or &com:, which is how the last line yields a,b and then
// c,d.
TEST(ResultRules, SymbolRules)
{
    TempHome home;
    CModuleParam m;
    loadSection(m, home, QStringLiteral("Body"), {
        QStringLiteral("SymbolReplace=<img src=([^ >]*) alt=([^ >]*)>,$1,$2"), QStringLiteral("SymbolReplace=a,b"),
        QStringLiteral("SymbolReplace="), QStringLiteral("SymbolReplace= x,y,z,w "),
        QStringLiteral("SymbolReplace=a\\,b,c&com:d,e")});
    ASSERT_EQ(m.Get_S_Num(), 3);
    EXPECT_EQ(m.Get_S_From(1), QStringLiteral("$1"));
    EXPECT_EQ(m.Get_S_RegExp(2), QStringLiteral("x"));
    EXPECT_EQ(m.Get_S_To(2), QStringLiteral("z,w"));
    EXPECT_EQ(m.Get_S_RegExp(3), QStringLiteral("a,b"));
    EXPECT_EQ(m.Get_S_From(3), QStringLiteral("c,d"));
}

TEST(ResultRules, IndexedGettersAnswerEmptyOutOfRange)
{
    TempHome home;
    CModuleParam m;
    ASSERT_TRUE(m.InitInstance(placeFixture(home, QStringLiteral("fl_all_keys.pr1"))));
    // The fixture holds one item per list, so 0 and 2 lie just outside the valid range on either
    // side, and -1 must not be read as a position from the end.
    for (int idx : {0, 2, -1}) {
        EXPECT_EQ(m.Get_ResultPartStart(idx), QString());
        EXPECT_EQ(m.Get_ResultPartEnd(idx), QString());
        EXPECT_EQ(m.Get_TitlePartStart(idx), QString());
        EXPECT_EQ(m.Get_BodyPartEnd(idx), QString());
        EXPECT_EQ(m.Get_IncrementName(idx), QString());
        EXPECT_EQ(m.Get_IncrementFirst(idx), QString());
        EXPECT_EQ(m.Get_IncrementOffset(idx), 0);
        EXPECT_EQ(m.Get_B1From(idx), QString());
        EXPECT_EQ(m.Get_B2To(idx), QString());
        EXPECT_EQ(m.Get_T1To(idx), QString());
        EXPECT_EQ(m.Get_T2From(idx), QString());
        EXPECT_EQ(m.Get_S_RegExp(idx), QString());
        EXPECT_EQ(m.Get_S_To(idx), QString());
    }
    // The largest index checks that the range test holds without overflowing when it converts or
    // compares the number.
    EXPECT_EQ(m.Get_ResultPartStart(std::numeric_limits<qint32>::max()), QString());
    CModuleParam none;
    loadSection(none, home, QStringLiteral("Result"), {});
    // Counts cannot be negative, so a sum of zero proves that each of the nine lists starts out
    // empty.
    EXPECT_EQ(none.Get_ResultPartNum() + none.Get_IncrementNum() + none.Get_TitlePartNum() +
                  none.Get_BodyPartNum() + none.Get_B1Num() + none.Get_B2Num() + none.Get_S_Num() +
                  none.Get_T1Num() + none.Get_T2Num(),
              0);
    EXPECT_EQ(none.Get_Retry(), 0);
}

}  // namespace
