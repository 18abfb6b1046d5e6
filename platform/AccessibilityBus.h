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

}  // namespace platform
