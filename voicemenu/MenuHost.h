#pragma once

#include <QString>

class CMessageData;
class ColorTarget;
class MigemoQuery;
class QTimer;
class TreeColorTarget;

// The main window as the voice menu uses it. The shell's main window implements every hook;
// headless runs and tests start from HeadlessMenuHost.
class MenuHost {
public:
    virtual ~MenuHost() = default;

    // Modal dialogs are opened between these two (the hooks and the menu's keys rest).
    virtual void Open_Dlg() = 0;
    virtual void Close_Dlg() = 0;
    // The exit flags the main tick acts on.
    virtual void Set_End() = 0;
    virtual bool IsEnd() const = 0;
    virtual void Set_EmergencyEnd() = 0;
    virtual bool IsEmergencyEnd() const = 0;
    virtual bool IsUpdateEnd() const = 0;
    virtual void Set_GoingInTray() = 0;
    virtual bool IsGoingInTray() const = 0;
    // The speaking poll the speech output runs on; null lets speech keep its own.
    virtual QTimer* SpeakTimer() = 0;

    // The list, the site tree and the message box.
    virtual void Update_List(bool centerize) = 0;
    virtual void Update_CursorList(int idx, bool centerize) = 0;
    virtual void Update_CursorTree(int idx, bool ensure_visible) = 0;
    virtual void Update_Node(int idx, bool all_node) = 0;
    virtual void Init_Tree() = 0;
    // Fills the message box Text_Msg with a whole text (m_tbc.Initialize).
    virtual void Set_MessageText(const QString& text) = 0;
    // Fills it with the document's display text, as Set_MessageText with the joined text
    // would, without making that text whole beside the box's own copy.
    virtual void Set_MessageDocument(const CMessageData& doc) = 0;
    // The right-click action menu (menuPopup).
    virtual void Set_PopupEnabled(bool enabled) = 0;

    // Layout and colours.
    virtual ColorTarget* MessageColorTarget() = 0;
    virtual ColorTarget* ListColorTarget() = 0;
    virtual TreeColorTarget* TreeColorTargetOf() = 0;
    virtual void update_list_size() = 0;
    virtual void Switch_Color() = 0;
    virtual void Switch_Font() = 0;
    virtual void Switch_FontSize() = 0;
    virtual void Switch_TreeView(int mode) = 0;
    virtual void Form_Resize() = 0;
    // 0 normal, 2 maximised.
    virtual void Set_WindowState(int state) = 0;
    virtual void Set_ClickInterval(int ms) = 0;

    // Opening pages, searching and editing.
    // The window caption (program title, five blanks, the URL of the open page).
    virtual void Set_Caption(const QString& caption) = 0;
    // Hides the progress bar label (not visible, width 0).
    virtual void Hide_Progress() = 0;
    // Sets the item list's item count again and, with cursor_move, moves its selection.
    virtual void Update2_List(bool cursor_move) = 0;
    // The system clipboard: emptied, then given the text unless it is "".
    virtual void Set_Clipboard(const QString& text) = 0;

    // System-wide hot keys, the window-state memory, the list's large-font
    // switch and the site tree's node texts, for the settings, jump and hot-key commands.
    // key: F1 112, F5 to F12 116 to 123; modifiers: 1 Alt, 2 Ctrl, 4 Shift, 8 Win (Super).
    // True when the key is now held for the program (the shell grabs it on the X display).
    virtual bool Add_HotKey(int id, int key, int modifiers) = 0;
    virtual void Remove_HotKey(int id) = 0;
    // The state the window-state memory holds (m_fstate): 0 normal, 2 maximised.
    virtual int Get_FormWindowState() const = 0;
    // The item list's large-font switch (Boolean property 8).
    virtual void Set_ListLargeFont(bool enabled) = 0;
    // The text of the site tree's node with this key ("n1" ...); "" when there is none.
    virtual QString Get_TreeNodeText(const QString& key) const = 0;
    // Whether a Shift key is held down now.
    virtual bool IsShiftDown() const = 0;

    // The narrowing find, the reading commands and continuous reading.
    // C/Migemo when it was opened at start-up (Japanese interface only); null otherwise.
    virtual MigemoQuery* Migemo() = 0;
    // Renames every node of the site tree (rename) and shows the current site's node.
    virtual void Update_Tree(bool rename) = 0;
    // Switches the all-read timer (100 ms) on or off; each tick that finds the program idle
    // calls VoiceMenu::Next_AllRead.
    virtual void Set_AllReadTimer(bool enabled) = 0;

    // The position counter beside the list (index, item count).
    virtual void Set_Counter(int index, int count) = 0;

    // The update exit: the update command marks it just before the jump exit, which then
    // announces it (IsUpdateEnd answers True from here on). After its exit sequence the main
    // window starts the updater (ProgramUpdate::Start_Updater).
    virtual void Set_UpdateEnd() = 0;

    // Views of the main window: controls refreshed after a dialog, the text line height.
    virtual void Refresh_Controls() = 0;
    virtual int Get_TextHeight() = 0;
};

// A program without windows: every hook does nothing and answers as no window would; the
// clipboard is the application's while a window system runs.
class HeadlessMenuHost : public MenuHost {
public:
    void Open_Dlg() override {}
    void Close_Dlg() override {}
    void Set_End() override {}
    bool IsEnd() const override { return false; }
    void Set_EmergencyEnd() override {}
    bool IsEmergencyEnd() const override { return false; }
    bool IsUpdateEnd() const override { return false; }
    void Set_GoingInTray() override {}
    bool IsGoingInTray() const override { return false; }
    QTimer* SpeakTimer() override { return nullptr; }
    void Update_List(bool /*centerize*/) override {}
    void Update_CursorList(int /*idx*/, bool /*centerize*/) override {}
    void Update_CursorTree(int /*idx*/, bool /*ensure_visible*/) override {}
    void Update_Node(int /*idx*/, bool /*all_node*/) override {}
    void Init_Tree() override {}
    void Set_MessageText(const QString& /*text*/) override {}
    void Set_MessageDocument(const CMessageData& /*doc*/) override {}
    void Set_PopupEnabled(bool /*enabled*/) override {}
    ColorTarget* MessageColorTarget() override { return nullptr; }
    ColorTarget* ListColorTarget() override { return nullptr; }
    TreeColorTarget* TreeColorTargetOf() override { return nullptr; }
    void update_list_size() override {}
    void Switch_Color() override {}
    void Switch_Font() override {}
    void Switch_FontSize() override {}
    void Switch_TreeView(int /*mode*/) override {}
    void Form_Resize() override {}
    void Set_WindowState(int /*state*/) override {}
    void Set_ClickInterval(int /*ms*/) override {}
    void Set_Caption(const QString& /*caption*/) override {}
    void Hide_Progress() override {}
    void Update2_List(bool /*cursor_move*/) override {}
    void Set_Clipboard(const QString& text) override;
    bool Add_HotKey(int /*id*/, int /*key*/, int /*modifiers*/) override { return false; }
    void Remove_HotKey(int /*id*/) override {}
    int Get_FormWindowState() const override { return 0; }
    void Set_ListLargeFont(bool /*enabled*/) override {}
    QString Get_TreeNodeText(const QString& /*key*/) const override { return {}; }
    bool IsShiftDown() const override { return false; }
    MigemoQuery* Migemo() override { return nullptr; }
    void Update_Tree(bool /*rename*/) override {}
    void Set_AllReadTimer(bool /*enabled*/) override {}
    void Set_Counter(int /*index*/, int /*count*/) override {}
    void Set_UpdateEnd() override {}
    void Refresh_Controls() override {}
    int Get_TextHeight() override { return 0; }
};
