#pragma once

#include "speech/LibraryVoiceSource.h"

// The adapters of four screen readers, each over its control library: 95Reader
// ("soundp.dll"), FocusTalk ("FocusTalkExt.dll"), Catwalk ("CWKManip.dll") and xpNavo
// ("navoApi.dll"). Members that call the library throw platform::LibraryError when it cannot
// be bound; the speech interface calls them only for a reader that runs.

class CVoiceSource_95Reader : public LibraryVoiceSource {
public:
    CVoiceSource_95Reader() : LibraryVoiceSource(QStringLiteral("soundp.dll")) {}
    bool InitInstance() override;
    bool IsActive() override;
    bool IsActivePindisp() override;
    bool IsSpeaking() override;
    void Speak(const QString& text, int tone, bool shosai) override;
    void Set_ApplicationReadable(bool enable) override;
    void VoiceReset() override;
    QString Get_Version() override;

private:
    bool m_installed = false;
};

class CVoiceSource_FocusTalk : public LibraryVoiceSource {
public:
    CVoiceSource_FocusTalk() : LibraryVoiceSource(QStringLiteral("FocusTalkExt.dll")) {}
    bool InitInstance() override;
    bool IsActive() override;
    bool IsActivePindisp() override;
    bool IsSpeaking() override;
    void Speak(const QString& text, int tone, bool shosai) override;
    void Set_ApplicationReadable(bool enable) override;
    void VoiceReset() override;
    QString Get_Version() override;

private:
    bool m_installed = false;
    TimedFlag m_pin;
};

class CVoiceSource_Catwalk : public LibraryVoiceSource {
public:
    CVoiceSource_Catwalk() : LibraryVoiceSource(QStringLiteral("CWKManip.dll")) {}
    bool InitInstance() override;
    bool IsActive() override;
    bool IsActivePindisp() override { return false; }
    bool IsSpeaking() override;
    // Catwalk has no detailed reading: `shosai` is not taken.
    void Speak(const QString& text, int tone, bool shosai = false) override;
    void Set_ApplicationReadable(bool enable) override;
    void VoiceReset() override;
    QString Get_Version() override;

private:
    bool m_installed = false;
    bool m_saved_status = false;
    bool m_last_readable = false;
};

// xpNavo speaks nothing for the program and is never reset: it only keeps quiet in the
// program's windows.
class CVoiceSource_xpNavo : public LibraryVoiceSource {
public:
    CVoiceSource_xpNavo() : LibraryVoiceSource(QStringLiteral("navoApi.dll")) {}
    bool InitInstance() override;
    bool IsActive() override;
    bool IsActivePindisp() override { return false; }
    bool IsSpeaking() override;
    void Set_ApplicationReadable(bool enable) override;
    QString Get_Version() override;

private:
    bool m_installed = false;
    bool m_saved_output = false;
};
