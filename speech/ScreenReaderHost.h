#pragma once

#include <QList>
#include <QString>

#include <memory>

// What the screen-reader adapters need of the program around them: message boxes, waits that
// let the window's events run, synthesized key presses, the millisecond clock, and ending the
// program. The shell installs its implementation; tests install fakes.
class ScreenReaderHost {
public:
    struct Key {
        int virtualKey;  // Windows virtual-key code
        bool down;
    };

    virtual ~ScreenReaderHost() = default;
    // A message box with the program's title; with `ok_cancel` the buttons OK and Cancel, else
    // OK alone. True for OK.
    virtual bool Ask(const QString& text, bool ok_cancel);
    // Lets pending window events run, then waits `ms` milliseconds.
    virtual void Wait(int ms);
    // Synthesized key events, in order; a key of 0 stands for a pause of 100 ms.
    virtual void SendKeys(const QList<Key>& keys);
    // Ends the program at once (the caller returns right after).
    virtual void EndProgram();
    // Milliseconds on a clock that never goes back (the system's timeGetTime).
    virtual quint32 Milliseconds();
    // Seconds since local midnight.
    virtual double SecondsSinceMidnight();
};

// The program-wide host; a default one (no windows, real clocks) until one is set.
ScreenReaderHost& screenReaderHost();
// Replaces it; null restores the default.
void setScreenReaderHost(std::unique_ptr<ScreenReaderHost> host);
