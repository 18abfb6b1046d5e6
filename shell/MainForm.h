#pragma once

#include "core/CFormState.h"
#include "core/CMutex.h"
#include "core/HostServices.h"
#include "search/SearchServices.h"
#include "shell/ItemListView.h"
#include "shell/KeyInput.h"
#include "shell/TrayIcon.h"
#include "speech/VoiceSourceHost.h"
#include "textentry/TextEntryShell.h"
#include "voicemenu/CAction.h"
#include "voicemenu/MenuHost.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CAppColor;
class DynCreateForm;
class TextEntrySpeech;
class CMenuData;
class CSettings;
class CWinVersion;
class LibMigemoQuery;
class ReadConv;
class CSpeech;
class CStringTable;
class DebugLog;
class MenuDialogs;
class QEventLoop;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Sundrell;
class VoiceMenu;
class brevoke;

namespace shell {

class KeyboardHookEvent;
class AltTabHookEvent;
class PulldownMenuHookEvent;
class ShosaiYomiReading;
class SiteTreeView;
class ShellViewsProbe;

// The main window: it starts the program, hosts the voice menu, runs the main tick, takes the
// keys and ends the program. Created hidden; Start() makes it visible.
class MainForm final : public QWidget,
                       public MenuHost,
                       public HostServices,
                       public VoiceSourceHost,
                       public TextEntryShell {
    Q_OBJECT
public:
    // The dialogs the voice menu opens; null answers every dialog as cancelled.
    explicit MainForm(MenuDialogs* dialogs = nullptr);
    ~MainForm() override;

    // The load sequence. False after a fatal fault (its box has been shown), and the caller
    // ends the program with a non-zero status.
    bool Start();
    // Shows the window and gives it the keyboard focus.
    void BringForward();
    // A hot key (1 forward to the search sites, 2 to 9 the function searches on the selected
    // text of the program in front); a second start of the program and a tray click are hot key 1.
    void Hotkey(int key_id);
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
    void Set_MessageDocument(const CMessageData& doc) override;
    void Set_ClickInterval(int ms) override;
    void Set_PopupEnabled(bool enabled) override { m_popupEnabled = enabled; }
    void Set_Caption(const QString& caption) override;
    void Hide_Progress() override;
    void Set_Clipboard(const QString& text) override;
    int Get_FormWindowState() const override;
    QString Get_TreeNodeText(const QString& key) const override;
    bool IsShiftDown() const override;

    void Open_Dlg() override;
    void Close_Dlg() override;
    bool IsUpdateEnd() const override { return m_update_end; }
    QTimer* SpeakTimer() override { return &m_timerSRSpeak; }

    // The search's side of the main window (ShellSearchHost): speech as searches speak, and
    // Esc's long-operation cancel.
    void Speak(const QString& text);
    // Hands the program's dialogs and the search's host the focused-field speech, the reading
    // initial of the chooser's letter find and the cancel.
    void Attach_SearchHooks();

    // ---- HostServices and VoiceSourceHost -------------------------------------------------
    bool IsDialogOpen() const override { return m_open_dlg; }
    void ShowMessage(const QString& text) override;
    // The spoken yes/no dialog; true for yes.
    bool Confirm(const QString& question);
    // The progress bar above the views: its full width is the window's inner width in twips.
    int ProgressAreaWidth() const override;
    void SetProgressBar(bool visible, int width) override;
    // Long hiragana runs are spoken as they are: no input method splits them into clauses.
    std::optional<QString> DelimitReadingClauses(const QString& /*text*/) override { return std::nullopt; }
    void SetEnable_Hook(bool enable) override;
    bool IsDialogClosed() const override { return !m_open_dlg; }
    bool IsTextBoxHooked() const override;

    // ---- TextEntryShell: the menus of a hooked text box ----------------------------------
    void Start_PulldownMenuHook(QWidget* box) override;
    void End_PulldownMenuHook() override;

    // The key dispatcher; true swallows the key.
    bool OnKeyEvent(int key, bool keyDown, Qt::KeyboardModifiers modifiers);

    // The announcement of a dialog field that just got the focus, spoken after the delay the
    // settings choose for the voice source.
    void Speak_EditFocused(const QString& text, bool block);
    // The five shortcut buttons (0 top, 1 search sites, 2 bookmarks, 3 previous and 4 next unread).
    void Command_STD_Click(int index);
    // The update exit: the main tick starts the updater when it ends the program.
    void Set_UpdateEnd() override { m_update_end = true; m_end = true; }
    bool Add_HotKey(int id, int key, int modifiers) override;
    void Set_AllReadTimer(bool enabled) override;
    void Remove_HotKey(int id) override;
    // The updater program: beside this program, else in the build tree, else on the PATH.
    static QString UpdaterProgram();
    // What the exit does when the user chose to end with switching the computer off; tests
    // replace it.
    static std::function<void()> s_powerOff;
    // How the exit sequence ends the program (the event loop's exit); tests replace it.
    static std::function<void(int)> s_exit;
    // The folder this program was started from, where its updater lies; tests replace it.
    static std::function<QString()> s_programDir;

    // The voice source a command line forces ("-sapi", then "-95reader", then "-pctalker",
    // anywhere and in any case) and whether it asks for a resident start ("-startup").
    enum ForcedVoice { ForceNone, ForceSapi, Force95Reader, ForcePcTalker };
    static int ForcedSource(const QString& commandLine);
    static bool IsStartupSwitch(const QString& commandLine);

    // For tests and the benchmarks.
    int ActiveState() const { return m_active_state; }
    bool IsHooked() const { return m_hooked; }
    bool IsOpenDlg() const { return m_open_dlg; }
    bool IsMigemo() const { return m_migemo; }
    bool IsVoiceBlockerRunning() const { return m_timerSRVBlock.isActive(); }
    // The romaji find, open when C/Migemo passed its start test; null otherwise. The Japanese
    // interface opens the dictionary here, at the first find, not before the first words.
    MigemoQuery* Migemo() override;
    TaskTray& Tray() { return m_tray; }
    CSpeech* Speech() const { return m_speech.get(); }
    bool IsLongCancel() const { return m_longCancel; }
    // A focused field's announcement is waiting for its delay.
    bool IsFieldAnnouncementPending() const { return m_timerDelaySpeak.isActive(); }
    // The command line with which the updater is started at an update exit.
    QStringList UpdaterArguments() const;
    // One main tick, as the timer runs it.
    void Tick() { Timer_Read_Tick(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Build_Layout();
    void Set_Localize();
    // Widens the shortcut buttons whose captions need more room than their laid-out width.
    void Fit_ShortcutButtons();
    void Set_Counter(int index, int count) override;
    void Fatal(const QString& message);
    void Activate();
    // The window's first painting waits for its first activation, whose welcome goes first.
    void Release_FirstPaint();
    void Timer_Read_Tick();
    int Find_ActiveState(bool& same_thread, QString& title) const;
    void Change_ActiveState(int previous, int now, bool same_thread, const QString& title);
    void Going_InTray();
    // Shows the window and brings it to the front with speech off until its activation and the
    // return from another window have been handled.
    void Come_ForwardSilently();
    void Swap_Layout();
    void Exit_Sequence();
    void Start_Migemo();
    void Setup_Timers();
    void Regist_HotKeys();
    void Unregist_HotKeys();
    void Timer_AllRead_Tick();
    void Timer_DelaySpeak_Tick();
    void Timer_SRV_Block_Tick();
    void Setup_Actions();
    void Timer_Action_Tick();
    void mKeyEvent_OnKeyEvent(int key, bool keyDown, bool extension, bool alt, bool& cancel);
    void mAltTabEvent_OnAltTabEvent(bool& cancel);
    void mAltTabEvent_OnAltReleaseEvent(bool& cancel);
    void mPulldownMenuEvent_OnPulldownMenuEvent(QString& text, bool& disable, bool& cancel);
    bool Key_Down(int key, Qt::KeyboardModifiers modifiers);
    bool Key_Up(int key);
    void Reset_ShosaiYomi();
    void Timer_Number_Tick();
    // Keys, clicks and buttons ask for numbered actions only here: the action is entered with
    // the action table's rules and runs from the action timer after the event has returned.
    // True when the action was entered (a refused one lets the next candidate try).
    bool Entry_Action(int action, bool now_go);
    void Go_Action();

    MenuDialogs* m_dialogs;
    std::unique_ptr<MenuDialogs> m_ownDialogs;  // the program's dialogs, unless a caller gives its own
    std::unique_ptr<CMenuData> m_menudata;
    std::unique_ptr<CSettings> m_settings;
    std::unique_ptr<DebugLog> m_log;
    std::unique_ptr<CStringTable> m_strings;
    std::unique_ptr<CSpeech> m_speech;
    std::unique_ptr<VoiceMenu> m_vmenu;
    std::unique_ptr<FormStateWindow> m_formWindow;
    CFormState m_fstate;
    std::unique_ptr<FormStateWindow> m_treeWindow;
    CFormState m_tree_state;
    CMutex m_mutex;

    QLabel* m_menuLabel = nullptr;
    QPlainTextEdit* m_textMsg = nullptr;
    // Where each block of the message box starts in the text it was given: the box keeps a
    // line break as one character, the document counts CR LF as two.
    QList<int> m_msgBlockOffsets;
    // Fills the text view with the pieces `produce` hands on, one after the other.
    void Fill_MessageText(const std::function<void(const std::function<void(const QString&)>&)>& produce);
    ItemListView* m_listSelect = nullptr;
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
    bool m_firstPaintHeld = false;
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
    bool m_initial_search = false;
    CAction m_action;

    // Start-up, tick, tray, hooks and timers.
    std::unique_ptr<CWinVersion> m_winver;
    std::unique_ptr<CAppColor> m_appColor;
    std::unique_ptr<ReadConv> m_readconv;
    std::unique_ptr<ShosaiYomiReading> m_reading;
    std::unique_ptr<LibMigemoQuery> m_migemoQuery;
    std::unique_ptr<TextEntrySpeech> m_textEntrySpeech;
    bool m_ownsScreenReaderHost = false;
    TaskTray m_tray;
    std::shared_ptr<KeyboardHookEvent> mKeyEvent;
    std::shared_ptr<AltTabHookEvent> mAltTabEvent;
    std::shared_ptr<PulldownMenuHookEvent> mPulldownMenuEvent;
    // The pull-down-menu hook runs for a hooked text box rather than for the window.
    bool m_boxMenuHook = false;
    QTimer m_timerAction;
    QTimer m_timerAllRead;
    QTimer m_timerDelaySpeak;
    QTimer m_timerTraining;
    QTimer m_timerSRVBlock;
    QTimer m_timerSRSpeak;
    int m_delayCountdown = 0;
    QString m_focusedFieldText;
    // The dialog whose field waits to be announced.
    QPointer<QWidget> m_delaySpeakDialog;
    bool m_delaySpeakBound = false;
    bool m_update_end = false;
    bool m_migemo = false;
    bool m_migemoPending = false;  // Japanese interface, dictionary not opened yet
    bool m_open_dlg = false;
    bool m_in_read_view = false;
    bool m_context_speak_pending = false;
    bool m_longCancel = false;
    bool m_inHotkey = false;
    // The wait of a hot key for the window's activation, while one runs.
    QEventLoop* m_activationWait = nullptr;
    int m_active_state = 1;
    int m_hotKeysAdded = 0;
    // When the window last asked for the keyboard focus: until it arrives no window of the
    // program is active, which is no change of the foreground.
    // When the window last asked to be activated (monotonic seconds, 0 = never).
    double m_activationAsked = 0;
    // The window has asked to be activated and no window of the program has been active since.
    mutable bool m_activationPending = false;
    // When the program last saw no active window while one of its dialogs was up (monotonic
    // seconds, 0 = not now): X11 moves the activation from a closing dialog to the one below it
    // in two steps.
    mutable double m_dialogGapSince = 0;
    quint32 m_saved_highlight = 0;
    qint64 m_process_id = 0;

    // Views: tree, item list, layout and mouse.
    friend class ShellViewsProbe;
    void Update_CursorTree(int idx, bool ensure_visible) override;
    void Update_Node(int idx, bool all_node) override;
    void Init_Tree() override;
    void Update_Tree(bool node_rename) override;
    void Update2_List(bool cursor_move) override;
    void Refresh_Controls() override;
    int Get_TextHeight() override { return m_textHeight; }
    ColorTarget* MessageColorTarget() override;
    ColorTarget* ListColorTarget() override;
    TreeColorTarget* TreeColorTargetOf() override;
    void update_list_size() override;
    void Switch_Color() override;
    void Switch_Font() override;
    void Switch_FontSize() override;
    void Switch_TreeView(int tree_width) override;
    void Form_Resize() override;
    void Set_WindowState(int state) override;
    // The window's resize event runs Form_Resize.
    void resizeEvent(QResizeEvent* event) override;
    // Member 8 of the list: taller rows for fonts above 36 points.
    void Set_ListLargeFont(bool enabled) override;
    // The click wait's tick: selects the clicked row and turns the queued press into an action.
    void Interpret_Clicks();
    // The first item after the cursor whose search letters hold the key's letter; 0 = none.
    int Find_ItemByInitial(int vk);
    // The search letters of a name: the initial of its reading (a kana name's romaji initial,
    // a full-width letter's own letter), as the list and the dialogs' chooser find by letter.
    QString Reading_Initial(QString text);
    void Show_ActionMenu();
    // The hook events of the keyboard, Alt+Tab and pull-down-menu hooks.
    void On_PulldownMenuEvent(const QString& text, bool disable, bool& cancel);
    void On_AltTabEvent(bool& cancel);
    void On_AltReleaseEvent(int& active_state, bool& cancel);

    bool IsTreeShown() const;
    bool InReadMenu() const;
    int SettingInt(int n) const;
    QString Setting(int n) const;
    QString Caption(int n) const;
    double TwipsPerPixel() const;
    int ToPixels(int twips) const;
    int ToTwips(int pixels) const;
    // Places a control in twips (kept exactly) and shows it there in pixels.
    void Place(QWidget* w, const QRect& twips);
    QRect Twips(QWidget* w) const { return m_twips.value(w); }
    int InnerWidth() const { return ToTwips(width()); }
    int InnerHeight() const { return ToTwips(height()); }
    int TextWidthTwips(const QString& text) const;
    int FocusedTreeWidth() const;
    QStringList SiteNames() const;
    void Load_ColumnInfo(int menu_no, std::vector<int>& width, std::vector<int>& order);
    QString Cell_Text(int row, int column) const;
    void List_ButtonDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void List_MouseMove();
    void Text_MouseDown(Qt::MouseButton button, const QPoint& pos);
    void Text_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The offset in the document text of a position in the message box.
    int Document_Offset(int position) const;
    void Tree_NodeClick(const QString& key);
    void Tree_FocusChanged(bool focused);
    void Tree_MouseMove();
    void Splitter_Down();
    void Splitter_Move(int x_twips);
    void Splitter_Up();
    void Queue_Click(int code);
    void Toolbar_Click(int index);
    void Logo_Click();

    QLabel* m_picture1 = nullptr;
    QLabel* m_labelSel = nullptr;
    QLabel* m_labelTotal = nullptr;
    brevoke* m_counterTotal = nullptr;
    QPushButton* m_commandStd[5] = {};
    QWidget* m_pictureSet = nullptr;
    QLabel* m_labelSpeak = nullptr;
    QLabel* m_labelProgress = nullptr;
    Sundrell* m_sundrell = nullptr;
    SiteTreeView* m_treeView = nullptr;
    QWidget* m_imageSplitter = nullptr;
    QWidget* m_pictureSplitter = nullptr;
    QWidget* m_frameList = nullptr;
    // The colour object, the controls' colour targets and the letter search's reading.
    struct ViewParts;
    struct ViewPartsDeleter {
        void operator()(ViewParts* parts) const;
    };
    std::unique_ptr<ViewParts, ViewPartsDeleter> m_views;
    QHash<QWidget*, QRect> m_twips;
    int m_textHeight = 0;
    int m_tree_width = 0;
    bool m_tree_rclick = false;
    bool m_tree_clicking = false;
    bool m_splitter_drag = false;
    bool m_text_rclick = false;
    int m_last_site_shown = 0;
    int m_click_row = 0;
    int m_col_menu_id = 0;
    QString m_col_result_key;
    // The action menu's captions as last built (item 0 first), for the speech of the hook.
    QStringList m_actionMenu;
    // The right-click action menu may open (the voice menu shuts it while PC-Talker reads the
    // action menu).
    bool m_popupEnabled = true;
};

}  // namespace shell
