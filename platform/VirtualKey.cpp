#include "platform/VirtualKey.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <X11/Xlib.h>
#include <X11/keysym.h>
// X.h names two event types as macros that would rewrite QEvent::KeyPress and KeyRelease.
#undef KeyPress
#undef KeyRelease

namespace platform {

namespace {

struct KeyCodes {
    int vk;
    int qt;
    unsigned long keysym;
};

// The keys beside the letters, digits and function keys. Where a virtual key has several Qt
// keys, the first row is the one the key sender uses.
const KeyCodes kKeys[] = {
    {Vk::Back, Qt::Key_Backspace, XK_BackSpace},
    {Vk::Tab, Qt::Key_Tab, XK_Tab},
    {Vk::Tab, Qt::Key_Backtab, XK_ISO_Left_Tab},
    {Vk::Return, Qt::Key_Return, XK_Return},
    {Vk::Return, Qt::Key_Enter, XK_KP_Enter},
    {Vk::Shift, Qt::Key_Shift, XK_Shift_L},
    {Vk::Control, Qt::Key_Control, XK_Control_L},
    {Vk::Menu, Qt::Key_Alt, XK_Alt_L},
    {Vk::Pause, Qt::Key_Pause, XK_Pause},
    {Vk::Capital, Qt::Key_CapsLock, XK_Caps_Lock},
    {Vk::Kana, Qt::Key_Kana_Lock, XK_Kana_Lock},
    {Vk::Escape, Qt::Key_Escape, XK_Escape},
    {Vk::Space, Qt::Key_Space, XK_space},
    {Vk::Prior, Qt::Key_PageUp, XK_Prior},
    {Vk::Next, Qt::Key_PageDown, XK_Next},
    {Vk::End, Qt::Key_End, XK_End},
    {Vk::Home, Qt::Key_Home, XK_Home},
    {Vk::Left, Qt::Key_Left, XK_Left},
    {Vk::Up, Qt::Key_Up, XK_Up},
    {Vk::Right, Qt::Key_Right, XK_Right},
    {Vk::Down, Qt::Key_Down, XK_Down},
    {Vk::Insert, Qt::Key_Insert, XK_Insert},
    {Vk::Delete, Qt::Key_Delete, XK_Delete},
    {Vk::LWin, Qt::Key_Meta, XK_Super_L},
    {Vk::LWin, Qt::Key_Super_L, XK_Super_L},
    {Vk::Apps, Qt::Key_Menu, XK_Menu},
    // The input method's keys of a Japanese keyboard reach a box as the input method's key.
    {Vk::ProcessKey, Qt::Key_Henkan, XK_Henkan},
    {Vk::ProcessKey, Qt::Key_Muhenkan, XK_Muhenkan},
    {Vk::ProcessKey, Qt::Key_Hiragana_Katakana, XK_Hiragana_Katakana},
    // The punctuation keys, named by what they type on a US keyboard.
    {Vk::Oem1, Qt::Key_Semicolon, XK_semicolon},
    {Vk::OemPlus, Qt::Key_Equal, XK_equal},
    {Vk::OemPlus, Qt::Key_Plus, XK_plus},
    {Vk::OemComma, Qt::Key_Comma, XK_comma},
    {Vk::OemMinus, Qt::Key_Minus, XK_minus},
    {Vk::OemPeriod, Qt::Key_Period, XK_period},
    {Vk::Oem2, Qt::Key_Slash, XK_slash},
    {Vk::Oem3, Qt::Key_QuoteLeft, XK_grave},
    {Vk::Oem4, Qt::Key_BracketLeft, XK_bracketleft},
    {Vk::Oem5, Qt::Key_Backslash, XK_backslash},
    {Vk::Oem6, Qt::Key_BracketRight, XK_bracketright},
    {Vk::Oem7, Qt::Key_Apostrophe, XK_apostrophe},
};

// The numeric pad's keys beside its digits.
const KeyCodes kKeypad[] = {
    {Vk::Multiply, Qt::Key_Asterisk, XK_KP_Multiply}, {Vk::Add, Qt::Key_Plus, XK_KP_Add},
    {Vk::Subtract, Qt::Key_Minus, XK_KP_Subtract},    {Vk::Decimal, Qt::Key_Period, XK_KP_Decimal},
    {Vk::Divide, Qt::Key_Slash, XK_KP_Divide},
};

KeymapLookup& testKeymap()
{
    static KeymapLookup lookup;
    return lookup;
}

// The symbols of a key code in the X server's map, without and with Shift. Asked of the server
// at each key (one short round trip): a map kept here would miss a layout switched while the
// program runs, since the window system's events go to Qt and not to Xlib.
bool serverKeymap(quint32 keycode, int group, unsigned long& plain, unsigned long& shifted)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || keycode < 8 || keycode > 255)
        return false;
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &perCode);
    if (!syms)
        return false;
    // The core map holds two symbols per group; a second layout's keys follow the first's.
    int first = 2 * group;
    if (first + 1 >= perCode)
        first = 0;
    plain = perCode > first ? syms[first] : NoSymbol;
    shifted = perCode > first + 1 ? syms[first + 1] : NoSymbol;
    if (shifted == NoSymbol)
        shifted = plain;
    XFree(syms);
    return plain != NoSymbol;
}

bool symbolsOf(quint32 keycode, int group, unsigned long& plain, unsigned long& shifted)
{
    if (testKeymap())
        return testKeymap()(keycode, group, plain, shifted);
    return serverKeymap(keycode, group, plain, shifted);
}

}  // namespace

int virtualKeyOfKeysyms(unsigned long plain, unsigned long shifted)
{
    if (plain >= XK_a && plain <= XK_z)
        return Vk::A + static_cast<int>(plain - XK_a);
    if (plain >= XK_A && plain <= XK_Z)
        return Vk::A + static_cast<int>(plain - XK_A);
    if (plain >= XK_0 && plain <= XK_9)
        return Vk::Key0 + static_cast<int>(plain - XK_0);
    // Windows gives the key that types "+" its own number on every keyboard: "=" on a US
    // keyboard, ";" on a Japanese one.
    if (plain == XK_plus || shifted == XK_plus)
        return Vk::OemPlus;
    switch (plain) {
    case XK_space: return Vk::Space;
    case XK_semicolon:
    case XK_colon: return Vk::Oem1;
    case XK_equal: return Vk::OemPlus;
    case XK_comma: return Vk::OemComma;
    case XK_minus: return Vk::OemMinus;
    case XK_period: return Vk::OemPeriod;
    case XK_slash: return Vk::Oem2;
    case XK_grave:
    case XK_at: return Vk::Oem3;
    case XK_bracketleft: return Vk::Oem4;
    // The Japanese keyboard's second backslash key, the one that types "_" with Shift.
    case XK_backslash: return shifted == XK_underscore ? Vk::Oem102 : Vk::Oem5;
    case XK_bracketright: return Vk::Oem6;
    case XK_apostrophe:
    case XK_asciicircum: return Vk::Oem7;
    default: return 0;
    }
}

int virtualKeyOfQtKey(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? Vk::Numpad0 : Vk::Key0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return Vk::A + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return Vk::F1 + (qtKey - Qt::Key_F1);
    if (keypad)
        for (const KeyCodes& k : kKeypad)
            if (k.qt == qtKey)
                return k.vk;
    for (const KeyCodes& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int virtualKeyOf(const QKeyEvent& event)
{
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (!keypad && event.nativeScanCode() != 0) {
        // The keyboard group (the layout in use) is held in bits 13 and 14 of the X11 state.
        const int group = static_cast<int>((event.nativeModifiers() >> 13) & 3);
        unsigned long plain = 0;
        unsigned long shifted = 0;
        if (symbolsOf(event.nativeScanCode(), group, plain, shifted)) {
            if (const int code = virtualKeyOfKeysyms(plain, shifted))
                return code;
        }
    }
    return virtualKeyOfQtKey(event.key(), keypad);
}

int qtKeyOfVirtualKey(quint32 code)
{
    const int v = static_cast<int>(code);
    if ((v >= Vk::A && v <= Vk::Z) || (v >= Vk::Key0 && v <= Vk::Key9))
        return v;  // Qt::Key_A.. and Qt::Key_0.. are the character codes
    if (v >= Vk::F1 && v <= Vk::F12)
        return Qt::Key_F1 + (v - Vk::F1);
    for (const KeyCodes& k : kKeys)
        if (k.vk == v)
            return k.qt;
    for (const KeyCodes& k : kKeypad)
        if (k.vk == v)
            return k.qt;
    return 0;
}

unsigned long keysymOfVirtualKey(quint32 code)
{
    const int v = static_cast<int>(code);
    if (v >= Vk::A && v <= Vk::Z)
        return XK_a + static_cast<unsigned long>(v - Vk::A);
    if (v >= Vk::Key0 && v <= Vk::Key9)
        return XK_0 + static_cast<unsigned long>(v - Vk::Key0);
    if (v >= Vk::F1 && v <= Vk::F12)
        return XK_F1 + static_cast<unsigned long>(v - Vk::F1);
    for (const KeyCodes& k : kKeys)
        if (k.vk == v)
            return k.keysym;
    for (const KeyCodes& k : kKeypad)
        if (k.vk == v)
            return k.keysym;
    return 0;
}

void setKeymapForTesting(KeymapLookup lookup)
{
    testKeymap() = std::move(lookup);
}

}  // namespace platform
