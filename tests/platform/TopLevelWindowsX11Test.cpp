/*
 * Tests the lookup of top-level windows against a real X server. The fixture plays the window
 * manager over its own xcb connection: it creates windows with classes and titles, publishes their
 * ids on the root window, and receives the messages that X11TopLevelWindows sends there. The two
 * sides share nothing but the server, so the fixture must finish a round trip before the class
 * under test looks. Without the xcb platform the tests are skipped.
 */
#include "platform/TopLevelWindows.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A desktop as a window manager describes it: top-level windows with a class and titles, listed
// in _NET_CLIENT_LIST on the root; the test's own connection also takes the requests a window
// manager would (close, activate).
class Desktop : public ::testing::Test {
protected:
    // A skip here passes over the test body but not TearDown, which therefore has to cope with a
    // connection that was never made.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under tests/shell/run-on-xvfb.sh)";
        int screen = 0;
        c = xcb_connect(nullptr, &screen);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // xcb gives the default screen as an index, and its iterator can only step forward one at
        // a time.
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&it);
        root = it.data->root;
        // The server lets only one client at a time select this mask on a root window, so a
        // running window manager would keep the fixture from getting it. Messages sent to the root
        // for the window manager arrive through it.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    void TearDown() override
    {
        if (!c)
            return;
        // A property on the root outlives the connection that set it. Left in place, it would show
        // the next test a list of windows that are gone.
        xcb_delete_property(c, root, atom("_NET_CLIENT_LIST"));
        sync();
        xcb_disconnect(c);
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create an atom it does not know yet. The reply is allocated by
        // xcb and belongs to the caller; without a reply the atom is 0.
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }
    // The server handles the requests of one connection in order, so once this reply is here
    // everything sent before it has taken effect and other connections can see it.
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    void set(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray& value)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, static_cast<uint32_t>(value.size()),
                            value.constData());
    }
    // A window with WM_CLASS "<instance>\0<cls>\0" and, where given, a UTF-8 and a Latin-1 title.
    xcb_window_t add(const QByteArray& cls, const QByteArray& utf8Title = {}, const QByteArray& latinTitle = {})
    {
        // The window is never mapped, as only its properties count. It stays unknown to the
        // program until publish() writes the list.
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        set(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("inst") + '\0' + cls + '\0');
        if (!utf8Title.isEmpty())
            set(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), utf8Title);
        if (!latinTitle.isEmpty())
            set(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, latinTitle);
        listed.push_back(w);
        return w;
    }
    void publish()
    {
        // With format 32 the length counts window ids, not bytes as in set().
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                            static_cast<uint32_t>(listed.size()), listed.data());
        sync();
    }
    // The client message the program sent to the root, waiting for the display a bounded
    // number of times.
    xcb_client_message_event_t request()
    {
        for (int round = 0; round < 200; ++round) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                // The top bit marks an event that came from another client through SendEvent, as
                // these messages do, so it is masked off before the comparison.
                const bool message = (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE;
                xcb_client_message_event_t m{};
                if (message)
                    std::memcpy(&m, e, sizeof m);
                std::free(e);
                if (message)
                    return m;
            }
            sync();
        }
        // An all-zero message, with window 0, tells the caller that nothing came in 200 round
        // trips.
        return {};
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::vector<xcb_window_t> listed;
};

TEST_F(Desktop, ClassesAndTitlesAreFoundAmongManyWindowsAndWindowsGoneMeanwhile)
{
    for (int i = 0; i < 60; ++i)
        add("Other" + QByteArray::number(i), "Window " + QByteArray::number(i));
    // Listed, but closed before anyone asks: its questions come back as errors.
    const xcb_window_t gone = add("Gone", "Gone");
    xcb_destroy_window(c, gone);
    add("JFWUI2", {}, "JAWS");
    add("#32770", QByteArray("WinPin ") + "\xe8\xa8\xad\xe5\xae\x9a", "WinPin latin");
    add("#32770", {}, "WinPin");
    publish();

    platform::X11TopLevelWindows windows;
    EXPECT_TRUE(windows.classExists(QStringLiteral("JFWUI2")));
    EXPECT_TRUE(windows.classExists(QStringLiteral("Other0")));
    EXPECT_FALSE(windows.classExists(QStringLiteral("Gone")));
    // A class must match as a whole: "JFWUI" is only the beginning of one that exists.
    EXPECT_FALSE(windows.classExists(QStringLiteral("JFWUI")));
    // The UTF-8 title comes first; WM_NAME only where there is none.
    EXPECT_TRUE(windows.titleExists(QStringLiteral("WinPin 設定"), QStringLiteral("#32770")));
    EXPECT_FALSE(windows.titleExists(QStringLiteral("WinPin latin")));
    EXPECT_TRUE(windows.titleExists(QStringLiteral("WinPin"), QStringLiteral("#32770")));
    // Both the title and the class exist, but on different windows.
    EXPECT_FALSE(windows.titleExists(QStringLiteral("WinPin"), QStringLiteral("Other1")));
    EXPECT_TRUE(windows.titleExists(QStringLiteral("Window 59")));
    EXPECT_FALSE(windows.titleExists(QStringLiteral("Gone")));
    // The connection keeps answering after the errors and the discarded answers.
    EXPECT_TRUE(windows.titleExists(QStringLiteral("JAWS"), QStringLiteral("JFWUI2")));
}

TEST_F(Desktop, CloseAndActivateAskTheWindowManagerForTheWindowWithTheTitle)
{
    add("A", "First");
    const xcb_window_t target = add("B", {}, "Second");
    publish();
    platform::X11TopLevelWindows windows;

    windows.close(QStringLiteral("Second"));
    xcb_client_message_event_t m = request();
    EXPECT_EQ(m.window, target);
    EXPECT_EQ(m.type, atom("_NET_CLOSE_WINDOW"));
    EXPECT_EQ(m.format, 32);

    windows.activate(QStringLiteral("Second"));
    m = request();
    EXPECT_EQ(m.window, target);
    EXPECT_EQ(m.type, atom("_NET_ACTIVE_WINDOW"));
    // The source indication of the window manager specification: 2 stands for a pager or a direct
    // user action.
    EXPECT_EQ(m.data.data32[0], 2u);

    // No window with the title: nothing is asked.
    windows.close(QStringLiteral("Third"));
    EXPECT_EQ(request().window, 0u);
}

TEST_F(Desktop, WithoutAWindowManagerNoWindowIsThere)
{
    // Nothing was published, so the root carries no list to read.
    platform::X11TopLevelWindows windows;
    EXPECT_FALSE(windows.classExists(QStringLiteral("JFWUI2")));
    EXPECT_FALSE(windows.titleExists(QStringLiteral("WinPin")));
}

}  // namespace
