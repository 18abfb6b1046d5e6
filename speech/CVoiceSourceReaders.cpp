/*
 * Translates the program's speech requests into calls by name to the control libraries of
 * 95Reader, FocusTalk, Catwalk and xpNavo. InitInstance must run first: it sets m_installed,
 * without which IsActive answers false. Speaking, stopping and muting do not test m_installed, so
 * the caller has to know that the reader runs. Catwalk and xpNavo also remember whether their own
 * output was on, so that making the program's windows readable again does not switch on a reader
 * the user had silenced.
 */
#include "speech/CVoiceSourceReaders.h"

#include "core/CRegistry.h"
#include "core/GlobalDef.h"
#include "platform/TopLevelWindows.h"
#include "speech/ScreenReaderHost.h"

namespace {

// Speaking flags of 95Reader and FocusTalk by tone; bit 3 asks for detailed reading.
int32_t toneFlags(int tone, bool shosai, int32_t normal, int32_t lower, int32_t higher)
{
    // A tone outside 0..2 gives no tone bits rather than an error. With 95Reader's values, tone 1
    // and detailed reading give 32 | 8 = 40; with FocusTalk's, tone 2 and detailed reading give
    // 192 | 8 = 200.
    int32_t flags = tone == 0 ? normal : tone == 1 ? lower : tone == 2 ? higher : 0;
    if (shosai)
        flags |= 8;
    return flags;
}

}  // namespace

// 95Reader -------------------------------------------------------------------------------------

bool CVoiceSource_95Reader::InitInstance()
{
    m_installed = IsInstalled();
    if (m_installed)
        Call("SoundModifyMode", 0, 0);
    return m_installed;
}

bool CVoiceSource_95Reader::IsActive()
{
    // g_ForceSapi wins over g_Force95Reader, which in turn only replaces the window test: the
    // reader must be installed in both cases.
    return m_installed && !GlobalDef::g_ForceSapi &&
           (GlobalDef::g_Force95Reader || WindowClassExists(QStringLiteral("95Reader")));
}

bool CVoiceSource_95Reader::IsActivePindisp()
{
    return m_installed &&
           platform::topLevelWindows().titleExists(QStringLiteral("WinPin"), QStringLiteral("#32770"));
}

bool CVoiceSource_95Reader::IsSpeaking()
{
    return Call("SoundStatus") == 1;
}

void CVoiceSource_95Reader::Speak(const QString& text, int tone, bool shosai)
{
    if (text.isEmpty())
        return;
    // The bytes stay in a local because the library gets a bare pointer into them, which must hold
    // until the call returns.
    const QByteArray bytes = Ansi(text);
    Call("SoundMessage", bytes.constData(), toneFlags(tone, shosai, 0, 32, 2048));
}

void CVoiceSource_95Reader::Set_ApplicationReadable(bool enable)
{
    try {
        if (enable)
            Call("SoundModifyMode", 2, 0);
        else
            Call("SoundModifyMode", 0, 2);
    } catch (const platform::LibraryError&) {
        // Passed over in every mode.
    }
}

void CVoiceSource_95Reader::VoiceReset()
{
    Call("SoundStop");
}

QString CVoiceSource_95Reader::Get_Version()
{
    // The first window class found names the product; when none of the three exists the answer is
    // plain 95Reader.
    for (const char* name : {"XPReader", "2000Reader", "98Reader"}) {
        if (WindowClassExists(QLatin1String(name)))
            return QLatin1String(name);
    }
    return QStringLiteral("95Reader");
}

// FocusTalk ------------------------------------------------------------------------------------

bool CVoiceSource_FocusTalk::InitInstance()
{
    m_installed = IsInstalled();
    if (!m_installed)
        return false;
    // The version call is a trial: if the library cannot be bound, the reader counts as not
    // installed, and later IsActive and IsActivePindisp answer false without touching it.
    try {
        Call("FT_GetFocusTalkVersion");
    } catch (const platform::LibraryError&) {
        m_installed = false;
        return false;
    }
    return true;
}

bool CVoiceSource_FocusTalk::IsActive()
{
    return m_installed && !GlobalDef::g_ForceSapi && WindowClassExists(QStringLiteral("FocusTalk"));
}

bool CVoiceSource_FocusTalk::IsActivePindisp()
{
    if (!m_installed)
        return false;
    return m_pin.Get(screenReaderHost().SecondsSinceMidnight(), [] {
        CRegistry reg;
        reg.SetClassKey(CRegistry::HKEY_CURRENT_USER);
        reg.SetSectionKey(QStringLiteral("Software\\Skyfish\\FocusTalk\\3"));
        reg.SetValueKey(QStringLiteral("Braille-disp_ONOFF"));
        reg.SetDefault(0);
        // A missing key, a 0 and a text that is no number all mean that no braille display is on.
        return reg.KeyExists() && reg.Value().toInt() != 0;
    });
}

bool CVoiceSource_FocusTalk::IsSpeaking()
{
    return Call("FT_IsSoundBusy") == 1;
}

void CVoiceSource_FocusTalk::Speak(const QString& text, int tone, bool shosai)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = Ansi(text);
    Call("FT_OutputVoiceText", bytes.constData(), toneFlags(tone, shosai, 128, 160, 192));
}

void CVoiceSource_FocusTalk::Set_ApplicationReadable(bool enable)
{
    // The top bit does not fit a positive int32_t, hence the cast. It goes in the first argument
    // to enable and in the second to disable.
    const int32_t bit = static_cast<int32_t>(0x80000000u);
    if (enable)
        Call("FT_ChangeSoundMode", bit, 0);
    else
        Call("FT_ChangeSoundMode", 0, bit);
}

void CVoiceSource_FocusTalk::VoiceReset()
{
    Call("FT_StopSound");
}

QString CVoiceSource_FocusTalk::Get_Version()
{
    const int32_t v = Call("FT_GetFocusTalkVersion");
    if (v != 0) {
        // Splits v into 16-bit halves and prints both bytes of the upper one, then the high byte
        // of the lower: 0x03010200 gives hi 0x0301 and lo 0x0200, so "FocusTalk3.12". A version of
        // 0 falls through to the running program's file.
        const int32_t hi = v / 65536;
        const int32_t lo = v - hi * 65536;
        return QStringLiteral("FocusTalk%1.%2%3")
            .arg((hi & ~0xff) / 256)
            .arg(hi & 0xff)
            .arg((lo & ~0xff) / 256);
    }
    const QString text = RunningProgramVersion(QStringLiteral("focustalk.exe"), QStringLiteral("FocusTalk "));
    return text.isEmpty() ? QStringLiteral("FocusTalk ?.?.?.?") : text;
}

// Catwalk --------------------------------------------------------------------------------------

bool CVoiceSource_Catwalk::InitInstance()
{
    m_installed = IsInstalled();
    if (m_installed)
        m_saved_status = Call("GetCatwalkStatus", 1, 0) > 0;
    return m_installed;
}

bool CVoiceSource_Catwalk::IsActive()
{
    return m_installed && Call("IsCatwalkAlive") != 0 && !GlobalDef::g_ForceSapi;
}

bool CVoiceSource_Catwalk::IsSpeaking()
{
    return Call("IsCatwalkSpeakingNow") == 1;
}

void CVoiceSource_Catwalk::Speak(const QString& text, int tone, bool /*shosai*/)
{
    // Unlike the two readers above, an unknown tone is not spoken at all.
    if (text.isEmpty() || tone < 0 || tone > 2)
        return;
    const int32_t kind = tone == 0 ? 0 : tone == 1 ? 1 : 7;
    const QByteArray bytes = Ansi(text);
    Call("CatwalkSimpleSpeechA", bytes.constData(), kind, 4, 0);
}

void CVoiceSource_Catwalk::Set_ApplicationReadable(bool enable)
{
    if (enable) {
        if (m_saved_status)
            Call("SetCatwalkStatus", 1100, 0, 0);
    } else {
        // The status is read only on the change from readable to not. On a repeated disable it
        // would already show the program's own setting, and the user's would be lost. Before the
        // first enable, the value from InitInstance stands.
        if (m_last_readable)
            m_saved_status = Call("GetCatwalkStatus", 1, 0) > 0;
        Call("SetCatwalkStatus", 1100, 1, 0);
    }
    m_last_readable = enable;
}

void CVoiceSource_Catwalk::VoiceReset()
{
    Call("StopCatwalkSpeech", 0);
}

QString CVoiceSource_Catwalk::Get_Version()
{
    const int32_t a = Call("GetCatwalkAttribute", 1);
    return QStringLiteral("Catwalk %1.%2.%3.%4")
        .arg(a / 10000)
        .arg((a % 10000) / 1000)
        .arg((a % 1000) / 100)
        .arg((a % 100) / 10);
}

// xpNavo ---------------------------------------------------------------------------------------

bool CVoiceSource_xpNavo::InitInstance()
{
    m_installed = IsInstalled();
    if (m_installed)
        m_saved_output = Call("NAVO_IsEnableOutputSound") != 0;
    return m_installed;
}

bool CVoiceSource_xpNavo::IsActive()
{
    // g_ForceSapi is not asked here, since xpNavo is only kept quiet and does not compete for the
    // program's speech.
    return m_installed && WindowClassExists(QStringLiteral("xpNavo"));
}

bool CVoiceSource_xpNavo::IsSpeaking()
{
    return Call("NAVO_IsVoiceBusy") != 0;
}

void CVoiceSource_xpNavo::Set_ApplicationReadable(bool enable)
{
    if (enable) {
        if (m_saved_output)
            Call("NAVO_EnableOutputSound", -1);
    } else {
        m_saved_output = Call("NAVO_IsEnableOutputSound") != 0;
        Call("NAVO_EnableOutputSound", 0);
    }
}

QString CVoiceSource_xpNavo::Get_Version()
{
    const QString text = RunningProgramVersion(QStringLiteral("navo.exe"), QStringLiteral("xpNavo "));
    return text.isEmpty() ? QStringLiteral("xpNavo ?.?.?.?") : text;
}
