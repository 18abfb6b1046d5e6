#pragma once

#include <QString>

class ColorTarget;
class QTimer;
class TreeColorTarget;

// The main window as the voice menu uses it. The shell implements it; until then (and in
// headless runs) the defaults answer as a program without windows would.
class MenuHost {
public:
    virtual ~MenuHost() = default;

    // Modal dialogs are opened between these two (the hooks and the menu's keys rest).
    virtual void Open_Dlg() {}
    virtual void Close_Dlg() {}
    // The exit flags the main tick acts on.
    virtual void Set_End() {}
    virtual bool IsEnd() const { return false; }
    virtual void Set_EmergencyEnd() {}
    virtual bool IsEmergencyEnd() const { return false; }
    virtual bool IsUpdateEnd() const { return false; }
    virtual void Set_GoingInTray() {}
    virtual bool IsGoingInTray() const { return false; }
    // The speaking poll the speech output runs on; null lets speech keep its own.
    virtual QTimer* SpeakTimer() { return nullptr; }

    // The list, the site tree and the message box.
    virtual void Update_List(bool /*centerize*/) {}
    virtual void Update_CursorList(int /*idx*/, bool /*centerize*/) {}
    virtual void Update_CursorTree(int /*idx*/, bool /*ensure_visible*/) {}
    virtual void Update_Node(int /*idx*/, bool /*all_node*/) {}
    virtual void Init_Tree() {}
    // Fills the message box Text_Msg with a whole text (m_tbc.Initialize).
    virtual void Set_MessageText(const QString& /*text*/) {}
    // The right-click action menu (menuPopup).
    virtual void Set_PopupEnabled(bool /*enabled*/) {}

    // Layout and colours.
    virtual ColorTarget* MessageColorTarget() { return nullptr; }
    virtual ColorTarget* ListColorTarget() { return nullptr; }
    virtual TreeColorTarget* TreeColorTargetOf() { return nullptr; }
    virtual void update_list_size() {}
    virtual void Switch_Color() {}
    virtual void Switch_Font() {}
    virtual void Switch_FontSize() {}
    virtual void Switch_TreeView(int /*mode*/) {}
    virtual void Form_Resize() {}
    // 0 normal, 2 maximised.
    virtual void Set_WindowState(int /*state*/) {}
    virtual void Set_ClickInterval(int /*ms*/) {}

    // Opening pages, searching and editing.
    // The window caption (program title, five blanks, the URL of the open page).
    virtual void Set_Caption(const QString& /*caption*/) {}
    // Hides the progress bar label (not visible, width 0).
    virtual void Hide_Progress() {}
    // Sets the item list's item count again and, with cursor_move, moves its selection.
    virtual void Update2_List(bool /*cursor_move*/) {}
    // The system clipboard: emptied, then given the text unless it is "". By default the
    // application's clipboard while a window system runs.
    virtual void Set_Clipboard(const QString& text);

    // System-wide hot keys, the window-state memory, the list's large-font
    // switch and the site tree's node texts, for the settings, jump and hot-key commands.
    // key: F1 112, F5 to F12 116 to 123; modifiers: 1 Alt, 2 Ctrl, 4 Shift, 8 Win (Super).
    // True when the key is now held for the program (the shell grabs it on the X display).
    virtual bool Add_HotKey(int /*id*/, int /*key*/, int /*modifiers*/) { return false; }
    virtual void Remove_HotKey(int /*id*/) {}
    // The state the window-state memory holds (m_fstate): 0 normal, 2 maximised.
    virtual int Get_FormWindowState() const { return 0; }
    // The item list's large-font switch (Boolean property 8).
    virtual void Set_ListLargeFont(bool /*enabled*/) {}
    // The text of the site tree's node with this key ("n1" ...); "" when there is none.
    virtual QString Get_TreeNodeText(const QString& /*key*/) const { return {}; }
    // Whether a Shift key is held down now.
    virtual bool IsShiftDown() const { return false; }

    // The narrowing find, the reading commands and continuous reading.
    // Shows the find dialog modal (between Open_Dlg and Close_Dlg) with the caption, or with
    // its own caption when that is empty; the key lands in g_FindResult, "__escape_cancel__"
    // when the dialog was left with Esc. Without a dialog the slot stays as the caller set it.
    virtual void FindDlg(const QString& /*caption*/) {}
    // C/Migemo when it was opened at start-up (Japanese interface only); null otherwise.
    virtual class MigemoQuery* Migemo() { return nullptr; }
    // Renames every node of the site tree (rename) and shows the current site's node.
    virtual void Update_Tree(bool /*rename*/) {}
    // Switches the all-read timer (100 ms) on or off; each tick that finds the program idle
    // calls VoiceMenu::Next_AllRead.
    virtual void Set_AllReadTimer(bool /*enabled*/) {}

    // The position counter beside the list (index, item count).
    virtual void Set_Counter(int /*index*/, int /*count*/) {}

    // The update exit: the update command marks it just before the jump exit, which then
    // announces it (IsUpdateEnd answers True from here on). After its exit sequence the main
    // window starts the updater (ProgramUpdate::Start_Updater).
    virtual void Set_UpdateEnd() {}

    // Views of the main window: controls refreshed after a dialog, the text line height.
    virtual void Refresh_Controls() {}
    virtual int Get_TextHeight() { return 0; }
};
