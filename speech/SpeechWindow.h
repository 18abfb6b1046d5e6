#pragma once

#include <QString>

class TextSelection;

// The main window as the speech output sees it: its state flags, the speech indicator and the
// message box. The shell implements it.
class SpeechWindow {
public:
    virtual ~SpeechWindow() = default;
    // The program is ending (m_end).
    virtual bool IsEnding() const = 0;
    // Key code of the last key the window received (m_prev_key).
    virtual int PrevKey() const = 0;
    // The indicator Label_Speak: cyan while speech plays, grey otherwise.
    virtual void SetSpeakIndicator(bool speaking) = 0;
    // Replaces the text of the message box Text_Msg.
    virtual void SetMessageText(const QString& text) = 0;
    // The selection helper bound to Text_Msg (m_tbc); null when there is none.
    virtual TextSelection* MessageSelection() = 0;
};
