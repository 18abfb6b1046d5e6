#include "shell/KeyInput.h"

#include <QKeyEvent>
#include <QString>

#include <limits>

namespace shell {

int VirtualKeyOf(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? VkNumpad0 : Vk0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return VkA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VkF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return VkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Shift: return VkShift;
    case Qt::Key_Control: return VkControl;
    case Qt::Key_Alt: return VkMenu;
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Space: return VkSpace;
    case Qt::Key_PageUp: return VkPrior;
    case Qt::Key_PageDown: return VkNext;
    case Qt::Key_End: return VkEnd;
    case Qt::Key_Home: return VkHome;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    case Qt::Key_Insert: return VkInsert;
    case Qt::Key_Delete: return VkDelete;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VkLWin;
    case Qt::Key_Menu: return VkApps;
    case Qt::Key_Plus: return keypad ? VkAdd : 0;
    case Qt::Key_Minus: return keypad ? VkSubtract : 0;
    case Qt::Key_Comma: return VkComma;
    case Qt::Key_Period: return VkPeriod;
    case Qt::Key_Slash: return VkSlash;
    default: return 0;
    }
}

int VirtualKeyOf(const QKeyEvent& event)
{
    return VirtualKeyOf(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

int DigitOfKey(int vk)
{
    if (vk >= Vk0 && vk <= Vk9)
        return vk - Vk0;
    if (vk >= VkNumpad0 && vk <= VkNumpad9)
        return vk - VkNumpad0;
    return -1;
}

void TypedNumber::Add(int digit, int itemCount)
{
    const int maxDigits = itemCount > 0 ? static_cast<int>(QString::number(itemCount).size()) : 0;
    if (digit < 0 || digit > 9 || m_digits >= maxDigits)
        return;
    // The largest counts have as many digits as the largest number itself.
    const qint64 next = qint64(m_value) * 10 + digit;
    if (next > std::numeric_limits<int>::max())
        return;
    m_value = static_cast<int>(next);
    ++m_digits;
}

bool TypedNumber::IsComplete(int itemCount) const
{
    return m_digits > 0 && QString::number(m_value).size() == QString::number(itemCount).size();
}

void ClickQueue::Push(int code)
{
    if (m_count >= kCapacity)
        return;
    if (m_count < 2)
        m_first[m_count] = code;
    ++m_count;
}

}  // namespace shell

namespace shell {

namespace {

// The modifier columns of the key table.
enum Column { None, Ctrl, Shift, Alt, CtrlShift, CtrlAlt, ShiftAlt, CtrlShiftAlt };

Column ColumnOf(bool ctrl, bool shift, bool alt)
{
    if (ctrl && shift && alt)
        return CtrlShiftAlt;
    if (ctrl && shift)
        return CtrlShift;
    if (ctrl && alt)
        return CtrlAlt;
    if (shift && alt)
        return ShiftAlt;
    if (ctrl)
        return Ctrl;
    if (shift)
        return Shift;
    if (alt)
        return Alt;
    return None;
}

KeyRow Actions(QList<int> actions, bool nowGo = false, bool swallow = false)
{
    KeyRow row;
    row.actions = std::move(actions);
    row.nowGo = nowGo;
    row.swallow = swallow;
    return row;
}

KeyRow Click(int code)
{
    KeyRow row;
    row.click = code;
    row.swallow = true;
    return row;
}

}  // namespace

KeyRow KeyTableRow(int vk, bool ctrl, bool shift, bool alt, bool reversed, const QString& setting32,
                   const QString& setting34)
{
    const Column c = ColumnOf(ctrl, shift, alt);
    // Backspace and Insert are the only keys with a Ctrl+Shift+Alt cell.
    if (vk == VkBack)
        return Actions({59});
    if (vk == VkInsert) {
        KeyRow row;
        row.special = KeyRow::InsertHeld;
        return row;
    }
    if (c == CtrlShiftAlt)
        return {};
    const bool none = c == None;
    if (vk >= VkF1 + 4 && vk <= VkF12) {  // F5 to F12
        const int n = vk - (VkF1 + 4);
        if (none)
            return Actions({109 + n});
        if (c == Ctrl)
            return Actions({117 + n});
        return {};
    }
    switch (vk) {
    case VkTab:
        return none ? Actions({94}) : c == Shift ? Actions({95}) : KeyRow{};
    case VkReturn:
        return none ? Click(5) : c == Shift ? Click(15) : c == CtrlShift ? Click(115) : KeyRow{};
    case VkEscape:
        return none ? Click(6) : KeyRow{};
    case VkSpace: {
        KeyRow row = none ? Actions({96}, false, true) : c == Shift ? Actions({97}, false, true) : KeyRow{};
        row.letterSearch = !alt;
        return row;
    }
    case VkPrior:
        return none ? Actions({72}) : c == Alt ? Actions({125}) : KeyRow{};
    case VkNext:
        return none ? Actions({73}) : c == Alt ? Actions({126}) : KeyRow{};
    case VkEnd:
        return none ? Actions({99}) : KeyRow{};
    case VkHome:
        return none ? Actions({98}) : KeyRow{};
    case VkLeft:
    case 'H':
        if (none)
            return Click(reversed ? 2 : 1);
        if (c == Ctrl)
            return Actions({65}, true, true);
        if (c == Shift)
            return Actions({reversed ? 6 : 7}, true);
        return {};
    case VkRight:
    case 'L':
        if (none)
            return Click(reversed ? 1 : 2);
        if (c == Ctrl)
            return Actions({64}, true, true);
        if (c == Shift)
            return Actions({reversed ? 7 : 6}, true);
        return {};
    case VkUp:
    case 'K':
        switch (c) {
        case None: { KeyRow row; row.special = KeyRow::CursorUp; row.swallow = true; return row; }
        case Ctrl: return Actions({31, 69});
        case Shift: return Actions({70});
        case Alt: return Actions({79});
        case CtrlShift: return Actions({27, 29});
        case CtrlAlt: return vk == VkUp ? Actions({77}) : KeyRow{};
        case ShiftAlt: return vk == VkUp ? Actions({78}) : KeyRow{};
        default: return {};
        }
    case VkDown:
    case 'J':
        switch (c) {
        case None: { KeyRow row; row.special = KeyRow::CursorDown; row.swallow = true; return row; }
        case Ctrl: return Actions({30, 66});
        case Shift: return Actions({67});
        case Alt: return Actions({76});
        case CtrlShift: return Actions({26, 28});
        case CtrlAlt: return vk == VkDown ? Actions({74}) : KeyRow{};
        case ShiftAlt: return vk == VkDown ? Actions({75}) : KeyRow{};
        default: return {};
        }
    case VkDelete:
    case 'D': {
        const bool deletes = setting34 == QLatin1String("2")
                             || setting34 == QLatin1String(vk == VkDelete ? "1" : "0");
        const bool column = none || c == Ctrl || c == Shift || c == CtrlShift;
        return deletes && column ? Actions({20}) : KeyRow{};
    }
    case 'A':
        return none ? Actions({47}) : c == Ctrl ? Actions({24, 23, 25, 44}) : KeyRow{};
    case 'B':
        return none ? Actions({86}) : c == Ctrl ? Actions({50, 49}) : c == CtrlShift ? Actions({52, 51}) : KeyRow{};
    case 'C':
        switch (c) {
        case None: return Actions({32});
        case Ctrl: return Actions({14, 9, 10, 101});
        case Shift: return Actions({33});
        case CtrlShift: return Actions({91, 60});
        case CtrlAlt: return Actions({91});
        default: return {};
        }
    case 'E':
        return none ? Actions({41, 45, 46}) : KeyRow{};
    case 'F':
        return none ? Actions({88}) : c == Ctrl ? Actions({38}) : c == CtrlShift ? Actions({61}) : KeyRow{};
    case 'G':
        return none ? Actions({98}) : c == Shift ? Actions({99}) : KeyRow{};
    case 'I':
        return c == Ctrl ? Actions({108, 42}) : KeyRow{};
    case 'M':
        return none ? Actions({87}) : KeyRow{};
    case 'N':
        return none ? Actions({85}) : c == Ctrl ? Actions({17, 18, 19}) : KeyRow{};
    case 'O':
        return none ? Actions({90}) : KeyRow{};
    case 'P':
        return none ? Actions({82}) : KeyRow{};
    case 'Q':
        if (none)
            return setting32 == QLatin1String("1") ? Actions({}, false, true) : Actions({106}, false, true);
        return c == CtrlShift ? Actions({107}, false, true) : KeyRow{};
    case 'R':
        return none ? Actions({39, 40}) : c == Ctrl ? Actions({21, 22}) : KeyRow{};
    case 'S':
        switch (c) {
        case None: return Actions({81});
        case Ctrl:
        case Alt: return Actions({57, 56});
        case CtrlShift: return Actions({58});
        default: return {};
        }
    case 'U':
        return none ? Actions({89}) : c == Ctrl ? Actions({48}) : KeyRow{};
    case 'V':
        switch (c) {
        case None: return Actions({80});
        case Ctrl: return Actions({16});
        case CtrlShift:
        case CtrlAlt: return Actions({93});
        default: return {};
        }
    case 'W':
        return none ? Actions({43}) : KeyRow{};
    case 'X':
        return c == Ctrl ? Actions({15}) : (c == CtrlShift || c == CtrlAlt) ? Actions({92}) : KeyRow{};
    case 'Y':
        return none ? Actions({35, 36, 37}) : KeyRow{};
    case VkAdd:
        return none ? Actions({76}) : c == Ctrl ? Actions({74}) : c == Shift ? Actions({75}) : KeyRow{};
    case VkSubtract:
        return none ? Actions({79}) : c == Ctrl ? Actions({77}) : c == Shift ? Actions({78}) : KeyRow{};
    case VkF1:
        return none ? Actions({83}) : KeyRow{};
    case VkF1 + 2:  // F3
        return none ? Actions({125}) : c == Shift ? Actions({126}) : KeyRow{};
    case VkComma:
        return none ? Actions({27, 29}) : KeyRow{};
    case VkPeriod:
        return none ? Actions({26, 28}) : KeyRow{};
    case VkSlash:
        return none ? Actions({84}) : KeyRow{};
    default:
        return {};
    }
}

}  // namespace shell
