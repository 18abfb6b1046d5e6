/*
 * Holds the one shared State behind the speaking text box, with the helpers that handlers use to
 * read settings, build readings and speak. The reading must be set before Init_SpeakTextBox, which
 * loads its tables. Hook_TextBox records the box's starting state and installs the event filter
 * that feeds process(); Unhook_TextBox takes the filter off again. Exit_SpeakTextBox unhooks and
 * resets the State but keeps the services.
 */
#include "textentry/mSpeakTextBox.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "data/names/OptionIndex.h"
#include "platform/InputMethodStatus.h"
#include "platform/ProgramFolder.h"
#include "textentry/SpeakTextBoxState.h"
#include "textentry/TextEntryReading.h"

#include <cmath>
#include <new>

namespace mSpeakTextBox {

namespace detail {

// Built on first use. Exit_SpeakTextBox rebuilds the object at the same address, so a reference
// taken here stays usable afterwards.
State& state()
{
    static State s;
    return s;
}

QString setting(int n)
{
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(n) : QString();
}

bool settingOn(int n)
{
    return setting(n) == QLatin1String("1");
}

QString entry(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

bool langJa()
{
    return GlobalDef::g_Lang == QLatin1String("ja");
}

QString boxText()
{
    TextBox* box = state().tbc.Box();
    return box ? box->text() : QString();
}

bool boxMultiLine()
{
    TextBox* box = state().tbc.Box();
    return box && box->isMultiLine();
}

bool boxReadOnly()
{
    TextBox* box = state().tbc.Box();
    return box && box->isReadOnly();
}

QString shosai(const QString& text, bool phonetic, bool normal, bool vc_enable, bool max_shosai)
{
    TextEntryReading* reading = state().reading;
    return reading ? reading->Get_ShosaiYomi(text, phonetic, normal, vc_enable, max_shosai) : text;
}

QString caretReading(const QString& text)
{
    return shosai(text, settingOn(Option::CaretDetail), true, settingOn(Option::CaretPitchMarks), false);
}

QString caretMoveReading(const QString& text)
{
    return shosai(text, settingOn(Option::CaretDetail), setting(Option::CaretReadingStyle) == QLatin1String("0"),
        settingOn(Option::CaretPitchMarks), false);
}

QString imeReading(const QString& text)
{
    return shosai(text, settingOn(Option::InputTextDetail), false, settingOn(Option::InputTextPitchMarks), false);
}

QString smoothReading(const QString& text)
{
    TextEntryReading* reading = state().reading;
    return reading ? reading->Get_NamerakaYomi(
               text, setting(Option::Punctuation), setting(Option::Brackets), setting(Option::OtherSymbols))
                   : text;
}

QString asciiReading(int code)
{
    TextEntryReading* reading = state().reading;
    if (reading)
        return reading->Get_AsciiYomi(code, false, true);
    // With no reading set, 65 gives "A", while 0 and codes from 256 up give an empty string, so
    // nothing is echoed.
    return code > 0 && code < 256 ? QString(QChar(code)) : QString();
}

void showWideCaret()
{
    State& st = state();
    TextBox* box = st.tbc.Box();
    if (!box)
        return;
    st.info.Initialize(box->widget());
    const int height = st.info.Get_TextHeight();
    // A third of the text height, rounded to the nearest whole number: 20 gives 6.67, so 7.
    box->setWideCaret(static_cast<int>(std::lround(height / 3.0)));
}

void speak(const QString& text, int line_type)
{
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->Speak(text, false, line_type, false, true, true);
}

void stopSapi()
{
    if (GlobalDef::g_Speech)
        GlobalDef::g_Speech->SpeakStop(false, 3);
}

}  // namespace detail

using namespace detail;

void Set_Reading(TextEntryReading* reading)
{
    state().reading = reading;
}

TextEntryReading* Reading()
{
    return state().reading;
}

void Set_Speech(TextEntrySpeech* speech)
{
    // Null falls back to the default held in the State, so callers use st.speech without a null
    // check.
    state().speech = speech ? speech : &state().defaultSpeech;
}

void Set_Shell(TextEntryShell* shell)
{
    state().shell = shell ? shell : &state().defaultShell;
}

void Init_SpeakTextBox()
{
    State& st = state();
    if (!st.proc)
        st.proc = std::make_unique<TextBoxWindowProc>();
    QString folder = platform::joinPath(platform::programFolder(), QStringLiteral("hist"));
    GlobalDef::Make_Folders(folder);
    st.regexp.setGlobal(true);
    if (st.reading)
        st.reading->InitInstance();
    // The input method's open state and mode reach the hooked box as a message of their own.
    platform::InputMethodStatus& ime = platform::InputMethodStatus::Instance();
    ime.Set_OnChange([] {
        Message m;
        m.type = Message::ImeStatus;
        process(m);
    });
    ime.Start();
    Close_Ime();
}

void Exit_SpeakTextBox()
{
    // Must come first: it takes the filter off through st.proc and notifies the current speech and
    // shell, all of which the reset below replaces.
    Unhook_TextBox();
    platform::InputMethodStatus::Instance().Set_OnChange({});
    State& st = state();
    TextEntryReading* reading = st.reading;
    // The default service is a member of the State about to be destroyed, so it is remembered as
    // null and Set_Speech picks the new State's own.
    TextEntrySpeech* speech = st.speech == &st.defaultSpeech ? nullptr : st.speech;
    TextEntryShell* shell = st.shell == &st.defaultShell ? nullptr : st.shell;
    // Destroyed and rebuilt in place, because the static's own destructor still runs at program
    // end and needs a live object.
    st.~State();
    new (&st) State();
    // The services stay: they are the caller's.
    st.reading = reading;
    Set_Speech(speech);
    Set_Shell(shell);
}

void Hook_TextBox(QWidget* box, int kind, const QString& name)
{
    State& st = state();
    // One box at a time: a box still hooked lets go first, so no filter is left behind.
    Unhook_TextBox();
    // A null or unsupported widget ends here with the former box already released, so nothing
    // stays hooked.
    if (!box || !TextBox::wrap(box))
        return;
    if (!st.proc)
        st.proc = std::make_unique<TextBoxWindowProc>();
    st.historyIndex = 0;
    st.historyKind = IsHistoryEnabled(kind) ? kind : 0;
    if (st.historyKind > 0) {
        const QString path = History_FilePath(st.historyKind, name);
        if (path.isEmpty())
            st.historyKind = 0;
        else
            st.history.InitInstance(path, 1, QStringLiteral(","), true);
    }
    // No selection starts at -1, so the first key-up sees a changed start and takes it as the
    // caret position.
    st.prevSelStart = -1;
    st.firstBack = false;
    st.firstDelete = false;
    // A key pressed before the hook counts as unseen at its key-up, which then takes the modifiers
    // from that event.
    st.keysDown.reset();
    st.box = box;
    st.hooked = true;
    st.tbc.Initialize(box);
    showWideCaret();
    st.ime.Initialize(box);
    // process() announces the input method when its state differs from this one; without this
    // starting value the first event could speak a change that never happened.
    st.openState = st.ime.IsOpen();
    st.imeConversion = platform::InputMethodStatus::Instance().Mode().conversion;
    st.ime.End_();
    box->installEventFilter(st.proc.get());
    st.speech->Do_HookTextBox();
    int start = 0;
    int length = 0;
    st.tbc.Get_SelPos_char(start, length);
    st.caretPos = start;
    if (st.speech->IsActive(3))
        st.shell->Start_PulldownMenuHook(box);
}

void Unhook_TextBox()
{
    State& st = state();
    if (!st.hooked)
        return;
    if (st.box) {
        st.box->removeEventFilter(st.proc.get());
        if (TextBox* box = st.tbc.Box())
            box->restoreCaret();
    }
    st.box = nullptr;
    st.hooked = false;
    // The timer started for an emptied composition may still be pending; with the flag off it
    // returns without speaking, even if another box is hooked by then.
    st.compositionEmptied = false;
    st.ime.Clear();
    st.speech->Do_UnhookTextBox();
    if (st.speech->IsActive(3))
        st.shell->End_PulldownMenuHook();
}

void Reset_Caret()
{
    if (state().hooked)
        showWideCaret();
}

void Close_Ime()
{
    if (!langJa())
        return;
    // Qt lets no program close the input method: Set_OpenClose answers False and the state
    // stays as the user left it.
    state().ime.Set_OpenClose(false);
}

// While this is true a key-up skips the caret, command and space handling, since the key belongs
// to the composition.
bool IsImeComposing()
{
    return state().ime.Get_Length(CImeManager::CompStr) > 0;
}

bool IsTextBoxHooked()
{
    return state().hooked;
}

bool IsDialogClosed()
{
    return !GlobalDef::Host().IsDialogOpen();
}

void Set_FieldAnnouncement(const QString& text)
{
    state().announcement = text;
}

CImeManager& ImeManager()
{
    return state().ime;
}

int History_Index()
{
    return state().historyIndex;
}

int History_Kind()
{
    return state().historyKind;
}

}  // namespace mSpeakTextBox
