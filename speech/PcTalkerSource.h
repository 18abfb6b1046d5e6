#pragma once

#include "speech/VoiceSourceAdapter.h"

// PC-Talker as the speech interface drives it beside the common members: its own reading
// settings, the sub-key and clipboard reading, its base pitch, the two ways of keeping quiet
// in the program's windows, and KTOS's full-key mode.
class PcTalkerSource : public VoiceSourceAdapter {
public:
    using VoiceSourceAdapter::Set_ApplicationReadable;
    void Set_ApplicationReadable(bool enable) override { Set_ApplicationReadable(enable, false); }
    virtual void Set_ApplicationReadable(bool enable, bool sr_menu_read) = 0;
    // Quiet in the program's windows except in edit boxes (false), or reading them (true).
    virtual void Set_ExceptEditReadable(bool enable, bool sr_menu_read) = 0;
    virtual void Set_Subkey(bool enable) = 0;
    virtual void Set_ClipRead(bool enable) = 0;
    virtual void Set_BasePitch() = 0;
    virtual bool IsActiveKtos() = 0;
    virtual void Set_KtosFullkeyMode(bool enable) = 0;
    virtual bool IsKtosFullkeyMode() = 0;
    virtual bool IsVolumeControl() = 0;
    virtual int Get_Volume() = 0;
    virtual int Get_Pitch() = 0;
    virtual int Get_Speed() = 0;
    virtual bool IsShosaiMove() = 0;
    virtual bool IsPhoneticMove() = 0;
    virtual bool IsShosaiIME() = 0;
    virtual bool IsPhoneticIME() = 0;
    virtual bool IsNamerakaKakko() = 0;
    virtual bool IsNamerakaKigou() = 0;
    virtual bool IsNamerakaKuten() = 0;
};
