/*
 * Checks the helpers for hot keys and for reading the selected text: a wait that polls a callback
 * until it reports the keys released or a limit passes, the read of the selection, and the
 * translation of key chords into X11 values. The callback returns true while a key is still down,
 * and the wait returns false when it gave up.
 */
#include "shell/HotKeys.h"
#include "shell/SelectionGrab.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace shell;

TEST(SelectionGrab, TheWaitForReleasedKeysEndsAtItsLimit)
{
    int asked = 0;
    // A key that never comes up (a stuck key, a key held by another program).
    EXPECT_FALSE(WaitForKeysReleased([&asked] { ++asked; return true; }, 60));
    // More than one question shows that the wait kept polling until its limit and did not give up
    // after the first look.
    EXPECT_GT(asked, 1);
    // Keys let go after a few looks.
    int looks = 0;
    // The callback answers true for looks 1 to 3 and false at the fourth, so exactly four looks
    // are expected and none after the release.
    EXPECT_TRUE(WaitForKeysReleased([&looks] { return ++looks < 4; }, 2000));
    EXPECT_EQ(looks, 4);
}

TEST(SelectionGrab, AWaitStartedDuringAWaitReturnsAtOnce)
{
    // Starts at -1 so that a nested wait that never ran can be told from one that returned false.
    int inner = -1;
    int outerLooks = 0;
    const bool outer = WaitForKeysReleased(
        [&] {
            // The nested wait begins at the outer one's second look. Its key never comes up, yet
            // it must return false without using its limit, and the outer wait then ends normally
            // at look 3.
            if (++outerLooks == 2)
                inner = WaitForKeysReleased([] { return true; }, 5000) ? 1 : 0;
            return outerLooks < 3;
        },
        2000);
    EXPECT_TRUE(outer);
    EXPECT_EQ(inner, 0);
}

TEST(SelectionGrab, TheSelectedTextIsReadWithoutTouchingTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("what the user copied"), QClipboard::Clipboard);
    // Not every platform has a separate selection; without one the expected text is empty.
    if (clipboard->supportsSelection())
        clipboard->setText(QStringLiteral("selected word"), QClipboard::Selection);
    const QString text = SelectedTextOfForeground(100);
    EXPECT_EQ(text, clipboard->supportsSelection() ? QStringLiteral("selected word") : QString());
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), QStringLiteral("what the user copied"));
}

TEST(HotKeys, ChordsAndKeysBecomeX11Values)
{
    // In X11 Shift is 1, Control 4, Mod1 (Alt) 8 and Mod4 (the Windows key) 64, and a chord is the
    // sum of its parts.
    EXPECT_EQ(GlobalHotKeys::X11Mask(GlobalHotKeys::ModControl | GlobalHotKeys::ModShift), 4 | 1);
    EXPECT_EQ(GlobalHotKeys::X11Mask(GlobalHotKeys::ModControl | GlobalHotKeys::ModWin), 4 | 64);
    EXPECT_EQ(GlobalHotKeys::X11Mask(GlobalHotKeys::ModAlt | GlobalHotKeys::ModWin), 8 | 64);
    EXPECT_EQ(GlobalHotKeys::KeysymOf(112), 0xffbeu);  // F1
    // Function keys run in sequence: 123 lies 11 above 112, and 0xffbe + 11 is 0xffc9.
    EXPECT_EQ(GlobalHotKeys::KeysymOf(123), 0xffc9u);  // F12
    EXPECT_EQ(GlobalHotKeys::KeysymOf('Q'), static_cast<quint32>('q'));
    // A key without a translation gives 0, which is no keysym.
    EXPECT_EQ(GlobalHotKeys::KeysymOf(13), 0u);
}

TEST(HotKeys, WithoutAnX11DisplayThereAreNone)
{
    // Under xcb a display exists and the keys could be available, so the expectation below would
    // not hold.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "runs without X11";
    GlobalHotKeys keys;
    EXPECT_FALSE(keys.IsAvailable());
    EXPECT_FALSE(keys.Add(1, 112, GlobalHotKeys::ModControl | GlobalHotKeys::ModShift));
}
