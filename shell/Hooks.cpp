/*
 * Turns Qt key and menu events into callbacks through event filters on the whole application. Each
 * hook has one filter in a static slot and one event source shared with the caller: Start ends any
 * running hook, installs a new filter and returns the source, on which the caller sets its
 * callbacks. For keys, a callback that sets cancel makes the filter return true, and Qt then
 * delivers the event no further. End cuts the source off first and removes the filter after that.
 */
#include "shell/Hooks.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "shell/KeyInput.h"
#include "shell/PulldownSpeech.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace shell {

bool KeyboardHookEvent::FireGetMessage(int keyCode, bool keyDown, bool extension, bool alt)
{
    bool cancel = false;
    // Without a receiver cancel stays false, so the key goes on to its widget.
    if (OnKeyEvent)
        OnKeyEvent(keyCode, keyDown, extension, alt, cancel);
    return cancel;
}

bool AltTabHookEvent::FireAltTabEvent()
{
    bool cancel = false;
    if (OnAltTabEvent)
        OnAltTabEvent(cancel);
    return cancel;
}

bool AltTabHookEvent::FireAltReleaseEvent()
{
    bool cancel = false;
    if (OnAltReleaseEvent)
        OnAltReleaseEvent(cancel);
    return cancel;
}

bool PulldownMenuHookEvent::FirePulldownMenuEvent(QString& text, bool& disable)
{
    bool cancel = false;
    if (OnPulldownMenuEvent)
        OnPulldownMenuEvent(text, disable, cancel);
    return cancel;
}

namespace {

// A key event travels from the window to the focused widget and on to its parents while
// nobody takes it; the hooks see it once, at the widget it was first meant for.
bool FirstDelivery(QObject* watched)
{
    // Qt hands a key to the QWindow before the widgets; that object is no QWidget, so it is passed
    // over here and the key is not reported twice.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    QWidget* focus = QApplication::focusWidget();
    return focus ? w == focus : w->isWindow();
}

class KeyFilter final : public QObject {
public:
    std::shared_ptr<KeyboardHookEvent> source;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !source || !FirstDelivery(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        // X repeats a held key as release and press pairs; a held key is one key-down after another.
        if (key->isAutoRepeat() && type == QEvent::KeyRelease)
            return false;
        const int vk = platform::virtualKeyOf(*key);
        if (vk == 0)
            return false;
        // Keep the source alive through a receiver that ends the hook.
        const std::shared_ptr<KeyboardHookEvent> keep = source;
        // Stored before the callback runs, so that the receiver can read the modifiers of this
        // very key from the source.
        keep->modifiers = key->modifiers();
        return keep->FireGetMessage(vk, type == QEvent::KeyPress, key->modifiers().testFlag(Qt::KeypadModifier),
                                    key->modifiers().testFlag(Qt::AltModifier));
    }
};

// True from the first Alt+Tab press until a key event arrives without Alt. It lives outside the
// filter, so ending and restarting the hook does not change it.
bool s_altTabFlag = false;

class AltTabFilter final : public QObject {
public:
    std::shared_ptr<AltTabHookEvent> source;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !source || !FirstDelivery(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        // The release of Alt itself is a key message without Alt.
        const bool altDown = key->modifiers().testFlag(Qt::AltModifier)
                             && !(type == QEvent::KeyRelease && key->key() == Qt::Key_Alt);
        const std::shared_ptr<AltTabHookEvent> keep = source;
        // Holding Alt and pressing Tab twice fires once: the second press finds the flag set and
        // passes through. Backtab is what Qt reports for Shift+Tab. The flag is set before the
        // callback, so a receiver that runs an event loop cannot set off a second event.
        if (!s_altTabFlag && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && altDown
            && type == QEvent::KeyPress) {
            s_altTabFlag = true;
            return keep->FireAltTabEvent();
        }
        // Not only the release of Alt ends the switch: if that release went to another window, the
        // next key here without Alt does it, and the receiver's cancel then applies to that key.
        if (s_altTabFlag && !altDown) {
            s_altTabFlag = false;
            return keep->FireAltReleaseEvent();
        }
        return false;
    }
};

class MenuFilter final : public QObject {
public:
    std::shared_ptr<PulldownMenuHookEvent> source;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || !source)
            return false;
        if (e->type() == QEvent::Show) {
            GlobalDef::g_PulldownOpen = true;
            // A menu is shown many times but connected once; a second connection would speak each
            // item twice. QPointer turns null when a menu is deleted, so a new menu at the same
            // address is not taken for the old one. Connecting comes before Highlight_FirstItem so
            // that a hovered signal from that highlight is heard.
            if (!m_watched.contains(menu)) {
                m_watched.append(menu);
                connect(menu, &QMenu::hovered, this, [this](QAction* action) {
                    // A removed filter lives until its deferred deletion, still connected; the
                    // empty source keeps it silent.
                    if (!source || !action || action->isSeparator())
                        return;
                    QString text = PulldownSpeech::Item_Text(*action);
                    bool disable = !action->isEnabled();
                    if (!text.isEmpty())
                        std::shared_ptr<PulldownMenuHookEvent>(source)->FirePulldownMenuEvent(text, disable);
                });
            }
            // An opened menu says where the user is: its first item is highlighted and spoken.
            PulldownSpeech::Highlight_FirstItem(*menu);
        } else if (e->type() == QEvent::Hide) {
            GlobalDef::g_PulldownOpen = false;
        }
        return false;
    }

private:
    QList<QPointer<QMenu>> m_watched;
};

std::unique_ptr<KeyFilter> s_keyFilter;
std::unique_ptr<AltTabFilter> s_altTabFilter;
std::unique_ptr<MenuFilter> s_menuFilter;

template <typename Filter>
void Install(std::unique_ptr<Filter>& slot)
{
    // The slot should be empty here, because assigning would delete an old filter at once, even
    // inside its own event; the Start functions see to that by calling End first.
    slot = std::make_unique<Filter>();
    if (qApp)
        qApp->installEventFilter(slot.get());
}

template <typename Filter>
void Remove(std::unique_ptr<Filter>& slot)
{
    if (!slot)
        return;
    // Releasing the slot below makes IsHooked false immediately, though the filter object itself
    // is deleted later.
    if (qApp)
        qApp->removeEventFilter(slot.get());
    // A receiver may end its own hook from inside the event; the filter goes after it returns.
    slot.release()->deleteLater();
}

}  // namespace

namespace mKeyboardHook {

std::shared_ptr<KeyboardHookEvent> Start_KeyboardHook(QWidget* window, bool)
{
    // Runs before the window check, so a null window still ends the current hook. The window is
    // only tested for null; keys of all the application's windows are seen.
    End_KeyboardHook();
    if (!window)
        return nullptr;
    Install(s_keyFilter);
    s_keyFilter->source = std::make_shared<KeyboardHookEvent>();
    return s_keyFilter->source;
}

void End_KeyboardHook()
{
    // The source goes first because the filter may outlive this call; with no source it lets
    // events pass untouched. A caller's own pointer to the source stays valid.
    if (s_keyFilter)
        s_keyFilter->source.reset();
    Remove(s_keyFilter);
}

bool IsHooked()
{
    return s_keyFilter != nullptr;
}

}  // namespace mKeyboardHook

namespace mAltTabHook {

std::shared_ptr<AltTabHookEvent> Start_AltTabHook(QWidget* window, bool)
{
    End_AltTabHook();
    if (!window)
        return nullptr;
    Install(s_altTabFilter);
    s_altTabFilter->source = std::make_shared<AltTabHookEvent>();
    return s_altTabFilter->source;
}

void End_AltTabHook()
{
    if (s_altTabFilter)
        s_altTabFilter->source.reset();
    Remove(s_altTabFilter);
}

bool IsHooked()
{
    return s_altTabFilter != nullptr;
}

void ResetForTesting()
{
    // Needed because End_AltTabHook leaves the flag as it is, and a set flag would suppress the
    // next Alt+Tab event.
    s_altTabFlag = false;
}

}  // namespace mAltTabHook

namespace mPulldownMenuHook {

std::shared_ptr<PulldownMenuHookEvent> Start_PulldownMenuHook(QWidget* window)
{
    End_PulldownMenuHook();
    if (!window)
        return nullptr;
    Install(s_menuFilter);
    s_menuFilter->source = std::make_shared<PulldownMenuHookEvent>();
    return s_menuFilter->source;
}

void End_PulldownMenuHook()
{
    if (s_menuFilter)
        s_menuFilter->source.reset();
    Remove(s_menuFilter);
}

bool IsHooked()
{
    return s_menuFilter != nullptr;
}

}  // namespace mPulldownMenuHook

}  // namespace shell
