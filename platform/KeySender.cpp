#include "platform/KeySender.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// X.h names two event types as macros that would rewrite QEvent::KeyPress and KeyRelease.
#undef KeyPress
#undef KeyRelease

namespace platform {

namespace {

KeySender* g_sender = nullptr;

struct KeyCodes {
    quint32 vk;
    int qt;
    unsigned long keysym;
};

// The keys the program sends: modifiers, the few control keys, letters, digits and F1-F12.
const KeyCodes kFixed[] = {
    {8, Qt::Key_Backspace, XK_BackSpace}, {9, Qt::Key_Tab, XK_Tab},         {13, Qt::Key_Return, XK_Return},
    {16, Qt::Key_Shift, XK_Shift_L},      {17, Qt::Key_Control, XK_Control_L}, {18, Qt::Key_Alt, XK_Alt_L},
    {19, Qt::Key_Pause, XK_Pause},        {27, Qt::Key_Escape, XK_Escape},   {32, Qt::Key_Space, XK_space},
    {33, Qt::Key_PageUp, XK_Prior},       {34, Qt::Key_PageDown, XK_Next},   {35, Qt::Key_End, XK_End},
    {36, Qt::Key_Home, XK_Home},          {37, Qt::Key_Left, XK_Left},       {38, Qt::Key_Up, XK_Up},
    {39, Qt::Key_Right, XK_Right},        {40, Qt::Key_Down, XK_Down},       {45, Qt::Key_Insert, XK_Insert},
    {46, Qt::Key_Delete, XK_Delete},      {91, Qt::Key_Meta, XK_Super_L},    {93, Qt::Key_Menu, XK_Menu},
};

Qt::KeyboardModifier modifierOf(quint32 vk)
{
    switch (vk) {
    case 16: return Qt::ShiftModifier;
    case 17: return Qt::ControlModifier;
    case 18: return Qt::AltModifier;
    case 91: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

}  // namespace

int qtKeyOfVirtualKey(quint32 vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<int>(vk);  // Qt::Key_A.. and Qt::Key_0.. are the character codes
    if (vk >= 112 && vk <= 123)
        return Qt::Key_F1 + static_cast<int>(vk - 112);
    for (const KeyCodes& k : kFixed)
        if (k.vk == vk)
            return k.qt;
    return 0;
}

unsigned long keysymOfVirtualKey(quint32 vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= 112 && vk <= 123)
        return XK_F1 + (vk - 112);
    for (const KeyCodes& k : kFixed)
        if (k.vk == vk)
            return k.keysym;
    return 0;
}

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
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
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

void SystemKeySender::SendThroughXTest(quint32 vk, bool press)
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
        return;
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (code == 0)
        return;
    XTestFakeKeyEvent(dpy, code, press ? True : False, CurrentTime);
    XFlush(dpy);
}

KeySender& keySender()
{
    static SystemKeySender system;
    return g_sender ? *g_sender : system;
}

void setKeySender(KeySender* sender)
{
    g_sender = sender;
}

}  // namespace platform
