#pragma once

#include "core/CFormState.h"
#include "core/CMutex.h"
#include "shell/KeyInput.h"
#include "voicemenu/MenuHost.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class CMenuData;
class CSettings;
class CSpeech;
class CStringTable;
class DebugLog;
class MenuDialogs;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class VoiceMenu;
class brevoke;

namespace shell {

// The main window: it starts the program, hosts the voice menu, runs the main tick, takes the
// keys and ends the program. Created hidden; Start() makes it visible.
class MainForm final : public QWidget, public MenuHost {
    Q_OBJECT
public:
    // The dialogs the voice menu opens; null answers every dialog as cancelled.
    explicit MainForm(MenuDialogs* dialogs = nullptr);
    ~MainForm() override;

    // The load sequence. False after a fatal fault (its box has been shown), and the caller
    // ends the program with a non-zero status.
    bool Start();
    // A second start of the program asked this one to come forward.
    void BringForward();
    // The exit status the program ends with once the exit sequence has run.
    int ExitStatus() const { return 0; }

    VoiceMenu* Menu() const { return m_vmenu.get(); }

    // ---- MenuHost ---------------------------------------------------------------------
    void Set_End() override { m_end = true; }
    bool IsEnd() const override { return m_end; }
    void Set_EmergencyEnd() override { m_emergency_end = true; }
    bool IsEmergencyEnd() const override { return m_emergency_end; }
    void Set_GoingInTray() override { m_going_in_tray = true; }
    bool IsGoingInTray() const override { return m_going_in_tray; }
    void Update_List(bool centerize) override;
    void Update_CursorList(int idx, bool centerize) override;
    void Set_MessageText(const QString& text) override;
    void Set_ClickInterval(int ms) override;

    // The key dispatcher; true swallows the key.
    bool OnKeyEvent(int key, bool keyDown, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Build_Layout();
    void Set_Localize();
    void Set_Counter(int index, int count);
    void Fatal(const QString& message);
    void Activate();
    void SetEnable_Hook(bool enable);
    void Timer_Read_Tick();
    void Exit_Sequence();
    void Timer_Click_Tick();
    void Timer_Number_Tick();
    void Cursor_Step(int delta);
    // The action seam: requests one of the numbered actions. Until the action table comes
    // the shell runs the few the keys need directly.
    bool Entry_Action(int action, bool now_go);
    void Go_Action();
    bool IsEntried() const { return m_entried != 0; }

    MenuDialogs* m_dialogs;
    std::unique_ptr<MenuDialogs> m_noDialogs;
    std::unique_ptr<CMenuData> m_menudata;
    std::unique_ptr<CSettings> m_settings;
    std::unique_ptr<DebugLog> m_log;
    std::unique_ptr<CStringTable> m_strings;
    std::unique_ptr<CSpeech> m_speech;
    std::unique_ptr<VoiceMenu> m_vmenu;
    std::unique_ptr<FormStateWindow> m_formWindow;
    CFormState m_fstate;
    CMutex m_mutex;

    QLabel* m_menuLabel = nullptr;
    QPlainTextEdit* m_textMsg = nullptr;
    QListWidget* m_listSelect = nullptr;
    brevoke* m_counter = nullptr;

    QTimer m_timerRead;
    QTimer m_timerClick;
    QTimer m_timerNumber;
    QTimer m_timerSpeak;

    bool m_end = false;
    bool m_emergency_end = false;
    bool m_going_in_tray = false;
    bool m_exited = false;
    bool m_initialized = false;
    bool m_hooked = false;
    bool m_started = false;

    // Key dispatch state.
    int m_prev_key = 0;
    bool m_ctrl = false;
    bool m_shift = false;
    bool m_alt = false;
    bool m_insert_down = false;
    TypedNumber m_typed_number;
    ClickQueue m_clicks;
    int m_entried = 0;
    bool m_goPending = false;
};

}  // namespace shell
