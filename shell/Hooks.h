#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace shell {

// The event sources of the three hooks. The receiver sets `cancel` to swallow what it saw.
class KeyboardHookEvent {
public:
    // KeyCode, KeyDown, Extension, Alt, cancel.
    std::function<void(int, bool, bool, bool, bool&)> OnKeyEvent;
    // The modifiers held with the key the hook saw last (what the dispatcher reads as the
    // keys' state).
    Qt::KeyboardModifiers modifiers;
    bool FireGetMessage(int keyCode, bool keyDown, bool extension, bool alt);
};

class AltTabHookEvent {
public:
    std::function<void(bool&)> OnAltTabEvent;
    std::function<void(bool&)> OnAltReleaseEvent;
    bool FireAltTabEvent();
    bool FireAltReleaseEvent();
};

class PulldownMenuHookEvent {
public:
    // text, disable, cancel.
    std::function<void(QString&, bool&, bool&)> OnPulldownMenuEvent;
    bool FirePulldownMenuEvent(QString& text, bool& disable);
};

// The hooks watch every key and menu of the program's windows through application-wide event
// filters. Each kind has at most one hook at a time: starting one ends the one before, so a
// dialog that starts its own keyboard hook silences the main window's until it is started again.
namespace mKeyboardHook {
// `window` only tells that a window exists to hook for; null installs nothing.
std::shared_ptr<KeyboardHookEvent> Start_KeyboardHook(QWidget* window, bool low_level);
void End_KeyboardHook();
bool IsHooked();
}  // namespace mKeyboardHook

namespace mAltTabHook {
std::shared_ptr<AltTabHookEvent> Start_AltTabHook(QWidget* window, bool low_level);
void End_AltTabHook();
bool IsHooked();
// The Alt+Tab flag survives the hook's end, as the sequence may still be under way.
void ResetForTesting();
}  // namespace mAltTabHook

namespace mPulldownMenuHook {
// Keeps GlobalDef::g_PulldownOpen while a menu of the program is open and raises one event
// with Caption::NoDialogMenu when a menu opens, then one per highlighted item.
std::shared_ptr<PulldownMenuHookEvent> Start_PulldownMenuHook(QWidget* window);
void End_PulldownMenuHook();
bool IsHooked();
}  // namespace mPulldownMenuHook

}  // namespace shell
