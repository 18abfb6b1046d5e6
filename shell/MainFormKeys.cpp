// The main window's keys: the application-wide key filter, the key dispatcher, the click
// interpreter and the typed item number.
#include "shell/MainForm.h"

#include "data/names/ActionCodes.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "shell/Hooks.h"
#include "web/CMessageData.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace shell {

void MainForm::mKeyEvent_OnKeyEvent(int key, bool keyDown, bool, bool, bool& cancel)
{
    cancel = OnKeyEvent(key, keyDown, mKeyEvent ? mKeyEvent->modifiers : Qt::KeyboardModifiers());
}

bool MainForm::OnKeyEvent(int key, bool keyDown, Qt::KeyboardModifiers modifiers)
{
    if (!isVisible() || !isActiveWindow() || GlobalDef::g_PulldownOpen || !m_vmenu)
        return false;
    // The left Windows key held: the desktop's own chords pass untouched.
    if (modifiers.testFlag(Qt::MetaModifier) && key != Vk::LWin)
        return false;
    if (m_insert_down && key != Vk::Insert)
        return false;
    return keyDown ? Key_Down(key, modifiers) : Key_Up(key);
}

bool MainForm::Key_Down(int key, Qt::KeyboardModifiers modifiers)
{
    m_prev_key = key;
    m_ctrl = modifiers.testFlag(Qt::ControlModifier);
    m_shift = modifiers.testFlag(Qt::ShiftModifier);
    m_alt = modifiers.testFlag(Qt::AltModifier);
    const bool none = !m_ctrl && !m_shift && !m_alt;
    if (key == Vk::Escape && none) {
        m_vmenu->Set_LongCancel(true);
        m_longCancel = true;
    }
    // A key that leaves the place (back, top, a jump to another menu, exit) also stops a page
    // that is still arriving; the key itself waits, as every key does while a load runs.
    if (m_vmenu->Is_StartupCheck())
        m_vmenu->Cancel_Loads();  // the user wants the program now, not the catalogue
    else if (m_vmenu->Is_Loading()) {
        const KeyRow leaving = KeyTableRow(key, m_ctrl, m_shift, m_alt, m_vmenu->IsReverse_LRKey(),
                                           m_settings->Get_(Option::NoPlainQExit), m_settings->Get_(Option::DeleteKey));
        for (int action : leaving.actions)
            if (action == Action::Back || action == Action::TopMenu || (action >= Action::GoSearchSites && action <= Action::GoSettings) || action == Action::Exit || action == Action::ExitAtOnce)
                m_vmenu->Cancel_Loads();
    }
    if (m_action.IsEntried(false) || m_vmenu->IsMenuFixed()) {
        if (!(m_ctrl && m_shift && key == 'Q'))
            return true;
    }
    if (m_initial_search && key != Vk::Space && none) {
        const int n = Find_ItemByInitial(key);
        if (n > 0) {
            m_vmenu->Select_(n, true, false, false);
            Update_CursorList(-1, false);
            Update_CursorTree(0, true);
        }
        return true;
    }
    const int digit = DigitOfKey(key);
    if (digit >= 0) {
        if (!none)
            return false;
        m_typed_number.Add(digit, m_vmenu->Get_ItemNum());
        m_speech->Speak(QString::number(digit), false, 0, false, true, true);
        return true;
    }

    const KeyRow row = KeyTableRow(key, m_ctrl, m_shift, m_alt, m_vmenu->IsReverse_LRKey(), m_settings->Get_(Option::NoPlainQExit),
                                   m_settings->Get_(Option::DeleteKey));
    bool swallow = row.swallow;
    if (row.letterSearch)
        m_initial_search = true;
    switch (row.special) {
    case KeyRow::InsertHeld:
        m_insert_down = true;
        break;
    case KeyRow::CursorUp:
    case KeyRow::CursorDown:
        Reset_ShosaiYomi();
        m_vmenu->Stop_AutoRead(row.special == KeyRow::CursorUp);
        m_vmenu->Select_(row.special == KeyRow::CursorUp ? -1 : 1, false, false, false);
        Update_CursorList(-1, false);
        Update_CursorTree(0, true);
        break;
    case KeyRow::None:
        break;
    }
    if (row.click) {
        m_clicks.Push(row.click);
        m_timerClick.start();
    }
    for (int action : row.actions) {
        if (Entry_Action(action, row.nowGo))
            break;
    }

    if (m_action.Set_KeyInput(static_cast<quint32>(key), m_ctrl, m_shift, m_alt) && !m_speech->IsActive(5))
        swallow = true;
    if (m_action.IsEntried(true) || (none && key >= Vk::A && key <= Vk::Z))
        swallow = true;
    const int entried = m_action.Get_EntriedAction();
    if (entried != 64 && entried != 65)
        Reset_ShosaiYomi();
    return swallow;
}

bool MainForm::Key_Up(int key)
{
    // Space ends the letter search also when Shift, let go first, has already started the action.
    if (key == Vk::Space)
        m_initial_search = false;
    const bool ctrlShiftQ = m_ctrl && m_shift && key == 'Q';
    if ((m_action.IsBusy() || m_vmenu->IsMenuFixed()) && !ctrlShiftQ)
        return false;
    if (m_action.IsContextMenuEnable(static_cast<quint32>(key), m_ctrl, m_shift))
        return false;
    const int digit = DigitOfKey(key);
    if (key == Vk::Space)
        m_initial_search = false;
    else if (key == Vk::Insert)
        m_insert_down = false;
    else if (key == Vk::Apps)
        // Opened once the key event has returned: the menu waits for the user, the hook must not.
        QTimer::singleShot(0, this, [this] { Show_ActionMenu(); });
    if (digit >= 0) {
        const int count = m_vmenu->Get_ItemNum();
        const int wait = m_typed_number.IsComplete(count)
                             ? 1
                             : m_menudata->Get_MenuList(Menu::ItemNumberWait, m_settings->Get_(Option::ItemNumberWait).toInt()).toInt();
        m_timerNumber.stop();
        m_timerNumber.setInterval(qMax(wait, 1));
        m_timerNumber.start();
    } else {
        m_typed_number.Clear();
    }
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
    // Ctrl+Shift+Q passes the busy guard; it must not start the running action a second time.
    if (m_action.IsEntried(false) && !m_action.IsBusy())
        Go_Action();
    return false;
}

// The detailed reading of the open text starts again at its first character.
void MainForm::Reset_ShosaiYomi()
{
    if (!m_vmenu->IsReadable())
        return;
    int pos_type = 1;
    m_vmenu->Document().Get_ShosaiYomi(3, pos_type);
}

// ---- the click interpreter and the typed number ------------------------------------------------

void MainForm::Timer_Number_Tick()
{
    m_timerNumber.stop();
    const int n = m_typed_number.Value();
    m_typed_number.Clear();
    if (!m_vmenu || n <= 0)
        return;
    m_vmenu->Select_(n - m_vmenu->Get_Index(), false, false, false);
    Update_List(false);
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
}

}  // namespace shell
