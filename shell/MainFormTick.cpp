// The main window's heartbeat: the 50 ms main tick with the foreground tracking, going into the
// tray, the swap between the list and the reading layout and the exit; the hook switch and the
// hot keys.
#include "shell/MainForm.h"

#include "core/CAppColor.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/CWinVersion.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/CKeyTable.h"
#include "platform/Clock.h"
#include "platform/ExternalProgram.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "shell/Hooks.h"
#include "shell/InputFocus.h"
#include "shell/PulldownSpeech.h"
#include "shell/SelectionGrab.h"
#include "shell/ShellServices.h"
#include "shell/SiteTreeView.h"
#include "speech/CSpeech.h"
#include "speech/ReadConv.h"
#include "textentry/mSpeakTextBox.h"
#include "update/ProgramUpdate.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/VoiceMenu.h"
#include "web/CMessageData.h"

#include <QApplication>
#include <dlfcn.h>

#include <cstdint>

#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace shell {

namespace {
const QString kApp = QStringLiteral("ferlane");

// The shutdown library is bound by library and function name at its one call (found beside
// the program through its run path), so the program starts and runs without it.
void powerOffThroughTesmoor()
{
    void* library = ::dlopen("libTesmoor.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        GlobalDef::Log(QStringLiteral("mainform:exit: the shutdown library cannot be loaded: ") +
                       QString::fromLocal8Bit(::dlerror()));
        return;
    }
    using PowerOff = int32_t (*)(int32_t);
    const auto powerOff = reinterpret_cast<PowerOff>(::dlsym(library, "tmPoweroff"));
    if (!powerOff) {
        GlobalDef::Log(QStringLiteral("mainform:exit: the shutdown library lacks tmPoweroff"));
        return;
    }
    powerOff(1);
}
}  // namespace

std::function<void()> MainForm::s_powerOff = powerOffThroughTesmoor;
std::function<void(int)> MainForm::s_exit = [](int status) { QCoreApplication::exit(status); };
std::function<QString()> MainForm::s_programDir = [] { return QCoreApplication::applicationDirPath(); };

void MainForm::Timer_Read_Tick()
{
    m_timerRead.stop();
    m_speech->Do_ReadTimer();
    // The 10 ms voice blocker wakes the program only while there is a reader to silence.
    if (!m_speech->IsSRVoiceBlockNeeded())
        m_timerSRVBlock.stop();
    else if (!m_timerSRVBlock.isActive())
        m_timerSRVBlock.start();
    if (m_speech->IsActive(5) && m_winver->Get_MajorVersion() >= 6) {
        if (m_action.IsContextDo()) {
            CKeyTable::Emit_Command2(platform::Vk::Tab, true, false, false, false);
            m_context_speak_pending = true;
        } else if (m_context_speak_pending) {
            m_context_speak_pending = false;
            m_vmenu->Go_ContextSpeak();
        }
    }
    bool same_thread = false;
    QString title;
    const int now = Find_ActiveState(same_thread, title);

    // Exit, the tray and automatic reading wait until the current speech has ended.
    if (!m_speech->Speaking(false) || m_emergency_end) {
        if (m_end || m_emergency_end) {
            Exit_Sequence();
            return;
        }
        if (m_going_in_tray)
            Going_InTray();
    }
    // A pending click acts on the line that was current when its key went down, so reading
    // waits for it rather than moving on under it.
    if (m_clicks.Count() == 0)
        m_vmenu->Tick_ReadOn();
    // A hidden window without a tray icon is never left behind.
    if (isHidden() && !m_tray.IsInTray())
        BringForward();

    GlobalDef::g_Inactive = false;
    if (now == 2 && m_vmenu->IsAllRead())
        m_vmenu->Stop_AllRead(true);
    if (now == 0) {
        if (m_settings->Get_(Option::ReadInBackground) == QLatin1String("0") && m_vmenu->IsAllRead())
            m_vmenu->Stop_AllRead(true);
        GlobalDef::g_Inactive = true;
    }
    Change_ActiveState(m_active_state, now, same_thread, title);
    if ((now == 1 || now == 2) && m_active_state == 0 && m_readconv && m_readconv->IsUpdate())
        m_speech->Speak(m_strings->Get_(Caption::DictionaryReloaded), true, 0, false, true, true);
    m_active_state = now;
    if (m_vmenu->IsReadable())
        Set_Counter(m_vmenu->Document().Get_MessageCurrentNum(), m_vmenu->Document().Get_MessageMaxNum());
    if (!m_vmenu->IsMenuFixed())
        Swap_Layout();
    m_timerRead.start();
}

int MainForm::Find_ActiveState(bool& same_thread, QString& title) const
{
    same_thread = false;
    // A pop-up menu of the program (the action menu) leaves the state as it was.
    if (QApplication::activePopupWidget())
        return m_active_state;
    QWidget* active = QApplication::activeWindow();
    if (!active) {
        title.clear();
        // The window has asked for the focus, or one of its dialogs is closing and the window
        // will ask for it next, and no other program holds it: the activation is on its way
        // however long the display takes, and the program has not been left.
        if ((m_activationPending || m_open_dlg) && isVisible() && !FocusWithAnotherProgram())
            return m_active_state;
        constexpr double kFocusGraceSeconds = 1.0;
        if (m_activationAsked > 0 && platform::monotonicSeconds() - m_activationAsked < kFocusGraceSeconds
            && isVisible())
            return m_active_state;
        // A dialog closing onto another of the program's windows leaves nothing active for a
        // moment; that is no leaving and coming back, which would greet the window below anew.
        constexpr double kDialogGapSeconds = 0.5;
        const QWidget* modal = QApplication::activeModalWidget();
        if (m_active_state != 0 && modal && modal->isVisible()) {
            const double now = platform::monotonicSeconds();
            if (m_dialogGapSince == 0)
                m_dialogGapSince = now;
            if (now - m_dialogGapSince < kDialogGapSeconds)
                return m_active_state;
        }
        return 0;
    }
    m_dialogGapSince = 0;
    m_activationPending = false;
    title = active->windowTitle().left(249);
    if (active == this)
        return 1;
    // The program's own dialogs; a message box counts as another window of the program.
    if (qobject_cast<QDialog*>(active) && !qobject_cast<QMessageBox*>(active))
        return 2;
    same_thread = true;
    return 0;
}

void MainForm::Change_ActiveState(int previous, int now, bool same_thread, const QString& title)
{
    if (previous != now)
        GlobalDef::Log(QStringLiteral("mainform:active: %1 to %2").arg(previous).arg(now));
    if (previous == 0 && now == 1) {
        SetEnable_Hook(true);
        m_speech->Do_Active(QString());
        Refresh_Controls();
        m_speech->Speak(m_strings->Get_(Caption::ProgramName) + QStringLiteral(", ") + m_menudata->Get_MenuName(m_vmenu->Get_MenuNo())
                            + m_strings->Get_(Caption::ActivationEnd),
                        false, 0, false, true, true);
    } else if (previous == 0 && now == 2) {
        mSpeakTextBox::Reset_Caret();
        m_speech->Do_Active(title);
    } else if ((previous == 1 || previous == 2) && now == 0) {
        if (previous == 1)
            SetEnable_Hook(false);
        m_speech->Do_NonActive(same_thread, title, false);
        if (m_settings->Get_(Option::ReadInBackground) == QLatin1String("0"))
            m_vmenu->Stop_Read();
    }
}

void MainForm::Going_InTray()
{
    m_going_in_tray = false;
    m_tray.Add_TrayIcon();
    if (!m_tray.IsInTray()) {
        // Without a tray the window is minimised instead.
        GlobalDef::Log(QStringLiteral("mainform:tray: no tray, the window is minimised"));
        showMinimized();
        return;
    }
    hide();
    // The window that was in front before the program comes back.
    CKeyTable::Emit_Command2(platform::Vk::Tab, false, false, true, false);
}

void MainForm::Swap_Layout()
{
    const bool reading = m_vmenu->InReadMenu(-1);
    const QString treeMode = m_settings->Get_(Option::SiteTree);
    if (reading && !m_in_read_view) {
        // The message box takes the list's place down to where the list ended.
        const QRect frame = Twips(m_frameList);
        QRect msg = Twips(m_textMsg);
        m_frameList->hide();
        msg.setHeight(frame.y() - msg.y() + frame.height());
        if (msg.height() > 0)
            Place(m_textMsg, msg);
        if (treeMode == QLatin1String("2") || treeMode == QLatin1String("3"))
            Switch_TreeView(0);
        if (m_settings->Get_(Option::ReadingHighlight) == QLatin1String("1") && m_appColor) {
            m_saved_highlight = m_appColor->Get_CurrentColor(4);
            if (m_appColor->Get_CurrentColor(2) != m_appColor->Get_CurrentColor(3))
                m_appColor->Set_HighLightColor(3, -1, m_appColor->Get_CurrentColor(2));
        }
        // Reading starts at the top of the text, nothing selected.
        QTextCursor caret = m_textMsg->textCursor();
        caret.setPosition(0);
        m_textMsg->setTextCursor(caret);
        if (!m_speech->IsAllSpeakSR() && isActiveWindow())
            m_textMsg->setFocus(Qt::OtherFocusReason);
        m_in_read_view = true;
    } else if (!reading && m_in_read_view) {
        if (treeMode == QLatin1String("2"))
            Switch_TreeView(0);
        else if (treeMode == QLatin1String("3"))
            Switch_TreeView(m_treeView->hasFocus() ? m_tree_width : 1000);
        if (m_settings->Get_(Option::ReadingHighlight) == QLatin1String("1") && m_appColor)
            m_appColor->Set_HighLightColor(3, m_appColor->Get_CurrentColor(3), m_saved_highlight);
        // One line of text again, and the list below it down to the window's lower margin.
        QRect msg = Twips(m_textMsg);
        msg.setHeight(qRound(TwipsPerPixel() * m_textHeight));
        if (msg.height() > 0)
            Place(m_textMsg, msg);
        QRect frame = Twips(m_frameList);
        frame.moveTop(Twips(m_treeView).x() + msg.y() + msg.height());
        frame.setHeight(InnerHeight() - frame.y() - Twips(m_picture1).x());
        if (frame.height() > 0)
            Place(m_frameList, frame);
        m_frameList->show();
        update_list_size();
        if (isActiveWindow())
            m_listSelect->setFocus(Qt::OtherFocusReason);
        m_vmenu->Document().Set_DataDisp(false);
        m_in_read_view = false;
    }
}

QString MainForm::UpdaterProgram()
{
    // Installed beside the program; in the build tree it is built in tools/updater.
    const QString dir = s_programDir();
    for (const QString& candidate : {dir + QStringLiteral("/zelmark"), dir + QStringLiteral("/../tools/updater/zelmark")}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    }
    // Never looked up on the search path: only the updater that came with this program runs.
    return QString();
}

QStringList MainForm::UpdaterArguments() const
{
    QStringList args{QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath()};
    if (GlobalDef::g_ForceSapi)
        args << QStringLiteral("-sapi");
    else if (GlobalDef::g_Force95Reader)
        args << QStringLiteral("-95reader");
    else if (GlobalDef::g_ForcePcTalker)
        args << QStringLiteral("-pctalker");
    return args;
}

void MainForm::Exit_Sequence()
{
    SetEnable_Hook(false);
    Unregist_HotKeys();
    m_tray.Unhook_Form();
    {
        // The window places and the live-update section reach the settings store in one write.
        const platform::SettingsWriteBatch batch;
        m_fstate.Save();
        m_tree_state.Save();
        GlobalDef::Disconnect_DialUp();
        m_mutex.Delete();
        if (m_appColor)
            m_appColor->End_();
        platform::SettingsStore& store = platform::settingsStore();
        // Saved first so that the section exists when it is deleted.
        store.saveSetting(kApp, QStringLiteral("LiveUpdate"), QStringLiteral("Dummy"), QString());
        store.deleteSetting(kApp, QStringLiteral("LiveUpdate"));
    }
    m_speech->Do_NonActive(true, windowTitle(), true);
    if (m_update_end) {
        // By absolute path with an argument vector, never a shell; a failure is only logged.
        const QString updater = UpdaterProgram();
        const QStringList args = UpdaterArguments();
        const bool started =
            !updater.isEmpty() && ProgramUpdate::Start_Updater(updater, args.first(), args.mid(1));
        GlobalDef::Log(QStringLiteral("mainform:exit: updater ") + QLatin1String(started ? "started" : "not started"));
    } else if (m_vmenu->IsShutdown() && s_powerOff) {
        s_powerOff();
    }
    GlobalDef::Log(QStringLiteral("mainform:exit"));
    m_exited = true;
    m_timerSRVBlock.stop();
    s_exit(ExitStatus());
}

void MainForm::Start_PulldownMenuHook(QWidget* box)
{
    // A box in a dialog has its menus spoken with the dialog's own: one voice for each item.
    if (!box || PulldownSpeech::Instance().Covers(box))
        return;
    mPulldownMenuEvent = mPulldownMenuHook::Start_PulldownMenuHook(box);
    m_boxMenuHook = mPulldownMenuEvent != nullptr;
    if (mPulldownMenuEvent) {
        mPulldownMenuEvent->OnPulldownMenuEvent = [this](QString& text, bool& disable, bool& cancel) {
            mPulldownMenuEvent_OnPulldownMenuEvent(text, disable, cancel);
        };
    }
}

void MainForm::End_PulldownMenuHook()
{
    if (!m_boxMenuHook)
        return;
    m_boxMenuHook = false;
    mPulldownMenuHook::End_PulldownMenuHook();
    mPulldownMenuEvent.reset();
}

void MainForm::SetEnable_Hook(bool enable)
{
    m_hooked = enable;
    m_boxMenuHook = false;
    if (enable) {
        if (!m_speech || !m_speech->IsActive_JAWS()) {
            mAltTabEvent = mAltTabHook::Start_AltTabHook(this, true);
            if (mAltTabEvent) {
                mAltTabEvent->OnAltTabEvent = [this](bool& cancel) { mAltTabEvent_OnAltTabEvent(cancel); };
                mAltTabEvent->OnAltReleaseEvent = [this](bool& cancel) { mAltTabEvent_OnAltReleaseEvent(cancel); };
            }
        }
        mKeyEvent = mKeyboardHook::Start_KeyboardHook(this, m_speech && m_speech->IsActive(5));
        if (mKeyEvent) {
            mKeyEvent->OnKeyEvent = [this](int key, bool down, bool ext, bool alt, bool& cancel) {
                mKeyEvent_OnKeyEvent(key, down, ext, alt, cancel);
            };
        }
        mPulldownMenuEvent = mPulldownMenuHook::Start_PulldownMenuHook(this);
        if (mPulldownMenuEvent) {
            mPulldownMenuEvent->OnPulldownMenuEvent = [this](QString& text, bool& disable, bool& cancel) {
                mPulldownMenuEvent_OnPulldownMenuEvent(text, disable, cancel);
            };
        }
        return;
    }
    // Only the main window's own hooks are ended: a dialog may have started its own since.
    if (mAltTabEvent && !(m_speech && m_speech->IsActive_JAWS()))
        mAltTabHook::End_AltTabHook();
    mAltTabEvent.reset();
    if (mKeyEvent)
        mKeyboardHook::End_KeyboardHook();
    mKeyEvent.reset();
    if (mPulldownMenuEvent)
        mPulldownMenuHook::End_PulldownMenuHook();
    mPulldownMenuEvent.reset();
}

// ---- hot keys and the tray -----------------------------------------------------------------------

void MainForm::Regist_HotKeys()
{
    m_hotKeysAdded = 0;
    m_vmenu->Regist_HotKey();
    if (m_hotKeysAdded > 0)
        return;
    // Until the voice menu registers them itself: F1 and F5 to F12 with the chord of setting
    // HotKeyModifiers.
    const QString chord = m_settings->Get_(Option::HotKeyModifiers);
    const int mods = chord == QLatin1String("1")   ? GlobalHotKeys::ModControl | GlobalHotKeys::ModWin
                     : chord == QLatin1String("2") ? GlobalHotKeys::ModAlt | GlobalHotKeys::ModWin
                                                   : GlobalHotKeys::ModControl | GlobalHotKeys::ModShift;
    Add_HotKey(1, 112, mods);
    for (int id = 2; id <= 9; ++id)
        Add_HotKey(id, 116 + id - 2, mods);
}

void MainForm::Unregist_HotKeys()
{
    m_vmenu->Unregist_HotKey();
    for (int id = 1; id <= 9; ++id)
        m_tray.Remove_HotKey(id);
}

bool MainForm::Add_HotKey(int id, int key, int modifiers)
{
    ++m_hotKeysAdded;
    const bool ok = m_tray.Add_HotKey(id, key, modifiers);
    GlobalDef::Log(QStringLiteral("mainform:hotkey: %1 %2").arg(id).arg(QLatin1String(ok ? "registered" : "not registered")));
    return ok;
}

void MainForm::Remove_HotKey(int id)
{
    m_tray.Remove_HotKey(id);
}

void MainForm::Hotkey(int key_id)
{
    if (!m_vmenu || m_exited || m_inHotkey)
        return;
    GlobalDef::Log(QStringLiteral("mainform:hotkey: id=") + QString::number(key_id));
    if (key_id == 1) {
        m_inHotkey = true;
        Come_ForwardSilently();
        m_inHotkey = false;
        m_vmenu->Jump_SearchSites(false);
        return;
    }
    if (key_id < 2 || key_id > 9)
        return;
    // Only while no dialog but the text viewer is open.
    QWidget* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible())
            continue;
        if (!w->inherits("EditModeViewer") || viewer)
            return;
        viewer = w;
    }
    m_inHotkey = true;
    // Read before the window comes forward, while the other program still has the selection.
    const QString text = SelectedTextOfForeground();
    if (viewer)
        viewer->close();
    if (isMinimized())
        setWindowState(m_settings->Get_(Option::WindowState) == QLatin1String("1") ? Qt::WindowMaximized : Qt::WindowNoState);
    Come_ForwardSilently();
    m_inHotkey = false;
    m_longCancel = false;
    m_vmenu->Do_Function(key_id - 1, text);
}

void MainForm::Come_ForwardSilently()
{
    m_speech->Set_NoSpeak(true);
    m_tray.Delete_TrayIcon();
    BringForward();
    QCoreApplication::processEvents();
    // The window system hands the activation over a turn or more later; its handling (the first
    // one runs the initial setting with its welcome) belongs to the silent return, so it is
    // waited for, a short while at most.
    if (!isActiveWindow()) {
        constexpr int kActivationWaitMs = 1000;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        m_activationWait = &loop;
        guard.start(kActivationWaitMs);
        loop.exec();
        m_activationWait = nullptr;
    }
    // Coming back from another window is part of the return: the caller speaks where it leads.
    bool same_thread = false;
    QString title;
    const int now = Find_ActiveState(same_thread, title);
    Change_ActiveState(m_active_state, now, same_thread, title);
    m_active_state = now;
    m_speech->Set_NoSpeak(false);
}

}  // namespace shell
