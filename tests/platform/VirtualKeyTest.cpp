// Keys are numbered by the physical key the user pressed, whatever symbol the layout and Shift
// make it type, on a US and on a Japanese keyboard.
#include "platform/VirtualKey.h"
#include "tests/support/X11Keyboards.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    bool jp;
    quint32 code;
    Qt::KeyboardModifiers mods;
    int vk;
};

class VirtualKeyTest : public ::testing::Test {
protected:
    void TearDown() override { X11Keyboard::uninstall(); }
};

TEST_F(VirtualKeyTest, ShiftedSymbolsAreNumberedByTheirKey)
{
    const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
    const Case cases[] = {
        // Ctrl+Shift+1 arrives as "!", and on a Japanese keyboard Shift+2 types '"'.
        {false, X11Keyboard::K1, cs, 49},        {true, X11Keyboard::K1, cs, 49},
        {false, X11Keyboard::K2, cs, 50},        {true, X11Keyboard::K2, cs, 50},
        {true, X11Keyboard::K2, Qt::ShiftModifier, 50},
        {false, X11Keyboard::K9, cs, 57},        {true, X11Keyboard::K0, Qt::ShiftModifier, 48},
        {false, X11Keyboard::D, Qt::ControlModifier, 68}, {true, X11Keyboard::Q, cs, 81},
        // The key that types "+" is 187 on both: "=" on a US keyboard, ";" on a Japanese one.
        {false, X11Keyboard::AE12, Qt::ControlModifier, 187}, {true, X11Keyboard::Semicolon, Qt::ControlModifier, 187},
        {false, X11Keyboard::Semicolon, Qt::NoModifier, 186}, {true, X11Keyboard::AC11, Qt::NoModifier, 186},
        {true, X11Keyboard::Minus, Qt::ShiftModifier, 189},   {true, X11Keyboard::AE12, Qt::NoModifier, 222},
        {true, X11Keyboard::AD11, Qt::NoModifier, 192},       {true, X11Keyboard::JpBackslash, Qt::NoModifier, 226},
        {false, X11Keyboard::Comma, Qt::ShiftModifier, 188}, {false, X11Keyboard::Slash, Qt::ShiftModifier, 191},
        {false, X11Keyboard::Space, Qt::ShiftModifier, 32},
    };
    for (const Case& c : cases) {
        const X11Keyboard& keyboard = c.jp ? X11Keyboard::jp106() : X11Keyboard::us();
        keyboard.install();
        const QKeyEvent event = keyboard.event(QEvent::KeyPress, c.code, c.mods);
        EXPECT_EQ(platform::virtualKeyOf(event), c.vk) << (c.jp ? "jp106" : "us") << " key code " << c.code;
    }
}

TEST_F(VirtualKeyTest, KeysWithoutAPrintableSymbolComeFromQtsKey)
{
    X11Keyboard::us().install();
    const struct {
        int qt;
        Qt::KeyboardModifiers mods;
        quint32 code;
        int vk;
    } cases[] = {
        {Qt::Key_Left, Qt::ControlModifier, 113, 37},
        {Qt::Key_F5, Qt::NoModifier, 71, 116},
        {Qt::Key_Backspace, Qt::NoModifier, 22, 8},
        // The numeric pad keeps its own numbers, with and without a key code.
        {Qt::Key_7, Qt::KeypadModifier, 79, 103},
        {Qt::Key_Plus, Qt::KeypadModifier, 86, 107},
        // A key event that carries no key code (posted by the program itself).
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, 0},
        {Qt::Key_A, Qt::NoModifier, 0, 65},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qt, c.mods, c.code, 0, 0);
        EXPECT_EQ(platform::virtualKeyOf(event), c.vk) << "Qt key " << c.qt;
    }
}

TEST_F(VirtualKeyTest, EveryKeyTheSenderNamesComesBackAsItsNumber)
{
    for (quint32 vk : {8u, 9u, 13u, 16u, 17u, 18u, 19u, 27u, 32u, 33u, 37u, 40u, 45u, 46u, 48u, 57u, 65u, 90u,
                       112u, 123u, 186u, 187u, 188u, 191u}) {
        const int qt = platform::qtKeyOfVirtualKey(vk);
        ASSERT_NE(qt, 0) << vk;
        EXPECT_EQ(platform::virtualKeyOfQtKey(qt, false), static_cast<int>(vk)) << vk;
    }
}

}  // namespace
