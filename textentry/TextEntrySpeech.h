#pragma once

class CSpeech;

// What the speaking text entry asks of the speech output besides speaking (which goes through
// GlobalDef::g_Speech). The defaults answer as the program's own speech engine with no screen
// reader running.
class TextEntrySpeech {
public:
    virtual ~TextEntrySpeech() = default;
    // The voice source is a screen reader that reads edit boxes itself.
    virtual bool IsEditReadSR() const { return false; }
    // The voice source is a screen reader that speaks all of the program's text.
    virtual bool IsAllSpeakSR() const { return false; }
    // 3: a speech-engine voice of the interface language exists; 102: KTOS is active.
    virtual bool IsActive(int /*id*/) const { return false; }
    // A dialog's text box has been hooked / released.
    virtual void Do_HookTextBox() {}
    virtual void Do_UnhookTextBox() {}
};

// The answers of the program's speech interface.
class CSpeechTextEntry : public TextEntrySpeech {
public:
    explicit CSpeechTextEntry(CSpeech& speech) : m_speech(speech) {}
    bool IsEditReadSR() const override;
    bool IsAllSpeakSR() const override;
    bool IsActive(int id) const override;

private:
    CSpeech& m_speech;
};
