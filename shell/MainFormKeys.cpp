// The main window's keys: the application-wide key filter, the key dispatcher, the click
// interpreter and the typed item number.
#include "shell/MainForm.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>
#include <QKeyEvent>

namespace shell {

namespace {

bool IsReadingMenuNo(int menu)
{
    return menu >= 13 && menu <= 15;
}

}  // namespace

bool MainForm::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, e);
    // Each key reaches the filter once for every object it is sent through; only the first
    // delivery, to the focused widget of the main window, counts.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this)
        return QWidget::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // X repeats a held key as release and press pairs; a held key is one key-down after another.
    if (key->isAutoRepeat() && type == QEvent::KeyRelease)
        return true;
    const int vk = VirtualKeyOf(*key);
    if (vk == 0)
        return QWidget::eventFilter(watched, e);
    return OnKeyEvent(vk, type == QEvent::KeyPress, key->modifiers());
}

bool MainForm::OnKeyEvent(int key, bool keyDown, Qt::KeyboardModifiers modifiers)
{
    if (!isVisible() || !isActiveWindow() || GlobalDef::g_PulldownOpen || !m_vmenu)
        return false;
    if (modifiers.testFlag(Qt::MetaModifier) && key != VkLWin)
        return false;
    if (m_insert_down && key != VkInsert)
        return false;

    if (!keyDown) {
        const bool ctrlShiftQ = m_ctrl && m_shift && key == 'Q';
        if (m_goPending || m_vmenu->IsMenuFixed()) {
            if (!ctrlShiftQ)
                return false;
        }
        const int digit = DigitOfKey(key);
        if (key == VkInsert)
            m_insert_down = false;
        if (digit >= 0) {
            const int count = m_vmenu->Get_ItemNum();
            const int wait = m_typed_number.IsComplete(count)
                                 ? 1
                                 : m_menudata->Get_MenuList(38, m_settings->Get_(76).toInt()).toInt();
            m_timerNumber.stop();
            m_timerNumber.setInterval(qMax(wait, 1));
            m_timerNumber.start();
        } else {
            m_typed_number.Clear();
        }
        Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
        if (IsEntried())
            Go_Action();
        return false;
    }

    m_prev_key = key;
    m_ctrl = modifiers.testFlag(Qt::ControlModifier);
    m_shift = modifiers.testFlag(Qt::ShiftModifier);
    m_alt = modifiers.testFlag(Qt::AltModifier);
    const bool none = !m_ctrl && !m_shift && !m_alt;
    if (key == VkEscape && none)
        m_vmenu->Set_LongCancel(true);
    if (IsEntried() || m_vmenu->IsMenuFixed()) {
        if (!(m_ctrl && m_shift && key == 'Q'))
            return true;
    }
    if (key == VkInsert) {
        m_insert_down = true;
        return false;
    }
    const int digit = DigitOfKey(key);
    if (digit >= 0) {
        if (!none)
            return false;
        m_typed_number.Add(digit, m_vmenu->Get_ItemNum());
        m_speech->Speak(QString::number(digit), false, 0, false, true, true);
        return true;
    }

    // The rows of the key table the shell serves so far; the rest comes with the action table.
    bool swallow = false;
    const bool reversed = m_vmenu->IsReverse_LRKey();
    auto click = [this, &swallow](int code) {
        m_clicks.Push(code);
        m_timerClick.start();
        swallow = true;
    };
    switch (key) {
    case VkReturn:
        if (none)
            click(5);
        else if (m_shift && !m_ctrl && !m_alt)
            click(15);
        else if (m_ctrl && m_shift && !m_alt)
            click(115);
        break;
    case VkEscape:
        if (none)
            click(6);
        break;
    case VkLeft:
    case 'H':
        if (none)
            click(reversed ? 2 : 1);
        else if (m_shift && !m_ctrl && !m_alt)
            Entry_Action(reversed ? 6 : 7, true);
        break;
    case VkRight:
    case 'L':
        if (none)
            click(reversed ? 1 : 2);
        else if (m_shift && !m_ctrl && !m_alt)
            Entry_Action(reversed ? 7 : 6, true);
        break;
    case VkUp:
    case 'K':
        if (none) {
            Cursor_Step(-1);
            swallow = true;
        } else if (m_ctrl && !m_shift && !m_alt) {
            Entry_Action(69, false);
        }
        break;
    case VkDown:
    case 'J':
        if (none) {
            Cursor_Step(1);
            swallow = true;
        } else if (m_ctrl && !m_shift && !m_alt) {
            Entry_Action(66, false);
        }
        break;
    case VkHome:
        if (none)
            Entry_Action(98, false);
        break;
    case VkEnd:
        if (none)
            Entry_Action(99, false);
        break;
    case 'G':
        if (none)
            Entry_Action(98, false);
        else if (m_shift && !m_ctrl && !m_alt)
            Entry_Action(99, false);
        break;
    case 'Q':
        if (none) {
            if (m_settings->Get_(32) != QLatin1String("1"))
                Entry_Action(106, false);
            swallow = true;
        } else if (m_ctrl && m_shift && !m_alt) {
            Entry_Action(107, false);
            swallow = true;
        }
        break;
    default:
        break;
    }
    if (IsEntried() || (none && key >= VkA && key <= VkZ))
        swallow = true;
    return swallow;
}

void MainForm::Cursor_Step(int delta)
{
    m_vmenu->Select_(delta, false, false, false);
    Update_CursorList(-1, false);
}

// ---- the action seam -------------------------------------------------------------------------

bool MainForm::Entry_Action(int action, bool now_go)
{
    if (IsEntried())
        return false;
    switch (action) {
    case 1: case 3: case 5: case 6: case 7:
    case 66: case 67: case 68: case 69: case 70: case 71:
    case 98: case 99: case 106: case 107:
        break;
    default:
        return false;
    }
    m_entried = action;
    if (now_go)
        Go_Action();
    return true;
}

void MainForm::Go_Action()
{
    const int action = m_entried;
    if (action == 0 || m_goPending)
        return;
    // Started after the key handler has returned, as the action timer would.
    m_goPending = true;
    QTimer::singleShot(0, this, [this, action] {
        VoiceMenu& vm = *m_vmenu;
        switch (action) {
        case 1: vm.Entry(false, false, false); break;
        case 3: vm.Entry(false, false, true); break;
        case 5: vm.GoBack(); break;
        case 6: vm.GoMain(); break;
        case 7: vm.Special(); break;
        case 66: vm.Select_(100, false, false, false); break;
        case 67: vm.Select_(10, false, false, false); break;
        case 68: vm.Select_(1, false, false, false); break;
        case 69: vm.Select_(-100, false, false, false); break;
        case 70: vm.Select_(-10, false, false, false); break;
        case 71: vm.Select_(-1, false, false, false); break;
        case 98: vm.Go_First(); break;
        case 99: vm.Go_Bottom(); break;
        case 106: vm.JumpExit(false); break;
        case 107: vm.JumpEmergencyExit(); break;
        default: break;
        }
        m_entried = 0;
        m_goPending = false;
        Update_List(false);
        Set_Counter(vm.Get_Index(), vm.Get_ItemNum());
    });
}

// ---- the click interpreter and the typed number ------------------------------------------------

void MainForm::Timer_Click_Tick()
{
    m_timerClick.stop();
    const int first = m_clicks.At(0);
    const int second = m_clicks.At(1);
    const int count = m_clicks.Count();
    m_clicks.Clear();
    if (!m_vmenu || count == 0)
        return;
    const int digit = first % 10;
    const bool forward = digit == 1 || digit == 5;
    const bool back = digit == 2 || digit == 6;
    if (count > 1 && second == first) {
        if (forward)
            Entry_Action(7, true);
        else if (back)
            Entry_Action(6, true);
        return;
    }
    if (back) {
        Entry_Action(5, true);
        return;
    }
    if (!forward)
        return;
    // The reading menus' link rows come with the reading actions.
    if (first == 1 || IsReadingMenuNo(m_vmenu->Get_MenuNo()))
        Entry_Action(first == 1 ? 1 : 3, true);
    else
        Entry_Action(3, true);
}

void MainForm::Timer_Number_Tick()
{
    m_timerNumber.stop();
    const int n = m_typed_number.Value();
    m_typed_number.Clear();
    if (!m_vmenu || n <= 0 || n > m_vmenu->Get_ItemNum())
        return;
    m_vmenu->Select_(n, true, false, false);
    Update_CursorList(-1, false);
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
}

}  // namespace shell
