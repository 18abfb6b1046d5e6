/*
 * Reads the text selected in another program once the keyboard is idle. SelectedTextOfForeground
 * hands AnyKeyDown to WaitForKeysReleased, which polls it between short nested event loops.
 */
#include "shell/SelectionGrab.h"

#include "shell/InputFocus.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace shell {

namespace {
// A plain bool is enough against re-entry, which comes from the nested event loop on the same
// thread.
bool s_waiting = false;
constexpr int kPollMs = 10;
}  // namespace

bool WaitForKeysReleased(const std::function<bool()>& anyKeyDown, int limitMs)
{
    if (s_waiting)
        return false;
    s_waiting = true;
    QElapsedTimer clock;
    clock.start();
    bool released = false;
    while (true) {
        // The keys are tested before the clock, so a limit of 0 still gets one look.
        if (!anyKeyDown()) {
            released = true;
            break;
        }
        if (clock.elapsed() >= limitMs)
            break;
        QEventLoop loop;
        QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    s_waiting = false;
    return released;
}

bool AnyKeyDown()
{
    xcb_connection_t* c = QtX11Connection();
    if (!c)
        return false;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!reply)
        return false;
    bool down = false;
    // The reply has one bit for each key code, so a non-zero byte means a held key.
    for (quint8 byte : reply->keys)
        down = down || byte != 0;
    std::free(reply);
    return down;
}

QString SelectedTextOfForeground(int waitLimitMs)
{
    WaitForKeysReleased(AnyKeyDown, waitLimitMs);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return {};
    return clipboard->text(QClipboard::Selection);
}

}  // namespace shell
