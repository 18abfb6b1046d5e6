#pragma once

#include <QtGlobal>

#include <functional>

class QKeyEvent;

namespace platform {

// The Windows virtual-key numbers: the key codes of the key tables, the settings, the hot keys
// and the key sender. Every part of the program names a key by these and by nothing else.
namespace Vk {
enum : int {
    Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19, Capital = 20,
    Kana = 21, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38,
    Right = 39, Down = 40, Insert = 45, Delete = 46, Key0 = 48, Key9 = 57, A = 65, C = 67, D = 68, P = 80,
    V = 86, X = 88, Z = 90, LWin = 91, Apps = 93, Numpad0 = 96, Numpad9 = 105, Multiply = 106, Add = 107,
    Subtract = 109, Decimal = 110, Divide = 111, F1 = 112, F12 = 123, Oem1 = 186, OemPlus = 187,
    OemComma = 188, OemMinus = 189, OemPeriod = 190, Oem2 = 191, Oem3 = 192, Oem4 = 219, Oem5 = 220,
    Oem6 = 221, Oem7 = 222, Oem102 = 226, ProcessKey = 229
};
}  // namespace Vk

// The virtual key of a key event, taken from the physical key: the X11 key code's symbols
// without Shift (so Ctrl+Shift+1 is the 1 key although X11 names it "!", and on a Japanese
// keyboard Shift+2 is the 2 key although it types '"'). Keys of the numeric pad and keys
// without a printable symbol are taken from Qt's key; 0 for a key without a number.
int virtualKeyOf(const QKeyEvent& event);
// The virtual key of a Qt key (the numeric pad's keys when `keypad`); 0 when it has none.
int virtualKeyOfQtKey(int qtKey, bool keypad);
// The virtual key of a printable key from its symbols without and with Shift (X11 keysyms),
// as Windows numbers the keys of US and Japanese keyboards; 0 for other symbols.
int virtualKeyOfKeysyms(unsigned long plain, unsigned long shifted);

// The Qt key and the X keysym of a virtual key; 0 when the code is not one we send.
int qtKeyOfVirtualKey(quint32 vk);
unsigned long keysymOfVirtualKey(quint32 vk);

// Where the symbols of a physical key come from: the X server's keyboard map while the program
// runs on X11. Tests put in a map of their own (a US or a Japanese keyboard); an empty function
// goes back to the X server's.
using KeymapLookup = std::function<bool(quint32 keycode, int group, unsigned long& plain, unsigned long& shifted)>;
void setKeymapForTesting(KeymapLookup lookup);

}  // namespace platform
