/*
 * Finds desktop windows by class or title and sends requests about them to the window manager,
 * over an XCB connection set up on first use. A query reads the root window's client list, sends
 * the property requests for the listed windows, and only then collects the replies. Closing and
 * activating look the window up by title first, then send a client message to the root window. A
 * fake with a plain list and an action log offers the same interface, and a mutex-guarded global
 * holds the service in use.
 */
#include "platform/TopLevelWindows.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

// Asked over the toolkit's own display connection where the program has a window on X11, else
// over one of its own (the driver, tests); every question about the windows goes out at once
// and waits for the display once, however many windows the desktop has.
struct X11TopLevelWindows::Impl {
    // The order must match the names array in ready(), since these values index both the names and
    // the atoms.
    enum AtomId { ClientList, NetWmName, Utf8String, CloseWindow, ActiveWindow, AtomCount };

    std::mutex mutex;
    bool tried = false;
    xcb_connection_t* connection = nullptr;
    // True only for a connection made by xcb_connect below; the toolkit's connection must not be
    // disconnected from here.
    bool own = false;
    xcb_window_t root = 0;
    xcb_atom_t atoms[AtomCount] = {};
    QMetaObject::Connection applicationGone;

    ~Impl()
    {
        // The handler captures this, so it is detached before the members go away.
        QObject::disconnect(applicationGone);
        if (own && connection)
            xcb_disconnect(connection);
    }

    // Sets up the connection, root window and atoms on the first call; later calls return the
    // stored pointer. A failed first attempt is not repeated, and the pointer becomes null again
    // when the toolkit's application object is destroyed, so each caller has to handle null.
    xcb_connection_t* ready()
    {
        const std::lock_guard lock(mutex);
        if (tried)
            return connection;
        tried = true;
        int screenNumber = 0;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (x11 && x11->connection()) {
            connection = x11->connection();
            // The toolkit's connection ends with the application object.
            applicationGone = QObject::connect(qGuiApp, &QObject::destroyed, [this] {
                const std::lock_guard lock(mutex);
                connection = nullptr;
            });
            // The toolkit's connection does not say which screen is the default, so the number is
            // parsed from DISPLAY: ":0.1" gives screen 1. The host string is allocated by XCB and
            // must be freed here.
            char* host = nullptr;
            int display = 0;
            if (xcb_parse_display(nullptr, &host, &display, &screenNumber))
                std::free(host);
        } else {
            if (qEnvironmentVariableIsEmpty("DISPLAY"))
                return nullptr;
            connection = xcb_connect(nullptr, &screenNumber);
            // xcb_connect reports failure through the connection's error state, not through null,
            // and even a failed connection has to be released with xcb_disconnect.
            if (xcb_connection_has_error(connection)) {
                xcb_disconnect(connection);
                connection = nullptr;
                return nullptr;
            }
            own = true;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Stops on the last screen if the number is too high: with two screens and number 5, one
        // step leaves rem at 1 and the loop ends.
        for (int i = 0; i < screenNumber && it.rem > 1; ++i)
            xcb_screen_next(&it);
        root = it.data ? it.data->root : 0;
        static const char* const names[AtomCount] = {"_NET_CLIENT_LIST", "_NET_WM_NAME", "UTF8_STRING",
                                                     "_NET_CLOSE_WINDOW", "_NET_ACTIVE_WINDOW"};
        xcb_intern_atom_cookie_t cookies[AtomCount];
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
        // Replies are read only after all requests are sent, so the atoms share one wait. An atom
        // without a reply stays 0.
        for (int i = 0; i < AtomCount; ++i) {
            if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
                atoms[i] = reply->atom;
                std::free(reply);
            }
        }
        return connection;
    }

    // Only sends the request; answer() collects it. The length counts 32-bit units, so at most
    // 65536 * 4 = 262144 bytes of the value come back.
    xcb_get_property_cookie_t ask(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        return xcb_get_property(c, 0, window, property, type, 0, 1 << 16);
    }

    // The value of a property asked for; empty for a window gone in the meantime.
    static QByteArray answer(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        if (!reply)
            return {};
        const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return bytes;
    }

    std::vector<xcb_window_t> clients(xcb_connection_t* c)
    {
        const QByteArray bytes = answer(c, ask(c, root, atoms[ClientList], XCB_ATOM_WINDOW));
        // Each window id takes four bytes, so a 12-byte value gives three windows; an empty answer
        // gives an empty list.
        std::vector<xcb_window_t> list(static_cast<size_t>(bytes.size()) / sizeof(xcb_window_t));
        if (!list.empty())
            std::memcpy(list.data(), bytes.constData(), list.size() * sizeof(xcb_window_t));
        return list;
    }

    static QString classOf(const QByteArray& wmClass)
    {
        // WM_CLASS holds the instance name and the class name, each ended by a NUL.
        const QList<QByteArray> parts = wmClass.split('\0');
        // "xterm", NUL, "XTerm", NUL splits into "xterm", "XTerm" and an empty part, and "XTerm"
        // is returned. With fewer than two parts the class is empty.
        return parts.size() >= 2 ? QString::fromLocal8Bit(parts[1]) : QString();
    }

    bool anyOfClass(const QString& windowClass)
    {
        xcb_connection_t* c = ready();
        if (!c)
            return false;
        const std::vector<xcb_window_t> windows = clients(c);
        std::vector<xcb_get_property_cookie_t> cookies;
        cookies.reserve(windows.size());
        for (xcb_window_t w : windows)
            cookies.push_back(ask(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
        bool found = false;
        for (const xcb_get_property_cookie_t& cookie : cookies) {
            // A reply nobody reads would stay queued in the connection, so the rest are discarded
            // once a match is found.
            if (found)
                xcb_discard_reply(c, cookie.sequence);
            else
                found = classOf(answer(c, cookie)) == windowClass;
        }
        return found;
    }

    // Returns the first window in client-list order whose title equals the given one exactly and,
    // unless cls is empty, whose class does too. 0 means no match or no display.
    xcb_window_t find(const QString& title, const QString& cls)
    {
        xcb_connection_t* c = ready();
        if (!c)
            return 0;
        struct Asked {
            xcb_window_t window;
            xcb_get_property_cookie_t utf8, latin, wmClass;
        };
        std::vector<Asked> asked;
        for (xcb_window_t w : clients(c)) {
            Asked a{w, ask(c, w, atoms[NetWmName], atoms[Utf8String]), ask(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING), {}};
            // wmClass holds a real cookie only when a class was given, so each later use must sit
            // behind the same test.
            if (!cls.isEmpty())
                a.wmClass = ask(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            asked.push_back(a);
        }
        xcb_window_t found = 0;
        for (const Asked& a : asked) {
            if (found) {
                xcb_discard_reply(c, a.utf8.sequence);
                xcb_discard_reply(c, a.latin.sequence);
                if (!cls.isEmpty())
                    xcb_discard_reply(c, a.wmClass.sequence);
                continue;
            }
            const QByteArray utf8 = answer(c, a.utf8);
            const QByteArray latin = answer(c, a.latin);
            // The UTF-8 title wins; the older WM_NAME counts only when the former is missing or
            // empty.
            const QString name = utf8.isEmpty() ? QString::fromLocal8Bit(latin) : QString::fromUtf8(utf8);
            // Worked out before the titles are compared, so the class reply is consumed even when
            // the title differs.
            const bool classMatches = cls.isEmpty() || classOf(answer(c, a.wmClass)) == cls;
            if (name == title && classMatches)
                found = a.window;
        }
        return found;
    }

    // Accepts the 0 that find() returns for no match and then does nothing, so its result can be
    // passed straight in.
    void message(xcb_window_t window, AtomId type, uint32_t data0)
    {
        xcb_connection_t* c = ready();
        if (!c || !window)
            return;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atoms[type];
        // _NET_ACTIVE_WINDOW expects the source and then the time, _NET_CLOSE_WINDOW the time and
        // then the source. XCB_CURRENT_TIME is 0, so a close with data0 of 0 is right in either
        // order.
        event.data.data32[0] = data0;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // Window manager requests go to the root window with these two masks, which is how the
        // manager gets to see them.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        // No reply is awaited, so without the flush the event could sit in the output buffer.
        xcb_flush(c);
    }
};

X11TopLevelWindows::X11TopLevelWindows() : m_impl(std::make_unique<Impl>()) {}

X11TopLevelWindows::~X11TopLevelWindows() = default;

bool X11TopLevelWindows::classExists(const QString& windowClass)
{
    return m_impl->anyOfClass(windowClass);
}

bool X11TopLevelWindows::titleExists(const QString& title, const QString& windowClass)
{
    return m_impl->find(title, windowClass) != 0;
}

void X11TopLevelWindows::close(const QString& title)
{
    m_impl->message(m_impl->find(title, {}), Impl::CloseWindow, 0);
}

void X11TopLevelWindows::activate(const QString& title)
{
    // As the source indication, 2 marks a request from a pager or similar tool acting directly for
    // the user.
    m_impl->message(m_impl->find(title, {}), Impl::ActiveWindow, 2);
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

// Logs the request even when no window matches, and removes every window with the title, where the
// X11 service messages only the first.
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
// Guards the pointer, not the use of the object: setting a new service destroys the old one, so
// references handed out earlier must no longer be in use.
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
