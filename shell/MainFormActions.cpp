// The main window's side of the numbered actions: keys, clicks and buttons enter them with the
// action table's rules (CAction), and the 20 ms action timer runs them after the event that
// asked has returned; the window then shows the list and the counters as the action left them.
#include "shell/MainForm.h"

#include "voicemenu/CHierarchicalFind.h"
#include "web/CMessageData.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>

namespace shell {

void MainForm::Setup_Actions()
{
    m_action.InitInstance(m_vmenu.get(), &m_timerAction, m_menudata.get());
    m_action.Set_TrainingTimer(&m_timerTraining);
    m_action.Set_Beeper([] { QApplication::beep(); });
    // Stepping over link lines in a text asks which keys are held and may beep.
    CMessageData::Set_KeyStateQuery([](bool& ctrl, bool& shift) {
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        ctrl = mods.testFlag(Qt::ControlModifier);
        shift = mods.testFlag(Qt::ShiftModifier);
    });
    CMessageData::Set_Beeper([] { QApplication::beep(); });
    m_action.Set_Find([this](bool body_search) {
        if (m_vmenu)
            m_vmenu->HFind().Find_(body_search);
    });
}

bool MainForm::Entry_Action(int action, bool now_go)
{
    // An action already waiting refuses every other; only a refusal leaves the flag as it was.
    if (m_action.IsEntried(false))
        return false;
    m_action.Entry(action, now_go);
    return m_action.IsEntried(false);
}

void MainForm::Go_Action()
{
    m_action.Go();
}

void MainForm::Timer_Action_Tick()
{
    // A search started by this action may be given up with Esc; the flag is new for each one.
    m_longCancel = false;
    m_action.Execute();
    if (m_exited || !m_vmenu)
        return;
    Update_List(false);
    Set_Counter(m_vmenu->Get_Index(), m_vmenu->Get_ItemNum());
}

}  // namespace shell
