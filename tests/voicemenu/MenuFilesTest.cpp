// The shipped menu files: both load, their settings tree leads where Enter expects, and every
// value list shows again the value it stores.
#include "MenuTestSupport.h"

#include "core/GlobalDef.h"

#include <gtest/gtest.h>

namespace {

// Value lists stored as the entry's position (n) or position - 1 (n-1), by menu.
struct Leaf {
    int menu;
    int setting;
    int offset;
};
const Leaf kLeaves[] = {
    {33, 9, 0}, {37, 75, 0}, {38, 76, 0}, {39, 78, 0}, {40, 92, 0}, {41, 79, 0}, {56, 77, 0},
    {59, 1, 0}, {60, 2, 0}, {61, 3, 0}, {63, 5, 0}, {64, 6, 0}, {65, 7, 0},
    {26, 64, 1}, {27, 86, 1}, {28, 87, 1}, {29, 61, 1}, {34, 10, 1}, {36, 63, 1}, {42, 90, 1},
    {43, 91, 1}, {44, 33, 1}, {45, 42, 1}, {46, 47, 1}, {47, 45, 1}, {48, 46, 1}, {49, 49, 1},
    {50, 52, 1}, {51, 53, 1}, {52, 50, 1}, {54, 88, 1}, {55, 89, 1}, {67, 74, 1}, {68, 29, 1},
    {69, 54, 1}, {70, 30, 1}, {71, 57, 1}, {72, 43, 1}, {73, 48, 1}, {74, 31, 1}, {75, 66, 1},
    {81, 21, 1}, {82, 65, 1}, {83, 11, 1}, {84, 13, 1}, {85, 15, 1}, {86, 12, 1}, {87, 14, 1},
    {88, 16, 1}, {89, 17, 1}, {90, 18, 1}, {91, 19, 1}, {92, 55, 1}, {93, 56, 1}, {94, 58, 1},
    {95, 59, 1}, {96, 60, 1}, {99, 24, 1}, {102, 41, 1}, {103, 23, 1}, {104, 35, 1}, {105, 62, 1},
    {110, 82, 1}, {112, 84, 1}, {113, 85, 1},
};

// Settings branches: Enter on real index n opens base + n, except the entries that open dialogs.
struct Branch {
    int menu;
    int base;
    QList<int> dialogs;
};
const Branch kBranches[] = {
    {5, 20, {}}, {21, 26, {4, 5, 6}}, {22, 55, {}}, {23, 67, {}}, {24, 96, {5}}, {35, 44, {9}},
    {57, 58, {}}, {58, 62, {}}, {76, 77, {}}, {77, 91, {}}, {78, 82, {}}, {79, 85, {}}, {80, 88, {}},
    {100, 105, {}},
};

class MenuFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuFiles, LoadWithTheirFixedShapes)
{
    MenuSession s{QLatin1String(GetParam())};
    for (bool detail : {false, true}) {
        ASSERT_TRUE(s.menus.InitInstance(QLatin1String(GetParam()), detail)) << s.menus.Get_LoadError().toStdString();
        EXPECT_EQ(s.menus.Get_MenuListNum(0), 10);
        EXPECT_EQ(s.menus.Get_Index(77), 98);
        EXPECT_EQ(s.menus.Get_ID(77), 98);
        EXPECT_EQ(s.menus.Get_MenuListNum(11), 2);
        EXPECT_EQ(s.menus.Get_MenuListNum(56), 9);
        EXPECT_EQ(s.menus.Get_Index_Disp2Real(56, 9), 10);
        for (int k = 106; k <= 109; ++k)
            EXPECT_EQ(s.menus.Get_MenuListNum(k), 16);
        EXPECT_EQ(s.menus.Get_MenuListNum(21), detail ? 18 : 17);
        // Without a second-language voice the second-language item of the speech settings hides.
        EXPECT_EQ(s.menus.Get_MenuListNum(22), 2);
        for (int n = 0; n < CMenuData::kMenuCount; ++n) {
            EXPECT_FALSE(s.menus.Get_MenuName(n).isEmpty()) << n;
            if (n != 77 && n != 98) {
                EXPECT_EQ(s.menus.Get_ID(n), n);
            }
        }
        // Value lists read as numbers.
        for (int menu : {37, 38, 39, 40, 41, 98})
            for (int k = 1; k <= s.menus.Get_MenuListNum(menu); ++k)
                EXPECT_GT(s.menus.Get_MenuList(menu, k).toInt() + 1, 0) << menu << " " << k;
    }
    s.menus.Set_SecondLangQuery([] { return true; });
    ASSERT_TRUE(s.menus.InitInstance(QLatin1String(GetParam()), false));
    EXPECT_EQ(s.menus.Get_MenuListNum(22), 3);
}

TEST_P(MenuFiles, EveryBranchLeadsToItsMenuAndBack)
{
    MenuSession s{QLatin1String(GetParam())};
    ASSERT_TRUE(s.start());
    for (int entry : {1, 2, 3, 5, 6, 7}) {
        s.vm->Change_Menu(0);
        s.choose(entry);
        EXPECT_EQ(s.vm->Get_MenuNo(), entry);
        s.back();
        EXPECT_EQ(s.vm->Get_MenuNo(), 0);
        EXPECT_EQ(s.vm->Get_Index(), entry);
    }
    for (const Branch& b : kBranches) {
        s.vm->Change_Menu(0);
        s.vm->Change_Menu(b.menu);
        for (int k = 1; k <= s.vm->Get_ItemNum(); ++k) {
            const int n = s.menus.Get_Index_Disp2Real(b.menu, k);
            if (b.dialogs.contains(n))
                continue;
            s.choose(k);
            EXPECT_EQ(s.vm->Get_MenuNo(), b.base + n) << b.menu << " entry " << k;
            EXPECT_FALSE(s.menus.Get_MenuName(s.vm->Get_MenuNo()).isEmpty());
            s.back();
            EXPECT_EQ(s.vm->Get_MenuNo(), b.menu);
            EXPECT_EQ(s.vm->Get_Index(), k);
        }
    }
}

TEST_P(MenuFiles, EveryValueListShowsAgainWhatItStored)
{
    MenuSession s{QLatin1String(GetParam())};
    ASSERT_TRUE(s.start());
    for (const Leaf& leaf : kLeaves) {
        s.vm->Change_Menu(0);
        s.vm->Change_Menu(leaf.menu);
        const int count = s.vm->Get_ItemNum();
        ASSERT_GT(count, 1) << leaf.menu;
        for (int k = 1; k <= count; ++k) {
            const int n = s.menus.Get_Index_Disp2Real(leaf.menu, k);
            if (leaf.menu == 56 && n == 5)
                continue;  // PC-Talker only while it runs
            if (leaf.menu == 56 && n == 4)
                s.dialogs.addAnswer(QStringLiteral("yes"));
            s.choose(k);
            EXPECT_EQ(s.settings.Get_(leaf.setting), QString::number(n - leaf.offset)) << leaf.menu << " " << k;
            s.vm->Change_Menu(leaf.menu);
            EXPECT_EQ(s.vm->Get_Index(), k) << leaf.menu << " entry " << k;
        }
    }
    GlobalDef::g_Force95Reader = false;
    GlobalDef::g_DebugMode = false;
    // The font size stores the entry's own text.
    s.vm->Change_Menu(98);
    for (int k = 1; k <= s.vm->Get_ItemNum(); ++k) {
        s.choose(k);
        EXPECT_EQ(s.settings.Get_(22), s.vm->Get_Item(k));
        s.vm->Change_Menu(98);
        EXPECT_EQ(s.vm->Get_Index(), k);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MenuFiles, ::testing::Values("ja", "en"));

}  // namespace
