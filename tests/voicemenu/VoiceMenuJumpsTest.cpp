// The jumps to fixed menus, the exit commands, the typed URL, copying a title and URL and
// the "special" command.
#include "CommandHost.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "core/GlobalDef.h"
#include "search/CSearchSites.h"
#include "search/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

QString title(MenuSession& s, int menu)
{
    return s.menus.Get_MenuName(menu) + S(24);
}

// Walks into the reading settings' item-number list: menu 5, 23, 68, two levels deep.
void walkDeep(MenuSession& s)
{
    s.vm->Change_Menu(5);
    s.vm->Change_Menu(23);
    s.vm->Change_Menu(68);
    s.vm->Set_Readable(true);
    s.said();
}

TEST(VoiceMenuJumps, EachJumpLandsInItsMenuWithTheRightHistory)
{
    struct Case {
        const char* name;
        std::function<void(VoiceMenu&)> jump;
        int menu;
        bool clearsHistory;  // otherwise one level is added
        bool treeUpdate;
    };
    const Case cases[] = {
        {"Jump_SearchSites", [](VoiceMenu& vm) { vm.Jump_SearchSites(false); }, 1, true, true},
        {"Jump_SearchSites quiet tree", [](VoiceMenu& vm) { vm.Jump_SearchSites(true); }, 1, true, false},
        {"Jump_Bookmark", [](VoiceMenu& vm) { vm.Jump_Bookmark(); }, 2, true, false},
        {"Jump_Scrapbook", [](VoiceMenu& vm) { vm.Jump_Scrapbook(); }, 3, true, false},
        {"JumpConfig", [](VoiceMenu& vm) { vm.JumpConfig(); }, 5, true, false},
        {"JumpAudioConfig", [](VoiceMenu& vm) { vm.JumpAudioConfig(60); }, 60, false, false},
        {"Jump_Menu", [](VoiceMenu& vm) { vm.Jump_Menu(24); }, 24, false, false},
    };
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        ASSERT_TRUE(startWithHost(s, host));
        walkDeep(s);
        const int depth = s.vm->Get_HistoryDepth();
        c.jump(*s.vm);
        s.settle();
        EXPECT_EQ(s.vm->Get_MenuNo(), c.menu) << c.name;
        EXPECT_FALSE(s.vm->IsReadable()) << c.name;
        if (c.clearsHistory) {
            EXPECT_EQ(s.vm->Get_HistoryDepth(), 1) << c.name;
            EXPECT_EQ(s.vm->Get_PrevMenuNo(1), 0) << c.name;
        } else {
            EXPECT_EQ(s.vm->Get_HistoryDepth(), depth + 1) << c.name;
            EXPECT_EQ(s.vm->Get_PrevMenuNo(1), 68) << c.name;
        }
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1) << c.name;
        EXPECT_TRUE(said[0].startsWith(line0(title(s, c.menu)))) << c.name;
        EXPECT_EQ(host.callsStartingWith(QStringLiteral("Update_List")), QStringList{QStringLiteral("Update_List 0")})
            << c.name;
        EXPECT_EQ(host.calls.contains(QStringLiteral("Update_CursorTree 0 1")), c.treeUpdate) << c.name;
        // Back from a jump that cleared the history leads to the top menu.
        s.back();
        EXPECT_EQ(s.vm->Get_MenuNo(), c.clearsHistory ? 0 : 68) << c.name;
    }
}

TEST(VoiceMenuJumps, TheVoiceValueJumpSaysTheStoredValueAndBackRestoresThePreview)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    s.settings.Set_(2, QStringLiteral("4"));
    s.vm->JumpAudioConfig(60);
    s.settle();
    const QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].endsWith(S(21) + s.vm->Get_Item(4) + S(22))) << said[0].toStdString();
    EXPECT_EQ(s.vm->Get_Index(), 4);
    s.up();
    s.back();
    EXPECT_EQ(s.settings.Get_(2), QStringLiteral("4"));
    EXPECT_EQ(s.vm->Get_MenuNo(), 0);
}

TEST(VoiceMenuJumps, NothingMovesWhileTheMenuIsBusy)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(5);
    s.vm->Set_MenuFix(true);
    s.vm->Jump_SearchSites(false);
    s.vm->Jump_Bookmark();
    s.vm->Jump_Scrapbook();
    s.vm->JumpConfig();
    s.vm->JumpAudioConfig(59);
    s.vm->Jump_Menu(24);
    s.vm->JumpBBookMark();
    s.vm->Jump_URLInput();
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), 5);
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(s.dialogs.opened.isEmpty());
    s.vm->Set_MenuFix(false);
}

TEST(VoiceMenuJumps, FavouritesOpenAtTheirTopUnlessTheCurrentFolderIsEmpty)
{
    MenuSession s;
    CommandHost host;
    s.settings.Set_(89, QStringLiteral("0"));  // the list file alone, no Favorites folder
    ASSERT_TRUE(startWithHost(s, host));
    // No favourites at all.
    s.vm->Change_Menu(5);
    s.said();
    s.vm->JumpBBookMark();
    s.settle();
    EXPECT_EQ(s.said(), QStringList{line0(S(373))});
    EXPECT_EQ(s.vm->Get_MenuNo(), 5);

    CFavoriteList2& fav = s.vm->Favorites();
    ASSERT_GE(fav.Add_Folder(QStringLiteral("Empty")), 0);
    ASSERT_GE(fav.Add2(QStringLiteral("Page"), QStringLiteral("http://example.com/")), 0);
    s.vm->JumpBBookMark();
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), 4);
    EXPECT_EQ(s.vm->Get_PrevMenuNo(1), 5);
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
    EXPECT_EQ(s.said(), QStringList{line0(title(s, 4))});

    // Inside the empty folder: the command stays there, although the top holds a favourite.
    ASSERT_TRUE(fav.Go(0));
    s.vm->Update_Menu();
    const int depth = s.vm->Get_HistoryDepth();
    s.vm->JumpBBookMark();
    s.settle();
    EXPECT_EQ(s.said(), QStringList{line0(S(373))});
    EXPECT_EQ(s.vm->Get_MenuNo(), 4);
    EXPECT_EQ(s.vm->Get_HistoryDepth(), depth);
    EXPECT_EQ(fav.Get_Depth(), 1);
}

TEST(VoiceMenuExit, ASecondExitWhileEndingEndsAtOnce)
{
    MenuSession s;
    CommandHost host;
    s.settings.Set_(9, QStringLiteral("1"));
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->JumpExit(false);
    s.settle();
    EXPECT_TRUE(host.end);
    EXPECT_FALSE(host.emergencyEnd);
    ASSERT_EQ(s.said().size(), 1);
    s.vm->JumpExit(false);
    s.settle();
    EXPECT_TRUE(host.emergencyEnd);
    const QStringList said = s.said();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said[0], line0(S(44)));
}

TEST(VoiceMenuExit, ResidentModeGoesToTheTrayOnceAndAWaitingUpdateAlwaysEnds)
{
    struct Case {
        const char* name;
        const char* setting86;
        bool updateWaits;
        bool alreadyInTray;
        bool ends;
        bool toTray;
        int said;  // 0: the farewell
    };
    const Case cases[] = {
        {"resident", "1", false, false, false, true, 363},
        {"resident, already going", "1", false, true, true, false, 0},
        {"update waits", "1", true, false, true, false, 316},
        {"update waits, not resident", "0", true, false, true, false, 316},
    };
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        s.settings.Set_(9, QStringLiteral("1"));
        s.settings.Set_(86, QLatin1String(c.setting86));
        host.updateEnd = c.updateWaits;
        host.goingInTray = c.alreadyInTray;
        ASSERT_TRUE(startWithHost(s, host));
        s.vm->JumpExit(false);
        s.settle();
        EXPECT_EQ(host.end, c.ends) << c.name;
        EXPECT_EQ(host.goingInTray, c.toTray || c.alreadyInTray) << c.name;
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1) << c.name;
        if (c.said) {
            EXPECT_EQ(said[0], line0(S(c.said))) << c.name;
        } else {
            EXPECT_FALSE(said[0].contains(QStringLiteral("≪"))) << c.name;
        }
        EXPECT_EQ(s.vm->Get_MenuNo(), 0) << c.name;
        EXPECT_EQ(s.vm->Get_Index(), 10) << c.name;
    }
}

TEST(VoiceMenuExit, SilentExitSaysNothingAndTheEmergencyExitSaysAlreadyClosingOnlyDuringAnExit)
{
    struct Case {
        const char* name;
        const char* setting86;
        bool exitFirst;
        bool alreadyClosing;
    };
    for (const Case& c : {Case{"resident, gone into the tray", "1", true, false}, Case{"first exit", "0", false, false},
                          Case{"exit under way", "0", true, true}}) {
        SCOPED_TRACE(c.name);
        MenuSession s;
        CommandHost host;
        s.settings.Set_(9, QStringLiteral("1"));
        s.settings.Set_(86, QLatin1String(c.setting86));
        ASSERT_TRUE(startWithHost(s, host));
        if (c.exitFirst) {
            s.vm->JumpExit(true);
            s.settle();
            EXPECT_TRUE(s.said().isEmpty());
        }
        s.vm->JumpEmergencyExit();
        s.settle();
        EXPECT_TRUE(host.emergencyEnd);
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1);
        if (c.alreadyClosing) {
            EXPECT_EQ(said[0], line0(S(44)));
        } else {
            // The farewell, a text of the program's own (no caption entry).
            EXPECT_NE(said[0], line0(S(44)));
            EXPECT_FALSE(said[0].contains(QStringLiteral("≪")));
        }
    }
}

TEST(VoiceMenuExit, TheExitChoiceMenuSitsAboveTheTopMenusExitEntry)
{
    MenuSession s;
    CommandHost host;
    s.settings.Set_(9, QStringLiteral("2"));
    ASSERT_TRUE(startWithHost(s, host));
    walkDeep(s);
    s.vm->JumpExit(false);
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), 11);
    EXPECT_EQ(s.vm->Get_HistoryDepth(), 1);
    EXPECT_FALSE(host.end);
    s.back();
    EXPECT_EQ(s.vm->Get_MenuNo(), 0);
    EXPECT_EQ(s.vm->Get_Index(), 10);
}

TEST(VoiceMenuJumps, ACancelledOrEmptyUrlOpensNothing)
{
    for (const char* answer : {"cancel", ""}) {
        MenuSession s;
        CommandHost host;
        ASSERT_TRUE(startWithHost(s, host));
        GlobalDef::g_DebugMode = true;
        s.dialogs.addAnswer(QLatin1String(answer));
        s.vm->Set_Readable(true);
        s.vm->Jump_URLInput();
        s.settle();
        EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("lineedit: ") + S(277)}) << answer;
        EXPECT_EQ(s.said(), QStringList{line0(S(26))}) << answer;
        EXPECT_FALSE(s.vm->IsReadable());
        EXPECT_EQ(GlobalDef::g_LineEditResult, QString());
        EXPECT_FALSE(s.home.readFile(QStringLiteral("debug.log")).contains("Go_URL"));
        GlobalDef::g_DebugMode = false;
    }
}

TEST(VoiceMenuJumps, ATypedAddressIsOpenedDirectly)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    GlobalDef::g_DebugMode = true;
    s.dialogs.addAnswer(QStringLiteral("ferlane-test.invalid"));
    s.vm->Jump_URLInput();
    s.settle();
    EXPECT_EQ(GlobalDef::g_LineEditResult, QString());
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("Open_Dlg")).size(), 1);
    // The address is fetched as typed, with http:// before it; ".invalid" never resolves,
    // so the user hears once that the page could not be opened, and why.
    EXPECT_EQ(s.said().count(line0(S(303) + QLatin1Char(' ') + S(480))), 1);
    EXPECT_TRUE(s.home.readFile(QStringLiteral("debug.log")).contains("http:request"));
    GlobalDef::g_DebugMode = false;
}

TEST(VoiceMenuJumps, AScrapsNameAndLastLineGoToTheClipboard)
{
    struct Case {
        const char* text;
        const char* copied;
    };
    const Case cases[] = {
        {"first line\r\nhttp://example.com/page", "Scrap\r\nhttp://example.com/page"},
        {"one line only", "Scrap\r\none line only"},
        {"ends with a break\r\n", "Scrap\r\n"},
    };
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        ASSERT_TRUE(startWithHost(s, host));
        ASSERT_GE(s.vm->Scrapbook().Add2(QStringLiteral("Scrap"), QString::fromUtf8(c.text)), 0);
        s.vm->Change_Menu(3);
        s.vm->Select_(1, true, true, false);
        s.said();
        s.vm->Clip_TitleURL();
        s.settle();
        EXPECT_EQ(host.clipboard, QStringList{QString::fromUtf8(c.copied)}) << c.text;
        EXPECT_EQ(s.said(), QStringList{line0(S(376))});
        EXPECT_EQ(s.vm->Get_Text(), S(376));
    }
}

TEST(VoiceMenuJumps, CopyingOutsideTextsAndFoldersDoesNothing)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    ASSERT_GE(s.vm->Scrapbook().Add_Folder(QStringLiteral("Folder")), 0);
    s.vm->Change_Menu(3);
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Clip_TitleURL();
    s.vm->Change_Menu(5);
    s.vm->Select_(1, true, true, false);
    s.vm->Clip_TitleURL();
    s.settle();
    EXPECT_TRUE(host.clipboard.isEmpty());
    EXPECT_TRUE(s.said().isEmpty());
}

TEST(VoiceMenuJumps, SpecialActsOnlyOnAnEntry)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    GlobalDef::g_DebugMode = true;
    s.vm->Change_Menu(5);
    s.said();
    s.vm->Special();  // no entry selected, no page
    s.vm->Select_(1, true, true, false);
    s.vm->Special();  // a settings entry: the text is emptied, nothing is said
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_EQ(s.vm->Get_Text(), QString());
    GlobalDef::g_DebugMode = false;
}

}  // namespace

namespace {

TEST(VoiceMenuJumps, AResultsTitleAndAddressGoToTheClipboard)
{
    FixtureWebServer web;
    web.mount(QStringLiteral("/"), QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/www"));
    ASSERT_TRUE(web.start());
    MenuSession s;
    CommandHost host;
    QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    ASSERT_TRUE(s.home.writeFile(QStringLiteral("param\\fl_menu.pr1"), web.withPort(module.readAll())));
    ASSERT_TRUE(listOnlyTheFixtureModule(s.home.path()));
    ScriptedInputDialog dialog;
    dialog.setAnswer(QStringLiteral("q"), QStringLiteral("lighthouse"));
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Set_SearchServices(&dialog, nullptr);
    s.vm->Jump_SearchSites(true);
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), 12);
    s.vm->Clip_TitleURL();  // no result chosen yet
    EXPECT_TRUE(host.clipboard.isEmpty());
    s.vm->Select_(2, true, true, false);
    s.said();
    s.vm->Clip_TitleURL();
    s.settle();
    ASSERT_EQ(host.clipboard.size(), 1);
    EXPECT_EQ(host.clipboard[0], s.vm->Sites().Get_Title(2) + QStringLiteral("\r\n") + s.vm->Sites().Get_URL(2));
    EXPECT_TRUE(host.clipboard[0].contains(QStringLiteral("http://127.0.0.1:")));
    EXPECT_EQ(s.said(), QStringList{line0(fixtureString(376))});
}

TEST(VoiceMenuJumps, EnterOnFavouritesWithNoneSaysSoOnce)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    ASSERT_EQ(s.vm->Favorites().Get_Num(), 0);
    s.said();
    s.choose(4);
    EXPECT_EQ(s.said(), QStringList{line0(S(373))});
    EXPECT_EQ(s.vm->Get_MenuNo(), 0);
}

}  // namespace
