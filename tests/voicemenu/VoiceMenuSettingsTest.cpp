// Storing settings from their value lists: every leaf keeps its value over a restart, and the
// leaves that do more than store (the Startup launcher, hot keys, window and font size, the
// voice source, debug mode, dialogs) do it.
#include "CommandHost.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "platform/AtomicFile.h"
#include "platform/SpecialFolders.h"
#include "platform/WindowsVersion.h"
#include "voicemenu/VoiceMenuShared.h"

#include <QFile>

#include <vector>

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

QString valuePhrase(const QString& value)
{
    return S(Caption::ValueBefore) + value + S(Caption::ValueAfter);
}

// A leaf of the settings tree, the setting it stores and how: the entry's position (offset
// 0), position - 1 (offset 1), or the entry's own text (offset -1).
struct Leaf {
    int menu;
    int setting;
    // With offset 1, entry 3 stores "2"; with offset 0 it stores "3". The same pair read backwards
    // gives the entry to preselect.
    int offset;
};

// Every value list the voice menu's own table names, in menu order, then the font size, which
// stores the entry's text.
std::vector<Leaf> leaves()
{
    std::vector<Leaf> out;
    for (int menu = 0; menu < CMenuData::kMenuCount; ++menu) {
        // PreselectPair fills in the setting and the offset through its reference arguments and
        // returns false for a menu that is no value list, which is then left out.
        Leaf leaf{menu, 0, 0};
        if (vmenu::PreselectPair(menu, leaf.setting, leaf.offset))
            out.push_back(leaf);
    }
    out.push_back({Menu::FontSize, Option::FontSize, -1});
    return out;
}

// The entry to choose: another than the one the list shows as stored, and none that the
// leaf refuses or asks about (voice source 3 to 5, the normal window with a large font).
int otherEntry(MenuSession& s, int menu)
{
    // Walks from the last entry up to the first and takes the first one that passes; 0 means none
    // did, which the callers assert against. k counts the entries as heard, n is the item's number
    // in the menu with hidden items counted: in the voice source list, where item 6 is hidden,
    // heard entry 9 is item 10. If nothing is preselected, current is 0 and excludes no entry.
    const int count = s.vm->Get_ItemNum();
    const int current = s.vm->Get_Index();
    for (int k = count; k >= 1; --k) {
        const int n = s.menus.Get_Index_Disp2Real(menu, k);
        if (k == current || (menu == Menu::SpeechOutput && n >= 3 && n <= 5))
            continue;
        // A font above 27 also sets the window state to "1", so choosing one would change a second
        // leaf's value behind the test's back.
        if (menu == Menu::FontSize && s.vm->Get_Item(k).toInt() > 27)
            continue;
        return k;
    }
    return 0;
}

// Goes to the leaf as the user hears it: the list is named with its stored value, and that
// phrase is spoken and done with.
void openLeaf(MenuSession& s, int menu)
{
    // Going to the top first means the jump does not start from the leaf that was open before.
    // settle() lets the pending speech run out, and said() then drops it.
    s.vm->Change_Menu(Menu::Top);
    s.vm->JumpAudioConfig(menu);
    s.settle();
    s.said();
}

TEST(VoiceMenuSettingsStore, AChoiceThatCannotBeWrittenIsSaidToBeUnsavedAndTheFileKeepsTheOldValue)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    const Leaf leaf = leaves().front();
    s.vm->Change_Menu(Menu::Top);
    s.vm->JumpAudioConfig(leaf.menu);
    const int k = otherEntry(s, leaf.menu);
    ASSERT_GT(k, 0);
    const QString before = s.settings.Get_(leaf.setting);
    s.said();
    // The switch is process-wide, so it is on for this one choice and off again before anything
    // else is checked. The write fails before the rename, the step that would replace the old
    // file, which is why the old value must still be readable.
    platform::setAtomicWriteFailsBeforeRename(true);
    s.choose(k);
    platform::setAtomicWriteFailsBeforeRename(false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::SettingNotSaved))});
    // A second CSettings loads from the file, so the comparison tells what was really written and
    // not what the running session holds in memory.
    CSettings reread;
    reread.InitInstance();
    EXPECT_EQ(reread.Get_(leaf.setting), before);
}

TEST(VoiceMenuSettingsStore, EveryLeafKeepsItsValueOverARestartAndSaysIt)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    QMap<int, QString> chosen;  // menu -> the entry's text
    QMap<int, QString> expected;  // menu -> the stored value
    const std::vector<Leaf> all = leaves();
    // A leaf added to or dropped from the menu table has to be matched here; without the count, a
    // leaf missing from the table would simply go untested.
    ASSERT_EQ(all.size(), 66u);  // 65 value lists and the font size
    for (const Leaf& leaf : all) {
        s.vm->Change_Menu(Menu::Top);
        s.vm->JumpAudioConfig(leaf.menu);
        const int k = otherEntry(s, leaf.menu);
        ASSERT_GT(k, 0) << leaf.menu;
        const QString text = s.vm->Get_Item(k);
        const int n = s.menus.Get_Index_Disp2Real(leaf.menu, k);
        s.said();
        s.choose(k);
        EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ChosenBefore) + text + S(Caption::ChosenAfter))}) << leaf.menu;
        chosen[leaf.menu] = text;
        // For a leaf with offset 1, item n = 4 is expected as "3"; with offset 0 as "4"; the font
        // size is expected as the entry's own text. n is the item's own number, not the heard
        // position k, so hidden items do not shift the stored value.
        expected[leaf.menu] = leaf.offset < 0 ? text : QString::number(n - leaf.offset);
        EXPECT_EQ(s.settings.Get_(leaf.setting), expected[leaf.menu]) << leaf.menu;
    }
    // Choosing an entry of the debug mode leaf sets this global, which outlives the session; it is
    // cleared so that later tests do not run in debug mode.
    GlobalDef::g_DebugMode = false;

    CSettings reread;
    reread.InitInstance();
    for (const Leaf& leaf : all)
        EXPECT_EQ(reread.Get_(leaf.setting), expected[leaf.menu]) << leaf.menu;

    ASSERT_TRUE(restartWithHost(s, host));
    GlobalDef::g_DebugMode = false;
    s.said();
    for (const Leaf& leaf : all) {
        s.vm->Change_Menu(Menu::Top);
        s.vm->JumpAudioConfig(leaf.menu);
        s.settle();
        ASSERT_EQ(s.vm->Get_MenuNo(), leaf.menu);
        EXPECT_EQ(s.vm->Get_Item(s.vm->Get_Index()), chosen[leaf.menu]) << leaf.menu;
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1) << leaf.menu;
        EXPECT_TRUE(said[0].startsWith(line0(s.menus.Get_MenuName(leaf.menu) + S(Caption::MenuNameEnd)))) << leaf.menu;
        EXPECT_TRUE(said[0].endsWith(valuePhrase(chosen[leaf.menu]))) << leaf.menu << " " << said[0].toStdString();
    }
}

class WindowsLine : public ::testing::Test {
protected:
    // googletest runs this after a failed ASSERT too, so the faked Windows version cannot reach a
    // later test. Without an override it has nothing to undo.
    void TearDown() override { platform::setWindowsVersionForTesting(std::nullopt); }
    // Has to be called before the session starts, so that the whole start sees version 4.10 of
    // platform id 1, the Windows 9x line.
    void useNineX()
    {
        platform::WindowsVersion version;
        version.major = 4;
        version.minor = 10;
        version.platformId = 1;
        platform::setWindowsVersionForTesting(version);
    }
};

TEST_F(WindowsLine, TheStartupLauncherIsWrittenWithItsSwitchAndRemovedAgain)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    // The launcher file is the visible result: entry 2 stores "1" and creates it, entry 1 stores
    // "0" and deletes it.
    const QString file = platform::specialFolder(1) + QStringLiteral("/Ferlane.desktop");
    s.vm->Change_Menu(Menu::StartWithComputer);
    s.choose(2);
    EXPECT_EQ(s.settings.Get_(Option::StartWithComputer), QStringLiteral("1"));
    QFile launcher(file);
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray text = launcher.readAll();
    EXPECT_TRUE(text.contains("-STARTUP")) << text.constData();
    EXPECT_TRUE(text.contains("Name=Ferlane")) << text.constData();
    launcher.close();
    s.choose(1);
    EXPECT_EQ(s.settings.Get_(Option::StartWithComputer), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(file));
    // Off again with no launcher left is quiet and harmless.
    s.said();
    s.choose(1);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ChosenBefore) + s.vm->Get_Item(1) + S(Caption::ChosenAfter))});
}

TEST_F(WindowsLine, TheHotKeySettingRegistersTheKeysAgainWithTheNewModifiers)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(Menu::HotKeyModifiers);
    s.choose(3);  // Win+Alt
    EXPECT_EQ(s.settings.Get_(Option::HotKeyModifiers), QStringLiteral("2"));
    QStringList expected;
    // All nine keys are taken back and registered with the new modifiers. Id 1 has key 112; ids 2
    // to 9 have id + 114, so 116 to 123.
    for (int id = 1; id <= 9; ++id)
        expected.append(QStringLiteral("Remove_HotKey %1").arg(id));
    expected.append(QStringLiteral("Add_HotKey 1 112 9"));
    for (int id = 2; id <= 9; ++id)
        expected.append(QStringLiteral("Add_HotKey %1 %2 9").arg(id).arg(id + 114));
    // Removals and additions are fetched as two groups and joined, so this fixes the order inside
    // each group and not how the two were interleaved.
    QStringList keys = host.callsStartingWith(QStringLiteral("Remove_HotKey"));
    keys += host.callsStartingWith(QStringLiteral("Add_HotKey"));
    EXPECT_EQ(keys, expected);
}

TEST_F(WindowsLine, OffTheNTLineLauncherAndHotKeysStoreNothing)
{
    MenuSession s;
    CommandHost host;
    useNineX();
    ASSERT_TRUE(startWithHost(s, host));
    const Leaf launcherAndHotKeys[] = {{Menu::StartWithComputer, Option::StartWithComputer, 1},
                                       {Menu::HotKeyModifiers, Option::HotKeyModifiers, 1}};
    for (const Leaf& leaf : launcherAndHotKeys) {
        // Entry 2 would store "1" in both leaves elsewhere; here the refusal is spoken and the
        // earlier value has to survive.
        const QString before = s.settings.Get_(leaf.setting);
        openLeaf(s, leaf.menu);
        s.choose(2);
        EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NotOnThisSystem))}) << leaf.menu;
        EXPECT_EQ(s.settings.Get_(leaf.setting), before) << leaf.menu;
    }
    EXPECT_TRUE(host.callsStartingWith(QStringLiteral("Add_HotKey")).isEmpty());
    EXPECT_FALSE(QFile::exists(platform::specialFolder(1) + QStringLiteral("/Ferlane.desktop")));
}

TEST(VoiceMenuSettingsStore, LargeFontsMaximiseAndRefuseTheNormalWindow)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    s.settings.Set_(Option::WindowState, QStringLiteral("0"));
    s.vm->Change_Menu(Menu::FontSize);
    const int k27 = s.find(QStringLiteral("27"));
    const int k24 = s.find(QStringLiteral("24"));
    const int k28 = s.find(QStringLiteral("28"));
    ASSERT_GT(k24, 0);
    ASSERT_GT(k28, 0);
    EXPECT_EQ(k27, 0);  // the list has no 27: 24 stands for "27 or less"
    // 24 lies within the limit of 27: the font is stored and the window is left alone.
    s.choose(k24);
    EXPECT_EQ(s.settings.Get_(Option::FontSize), QStringLiteral("24"));
    EXPECT_EQ(s.settings.Get_(Option::WindowState), QStringLiteral("0"));
    EXPECT_TRUE(host.callsStartingWith(QStringLiteral("Set_WindowState")).isEmpty());
    // 28 lies above the limit, so the window state follows. The setting counts from 0 and the
    // host's argument from 1: stored "1" goes out as Set_WindowState 2.
    s.choose(k28);
    EXPECT_EQ(s.settings.Get_(Option::FontSize), QStringLiteral("28"));
    EXPECT_EQ(s.settings.Get_(Option::WindowState), QStringLiteral("1"));
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("Set_WindowState")), QStringList{QStringLiteral("Set_WindowState 2")});

    // Written straight into the settings, which skips the font leaf's own handling; the refusal
    // below therefore comes from the stored size.
    s.settings.Set_(Option::FontSize, QStringLiteral("30"));
    openLeaf(s, Menu::WindowState);
    s.choose(1);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NormalWindowRefused))});
    EXPECT_EQ(s.settings.Get_(Option::WindowState), QStringLiteral("1"));
    s.choose(2);
    EXPECT_EQ(s.settings.Get_(Option::WindowState), QStringLiteral("1"));
    EXPECT_EQ(host.calls.last(), QStringLiteral("Switch_TreeView 0"));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Set_WindowState 2")));
}

TEST(VoiceMenuSettingsStore, PcTalkerIsRefusedWhileItDoesNotRun)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.settings.Set_(Option::SpeechOutput, QStringLiteral("2"));
    openLeaf(s, Menu::SpeechOutput);
    // 5 is the item's number in the menu, turned into its heard position so that the test holds
    // even if an item before it is hidden.
    s.choose(s.menus.Get_Index_Real2Disp(Menu::SpeechOutput, 5));
    EXPECT_EQ(s.settings.Get_(Option::SpeechOutput), QStringLiteral("2"));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::PcTalkerOnly))});
}

TEST(VoiceMenuSettingsStore, DebugModeFollowsTheSecondEntry)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::DebugMode);
    // The flag must change at once, without a restart. Choosing the first entry last also leaves
    // the global false for the tests that follow.
    s.choose(2);
    EXPECT_TRUE(GlobalDef::g_DebugMode);
    EXPECT_EQ(s.settings.Get_(Option::DebugMode), QStringLiteral("1"));
    s.choose(1);
    EXPECT_FALSE(GlobalDef::g_DebugMode);
    EXPECT_EQ(s.settings.Get_(Option::DebugMode), QStringLiteral("0"));
}

TEST(VoiceMenuSettingsStore, FullKeyModeStoresOneAndZero)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    openLeaf(s, Menu::FullKeyMode);
    s.choose(2);
    EXPECT_EQ(s.settings.Get_(Option::FullKeyMode), QStringLiteral("1"));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ChosenBefore) + s.vm->Get_Item(2) + S(Caption::ChosenAfter))});
    s.choose(1);
    EXPECT_EQ(s.settings.Get_(Option::FullKeyMode), QStringLiteral("0"));
}

TEST(VoiceMenuSettingsDialogs, ThePathAndColourDialogsStoreOnOkOnly)
{
    struct Case {
        int menu;
        int entry;
        const char* answer;
        int said;
        const char* opened;
        int setting;  // where a path is stored (0: the colours)
        int caption;  // the path dialog's caption (0: the colours)
    };
    // Entry 4 of the general settings chooses the program for opening files, entries 5 and 6
    // the outside programs for pages and mail.
    const Case cases[] = {
        {Menu::GeneralSettings, 4, "/usr/bin/less", Caption::SettingStored, "fileselect: ", Option::FileProgram,
         Caption::FileProgramCaption},
        {Menu::GeneralSettings, 4, "cancel", Caption::Cancelled, "fileselect: ", Option::FileProgram,
         Caption::FileProgramCaption},
        {Menu::GeneralSettings, 5, "/usr/bin/firefox", Caption::SettingStored, "fileselect: ", Option::WebProgram,
         Caption::OutsideProgramCaption},
        {Menu::GeneralSettings, 6, "cancel", Caption::Cancelled, "fileselect: ", Option::MailProgram,
         Caption::OutsideProgramCaption},
        {Menu::GeneralSettings, 6, "/usr/bin/thunderbird", Caption::SettingStored, "fileselect: ", Option::MailProgram,
         Caption::OutsideProgramCaption},
        {Menu::DisplaySettings, 5, "ok", Caption::SettingStored, "colorselect", 0, 0},
        {Menu::DisplaySettings, 5, "cancel", Caption::Cancelled, "colorselect", 0, 0},
    };
    // A new session for each case, so a path stored by one case is not the "before" of the next.
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        ASSERT_TRUE(startWithHost(s, host));
        const int setting = c.setting;
        // For the colour cases the setting is 0 and this value is not used; the storage check
        // below runs for paths alone.
        const QString before = s.settings.Get_(setting);
        openLeaf(s, c.menu);
        // Queued ahead of the choice, because the dialog asks for its answer while the choice is
        // being carried out.
        s.dialogs.addAnswer(QLatin1String(c.answer));
        s.choose(s.menus.Get_Index_Real2Disp(c.menu, c.entry));
        EXPECT_EQ(s.said(), QStringList{line0(S(c.said))}) << c.menu << c.answer;
        ASSERT_EQ(s.dialogs.opened.size(), 1);
        EXPECT_TRUE(s.dialogs.opened[0].startsWith(QLatin1String(c.opened)));
        if (c.menu == Menu::GeneralSettings) {
            EXPECT_EQ(s.dialogs.opened[0], QStringLiteral("fileselect: ") + S(c.caption));
            EXPECT_EQ(s.settings.Get_(setting), c.said == Caption::SettingStored ? QLatin1String(c.answer) : before);
        }
        // One opening and one closing are expected after a cancel as well, so the host is not left
        // believing that a dialog is open.
        EXPECT_EQ(host.callsStartingWith(QStringLiteral("Open_Dlg")).size(), 1);
        EXPECT_EQ(host.callsStartingWith(QStringLiteral("Close_Dlg")).size(), 1);
        EXPECT_EQ(s.vm->Get_MenuNo(), c.menu);
    }
}

}  // namespace
