// The main window's small timers (the action runner, the pacer of continuous reading, the
// delayed announcement of a focused dialog field, the key-training window and the screen-reader
// voice blocker), the bracket around every modal dialog and the shortcut buttons.
#include "shell/MainForm.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "data/names/ActionCodes.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "dialogs/MesBox.h"
#include "speech/CSpeech.h"
#include "textentry/mSpeakTextBox.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>

namespace shell {

namespace {
constexpr int kDelayStepMs = 10;
}  // namespace

void MainForm::Setup_Timers()
{
    m_timerAction.setInterval(20);
    connect(&m_timerAction, &QTimer::timeout, this, &MainForm::Timer_Action_Tick);
    m_timerAllRead.setInterval(100);
    connect(&m_timerAllRead, &QTimer::timeout, this, &MainForm::Timer_AllRead_Tick);
    m_timerDelaySpeak.setInterval(kDelayStepMs);
    connect(&m_timerDelaySpeak, &QTimer::timeout, this, &MainForm::Timer_DelaySpeak_Tick);
    m_timerTraining.setInterval(5000);
    connect(&m_timerTraining, &QTimer::timeout, this, [this] {
        m_timerTraining.stop();
        QApplication::beep();
    });
    m_timerSRVBlock.setInterval(10);
    connect(&m_timerSRVBlock, &QTimer::timeout, this, &MainForm::Timer_SRV_Block_Tick);
    m_timerSRSpeak.setInterval(30);
}

void MainForm::Open_Dlg()
{
    // A dialog of the first activation (the first-run wizard) shows over a painted window.
    Release_FirstPaint();
    m_open_dlg = true;
    if (m_vmenu)
        m_vmenu->Stop_Read();
    SetEnable_Hook(false);
}

void MainForm::Close_Dlg()
{
    // No count is kept: closing an inner dialog ends the bracket of the outer one too.
    m_open_dlg = false;
    if (isVisible())
        BringForward();
    SetEnable_Hook(true);
    if (m_speech) {
        m_speech->Do_FormActivate();
        QCoreApplication::processEvents();
        m_speech->SpeakStop(false, 5);
    }
    Refresh_Controls();
}

void MainForm::Set_AllReadTimer(bool enabled)
{
    if (enabled)
        m_timerAllRead.start();
    else
        m_timerAllRead.stop();
}

void MainForm::Timer_AllRead_Tick()
{
    // As with automatic reading, the next result waits for a pending click, which acts on the
    // line current when its key went down.
    if (m_vmenu && m_clicks.Count() == 0)
        m_vmenu->Tick_AllRead();
}

void MainForm::Speak_EditFocused(const QString& text, bool)
{
    m_focusedFieldText = text;
    mSpeakTextBox::Set_FieldAnnouncement(text);
    m_speech->SpeakStop(false, 3);
    const bool focusTalk = m_speech->IsActive(7);
    const int menu = focusTalk ? Menu::FocusTalkEditFieldDelay : Menu::EditFieldDelay;
    const int setting = focusTalk ? Option::FocusTalkEditFieldDelay : Option::EditFieldDelay;
    m_delayCountdown = m_menudata->Get_MenuList(menu, m_settings->Get_(setting).toInt()).toInt();
    // The announcement belongs to the dialog in front: it is dropped if that dialog closes first.
    QWidget* front = QApplication::activeModalWidget();
    if (!front && QApplication::focusWidget())
        front = QApplication::focusWidget()->window();
    m_delaySpeakDialog = front;
    m_delaySpeakBound = front != nullptr;
    m_timerDelaySpeak.start(kDelayStepMs);
}

void MainForm::Timer_DelaySpeak_Tick()
{
    if (m_delaySpeakBound && (!m_delaySpeakDialog || !m_delaySpeakDialog->isVisible())) {
        m_timerDelaySpeak.stop();
        GlobalDef::Log(QStringLiteral("mainform:delayspeak: the dialog closed before its field was announced."));
        return;
    }
    if (kDelayStepMs >= m_delayCountdown) {
        m_timerDelaySpeak.stop();
        m_speech->Speak(m_focusedFieldText, false, 0, false, true, true);
        return;
    }
    m_delayCountdown -= kDelayStepMs;
    // A screen reader that would read the field over the program is stopped while it waits.
    if (m_speech->IsActive(4))
        m_speech->SpeakStop(false, 4);
    else if (m_speech->IsActive(7))
        m_speech->SpeakStop(false, 7);
}

void MainForm::Timer_SRV_Block_Tick()
{
    if (m_speech && (m_speech->Speaking(false) || m_clicks.Count() > 0))
        m_speech->Block_SRVoice();
}

void MainForm::Command_STD_Click(int index)
{
    static const int kActions[] = {Action::TopMenu, Action::GoSearchSites, Action::GoSiteBookmarks,
                                   Action::PreviousHeadline, Action::NextHeadline};
    if (!m_vmenu || m_vmenu->IsMenuFixed() || index < 0 || index > 4)
        return;
    Entry_Action(kActions[index], true);
}

void MainForm::Speak(const QString& text)
{
    m_speech->Speak(text, false, 0, false, true, true);
}

void MainForm::ShowMessage(const QString& text)
{
    // A message box is a dialog of the program: the main window's keys rest meanwhile.
    Open_Dlg();
    {
        MesBox box(this);
        box.Initialize(text);
        box.Show_Modal();
    }
    Close_Dlg();
}

bool MainForm::Confirm(const QString& question)
{
    GlobalDef::g_ConfirmResult = false;
    if (!m_dialogs)
        return false;
    Open_Dlg();
    m_dialogs->ConfirmYN(question);
    Close_Dlg();
    return GlobalDef::g_ConfirmResult;
}

bool MainForm::IsTextBoxHooked() const
{
    return mSpeakTextBox::IsTextBoxHooked();
}

}  // namespace shell
