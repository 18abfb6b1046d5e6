#pragma once

#include "shell/HotKeys.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;
class QWidget;

namespace shell {

// The task tray and the global hot keys of the main window. Where the desktop has no tray the
// icon cannot be added, and the main tick then minimises the window instead.
class TaskTray final : public QObject {
    Q_OBJECT
public:
    explicit TaskTray(QObject* parent = nullptr);
    ~TaskTray() override;

    void Hook_Form(QWidget* form);
    void Unhook_Form();
    bool IsHooked() const { return m_form != nullptr; }
    void Add_TrayIcon();
    void Delete_TrayIcon();
    bool IsInTray() const { return m_inTray; }
    bool Add_HotKey(int id, int vk, int modifiers);
    void Remove_HotKey(int id);
    GlobalHotKeys* HotKeys() { return m_hotKeys.get(); }

    // Tests decide whether a tray exists; no value asks the desktop again.
    static void setTrayAvailableForTesting(std::optional<bool> available);

signals:
    // A hot key was pressed, or (id 1) the tray icon was clicked.
    void hotkey(int id);

private:
    bool TrayAvailable() const;

    QWidget* m_form = nullptr;
    std::unique_ptr<GlobalHotKeys> m_hotKeys;
    QSystemTrayIcon* m_icon = nullptr;
    bool m_inTray = false;
};

}  // namespace shell
