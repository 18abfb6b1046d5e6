// Storing settings from their value lists: every leaf keeps its value over a restart, and the
// leaves that do more than store (the Startup launcher, hot keys, window and font size, the
// voice source, debug mode, dialogs) do it.
#include "CommandHost.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "platform/AtomicFile.h"
#include "platform/SpecialFolders.h"
#include "platform/WindowsVersion.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

QString valuePhrase(const QString& value)
{
    return S(21) + value + S(22);
}

// A leaf of the settings tree, the setting it stores and how: the entry's position (offset
// 0), position - 1 (offset 1), or the entry's own text (offset -1).
struct Leaf {
    int menu;
    int setting;
    int offset;
};

const Leaf kLeaves[] = {
    {26, 64, 1}, {27, 86, 1}, {28, 87, 1}, {29, 61, 1}, {33, 9, 0},   {34, 10, 1},  {36, 63, 1},
    {37, 75, 0}, {38, 76, 0}, {39, 78, 0}, {40, 92, 0}, {41, 79, 0},  {42, 90, 1},  {43, 91, 1},
    {44, 33, 1}, {45, 42, 1}, {46, 47, 1}, {47, 45, 1}, {48, 46, 1},  {49, 49, 1},  {50, 52, 1},
    {51, 53, 1}, {52, 50, 1}, {54, 88, 1}, {55, 89, 1}, {56, 77, 0},  {59, 1, 0},   {60, 2, 0},
    {61, 3, 0},  {63, 5, 0},  {64, 6, 0},  {65, 7, 0},  {67, 74, 1},  {68, 29, 1},  {69, 54, 1},
    {70, 30, 1}, {71, 57, 1}, {72, 43, 1}, {73, 48, 1}, {74, 31, 1},  {75, 66, 1},  {81, 21, 1},
    {82, 65, 1}, {83, 11, 1}, {84, 13, 1}, {85, 15, 1}, {86, 12, 1},  {87, 14, 1},  {88, 16, 1},
    {89, 17, 1}, {90, 18, 1}, {91, 19, 1}, {92, 55, 1}, {93, 56, 1},  {94, 58, 1},  {95, 59, 1},
    {96, 60, 1}, {99, 24, 1}, {102, 41, 1}, {103, 23, 1}, {104, 35, 1}, {105, 62, 1}, {110, 82, 1},
    {112, 84, 1}, {113, 85, 1}, {98, 22, -1},
};

// The entry to choose: another than the one the list shows as stored, and none that the
// leaf refuses or asks about (voice source 3 to 5, the normal window with a large font).
int otherEntry(MenuSession& s, int menu)
{
    const int count = s.vm->Get_ItemNum();
    const int current = s.vm->Get_Index();
    for (int k = count; k >= 1; --k) {
        const int n = s.menus.Get_Index_Disp2Real(menu, k);
        if (k == current || (menu == 56 && n >= 3 && n <= 5))
            continue;
        if (menu == 98 && s.vm->Get_Item(k).toInt() > 27)
            continue;
        return k;
    }
    return 0;
}

// Goes to the leaf as the user hears it: the list is named with its stored value, and that
// phrase is spoken and done with.
void openLeaf(MenuSession& s, int menu)
{
    s.vm->Change_Menu(0);
    s.vm->JumpAudioConfig(menu);
    s.settle();
    s.said();
}

TEST(VoiceMenuSettingsStore, AChoiceThatCannotBeWrittenIsSaidToBeUnsavedAndTheFileKeepsTheOldValue)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    const Leaf& leaf = kLeaves[0];
    s.vm->Change_Menu(0);
    s.vm->JumpAudioConfig(leaf.menu);
    const int k = otherEntry(s, leaf.menu);
    ASSERT_GT(k, 0);
    const QString before = s.settings.Get_(leaf.setting);
    s.said();
    platform::setAtomicWriteFailsBeforeRename(true);
    s.choose(k);
    platform::setAtomicWriteFailsBeforeRename(false);
    EXPECT_EQ(s.said(), QStringList{line0(S(523))});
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
    for (const Leaf& leaf : kLeaves) {
        s.vm->Change_Menu(0);
        s.vm->JumpAudioConfig(leaf.menu);
        const int k = otherEntry(s, leaf.menu);
        ASSERT_GT(k, 0) << leaf.menu;
        const QString text = s.vm->Get_Item(k);
        const int n = s.menus.Get_Index_Disp2Real(leaf.menu, k);
        s.said();
        s.choose(k);
        EXPECT_EQ(s.said(), QStringList{line0(S(39) + text + S(40))}) << leaf.menu;
        chosen[leaf.menu] = text;
        expected[leaf.menu] = leaf.offset < 0 ? text : QString::number(n - leaf.offset);
        EXPECT_EQ(s.settings.Get_(leaf.setting), expected[leaf.menu]) << leaf.menu;
    }
    GlobalDef::g_DebugMode = false;

    CSettings reread;
    reread.InitInstance();
    for (const Leaf& leaf : kLeaves)
        EXPECT_EQ(reread.Get_(leaf.setting), expected[leaf.menu]) << leaf.menu;

    ASSERT_TRUE(restartWithHost(s, host));
    GlobalDef::g_DebugMode = false;
    s.said();
    for (const Leaf& leaf : kLeaves) {
        s.vm->Change_Menu(0);
        s.vm->JumpAudioConfig(leaf.menu);
        s.settle();
        ASSERT_EQ(s.vm->Get_MenuNo(), leaf.menu);
        EXPECT_EQ(s.vm->Get_Item(s.vm->Get_Index()), chosen[leaf.menu]) << leaf.menu;
        const QStringList said = s.said();
        ASSERT_EQ(said.size(), 1) << leaf.menu;
        EXPECT_TRUE(said[0].startsWith(line0(s.menus.Get_MenuName(leaf.menu) + S(24)))) << leaf.menu;
        EXPECT_TRUE(said[0].endsWith(valuePhrase(chosen[leaf.menu]))) << leaf.menu << " " << said[0].toStdString();
    }
}

class WindowsLine : public ::testing::Test {
protected:
    void TearDown() override { platform::setWindowsVersionForTesting(std::nullopt); }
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
    const QString file = platform::specialFolder(1) + QStringLiteral("/Ferlane.desktop");
    s.vm->Change_Menu(27);
    s.choose(2);
    EXPECT_EQ(s.settings.Get_(86), QStringLiteral("1"));
    QFile launcher(file);
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray text = launcher.readAll();
    EXPECT_TRUE(text.contains("-STARTUP")) << text.constData();
    EXPECT_TRUE(text.contains("Name=Ferlane")) << text.constData();
    launcher.close();
    s.choose(1);
    EXPECT_EQ(s.settings.Get_(86), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(file));
    // Off again with no launcher left is quiet and harmless.
    s.said();
    s.choose(1);
    EXPECT_EQ(s.said(), QStringList{line0(S(39) + s.vm->Get_Item(1) + S(40))});
}

TEST_F(WindowsLine, TheHotKeySettingRegistersTheKeysAgainWithTheNewModifiers)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(28);
    s.choose(3);  // Win+Alt
    EXPECT_EQ(s.settings.Get_(87), QStringLiteral("2"));
    QStringList expected;
    for (int id = 1; id <= 9; ++id)
        expected.append(QStringLiteral("Remove_HotKey %1").arg(id));
    expected.append(QStringLiteral("Add_HotKey 1 112 9"));
    for (int id = 2; id <= 9; ++id)
        expected.append(QStringLiteral("Add_HotKey %1 %2 9").arg(id).arg(id + 114));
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
    for (int menu : {27, 28}) {
        const int setting = menu == 27 ? 86 : 87;
        const QString before = s.settings.Get_(setting);
        openLeaf(s, menu);
        s.choose(2);
        EXPECT_EQ(s.said(), QStringList{line0(S(364))}) << menu;
        EXPECT_EQ(s.settings.Get_(setting), before) << menu;
    }
    EXPECT_TRUE(host.callsStartingWith(QStringLiteral("Add_HotKey")).isEmpty());
    EXPECT_FALSE(QFile::exists(platform::specialFolder(1) + QStringLiteral("/Ferlane.desktop")));
}

TEST(VoiceMenuSettingsStore, LargeFontsMaximiseAndRefuseTheNormalWindow)
{
    MenuSession s;
    CommandHost host;
    ASSERT_TRUE(startWithHost(s, host));
    s.settings.Set_(23, QStringLiteral("0"));
    s.vm->Change_Menu(98);
    const int k27 = s.find(QStringLiteral("27"));
    const int k24 = s.find(QStringLiteral("24"));
    const int k28 = s.find(QStringLiteral("28"));
    ASSERT_GT(k24, 0);
    ASSERT_GT(k28, 0);
    EXPECT_EQ(k27, 0);  // the list has no 27: 24 stands for "27 or less"
    s.choose(k24);
    EXPECT_EQ(s.settings.Get_(22), QStringLiteral("24"));
    EXPECT_EQ(s.settings.Get_(23), QStringLiteral("0"));
    EXPECT_TRUE(host.callsStartingWith(QStringLiteral("Set_WindowState")).isEmpty());
    s.choose(k28);
    EXPECT_EQ(s.settings.Get_(22), QStringLiteral("28"));
    EXPECT_EQ(s.settings.Get_(23), QStringLiteral("1"));
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("Set_WindowState")), QStringList{QStringLiteral("Set_WindowState 2")});

    s.settings.Set_(22, QStringLiteral("30"));
    openLeaf(s, 103);
    s.choose(1);
    EXPECT_EQ(s.said(), QStringList{line0(S(262))});
    EXPECT_EQ(s.settings.Get_(23), QStringLiteral("1"));
    s.choose(2);
    EXPECT_EQ(s.settings.Get_(23), QStringLiteral("1"));
    EXPECT_EQ(host.calls.last(), QStringLiteral("Switch_TreeView 0"));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Set_WindowState 2")));
}

TEST(VoiceMenuSettingsStore, PcTalkerIsRefusedWhileItDoesNotRun)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.settings.Set_(77, QStringLiteral("2"));
    openLeaf(s, 56);
    s.choose(s.menus.Get_Index_Real2Disp(56, 5));
    EXPECT_EQ(s.settings.Get_(77), QStringLiteral("2"));
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("この項目はPC-Talker使用時のみ選べます"))});
}

TEST(VoiceMenuSettingsStore, DebugModeFollowsTheSecondEntry)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(44);
    s.choose(2);
    EXPECT_TRUE(GlobalDef::g_DebugMode);
    EXPECT_EQ(s.settings.Get_(33), QStringLiteral("1"));
    s.choose(1);
    EXPECT_FALSE(GlobalDef::g_DebugMode);
    EXPECT_EQ(s.settings.Get_(33), QStringLiteral("0"));
}

TEST(VoiceMenuSettingsStore, FullKeyModeStoresOneAndZero)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    openLeaf(s, 42);
    s.choose(2);
    EXPECT_EQ(s.settings.Get_(90), QStringLiteral("1"));
    EXPECT_EQ(s.said(), QStringList{line0(S(39) + s.vm->Get_Item(2) + S(40))});
    s.choose(1);
    EXPECT_EQ(s.settings.Get_(90), QStringLiteral("0"));
}

TEST(VoiceMenuSettingsDialogs, ThePathAndColourDialogsStoreOnOkOnly)
{
    struct Case {
        int menu;
        int entry;
        const char* answer;
        int said;
        const char* opened;
    };
    // Entry 4 chooses the program for opening files (setting 20, captions 253...), entries 5
    // and 6 the outside programs for pages and mail (settings 80 and 81, captions 256...).
    const Case cases[] = {
        {21, 4, "/usr/bin/less", 38, "fileselect: "},
        {21, 4, "cancel", 26, "fileselect: "},
        {21, 5, "/usr/bin/firefox", 38, "fileselect: "},
        {21, 6, "cancel", 26, "fileselect: "},
        {21, 6, "/usr/bin/thunderbird", 38, "fileselect: "},
        {24, 5, "ok", 38, "colorselect"},
        {24, 5, "cancel", 26, "colorselect"},
    };
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        ASSERT_TRUE(startWithHost(s, host));
        const int setting = c.menu != 21 ? 0 : c.entry == 4 ? 20 : 75 + c.entry;
        const QString before = s.settings.Get_(setting);
        openLeaf(s, c.menu);
        s.dialogs.addAnswer(QLatin1String(c.answer));
        s.choose(s.menus.Get_Index_Real2Disp(c.menu, c.entry));
        EXPECT_EQ(s.said(), QStringList{line0(S(c.said))}) << c.menu << c.answer;
        ASSERT_EQ(s.dialogs.opened.size(), 1);
        EXPECT_TRUE(s.dialogs.opened[0].startsWith(QLatin1String(c.opened)));
        if (c.menu == 21) {
            EXPECT_EQ(s.dialogs.opened[0], QStringLiteral("fileselect: ") + S(c.entry == 4 ? 253 : 256));
            EXPECT_EQ(s.settings.Get_(setting), c.said == 38 ? QLatin1String(c.answer) : before);
        }
        EXPECT_EQ(host.callsStartingWith(QStringLiteral("Open_Dlg")).size(), 1);
        EXPECT_EQ(host.callsStartingWith(QStringLiteral("Close_Dlg")).size(), 1);
        EXPECT_EQ(s.vm->Get_MenuNo(), c.menu);
    }
}

}  // namespace
