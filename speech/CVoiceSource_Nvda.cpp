/*
 * Speaks through NVDA's controller library and prepares a running NVDA at startup. InitInstance
 * waits until nvda.ini can be read and, on some Windows versions, lets HandOver close NVDA, write
 * the file with UI Automation off and start NVDA again. The ini text passes from Read_NvdaIni
 * through ScanUia and RewriteUia to Write_NvdaIni. Afterwards Speak sets its pitches relative to
 * the one read at startup, and leaves a time stamp that IsSpeaking relies on.
 */
#include "speech/CVoiceSource_Nvda.h"

#include "core/CStringTable.h"
#include "core/TList.h"
#include "core/TextFile.h"
#include "core/verinfo.h"
#include "data/names/CaptionEntries.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"
#include "platform/TopLevelWindows.h"
#include "platform/WindowsVersion.h"
#include "speech/ScreenReaderHost.h"
#include "speech/SpeechCommon.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// NVDA's own window titles (its Japanese release), which are looked for, never shown.
const QString kExitTitle = QStringLiteral("NVDAの終了");
constexpr int kInsert = 0x2D, kControl = 0x11, kAlt = 0x12, kKeyQ = 0x51, kKeyN = 0x4E;

QStringList splitCrLf(const QString& text)
{
    return text.split(kCrLf);
}

// A message of the hand-over, with the program's name filled in.
QString message(int entry)
{
    return CStringTable::Fill(speech::stringEntry(entry), {speech::stringEntry(Caption::ProgramName)});
}

}  // namespace

QString CVoiceSource_Nvda::NvdaIniPath()
{
    const QString folder = platform::userConfigFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/nvda/nvda.ini");
}

QString CVoiceSource_Nvda::Read_NvdaIni()
{
    // An empty result stands for no config folder, a file that cannot be opened and an empty file
    // alike; InitInstance takes all three as "not ready yet". Otherwise each line comes back
    // ending in CR LF, which splitCrLf depends on.
    const QString path = NvdaIniPath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 keeps every byte as one character, so that lines go back unchanged.
    const QStringList lines = TextFile::splitLines(QString::fromLatin1(file.readAll()));
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

bool CVoiceSource_Nvda::Write_NvdaIni(const QString& text)
{
    const QString path = NvdaIniPath();
    QFile old(path);
    // Only an existing file is replaced; a missing nvda.ini is never created. If the backup fails,
    // the settings stay untouched.
    if (path.isEmpty() || !old.exists() || !old.open(QIODevice::ReadOnly))
        return false;
    // The old settings stay beside the new ones, and neither file is ever half written.
    if (!platform::writeFileAtomically(path + QStringLiteral(".bak"), old.readAll()))
        return false;
    return platform::writeFileAtomically(path, (text + kCrLf).toLatin1());
}

CVoiceSource_Nvda::UiaScan CVoiceSource_Nvda::ScanUia(const QStringList& lines)
{
    UiaScan scan;
    bool inSection = false;
    for (int j = 0; j < lines.size(); ++j) {
        // Lower case makes section, key and value match in any spelling. The first line in the
        // section that contains "enabled" decides: state 1 when it also contains "true", otherwise
        // 2. Without such a line the state keeps its default.
        const QString line = lines[j].toLower();
        if (!inSection && line.startsWith(QLatin1String("[uia]"))) {
            inSection = true;
            scan.uia_line = j;
            continue;
        }
        if (inSection && line.startsWith(QLatin1Char('['))) {
            inSection = false;
            continue;
        }
        if (inSection && line.contains(QLatin1String("enabled"))) {
            scan.enabled_line = j;
            scan.state = line.contains(QLatin1String("true")) ? 1 : 2;
            break;
        }
    }
    return scan;
}

QString CVoiceSource_Nvda::RewriteUia(const QString& text)
{
    const QString inserted = QStringLiteral("\tenabled = False") + kCrLf;
    QStringList lines = splitCrLf(text);
    // The text ends with CR LF, which leaves one empty piece that is no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const UiaScan scan = ScanUia(lines);
    QString out;
    // An "enabled" line is replaced in place; a section without one gets the line right below its
    // header, so "[UIA]", "x = 1" becomes "[UIA]", "\tenabled = False", "x = 1". With no section
    // at all, one is added at the end after a blank line.
    if (scan.enabled_line >= 0 || scan.uia_line >= 0) {
        for (int j = 0; j < lines.size(); ++j) {
            if (j == scan.enabled_line) {
                out += inserted;
                continue;
            }
            out += lines[j] + kCrLf;
            if (scan.enabled_line < 0 && j == scan.uia_line)
                out += inserted;
        }
        return out;
    }
    return text + kCrLf + QStringLiteral("[UIA]") + kCrLf + inserted;
}

int CVoiceSource_Nvda::ScanBraille(const QString& text)
{
    // The result is 1 for a braille display and 2 for none, never 0, because IsActivePindisp keeps
    // 0 for "not scanned yet". "display = noBraille" gives 2, as do a missing section and an empty
    // text.
    if (text.isEmpty())
        return 2;
    bool inSection = false;
    for (const QString& raw : splitCrLf(text)) {
        const QString line = raw.toLower();
        if (!inSection) {
            inSection = line.startsWith(QLatin1String("[braille]"));
            continue;
        }
        if (line.startsWith(QLatin1Char('[')))
            inSection = false;
        else if (line.contains(QLatin1String("display")))
            return line.contains(QLatin1String("nobraille")) ? 2 : 1;
    }
    return 2;
}

bool CVoiceSource_Nvda::InitInstance()
{
    m_base_pitch = 5;
    m_speak_time = 0;
    m_installed = IsInstalled();
    if (!m_installed)
        return false;
    // With NVDA installed but not running there is nothing to prepare, and the base pitch stays at
    // 5.
    if (!IsActive())
        return true;
    ScreenReaderHost& host = screenReaderHost();
    QString ini = Read_NvdaIni();
    // Goes on asking, with a second between tries, until the file has content; if the user
    // declines, the program ends.
    while (ini.isEmpty()) {
        if (!host.Ask(message(Caption::NvdaNotReady), true)) {
            host.EndProgram();
            return false;
        }
        host.Wait(1000);
        ini = Read_NvdaIni();
    }
    const platform::WindowsVersion win = platform::windowsVersion();
    // Holds for 6.2 and 6.3 (Windows 8 and 8.1); a major version of 10 skips the hand-over. False
    // from HandOver means that the program is already ending.
    if (win.major == 6 && win.minor >= 2 && !HandOver(ini))
        return false;
    if (!IsActive())
        return true;  // NVDA did not come back: the program goes on without it
    host.Wait(1000);
    m_base_pitch = Call("nvdaController_getPitch");
    return true;
}

// Closes NVDA's first-run windows and, with the user's consent, restarts NVDA with its UI
// Automation support off. False when the program is to end.
bool CVoiceSource_Nvda::HandOver(const QString& ini)
{
    ScreenReaderHost& host = screenReaderHost();
    platform::TopLevelWindows& windows = platform::topLevelWindows();
    bool first = true;
    for (const QString& title : {QStringLiteral("ようこそNVDAへ"), QStringLiteral("新しいラップトップ用キーボード配列"),
                                 QStringLiteral("新しいデスクトップ用キーボード配列")}) {
        if (windows.titleExists(title)) {
            windows.close(title);
            host.Wait(0);
            // Only the welcome window, first in the list, is followed by the long wait; the two
            // keyboard layout windows are looked for after it.
            if (first)
                host.Wait(5000);
        }
        first = false;
    }
    // State 2 means that UI Automation is off already, so NVDA need not be restarted. A missing
    // entry does not count as off.
    if (ScanUia(splitCrLf(ini)).state == 2)
        return true;

    if (!host.Ask(message(Caption::NvdaAskQuit), true)) {
        host.Ask(message(Caption::NvdaKeptUia), false);
        host.EndProgram();
        return false;
    }
    host.SendKeys({{kInsert, true}, {kKeyQ, true}, {0, true}, {kKeyQ, false}, {kInsert, false}});

    bool found = false;
    // Waits for the exit dialog, or for NVDA to go without showing one. At 100 ms a pass it gives
    // up after about 10 seconds.
    for (int counter = 0; IsActive() && !found; ++counter) {
        host.Wait(100);
        if (windows.titleExists(kExitTitle)) {
            found = true;
            windows.activate(kExitTitle);
        }
        if (counter > 100) {
            host.Ask(message(Caption::NvdaQuitFailed), false);
            host.EndProgram();
            return false;
        }
    }
    // Runs only if the dialog was seen, and presses its button again on each pass while it still
    // stands. The limit is about a minute.
    for (int counter = 0; IsActive() && found; ++counter) {
        host.Wait(100);
        if (windows.titleExists(kExitTitle))
            windows.clickButton(kExitTitle, 6);
        if (counter > 600) {
            host.Ask(message(Caption::NvdaNotClosedInTime), false);
            host.EndProgram();
            return false;
        }
    }
    for (int counter = 0; IsActive(); ++counter) {
        host.Wait(100);
        if (counter > 30) {
            host.Ask(message(Caption::NvdaNotClosedInTime), false);
            host.EndProgram();
            return false;
        }
    }
    host.Wait(3000);
    // Written only after NVDA has stopped, since NVDA can save its own settings on exit and would
    // overwrite the change.
    Write_NvdaIni(RewriteUia(ini));
    host.SendKeys({{kControl, true}, {kAlt, true}, {kKeyN, true}, {0, true}, {kKeyN, false},
                   {kAlt, false}, {kControl, false}});
    // NVDA may never come back (it failed, or the user stopped it): after a bounded wait the
    // program tells the user and goes on without NVDA.
    for (int waited = 0; !IsActive(); waited += 100) {
        if (waited >= m_restart_wait_ms) {
            host.Ask(message(Caption::NvdaNotBack), false);
            return true;
        }
        host.Wait(100);
    }
    return true;
}

bool CVoiceSource_Nvda::IsActive()
{
    // The library answers 0 when NVDA runs. Testing m_installed first keeps the call away from a
    // library that is not there.
    return m_installed && Call("nvdaController_testIfRunning") == 0;
}

bool CVoiceSource_Nvda::IsActivePindisp()
{
    if (m_braille_state == 0)
        m_braille_state = ScanBraille(Read_NvdaIni());
    return m_braille_state == 1;
}

bool CVoiceSource_Nvda::IsSpeaking()
{
    const quint32 now = screenReaderHost().Milliseconds();
    // For 1 to 299 ms after Speak the answer is true without asking NVDA, which may not have
    // started on the text yet. The unsigned difference survives a wrap of the clock: a stamp of
    // 4294967290 and a now of 10 give 16. A stamp of 0 means that no speech is pending.
    const quint32 since = now - m_speak_time;
    if (m_speak_time != 0 && since >= 1 && since <= 299)
        return true;
    m_speak_time = 0;
    return Call("nvdaController_isSpeaking") != 0;
}

void CVoiceSource_Nvda::Speak(const QString& text, int tone, bool shosai)
{
    if (text.isEmpty())
        return;
    int32_t pitch = tone == 0 ? m_base_pitch : tone == 1 ? m_base_pitch - 40 : tone == 2 ? m_base_pitch + 20 : 0;
    // With a base of 50, tone 1 gives 10 and tone 2 gives 70; with a base of 90, tone 2 gives 110
    // and is cut to 100. An unknown tone starts from 0 and ends at 10. The pitch must be set
    // before the text is sent.
    pitch = std::clamp(pitch, 10, 100);
    Call("nvdaController_setPitch", pitch);
    m_speak_time = screenReaderHost().Milliseconds();
    const char16_t* utf16 = reinterpret_cast<const char16_t*>(text.utf16());
    Call(shosai ? "nvdaController_speakSpelling" : "nvdaController_speakText", utf16);
    Call("nvdaController_brailleMessage", utf16);
}

void CVoiceSource_Nvda::Set_ApplicationReadable(bool enable)
{
    try {
        Call("nvdaController_setAppSleepMode", enable ? 0 : 1);
    } catch (const platform::LibraryError&) {
        // Passed over in every mode.
    }
}

void CVoiceSource_Nvda::VoiceReset()
{
    Call("nvdaController_cancelSpeech");
}

QString CVoiceSource_Nvda::Get_NvdaExePath()
{
    TList list;
    if (list.InitInstance()) {
        // An index of 0 counts as not found, just like a negative one.
        if (const int index = list.Find_Process(QStringLiteral("nvda.exe")); index > 0)
            return list.Get_ProcPath(index);
    }
    // There is no program-files folder to look in here.
    return {};
}

QString CVoiceSource_Nvda::Get_Version()
{
    const QString path = Get_NvdaExePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QStringLiteral("NVDA");
    verinfo info;
    // If the version data cannot be read, only the name with a trailing space is returned.
    return QStringLiteral("NVDA ") + (info.InitInstance(path) ? info.Get_Info(verinfo::ProductVersion) : QString());
}
