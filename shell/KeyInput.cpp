#include "shell/KeyInput.h"

#include <QString>

#include <limits>

namespace shell {

int DigitOfKey(int vk)
{
    if (vk >= Vk::Key0 && vk <= Vk::Key9)
        return vk - Vk::Key0;
    if (vk >= Vk::Numpad0 && vk <= Vk::Numpad9)
        return vk - Vk::Numpad0;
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
    if (vk == Vk::Back)
        return Actions({59});
    if (vk == Vk::Insert) {
        KeyRow row;
        row.special = KeyRow::InsertHeld;
        return row;
    }
    if (c == CtrlShiftAlt)
        return {};
    const bool none = c == None;
    if (vk >= Vk::F1 + 4 && vk <= Vk::F12) {  // F5 to F12
        const int n = vk - (Vk::F1 + 4);
        if (none)
            return Actions({109 + n});
        if (c == Ctrl)
            return Actions({117 + n});
        return {};
    }
    switch (vk) {
    case Vk::Tab:
        return none ? Actions({94}) : c == Shift ? Actions({95}) : KeyRow{};
    case Vk::Return:
        return none ? Click(5) : c == Shift ? Click(15) : c == CtrlShift ? Click(115) : KeyRow{};
    case Vk::Escape:
        return none ? Click(6) : KeyRow{};
    case Vk::Space: {
        KeyRow row = none ? Actions({96}, false, true) : c == Shift ? Actions({97}, false, true) : KeyRow{};
        row.letterSearch = !alt;
        return row;
    }
    case Vk::Prior:
        return none ? Actions({72}) : c == Alt ? Actions({125}) : KeyRow{};
    case Vk::Next:
        return none ? Actions({73}) : c == Alt ? Actions({126}) : KeyRow{};
    case Vk::End:
        return none ? Actions({99}) : KeyRow{};
    case Vk::Home:
        return none ? Actions({98}) : KeyRow{};
    case Vk::Left:
    case 'H':
        if (none)
            return Click(reversed ? 2 : 1);
        if (c == Ctrl)
            return Actions({65}, true, true);
        if (c == Shift)
            return Actions({reversed ? 6 : 7}, true);
        return {};
    case Vk::Right:
    case 'L':
        if (none)
            return Click(reversed ? 1 : 2);
        if (c == Ctrl)
            return Actions({64}, true, true);
        if (c == Shift)
            return Actions({reversed ? 7 : 6}, true);
        return {};
    case Vk::Up:
    case 'K':
        switch (c) {
        case None: { KeyRow row; row.special = KeyRow::CursorUp; row.swallow = true; return row; }
        case Ctrl: return Actions({31, 69});
        case Shift: return Actions({70});
        case Alt: return Actions({79});
        case CtrlShift: return Actions({27, 29});
        case CtrlAlt: return vk == Vk::Up ? Actions({77}) : KeyRow{};
        case ShiftAlt: return vk == Vk::Up ? Actions({78}) : KeyRow{};
        default: return {};
        }
    case Vk::Down:
    case 'J':
        switch (c) {
        case None: { KeyRow row; row.special = KeyRow::CursorDown; row.swallow = true; return row; }
        case Ctrl: return Actions({30, 66});
        case Shift: return Actions({67});
        case Alt: return Actions({76});
        case CtrlShift: return Actions({26, 28});
        case CtrlAlt: return vk == Vk::Down ? Actions({74}) : KeyRow{};
        case ShiftAlt: return vk == Vk::Down ? Actions({75}) : KeyRow{};
        default: return {};
        }
    case Vk::Delete:
    case 'D': {
        const bool deletes = setting34 == QLatin1String("2")
                             || setting34 == QLatin1String(vk == Vk::Delete ? "1" : "0");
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
    case Vk::Add:
        return none ? Actions({76}) : c == Ctrl ? Actions({74}) : c == Shift ? Actions({75}) : KeyRow{};
    case Vk::Subtract:
        return none ? Actions({79}) : c == Ctrl ? Actions({77}) : c == Shift ? Actions({78}) : KeyRow{};
    case Vk::F1:
        return none ? Actions({83}) : KeyRow{};
    case Vk::F1 + 2:  // F3
        return none ? Actions({125}) : c == Shift ? Actions({126}) : KeyRow{};
    case Vk::OemComma:
        return none ? Actions({27, 29}) : KeyRow{};
    case Vk::OemPeriod:
        return none ? Actions({26, 28}) : KeyRow{};
    case Vk::Oem2:
        return none ? Actions({84}) : KeyRow{};
    default:
        return {};
    }
}

}  // namespace shell
