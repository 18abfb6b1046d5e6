/*
 * Claims key chords from the X server as passive grabs on the root window and reports their
 * presses as a Qt signal. The constructor borrows Qt's own connection and installs the event
 * filter; without a connection, m_connection stays null and Add refuses each request. Add turns a
 * virtual-key code into a keysym, then a keycode, grabs it once per lock-key combination and
 * records it in m_grabs. The event filter matches key events against that list, and the removals
 * and the destructor undo what it holds.
 */
#include "shell/HotKeys.h"

#include "core/GlobalDef.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <iterator>

namespace shell {

namespace {
constexpr quint16 kShift = XCB_MOD_MASK_SHIFT;
constexpr quint16 kLock = XCB_MOD_MASK_LOCK;
constexpr quint16 kControl = XCB_MOD_MASK_CONTROL;
// X gives Alt, Num Lock and Super no fixed bits; Mod1, Mod2 and Mod4 are their customary places.
constexpr quint16 kAlt = XCB_MOD_MASK_1;
constexpr quint16 kNumLock = XCB_MOD_MASK_2;
constexpr quint16 kSuper = XCB_MOD_MASK_4;
// Caps Lock and Num Lock do not change a chord.
constexpr quint16 kIgnored[] = {0, kLock, kNumLock, kLock | kNumLock};
}  // namespace

GlobalHotKeys::GlobalHotKeys(QObject* parent) : QObject(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) {
        GlobalDef::Log(QStringLiteral("mainform:hotkey: no X11 display, the global hot keys are off"));
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) {
        GlobalDef::Log(QStringLiteral("mainform:hotkey: no X11 screen, the global hot keys are off"));
        return;
    }
    m_connection = c;
    m_root = screen->root;
    // Comes last, so a set m_connection also tells the destructor that there is a filter to take
    // out.
    qGuiApp->installNativeEventFilter(this);
}

GlobalHotKeys::~GlobalHotKeys()
{
    RemoveAll();
    if (m_connection && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

// The two sets of bits differ: ModControl | ModShift is 2 + 4 = 6 and becomes 4 + 1 = 5 in X11.
quint16 GlobalHotKeys::X11Mask(int modifiers)
{
    quint16 mask = 0;
    if (modifiers & ModAlt)
        mask |= kAlt;
    if (modifiers & ModControl)
        mask |= kControl;
    if (modifiers & ModShift)
        mask |= kShift;
    if (modifiers & ModWin)
        mask |= kSuper;
    return mask;
}

// F5 is 116 and gives 0xffbe + 4 = 0xffc2. Digits are their own keysyms, while letters go to lower
// case ('A', 65, becomes 97), the keysym of the key without Shift.
quint32 GlobalHotKeys::KeysymOf(int vk)
{
    if (vk >= 112 && vk <= 135)  // F1 to F24
        return 0xffbe + (vk - 112);
    if ((vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 'a';
    return 0;
}

quint8 GlobalHotKeys::KeycodeOf(quint32 keysym)
{
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (m_keysyms.empty()) {
        // Read once for all the keys; the display says when the keyboard changes.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
        if (!reply)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        m_keysymsPerKeycode = reply->keysyms_per_keycode;
        std::free(reply);
    }
    if (m_keysymsPerKeycode <= 0)
        return 0;
    // The mapping is one flat run of `per` keysyms for each keycode. With a lowest keycode of 8
    // and 7 keysyms each, index 212 lies in group 30 and gives keycode 38.
    const size_t per = static_cast<size_t>(m_keysymsPerKeycode);
    for (size_t i = 0; i < m_keysyms.size(); ++i) {
        if (m_keysyms[i] == keysym)
            return static_cast<quint8>(setup->min_keycode + i / per);
    }
    return 0;
}

bool GlobalHotKeys::Add(int id, int vk, int modifiers)
{
    if (!m_connection)
        return false;
    // An id holds one chord at a time. The old one goes first, so it is lost even when the new one
    // is then refused.
    Remove(id);
    const quint8 keycode = KeycodeOf(KeysymOf(vk));
    if (!keycode)
        return false;
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    const Grab grab{id, keycode, X11Mask(modifiers)};
    // The four grabs go out together; asking about the last one first waits for the display
    // once, and the earlier answers have come with it.
    xcb_void_cookie_t cookies[std::size(kIgnored)];
    for (size_t i = 0; i < std::size(kIgnored); ++i)
        cookies[i] = xcb_grab_key_checked(c, 1, m_root, grab.mask | kIgnored[i], keycode, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC);
    bool ok = true;
    // The loop goes on after a refusal, so that each cookie's error is fetched and freed.
    for (size_t i = std::size(kIgnored); i-- > 0;) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookies[i])) {
            std::free(error);
            ok = false;
        }
    }
    // Some of the four may have been granted, so all are released; X ignores the release of a grab
    // that is not held.
    if (!ok) {
        // Another program holds the chord: the key simply does not work.
        Ungrab(grab);
        return false;
    }
    m_grabs.append(grab);
    return true;
}

void GlobalHotKeys::Ungrab(const Grab& grab)
{
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    for (quint16 extra : kIgnored)
        xcb_ungrab_key(c, grab.keycode, m_root, grab.mask | extra);
    // xcb only queues the requests, and no answer is awaited here that would send them.
    xcb_flush(c);
}

void GlobalHotKeys::Remove(int id)
{
    // Backwards, so that removing an entry does not shift those still to be looked at.
    for (int i = m_grabs.size() - 1; i >= 0; --i) {
        if (m_grabs[i].id == id) {
            Ungrab(m_grabs[i]);
            m_grabs.removeAt(i);
        }
    }
}

void GlobalHotKeys::RemoveAll()
{
    while (!m_grabs.isEmpty())
        Remove(m_grabs.first().id);
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is no part of the type.
    const quint8 type = event->response_type & 0x7f;
    // Stands before the test for grabs, as the table may be filled while none is held. The next
    // KeycodeOf reads it anew, and false lets Qt see the notice too.
    if (type == XCB_MAPPING_NOTIFY) {
        m_keysyms.clear();
        return false;
    }
    if (m_grabs.isEmpty())
        return false;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Drops lock keys and mouse buttons: Ctrl with Num Lock is 4 + 16 = 20 and becomes 4, as
    // stored in the grab.
    const quint16 state = key->state & (kShift | kControl | kAlt | kSuper);
    for (const Grab& grab : m_grabs) {
        if (grab.keycode == key->detail && grab.mask == state) {
            // Acted on after the event has been dispatched, outside the native filter.
            if (type == XCB_KEY_PRESS)
                QMetaObject::invokeMethod(this, [this, id = grab.id] { emit pressed(id); }, Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

}  // namespace shell
