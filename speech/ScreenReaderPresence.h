#pragma once

#include "platform/AccessibilityBus.h"

#include <QString>

// Whether a screen reader runs beside the program on this desktop: the accessibility status on
// the session bus says so, or an Orca process of the user runs (Orca is a Python script, so
// its command line names it, not its program file).
struct ScreenReaderPresence {
    platform::ScreenReaderFlag flag = platform::ScreenReaderFlag::NoAnswer;
    qint64 orcaPid = 0;

    bool Running() const { return flag == platform::ScreenReaderFlag::On || orcaPid > 0; }
    // One line for debug.log naming what was found.
    QString Describe() const;

    // Asks the session bus (waiting at most `timeoutMs`) and the process list.
    static ScreenReaderPresence Detect(int timeoutMs = 500);
    // The first process on our display whose program or script is named "orca"; 0 when none.
    static qint64 Find_Orca();
};
