#include "platform/KeySender.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// X.h names two event types as macros that would rewrite QEvent::KeyPress and KeyRelease.
#undef KeyPress
#undef KeyRelease

namespace platform {

namespace {

KeySender* g_sender = nullptr;

Qt::KeyboardModifier modifierOf(quint32 vk)
{
    switch (vk) {
    case Vk::Shift: return Qt::ShiftModifier;
    case Vk::Control: return Qt::ControlModifier;
    case Vk::Menu: return Qt::AltModifier;
    case Vk::LWin: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

}  // namespace

SystemKeySender::~SystemKeySender()
{
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

void SystemKeySender::Send(quint32 vk, bool press)
{
    if (!PostToOwnWindow(vk, press))
        SendThroughXTest(vk, press);
}

bool SystemKeySender::PostToOwnWindow(quint32 vk, bool press)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // A window just hidden (into the tray) may still hold the focus until the server says
    // otherwise; it is no longer in front.
    QWindow* window = QGuiApplication::focusWindow();
    if (!window || !window->isVisible())
        return false;
    const int key = qtKeyOfVirtualKey(vk);
    if (key == 0)
        return true;  // ours is in front: a key we cannot name goes nowhere else
    // For a modifier key itself Qt wants the state before the event (QKeyEvent::modifiers()
    // then reports it as the platforms do).
    const int before = m_modifiers;
    const Qt::KeyboardModifier mod = modifierOf(vk);
    if (mod != Qt::NoModifier) {
        if (press)
            m_modifiers |= mod;
        else
            m_modifiers &= ~mod;
    }
    QObject* target = QGuiApplication::focusObject();
    if (!target)
        target = window;
    const QString text = (key >= Qt::Key_A && key <= Qt::Key_Z && !(m_modifiers & ~Qt::ShiftModifier))
                             ? QString(QChar(m_modifiers & Qt::ShiftModifier ? key : key + 32))
                         : (key >= Qt::Key_0 && key <= Qt::Key_9 && m_modifiers == 0) ? QString(QChar(key))
                                                                                       : QString();
    const int modifiers = mod != Qt::NoModifier ? before : m_modifiers;
    QCoreApplication::postEvent(target, new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, key,
                                                      Qt::KeyboardModifiers(modifiers), text));
    return true;
}

bool SystemKeySender::SendThroughXTest(quint32 vk, bool press)
{
    if (!m_displayTried) {
        m_displayTried = true;
        if (qEnvironmentVariableIsSet("DISPLAY")) {
            Display* dpy = XOpenDisplay(nullptr);
            int event = 0, error = 0, major = 0, minor = 0;
            if (dpy && !XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
                XCloseDisplay(dpy);
                dpy = nullptr;
            }
            m_display = dpy;
        }
    }
    Display* dpy = static_cast<Display*>(m_display);
    const unsigned long keysym = keysymOfVirtualKey(vk);
    if (!dpy || keysym == 0)
        return false;
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (code == 0)
        return false;
    const bool sent = XTestFakeKeyEvent(dpy, code, press ? True : False, CurrentTime) != 0;
    XFlush(dpy);
    return sent;
}

static SystemKeySender& systemSender()
{
    static SystemKeySender system;
    return system;
}

KeySender& keySender()
{
    return g_sender ? *g_sender : systemSender();
}

bool sendThroughXTest(quint32 vk, bool press)
{
    return systemSender().SendThroughXTest(vk, press);
}

void setKeySender(KeySender* sender)
{
    g_sender = sender;
}

}  // namespace platform
