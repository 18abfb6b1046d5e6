// CSpeech: which voice source speaks, and how the running screen readers are let read the
// program's windows or kept quiet there as the focus moves.
#include "speech/CSpeech.h"

#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "core/TList.h"
#include "core/verinfo.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/LibraryLoader.h"
#include "platform/TopLevelWindows.h"
#include "speech/CVoiceSourceReaders.h"
#include "speech/CVoiceSource_Nvda.h"
#include "speech/CVoiceSource_PcTalker.h"
#include "speech/PcTalkerSource.h"
#include "speech/SpeechCommon.h"
#include "speech/VoiceSourceHost.h"

#include <functional>

namespace {

// Start_KtcHandOver and Do_NonActive must use the same name: one program holds the mutex under it
// after an activation, and another, losing the focus, looks for it there.
const QString kKtcMutex = QStringLiteral("_ROVIRI_KTC_");

// One step with a screen reader. A control library that fails is passed over, so that one
// broken reader never stops the program's own speech; in debug mode the failure is logged.
void guarded(const std::function<void()>& step)
{
    // Only platform::LibraryError is passed over; an exception of another type still leaves this
    // function. Whatever the step did before the throw stays done.
    try {
        step();
    } catch (const platform::LibraryError& error) {
        if (GlobalDef::g_DebugMode && GlobalDef::g_DebugLog)
            GlobalDef::g_DebugLog->Append(QStringLiteral("screen reader: ") + QString::fromStdString(error.what()));
    }
}

// The answer starts as false and is set only when the question returns, so a reader whose library
// fails counts as not running or not speaking.
bool guardedAnswer(const std::function<bool()>& question)
{
    bool answer = false;
    guarded([&] { answer = question(); });
    return answer;
}

void setSetting(int n, const QString& value)
{
    if (GlobalDef::g_Settings)
        GlobalDef::g_Settings->Set_(n, value);
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

void CSpeech::Init_Readers()
{
    // An adapter set from outside through Set_Adapter wins, and the one just built is destroyed on
    // return. A reader whose InitInstance fails is registered all the same, because Running asks
    // it again on each use. m_adapters gets the bare pointer while m_own_readers keeps the
    // ownership; moving the unique_ptr leaves the object where it is, so the pointer stays good.
    const auto add = [this](int id, std::unique_ptr<VoiceSourceAdapter> reader) {
        if (Adapter(id))
            return;
        guarded([&] { reader->InitInstance(); });
        Set_Adapter(id, reader.get());
        m_own_readers.push_back(std::move(reader));
    };
    add(4, std::make_unique<CVoiceSource_95Reader>());
    add(5, std::make_unique<CVoiceSource_PcTalker>());
    add(7, std::make_unique<CVoiceSource_FocusTalk>());
    add(8, std::make_unique<CVoiceSource_Catwalk>());
    add(9, std::make_unique<CVoiceSource_xpNavo>());
    add(10, std::make_unique<CVoiceSource_Nvda>());
}

// Null when no adapter is set for source 5 or when the one set does not implement PcTalkerSource,
// so callers test the result even after Running(5) has succeeded.
PcTalkerSource* CSpeech::PcTalker() const
{
    return dynamic_cast<PcTalkerSource*>(Adapter(5));
}

// Asks the reader afresh on each call, so two calls in one method can differ if the reader is
// closed in between. Callers keep the returned pointer for one step only.
VoiceSourceAdapter* CSpeech::Running(int vsource)
{
    VoiceSourceAdapter* adapter = Adapter(vsource);
    return adapter && guardedAnswer([&] { return adapter->IsActive(); }) ? adapter : nullptr;
}

bool CSpeech::ReaderSpeaking(VoiceSourceAdapter* adapter)
{
    return guardedAnswer([&] { return adapter->IsSpeaking(); });
}

// Besides the source ids it takes two questions: 101, whether the reader that is the current
// source drives a pin display, and 102, whether KTOS runs with PC-Talker. Source 3 is active when
// there is at least one voice; source 1 and unknown ids give false.
bool CSpeech::IsActive(int id)
{
    if (id == 3)
        return Get_Num(false, false) > 0;
    if (IsReaderSource(id))
        return Running(id) != nullptr;
    if (id == 101) {
        VoiceSourceAdapter* adapter = IsAllSpeakSR() ? Adapter(m_vsource) : nullptr;
        return adapter && guardedAnswer([&] { return adapter->IsActivePindisp(); });
    }
    if (id == 102) {
        PcTalkerSource* pc = PcTalker();
        return pc && guardedAnswer([&] { return pc->IsActiveKtos(); });
    }
    return false;
}

void CSpeech::Change_VoiceSource()
{
    // A setting that is not a number leaves the present source untouched, while a number outside
    // the known ones ends in source 1.
    bool ok = false;
    const int v = speech::setting(Option::SpeechOutput).trimmed().toInt(&ok);
    if (!ok)
        return;
    int result = 1;
    // Automatic choice: the first match in this order wins. PC-Talker counts only from version 6
    // on, so with version 5 and reader 10 running the result is 10, and with version 5 alone the
    // program speaks through SAPI if it has a voice.
    if (v == 2) {
        if (IsActive(4))
            result = 4;
        else if (IsActive(5) && Adapter(5)->Get_VersionNo() > 5)
            result = 5;
        else if (IsActive(7))
            result = 7;
        else if (IsActive(10))
            result = 10;
        else {
            Init_Tts();
            result = Get_Num(false, false) > 0 ? 3 : 1;
        }
    } else if (v == 3) {
        Init_Tts();
        result = Get_Num(false, false) > 0 ? 3 : 1;
    } else if (IsReaderSource(v)) {
        result = IsActive(v) ? v : 1;
    }
    // Without this return, each call would silence the readers and start a new KTOS hand-over
    // although nothing changed.
    if (result == m_vsource)
        return;
    // The order matters: both methods look at m_vsource. Do_NonActive must undo the quiet state
    // under the old source, for example turning clip reading back on when that was 3, and
    // Do_Active must set it up under the new one.
    Do_NonActive(true, QString(), false);
    m_vsource = result;
    if (m_vs_host)
        m_vs_host->SetEnable_Hook(false);
    Do_Active(QString());
    if (m_vs_host)
        m_vs_host->SetEnable_Hook(true);
    if (result == 3)
        Load_TtsSetting();
}

void CSpeech::Do_Active(const QString& dialog_name)
{
    // With source 1 or 3 this is false even while a text box is hooked, so readers 4, 8, 9 and 10
    // are then kept quiet in the program's windows.
    const bool hooked = m_vs_host && m_vs_host->IsTextBoxHooked() && IsEditReadSR();
    // Without a host the dialog counts as closed. Only reader 7 takes this into account: it may
    // read with no text box hooked, as long as no dialog is open.
    const bool dialogClosed = !m_vs_host || m_vs_host->IsDialogClosed();
    // R: the reader reads the program's windows; Q: it is silenced and keeps quiet there.
    const auto readable = [this](VoiceSourceAdapter* a) {
        SpeakStop(false, 3);
        a->Set_ApplicationReadable(true);
    };
    const auto quiet = [](VoiceSourceAdapter* a) {
        a->VoiceReset();
        a->Set_ApplicationReadable(false);
    };
    // Each reader gets a guard of its own, so a failure in one does not keep the next from being
    // switched.
    const auto react = [&](int id, bool read) {
        guarded([&] {
            if (VoiceSourceAdapter* a = Running(id))
                read ? readable(a) : quiet(a);
        });
    };
    // When reader 4 is itself the voice source it is left as it is, since quieting it would
    // silence the program's own output.
    if (m_vsource != 4)
        react(4, hooked);
    react(7, hooked || dialogClosed);
    react(10, hooked);
    react(8, hooked);
    // Reader 9 is handled apart from react because it gets no VoiceReset when it is made quiet.
    guarded([&] {
        if (VoiceSourceAdapter* a = Running(9)) {
            if (hooked)
                SpeakStop(false, 3);
            a->Set_ApplicationReadable(hooked);
        }
    });
    // PC-Talker is stopped first and then limited. If the source is 1 or 3 it loses clip reading
    // and the whole window; otherwise Set_ExceptEditReadable is used instead, as Do_LostFocus does
    // again later.
    guarded([&] {
        PcTalkerSource* pc = PcTalker();
        if (!pc || !Running(5))
            return;
        pc->Set_Subkey(false);
        if (!IsEditReadSR())
            pc->Set_ClipRead(false);
        pc->VoiceReset();
        if (IsEditReadSR())
            pc->Set_ExceptEditReadable(false, IsAllSpeakSR());
        else
            pc->Set_ApplicationReadable(false, IsAllSpeakSR());
    });
    // A named dialog is announced and the method ends there, so no KTOS hand-over starts for it.
    if (!dialog_name.isEmpty()) {
        Speak(speech::stringEntry(Caption::ProgramName) + QStringLiteral(", ") + dialog_name, false, 0, false, true,
              true);
        return;
    }
    Start_KtcHandOver();
}

// Counterpart of Do_Active: the program's SAPI speech stops and the running readers may read
// again. An empty window name is not announced; readers 4, 7, 8 and 10 say a given one, reader 9
// does not, and PC-Talker does so only when same_thread_non_active is set.
void CSpeech::Do_NonActive(bool same_thread_non_active, const QString& window_name, bool prog_end)
{
    const auto letRead = [&](int id, bool resetAtEnd) {
        guarded([&] {
            VoiceSourceAdapter* a = Running(id);
            if (!a)
                return;
            SpeakStop(false, 3);
            a->Set_ApplicationReadable(true);
            if (!window_name.isEmpty())
                a->Speak(window_name, 0, false);
            if (resetAtEnd && prog_end)
                a->VoiceReset();
        });
    };
    letRead(4, false);
    letRead(7, true);
    letRead(10, false);
    letRead(8, true);
    guarded([&] {
        if (VoiceSourceAdapter* a = Running(9)) {
            SpeakStop(false, 3);
            a->Set_ApplicationReadable(true);
        }
    });
    guarded([&] {
        PcTalkerSource* pc = PcTalker();
        if (!pc || !Running(5))
            return;
        pc->Set_BasePitch();
        pc->Set_Subkey(true);
        // Must test the same condition as Do_Active, which turned clip reading off; this is why
        // Change_VoiceSource calls here before it alters m_vsource.
        if (!IsEditReadSR())
            pc->Set_ClipRead(true);
        if (same_thread_non_active) {
            pc->VoiceReset();
            pc->Set_ApplicationReadable(true, true);
            if (!window_name.isEmpty())
                pc->Speak(window_name, 0, false);
        }
    });
    // At program end full-key mode is switched off without asking the mutex first.
    if (prog_end) {
        Do_EnableKtosInputAuto(false);
        return;
    }
    // Full-key mode goes back only when no other KTOS-aware program holds the hand-over.
    End_KtcHandOver();
    // The program that gained the focus holds the mutex from Start_KtcHandOver until its second
    // timer tick. If it is met here, Own(0) fails and the mode that program has just switched on
    // is left alone. The mutex is deleted either way, as it serves only as a test.
    m_ktc_mutex.Create(kKtcMutex, false);
    if (m_ktc_mutex.Own(0))
        Do_EnableKtosInputAuto(false);
    m_ktc_mutex.Delete();
}

void CSpeech::Start_KtcHandOver()
{
    // A hand-over still pending from an earlier activation is ended first, so that the mutex
    // is never held twice nor left open.
    End_KtcHandOver();
    m_ktc_mutex.Create(kKtcMutex, false);
    // If the mutex cannot be had, the state stays 0 and full-key mode is not requested, so
    // End_KtcHandOver has nothing to release later.
    if (m_ktc_mutex.Own(200)) {
        m_ktc_state = 1;
        Do_EnableKtosInputAuto(true);
    } else {
        m_ktc_mutex.Delete();
    }
}

// May be called with nothing pending: the mutex is deleted only in state 1. Full-key mode itself
// is not changed here.
void CSpeech::End_KtcHandOver()
{
    if (m_ktc_state == 1)
        m_ktc_mutex.Delete();
    m_ktc_state = 0;
    m_ktc_ticks = 0;
}

// Ends the hand-over at the second tick: the first raises the count to 1, the next to 2. Counting
// to two keeps the mutex for at least one whole timer interval, even if the first tick comes right
// after the activation.
void CSpeech::Do_ReadTimer()
{
    if (m_ktc_state != 1) {
        m_ktc_ticks = 0;
        return;
    }
    ++m_ktc_ticks;
    if (GlobalDef::g_DebugLog)
        GlobalDef::g_DebugLog->Append(QStringLiteral("ktc_full=") + QString::number(m_ktc_ticks));
    if (m_ktc_ticks >= 2)
        End_KtcHandOver();
}

void CSpeech::Do_EnableKtosInputAuto(bool enable)
{
    guarded([&] {
        if (PcTalkerSource* pc = PcTalker())
            pc->Set_KtosFullkeyMode(enable);
    });
}

void CSpeech::Do_OnAltTab()
{
    SpeakStop(false, 3);
    // PC-Talker is not in this list; Do_NonActive lets it read again once the focus has really
    // gone.
    for (int id : {4, 7, 10, 8, 9}) {
        if (id == 4 && m_vsource == 4)
            continue;
        guarded([&] {
            if (VoiceSourceAdapter* a = Running(id))
                a->Set_ApplicationReadable(true);
        });
    }
}

// Only ever lowers active_state to 0; with none of these five readers running the caller's value
// stays.
void CSpeech::Do_OnAltRelease(int& active_state)
{
    for (int id : {4, 7, 10, 8, 9}) {
        if (Running(id))
            active_state = 0;
    }
    SpeakStop(false, 3);
}

// While a text box is hooked, readers 4, 7 and 10 read it if the source is neither 1 nor 3, and
// are silenced otherwise. Full-key mode is off for that time and Do_UnhookTextBox turns it on
// again.
void CSpeech::Do_HookTextBox()
{
    for (int id : {4, 7, 10}) {
        if (id == 4 && m_vsource == 4)
            continue;
        guarded([&] {
            VoiceSourceAdapter* a = Running(id);
            if (!a)
                return;
            if (IsEditReadSR()) {
                SpeakStop(false, 3);
                a->Set_ApplicationReadable(true);
            } else {
                a->VoiceReset();
                a->Set_ApplicationReadable(false);
            }
        });
    }
    Do_EnableKtosInputAuto(false);
}

void CSpeech::Do_UnhookTextBox()
{
    for (int id : {4, 7, 10}) {
        if (id == 4 && m_vsource == 4)
            continue;
        guarded([&] {
            if (VoiceSourceAdapter* a = Running(id)) {
                a->VoiceReset();
                a->Set_ApplicationReadable(false);
            }
        });
    }
    Do_EnableKtosInputAuto(true);
}

void CSpeech::Do_FormActivate()
{
    Do_EnableKtosInputAuto(true);
    guarded([&] {
        if (VoiceSourceAdapter* a = Running(7)) {
            SpeakStop(false, 3);
            a->Set_ApplicationReadable(true);
        }
    });
}

void CSpeech::Do_GotFocus()
{
    // With PC-Talker as the source this and Do_LostFocus do nothing. Otherwise it is kept from the
    // whole window while the focus is here, and Do_LostFocus restores the limits set by Do_Active.
    if (m_vsource == 5)
        return;
    guarded([&] {
        PcTalkerSource* pc = PcTalker();
        if (pc && Running(5)) {
            pc->VoiceReset();
            pc->Set_ApplicationReadable(false, IsAllSpeakSR());
        }
    });
}

void CSpeech::Do_LostFocus()
{
    if (m_vsource == 5)
        return;
    guarded([&] {
        PcTalkerSource* pc = PcTalker();
        if (!pc || !Running(5))
            return;
        if (IsEditReadSR())
            pc->Set_ExceptEditReadable(false, IsAllSpeakSR());
        else
            pc->Set_ApplicationReadable(false, IsAllSpeakSR());
    });
}

// Must keep the same conditions as Block_SRVoice, since it tells callers in advance whether that
// call would reach a reader.
bool CSpeech::IsSRVoiceBlockNeeded()
{
    if (m_vsource == 1 || IsAllSpeakSR())
        return false;
    return Running(5) || Running(7);
}

void CSpeech::Block_SRVoice()
{
    if (m_vsource == 1 || IsAllSpeakSR())
        return;
    guarded([&] {
        // One reader at most is reset: reader 7 has its turn only when PC-Talker is not running.
        if (VoiceSourceAdapter* pc = Running(5))
            pc->VoiceReset();
        else if (VoiceSourceAdapter* ft = Running(7))
            ft->VoiceReset();
    });
}

void CSpeech::Do_InitialSetting()
{
    for (int id : {4, 5, 7, 10, 8}) {
        guarded([&] {
            if (VoiceSourceAdapter* a = Running(id))
                a->VoiceReset();
        });
    }
    VoiceSourceAdapter* pcRunning = Running(5);
    // Matches the version test in Change_VoiceSource: version 5 stores "3", so SAPI speaks beside
    // it, while version 6 stores "2" and can be picked as the source.
    const bool oldPcTalker = pcRunning && pcRunning->Get_VersionNo() < 6;
    setSetting(Option::SpeechOutput, oldPcTalker ? QStringLiteral("3") : QStringLiteral("2"));
    // Reads the setting stored just above, so it must come after it.
    Change_VoiceSource();

    if (Running(4)) {
        setSetting(Option::EchoMode, QStringLiteral("2"));
    } else if (PcTalkerSource* pc = Running(5) ? PcTalker() : nullptr) {
        // One guard spans the whole copy: if the library fails midway, the settings already taken
        // over stay and the rest keep their earlier values. Volume, pitch and speed are applied at
        // once as well as stored.
        guarded([&] {
            if (pc->IsVolumeControl()) {
                const int volume = pc->Get_Volume();
                Set_Volume(volume, false);
                setSetting(Option::MainVolume, QString::number(volume));
            }
            const int pitch = pc->Get_Pitch();
            Set_Pitch(pitch, false);
            setSetting(Option::MainPitch, QString::number(pitch));
            const int speed = pc->Get_Speed();
            Set_Speed(speed, false);
            setSetting(Option::MainSpeed, QString::number(speed));
            setSetting(Option::CaretReadingStyle, flag(pc->IsShosaiMove()));
            setSetting(Option::CaretDetail, flag(pc->IsPhoneticMove()));
            setSetting(Option::InputTextDetail, flag(pc->IsPhoneticIME()));
            setSetting(Option::Brackets, flag(pc->IsNamerakaKakko()));
            setSetting(Option::OtherSymbols, flag(pc->IsNamerakaKigou()));
            setSetting(Option::Punctuation, flag(pc->IsNamerakaKuten()));
        });
    } else if (Running(7) || Running(10)) {
        setSetting(Option::EchoMode, QStringLiteral("2"));
    } else if (Running(8) || Running(9)) {
        setSetting(Option::EchoMode, QStringLiteral("1"));
    }
}

QString CSpeech::Get_SR_Name()
{
    QString name;
    for (int id : {5, 4, 7, 10, 8, 9}) {
        if (VoiceSourceAdapter* a = Running(id)) {
            guarded([&] { name = a->Get_Version(); });
            // The first running reader settles the matter, even if its Get_Version fails and
            // leaves the name empty; JAWS is then asked for.
            break;
        }
    }
    if (name.isEmpty() && IsActive_JAWS())
        name = Get_Version_JAWS();
    if (IsActive(102))
        name += QStringLiteral(" with KTOS");
    return name;
}

// JAWS has no adapter here, so it is recognised by the class name of its top-level window.
bool CSpeech::IsActive_JAWS()
{
    return platform::topLevelWindows().classExists(QStringLiteral("JFWUI2"));
}

QString CSpeech::Get_Version_JAWS()
{
    const QString unknown = QStringLiteral("JAWS ?.?.?.?");
    TList list;
    if (!list.InitInstance())
        return unknown;
    const int index = list.Find_Process(QStringLiteral("jfw.exe"));
    verinfo info;
    // Process positions count from 1, so anything lower means that jfw.exe was not found. Blanks
    // are taken out of the version below: "7, 0, 1" becomes "7,0,1".
    if (index < 1 || !info.InitInstance(list.Get_ProcPath(index)))
        return unknown;
    return QStringLiteral("JAWS ") + info.Get_Info(verinfo::FileVersion).remove(QLatin1Char(' '));
}
