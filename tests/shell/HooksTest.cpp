/*
 * Drives the keyboard, Alt+Tab and pull-down menu hooks with Qt events and checks what their
 * callbacks see and what still reaches the widget. A test starts a hook, sets a callback on the
 * source it returns, sends events and then ends the hook. Hooks are started and ended without an
 * object to hold them, so their state is shared between tests and has to be ended or reset.
 */
#include "core/GlobalDef.h"
#include "shell/Hooks.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace shell;

namespace {

struct Window {
    Window()
    {
        edit.show();
        edit.activateWindow();
        // Focus is given after the wait, because a widget receives key focus only once its window
        // is active.
        active = waitUntil([this] { return edit.isActiveWindow(); });
        edit.setFocus();
    }
    QLineEdit edit;
    bool active = false;
};

// One key event exactly as given (QTest would add presses and releases of the modifiers).
void Send(QWidget& w, QEvent::Type type, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(&w, &e);
}

}  // namespace

TEST(Hooks, KeyboardHookSeesEachKeyOnceAndSwallowsWhatTheReceiverCancels)
{
    Window w;
    auto source = mKeyboardHook::Start_KeyboardHook(&w.edit, false);
    ASSERT_TRUE(source);
    QList<QPair<int, bool>> seen;
    source->OnKeyEvent = [&seen](int key, bool down, bool, bool, bool& cancel) {
        seen.append({key, down});
        // Cancel is set for the release as well as the press, so neither half of A reaches the
        // edit and just "b" is typed.
        cancel = key == 'A';
    };
    QTest::keyClick(&w.edit, Qt::Key_A);
    QTest::keyClick(&w.edit, Qt::Key_B);
    EXPECT_EQ(w.edit.text(), QStringLiteral("b"));
    const QList<QPair<int, bool>> expected{{'A', true}, {'A', false}, {'B', true}, {'B', false}};
    EXPECT_EQ(seen, expected);
    // Started twice: one hook, the newest source.
    auto second = mKeyboardHook::Start_KeyboardHook(&w.edit, false);
    int count = 0;
    second->OnKeyEvent = [&count](int, bool down, bool, bool, bool&) { count += down ? 1 : 0; };
    QTest::keyClick(&w.edit, Qt::Key_C);
    EXPECT_EQ(count, 1);
    // Still the two keys with a press and a release each: the first source no longer hears
    // anything once the second has started.
    EXPECT_EQ(seen.size(), 4);
    mKeyboardHook::End_KeyboardHook();
    EXPECT_FALSE(mKeyboardHook::IsHooked());
    QTest::keyClick(&w.edit, Qt::Key_D);
    EXPECT_EQ(count, 1);
}

TEST(Hooks, AltTabSequenceRaisesOneEventOfEachKind)
{
    Window w;
    // The Alt+Tab flag survives the end of a hook, so a leftover from earlier use could raise a
    // release event here.
    mAltTabHook::ResetForTesting();
    auto source = mAltTabHook::Start_AltTabHook(&w.edit, true);
    int tabs = 0;
    int releases = 0;
    source->OnAltTabEvent = [&tabs](bool&) { ++tabs; };
    source->OnAltReleaseEvent = [&releases](bool&) { ++releases; };
    Send(w.edit, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // Two Tabs under one held Alt are a single switch, so they count as one event.
    for (int i = 0; i < 2; ++i) {
        Send(w.edit, QEvent::KeyPress, Qt::Key_Tab, Qt::AltModifier);
        Send(w.edit, QEvent::KeyRelease, Qt::Key_Tab, Qt::AltModifier);
    }
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(releases, 0);
    Send(w.edit, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(releases, 1);

    // The flag outlives the hook: the release after a new start still counts.
    Send(w.edit, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    Send(w.edit, QEvent::KeyPress, Qt::Key_Tab, Qt::AltModifier);
    mAltTabHook::End_AltTabHook();
    auto again = mAltTabHook::Start_AltTabHook(&w.edit, true);
    int later = 0;
    again->OnAltReleaseEvent = [&later](bool&) { ++later; };
    // No Alt release is sent. X arriving without the Alt modifier shows that Alt was let go, and
    // that raises the event.
    Send(w.edit, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(later, 1);
    mAltTabHook::End_AltTabHook();
}

TEST(Hooks, OpenMenuKeepsThePulldownFlagAndSpeaksItsItems)
{
    Window w;
    auto source = mPulldownMenuHook::Start_PulldownMenuHook(&w.edit);
    QStringList events;
    source->OnPulldownMenuEvent = [&events](QString& text, bool& disable, bool&) {
        events.append(text + (disable ? QStringLiteral(" (disabled)") : QString()));
    };
    QMenu menu;
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    QAction* paste = menu.addAction(QStringLiteral("Paste"));
    paste->setEnabled(false);
    menu.popup(QPoint(10, 10));
    // The checks wait until the menu is really on screen, since the flag and the first highlight
    // come from its opening.
    ASSERT_TRUE(waitUntil([&] { return menu.windowHandle() && menu.windowHandle()->isExposed(); }));
    EXPECT_TRUE(GlobalDef::g_PulldownOpen);
    // Opening highlights the first item, which is spoken; nothing says the menu has no items.
    EXPECT_EQ(events, QStringList{QStringLiteral("Copy")});
    // The signals are emitted by hand to stand for the pointer moving over the entries, a disabled
    // one included.
    emit menu.hovered(copy);
    emit menu.hovered(paste);
    menu.hide();
    EXPECT_FALSE(GlobalDef::g_PulldownOpen);
    EXPECT_TRUE(events.contains(QStringLiteral("Copy")));
    EXPECT_TRUE(events.contains(QStringLiteral("Paste (disabled)")));
    mPulldownMenuHook::End_PulldownMenuHook();
}
