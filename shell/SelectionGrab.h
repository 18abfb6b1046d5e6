#pragma once

#include <QString>

#include <functional>

namespace shell {

// Waits until the user has let go of every key, letting window events run meanwhile, for at
// most `limitMs` milliseconds. True when every key was released in time; false on the time
// limit, and at once for a call made while another wait runs (a hot key pressed during the
// wait must not start a wait of its own).
bool WaitForKeysReleased(const std::function<bool()>& anyKeyDown, int limitMs = 2000);

// Whether any key is held on the X11 display; false without one.
bool AnyKeyDown();

// The text selected in the program in front: the X11 PRIMARY selection, read after every key
// has been released. The clipboard is never touched. "" when nothing is selected or there is
// no selection on this display.
QString SelectedTextOfForeground(int waitLimitMs = 2000);

}  // namespace shell
