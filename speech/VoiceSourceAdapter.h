#pragma once

#include <QString>

// One running screen reader as the speech interface drives it. Each reader's adapter
// implements it; an operation a reader does not offer keeps its default.
class VoiceSourceAdapter {
public:
    virtual ~VoiceSourceAdapter() = default;
    // Looks for the reader's control library and makes the first call; true when it is there.
    virtual bool InitInstance() { return false; }
    // The reader's control library is on the search path.
    virtual bool IsInstalled() { return false; }
    // The reader runs.
    virtual bool IsActive() = 0;
    // It is still speaking.
    virtual bool IsSpeaking() = 0;
    // A braille display is in use with it.
    virtual bool IsActivePindisp() { return false; }
    // It stops what it is saying.
    virtual void VoiceReset() {}
    // It speaks the text in tone 0 (normal), 1 (lowered) or 2 (raised); `shosai` asks for
    // character-by-character detailed reading.
    virtual void Speak(const QString& /*text*/, int /*tone*/, bool /*shosai*/) {}
    // The reader's major version; 0 when unknown.
    virtual int Get_VersionNo() { return 0; }
    // true: the reader reads the program's windows itself; false: it keeps quiet there.
    virtual void Set_ApplicationReadable(bool /*enable*/) {}
    // A text naming the reader and its version.
    virtual QString Get_Version() { return {}; }
};
