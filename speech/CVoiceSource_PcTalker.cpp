/*
 * Turns the speech interface's requests into named calls of PC-Talker's library, many of them
 * reads or writes of numbered status items through Status and SetStatus. InitInstance has to run
 * first: it looks for the libraries and records the version and the user's own settings, which the
 * setters later write back. Speak shifts the pitch from the recorded base before it hands over a
 * text. Calls for KTOS's full-key mode go through the bridge library and are made only while
 * IsActiveKtos holds.
 */
#include "speech/CVoiceSource_PcTalker.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TList.h"
#include "data/names/OptionIndex.h"
#include "platform/WindowsVersion.h"
#include "speech/ScreenReaderHost.h"
#include "speech/SpeechCommon.h"

#include <algorithm>

CVoiceSource_PcTalker::CVoiceSource_PcTalker() = default;

int32_t CVoiceSource_PcTalker::Status(int item)
{
    return Pc("PCTKGETSTATUS", kItems, item, 0);
}

void CVoiceSource_PcTalker::SetStatus(int item, int32_t value)
{
    Pc("PCTKSETSTATUS", kItems, item, value);
}

// The result depends on PC-Talker's library alone; KTOS is an extra. The bridge is looked for only
// when ktosusr.dll is there, because the bridge loads that library itself.
bool CVoiceSource_PcTalker::IsInstalled()
{
    m_installed = m_pctk.isFound();
    if (!platform::searchLibrary(QStringLiteral("ktosusr.dll")).isEmpty())
        m_ktos_found = m_bridge.isFound();
    if (m_ktos_found) {
        try {
            Bridge("KtosInitialize");
        } catch (const platform::LibraryError&) {
            // Its result is not looked at; a bridge that cannot be bound fails its later calls.
        }
    }
    return m_installed;
}

bool CVoiceSource_PcTalker::InitInstance()
{
    if (!IsInstalled())
        return false;
    m_version = Pc("PCTKGETVERSION");
    // Read before the program changes any of them: the setters write these values back, so a later
    // reading could record the program's own setting as the user's.
    m_saved_subkey = Status(26);
    m_saved_clipread = Status(29);
    m_base_pitch = Status(24);
    // Has to follow the reading of m_version, because IsActiveKtos tests the version number.
    if (IsActiveKtos())
        m_saved_fullkey = Bridge("KtosGetStatus", 30, 0, 0);
    return true;
}

bool CVoiceSource_PcTalker::IsActive()
{
    // g_ForceSapi wins over g_ForcePcTalker, and neither flag makes a source active whose library
    // was not found.
    if (!m_installed || GlobalDef::g_ForceSapi)
        return false;
    return GlobalDef::g_ForcePcTalker || Pc("PCTKSTATUS") != 0;
}

bool CVoiceSource_PcTalker::IsActivePindisp()
{
    if (!m_installed)
        return false;
    // The process check is passed as a function beside the clock time, so the processes are
    // searched only if the flag calls it.
    return m_pin.Get(screenReaderHost().SecondsSinceMidnight(),
                     [] { return LibraryVoiceSource::ProgramRuns(QStringLiteral("kbdc.exe")); });
}

bool CVoiceSource_PcTalker::IsActiveKtos()
{
    // The order matters: the bridge is called only after both libraries were found and the version
    // is at least 6.
    return m_ktos_found && Get_VersionNo() >= 6 && Bridge("KtosStatus") != 0;
}

int CVoiceSource_PcTalker::Get_VersionNo()
{
    // The version's top byte: 0x06010203 gives 6. The unsigned cast keeps a top byte of 0x80 or
    // more from turning negative.
    return static_cast<int>(static_cast<uint32_t>(m_version) / 0x1000000u);
}

QString CVoiceSource_PcTalker::Get_Version()
{
    const platform::WindowsVersion win = platform::windowsVersion();
    QString hex = QString::number(static_cast<uint32_t>(m_version), 16).toUpper();
    // A top byte below 0x10 leaves seven digits, which would shift each pair. 0x06010203 becomes
    // "06010203" and then "6.12": the second and third bytes stand together after the point, and
    // the last byte is not shown.
    if (hex.size() == 7)
        hex.prepend(QLatin1Char('0'));
    const auto digits = [&](int from) {
        bool ok = false;
        const int value = hex.mid(from, 2).toInt(&ok, 16);
        return ok ? QString::number(value) : QString();
    };
    const QString number = digits(0) + QLatin1Char('.') + digits(2) + digits(4);
    QString prefix = QStringLiteral("PC-Talker (");
    if (win.major == 5)
        prefix = QStringLiteral("PC-TalkerXP (");
    else if (win.major == 6 && win.minor == 0)
        prefix = QStringLiteral("PC-TalkerVista (");
    else if (win.major == 6 && win.minor == 1)
        prefix = QStringLiteral("PC-Talker7 (");
    else if (win.major == 6 && win.minor >= 2)
        prefix = QStringLiteral("PC-Talker8 (");
    return prefix + number + QLatin1Char(')');
}

bool CVoiceSource_PcTalker::IsShosaiMove()
{
    // Only 1, 2 and 3 give false; 0, negative values and 4 upwards give true.
    const int32_t v = Status(5);
    return v < 1 || v > 3;
}

bool CVoiceSource_PcTalker::IsPhoneticMove()
{
    return Status(6) == 1;
}

bool CVoiceSource_PcTalker::IsShosaiIME()
{
    const int32_t v = Status(10);
    return v < 1 || v > 3;
}

bool CVoiceSource_PcTalker::IsPhoneticIME()
{
    return Status(11) == 1;
}

bool CVoiceSource_PcTalker::IsNamerakaKakko()
{
    return Status(12) == 1;
}

bool CVoiceSource_PcTalker::IsNamerakaKigou()
{
    return Status(15) == 1;
}

bool CVoiceSource_PcTalker::IsNamerakaKuten()
{
    return Status(17) == 1;
}

bool CVoiceSource_PcTalker::IsSpeaking()
{
    return Pc("PCTKGETVSTATUS") == 1;
}

int CVoiceSource_PcTalker::Get_Speed()
{
    return static_cast<int16_t>(Status(20));
}

int CVoiceSource_PcTalker::Get_Volume()
{
    return static_cast<int16_t>(Status(21));
}

int CVoiceSource_PcTalker::Get_Pitch()
{
    return static_cast<int16_t>(Status(24));
}

bool CVoiceSource_PcTalker::IsVolumeControl()
{
    return Status(30) == 1;
}

void CVoiceSource_PcTalker::Set_Subkey(bool enable)
{
    // Switching on restores what InitInstance read, not a fixed 1, so a user who had it off keeps
    // it off.
    SetStatus(26, enable ? m_saved_subkey : 0);
}

void CVoiceSource_PcTalker::Set_ClipRead(bool enable)
{
    SetStatus(29, enable ? m_saved_clipread : 0);
}

void CVoiceSource_PcTalker::Set_BasePitch()
{
    SetStatus(24, m_base_pitch);
}

void CVoiceSource_PcTalker::Speak(const QString& text, int tone, bool shosai)
{
    if (text.isEmpty())
        return;
    // Held in a local because the library gets a pointer into these bytes.
    const QByteArray bytes = LibraryVoiceSource::Ansi(text);
    const int32_t current = Status(24);
    // With a base of 5 the tones 0, 1 and 2 give 5, 1 and 7; another tone keeps the pitch now set.
    // The clamp matters near the ends: base 3 with tone 1 gives -1, which becomes 1.
    int32_t pitch = tone == 0 ? m_base_pitch : tone == 1 ? m_base_pitch - 4 : tone == 2 ? m_base_pitch + 2 : current;
    pitch = std::clamp(pitch, 1, 9);
    SetStatus(24, pitch);
    if (shosai)
        Pc("PCTKCGUIDEEX", bytes.constData(), 0, 1);
    else
        Pc("PCTKPREADEX", bytes.constData(), 5, 1, 1);
}

void CVoiceSource_PcTalker::SetReadable(int32_t mask, int32_t mode)
{
    Pc("PCTKSETSTATUS", 0x20002, mask, 0);
    Pc("PCTKSETSTATUS", 0x20005, mode, 0);
}

// Each call overwrites both values, so the last call of this method or Set_ExceptEditReadable
// decides. Switching off sets every bit of the mask; sr_menu_read clears the lowest bit of the
// mode, 63 becoming 62.
void CVoiceSource_PcTalker::Set_ApplicationReadable(bool enable, bool sr_menu_read)
{
    if (enable)
        SetReadable(0, 0);
    else
        SetReadable(-1, sr_menu_read ? 62 : 63);
}

void CVoiceSource_PcTalker::Set_ExceptEditReadable(bool enable, bool sr_menu_read)
{
    if (enable)
        SetReadable(0, 0);
    else
        SetReadable(0x0FFFFFFF, sr_menu_read ? 30 : 31);
}

void CVoiceSource_PcTalker::VoiceReset()
{
    Pc("PCTKVRESET");
    // Written after the reset, so that the pitch of the last spoken tone does not stay.
    SetStatus(24, m_base_pitch);
}

void CVoiceSource_PcTalker::Set_KtosFullkeyMode(bool enable)
{
    if (speech::setting(Option::FullKeyMode) == QLatin1String("0") || !IsActiveKtos())
        return;
    const int32_t current = Bridge("KtosGetStatus", 30, 0, 0);
    const auto switchTo = [&](int32_t mode) {
        Bridge("KtosSetStatus", 30, mode, 0);
        // KTOS needs a moment to change its mode before PC-Talker's voice is reset.
        if (IsActive()) {
            screenReaderHost().Wait(50);
            Pc("PCTKVRESET");
        }
    };
    if (enable) {
        // A mode other than the one set here last was chosen elsewhere and becomes the one to
        // return to. If KTOS is in mode 1, the first enabling saves 1 and sets 3; a second one
        // finds 3, equal to m_last_fullkey, and keeps the saved 1; disabling then goes back to 1.
        if (current != m_last_fullkey)
            m_saved_fullkey = current;
        if (current != 3)
            switchTo(3);
        m_last_fullkey = 3;
    } else {
        if (current != m_saved_fullkey)
            switchTo(m_saved_fullkey);
        m_last_fullkey = m_saved_fullkey;
    }
}

bool CVoiceSource_PcTalker::IsKtosFullkeyMode()
{
    return IsActiveKtos() && Bridge("KtosGetStatus", 30, 0, 0) == 3;
}
