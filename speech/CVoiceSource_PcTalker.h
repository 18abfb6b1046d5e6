/*
 * Keeps the two libraries and the values read at start behind the PC-Talker interface. Library
 * functions are reached through the private templates Pc and Bridge, one for each library, with
 * Status, SetStatus and SetReadable as short forms over Pc. The saved values mean something only
 * after InitInstance has succeeded.
 */
#pragma once

#include "platform/LibraryLoader.h"
#include "speech/LibraryVoiceSource.h"
#include "speech/PcTalkerSource.h"

#include <cstdint>

// PC-Talker (voice source 5) over its control library "pctkusr.dll", and KTOS's full-key mode
// through the bridge "Pradlix.dll", which loads KTOS's own "ktosusr.dll".
class CVoiceSource_PcTalker : public PcTalkerSource {
public:
    CVoiceSource_PcTalker();

    bool InitInstance() override;
    bool IsInstalled() override;
    bool IsActive() override;
    bool IsActivePindisp() override;
    bool IsActiveKtos() override;
    QString Get_Version() override;
    int Get_VersionNo() override;
    bool IsShosaiMove() override;
    bool IsPhoneticMove() override;
    bool IsNamerakaKakko() override;
    bool IsNamerakaKigou() override;
    bool IsNamerakaKuten() override;
    bool IsShosaiIME() override;
    bool IsPhoneticIME() override;
    bool IsSpeaking() override;
    int Get_Speed() override;
    int Get_Pitch() override;
    int Get_Volume() override;
    bool IsVolumeControl() override;
    void Set_Subkey(bool enable) override;
    void Set_ClipRead(bool enable) override;
    void Set_BasePitch() override;
    void Speak(const QString& text, int tone, bool shosai) override;
    using PcTalkerSource::Set_ApplicationReadable;
    void Set_ApplicationReadable(bool enable, bool sr_menu_read) override;
    void Set_ExceptEditReadable(bool enable, bool sr_menu_read) override;
    void VoiceReset() override;
    void Set_KtosFullkeyMode(bool enable) override;
    bool IsKtosFullkeyMode() override;

private:
    // First argument of the status calls that address an item by number; SetReadable passes codes
    // of its own in this place.
    static constexpr int32_t kItems = 0x10001;
    int32_t Status(int item);
    void SetStatus(int item, int32_t value);
    void SetReadable(int32_t mask, int32_t mode);

    // The arguments go out with the types they have at the call, a plain number as int and a text
    // as const char*, so changing a type at a call changes what the library receives.
    template <typename... Args>
    int32_t Pc(const char* name, Args... args)
    {
        return m_pctk.call<int32_t>(name, args...);
    }
    template <typename... Args>
    int32_t Bridge(const char* name, Args... args)
    {
        return m_bridge.call<int32_t>(name, args...);
    }

    platform::SharedLibrary m_pctk{QStringLiteral("pctkusr.dll")};
    platform::SharedLibrary m_bridge{QStringLiteral("Pradlix.dll")};
    int32_t m_version = 0;
    int32_t m_saved_subkey = 0;
    int32_t m_saved_clipread = 0;
    bool m_installed = false;
    bool m_ktos_found = false;
    // The mode to return to when full-key mode ends; m_last_fullkey tells it apart from a mode
    // this class set.
    int32_t m_saved_fullkey = 0;
    int32_t m_base_pitch = 0;
    TimedFlag m_pin;
    int32_t m_last_fullkey = 0;
};
