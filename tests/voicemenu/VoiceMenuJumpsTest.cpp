// The jumps to fixed menus, the exit commands, the typed URL, copying a title and URL and
// the "special" command.
#include "CommandHost.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/ExternalProgram.h"
#include "platform/Sound.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

// The words a menu is announced with when it opens. Tests compare only the start of a sentence
// with this where a menu may add more, such as its current value.
QString title(MenuSession& s, int menu)
{
    return s.menus.Get_MenuName(menu) + S(Caption::MenuNameEnd);
}

// Walks into the reading settings' item-number list: the settings, the reading settings, the
// item numbers, two levels deep.
void walkDeep(MenuSession& s)
{
    // Several menus are opened so that a cleared history, which has one level, can't be mistaken
    // for one that merely gained a level. Reading is switched on so a test can see the command end
    // it.
    s.vm->Change_Menu(Menu::Settings);
    s.vm->Change_Menu(Menu::ReadingSettings);
    s.vm->Change_Menu(Menu::ItemNumbers);
    s.vm->Set_Readable(true);
    s.said();
}

TEST(VoiceMenuJumps, EachJumpLandsInItsMenuWithTheRightHistory)
{
    struct Case {
        const char* name;
        // Wrapping each command in a function lets the table hold commands with different
        // arguments, and the loop runs them all through the same checks on a new session.
        std::function<void(VoiceMenu&)> jump;
        Menu::Number menu;
        bool clearsHistory;  // otherwise one level is added
        bool treeUpdate;
    };
    // The two Jump_SearchSites rows differ only in the argument: true keeps the jump from updating
    // the cursor in the tree. The jumps to main menus clear the history, while JumpAudioConfig and
    // Jump_Menu add a level to it.
    const Case cases[] = {
        {"Jump_SearchSites", [](VoiceMenu& vm) { vm.Jump_SearchSites(false); }, Menu::SearchSites, true, true},
        {"Jump_SearchSites quiet tree", [](VoiceMenu& vm) { vm.Jump_SearchSites(true); }, Menu::SearchSites, true,
         false},
        {"Jump_Bookmark", [](VoiceMenu& vm) { vm.Jump_Bookmark(); }, Menu::SiteBookmarks, true, false},
        {"Jump_Scrapbook", [](VoiceMenu& vm) { vm.Jump_Scrapbook(); }, Menu::Scrapbook, true, false},
        {"JumpConfig", [](VoiceMenu& vm) { vm.JumpConfig(); }, Menu::Settings, true, false},
        {"JumpAudioConfig", [](VoiceMenu& vm) { vm.JumpAudioConfig(Menu::MainSpeed); }, Menu::MainSpeed, false,
         false},
        {"Jump_Menu", [](VoiceMenu& vm) { vm.Jump_Menu(Menu::DisplaySettings); }, Menu::DisplaySettings, false, false},
    };
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        ASSERT_TRUE(startWithHost(s, host));
        walkDeep(s);
        // Taken before the jump, since a jump that keeps the history is expected to end at exactly
        // one more than this.
        const int depth = s.vm->Get_HistoryDepth();
        c.jump(*s.vm);
        s.settle();
        EXPECT_EQ(s.vm->Get_MenuNo(), c.menu) << c.name;
        EXPECT_FALSE(s.vm->IsReadable()) << c.name;
        // After clearing, one level is left and it leads to the top menu. Otherwise the level just
        // added must lead back to the item numbers, where walkDeep stopped.
        if (c.clearsHistory) {
            EXPECT_EQ(s.vm->Get_HistoryDepth(), 1) << c.name;
            EXPECT_EQ(s.vm->Get_PrevMenuNo(1), Menu::Top) << c.name;
        } else {
            EXPECT_EQ(s.vm->Get_HistoryDepth(), depth + 1) << c.name;
            EXPECT_EQ(s.vm->Get_PrevMenuNo(1), Menu::ItemNumbers) << c.name;
        }
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1) << c.name;
        EXPECT_TRUE(said[0].startsWith(line0(title(s, c.menu)))) << c.name;
        // Exactly one refresh is expected, so a jump that passes through another menu on its way
        // must not redraw the list there.
        EXPECT_EQ(host.callsStartingWith(QStringLiteral("Update_List")), QStringList{QStringLiteral("Update_List 0")})
            << c.name;
        EXPECT_EQ(host.calls.contains(QStringLiteral("Update_CursorTree 0 1")), c.treeUpdate) << c.name;
        // Back from a jump that cleared the history leads to the top menu.
        s.back();
        EXPECT_EQ(s.vm->Get_MenuNo(), c.clearsHistory ? Menu::Top : Menu::ItemNumbers) << c.name;
    }
}

TEST(VoiceMenuJumps, TheVoiceValueJumpSaysTheStoredValueAndBackRestoresThePreview)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    // The stored value 4 is also the number of the entry the cursor should land on, which is why
    // the sentence must end with the text of item 4.
    s.settings.Set_(Option::MainSpeed, QStringLiteral("4"));
    s.vm->JumpAudioConfig(Menu::MainSpeed);
    s.settle();
    const QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].endsWith(S(Caption::ValueBefore) + s.vm->Get_Item(4) + S(Caption::ValueAfter)))
        << said[0].toStdString();
    EXPECT_EQ(s.vm->Get_Index(), 4);
    // Moving up leaves the stored entry, so going back without choosing has to leave the setting
    // at 4. The jump started from the top menu and added one level, so back ends there.
    s.up();
    s.back();
    EXPECT_EQ(s.settings.Get_(Option::MainSpeed), QStringLiteral("4"));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
}

TEST(VoiceMenuJumps, NothingMovesWhileTheMenuIsBusy)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(Menu::Settings);
    // While the menu is held, each of the eight commands below must give up before doing anything.
    // For Jump_URLInput that means before its dialog opens, which is why the opened dialogs are
    // checked too.
    s.vm->Set_MenuFix(true);
    s.vm->Jump_SearchSites(false);
    s.vm->Jump_Bookmark();
    s.vm->Jump_Scrapbook();
    s.vm->JumpConfig();
    s.vm->JumpAudioConfig(Menu::MainVolume);
    s.vm->Jump_Menu(Menu::DisplaySettings);
    s.vm->JumpBBookMark();
    s.vm->Jump_URLInput();
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Settings);
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(s.dialogs.opened.isEmpty());
    s.vm->Set_MenuFix(false);
}

TEST(VoiceMenuJumps, FavouritesOpenAtTheirTopUnlessTheCurrentFolderIsEmpty)
{
    MenuSession s;
    CommandHost host;
    s.settings.Set_(Option::LinkFavouritesFolder, QStringLiteral("0"));  // the list file alone, no Favorites folder
    ASSERT_TRUE(startWithHost(s, host));
    // No favourites at all.
    s.vm->Change_Menu(Menu::Settings);
    s.said();
    s.vm->JumpBBookMark();
    s.settle();
    // With an empty list the command speaks and stays in the settings, so the user is not left in
    // an empty menu.
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoFavourites))});
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Settings);

    CFavoriteList2& fav = s.vm->Favorites();
    // Adding returns a negative number on failure. The folder is added first and so gets index 0,
    // the number Go uses below.
    ASSERT_GE(fav.Add_Folder(QStringLiteral("Empty")), 0);
    ASSERT_GE(fav.Add2(QStringLiteral("Page"), QStringLiteral("http://example.com/")), 0);
    s.vm->JumpBBookMark();
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Favourites);
    EXPECT_EQ(s.vm->Get_PrevMenuNo(1), Menu::Settings);
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
    // The whole sentence is compared, so opening the favourites says the title and nothing more.
    EXPECT_EQ(s.said(), QStringList{line0(title(s, Menu::Favourites))});

    // Inside the empty folder: the command stays there, although the top holds a favourite.
    ASSERT_TRUE(fav.Go(0));
    // The folder was entered through the collection itself, so the menu has to be brought in line
    // with it before the command runs.
    s.vm->Update_Menu();
    const int depth = s.vm->Get_HistoryDepth();
    s.vm->JumpBBookMark();
    s.settle();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoFavourites))});
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Favourites);
    EXPECT_EQ(s.vm->Get_HistoryDepth(), depth);
    // Depth 1 means the folder is still open: the command must not climb to the top level just to
    // find something to show.
    EXPECT_EQ(fav.Get_Depth(), 1);
}

TEST(VoiceMenuExit, ASecondExitWhileEndingEndsAtOnce)
{
    MenuSession s;
    CommandHost host;
    s.settings.Set_(Option::ExitCommand, QStringLiteral("1"));
    ASSERT_TRUE(startWithHost(s, host));
    // With the exit command set to "1" the program ends without a choice menu. The argument false
    // lets it speak.
    s.vm->JumpExit(false);
    s.settle();
    EXPECT_TRUE(host.end);
    EXPECT_FALSE(host.emergencyEnd);
    ASSERT_EQ(s.said().size(), 1);
    // The first exit left the host marked as ending. That mark turns the same command into an
    // emergency end, so a user can get out when a normal exit hangs.
    s.vm->JumpExit(false);
    s.settle();
    EXPECT_TRUE(host.emergencyEnd);
    const QStringList said = s.said();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said[0], line0(S(Caption::EmergencyExit)));
}

TEST(VoiceMenuExit, ResidentModeGoesToTheTrayOnceAndAWaitingUpdateAlwaysEnds)
{
    struct Case {
        const char* name;
        const char* startWithComputer;
        bool updateWaits;
        bool alreadyInTray;
        bool ends;
        bool toTray;
        int said;  // the caption entry said
    };
    // A waiting update comes first, whatever the resident setting. Without one, a resident program
    // goes to the tray the first time and ends only if it was already on its way there.
    const Case cases[] = {
        {"resident", "1", false, false, false, true, Caption::GoingToTray},
        {"resident, already going", "1", false, true, true, false, Caption::Farewell},
        {"update waits", "1", true, false, true, false, Caption::UpdateExit},
        {"update waits, not resident", "0", true, false, true, false, Caption::UpdateExit},
    };
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        s.settings.Set_(Option::ExitCommand, QStringLiteral("1"));
        s.settings.Set_(Option::StartWithComputer, QLatin1String(c.startWithComputer));
        host.updateEnd = c.updateWaits;
        host.goingInTray = c.alreadyInTray;
        ASSERT_TRUE(startWithHost(s, host));
        s.vm->JumpExit(false);
        s.settle();
        EXPECT_EQ(host.end, c.ends) << c.name;
        // The mark is set by going to the tray, or was set by the test beforehand and must survive
        // the exit, so either reason makes it true.
        EXPECT_EQ(host.goingInTray, c.toTray || c.alreadyInTray) << c.name;
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1) << c.name;
        EXPECT_EQ(said[0], line0(S(c.said))) << c.name;
        EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top) << c.name;
        // Whether the program ends or goes to the tray, the top menu is left open on entry 10, its
        // exit entry, so a user coming back from the tray finds the cursor there.
        EXPECT_EQ(s.vm->Get_Index(), 10) << c.name;
    }
}

TEST(VoiceMenuExit, SilentExitSaysNothingAndTheEmergencyExitSaysAlreadyClosingOnlyDuringAnExit)
{
    struct Case {
        const char* name;
        const char* startWithComputer;
        bool exitFirst;
        bool alreadyClosing;
    };
    // Going into the tray is not ending, so an emergency exit after it says the ordinary farewell,
    // just as it does when no exit came before. Only a real exit under way brings the other
    // sentence.
    for (const Case& c : {Case{"resident, gone into the tray", "1", true, false}, Case{"first exit", "0", false, false},
                          Case{"exit under way", "0", true, true}}) {
        SCOPED_TRACE(c.name);
        MenuSession s;
        CommandHost host;
        s.settings.Set_(Option::ExitCommand, QStringLiteral("1"));
        s.settings.Set_(Option::StartWithComputer, QLatin1String(c.startWithComputer));
        ASSERT_TRUE(startWithHost(s, host));
        if (c.exitFirst) {
            // The argument true makes the exit silent. The check after it also leaves no old
            // sentence behind that could be taken for the emergency exit's own.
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
            EXPECT_EQ(said[0], line0(S(Caption::EmergencyExit)));
        } else {
            EXPECT_EQ(said[0], line0(S(Caption::Farewell)));
        }
    }
}

TEST(VoiceMenuExit, TheExitChoiceMenuSitsAboveTheTopMenusExitEntry)
{
    MenuSession s;
    CommandHost host;
    // "2" puts a choice menu in front of the exit, so nothing ends until an entry there is chosen.
    s.settings.Set_(Option::ExitCommand, QStringLiteral("2"));
    ASSERT_TRUE(startWithHost(s, host));
    walkDeep(s);
    s.vm->JumpExit(false);
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ExitChoice);
    // The walk into the settings is forgotten and replaced by one level, so a single step back
    // reaches the top menu's exit entry and not the item numbers.
    EXPECT_EQ(s.vm->Get_HistoryDepth(), 1);
    EXPECT_FALSE(host.end);
    s.back();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
    EXPECT_EQ(s.vm->Get_Index(), 10);
}

TEST(VoiceMenuJumps, ACancelledOrEmptyUrlOpensNothing)
{
    for (const char* answer : {"cancel", ""}) {
        MenuSession s;
        CommandHost host;
        ASSERT_TRUE(startWithHost(s, host));
        // The debug log is switched on because an opened address would leave a line in it, and its
        // absence is the proof used below. The switch is global and outlives the session, so it is
        // turned off again at the end of each round.
        GlobalDef::g_DebugMode = true;
        s.dialogs.addAnswer(QLatin1String(answer));
        s.vm->Set_Readable(true);
        s.vm->Jump_URLInput();
        s.settle();
        EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("lineedit: ") + S(Caption::UrlCaption)}) << answer;
        EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Cancelled))}) << answer;
        EXPECT_FALSE(s.vm->IsReadable());
        // The dialog's result is a global too. It must be empty afterwards, or the next use of a
        // line dialog could pick up an old answer.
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
    EXPECT_EQ(s.said().count(line0(S(Caption::PageNotOpened) + QLatin1Char(' ') + S(Caption::CannotConnect))), 1);
    EXPECT_TRUE(s.home.readFile(QStringLiteral("debug.log")).contains("http:request"));
    GlobalDef::g_DebugMode = false;
}

TEST(VoiceMenuJumps, AScrapsNameAndLastLineGoToTheClipboard)
{
    struct Case {
        const char* text;
        const char* copied;
    };
    // The copy is the scrap's name, a line break and whatever follows the last break in the text.
    // With only one line that is the whole text; when the text ends with a break it is empty, and
    // the copy ends after the name's own break.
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
        s.vm->Change_Menu(Menu::Scrapbook);
        s.vm->Select_(1, true, true, false);
        s.said();
        s.vm->Clip_TitleURL();
        s.settle();
        EXPECT_EQ(host.clipboard, QStringList{QString::fromUtf8(c.copied)}) << c.text;
        EXPECT_EQ(s.said(), QStringList{line0(S(Caption::TitleAndUrlCopied))});
        // The message also becomes the current text, so the display shows what was spoken.
        EXPECT_EQ(s.vm->Get_Text(), S(Caption::TitleAndUrlCopied));
    }
}

TEST(VoiceMenuJumps, CopyingOutsideTextsAndFoldersDoesNothing)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    ASSERT_GE(s.vm->Scrapbook().Add_Folder(QStringLiteral("Folder")), 0);
    s.vm->Change_Menu(Menu::Scrapbook);
    // The cursor is on a folder here and on a settings entry below. Neither has a text to copy,
    // and one check at the end covers both calls.
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Clip_TitleURL();
    s.vm->Change_Menu(Menu::Settings);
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
    s.vm->Change_Menu(Menu::Settings);
    s.said();
    s.vm->Special();  // no entry selected, no page
    s.vm->Select_(1, true, true, false);
    s.vm->Special();  // a settings entry: the text is emptied, nothing is said
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_EQ(s.vm->Get_Text(), QString());
    GlobalDef::g_DebugMode = false;
}

// Keeps the names of the sounds asked for and plays none of them.
class NoSounds final : public platform::SoundPlayer {
public:
    void PlaySync(const QString& fileName) override { played.append(fileName); }
    QStringList played;
};

// The special command in a scrap: a mail address line writes a mail to it, as the key promises;
// on another line there is nothing to keep, and nothing is said, least of all an earlier message.
TEST(VoiceMenuJumps, SpecialInAScrapWritesToAMailLineAndRepeatsNoEarlierMessage)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    NoSounds sounds;
    platform::setSoundPlayer(&sounds);
    // Program and arguments are kept as a list, so the comparison further down also proves where
    // each argument ends. The lambda refers to this local list, and the player is local as well,
    // so both are unhooked at the end of the test.
    QList<QStringList> started;
    platform::setProgramStarterForTesting([&](const QString& program, const QStringList& args, const QString&) {
        started.append(QStringList{program} + args);
        return true;
    });
    s.vm->Scrapbook().Add2(QStringLiteral("Letters"),
                           QStringLiteral("<p>Write to the keeper.</p><p><a href=\"mailto:keeper@example.com\">keeper</a></p>"));
    s.vm->Change_Menu(Menu::Scrapbook);
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    int textLine = 0;
    int mailLine = 0;
    // The lines are found by what they hold, because their numbers depend on how the scrap's
    // markup is laid out. Selecting a line fills the global line type and text, which is why the
    // cursor has to visit each one. The loop stops once both are found.
    for (int line = 1; line <= s.vm->Get_ItemNum() && !(textLine && mailLine); ++line) {
        s.vm->Select_(line, true, true, false);
        // Either of these two line types counts as a mail line here.
        if (GlobalDef::g_LineType == 2 || GlobalDef::g_LineType == 102)
            mailLine = line;
        else if (GlobalDef::g_LineText.contains(QStringLiteral("Write to the keeper")))
            textLine = line;
    }
    ASSERT_GT(textLine, 0);
    ASSERT_GT(mailLine, 0);

    s.vm->Select_(textLine, true, true, false);
    // Copying leaves a message behind as the current text. If the special command simply spoke
    // that text, it would show up here as a repeated copy message.
    s.vm->Copy(false);
    s.settle();
    s.said();
    s.vm->Special();
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_TRUE(started.isEmpty());

    s.vm->Select_(mailLine, true, true, false);
    s.said();
    s.vm->Special();
    s.settle();
    // The mail goes to the bare address from the link, with no name or subject added, unlike a
    // mail to a module's author.
    EXPECT_EQ(started, (QList<QStringList>{{QStringLiteral("xdg-open"), QStringLiteral("mailto:keeper@example.com")}}));
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("ir_begin.wav")});
    EXPECT_TRUE(s.said().isEmpty());
    platform::setProgramStarterForTesting({});
    platform::setSoundPlayer(nullptr);
}

}  // namespace

namespace {

TEST(VoiceMenuJumps, AResultsTitleAndAddressGoToTheClipboard)
{
    FixtureWebServer web;
    web.mount(QStringLiteral("/"), QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/www"));
    // The server must be running before its port can be written into the module's addresses below.
    ASSERT_TRUE(web.start());
    MenuSession s;
    CommandHost host;
    QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    ASSERT_TRUE(s.home.writeFile(QStringLiteral("param\\fl_menu.pr1"), web.withPort(module.readAll())));
    ASSERT_TRUE(listOnlyTheFixtureModule(s.home.path()));
    ScriptedInputDialog dialog;
    // The module's input field q is answered by the script, so choosing the entry runs straight
    // through to the results without a user.
    dialog.setAnswer(QStringLiteral("q"), QStringLiteral("lighthouse"));
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Set_SearchServices(&dialog, nullptr);
    s.vm->Jump_SearchSites(true);
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    // The result list is open, but no result is under the cursor, so there is no title or address
    // to take.
    s.vm->Clip_TitleURL();  // no result chosen yet
    EXPECT_TRUE(host.clipboard.isEmpty());
    s.vm->Select_(2, true, true, false);
    s.said();
    s.vm->Clip_TitleURL();
    s.settle();
    ASSERT_EQ(host.clipboard.size(), 1);
    // The second result is chosen, not the first, so a command that ignored the cursor would be
    // noticed.
    EXPECT_EQ(host.clipboard[0], s.vm->Sites().Get_Title(2) + QStringLiteral("\r\n") + s.vm->Sites().Get_URL(2));
    // The address must be complete, with scheme and host, so that it can be used outside the
    // program.
    EXPECT_TRUE(host.clipboard[0].contains(QStringLiteral("http://127.0.0.1:")));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::TitleAndUrlCopied))});
}

TEST(VoiceMenuJumps, EnterOnFavouritesWithNoneSaysSoOnce)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    ASSERT_EQ(s.vm->Favorites().Get_Num(), 0);
    s.said();
    // This goes through entry 4 of the top menu, a different way in from JumpBBookMark. Comparing
    // the full list makes sure the sentence comes once, not from both the menu and the collection.
    s.choose(4);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoFavourites))});
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Top);
}

}  // namespace
