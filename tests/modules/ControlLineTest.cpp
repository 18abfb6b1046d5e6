// Control lines of an input page: Text, Area, Check, Select, Radio and RegSelect.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Loads a module whose one page holds the given lines.
void loadPage(CModuleParam& m, const TempHome& home, const QStringList& lines)
{
    // The lines become page 1 of the module, which is why the tests below ask for page 1. The
    // result of InitInstance is not checked here, so a module that fails to load shows up only
    // through the getters.
    m.InitInstance(placeModule(home, QStringList{QStringLiteral("[Module]"), QStringLiteral("Name=Controls")} +
                                         inputPage(lines)));
}

// Flags are found by character position, not by splitting at commas. In "Text,1,1=" the four
// letters of the key fill positions 1-4, the first ",1" is at 5-6 and the second at 7-8. A key of
// another length moves its positions: "Check" has five letters, so its flag sits at 6-7.
TEST(ControlLine, FlagsAreReadAtTheirPositions)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_flags.pr1")));
    ASSERT_EQ(m.Get_InputNum(), 3);
    // Text: characters 5-6 of the line NoHist, 7-8 IsAlpha.
    const struct { bool noHist, isAlpha; } text[] = {
        {false, false}, {true, true}, {true, false}, {false, true}, {false, false}, {false, true}, {true, false}};
    // Stops the test if the fixture and the table differ in length, since the loop reads the table
    // by the same count. The getters count from 1 and the array from 0, hence i - 1.
    ASSERT_EQ(m.Get_InputTextNum(1), 7);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(m.Get_InputTextNoHist(1, i), text[i - 1].noHist) << i;
        EXPECT_EQ(m.Get_InputTextIsAlpha(1, i), text[i - 1].isAlpha) << i;
    }
    EXPECT_EQ(m.Get_InputTextValue(1, 2), QStringLiteral("abc"));
    // "Text=a,1,x" is an ordinary control whose characters 7-8 happen to be ",1".
    EXPECT_EQ(m.Get_InputTextTag(1, 6), QStringLiteral("1"));
    // A Text line without "=" is its own value.
    EXPECT_EQ(m.Get_InputTextLabel(1, 7), QStringLiteral("Text"));
    EXPECT_EQ(m.Get_InputTextValue(1, 7), QStringLiteral("x"));
    // Area: only 7-8.
    EXPECT_TRUE(m.Get_InputAreaIsAlpha(2, 1));
    // An Area has no NoHist flag, so a value at 5-6 has no getter to show up in. "Area,0,1" has
    // its IsAlpha mark at 7-8.
    EXPECT_FALSE(m.Get_InputAreaIsAlpha(2, 2));
    EXPECT_TRUE(m.Get_InputAreaIsAlpha(2, 3));
    // Check: 6-7 NoDefault; the fourth field "checked" in any case.
    EXPECT_FALSE(m.Get_InputCheckNoDefault(2, 1));
    EXPECT_FALSE(m.Get_InputCheckChecked(2, 1));
    EXPECT_TRUE(m.Get_InputCheckNoDefault(2, 2));
    EXPECT_TRUE(m.Get_InputCheckChecked(2, 2));
    EXPECT_EQ(m.Get_InputCheckValue(2, 2), QStringLiteral("on"));
    // Select and Radio: characters 1-2 and 5-6 of the text before "=".
    const struct { bool noDefault, numbring; } select[] = {
        {true, false}, {false, true}, {true, true}, {true, false}, {false, false}};
    // The positions for Select, Radio and RegSelect start after the key name. "Select,1,0,1"
    // leaves ",1,0,1", where 1-2 is the NoDefault pair, 3-4 is not looked at here and 5-6 is the
    // Numbring pair.
    ASSERT_EQ(m.Get_InputSelectNum(3), 5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(m.Get_InputSelectNoDefault(3, i), select[i - 1].noDefault) << i;
        EXPECT_EQ(m.Get_InputSelectNumbring(3, i), select[i - 1].numbring) << i;
    }
    EXPECT_TRUE(m.Get_InputRadioNoDefault(3, 1));
    EXPECT_TRUE(m.Get_InputRadioNumbring(3, 1));
    // RegSelect: characters 5-6 of the text before "=".
    EXPECT_TRUE(m.Get_InputRegSelNumbring(3, 1));
    EXPECT_FALSE(m.Get_InputRegSelNumbring(3, 2));
    EXPECT_TRUE(m.Get_InputRegSelNumbring(3, 3));
}

// An escaped comma is held as the token "&com:" while a line is cut into fields, and the keys that
// list it turn it back into a comma afterwards. An expected value with a comma or semicolon inside
// a field shows that the cut came first. A key that doesn't list a token keeps it in the text.
TEST(ControlLine, EscapesAreUndoneOnlyByTheKeysThatListThem)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_escapes.pr1")));
    // The comment is filled from the text passed here, so this call must come before the getter.
    // The text holds a real comma and a real tab for the pattern to meet.
    m.Make_InputRegComment(1, QStringLiteral("a,b12\t"));
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("found, 12\n"));
    EXPECT_EQ(m.Get_InputTextLabel(1, 1), QStringLiteral("A,B"));
    EXPECT_EQ(m.Get_InputTextValue(1, 1), QStringLiteral("x,y"));
    // Area does not undo the comma escape: the backslash stays at the end of the label and the
    // comma after it ends the field, so the tag is "B". The other labels here come out as "A,B".
    EXPECT_EQ(m.Get_InputAreaLabel(1, 1), QStringLiteral("A\\"));
    EXPECT_EQ(m.Get_InputAreaTag(1, 1), QStringLiteral("B"));
    EXPECT_EQ(m.Get_InputAreaValue(1, 1), QStringLiteral("body"));
    EXPECT_EQ(m.Get_InputCheckLabel(1, 1), QStringLiteral("Le,ft"));
    EXPECT_EQ(m.Get_InputCheckTag(1, 1), QStringLiteral("c,k"));
    EXPECT_EQ(m.Get_InputCheckValue(1, 1), QStringLiteral("v,1"));
    EXPECT_TRUE(m.Get_InputCheckChecked(1, 1));
    EXPECT_EQ(m.Get_InputSelectLabel(1, 1), QStringLiteral("A,B"));
    EXPECT_EQ(m.Get_InputSelectTag(1, 1), QStringLiteral("t;u"));
    EXPECT_EQ(m.Get_InputSelectOptionLabel(1, 1, 1), QStringLiteral("x;y"));
    EXPECT_EQ(m.Get_InputSelectOptionValue(1, 1, 1), QStringLiteral("1,2"));
    // Tokens written literally come out as their characters.
    EXPECT_EQ(m.Get_InputRadioOptionLabel(1, 1, 1), QStringLiteral("lit,eral"));
    EXPECT_EQ(m.Get_InputRadioOptionValue(1, 1, 1), QStringLiteral("v;w"));
    EXPECT_EQ(m.Get_InputRegSelLabel(1, 1), QStringLiteral("A,B"));
    // The pattern has its tab as a real character, not as a backslash and a letter, so it is
    // already undone before it reaches the regular expression engine.
    EXPECT_EQ(m.Get_InputRegSelRegExp(1, 1), QStringLiteral("x;y\tz"));
    EXPECT_EQ(m.Get_InputRegSelItemTag(1, 1, 1), QStringLiteral("k,1"));
    EXPECT_EQ(m.Get_InputRegSelItemValue(1, 1, 1), QStringLiteral("v;1"));
    EXPECT_EQ(m.Get_InputHiddenTag(1, 1), QStringLiteral("a,b"));
    EXPECT_EQ(m.Get_InputHiddenValue(1, 1), QStringLiteral("c,d"));
    EXPECT_EQ(m.Get_SubmitValue(1), QStringLiteral("Search, now"));
    EXPECT_EQ(m.Get_InputJudgeRegExp(1, 1), QStringLiteral("a,b"));
    // The line break escape is undone in the message, which may therefore run over several lines.
    EXPECT_EQ(m.Get_InputJudgeMessage(1, 1), QStringLiteral("one\ntwo"));
}

TEST(ControlLine, TextAreaAndCheckLines)
{
    const struct {
        QString line;
        // The number Get_InputOrder gives for the control: 1 is Text, 2 is Area and 5 is Check.
        // The tests below use 3 for Select, 4 for Radio and 101 for RegSelect.
        int kind;  // 0: no control
        QString label, tag, value;
        // What the two flags mean depends on the kind, and the branches at the end of the loop
        // pick the matching getters. Rows that leave them out expect false.
        bool flag1 = false;  // NoHist / IsAlpha (Area) / NoDefault
        bool flag2 = false;  // IsAlpha / - / Checked
    } cases[] = {
        {QStringLiteral("Text=Keyword,q"), 1, QStringLiteral("Keyword"), QStringLiteral("q"), {}},
        {QStringLiteral("Text= Keyword , q"), 1, QStringLiteral(" Keyword "), QStringLiteral(" q"), {}},
        {QStringLiteral("Text=A\\,B,q,x,y"), 1, QStringLiteral("A,B"), QStringLiteral("q"), QStringLiteral("x,y")},
        {QStringLiteral("Texts=Keyword,q"), 1, QStringLiteral("Keyword"), QStringLiteral("q"), {}},
        {QStringLiteral("Text=lit&com:eral,q"), 1, QStringLiteral("lit,eral"), QStringLiteral("q"), {}},
        {QStringLiteral("Text=Keyword"), 0, {}, {}, {}},
        {QStringLiteral("Text="), 0, {}, {}, {}},
        {QStringLiteral("text=Keyword,q"), 0, {}, {}, {}},
        {QStringLiteral(" Text=Keyword,q"), 0, {}, {}, {}},
        {QStringLiteral("Area=Memo,body,first, second"), 2, QStringLiteral("Memo"), QStringLiteral("body"), QStringLiteral("first, second")},
        {QStringLiteral("Area,1,1=Memo,body"), 2, QStringLiteral("Memo"), QStringLiteral("body"), {}, true},
        {QStringLiteral("Area,1=Memo,body"), 2, QStringLiteral("Memo"), QStringLiteral("body"), {}, false},
        {QStringLiteral("Area=lit&com:eral,b"), 2, QStringLiteral("lit&com:eral"), QStringLiteral("b"), {}},
        {QStringLiteral("Check=Adult,ad"), 5, QStringLiteral("Adult"), QStringLiteral("ad"), {}},
        {QStringLiteral("Check,1=Adult,ad,on,CHECKED"), 5, QStringLiteral("Adult"), QStringLiteral("ad"), QStringLiteral("on"), true, true},
        {QStringLiteral("Check=Adult,ad,,checked"), 5, QStringLiteral("Adult"), QStringLiteral("ad"), {}, false, true},
        {QStringLiteral("Check=Adult,ad,on,checked,now"), 5, QStringLiteral("Adult"), QStringLiteral("ad"), QStringLiteral("on"), false, false},
        {QStringLiteral("Check=Adult,ad,on, checked"), 5, QStringLiteral("Adult"), QStringLiteral("ad"), QStringLiteral("on"), false, false},
        {QStringLiteral("Check=,ad"), 5, {}, QStringLiteral("ad"), {}},
        {QStringLiteral("Check=Adult,"), 5, QStringLiteral("Adult"), {}, {}},
    };
    TempHome home;
    // A control needs a label and a tag with a comma between them, but either may be empty:
    // "Check=,ad" counts while "Text=Keyword" does not. The key is matched as a beginning, in
    // exact case and from the first character, so "Texts=" is a Text line but "text=" and " Text="
    // are nothing. Spaces inside the fields are kept.
    for (const auto& c : cases) {
        // A new module for each row, so that index 1 is this row's control and nothing is left
        // from the row before.
        CModuleParam m;
        loadPage(m, home, {c.line});
        const std::string what = c.line.toStdString();
        // An ignored line must leave no entry in the order list either. A failed ASSERT leaves the
        // whole test, so the rows after a bad one are not tried; the message names the line.
        ASSERT_EQ(m.Get_InputOrderNum(1), c.kind ? 1 : 0) << what;
        if (!c.kind)
            continue;
        EXPECT_EQ(m.Get_InputOrder(1, 1), c.kind) << what;
        EXPECT_EQ(m.Get_InputOrderLabel(1, 1), c.label) << what;
        // The third argument picks an item of a RegSelect. Plain controls have a single tag and
        // are asked with 0.
        EXPECT_EQ(m.Get_InputOrderTag(1, 1, 0), c.tag) << what;
        if (c.kind == 1) {
            // The value of a Text is all that follows the second comma, further commas included:
            // "Text=A\,B,q,x,y" gives label "A,B", tag "q" and value "x,y".
            EXPECT_EQ(m.Get_InputTextValue(1, 1), c.value) << what;
            EXPECT_EQ(m.Get_InputTextNoHist(1, 1), c.flag1) << what;
            EXPECT_EQ(m.Get_InputTextIsAlpha(1, 1), c.flag2) << what;
        } else if (c.kind == 2) {
            EXPECT_EQ(m.Get_InputAreaValue(1, 1), c.value) << what;
            // "Area,1=Memo" is false because characters 7-8 are "=M". The mark needs the place
            // before it filled, as in "Area,1,1=".
            EXPECT_EQ(m.Get_InputAreaIsAlpha(1, 1), c.flag1) << what;
        } else {
            // Unlike Text and Area, a Check ends its value at the next comma, because a fourth
            // field follows. An empty third field, as in "ad,,checked", leaves the value empty and
            // still lets the mark count.
            EXPECT_EQ(m.Get_InputCheckValue(1, 1), c.value) << what;
            EXPECT_EQ(m.Get_InputCheckNoDefault(1, 1), c.flag1) << what;
            // The fourth field is the whole rest of the line and must equal "checked", apart from
            // case. "checked,now" and " checked" therefore leave the box clear.
            EXPECT_EQ(m.Get_InputCheckChecked(1, 1), c.flag2) << what;
        }
    }
}

// One table serves both keys, since the two are read alike and differ only in their getters and in
// the kind number. Semicolons cut the value into parts: the first is the head with label and tag,
// each later one is an option.
TEST(ControlLine, SelectAndRadioLines)
{
    const struct {
        QString value;  // after "Select=" or "Radio="
        // False where the head lacks a label or a tag, as in "Colour" or ";Red,r". An option can't
        // make up for a missing head.
        bool control;
        QString label, tag;
        QStringList options;  // "label=value"
        // Counted from 1 among the options that were kept; 0 means none is marked.
        int selected;
    } cases[] = {
        {QString(), false, {}, {}, {}, 0},
        {QStringLiteral("Colour"), false, {}, {}, {}, 0},
        {QStringLiteral(";Red,r"), false, {}, {}, {}, 0},
        {QStringLiteral("Colour,col"), true, QStringLiteral("Colour"), QStringLiteral("col"), {}, 0},
        {QStringLiteral("Colour,col,extra;Red,r"), true, QStringLiteral("Colour"), QStringLiteral("col"), {QStringLiteral("Red=r")}, 0},
        {QStringLiteral("Colour,col;Red,r;Blue;Green,g"), true, QStringLiteral("Colour"), QStringLiteral("col"), {QStringLiteral("Red=r"), QStringLiteral("Green=g")}, 0},
        {QStringLiteral("Colour,col;;Red,r"), true, QStringLiteral("Colour"), QStringLiteral("col"), {QStringLiteral("Red=r")}, 0},
        {QStringLiteral("Colour,col;Red,r,SELECTED;Blue,b,selected"), true, QStringLiteral("Colour"), QStringLiteral("col"), {QStringLiteral("Red=r"), QStringLiteral("Blue=b")}, 2},
        {QStringLiteral("Colour,col;Red,r, selected"), true, QStringLiteral("Colour"), QStringLiteral("col"), {QStringLiteral("Red=r")}, 0},
        {QStringLiteral("Colour,col;Red,r,selected,now"), true, QStringLiteral("Colour"), QStringLiteral("col"), {QStringLiteral("Red=r")}, 0},
        {QStringLiteral("A\\,B,t\\;u;x\\;y,1\\,2"), true, QStringLiteral("A,B"), QStringLiteral("t;u"), {QStringLiteral("x;y=1,2")}, 0},
        {QStringLiteral("Colour,col;Red,r&com:s"), true, QStringLiteral("Colour"), QStringLiteral("col"), {QStringLiteral("Red=r,s")}, 0},
        {QStringLiteral(" Colour , col ; Red , r "), true, QStringLiteral(" Colour "), QStringLiteral(" col "), {QStringLiteral(" Red = r ")}, 0},
    };
    TempHome home;
    // The key is put in front of each value here, so a row runs once as "Select=..." and once as
    // "Radio=...".
    for (const QString& key : {QStringLiteral("Select"), QStringLiteral("Radio")}) {
        const bool isSelect = key == QLatin1String("Select");
        for (const auto& c : cases) {
            CModuleParam m;
            loadPage(m, home, {key + QLatin1Char('=') + c.value});
            const std::string what = (key + QLatin1Char('=') + c.value).toStdString();
            const int num = isSelect ? m.Get_InputSelectNum(1) : m.Get_InputRadioNum(1);
            ASSERT_EQ(num, c.control ? 1 : 0) << what;
            // The list of the kind and the order list of the page must agree: a line that is
            // refused may appear in neither.
            ASSERT_EQ(m.Get_InputOrderNum(1), num) << what;
            if (!c.control)
                continue;
            EXPECT_EQ(m.Get_InputOrder(1, 1), isSelect ? 3 : 4) << what;
            EXPECT_EQ(isSelect ? m.Get_InputSelectLabel(1, 1) : m.Get_InputRadioLabel(1, 1), c.label) << what;
            EXPECT_EQ(isSelect ? m.Get_InputSelectTag(1, 1) : m.Get_InputRadioTag(1, 1), c.tag) << what;
            // When several options are marked, the last one wins: "Red,r,SELECTED;Blue,b,selected"
            // gives 2. The mark ignores case but must fill the rest of the option, so " selected"
            // and "selected,now" give 0.
            EXPECT_EQ(isSelect ? m.Get_InputSelectSelectedIdx(1, 1) : m.Get_InputRadioSelectedIdx(1, 1), c.selected) << what;
            QStringList options;
            const int count = isSelect ? m.Get_InputSelectOptionNum(1, 1) : m.Get_InputRadioOptionNum(1, 1);
            // Parts without a value are dropped and the numbering closes up: in
            // "Red,r;Blue;Green,g" Green is option 2, not 3. Comparing the whole joined list
            // catches a wrong count, a wrong order and a wrong text at once.
            for (int o = 1; o <= count; ++o) {
                options.append((isSelect ? m.Get_InputSelectOptionLabel(1, 1, o) : m.Get_InputRadioOptionLabel(1, 1, o)) +
                               QLatin1Char('=') +
                               (isSelect ? m.Get_InputSelectOptionValue(1, 1, o) : m.Get_InputRadioOptionValue(1, 1, o)));
            }
            EXPECT_EQ(options, c.options) << what;
        }
    }
}

// The kinds are mixed on one page to show that each kind is numbered on its own while the order
// list runs across them. The lower-case "select=" line is ignored and takes up no number in
// either.
TEST(ControlLine, SelectedMarkBelongsToItsOwnControlAndListsStaySeparate)
{
    TempHome home;
    CModuleParam m;
    loadPage(m, home, {QStringLiteral("Select=A,a;1,1,selected"), QStringLiteral("Text=T,t"),
                       QStringLiteral("Radio=R,r;x,x"), QStringLiteral("select=Lower,l"),
                       QStringLiteral("Select=C,c;Red,r;Blue,b,selected"), QStringLiteral("Check=K,k"),
                       QStringLiteral("Text=T2,t2"), QStringLiteral("Area=M,m")});
    EXPECT_EQ(m.Get_InputSelectNum(1), 2);
    EXPECT_EQ(m.Get_InputSelectSelectedIdx(1, 1), 1);
    // Counted within the second Select, where Blue is the second option. The mark in the first
    // Select, on an option whose label and value are both "1", must not reach it.
    EXPECT_EQ(m.Get_InputSelectSelectedIdx(1, 2), 2);
    EXPECT_EQ(m.Get_InputRadioNum(1), 1);
    // One entry per control in file order, with its number among its own kind. The second Select
    // is the fifth line but the fourth entry, because the line before it was ignored. The index is
    // text, as Get_InputOrderCtrlIdx returns a string.
    const struct { int kind; QString index; } order[] = {
        {3, QStringLiteral("1")}, {1, QStringLiteral("1")}, {4, QStringLiteral("1")}, {3, QStringLiteral("2")},
        {5, QStringLiteral("1")}, {1, QStringLiteral("2")}, {2, QStringLiteral("1")}};
    // Eight lines, seven controls.
    ASSERT_EQ(m.Get_InputOrderNum(1), 7);
    for (int p = 1; p <= 7; ++p) {
        EXPECT_EQ(m.Get_InputOrder(1, p), order[p - 1].kind) << p;
        EXPECT_EQ(m.Get_InputOrderCtrlIdx(1, p), order[p - 1].index) << p;
    }
}

// The head needs three fields: label, pattern and option label. The third takes the rest of the
// head, so "A,b,c,d" has the option label "c,d". After the first semicolon come the items, each a
// tag and a value, and a line without items is still a control.
TEST(ControlLine, RegSelectLines)
{
    const struct {
        QString line;
        bool control;
        QString label, regExp, optionLabel;
        QStringList items;  // "tag=value"
    } cases[] = {
        {QStringLiteral("RegSelect=Genre,<option value=(\\d+)>([^<]*)<,$2;genre,$1"), true, QStringLiteral("Genre"),
         QStringLiteral("<option value=(\\d+)>([^<]*)<"), QStringLiteral("$2"), {QStringLiteral("genre=$1")}},
        {QStringLiteral("RegSelect=A,b"), false, {}, {}, {}, {}},
        {QStringLiteral("RegSelect="), false, {}, {}, {}, {}},
        {QStringLiteral("RegSelect=A,b;k,$1"), false, {}, {}, {}, {}},
        {QStringLiteral("RegSelect=A,b,c,d"), true, QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c,d"), {}},
        {QStringLiteral("RegSelect=A\\,B,x,y"), true, QStringLiteral("A,B"), QStringLiteral("x"), QStringLiteral("y"), {}},
        {QStringLiteral("RegSelect=A,x\\;y,$1"), true, QStringLiteral("A"), QStringLiteral("x;y"), QStringLiteral("$1"), {}},
        {QStringLiteral("RegSelect=A,x,$1;x,y,z;x;;k,$1"), true, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("$1"),
         {QStringLiteral("x=y,z"), QStringLiteral("k=$1")}},
        {QStringLiteral("RegSelect= A , x , $1"), true, QStringLiteral(" A "), QStringLiteral(" x "), QStringLiteral(" $1"), {}},
        {QStringLiteral("RegSelect=A,a\\tb\\n,$1"), true, QStringLiteral("A"), QStringLiteral("a\tb\n"), QStringLiteral("$1"), {}},
        {QStringLiteral("regselect=A,x,$1"), false, {}, {}, {}, {}},
    };
    TempHome home;
    for (const auto& c : cases) {
        CModuleParam m;
        loadPage(m, home, {c.line});
        const std::string what = c.line.toStdString();
        // "A,b;k,$1" is refused though it has enough commas in all: the head ends at the semicolon
        // and holds just two fields.
        ASSERT_EQ(m.Get_InputRegSelNum(1), c.control ? 1 : 0) << what;
        ASSERT_EQ(m.Get_InputOrderNum(1), c.control ? 1 : 0) << what;
        if (!c.control)
            continue;
        EXPECT_EQ(m.Get_InputOrder(1, 1), 101) << what;
        EXPECT_EQ(m.Get_InputRegSelLabel(1, 1), c.label) << what;
        // Escapes are undone after the cut, so "x\;y" stays one pattern and does not start an
        // item. "\t" and "\n" arrive as a real tab and line break, while "(\d+)" keeps its
        // backslash for the engine.
        EXPECT_EQ(m.Get_InputRegSelRegExp(1, 1), c.regExp) << what;
        EXPECT_EQ(m.Get_InputRegSelOptionLabel(1, 1), c.optionLabel) << what;
        QStringList items;
        for (int i = 1; i <= m.Get_InputRegSelItemNum(1, 1); ++i)
            items.append(m.Get_InputRegSelItemTag(1, 1, i) + QLatin1Char('=') + m.Get_InputRegSelItemValue(1, 1, i));
        // Items without a value are skipped and the rest of an item belongs to its value:
        // ";x,y,z;x;;k,$1" leaves "x=y,z" and "k=$1". The "$1" is still a placeholder at this
        // point.
        EXPECT_EQ(items, c.items) << what;
    }
}

// Each control on the page has its flags set, its fields filled and one option or item. A getter
// that fell back to the existing control instead of refusing the index would thus give something
// other than the empty answer.
TEST(ControlLine, GettersAnswerEmptyOutOfRange)
{
    TempHome home;
    CModuleParam m;
    loadPage(m, home, {QStringLiteral("Text,1,1=T,t,v"), QStringLiteral("Area,0,1=A,a,v"),
                       QStringLiteral("Select,1,0,1=S,s;o,1,selected"), QStringLiteral("Radio,1,0,1=R,r;o,1,selected"),
                       QStringLiteral("Check,1=C,c,v,checked"), QStringLiteral("RegSelect,0,0,1=G,x,$1;k,v")});
    // With one control of each kind on one page, these are the index just below, just above and
    // negative, then the page just below and just above. The first pair names its type so that the
    // other braces can take it.
    for (const auto& [page, idx] : {std::pair{1, 0}, {1, 2}, {1, -1}, {0, 1}, {2, 1}}) {
        EXPECT_EQ(m.Get_InputTextLabel(page, idx), QString());
        EXPECT_FALSE(m.Get_InputTextNoHist(page, idx));
        EXPECT_FALSE(m.Get_InputTextIsAlpha(page, idx));
        EXPECT_FALSE(m.Get_InputAreaIsAlpha(page, idx));
        EXPECT_EQ(m.Get_InputAreaValue(page, idx), QString());
        EXPECT_EQ(m.Get_InputSelectSelectedIdx(page, idx), 0);
        EXPECT_FALSE(m.Get_InputSelectNoDefault(page, idx));
        EXPECT_FALSE(m.Get_InputRadioNumbring(page, idx));
        EXPECT_EQ(m.Get_InputRadioOptionNum(page, idx), 0);
        EXPECT_EQ(m.Get_InputSelectOptionLabel(page, idx, 1), QString());
        EXPECT_FALSE(m.Get_InputCheckChecked(page, idx));
        EXPECT_FALSE(m.Get_InputCheckNoDefault(page, idx));
        EXPECT_EQ(m.Get_InputCheckValue(page, idx), QString());
        EXPECT_EQ(m.Get_InputRegSelRegExp(page, idx), QString());
        EXPECT_FALSE(m.Get_InputRegSelNumbring(page, idx));
        EXPECT_EQ(m.Get_InputRegSelItemNum(page, idx), 0);
        EXPECT_EQ(m.Get_InputRegSelItemTag(page, idx, 1), QString());
    }
    // Counts must be 0 for a page that does not exist, so a loop from 1 to the count simply does
    // not run.
    for (int page : {0, 2}) {
        EXPECT_EQ(m.Get_InputTextNum(page), 0);
        EXPECT_EQ(m.Get_InputAreaNum(page), 0);
        EXPECT_EQ(m.Get_InputSelectNum(page), 0);
        EXPECT_EQ(m.Get_InputRadioNum(page), 0);
        EXPECT_EQ(m.Get_InputCheckNum(page), 0);
        EXPECT_EQ(m.Get_InputRegSelNum(page), 0);
    }
    // There is one option and one item, so 0 and 2 are the nearest numbers outside.
    for (int opt : {0, 2}) {
        EXPECT_EQ(m.Get_InputSelectOptionValue(1, 1, opt), QString());
        EXPECT_EQ(m.Get_InputRadioOptionLabel(1, 1, opt), QString());
        EXPECT_EQ(m.Get_InputRegSelItemValue(1, 1, opt), QString());
    }
    // In range, for contrast.
    EXPECT_TRUE(m.Get_InputTextNoHist(1, 1));
    // The mark is at positions 5-6 after the key: ",1,0,1" ends in ",1". Without these checks a
    // module that failed to load would pass the whole test, as its getters would answer empty too.
    EXPECT_TRUE(m.Get_InputSelectNumbring(1, 1));
    EXPECT_EQ(m.Get_InputRadioSelectedIdx(1, 1), 1);
    EXPECT_EQ(m.Get_InputRegSelItemTag(1, 1, 1), QStringLiteral("k"));
}

}  // namespace
