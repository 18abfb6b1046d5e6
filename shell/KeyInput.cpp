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
