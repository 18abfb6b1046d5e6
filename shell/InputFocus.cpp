/*
 * Tells whether the keyboard focus of the X display lies with another program. The focus window is
 * asked of the server, then its parents in turn, until one is the program's own, a root window is
 * reached or a query fails. Each step waits for the server's answer.
 */
#include "shell/InputFocus.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>

#include <xcb/xcb.h>

namespace shell {

namespace {

bool isRoot(xcb_connection_t* c, xcb_window_t window)
{
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == window)
            return true;
    }
    return false;
}

bool isOwn(xcb_window_t window)
{
    for (QWindow* w : QGuiApplication::allWindows()) {
        // The handle is tested first, because winId() would create a native window for a QWindow
        // that has none yet.
        if (w->handle() && static_cast<xcb_window_t>(w->winId()) == window)
            return true;
    }
    return false;
}

}  // namespace

xcb_connection_t* QtX11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool FocusWithAnotherProgram()
{
    xcb_connection_t* c = QtX11Connection();
    if (!c)
        return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return false;
    xcb_window_t window = reply->focus;
    std::free(reply);
    // The focus may rest on a child window of one of ours: its ancestors are looked at, up to
    // a bounded depth.
    for (int depth = 0; depth < 16; ++depth) {
        if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || isRoot(c, window) || isOwn(window))
            return false;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        // A window that cannot be queried, such as one closed meanwhile, counts as foreign.
        if (!tree)
            return true;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        // The top of the tree was reached without meeting a window of ours.
        if (parent == XCB_NONE || isRoot(c, parent))
            return true;
        window = parent;
    }
    return true;
}

}  // namespace shell
