/*
 * Ties a tray icon and the global hot keys to one form and reports both through the hotkey signal.
 * Hook_Form has to come first: without a form Add_TrayIcon does nothing and Add_HotKey returns
 * false. Unhook_Form, which the destructor also runs, takes everything down again.
 */
#include "shell/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

namespace shell {

namespace {
std::optional<bool> s_trayForTesting;
}  // namespace

void TaskTray::setTrayAvailableForTesting(std::optional<bool> available)
{
    s_trayForTesting = available;
}

TaskTray::TaskTray(QObject* parent) : QObject(parent) {}

TaskTray::~TaskTray()
{
    Unhook_Form();
}

bool TaskTray::TrayAvailable() const
{
    if (s_trayForTesting)
        return *s_trayForTesting;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TaskTray::Hook_Form(QWidget* form)
{
    // Hooking again drops the earlier icon and hot keys, so the caller has to add them anew.
    Unhook_Form();
    m_form = form;
    m_hotKeys = std::make_unique<GlobalHotKeys>();
    connect(m_hotKeys.get(), &GlobalHotKeys::pressed, this, &TaskTray::hotkey);
}

void TaskTray::Unhook_Form()
{
    if (!m_form)
        return;
    // The icon is hidden while m_icon still points to it; this also resets m_inTray.
    Delete_TrayIcon();
    m_hotKeys.reset();
    delete m_icon;
    m_icon = nullptr;
    m_form = nullptr;
}

void TaskTray::Add_TrayIcon()
{
    if (!m_form)
        return;
    if (!TrayAvailable()) {
        m_inTray = false;
        return;
    }
    // The icon is built once per hooking and afterwards only shown or hidden, so the form's icon
    // and title are read at the first call.
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        m_icon->setIcon(m_form->windowIcon().isNull() ? QIcon::fromTheme(QStringLiteral("ferlane")) : m_form->windowIcon());
        m_icon->setToolTip(m_form->windowTitle().left(63));
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Any button acts as hot key 1; a double click has acted at its first press already.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context
                || reason == QSystemTrayIcon::MiddleClick)
                emit hotkey(1);
        });
    }
    m_icon->show();
    m_inTray = true;
}

void TaskTray::Delete_TrayIcon()
{
    if (!m_inTray)
        return;
    if (m_icon)
        m_icon->hide();
    m_inTray = false;
}

bool TaskTray::Add_HotKey(int id, int vk, int modifiers)
{
    return m_hotKeys && m_hotKeys->Add(id, vk, modifiers);
}

void TaskTray::Remove_HotKey(int id)
{
    if (m_hotKeys)
        m_hotKeys->Remove(id);
}

}  // namespace shell
