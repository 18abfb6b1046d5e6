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
    virtual bool Ask(const QString& text, bool ok_cancel) = 0;
    // Lets pending window events run, then waits `ms` milliseconds.
    virtual void Wait(int ms) = 0;
    // Synthesized key events, in order; a key of 0 stands for a pause of 100 ms.
    virtual void SendKeys(const QList<Key>& keys) = 0;
    // Ends the program at once (the caller returns right after).
    virtual void EndProgram() = 0;
    // Milliseconds on a clock that never goes back (the system's timeGetTime).
    virtual quint32 Milliseconds() = 0;
    // Seconds since local midnight.
    virtual double SecondsSinceMidnight() = 0;
};

// A program without windows: messages go to the host services and questions that would change
// another program's state are answered with Cancel; no keys are sent; real clocks.
class DefaultScreenReaderHost : public ScreenReaderHost {
public:
    bool Ask(const QString& text, bool ok_cancel) override;
    void Wait(int ms) override;
    void SendKeys(const QList<Key>& keys) override;
    void EndProgram() override;
    quint32 Milliseconds() override;
    double SecondsSinceMidnight() override;
};

// The program-wide host; a default one (no windows, real clocks) until one is set.
ScreenReaderHost& screenReaderHost();
// Replaces it; null restores the default.
void setScreenReaderHost(std::unique_ptr<ScreenReaderHost> host);
