#pragma once

struct xcb_connection_t;

namespace shell {

// Qt's own connection to the X display; null without one (another platform plugin).
xcb_connection_t* QtX11Connection();

// Whether the X input focus rests on a window of another program. False when it is on one of
// this program's windows, on none or on the root window (where a closed window of ours leaves
// it), and without an X display. Asked on Qt's own connection, after every request the program
// has sent, so a focus the program has just asked for is already in the answer.
bool FocusWithAnotherProgram();

}  // namespace shell
