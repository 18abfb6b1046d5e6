// The main window's keys, buttons and menus request numbered actions; the action table decides
// which may run where, and what they do is heard.
#include "ShellTestSupport.h"
#include "ShellViewTestSupport.h"

#include "core/CStringTable.h"
#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/Clock.h"
#include "platform/KeySender.h"
#include "shell/ClickInterpreter.h"
#include "tests/support/WaitUntil.h"
#include "voicemenu/MenuDialogs.h"

#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace shell {
namespace {

QString S(int n)
{
    return GlobalDef::g_StringTable->Get_(n);
}

// Rewrites one field of one record of the staged action file (9 TAB-separated fields a record,
// lines of another shape are no records).
void SetActionField(const TempHome& home, const QString& lang, int record, int field, const QByteArray& value)
{
    const QString file = QStringLiteral("lang/") + lang + QStringLiteral("/action.") + lang;
    QList<QByteArray> lines = home.readFile(file).split('\n');
    int n = 0;
    for (QByteArray& line : lines) {
        const bool cr = line.endsWith('\r');
        QList<QByteArray> fields = (cr ? line.chopped(1) : line).split('\t');
        if (fields.size() != 9 || ++n != record)
            continue;
        fields[field - 1] = value;
        line = fields.join('\t') + (cr ? "\r" : "");
    }
    ASSERT_GE(n, record);
    ASSERT_TRUE(home.writeFile(file, lines.join('\n')));
}

// A clock for key training and the Alt tap that moves only when the test says so.
class ManualClock {
public:
    ManualClock()
    {
        platform::setMonotonicClockForTesting([this] { return now; });
    }
    ~ManualClock() { platform::setMonotonicClockForTesting({}); }
    double now = 1000.0;
};

QStringList Captions(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions())
        out.append(a->text());
    return out;
}

TEST(ShellActions, AKeyRunsOnlyWhatTheActionTableAllowsInTheMenu)
{
    ShellSession s;
    ASSERT_TRUE(platform::prepareProgramFolder(s.home.path(), platform::shippedDataFolder()));
    // The last-entry jump (End, Shift+G) only in the search results; the first-entry jump as shipped.
    SetActionField(s.home, QStringLiteral("en"), 99, 4, "12");
    ASSERT_TRUE(s.start());
    VoiceMenu& vm = *s.form->Menu();
    ASSERT_GE(vm.Get_ItemNum(), 3);
    s.key(Qt::Key_Down);
    ASSERT_TRUE(s.idle());
    const int before = vm.Get_Index();
    s.mark();
    s.key(Qt::Key_End);
    s.key(Qt::Key_G, Qt::ShiftModifier);
    ASSERT_TRUE(s.quiet());
    EXPECT_EQ(vm.Get_Index(), before);
    EXPECT_TRUE(s.spoken().isEmpty()) << s.spoken().join(QLatin1Char('|')).toStdString();
    s.key(Qt::Key_Home);
    ASSERT_TRUE(s.waitFor(vm.Get_Item(1)));
    EXPECT_EQ(vm.Get_Index(), 1);
}

TEST(ShellActions, KeyTrainingSpeaksWhatAKeyDoesAndARepeatWithinFiveSecondsRunsIt)
{
    ManualClock clock;
    ShellSession s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(GlobalDef::g_Settings->Set_(Option::KeyTraining, QStringLiteral("1")));
    VoiceMenu& vm = *s.form->Menu();
    CAction& table = ShellViewsProbe(*s.form).action();
    const QString explanation = table.Get_Param(Action::LastEntry, 1) + S(Caption::CommaSeparator) + table.Get_Param(Action::LastEntry, 9);
    const QString last = vm.Get_Item(vm.Get_ItemNum());
    const int start = vm.Get_Index();
    ASSERT_NE(start, vm.Get_ItemNum());

    s.key(Qt::Key_End);
    ASSERT_TRUE(s.waitFor(explanation));
    EXPECT_TRUE(s.spoken().contains(QStringLiteral("5\t") + explanation));
    EXPECT_EQ(vm.Get_Index(), start) << "the first press only explains";

    // Five seconds later the same key explains again.
    clock.now += 5.0;
    s.mark();
    s.key(Qt::Key_End);
    ASSERT_TRUE(s.waitFor(explanation));
    EXPECT_EQ(vm.Get_Index(), start);

    clock.now += 4.9;
    s.mark();
    s.key(Qt::Key_End);
    ASSERT_TRUE(s.waitFor(last));
    EXPECT_EQ(vm.Get_Index(), vm.Get_ItemNum());
    EXPECT_EQ(s.count(explanation), 0);
}

TEST(ShellActions, ALoneQuickAltTapOpensTheActionMenuAndASlowOneDoesNot)
{
    ManualClock clock;
    platform::RecordingKeySender keys;
    platform::setKeySender(&keys);
    const auto restore = qScopeGuard([] { platform::setKeySender(nullptr); });
    ShellSession s;
    ASSERT_TRUE(s.start());
    VoiceMenu& vm = *s.form->Menu();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s.form.get();

    // Held for 0.3 s: nothing.
    QTest::keyPress(target, Qt::Key_Alt);
    clock.now += 0.3;
    QTest::keyRelease(target, Qt::Key_Alt);
    ASSERT_TRUE(s.quiet());
    EXPECT_EQ(vm.Get_MenuNo(), Menu::Top);

    // Tapped within 0.2 s: the action menu of the voice menu, after a Tab that ends the tap.
    clock.now += 10;
    QTest::keyPress(target, Qt::Key_Alt);
    clock.now += 0.1;
    QTest::keyRelease(target, Qt::Key_Alt);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(vm.Get_MenuNo(), Menu::ActionMenu);
    EXPECT_FALSE(s.spoken().isEmpty());
    EXPECT_EQ(keys.events, (QStringList{QStringLiteral("9 down"), QStringLiteral("9 up")}));
}

TEST(ShellActions, EnterInTheVoiceMenusActionMenuRunsTheChosenAction)
{
    ManualClock clock;
    platform::RecordingKeySender keys;
    platform::setKeySender(&keys);
    const auto restore = qScopeGuard([] { platform::setKeySender(nullptr); });
    ShellSession s;
    ASSERT_TRUE(s.start());
    // The exit command opens the exit menu instead of ending the program.
    ASSERT_TRUE(GlobalDef::g_Settings->Set_(Option::ExitCommand, QStringLiteral("2")));
    VoiceMenu& vm = *s.form->Menu();
    CAction& table = ShellViewsProbe(*s.form).action();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s.form.get();
    QTest::keyPress(target, Qt::Key_Alt);
    clock.now += 0.1;
    QTest::keyRelease(target, Qt::Key_Alt);
    ASSERT_TRUE(s.idle());
    ASSERT_EQ(vm.Get_MenuNo(), Menu::ActionMenu);
    int exitAt = 0;
    for (int i = 1; i <= table.Get_ActionMenuNum() && !exitAt; ++i)
        if (table.Get_ActionMenuParam(i, 1) == table.Get_Param(Action::Exit, 1))
            exitAt = i;
    ASSERT_GT(exitAt, 0);
    // Each key waits for the action of the one before: until it has run, keys are swallowed.
    s.key(Qt::Key_Home);
    ASSERT_TRUE(s.idle());
    for (int i = 1; i < exitAt; ++i) {
        s.key(Qt::Key_Down);
        ASSERT_TRUE(s.idle());
    }
    ASSERT_EQ(vm.Get_Index(), exitAt);
    s.mark();
    s.key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return vm.Get_MenuNo() == Menu::ExitChoice; }));
    EXPECT_FALSE(s.spoken().isEmpty());
}

TEST(ShellActions, TheAppsKeyOpensTheActionMenuAndItsChoiceRuns)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    VoiceMenu& vm = *s.form->Menu();
    CAction& table = ShellViewsProbe(*s.form).action();
    // Into the search sites (N), where the action menu offers the way back to the top menu.
    s.key(Qt::Key_N);
    ASSERT_TRUE(s.idle());
    ASSERT_EQ(vm.Get_MenuNo(), Menu::SearchSites);
    const QString top = table.Get_Param(Action::TopMenu, 1) + QLatin1Char('(') + table.Get_Param(Action::TopMenu, 7) + QLatin1Char(')');
    QStringList shown;
    s.mark();
    ASSERT_TRUE(WithPopup([&] { s.key(Qt::Key_Menu); },
                          [&](QMenu& menu) {
                              shown = Captions(menu);
                              // Down the menu as the user goes, each item spoken on the way.
                              for (int i = 0; i < shown.size() && !(menu.activeAction() && menu.activeAction()->text() == top); ++i)
                                  QTest::keyClick(&menu, Qt::Key_Down);
                              QTest::keyClick(&menu, Qt::Key_Return);
                          }));
    ASSERT_FALSE(shown.isEmpty());
    // It opens on a real entry; the entry that cancels closes the list.
    EXPECT_EQ(shown.last(), S(Caption::CancelMenuEntry));
    EXPECT_NE(shown.first(), S(Caption::CancelMenuEntry));
    EXPECT_TRUE(shown.contains(top)) << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(vm.Get_MenuNo(), Menu::Top);
    // The menu speaks its items as they are highlighted, then the top menu speaks itself.
    EXPECT_GE(s.count(PulldownSpeechText(top)), 1) << s.spoken().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(s.waitFor(vm.Get_Text()));
}

TEST(ShellActions, TheCancelItemOfTheActionMenuRunsNothing)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    VoiceMenu& vm = *s.form->Menu();
    const int menu = vm.Get_MenuNo();
    const int index = vm.Get_Index();
    ASSERT_TRUE(WithPopup([&] { s.key(Qt::Key_Menu); },
                          [&](QMenu& m) {
                              m.setActiveAction(m.actions().first());
                              QTest::keyClick(&m, Qt::Key_Return);
                          }));
    ASSERT_TRUE(s.quiet());
    EXPECT_EQ(vm.Get_MenuNo(), menu);
    EXPECT_EQ(vm.Get_Index(), index);
}

// Scripted dialogs that, while the address dialog is open, press Ctrl+Shift+Q on the main
// window: the one key that passes while an action runs.
class EmergencyKeyDialogs final : public MenuDialogs {
public:
    void LineEdit(const QString&, const QString&, int, const QString&) override
    {
        ++opened;
        if (form) {
            form->OnKeyEvent('Q', true, Qt::ControlModifier | Qt::ShiftModifier);
            form->OnKeyEvent('Q', false, Qt::ControlModifier | Qt::ShiftModifier);
        }
        // Cancelled.
        GlobalDef::g_LineEditResult.clear();
    }
    void ConfirmYN(const QString& message) override { scripted.ConfirmYN(message); }
    void FileSelect(const QString& caption, const QString& comment, const QString& ref, int group,
                    const QString& preset) override
    {
        scripted.FileSelect(caption, comment, ref, group, preset);
    }
    void ColorSelect() override { scripted.ColorSelect(); }
    void EditModeViewer(const QString& text, int caret, bool auto_read, const QString& caption) override
    {
        scripted.EditModeViewer(text, caret, auto_read, caption);
    }
    void InitialWizard() override { scripted.InitialWizard(); }
    void FindDlg(const QString& caption) override { scripted.FindDlg(caption); }
    ScriptedMenuDialogs scripted;
    MainForm* form = nullptr;
    int opened = 0;
};

TEST(ShellActions, CtrlShiftQWhileAnActionRunsDoesNotStartThatActionAgain)
{
    ShellSession s;
    EmergencyKeyDialogs dialogs;
    s.form = std::make_unique<MainForm>(&dialogs);
    ASSERT_TRUE(s.form->Start());
    ASSERT_TRUE(waitUntil([&] { return s.form->isActiveWindow() && s.form->IsHooked(); }));
    dialogs.form = s.form.get();
    // U asks for an address in a dialog; the key pressed inside it finds the action busy.
    s.key(Qt::Key_U);
    ASSERT_TRUE(waitUntil([&] { return dialogs.opened > 0; }));
    ASSERT_EQ(dialogs.opened, 1);
    // An action timer started again would run the action again before the window is quiet.
    ASSERT_TRUE(s.quiet());
    EXPECT_EQ(dialogs.opened, 1);
    dialogs.form = nullptr;
}

TEST(ShellActions, ToolbarButtonsRunTheFunctionSearchesUnlessTheMenuIsBusy)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.said();
    // No module is bound to F6: the function search says so.
    emit p.toolbar().Click(1);
    ASSERT_TRUE(rig.settleAction());
    EXPECT_EQ(rig.said(), QStringList{QStringLiteral("0\tF6") + fixtureString(Caption::KeyUnassigned)});
    // Past the eighth button, and while the menu is busy: nothing.
    emit p.toolbar().Click(8);
    rig.vm().Set_MenuFix(true);
    emit p.toolbar().Click(0);
    ASSERT_TRUE(rig.settleAction());
    rig.vm().Set_MenuFix(false);
    EXPECT_TRUE(rig.said().isEmpty());
}

TEST(ShellActions, ShortcutButtonsAskTheirActions)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    rig.vm().Change_Menu(Menu::Settings);
    rig.form->Command_STD_Click(0);
    ASSERT_TRUE(rig.settleAction());
    EXPECT_EQ(rig.vm().Get_MenuNo(), Menu::Top);
    rig.form->Command_STD_Click(1);
    ASSERT_TRUE(rig.settleAction());
    EXPECT_EQ(rig.vm().Get_MenuNo(), Menu::SearchSites);
    EXPECT_FALSE(rig.said().isEmpty());
}

TEST(ShellActions, AfterADialogAndOnComingBackTheListIsRedrawn)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    ShellViewsProbe p(*s.form);
    QSignalSpy redraws(p.list().model(), &QAbstractItemModel::dataChanged);
    s.form->Open_Dlg();
    s.form->Close_Dlg();
    EXPECT_EQ(redraws.count(), 1);

    // From another window back to the main window.
    QMessageBox box;
    box.setText(QStringLiteral("note"));
    box.show();
    ASSERT_TRUE(waitUntil([&] { return box.isActiveWindow(); }));
    s.form->Tick();
    ASSERT_EQ(s.form->ActiveState(), 0);
    box.hide();
    redraws.clear();
    s.form->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return s.form->isActiveWindow(); }));
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 1);
    EXPECT_GE(redraws.count(), 1);
}

TEST(ShellActions, TheLargeFontFlagOfTheListFollowsTheFontSize)
{
    struct Case {
        const char* size;
        bool large;
    };
    for (const Case& c : {Case{"36", false}, Case{"37", true}, Case{"9", false}, Case{"x", false}}) {
        ShellSession s;
        ASSERT_TRUE(platform::prepareProgramFolder(s.home.path(), platform::shippedDataFolder()));
        {
            CSettings settings;
            settings.InitInstance();
            settings.Set_(Option::FontSize, QString::fromLatin1(c.size));
        }
        ASSERT_TRUE(s.start());
        EXPECT_EQ(ShellViewsProbe(*s.form).list().IsLargeFont(), c.large) << c.size;
    }
    // The zoom command of the voice menu sets it too.
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    static_cast<MenuHost&>(*rig.form).Set_ListLargeFont(true);
    EXPECT_TRUE(rig.probe().list().IsLargeFont());
}

}  // namespace
}  // namespace shell
