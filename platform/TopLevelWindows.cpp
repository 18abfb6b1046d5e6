#include "platform/TopLevelWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace platform {

// libX11 is loaded at the first question, so that a program without a display, and the tests,
// never need it.
struct X11TopLevelWindows::Impl {
    void* lib = nullptr;
    Display* display = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) xfree = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XFlush) flush = nullptr;
    bool tried = false;

    template <typename T>
    bool bind(T& slot, const char* name)
    {
        slot = reinterpret_cast<T>(dlsym(lib, name));
        return slot != nullptr;
    }

    bool ready()
    {
        if (tried)
            return display != nullptr;
        tried = true;
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return false;
        lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        if (!bind(openDisplay, "XOpenDisplay") || !bind(closeDisplay, "XCloseDisplay") ||
            !bind(internAtom, "XInternAtom") || !bind(getWindowProperty, "XGetWindowProperty") ||
            !bind(xfree, "XFree") || !bind(sendEvent, "XSendEvent") || !bind(flush, "XFlush"))
            return false;
        display = openDisplay(nullptr);
        return display != nullptr;
    }

    Window root() const { return DefaultRootWindow(display); }

    QByteArray property(Window window, const char* name, Atom type)
    {
        Atom actualType;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        const Atom atom = internAtom(display, name, False);
        if (getWindowProperty(display, window, atom, 0, 1 << 16, False, type, &actualType, &format,
                              &count, &after, &data) != Success ||
            !data)
            return {};
        const int unit = format == 32 ? sizeof(long) : format / 8;
        QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count) * unit);
        xfree(data);
        return bytes;
    }

    QList<Window> clients()
    {
        const QByteArray bytes = property(root(), "_NET_CLIENT_LIST", XA_WINDOW);
        QList<Window> list;
        for (qsizetype i = 0; i + qsizetype(sizeof(long)) <= bytes.size(); i += sizeof(long)) {
            long id;
            std::memcpy(&id, bytes.constData() + i, sizeof id);
            list.append(static_cast<Window>(id));
        }
        return list;
    }

    QString windowClass(Window window)
    {
        // WM_CLASS holds the instance name and the class name, each ended by a NUL.
        const QList<QByteArray> parts = property(window, "WM_CLASS", XA_STRING).split('\0');
        return parts.size() >= 2 ? QString::fromLocal8Bit(parts[1]) : QString();
    }

    QString title(Window window)
    {
        const QByteArray utf8 = property(window, "_NET_WM_NAME",
                                         internAtom(display, "UTF8_STRING", False));
        return utf8.isEmpty() ? QString::fromLocal8Bit(property(window, "WM_NAME", XA_STRING))
                              : QString::fromUtf8(utf8);
    }

    Window find(const QString& title, const QString& cls)
    {
        if (!ready())
            return 0;
        for (Window w : clients()) {
            if (this->title(w) == title && (cls.isEmpty() || windowClass(w) == cls))
                return w;
        }
        return 0;
    }

    void message(Window window, const char* type, long data0)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = internAtom(display, type, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = data0;
        event.xclient.data.l[1] = CurrentTime;
        sendEvent(display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        flush(display);
    }
};

X11TopLevelWindows::X11TopLevelWindows() : m_impl(std::make_unique<Impl>()) {}

X11TopLevelWindows::~X11TopLevelWindows()
{
    if (m_impl->display)
        m_impl->closeDisplay(m_impl->display);
}

bool X11TopLevelWindows::classExists(const QString& windowClass)
{
    if (!m_impl->ready())
        return false;
    for (Window w : m_impl->clients()) {
        if (m_impl->windowClass(w) == windowClass)
            return true;
    }
    return false;
}

bool X11TopLevelWindows::titleExists(const QString& title, const QString& windowClass)
{
    return m_impl->find(title, windowClass) != 0;
}

void X11TopLevelWindows::close(const QString& title)
{
    if (const Window w = m_impl->find(title, {}))
        m_impl->message(w, "_NET_CLOSE_WINDOW", 0);
}

void X11TopLevelWindows::activate(const QString& title)
{
    if (const Window w = m_impl->find(title, {}))
        m_impl->message(w, "_NET_ACTIVE_WINDOW", 2);
}

void X11TopLevelWindows::clickButton(const QString& /*title*/, int /*controlId*/)
{
    // X11 windows have no numbered child controls that another program could press.
}

bool FakeTopLevelWindows::classExists(const QString& windowClass)
{
    for (const Window& w : windows) {
        if (w.windowClass == windowClass)
            return true;
    }
    return false;
}

bool FakeTopLevelWindows::titleExists(const QString& title, const QString& windowClass)
{
    for (const Window& w : windows) {
        if (w.title == title && (windowClass.isEmpty() || w.windowClass == windowClass))
            return true;
    }
    return false;
}

void FakeTopLevelWindows::close(const QString& title)
{
    actions.append(QStringLiteral("close ") + title);
    windows.removeIf([&](const Window& w) { return w.title == title; });
}

void FakeTopLevelWindows::activate(const QString& title)
{
    actions.append(QStringLiteral("activate ") + title);
}

void FakeTopLevelWindows::clickButton(const QString& title, int controlId)
{
    actions.append(QStringLiteral("click %1 %2").arg(title).arg(controlId));
}

namespace {
std::mutex g_mutex;
std::unique_ptr<TopLevelWindows> g_windows;
}  // namespace

TopLevelWindows& topLevelWindows()
{
    std::lock_guard lock(g_mutex);
    if (!g_windows)
        g_windows = std::make_unique<X11TopLevelWindows>();
    return *g_windows;
}

void setTopLevelWindows(std::unique_ptr<TopLevelWindows> windows)
{
    std::lock_guard lock(g_mutex);
    g_windows = std::move(windows);
}

}  // namespace platform
