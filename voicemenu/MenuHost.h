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
    // The tree follows the menu's current site, renaming every node first when asked.
    virtual void Update_Tree(bool /*node_rename*/) {}
    // The list's rows are drawn again with the same menu; the cursor row placed when asked.
    virtual void Update2_List(bool /*cursor_move*/) {}
    // Redraws list, toolbar and tree (after a dialog).
    virtual void Refresh_Controls() {}
    // The height in pixels of one line of the message box; 0 before the first layout.
    virtual int Get_TextHeight() { return 0; }
};
