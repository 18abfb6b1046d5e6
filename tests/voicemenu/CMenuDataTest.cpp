/*
 * Writes small menu files into a temporary home, loads them through CMenuData and checks what
 * comes back. The fixture's load() stores the bytes as the ja menu file and returns InitInstance's
 * verdict; the getters then answer from that one object. A valid file has exactly 114 data lines,
 * and the tests replace single lines to reach markers, IDs, screen height and speech items. The
 * screen height query is static and so outlives a fixture, whereas the second language query
 * belongs to the object.
 */
#include "MenuTestSupport.h"

#include "data/names/MenuNumbers.h"
#include <gtest/gtest.h>

namespace {

// A menu file of 114 data lines "N,Menu N" in which the given lines replace their numbers.
QByteArray menuFile(const QMap<int, QString>& lines, const QStringList& before = {})
{
    QStringList out = before;
    for (int n = 0; n < CMenuData::kMenuCount; ++n)
        out.append(lines.value(n, QStringLiteral("%1,Menu %1").arg(n)));
    return out.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

class CMenuDataTest : public ::testing::Test {
protected:
    // The query is shared by all CMenuData objects, so one left set would change the menus of
    // later tests in the same process.
    void TearDown() override { CMenuData::Set_ScreenHeightQuery(nullptr); }
    bool load(const QByteArray& bytes, bool detail = false)
    {
        home.writeFile(QStringLiteral("lang\\ja\\menu.ja"), bytes);
        return menus.InitInstance(QStringLiteral("ja"), detail);
    }
    // Members are built in this order and destroyed in reverse, so the home exists for the whole
    // life of menus.
    TempHome home;
    CMenuData menus;
};

// Four lines are written per menu, 456 in all, yet the count must be 114. A menu without items
// still lists one empty string, because index 0 is reserved and items start at 1.
TEST_F(CMenuDataTest, CountsDataLinesOnlyPastCommentsBlankAndOneFieldLines)
{
    QStringList lines;
    for (int n = 0; n < CMenuData::kMenuCount; ++n) {
        lines.append(QStringLiteral("# comment"));
        lines.append(QString());
        lines.append(QStringLiteral("no comma here"));
        lines.append(QStringLiteral("%1,Menu %1").arg(n));
    }
    ASSERT_TRUE(load(lines.join(QStringLiteral("\r\n")).toUtf8()));
    EXPECT_EQ(menus.Get_MenuCount(), 114);
    EXPECT_EQ(menus.Get_MenuName(5), QStringLiteral("Menu 5"));
    EXPECT_EQ(menus.Get_MenuName(113), QStringLiteral("Menu 113"));
    EXPECT_EQ(menus.Get_MenuListNum(5), 0);
    EXPECT_EQ(menus.Get_MenuLists(5), QStringList{QString()});
}

// Real indices are A=1, B@=2, C=3, D$=4, E$@=5. Without detail only A and C show, as 1 and 2, so
// real 3 maps to 2 and the hidden real 2 falls back to A. With detail D becomes the third visible
// item, real index 4.
TEST_F(CMenuDataTest, DetailAndHiddenItemsKeepTheirRealIndices)
{
    ASSERT_TRUE(load(menuFile({{3, QStringLiteral("3,Three,A,B@,C,D$,E$@")}})));
    EXPECT_EQ(menus.Get_MenuListNum(3), 2);
    EXPECT_EQ(menus.Get_MenuList(3, 2), QStringLiteral("C"));
    EXPECT_EQ(menus.Get_Index_Disp2Real(3, 2), 3);
    EXPECT_EQ(menus.Get_Index_Real2Disp(3, 3), 2);
    EXPECT_EQ(menus.Get_Index_Real2Disp(3, 2), 1);
    // The last real index is hidden: the nearest visible item before it answers.
    EXPECT_EQ(menus.Get_Index_Real2Disp(3, 5), 2);
    EXPECT_EQ(menus.Get_Index_Real2Disp(3, 6), 0);
    EXPECT_EQ(menus.Get_MenuList(3, 3), QString());
    EXPECT_EQ(menus.Get_Index_Disp2Real(3, 0), 0);

    // Switching detail takes effect on the loaded menus; no second load is needed.
    menus.Set_Detail(true);
    EXPECT_EQ(menus.Get_MenuLists(3), (QStringList{QString(), QStringLiteral("A"), QStringLiteral("C"),
                                                   QStringLiteral("D")}));
    // Only the last character marks: "E$@" is hidden and keeps its "$".
    EXPECT_EQ(menus.Get_Index_Disp2Real(3, 3), 4);
}

// ID 114 passes the load but cannot be looked up, since the highest index is 113. Out-of-range
// arguments give 0, an empty name or an empty list.
TEST_F(CMenuDataTest, IdsMapToMenuNumbers)
{
    ASSERT_TRUE(load(menuFile({{10, QStringLiteral("40,Ten")}, {40, QStringLiteral("40,Forty")},
                               {7, QStringLiteral("114,Seven")}})));
    EXPECT_EQ(menus.Get_Index(40), 40);  // the later line wins
    EXPECT_EQ(menus.Get_ID(10), 40);
    EXPECT_EQ(menus.Get_Index(114), 0);  // above menu count - 1
    EXPECT_EQ(menus.Get_Index(7), 0);    // no line carries ID 7 any more
    EXPECT_EQ(menus.Get_Index(-1), 0);
    EXPECT_EQ(menus.Get_ID(114), 0);
    EXPECT_EQ(menus.Get_MenuName(-1), QString());
    EXPECT_TRUE(menus.Get_MenuLists(114).isEmpty());
}

TEST_F(CMenuDataTest, FontSizesAreCutOnSmallScreens)
{
    // The cut follows the line's ID; here the line of that number carries it.
    const int sizes = Menu::FontSizeId;
    const QMap<int, QString> lines{{sizes, QStringLiteral("%1,Sizes,8,10,72,80,96,100").arg(sizes)}};
    struct Case {
        int height;
        int count;
    };
    // Of the six sizes, a height of 590 keeps 8, 10 and 72, 700 keeps five and 768 keeps all. The
    // query is set before each load, and it captures c by value because it outlives the round.
    for (const Case c : {Case{590, 3}, Case{700, 5}, Case{768, 6}, Case{1080, 6}}) {
        CMenuData::Set_ScreenHeightQuery([c] { return c.height; });
        ASSERT_TRUE(load(menuFile(lines)));
        EXPECT_EQ(menus.Get_MenuListNum(sizes), c.count) << c.height;
    }
}

TEST_F(CMenuDataTest, SecondLanguageItemsHideWithoutASecondVoice)
{
    const int speech = Menu::SpeechSettings;
    const QMap<int, QString> lines{{speech, QStringLiteral("%1,Speech,Voice,Main,Voice two,Other").arg(speech)}};
    ASSERT_TRUE(load(menuFile(lines)));
    EXPECT_EQ(menus.Get_MenuLists(speech), (QStringList{QString(), QStringLiteral("Voice"), QStringLiteral("Main"),
                                                        QStringLiteral("Other")}));
    // The file is loaded again after the query is set; "Voice two" then counts and the items rise
    // from 3 to 4.
    menus.Set_SecondLangQuery([] { return true; });
    ASSERT_TRUE(load(menuFile(lines)));
    EXPECT_EQ(menus.Get_MenuListNum(speech), 4);
}

TEST_F(CMenuDataTest, DamagedFilesAreRefused)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray extra = menuFile({});
    extra += "114,One too many\r\n";
    const Case cases[] = {
        {"113 lines", menuFile({}).replace("113,Menu 113\r\n", "")},
        {"115 lines", extra},
        {"ID not a number", menuFile({{4, QStringLiteral("four,Menu")}})},
        {"ID with a blank", menuFile({{4, QStringLiteral(" 4,Menu")}})},
        {"ID above 114", menuFile({{4, QStringLiteral("200,Menu")}})},
        {"negative ID", menuFile({{4, QStringLiteral("-4,Menu")}})},
        {"font size not a number",
         menuFile({{Menu::FontSizeId, QStringLiteral("%1,Sizes,8,big").arg(Menu::FontSizeId)}})},
        {"binary", QByteArray(4000, '\0')},
    };
    // One object takes all the cases in turn, and each must both fail and leave an error text.
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.bytes)) << c.what;
        EXPECT_FALSE(menus.Get_LoadError().isEmpty()) << c.what;
    }
    // The ja file is emptied before en is asked for, so no earlier case's bytes can supply the
    // menus.
    home.writeFile(QStringLiteral("lang\\ja\\menu.ja"), QByteArray());
    EXPECT_FALSE(menus.InitInstance(QStringLiteral("en"), false));
    EXPECT_EQ(menus.Get_MenuName(0), QString());
    EXPECT_EQ(menus.Get_MenuListNum(0), 0);
}

TEST_F(CMenuDataTest, ShortFileStaysLoadedButIsNotAccepted)
{
    QStringList lines;
    for (int n = 0; n < 20; ++n)
        lines.append(QStringLiteral("%1,Menu %1,a").arg(n));
    EXPECT_FALSE(load(lines.join(QStringLiteral("\n")).toUtf8()));
    EXPECT_EQ(menus.Get_MenuName(19), QStringLiteral("Menu 19"));
    EXPECT_EQ(menus.Get_MenuName(20), QString());
}

}  // namespace
