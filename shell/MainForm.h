#pragma once

#include "core/CFormState.h"
#include "core/CMutex.h"
#include "shell/ItemListView.h"
#include "shell/KeyInput.h"
#include "voicemenu/MenuHost.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class CMenuData;
class CSettings;
class CSpeech;
class CStringTable;
class DebugLog;
class MenuDialogs;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Sundrell;
class VoiceMenu;
class brevoke;

namespace shell {

class SiteTreeView;
class ShellViewsProbe;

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
    void Set_ListLargeFont();
    // The click wait's tick: selects the clicked row and turns the queued press into an action.
    void Interpret_Clicks();
    // The first item after the cursor whose search letters hold the key's letter; 0 = none.
    int Find_ItemByInitial(int vk);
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
};

}  // namespace shell
