/*
 * Turns a text and its line type into speech, choosing tone and voice and sending it, by
 * m_vsource, to the engines behind CTtsSapi or to a screen reader's adapter. AudioStart and
 * AudioEnd, called by engine events or directly, keep the speaking flag; the end also lifts the
 * block under which Speak refuses texts and starts the next pitch part. A text that comes while
 * engines are still starting is held, then said when a voice arrives or dropped when none does in
 * time. InitInstance has to come first, as it creates the engine object and the poll timer.
 */
#include "speech/CSpeech.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/SettingsStore.h"
#include "speech/CTtsSapi.h"
#include "speech/DetailedReading.h"
#include "speech/ReadConv.h"
#include "speech/ReadingDocument.h"
#include "speech/SpeechCommon.h"
#include "speech/SpeechLog.h"
#include "speech/SpeechWindow.h"
#include "speech/TextSelection.h"
#include "speech/VoiceMenuReading.h"
#include "speech/VoiceSourceAdapter.h"

#include <QTimer>

const QString CSpeech::kJapaneseIds = QStringLiteral("17,1041,411");
const QString CSpeech::kEnglishIds =
    QStringLiteral("409,809,c09,1009,1409,1809,1c09,2009,2409,2809,2c09");

namespace {

const QString kPitchMark = QStringLiteral("&&pitch;");
const QString kApp = QStringLiteral("ferlane");
const QString kConfig = QStringLiteral("Config");

struct LineVoice {
    int tone = 0;
    bool second = false;
    QString prefix;  // in front of the text while a braille display is in use
};

// Types 100 to 199 repeat the tones of the lower types in the second voice. Types without a rule,
// such as 0 or 300, get tone 0, the first voice and no prefix.
LineVoice lineVoice(int type)
{
    const QString linkMark = speech::stringEntry(Caption::LinkWord) + QLatin1Char(' ');
    if (type == 1 || type == 2 || type == 200 || type == 301)
        return {2, false, type == 1 ? linkMark : QString()};
    // The number of ">" signs grows with the type: type 7 gives ">>> ", and type 105 below gives
    // "> ".
    if (type >= 5 && type <= 99)
        return {1, false, QString(type - 4, QLatin1Char('>')) + QLatin1Char(' ')};
    if (type == 100 || type == 103 || type == 104)
        return {0, true, {}};
    if (type == 101 || type == 102)
        return {2, true, type == 101 ? linkMark : QString()};
    if (type >= 105 && type <= 199)
        return {1, true, QString(type - 104, QLatin1Char('>')) + QLatin1Char(' ')};
    return {};
}

}  // namespace

CSpeech::CSpeech(QObject* parent) : QObject(parent)
{
    // Limits how long a text may wait for an engine; when it fires, Drop_Held ends that text as if
    // it had been spoken.
    m_hold_timer.setSingleShot(true);
    m_hold_timer.setInterval(kHoldLimitMs);
    connect(&m_hold_timer, &QTimer::timeout, this, &CSpeech::Drop_Held);
}

CSpeech::~CSpeech()
{
    ExitInstance();
}

void CSpeech::Set_Adapter(int vsource, VoiceSourceAdapter* adapter)
{
    // A null adapter takes the source out of the map. Adapters are not deleted here, so a caller
    // should remove one before destroying it.
    if (adapter)
        m_adapters[vsource] = adapter;
    else
        m_adapters.erase(vsource);
}

bool CSpeech::IsReaderSource(int vsource)
{
    return vsource == 4 || vsource == 5 || vsource == 7 || vsource == 8 || vsource == 9 ||
           vsource == 10;
}

VoiceSourceAdapter* CSpeech::Adapter(int vsource) const
{
    const auto it = m_adapters.find(vsource);
    return it == m_adapters.end() ? nullptr : it->second;
}

bool CSpeech::InitInstance(QTimer* timer, bool lang_ja)
{
    // A second call starts from a clean state instead of leaving the earlier engine object and
    // timer connections alive.
    ExitInstance();
    m_lang_ja = lang_ja;
    m_sapi = new CTtsSapi(this);
    connect(m_sapi, &CTtsSapi::AudioStart4, this, &CSpeech::AudioStart);
    connect(m_sapi, &CTtsSapi::AudioEnd4, this, &CSpeech::AudioEnd);
    // These events count only while IsSapi5 is true, unlike the AudioStart4 and AudioEnd4 signals,
    // which are connected without a condition.
    connect(m_sapi, &CTtsSapi::AudioStart5, this, [this] {
        if (m_sapi->IsSapi5())
            AudioStart();
    });
    connect(m_sapi, &CTtsSapi::AudioEnd5, this, [this] {
        if (m_sapi->IsSapi5())
            AudioEnd();
    });
    connect(m_sapi, &CTtsSapi::VoicesChanged, this, &CSpeech::On_VoicesChanged);

    // Records who owns the timer: ExitInstance deletes it only when it was created here, and
    // merely disconnects one that the caller passed in.
    m_own_timer = !timer;
    m_timer = timer ? timer : new QTimer(this);
    m_timer->stop();
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, &CSpeech::Poll_Tick);

    // Source 1 has no voice. Under it Speak either holds a text for a starting engine or starts
    // and ends it at once.
    m_vsource = 1;
    m_tts_ready = false;
    Init_Readers();
    if (speech::setting(Option::SpeechOutput) == QLatin1String("6") && GlobalDef::g_Settings)
        GlobalDef::g_Settings->Set_(Option::SpeechOutput, QStringLiteral("2"));
    Change_VoiceSource();
    return true;
}

void CSpeech::ExitInstance()
{
    // Cleared directly rather than through Drop_Held, whose AudioEnd could start the next pitch
    // part in the middle of the shutdown.
    m_held.reset();
    m_hold_timer.stop();
    if (m_sapi) {
        m_sapi->ExitInstance();
        delete m_sapi;
        m_sapi = nullptr;
    }
    if (m_timer) {
        m_timer->stop();
        disconnect(m_timer, nullptr, this, nullptr);
        if (m_own_timer)
            delete m_timer;
        m_timer = nullptr;
    }
    m_speaking = false;
    m_block_mode = false;
}

void CSpeech::Init_Tts()
{
    // Repeated calls do nothing until InitInstance clears the flag again, so the engines are
    // started once for each instance.
    if (m_tts_ready || !m_sapi)
        return;
    // Returns at once; the voices of engines still coming up follow (On_VoicesChanged).
    m_enable_2ndlang = m_lang_ja ? m_sapi->InitInstance(kJapaneseIds, kEnglishIds, true)
                                 : m_sapi->InitInstance(kEnglishIds, QString(), false);
    m_tts_ready = true;
}

bool CSpeech::Awaits_Engine() const
{
    // True only while source 1 is still in use, the setting asks for 2 or 3, and the engines were
    // started but have not all answered. Once a voice source is taken up, texts are no longer
    // held.
    const int v = speech::settingInt(Option::SpeechOutput);
    return m_vsource == 1 && (v == 2 || v == 3) && m_tts_ready && m_sapi && m_sapi->IsStarting();
}

void CSpeech::On_VoicesChanged()
{
    if (!m_sapi)
        return;
    // Counted afresh each time, since the answer Init_Tts stored may date from before the
    // second-language voices came up.
    m_enable_2ndlang = m_sapi->Get_Num(1) > 0;
    // The source waited for its first voice; a stored voice may be one that just came.
    if (m_vsource == 1)
        Change_VoiceSource();
    else if (m_vsource == 3)
        Load_TtsSetting();
    Say_Held();
}

void CSpeech::Say_Held()
{
    if (!m_held)
        return;
    if (m_vsource == 3 && m_sapi) {
        // Copied out and cleared before speaking, because SpeakStop treats a set m_held as a text
        // not yet handed over and would not reach the engine.
        const HeldText held = *m_held;
        m_held.reset();
        m_hold_timer.stop();
        Speak_Sapi(held.text, held.logged, held.line_type, held.tone, held.second);
    } else if (!Awaits_Engine()) {
        Drop_Held();
    }
}

void CSpeech::Drop_Held()
{
    if (!m_held)
        return;
    // Dropped as a text no engine took: its speech and its block end.
    m_held.reset();
    m_hold_timer.stop();
    // Comes last because AudioEnd can start the next pitch part, which may itself be held;
    // clearing m_held or stopping the timer afterwards would lose that part.
    AudioEnd();
}

int CSpeech::Get_Num(bool second_lang, bool check_init)
{
    // Only callers that ask for it start the engines. Without an engine object the count is 0,
    // which other methods rely on as a guard.
    if (check_init)
        Init_Tts();
    return m_sapi ? m_sapi->Get_Num(second_lang ? 1 : 0) : 0;
}

QString CSpeech::Get_Name(int index, bool second_lang)
{
    return m_sapi ? m_sapi->Get_Name(second_lang ? 1 : 0, index) : QString();
}

bool CSpeech::IsSapi5()
{
    return m_sapi && m_sapi->IsSapi5();
}

void CSpeech::Select_(int index, bool second_lang)
{
    if (!m_sapi)
        return;
    m_sapi->Select_(second_lang ? 1 : 0, index);
    m_ttsid = m_sapi->Get_TTSID();
}

void CSpeech::Set_Volume(int level, bool second_lang)
{
    if (m_sapi)
        m_sapi->Set_Volume(second_lang ? 1 : 0, level);
}

void CSpeech::Set_Speed(int level, bool second_lang)
{
    if (m_sapi)
        m_sapi->Set_Speed(second_lang ? 1 : 0, level);
}

void CSpeech::Set_Pitch(int level, bool second_lang)
{
    if (m_sapi)
        m_sapi->Set_Pitch(second_lang ? 1 : 0, level, 0);
}

bool CSpeech::IsAllSpeakSR() const
{
    // These sources get the texts through their adapter. Sources 8 and 9 are polled as readers
    // too, but their texts still go to Speak_Sapi.
    return m_vsource == 4 || m_vsource == 5 || m_vsource == 7 || m_vsource == 10;
}

void CSpeech::Set_Indicator(bool speaking)
{
    if (m_window)
        m_window->SetSpeakIndicator(speaking);
}

void CSpeech::Speak(const QString& text_in, bool block_mode, int line_type, bool vc_enable,
                    bool /*purge*/, bool focus_move)
{
    // A text that comes under a block is lost, not queued. The block lasts until AudioEnd or until
    // a path below that produces no speech clears it.
    if (text_in.isEmpty() || m_no_speak || m_block_mode)
        return;
    m_block_mode = block_mode;
    m_focus_move = focus_move;
    QString text = text_in;
    text.remove(QChar(0));
    m_vc_enable = vc_enable;

    LineVoice voice = lineVoice(line_type);
    int type = line_type;
    // For the engines a detailed reading is expanded here and goes on as type 300, so its pitch
    // marks are split below. For a speak-all reader the type stays 302 and the adapter is told so.
    if (type == 302 && !IsAllSpeakSR()) {
        const bool details = speech::setting(Option::CaretPitchMarks) == QLatin1String("1");
        m_vc_enable = details;
        if (m_detailed)
            text = m_detailed->Get_ShosaiYomi(text, speech::setting(Option::CaretDetail) == QLatin1String("1"),
                                              false, details, false);
        type = 300;
    }
    if (type == 300) {
        if (IsAllSpeakSR()) {
            // Nothing is spoken, so no audio end would ever lift the block.
            m_block_mode = false;
            return;
        }
        const QStringList parts = text.split(kPitchMark);
        const int n = static_cast<int>(parts.size()) - 1;
        if (n >= 1) {
            // The parts are stored back to front, as Speak_VC counts down. "&&pitch;0か&&pitch;2A"
            // gives n = 2 and the list "2A", "0か"; index 1 is spoken first, then index 0.
            m_vc_count = n;
            m_vc_parts.clear();
            for (int i = 1; i <= n; ++i)
                m_vc_parts.append(parts.at(n - i + 1));
            m_vc_enable = true;
            // With speech running and two or more parts, nothing is started here; the AudioEnd of
            // the running speech calls Speak_VC.
            if (!m_speaking || n < 2) {
                // The first part is spoken under this call's block, which its own audio end
                // lifts; a part that is dropped leaves no block behind.
                const bool block = m_block_mode;
                // Has to be off for the call, since Speak_VC goes through Speak, which returns at
                // once under a block.
                m_block_mode = false;
                Speak_VC();
                m_block_mode = block && m_speaking;
            }
            return;
        }
        voice = LineVoice();
    }

    if (IsActive(101))
        text = voice.prefix + text;
    // The speech log shows the program's text, before dictionary and engine rules.
    const QString logged = text;

    if (!IsAllSpeakSR()) {
        if (Awaits_Engine()) {
            // The first engine to come up says it; a later text takes its place, as it would
            // have cut it.
            m_held = HeldText{text, logged, line_type, voice.tone, voice.second};
            // The timer is not restarted for a later text, so the limit runs from the first text
            // held.
            if (!m_hold_timer.isActive())
                m_hold_timer.start();
            // Sets the speaking flag although nothing is heard yet; without it AudioEnd would
            // return early when the text is dropped and the block would stay.
            AudioStart();
            return;
        }
        if (m_vsource == 1 || !m_sapi) {
            AudioStart();
            AudioEnd();
            return;
        }
        Speak_Sapi(text, logged, line_type, voice.tone, voice.second);
        return;
    }

    // A speak-all screen reader is the source.
    if (line_type != 302) {
        // When IsActive(101) holds, only the bars become blanks. Otherwise the text is converted
        // and each run of bars, blanks and Japanese punctuation shrinks to one blank, so "A|、B"
        // becomes "A B". A type 302 text keeps its bars.
        if (IsActive(101)) {
            text.replace(QLatin1Char('|'), QLatin1Char(' '));
        } else {
            if (m_readconv)
                text = m_readconv->Convert(text);
            m_sep_regexp.setPattern(QStringLiteral("[| 　、。]+"));
            m_sep_regexp.setGlobal(true);
            text = m_sep_regexp.Replace(text, QStringLiteral(" "));
        }
    }
    VoiceSourceAdapter* adapter = Adapter(m_vsource);
    if (adapter && adapter->IsActive()) {
        const bool shosai = line_type == 302;
        if (m_vsource == 7) {
            // Source 7 gets its text without line breaks and parentheses. If only blanks remain,
            // the method returns before VoiceReset, so the reader is not told to stop for nothing.
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace(QLatin1Char('('), QLatin1Char(' '));
            text.replace(QLatin1Char(')'), QLatin1Char(' '));
            text = text.trimmed();
            if (m_timer)
                m_timer->stop();
            m_speaking = false;
            Set_Indicator(false);
            if (text.isEmpty()) {
                // Nothing goes out, so nothing would lift the block.
                m_block_mode = false;
                return;
            }
            adapter->VoiceReset();
        } else {
            adapter->VoiceReset();
            m_speaking = false;
            if (m_timer)
                m_timer->stop();
            Set_Indicator(false);
        }
        SpeechLog::AppendPassedOn(line_type, logged);
        adapter->Speak(text, voice.tone, shosai);
    }
    // The pair updates the message display and lifts the block at once. The flag is then set again
    // by hand and the timer started, because the end of a reader's speech is found by Poll_Tick.
    AudioStart();
    AudioEnd();
    if (m_timer)
        m_timer->start();
    m_speaking = true;
    Set_Indicator(true);
}

void CSpeech::Speak_Sapi(const QString& text, const QString& logged, int line_type, int tone,
                         bool second)
{
    QString said = m_readconv ? m_readconv->Convert(text) : text;
    said = GlobalDef::Conv_ZenkakuKana(said);
    m_sapi->SpeakStop(1, false);
    if (m_sapi->IsSapi5())
        m_sapi->SpeakStop(2, true);
    // A second-language line goes to the primary voice when there is no second voice.
    const int lang = second && !m_no_use_2ndlang && m_enable_2ndlang ? 1 : 0;
    // True only while the window is not ending, the menu is not readable and no dialog is open.
    const bool menu_read = !(m_window && m_window->IsEnding()) &&
                           !(m_menu && m_menu->IsReadable()) && !GlobalDef::Host().IsDialogOpen();
    const bool reached = m_sapi->Speak(lang, said, tone, true, menu_read);
    if (reached)
        SpeechLog::Append(line_type, logged);
    // Must precede AudioEnd, which ignores an end when m_speaking is false.
    AudioStart();
    // No engine event follows an empty text or one no engine took.
    if (said.trimmed().isEmpty() || !reached)
        AudioEnd();
}

void CSpeech::Speak_VC()
{
    if (!m_vc_enable || m_vc_count < 1)
        return;
    // Speak can call AudioEnd before it returns; this flag keeps that call from starting the next
    // part inside the current one.
    m_in_vc = true;
    const QString part = m_vc_parts.value(m_vc_count - 1);
    --m_vc_count;
    int type;
    // The digit becomes a line type whose tone comes from lineVoice: 0 gives tone 0, 1 gives tone
    // 1 through type 5, and 2 gives tone 2 through type 1. A part with another first character is
    // skipped.
    switch (part.isEmpty() ? 0 : part.at(0).unicode()) {
    case '0':
        type = 0;
        break;
    case '1':
        type = 5;
        break;
    case '2':
        type = 1;
        break;
    default:
        m_in_vc = false;
        return;
    }
    // The digit is cut off, and vc_enable is passed as true because Speak stores it and AudioEnd
    // goes on to the next part only while it is set.
    Speak(part.mid(1), false, type, true, false, true);
    m_in_vc = false;
}

void CSpeech::AudioStart()
{
    m_speaking = true;
    GlobalDef::g_HoldAutoRead = false;
    Set_Indicator(true);
    if (!m_menu || !m_menu->InReadMenu(-1)) {
        if (m_window)
            m_window->SetMessageText(QStringLiteral(" ") + (m_menu ? m_menu->Get_Text() : QString()));
        return;
    }
    // The selection in the message follows the speech only for an unblocked text that may move the
    // focus.
    if (m_block_mode || !m_focus_move)
        return;
    ReadingDocument* doc = m_menu->Get_Document();
    TextSelection* selection = m_window ? m_window->MessageSelection() : nullptr;
    if (!doc || !selection)
        return;
    int start = -1;
    int length = 0;
    doc->Get_OrgMessagePos(start, length, -1);
    const int key = m_window->PrevKey();
    const bool caretLeft = key == 75 || key == 38 || doc->IsShosaiDisp();
    selection->Set_SelPos_char(start, length, caretLeft);
}

void CSpeech::AudioEnd()
{
    // An end without a start, or a second end for the same text, does nothing.
    if (!m_speaking)
        return;
    Set_Indicator(false);
    // Both flags are cleared before Speak_VC, because Speak would refuse the next part under the
    // block.
    m_block_mode = false;
    m_speaking = false;
    if (m_vc_enable && m_vc_count > 0 && !m_in_vc)
        Speak_VC();
}

void CSpeech::Poll_Tick()
{
    if (!IsReaderSource(m_vsource))
        return;
    // A timer tick has no caller to hand a broken reader library to: such a reader counts as
    // silent.
    VoiceSourceAdapter* adapter = Running(m_vsource);
    // The first tick that finds the reader silent clears the flag and stops the polling; the next
    // text sent to a reader starts it again.
    if (adapter && !ReaderSpeaking(adapter)) {
        m_speaking = false;
        if (m_timer)
            m_timer->stop();
        Set_Indicator(false);
    }
}

void CSpeech::SpeakStop(bool sync, int vsource)
{
    // A stop meant for a source that is no longer in use is ignored.
    if (vsource != m_vsource)
        return;
    // A text still waiting for an engine is stopped before it is ever heard.
    if (m_held) {
        Drop_Held();
        return;
    }
    switch (vsource) {
    case 3:
        // A count of at least 1 also proves that m_sapi exists. Passing false keeps a mere stop
        // from starting the engines.
        if (Get_Num(false, false) >= 1)
            m_sapi->SpeakStop(0, sync);
        break;
    case 4:
    case 5:
    case 7:
    case 8:
    case 10:
        if (VoiceSourceAdapter* adapter = Adapter(vsource); adapter && adapter->IsActive())
            adapter->VoiceReset();
        break;
    default:
        break;
    }
}

bool CSpeech::Speaking(bool real_state)
{
    // With real_state the engine is asked about both languages. Otherwise the flag answers, and it
    // is also true for a text that is still held.
    if (m_vsource == 3 && real_state && m_sapi)
        return m_sapi->Speaking(0, true) || m_sapi->Speaking(1, true);
    return m_speaking;
}

int CSpeech::Get_IndexByName(const QString& text, bool second_lang)
{
    // Voices count from 1, so 0 can mean that no voice has the name. Of two voices with the same
    // name the first is taken.
    const int num = Get_Num(second_lang, false);
    for (int i = 1; i <= num; ++i) {
        if (Get_Name(i, second_lang) == text)
            return i;
    }
    return 0;
}

void CSpeech::Load_TtsSetting()
{
    platform::SettingsStore& store = platform::settingsStore();
    const QString name = store.getSetting(kApp, kConfig, QStringLiteral("TTS_Name"), QString());
    const auto setSetting = [](int n, const QString& value) {
        if (GlobalDef::g_Settings)
            GlobalDef::g_Settings->Set_(n, value);
    };
    // A stored voice may belong to an engine still coming up: its name is kept until every
    // engine has answered (this runs again then).
    const bool settled = !m_sapi || !m_sapi->IsStarting();
    if (!name.isEmpty()) {
        // An unknown name falls back to voice 1 for now. If the stored voice comes up later as
        // number 3, On_VoicesChanged runs this again and finds it, since the name is not
        // overwritten while engines are starting.
        int i = Get_IndexByName(name, false);
        if (i == 0)
            i = 1;
        Select_(i, false);
        setSetting(Option::MainVoiceName, QString::number(i));
        if (settled)
            store.saveSetting(kApp, kConfig, QStringLiteral("TTS_Name"), Get_Name(i, false));
    } else {
        Select_(1, false);
        setSetting(Option::MainVoiceName, QStringLiteral("1"));
    }
    // The second-language voice the user chose is kept by its name, whether or not a main
    // voice was ever chosen.
    const QString name2 = store.getSetting(kApp, kConfig, QStringLiteral("TTS_Name_S"), QString());
    if ((!name.isEmpty() || !name2.isEmpty()) && IsEnable_2ndLang()) {
        int i2 = Get_IndexByName(name2, true);
        if (i2 == 0)
            i2 = 1;
        setSetting(Option::SecondVoiceName, QString::number(i2));
        if (settled)
            store.saveSetting(kApp, kConfig, QStringLiteral("TTS_Name_S"), Get_Name(i2, true));
    } else if (name.isEmpty() && Get_Num(true, false) > 0) {
        // Only the number is set here. No name is saved, so a default is not mistaken for the
        // user's choice at the next load.
        setSetting(Option::SecondVoiceName, QStringLiteral("1"));
    }
    // The levels are set for the first language only, after either branch above has selected its
    // voice.
    Set_Volume(speech::settingInt(Option::MainVolume), false);
    Set_Speed(speech::settingInt(Option::MainSpeed), false);
    Set_Pitch(speech::settingInt(Option::MainPitch), false);
    Set_NoUse2ndLang(speech::setting(Option::UseSecondVoice) == QLatin1String("1"));
}
