#pragma once

#include <QString>

#include <optional>

// What the core asks of the program's windows and input method, which live in higher layers.
// The main window installs its implementation at start (GlobalDef::Set_Host); until then the
// core talks to a WindowlessHost.
class HostServices {
public:
    virtual ~HostServices() = default;

    // A modal dialog of the program is open.
    virtual bool IsDialogOpen() const = 0;
    // Inner width of the main window, in the units of the progress bar.
    virtual int ProgressAreaWidth() const = 0;
    // Shows the progress bar with the given width, or hides it.
    virtual void SetProgressBar(bool visible, int width) = 0;
    // A message box with an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // Splits a text of at most 90 characters into the input method's reading clauses, each
    // followed by "|". No value when no input method is present.
    virtual std::optional<QString> DelimitReadingClauses(const QString& text) = 0;
};

// The answers of a program without windows: no dialog, no progress bar, no box, no input
// method. The core uses it before the window exists; tests and tools override what they watch.
class WindowlessHost : public HostServices {
public:
    bool IsDialogOpen() const override { return false; }
    int ProgressAreaWidth() const override { return 0; }
    void SetProgressBar(bool /*visible*/, int /*width*/) override {}
    void ShowMessage(const QString& /*text*/) override {}
    std::optional<QString> DelimitReadingClauses(const QString& /*text*/) override { return std::nullopt; }
};

// The speaking service as the core calls it; the speech output implements it.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    virtual void Speak(const QString& text, bool block_mode, int line_type, bool vc_enable = false,
                       bool purge = false, bool focus_move = false) = 0;
    virtual void SpeakStop(bool sync, int vsource) = 0;
    virtual bool Speaking(bool real_state) = 0;
};
