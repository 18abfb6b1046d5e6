#pragma once

namespace platform {

// What the desktop's accessibility status says of a screen reader: the property
// ScreenReaderEnabled of org.a11y.Status, offered by org.a11y.Bus at /org/a11y/bus on the
// session bus. Orca and the desktop set it while a screen reader runs.
enum class ScreenReaderFlag {
    NoAnswer,  // no session bus, nobody offers the status, or no answer in time
    Off,
    On,
};

// Asks the session bus, waiting at most `timeoutMs` for the answer.
ScreenReaderFlag screenReaderFlag(int timeoutMs);

// Whether there is a session bus to connect to: an address in the environment, or the user's
// bus socket in the runtime folder.
bool hasSessionBus();

// With no session bus, libdbus starts a bus of its own for the display at the first
// connection (autolaunch), Qt's own included, which delays the start and leaves a daemon
// behind. Called before the application object: the address is then set to one that every
// connection refuses at once. Does nothing where there is a bus.
void preventBusAutolaunch();

}  // namespace platform
