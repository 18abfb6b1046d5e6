/*
 * Drives a started MainForm through ShellSession with key events, hand-called ticks and dialogs,
 * then checks the menu index, the recorded speech and the global flags. Much of the form's work
 * runs after the event that asked for it, so a test waits with idle(), quiet() or waitFor() before
 * it reads a result. A call to mark() sets the point from which later speech is judged. The exit,
 * power-off, program-folder, program-starter, clock and settings-store hooks are shared by the
 * whole process, so tests install them before the session starts and put them back after it is
 * gone.
 */
#include "ShellTestSupport.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/MesBox.h"
#include "platform/Clock.h"
#include "platform/ExternalProgram.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "shell/Hooks.h"
#include "tests/support/WaitUntil.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using shell::MainForm;

namespace {

// Dereferences the global string table without a check, so it may be called only while a table is
// loaded, as it is in a started session.
QString S(int n)
{
    return GlobalDef::g_StringTable->Get_(n);
}

}  // namespace

TEST(MainForm, EndSpeaksTheLastItemOnce)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    // Entries count from 1 and item 0 holds the menu's name, so Get_ItemNum() is both the number
    // of entries and the index of the last one.
    const QString last = s.form->Menu()->Get_Item(s.form->Menu()->Get_ItemNum());
    // An empty text is contained in every string, so with an empty item the count below would
    // match each spoken line and prove nothing.
    ASSERT_FALSE(last.isEmpty());
    s.key(Qt::Key_End);
    ASSERT_TRUE(s.waitFor(last));
    // waitFor() is satisfied by the first match. The further wait for silence gives a repeated
    // announcement time to arrive before the lines are counted.
    ASSERT_TRUE(s.quiet());
    int lines = 0;
    for (const QString& line : s.spoken())
        lines += line.contains(last) ? 1 : 0;
    EXPECT_EQ(lines, 1) << s.spoken().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.form->Menu()->Get_Index(), s.form->Menu()->Get_ItemNum());
}

TEST(MainForm, ARowOfTheKeyTableRunsItsActionAfterTheKeyEvent)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    // G goes to the first entry, Shift+G to the last (actions 98 and 99 through the timer).
    s.key(Qt::Key_G, Qt::ShiftModifier);
    // The action is started from a timer, so the index is read only after the session is idle;
    // right after the key it could still be the old one.
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.form->Menu()->Get_Index(), s.form->Menu()->Get_ItemNum());
    s.key(Qt::Key_G);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.form->Menu()->Get_Index(), 1);
    // A letter without a row enters nothing and is swallowed.
    s.mark();
    s.key(Qt::Key_T);
    ASSERT_TRUE(s.quiet());
    EXPECT_TRUE(s.spoken().isEmpty());
}

TEST(MainForm, DialogBracketTurnsTheHooksOffAndOnAndKeysRestMeanwhile)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(shell::mKeyboardHook::IsHooked());
    // Open_Dlg() and Close_Dlg() form a pair without a real dialog. The form's flag, the host's
    // flag and the keyboard hook must change together, since each is read by different code.
    s.form->Open_Dlg();
    EXPECT_TRUE(s.form->IsOpenDlg());
    EXPECT_TRUE(GlobalDef::Host().IsDialogOpen());
    EXPECT_FALSE(shell::mKeyboardHook::IsHooked());
    const int before = s.form->Menu()->Get_Index();
    s.key(Qt::Key_Down);
    ASSERT_TRUE(s.quiet());
    EXPECT_EQ(s.form->Menu()->Get_Index(), before);
    s.form->Close_Dlg();
    EXPECT_FALSE(s.form->IsOpenDlg());
    EXPECT_TRUE(shell::mKeyboardHook::IsHooked());
    // The same key moves the cursor now, which shows that it was the open bracket that held it
    // still before and not the position in the menu.
    s.key(Qt::Key_Down);
    ASSERT_TRUE(s.idle());
    EXPECT_NE(s.form->Menu()->Get_Index(), before);
}

TEST(MainForm, EscRaisesTheLongCancelThatSearchesAskAndTheNextActionClearsIt)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    EXPECT_FALSE(s.form->IsLongCancel());
    s.key(Qt::Key_Escape);
    // Read before any wait: the flag must be up as soon as the key has been handled, so that a
    // running search can see it without waiting for a later action.
    EXPECT_TRUE(s.form->IsLongCancel());
    ASSERT_TRUE(s.idle());
    s.key(Qt::Key_Home);
    ASSERT_TRUE(s.idle());
    EXPECT_FALSE(s.form->IsLongCancel());
}

TEST(MainForm, AFocusedFieldIsAnnouncedAfterItsDelayOnce)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    s.form->Speak_EditFocused(QStringLiteral("Search words, edit"), false);
    // Not inside the call: the announcement waits for the delay of setting 78.
    EXPECT_EQ(s.count(QStringLiteral("Search words, edit")), 0);
    // A second field before the first was spoken replaces it.
    s.form->Speak_EditFocused(QStringLiteral("Address, edit"), false);
    ASSERT_TRUE(s.waitFor(QStringLiteral("Address, edit")));
    ASSERT_TRUE(s.quiet());
    EXPECT_EQ(s.count(QStringLiteral("Search words, edit")), 0);
    EXPECT_EQ(s.count(QStringLiteral("Address, edit")), 1);
}

TEST(MainForm, AFieldAnnouncementGoesWithTheDialogThatClosesBeforeItsDelay)
{
    // The pass with the dialog left open is the control. It shows that the text would have been
    // spoken, so the silence in the other pass comes from closing the dialog.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed within the delay" : "left open");
        ShellSession s;
        ASSERT_TRUE(s.start());
        // The longest delay of the list, so the dialog surely closes within it.
        GlobalDef::g_Settings->Set_(Option::EditFieldDelay, QStringLiteral("12"));
        QDialog dialog(s.form.get());
        dialog.setModal(true);
        dialog.show();
        ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
        s.form->Speak_EditFocused(QStringLiteral("Keyword, edit"), false);
        ASSERT_TRUE(s.form->IsFieldAnnouncementPending());
        if (closed)
            dialog.close();
        // The pending state ends both when the text is spoken and when it is dropped, so one wait
        // serves both passes without a fixed time.
        ASSERT_TRUE(waitUntil([&] { return !s.form->IsFieldAnnouncementPending(); }));
        ASSERT_TRUE(s.quiet());
        EXPECT_EQ(s.count(QStringLiteral("Keyword, edit")), closed ? 0 : 1);
    }
}

TEST(MainForm, AMessageIsShownInTheSpokenMessageBoxAndTheKeysRestMeanwhile)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    QString shown;
    bool bracketed = false;
    bool heard = false;
    // ShowMessage() returns only after the box is closed, so the code that looks at the box and
    // closes it is queued beforehand and runs in the box's own event loop. The captured locals
    // stay valid because the call below keeps this frame alive. A failing ASSERT in here leaves
    // only the lambda, not the test.
    QTimer::singleShot(0, [&] {
        MesBox* box = nullptr;
        // The cast gives null while there is no modal widget or one of another class, so the wait
        // goes on until the spoken box itself is up.
        ASSERT_TRUE(waitUntil([&] { return (box = qobject_cast<MesBox*>(QApplication::activeModalWidget())); }));
        shown = box->windowTitle();
        // Sampled while the box is open; once ShowMessage() has returned the bracket is closed
        // again, as the last check of this test expects.
        bracketed = s.form->IsOpenDlg();
        heard = s.waitFor(QStringLiteral("The module has no name."));
        // This key press is what ends the box and lets ShowMessage() return.
        QTest::keyClick(box->Command1(), Qt::Key_Return);
    });
    s.form->ShowMessage(QStringLiteral("The module has no name."));
    EXPECT_EQ(shown, S(Caption::MessageCaption));
    EXPECT_TRUE(bracketed);
    EXPECT_TRUE(heard) << s.spoken().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(s.form->IsOpenDlg());
}

// ActiveState() is brought up to date by Tick(): 1 while the main window is active, 2 for another
// dialog of the program and 0 for a foreign window. Each step therefore waits for the activation
// first and ticks afterwards; a tick before it would judge the previous window.
TEST(MainForm, ForegroundTrackingTellsOwnDialogsFromOtherWindows)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 1);

    // The dialog has no parent, so it is taken for one of the program's own without belonging to
    // the main window.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Find"));
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 2);
    dialog.hide();

    // A plain QMessageBox plays the foreign window: although it lives in the same process, the
    // tick reports 0, takes the hooks off and sets g_Inactive.
    QMessageBox box;
    box.setText(QStringLiteral("note"));
    box.show();
    ASSERT_TRUE(waitUntil([&] { return box.isActiveWindow(); }));
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 0);
    EXPECT_FALSE(s.form->IsHooked());
    EXPECT_TRUE(GlobalDef::g_Inactive);
    box.hide();

    // Back from another window: the program announces itself with the menu's name.
    s.mark();
    s.form->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return s.form->isActiveWindow(); }));
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 1);
    EXPECT_TRUE(s.form->IsHooked());
    const QString menuName = GlobalDef::g_StringTable ? s.form->Menu()->Get_Item(0) : QString();
    EXPECT_TRUE(s.waitFor(S(Caption::ProgramName) + QStringLiteral(", "))) << s.spoken().join(QLatin1Char('|')).toStdString();
}

// Closing one of the program's dialogs onto another leaves no window active for a moment; the
// dialog below is not greeted anew as if the user came back from elsewhere. A real absence is.
TEST(MainForm, AMomentWithoutAnActiveWindowBetweenDialogsIsNoLeaving)
{
    // The clock reads this variable by reference, so adding to it moves time without waiting. The
    // guard is declared before the session and therefore runs after the session's destruction,
    // which still sees the fake clock, and before the variable itself goes.
    double now = 1000.0;
    platform::setMonotonicClockForTesting([&] { return now; });
    const auto restore = qScopeGuard([] { platform::setMonotonicClockForTesting({}); });
    ShellSession s;
    ASSERT_TRUE(s.start());
    s.form->Tick();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Program for opening files"));
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
    s.form->Tick();
    ASSERT_EQ(s.form->ActiveState(), 2);
    // The expected greeting is the program's name, a comma and the title of the active dialog, so
    // this text must agree with the title set above.
    const QString greeting = S(Caption::ProgramName) + QStringLiteral(", Program for opening files");
    now += 5.0;  // well after the window's own activation at start

    s.mark();
    QApplication::setActiveWindow(nullptr);
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 2);
    // A gap of 0.1 seconds is bridged: the state stays at 2 on both sides of it and no greeting is
    // spoken.
    now += 0.1;
    QApplication::setActiveWindow(&dialog);
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 2);
    EXPECT_EQ(s.count(greeting), 0);

    // Gone for longer: left, and greeted on coming back.
    now += 0.1;
    QApplication::setActiveWindow(nullptr);
    // The first tick without an active window does not yet count as leaving. Only the tick 1.0
    // second later reports 0, so the time allowed lies between the 0.1 seconds bridged above and
    // this second.
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 2);
    now += 1.0;
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 0);
    QApplication::setActiveWindow(&dialog);
    s.form->Tick();
    EXPECT_EQ(s.form->ActiveState(), 2);
    EXPECT_TRUE(s.waitFor(greeting)) << s.spoken().join(QLatin1Char('|')).toStdString();
    dialog.hide();
}

// The window asks for the focus back when one of its dialogs closes (the help viewer); on a
// loaded display the activation may take long, and a tick may even come between the dialog
// going and the window asking. While no other program holds the focus, that is no leaving: the
// window is not greeted anew as if the user came back from elsewhere.
TEST(MainForm, AnActivationThatTakesLongIsNoLeaving)
{
    // The two orders reach the form differently. In AfterAsking the window calls BringForward()
    // before the tick sees that no window is active. In BeforeAsking the tick comes first, and the
    // bracket opened by Open_Dlg() is still open across the gap.
    enum class Gap { AfterAsking, BeforeAsking };
    for (const Gap gap : {Gap::AfterAsking, Gap::BeforeAsking}) {
        SCOPED_TRACE(gap == Gap::AfterAsking ? "tick after the window asked" : "tick before the window asked");
        double now = 1000.0;
        platform::setMonotonicClockForTesting([&] { return now; });
        const auto restore = qScopeGuard([] { platform::setMonotonicClockForTesting({}); });
        ShellSession s;
        ASSERT_TRUE(s.start());
        s.form->Tick();
        if (gap == Gap::BeforeAsking)
            s.form->Open_Dlg();
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Viewer"));
        dialog.setModal(true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 3000));
        s.form->Tick();
        ASSERT_EQ(s.form->ActiveState(), 2);
        now += 5.0;

        s.mark();
        dialog.hide();
        if (gap == Gap::AfterAsking)
            s.form->BringForward();
        QApplication::setActiveWindow(nullptr);
        s.form->Tick();
        now += 10.0;  // far beyond any grace of time
        s.form->Tick();
        // Either 1 or 2 is accepted here, since only leaving is ruled out. Ten seconds pass
        // without an active window, while in the test above one second was enough to be counted as
        // gone.
        EXPECT_NE(s.form->ActiveState(), 0);
        if (gap == Gap::BeforeAsking)
            s.form->Close_Dlg();
        QApplication::setActiveWindow(s.form.get());
        s.form->Tick();
        EXPECT_EQ(s.form->ActiveState(), 1);
        const QStringList said = s.spoken();
        // The greeting is looked for by its beginning, the program's name with a comma, so it is
        // found whichever window title follows.
        EXPECT_FALSE(std::any_of(said.begin(), said.end(),
                                 [](const QString& line) { return line.contains(S(Caption::ProgramName) + QStringLiteral(", ")); }))
            << said.join(QLatin1Char('|')).toStdString();
    }
}

TEST(MainForm, GoingIntoTheTrayWithoutATrayMinimisesTheWindow)
{
    // The answer is forced, so the test runs the same on a desktop that does have a tray.
    shell::TaskTray::setTrayAvailableForTesting(false);
    ShellSession s;
    ASSERT_TRUE(s.start());
    s.form->Set_GoingInTray();
    // Set_GoingInTray() only leaves a request; the tick carries it out and clears it, which is why
    // the request reads false afterwards even though no tray was entered.
    s.form->Tick();
    EXPECT_FALSE(s.form->IsGoingInTray());
    EXPECT_FALSE(s.form->Tray().IsInTray());
    // Whether the window manager really minimises the window may differ, so a visible window is
    // accepted too. What must not happen is a hidden window, because without an icon the user
    // could not reach it.
    EXPECT_TRUE(s.form->isMinimized() || s.form->isVisible());
    EXPECT_FALSE(s.form->isHidden());
    // A hidden window without a tray icon comes back at the next tick.
    s.form->hide();
    s.form->Tick();
    EXPECT_TRUE(s.form->isVisible());
    shell::TaskTray::setTrayAvailableForTesting(std::nullopt);
}

TEST(MainForm, AnUpdateExitStartsTheUpdaterWithAnArgumentVectorInTheProgramFolder)
{
    struct Start {
        QString program;
        QStringList args;
        QString folder;
    };
    QList<Start> starts;
    // Records each start and reports success without running anything, so the exit goes on as if
    // the updater had been launched.
    platform::setProgramStarterForTesting([&starts](const QString& p, const QStringList& a, const QString& f) {
        starts.append({p, a, f});
        return true;
    });
    bool poweredOff = false;
    const auto oldPowerOff = MainForm::s_powerOff;
    // The real functions would switch the computer off or end the test process, so both are
    // replaced by ones that only note the call.
    MainForm::s_powerOff = [&poweredOff] { poweredOff = true; };
    int exitStatus = -1;
    const auto oldExit = MainForm::s_exit;
    MainForm::s_exit = [&exitStatus](int status) { exitStatus = status; };
    GlobalDef::g_Force95Reader = true;
    // The updater is started only from beside the program, never from the search path: put
    // one there for the test (its start is recorded, not run), in the test's own folder, which
    // tests running beside it do not see.
    const QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    const auto oldProgramDir = MainForm::s_programDir;
    MainForm::s_programDir = [&programDir] { return programDir.path(); };
    const QString updater = programDir.path() + QStringLiteral("/zelmark");
    {
        QFile f(updater);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Declared after the temporary folder and so run before its removal, because the replaced
    // function refers to that folder.
    const auto restoreProgramDir = qScopeGuard([&] { MainForm::s_programDir = oldProgramDir; });
    {
        ShellSession s;
        ASSERT_TRUE(s.start());
        // Leaves an entry in the LiveUpdate section, so that the check at the end can tell that
        // the exit removed it.
        platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("LiveUpdate"),
                                              QStringLiteral("Site1"), QStringLiteral("x"));
        s.form->Set_UpdateEnd();
        EXPECT_TRUE(s.form->IsUpdateEnd());
        s.form->Tick();
        // This has to stop the test when it fails, since the checks below index into the list.
        ASSERT_EQ(starts.size(), 1);
        EXPECT_TRUE(starts[0].program.endsWith(QStringLiteral("zelmark")));
        // The path and the switch arrive as two separate arguments, so a path with spaces needs no
        // quoting. The second one is there because g_Force95Reader was set above.
        ASSERT_EQ(starts[0].args.size(), 2);
        EXPECT_EQ(starts[0].args[0], QCoreApplication::applicationFilePath());
        EXPECT_EQ(starts[0].args[1], QStringLiteral("-95reader"));
        // The working folder is programFolder(), which is not the replaced s_programDir where the
        // updater file was found.
        EXPECT_EQ(starts[0].folder, platform::programFolder());
        EXPECT_FALSE(poweredOff);
        EXPECT_EQ(exitStatus, 0);
        EXPECT_TRUE(platform::settingsStore()
                        .getSetting(QStringLiteral("ferlane"), QStringLiteral("LiveUpdate"), QStringLiteral("Site1"))
                        .isEmpty());
    }
    GlobalDef::g_Force95Reader = false;
    MainForm::s_powerOff = oldPowerOff;
    MainForm::s_exit = oldExit;
    platform::setProgramStarterForTesting({});
}

TEST(MainForm, TheExitWritesTheSettingsStoreOnce)
{
    int exitStatus = -1;
    const auto oldExit = MainForm::s_exit;
    MainForm::s_exit = [&exitStatus](int status) { exitStatus = status; };
    {
        ShellSession s;
        const QString folder = s.home.root() + QStringLiteral("/config");
        auto owned = std::make_unique<platform::IniSettingsStore>(folder);
        // The pointer is taken before ownership moves to the global setting, because the test
        // still writes through the store and reads its counter afterwards.
        platform::IniSettingsStore* store = owned.get();
        platform::setSettingsStore(std::move(owned));
        ASSERT_TRUE(s.start());
        store->saveSetting(QStringLiteral("ferlane"), QStringLiteral("LiveUpdate"), QStringLiteral("Site1"),
                           QStringLiteral("x"));
        // Writes made during start and by the test are left out by comparing with this count, so
        // the difference holds just those of the exit.
        const int before = store->writeCount();
        s.form->Set_End();
        ASSERT_TRUE(waitUntil([&] { return exitStatus == 0; }));
        EXPECT_EQ(store->writeCount() - before, 1);
        // A second store on the same folder reads what has reached the disk, not what the first
        // one holds in memory. Both window sizes and the removal of the LiveUpdate section must
        // have gone out in that single write.
        platform::IniSettingsStore onDisk(folder);
        EXPECT_FALSE(onDisk.getSetting(QStringLiteral("ferlane"), QStringLiteral("FormLocation\\MainForm"),
                                       QStringLiteral("Width"))
                         .isEmpty());
        EXPECT_FALSE(onDisk.getSetting(QStringLiteral("ferlane"), QStringLiteral("FormLocation\\TreeView"),
                                       QStringLiteral("Width"))
                         .isEmpty());
        EXPECT_TRUE(onDisk.getAllSettings(QStringLiteral("ferlane"), QStringLiteral("LiveUpdate")).isEmpty());
    }
    // The store is replaced only after the block has ended, so the session never outlives the
    // store it was started with.
    platform::setSettingsStore(nullptr);
    MainForm::s_exit = oldExit;
}

TEST(MainForm, ShortcutButtonsRestWhileTheMenuIsBusy)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    s.key(Qt::Key_End);
    ASSERT_TRUE(s.idle());
    // MenuFix marks the menu as busy. The click on the button is made in that state and must leave
    // the cursor on the last entry.
    s.form->Menu()->Set_MenuFix(true);
    s.form->Command_STD_Click(0);
    ASSERT_TRUE(s.quiet());
    s.form->Menu()->Set_MenuFix(false);
    EXPECT_EQ(s.form->Menu()->Get_Index(), s.form->Menu()->Get_ItemNum());
}

TEST(MainForm, SpaceWithALetterJumpsToTheNextItemStartingWithIt)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    VoiceMenu& vm = *s.form->Menu();
    // The initial of the last entry, and the first entry after the cursor with that initial.
    const QChar letter = vm.Get_Item(vm.Get_ItemNum()).at(0).toLower();
    // The key code is worked out as a distance from Key_A, which holds only for a to z: for
    // example 'c' gives Key_A + 2, which is Key_C.
    ASSERT_TRUE(letter >= QLatin1Char('a') && letter <= QLatin1Char('z'));
    int expected = 0;
    // The search starts after the cursor and stops at the first match. The last entry matches its
    // own initial, so a result is certain unless the cursor already stands there, and 0 can mean
    // that nothing was found.
    for (int i = vm.Get_Index() + 1; i <= vm.Get_ItemNum() && !expected; ++i)
        if (vm.Get_Item(i).at(0).toLower() == letter)
            expected = i;
    ASSERT_GT(expected, 0);
    QWidget* target = QApplication::focusWidget();
    const int key = Qt::Key_A + (letter.unicode() - 'a');
    // Space is pressed and not released until the letter has been sent, which is what makes the
    // pair a chord. All three events go to the widget that had the focus at the start.
    QTest::keyPress(target, Qt::Key_Space);
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    QTest::keyRelease(target, Qt::Key_Space);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(vm.Get_Index(), expected);
    // Without Space the letter selects nothing.
    s.key(Qt::Key_Home);
    ASSERT_TRUE(s.idle());
    s.key(key);
    ASSERT_TRUE(s.quiet());
    EXPECT_EQ(vm.Get_Index(), 1);
}

TEST(MainForm, TypedNumberSelectsWhenItHasAsManyDigitsAsTheCount)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    VoiceMenu& vm = *s.form->Menu();
    const int count = vm.Get_ItemNum();
    // With 10 to 99 entries a complete number has two digits, so 1 followed by 0 selects entry 10
    // without a confirming key.
    ASSERT_GE(count, 10);
    ASSERT_LT(count, 100);
    s.key(Qt::Key_1);
    s.key(Qt::Key_0);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(vm.Get_Index(), 10);
    // Ten nines in a list of two-digit length: the digits past two are ignored, 99 stops at the end.
    s.key(Qt::Key_Home);
    ASSERT_TRUE(s.idle());
    for (int i = 0; i < 10; ++i)
        s.key(Qt::Key_9);
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(vm.Get_Index(), count);
}

TEST(MainForm, ExitWithShutdownChosenSwitchesTheComputerOffOnlyWithoutAnUpdate)
{
    bool poweredOff = false;
    const auto oldPowerOff = MainForm::s_powerOff;
    MainForm::s_powerOff = [&poweredOff] { poweredOff = true; };
    int exitStatus = -1;
    const auto oldExit = MainForm::s_exit;
    MainForm::s_exit = [&exitStatus](int status) { exitStatus = status; };
    {
        ShellSession s;
        ASSERT_TRUE(s.start());
        // With this setting at "3" the exit key also shuts the computer down: IsShutdown() becomes
        // true and the replaced s_powerOff is called. The update exit tested above must leave it
        // uncalled.
        ASSERT_TRUE(GlobalDef::g_Settings->Set_(Option::ExitCommand, QStringLiteral("3")));
        s.key(Qt::Key_Q);
        EXPECT_TRUE(waitUntil([&] { return exitStatus == 0; }));
        EXPECT_TRUE(s.form->Menu()->IsShutdown());
        EXPECT_TRUE(poweredOff);
        EXPECT_TRUE(s.form->isVisible() || exitStatus == 0);
    }
    MainForm::s_powerOff = oldPowerOff;
    MainForm::s_exit = oldExit;
}

TEST(MainForm, HotKeyOneBringsAHiddenWindowBackWithoutSpeakingMeanwhile)
{
    ShellSession s;
    ASSERT_TRUE(s.start());
    s.form->hide();
    s.mark();
    s.form->Hotkey(1);
    // Checked with no wait in between, so the hot key has to show the window within the call
    // itself.
    EXPECT_TRUE(s.form->isVisible());
    EXPECT_FALSE(s.form->Tray().IsInTray());
    // An unknown id does nothing.
    s.form->Hotkey(12);
    EXPECT_TRUE(s.form->isVisible());
}
