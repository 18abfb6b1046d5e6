#pragma once

#include "MenuTestSupport.h"

#include "core/GlobalDef.h"

#include <QMap>
#include <QStringList>

// A main window that records every request of the jump, hot-key and settings commands and
// whose exit flags, window-state memory and tree nodes a test sets.
class CommandHost final : public HeadlessMenuHost {
public:
    void Open_Dlg() override { calls.append(QStringLiteral("Open_Dlg")); }
    void Close_Dlg() override { calls.append(QStringLiteral("Close_Dlg")); }
    void Set_End() override { end = true; }
    bool IsEnd() const override { return end; }
    void Set_EmergencyEnd() override { emergencyEnd = true; }
    bool IsEmergencyEnd() const override { return emergencyEnd; }
    bool IsUpdateEnd() const override { return updateEnd; }
    void Set_GoingInTray() override { goingInTray = true; }
    bool IsGoingInTray() const override { return goingInTray; }
    void Update_List(bool centerize) override { calls.append(QStringLiteral("Update_List %1").arg(centerize)); }
    void Update_CursorTree(int idx, bool visible) override
    {
        calls.append(QStringLiteral("Update_CursorTree %1 %2").arg(idx).arg(visible));
    }
    void Init_Tree() override { calls.append(QStringLiteral("Init_Tree")); }
    void Switch_FontSize() override { calls.append(QStringLiteral("Switch_FontSize")); }
    void Switch_TreeView(int mode) override { calls.append(QStringLiteral("Switch_TreeView %1").arg(mode)); }
    void Set_WindowState(int state) override { calls.append(QStringLiteral("Set_WindowState %1").arg(state)); }
    bool Add_HotKey(int id, int key, int modifiers) override
    {
        calls.append(QStringLiteral("Add_HotKey %1 %2 %3").arg(id).arg(key).arg(modifiers));
        return true;
    }
    void Remove_HotKey(int id) override { calls.append(QStringLiteral("Remove_HotKey %1").arg(id)); }
    void Set_Clipboard(const QString& text) override { clipboard.append(text); }
    int Get_FormWindowState() const override { return formState; }
    void Set_ListLargeFont(bool enabled) override { calls.append(QStringLiteral("Set_ListLargeFont %1").arg(enabled)); }
    QString Get_TreeNodeText(const QString& key) const override { return nodes.value(key); }
    bool IsShiftDown() const override { return shift; }

    // The calls whose text starts with the prefix.
    QStringList callsStartingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& call : calls)
            if (call.startsWith(prefix))
                out.append(call);
        return out;
    }

    QStringList calls;
    QStringList clipboard;
    QMap<QString, QString> nodes;
    bool end = false;
    bool emergencyEnd = false;
    bool updateEnd = false;
    bool goingInTray = false;
    bool shift = false;
    int formState = 0;
};

// Starts the session's voice menu with this main window in place of the recording one.
inline bool startWithHost(MenuSession& s, MenuHost& host)
{
    return s.startWith(host, s.dialogs);
}

// Ends the session's voice menu and starts it again on the settings as option.ini holds them.
inline bool restartWithHost(MenuSession& s, MenuHost& host)
{
    s.vm.reset();
    s.settings.InitInstance();
    return startWithHost(s, host);
}
