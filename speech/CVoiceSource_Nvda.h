#pragma once

#include "speech/LibraryVoiceSource.h"

#include <QStringList>

#include <cstdint>

// NVDA (voice source 10) over its controller library "nvdaControllerClient32.dll", which takes
// texts as UTF-16, and NVDA's settings file "nvda.ini" in the user's application-data folder
// (the XDG configuration folder here). At start it waits for NVDA's settings file and, on
// Windows 6.2 and later, turns NVDA's UI Automation support off with the user's consent.
class CVoiceSource_Nvda : public LibraryVoiceSource {
public:
    CVoiceSource_Nvda() : LibraryVoiceSource(QStringLiteral("nvdaControllerClient32.dll")) {}

    // False when the library is not installed, or when the program is to end (the user's
    // choice or a time-out, after the host was told to end it).
    bool InitInstance() override;
    bool IsActive() override;
    bool IsActivePindisp() override;
    bool IsSpeaking() override;
    void Speak(const QString& text, int tone, bool shosai) override;
    void Set_ApplicationReadable(bool enable) override;
    void VoiceReset() override;
    QString Get_Version() override;

    // How long the start-up waits for NVDA to run again after its restart (30 s).
    void Set_RestartWait(int ms) { m_restart_wait_ms = ms; }

    // The settings file's path; "" when there is no application-data folder.
    static QString NvdaIniPath();
    // Its lines, each followed by CR LF, bytes kept as they are (Latin-1 in the text); "" when
    // it cannot be read.
    static QString Read_NvdaIni();
    // Replaces the file with the text and CR LF, keeping the old one as "nvda.ini.bak"; writes
    // nothing when the file is not there. False when nothing was written.
    static bool Write_NvdaIni(const QString& text);
    static QString Get_NvdaExePath();

    // The UI Automation scan of the settings text: true when the support counts as on.
    struct UiaScan {
        int uia_line = -1;
        int enabled_line = -1;
        int state = 0;  // 1 "true", 2 anything else, 0 no "enabled" line
    };
    static UiaScan ScanUia(const QStringList& lines);
    // The settings text with the support turned off.
    static QString RewriteUia(const QString& text);
    // 1 a braille display is named, 2 none.
    static int ScanBraille(const QString& text);

private:
    bool HandOver(const QString& ini);

    bool m_installed = false;
    int32_t m_base_pitch = 5;
    quint32 m_speak_time = 0;
    int m_braille_state = 0;
    int m_restart_wait_ms = 30000;
};
