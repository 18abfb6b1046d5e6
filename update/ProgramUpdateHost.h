#pragma once

#include <QString>

class CHttp;

// What the program update needs from the voice menu and the main window.
class ProgramUpdateHost {
public:
    virtual ~ProgramUpdateHost() = default;
    // Line type 0, not blocking, interrupting, caret moved to the text.
    virtual void Speak(const QString& text) = 0;
    // The voice menu's text, which the caller speaks where the update leaves it unspoken.
    virtual void Set_Text(const QString& text) = 0;
    // The yes/no dialog, opened and closed through the main window.
    virtual bool ConfirmYN(const QString& text) = 0;
    // Lets the message loop run once, so speech that was just started goes on.
    virtual void Pump_Messages() = 0;
    // The shared HTTP client.
    virtual CHttp& Http() = 0;
    // The folder the running program was installed into.
    virtual QString InstallPrefix();
    // Marks the update exit on the main window and ends the program through the jump exit,
    // not silently; the main window then starts the updater.
    virtual void Update_Exit() = 0;
};
