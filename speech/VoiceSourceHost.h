#pragma once

// What the choice of the voice source asks of the windows above the speech output: the main
// window's hooks, which depend on the source, and the speaking text box's state.
class VoiceSourceHost {
public:
    virtual ~VoiceSourceHost() = default;
    // MainForm.SetEnable_Hook: the main window's hooks off (false) or rebuilt (true).
    virtual void SetEnable_Hook(bool enable) = 0;
    // A dialog text box is hooked by the speaking text box.
    virtual bool IsTextBoxHooked() const = 0;
    // No modal dialog of the program is open.
    virtual bool IsDialogClosed() const = 0;
};
