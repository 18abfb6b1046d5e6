// The shipped menu files: both load, their settings tree leads where Enter expects, and every
// value list shows again the value it stores.
#include "MenuTestSupport.h"

#include "core/GlobalDef.h"
#include "voicemenu/VoiceMenuShared.h"

#include <gtest/gtest.h>

namespace {

class MenuFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuFiles, LoadWithTheirFixedShapes)
{
    MenuSession s{QLatin1String(GetParam())};
    for (bool detail : {false, true}) {
        ASSERT_TRUE(s.menus.InitInstance(QLatin1String(GetParam()), detail)) << s.menus.Get_LoadError().toStdString();
        EXPECT_EQ(s.menus.Get_MenuListNum(Menu::Top), 10);
        EXPECT_EQ(s.menus.Get_Index(Menu::FontSizeId), Menu::FontSize);
        EXPECT_EQ(s.menus.Get_ID(Menu::ContinuousReading), Menu::ContinuousReadingId);
        EXPECT_EQ(s.menus.Get_MenuListNum(Menu::ExitChoice), 2);
        EXPECT_EQ(s.menus.Get_MenuListNum(Menu::SpeechOutput), 9);
        EXPECT_EQ(s.menus.Get_Index_Disp2Real(Menu::SpeechOutput, 9), 10);
        for (int colour : {Menu::TextColour, Menu::BackgroundColour, Menu::HighlightTextColour, Menu::HighlightColour})
            EXPECT_EQ(s.menus.Get_MenuListNum(colour), 16);
        EXPECT_EQ(s.menus.Get_MenuListNum(Menu::GeneralSettings), detail ? 18 : 17);
        // Without a second-language voice the second-language item of the speech settings hides.
        EXPECT_EQ(s.menus.Get_MenuListNum(Menu::SpeechSettings), 2);
        for (int n = 0; n < CMenuData::kMenuCount; ++n) {
            EXPECT_FALSE(s.menus.Get_MenuName(n).isEmpty()) << n;
            if (n != Menu::ContinuousReading && n != Menu::FontSize) {
                EXPECT_EQ(s.menus.Get_ID(n), n);
            }
        }
        // Value lists read as numbers.
        for (int menu : {Menu::ClickWait, Menu::ItemNumberWait, Menu::EditFieldDelay, Menu::FocusTalkEditFieldDelay,
                         Menu::JumpSize, Menu::FontSize})
            for (int k = 1; k <= s.menus.Get_MenuListNum(menu); ++k)
                EXPECT_GT(s.menus.Get_MenuList(menu, k).toInt() + 1, 0) << menu << " " << k;
    }
    s.menus.Set_SecondLangQuery([] { return true; });
    ASSERT_TRUE(s.menus.InitInstance(QLatin1String(GetParam()), false));
    EXPECT_EQ(s.menus.Get_MenuListNum(Menu::SpeechSettings), 3);
}

TEST_P(MenuFiles, EveryBranchLeadsToItsMenuAndBack)
{
    MenuSession s{QLatin1String(GetParam())};
    ASSERT_TRUE(s.start());
    // The top menu's entry k opens menu k.
    for (int menu : {Menu::SearchSites, Menu::SiteBookmarks, Menu::Scrapbook, Menu::Settings, Menu::WebModules,
                     Menu::HelpTopics}) {
        const int entry = menu;
        s.vm->Change_Menu(Menu::Top);
        s.choose(entry);
        EXPECT_EQ(s.vm->Get_MenuNo(), menu);
        s.back();
        EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
        EXPECT_EQ(s.vm->Get_Index(), entry);
    }
    // Every settings menu that leads further: each entry opens its own menu and comes back to
    // the entry, or opens a dialog and stays.
    int branches = 0;
    for (int menu = 0; menu < CMenuData::kMenuCount; ++menu) {
        const int base = vmenu::SettingsBase(menu);
        if (base < 0)
            continue;
        ++branches;
        s.vm->Change_Menu(Menu::Top);
        s.vm->Change_Menu(menu);
        for (int k = 1; k <= s.vm->Get_ItemNum(); ++k) {
            const int n = s.menus.Get_Index_Disp2Real(menu, k);
            s.choose(k);
            if (s.vm->Get_MenuNo() == menu)
                continue;  // a dialog, answered at once
            EXPECT_EQ(s.vm->Get_MenuNo(), base + n) << menu << " entry " << k;
            EXPECT_FALSE(s.menus.Get_MenuName(s.vm->Get_MenuNo()).isEmpty());
            s.back();
            EXPECT_EQ(s.vm->Get_MenuNo(), menu);
            EXPECT_EQ(s.vm->Get_Index(), k);
        }
    }
    EXPECT_GE(branches, 10);
}

TEST_P(MenuFiles, EveryValueListShowsAgainWhatItStored)
{
    MenuSession s{QLatin1String(GetParam())};
    ASSERT_TRUE(s.start());
    // Every value list that shows a stored setting, as the voice menu's own table names them.
    int lists = 0;
    for (int menu = 0; menu < CMenuData::kMenuCount; ++menu) {
        int setting = 0;
        int offset = 0;
        if (!vmenu::PreselectPair(menu, setting, offset))
            continue;
        ++lists;
        s.vm->Change_Menu(Menu::Top);
        s.vm->Change_Menu(menu);
        const int count = s.vm->Get_ItemNum();
        ASSERT_GT(count, 1) << menu;
        for (int k = 1; k <= count; ++k) {
            const int n = s.menus.Get_Index_Disp2Real(menu, k);
            if (menu == Menu::SpeechOutput && n == 5)
                continue;  // PC-Talker only while it runs
            if (menu == Menu::SpeechOutput && n == 4)
                s.dialogs.addAnswer(QStringLiteral("yes"));
            s.choose(k);
            EXPECT_EQ(s.settings.Get_(setting), QString::number(n - offset)) << menu << " " << k;
            s.vm->Change_Menu(menu);
            EXPECT_EQ(s.vm->Get_Index(), k) << menu << " entry " << k;
        }
    }
    EXPECT_GE(lists, 60);
    GlobalDef::g_Force95Reader = false;
    GlobalDef::g_DebugMode = false;
    // The font size stores the entry's own text.
    s.vm->Change_Menu(Menu::FontSize);
    for (int k = 1; k <= s.vm->Get_ItemNum(); ++k) {
        s.choose(k);
        EXPECT_EQ(s.settings.Get_(Option::FontSize), s.vm->Get_Item(k));
        s.vm->Change_Menu(Menu::FontSize);
        EXPECT_EQ(s.vm->Get_Index(), k);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MenuFiles, ::testing::Values("ja", "en"));

}  // namespace
