// Hot keys, function keys and the small commands of the search-site list and the display.
#include "CommandHost.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/ExternalProgram.h"
#include "platform/Sound.h"
#include "platform/WindowsVersion.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

// Two installed modules: the fixture module under two names, with the given author and mail
// address for the first.
bool writeTwoModules(MenuSession& s, const QByteArray& author, const QByteArray& mail)
{
    // Both rows of the list below name this one module file, so a single copy in the session's
    // home serves two entries that differ only in title, author and mail address.
    QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
    if (!module.open(QIODevice::ReadOnly) || !s.home.writeFile(QStringLiteral("param\\fl_menu.pr1"), module.readAll()))
        return false;
    // The author and mail address go into the comma-separated row as they are, so neither may hold
    // a comma. With an empty author the row still keeps its place for it, as two commas in a row.
    const QByteArray lines = "fl_menu.pr1,First search,Searches,"  + author + "," + mail
                             + ",2026/01/01,0,\r\nfl_menu.pr1,Second search,Searches,Other,other@example.com,2026/01/01,0,\r\n";
    // The same list is written for both languages, because a session may run in either one and
    // MailWithoutAuthorAndInEnglish starts an English one.
    for (const char* lang : {"ja", "en"}) {
        const QString folder = s.home.path() + QStringLiteral("/lang/") + QLatin1String(lang);
        QDir().mkpath(folder);
        QFile list(folder + QStringLiteral("/module.") + QLatin1String(lang));
        // Comparing the written length with the full length turns a short write into a failed
        // setup, not a list with a cut-off row.
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate) || list.write(lines) != lines.size())
            return false;
    }
    return true;
}

// Records the names of the sound files in the order asked for and plays nothing, so a test can
// check the sounds without an audio device.
class SilentSound final : public platform::SoundPlayer {
public:
    void PlaySync(const QString& fileName) override { played.append(fileName); }
    QStringList played;
};

// Replaces the process-wide sound player and program starter for the length of one test, so that
// starting a mail program or a sound only leaves an entry in started or sound.played. The session
// and host are fresh for each test.
class HotKeyCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setSoundPlayer(&sound);
        platform::setProgramStarterForTesting(
            [this](const QString& program, const QStringList& arguments, const QString&) {
                // The bar between the parts makes the argument boundaries visible:
                // "xdg-open|mailto:A%20B <..." with one bar means one argument, although it
                // contains spaces.
                started.append(program + QLatin1Char('|') + arguments.join(QLatin1Char('|')));
                return true;
            });
    }
    // The starter's lambda holds this and the player is a member, so both must be taken out before
    // the fixture is destroyed. The Windows version is reset here too, so a test that stops early
    // can't pass its pretended version on to the next one.
    void TearDown() override
    {
        platform::setProgramStarterForTesting({});
        platform::setSoundPlayer(nullptr);
        platform::setWindowsVersionForTesting(std::nullopt);
    }
    // The search-site list with the cursor on module k.
    void startOnSite(int k, const QByteArray& author = "Test Author", const QByteArray& mail = "author@example.com")
    {
        // The list and module are in place before the session starts, so the site menu opens with
        // exactly the two entries checked below.
        ASSERT_TRUE(writeTwoModules(s, author, mail));
        ASSERT_TRUE(startWithHost(s, host));
        s.vm->Change_Menu(Menu::SearchSites);
        ASSERT_EQ(s.vm->Get_ItemNum(), 2);
        s.vm->Select_(k, true, true, false);
        ASSERT_EQ(s.vm->Get_SiteIdx(), k);
        // Reading the spoken sentences also empties them. Together with clearing the host's calls
        // this leaves a test with only what its own commands cause.
        s.said();
        host.calls.clear();
    }

    MenuSession s;
    CommandHost host;
    SilentSound sound;
    QStringList started;
};

TEST_F(HotKeyCommands, ModifiersFollowTheHotKeyModifierSettingAndOnlyTheNTLineRegisters)
{
    struct Case {
        const char* setting;
        int modifiers;
    };
    // "0", "1" and "2" each choose a modifier value. An unknown or empty setting gives the same 6
    // as "0", so the keys still register when the setting is unusable.
    const Case cases[] = {{"0", 6}, {"1", 10}, {"2", 9}, {"x", 6}, {"", 6}};
    ASSERT_TRUE(startWithHost(s, host));
    for (const Case& c : cases) {
        s.settings.Set_(Option::HotKeyModifiers, QLatin1String(c.setting));
        host.calls.clear();
        s.vm->Regist_HotKey();
        // Id 1 takes key 112, and ids 2 to 9 take id + 114: id 2 gives 116 and id 9 gives 123, so
        // 113 to 115 are left out. The whole list is compared, so the order counts and no other
        // host call may slip in.
        QStringList expected{QStringLiteral("Add_HotKey 1 112 %1").arg(c.modifiers)};
        for (int id = 2; id <= 9; ++id)
            expected.append(QStringLiteral("Add_HotKey %1 %2 %3").arg(id).arg(id + 114).arg(c.modifiers));
        EXPECT_EQ(host.calls, expected) << c.setting;
    }
    host.calls.clear();
    s.vm->Unregist_HotKey();
    EXPECT_EQ(host.calls.size(), 9);
    EXPECT_EQ(host.calls.first(), QStringLiteral("Remove_HotKey 1"));
    EXPECT_EQ(host.calls.last(), QStringLiteral("Remove_HotKey 9"));

    // A version with platformId 1 is pretended here. Registering and unregistering must then both
    // leave the host alone and say nothing, which is why the calls are cleared first and checked
    // after the pair.
    platform::WindowsVersion nineX;
    nineX.major = 4;
    nineX.minor = 10;
    nineX.platformId = 1;
    platform::setWindowsVersionForTesting(nineX);
    host.calls.clear();
    s.vm->Regist_HotKey();
    s.vm->Unregist_HotKey();
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(HotKeyCommands, ReadingMenusAreTheResultTextTheWebPageAndTheScrapText)
{
    ASSERT_TRUE(startWithHost(s, host));
    // InReadMenu judges the number it is given, whichever menu is open, so the loop can run
    // through the numbers without changing menus.
    for (int menu = Menu::Top; menu <= Menu::FolderChoice; ++menu)
        EXPECT_EQ(s.vm->InReadMenu(menu), menu == Menu::ResultText || menu == Menu::WebPage || menu == Menu::ScrapText)
            << menu;
    s.vm->Change_Menu(Menu::WebPage);
    // -1 asks about the menu that is open now: true on the web page, false on the search results.
    EXPECT_TRUE(s.vm->InReadMenu(-1));
    s.vm->Change_Menu(Menu::SearchResults);
    EXPECT_FALSE(s.vm->InReadMenu(-1));
}

TEST_F(HotKeyCommands, AFunctionKeyIsAssignedThenTakenOffAgain)
{
    startOnSite(2);
    // The argument counts keys from F5, so key n is F(n + 4): 3 is F7. Get_FunctionSiteIdx takes
    // the number printed on the key, so the same assignment is looked up there with 7.
    s.vm->Regist_Function(3);
    s.settle();
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("Second search") + S(Caption::KeyAssigned) + QStringLiteral("F7")
                                          + S(Caption::KeyAssignedAfter))});
    EXPECT_EQ(s.vm->Sites().Get_FunctionSiteIdx(7), 2);
    // The key's name is added to the item text after two spaces, so the list has to be rebuilt.
    // The checks after it make sure the rebuild leaves the cursor and menu where they were.
    EXPECT_EQ(s.vm->Get_Item(2), QStringLiteral("Second search  F7"));
    EXPECT_EQ(s.vm->Get_Index(), 2);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchSites);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Switch_FontSize")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Switch_TreeView 0")));

    // The same key on the same module works as a switch and removes the assignment. Modules count
    // from 1, which leaves 0 free to mean that a key has none.
    s.vm->Regist_Function(3);
    s.settle();
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("Second search") + S(Caption::KeyTakenOff) + QStringLiteral("F7")
                                          + S(Caption::KeyTakenOffAfter))});
    EXPECT_EQ(s.vm->Sites().Get_FunctionSiteIdx(7), 0);
    // Opening the site list added the one level; refreshing it after each assignment must not add
    // more, or going back would need extra steps.
    EXPECT_EQ(s.vm->Get_HistoryDepth(), 1);

    // Out of range, or not in the site list: nothing.
    s.vm->Regist_Function(0);
    s.vm->Regist_Function(9);
    s.vm->Change_Menu(Menu::Settings);
    s.vm->Select_(1, true, true, false);
    // Key 1 would be F5, so the lookup with 5 at the end shows that pressing it over a settings
    // entry stored nothing.
    s.vm->Regist_Function(1);
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_EQ(s.vm->Sites().Get_FunctionSiteIdx(5), 0);
}

TEST_F(HotKeyCommands, AFunctionKeyWithoutAModuleSaysSoAndOutOfRangeKeysSayNothing)
{
    startOnSite(1);
    // The valid keys are 1 to 8, so 0 and 9 lie just outside both ends. They must not even refresh
    // the list, while a valid key without a module speaks and refreshes it once.
    s.vm->Do_Function(0, QString());
    s.vm->Do_Function(9, QString());
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
    s.vm->Do_Function(3, QString());
    s.settle();
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("F7") + S(Caption::KeyUnassigned))});
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("Update_List 0")});
}

TEST_F(HotKeyCommands, AFunctionKeyStartsItsModulesSearch)
{
    ScriptedInputDialog dialog;
    dialog.setPageResponse(1, 3);  // the user cancels the input page
    startOnSite(1);
    s.vm->Set_SearchServices(&dialog, nullptr);
    s.vm->Regist_Function(1);
    // Leaving the site list first shows that an assigned key starts its module from another menu
    // as well.
    s.vm->Change_Menu(Menu::Top);
    s.said();
    // Key 1 was given to module 1 above. The one opened page shows that the search got as far as
    // asking for input, and the scripted cancel ends it there without a fetch.
    s.vm->Do_Function(1, QStringLiteral("lighthouse"));
    s.settle();
    EXPECT_EQ(dialog.openedPages, QList<int>{1});
    const QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(line0(S(Caption::Cancelled)))) << said[0].toStdString();
}

TEST_F(HotKeyCommands, InputCommentsSwitchOffAndOn)
{
    startOnSite(1);
    s.vm->Do_CommentOnOff();
    s.vm->Do_CommentOnOff();
    s.settle();
    // Both switches happen before the session settles, yet both sentences come out in order, so
    // the second must not replace the first.
    EXPECT_EQ(s.said(), (QStringList{line0(S(Caption::InputCommentsOff)), line0(S(Caption::InputCommentsOn))}));
    s.vm->Change_Menu(Menu::Top);
    s.vm->Do_CommentOnOff();
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(HotKeyCommands, DownloadingEveryModuleAsksFirstAndCountsTheDownloads)
{
    ASSERT_TRUE(startWithHost(s, host));
    // The first call must not use up this answer, because it is the second call's question that
    // needs it.
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.vm->Do_AllDownload();  // not the catalogue: nothing, no question
    EXPECT_TRUE(s.dialogs.opened.isEmpty());
    s.vm->Change_Menu(Menu::WebModules);
    s.said();
    s.vm->Do_AllDownload();
    s.settle();
    EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("confirm: ") + S(Caption::DownloadAllQuestion)});
    // Nothing is downloaded in this setup, so the count is spoken as 0 and the command still
    // finishes normally: the tree is rebuilt and the menu is no longer held.
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("0") + S(Caption::CountWord) + S(Caption::Downloaded))});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Init_Tree")));
    EXPECT_FALSE(s.vm->IsMenuFixed());

    host.calls.clear();
    s.dialogs.addAnswer(QStringLiteral("no"));
    s.vm->Do_AllDownload();
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_FALSE(host.calls.contains(QStringLiteral("Init_Tree")));
}

TEST_F(HotKeyCommands, MailToTheAuthorGoesToTheMailHandlerAsOneArgument)
{
    startOnSite(1, "A B");
    // Reading is switched on beforehand so that the check below can tell that writing a mail ends
    // it.
    s.vm->Set_Readable(true);
    s.vm->Make_Mailto_author();
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_FALSE(s.vm->IsReadable());
    EXPECT_EQ(sound.played, QStringList{QStringLiteral("ir_begin.wav")});
    ASSERT_EQ(started.size(), 1);
    // The space in the author's name becomes %20, while the one before the angle bracket stays.
    // The module's title stands in quotes inside the subject, followed by the fixed Japanese
    // wording.
    EXPECT_EQ(started[0], QStringLiteral("xdg-open|mailto:A%20B <author@example.com>?subject=\"First search\"")
                              + QStringLiteral("モジュールについて"));
}

TEST_F(HotKeyCommands, MailWithoutAuthorAndInEnglish)
{
    ASSERT_TRUE(writeTwoModules(s, "", "author@example.com"));
    MenuSession en(QStringLiteral("en"));
    ASSERT_TRUE(writeTwoModules(en, "", "author@example.com"));
    ASSERT_TRUE(startWithHost(en, host));
    en.vm->Change_Menu(Menu::SearchSites);
    en.vm->Select_(1, true, true, false);
    en.vm->Make_Mailto_author();
    // There is no settling before this check, so the program has to be started within the command
    // itself.
    ASSERT_EQ(started.size(), 1);
    // Without an author both the name and the space before the angle bracket disappear, and the
    // address follows mailto: directly.
    EXPECT_EQ(started[0], QStringLiteral("xdg-open|mailto:<author@example.com>?subject=\"About \"First search\" module"));
}

TEST_F(HotKeyCommands, AModuleWithoutAPlainMailAddressGetsNoMail)
{
    struct Case {
        const char* mail;
    };
    // Besides an empty address and one without an at sign, the cases hold characters that would
    // end the address early or add mailto fields, such as '>', '&' and a space. One of them is
    // enough to refuse the whole address.
    const Case cases[] = {{""}, {"a@example.com>?attach=/etc/passwd"}, {"a@example.com&cc=b@example.com"},
                          {"no-at-sign"}, {"a b@example.com"}};
    for (const Case& c : cases) {
        // Each address needs a session of its own because it is part of the module list written
        // before the start. The lists of started programs and sounds belong to the fixture, so one
        // check after the loop covers all the cases.
        MenuSession t;
        CommandHost h;
        ASSERT_TRUE(writeTwoModules(t, "Author", c.mail));
        ASSERT_TRUE(startWithHost(t, h));
        t.vm->Change_Menu(Menu::SearchSites);
        t.vm->Select_(1, true, true, false);
        t.said();
        t.vm->Make_Mailto_author();
        t.settle();
        EXPECT_EQ(t.said(), QStringList{line0(S(Caption::NoMailAddress))}) << c.mail;
    }
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(sound.played.isEmpty());
}

TEST_F(HotKeyCommands, ZoomStepsThroughTheFontSizes)
{
    ASSERT_TRUE(startWithHost(s, host));
    const QStringList sizes = s.menus.Get_MenuLists(Menu::FontSize);
    // The entry at index 0 is not counted as a size, so the sizes run from 1 to count, and count
    // is also the index of the last one.
    const int count = static_cast<int>(sizes.size()) - 1;
    ASSERT_GT(count, 3);
    struct Case {
        QString before;
        bool up;
        QString after;  // "" : nothing happens
    };
    // Up moves to the next index and down to the previous one, stopping at both ends. A stored
    // value of 13.5 is treated differently by direction: down goes to the last size, up leaves it
    // alone.
    const Case cases[] = {
        {sizes[1], true, sizes[2]},
        {sizes[2], false, sizes[1]},
        {sizes[1], false, QString()},
        {sizes[count], true, QString()},
        {QStringLiteral("13.5"), false, sizes[count]},
        {QStringLiteral("13.5"), true, QString()},
    };
    for (const Case& c : cases) {
        s.settings.Set_(Option::FontSize, c.before);
        host.calls.clear();
        s.vm->Zoom_UpDown(c.up);
        s.settle();
        const QStringList said = s.said();
        if (c.after.isEmpty()) {
            EXPECT_EQ(s.settings.Get_(Option::FontSize), c.before) << c.before.toStdString();
            EXPECT_TRUE(said.isEmpty());
            EXPECT_TRUE(host.calls.isEmpty());
            continue;
        }
        EXPECT_EQ(s.settings.Get_(Option::FontSize), c.after);
        EXPECT_EQ(said, QStringList{line0(c.after + S(Caption::PointSuffix))});
        const int points = c.after.toInt();
        // Above 27 points the window is maximised, stored as "1" but passed to the host as 2;
        // above 36 the list also gets its large font. A size of 30 would give "1", then 2 and 0; a
        // size of 40 would give "1", then 2 and 1.
        EXPECT_EQ(s.settings.Get_(Option::WindowState), points > 27 ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(host.calls, (QStringList{QStringLiteral("Set_WindowState %1").arg(points > 27 ? 2 : 0),
                                           QStringLiteral("Set_ListLargeFont %1").arg(points > 36),
                                           QStringLiteral("Switch_FontSize")}))
            << c.after.toStdString();
    }
    // A maximised window stays maximised at a small size.
    host.formState = 2;
    s.settings.Set_(Option::FontSize, sizes[2]);
    s.vm->Zoom_UpDown(false);
    // The step from sizes[2] to sizes[1] stores "1" because the host reports state 2, so the
    // window's present state counts as well as the point size.
    EXPECT_EQ(s.settings.Get_(Option::WindowState), QStringLiteral("1"));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Set_WindowState 2")));
}

TEST_F(HotKeyCommands, SearchingAgainFromTheResultsOnlyThere)
{
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(Menu::Settings);
    // In the settings there is no result list to search again from, so the command must return
    // before it speaks or touches the host.
    s.vm->Do_BackFromResult();
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(HotKeyCommands, TheActionMenuSpeaksWhereItLeavesTheUser)
{
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(Menu::Settings);
    s.vm->Set_Readable(true);
    s.said();
    s.vm->Go_ContextMenu();
    s.settle();
    EXPECT_FALSE(s.vm->IsReadable());
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("Update_List")), QStringList{QStringLiteral("Update_List 0")});
    const QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    // The sentence is compared with the menu's current text, not with a fixed caption, so the
    // check holds wherever closing the action menu leaves the cursor.
    EXPECT_EQ(said[0], line0(s.vm->Get_Text()));
}

}  // namespace
