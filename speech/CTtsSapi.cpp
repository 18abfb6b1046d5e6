/*
 * Speaks text through at most two engines, one of family 4 and one of family 5, behind two voice
 * lists, 0 for the main and 1 for the second language. InitInstance creates the engines and starts
 * them; each answers later through OnEngineStarted, which merges its voices into both lists with
 * family 4 first, so a position up to sapi4_num means family 4. Select_ makes a list entry
 * current, and the position kept there decides which engine Speak, Speaking and the level methods
 * use. Both lists share the engines, so a change of language can need the voice and levels set
 * again before the text goes out.
 */
#include "speech/CTtsSapi.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "speech/EspeakEngine.h"
#include "speech/RecordingEngine.h"
#include "speech/SpeechCommon.h"
#include "speech/SpeechDispatcherEngine.h"
#include "speech/SpeechLog.h"

#include <QHash>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace {

// Built on first use, so setEngineFactory can be called at any time, even during static
// initialisation. While it is empty InitInstance uses defaultEngines; a new factory takes effect
// at the next InitInstance.
CTtsSapi::EngineFactory& factory()
{
    static CTtsSapi::EngineFactory f;
    return f;
}

std::vector<std::unique_ptr<TtsEngine>> defaultEngines()
{
    std::vector<std::unique_ptr<TtsEngine>> engines;
    // Unset or unknown values give both engines, "none" gives no speech at all.
    const QByteArray choice = qgetenv("FERLANE_SPEECH_ENGINE");
    if (choice == "none")
        return engines;
    if (choice == "recording") {
        auto recording = std::make_unique<RecordingEngine>(5);
        // FERLANE_SPEECH_PACE=<ms>: each character takes that long to say, as with a real voice.
        recording->setPace(qEnvironmentVariableIntValue("FERLANE_SPEECH_PACE"));
        engines.push_back(std::move(recording));
        return engines;
    }
    engines.push_back(std::make_unique<EspeakEngine>(EspeakEngine::Output::Device));
    // "espeak-ng": the in-process voice alone, with no speech-dispatcher started beside it.
    if (choice != "espeak-ng")
        engines.push_back(std::make_unique<SpeechDispatcherEngine>());
    return engines;
}

QStringList splitFilter(const QString& ids)
{
    // Splitting an empty string would give one empty entry, a filter that matches no voice; an
    // empty list means no filter.
    return ids.isEmpty() ? QStringList() : ids.split(QLatin1Char(','));
}

// Tone 1 lowers the level by 4 but not below 1, tone 2 raises it by 3 but not above 10: level 6
// gives 2 or 9, level 9 gives 5 or 10. Other tones leave it alone.
int toned(int level, int tone)
{
    if (tone == 1)
        return qMax(level - 4, 1);
    if (tone == 2)
        return qMin(level + 3, 10);
    return level;
}

// Rounds to the nearest integer, halves to even (FE_TONEAREST, the default mode).
int roundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Inverse of LevelValue, rounded the same way.
int levelOf(int value, int level0, int level10)
{
    // Avoids dividing by zero for an engine whose range has no width. Otherwise a value of 200 in
    // a range from 100 to 300 gives 100 * 10 / 200 = level 5.
    if (level10 == level0)
        return 0;
    return roundEven(double(value - level0) * 10.0 / double(level10 - level0));
}

// Nothing an engine could say: only blanks and control characters, which the engines drop.
bool nothingToSay(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace() && c.unicode() >= 0x20 && c.unicode() != 0x7f)
            return false;
    }
    return true;
}

}  // namespace

void CTtsSapi::setEngineFactory(EngineFactory f)
{
    factory() = std::move(f);
}

CTtsSapi::CTtsSapi(QObject* parent) : QObject(parent) {}

CTtsSapi::~CTtsSapi()
{
    ExitInstance();
}

// The code ends up in m_tts_id and picks the text rules in Speak. Codes 0 and 3 have no case there
// and take the default one.
int CTtsSapi::ProductCode(const QString& product)
{
    if (product == QLatin1String("ProTALKER"))
        return 1;
    if (product == QLatin1String("DTalker for OSW") || product == QLatin1String("Document Talker"))
        return 2;
    if (product == QLatin1String("L&H TTS3000"))
        return 3;
    if (product == QLatin1String("Toshiba Text-to-Speech"))
        return 4;
    return 0;
}

// Gives the Windows language identifier for a tag, or 0 when nothing matches. "en_GB-scotland"
// becomes "en-gb-scotland", is not found, is cut to "en-gb" and gives 0x809; "en-in" ends at "en"
// and gives 0x409.
int CTtsSapi::LanguageId(const QString& tag)
{
    static const QHash<QString, int> ids = {
        {QStringLiteral("ja"), 0x411},     {QStringLiteral("ja-jp"), 0x411},
        {QStringLiteral("en"), 0x409},     {QStringLiteral("en-us"), 0x409},
        {QStringLiteral("en-gb"), 0x809},  {QStringLiteral("en-au"), 0xc09},
        {QStringLiteral("en-ca"), 0x1009}, {QStringLiteral("en-nz"), 0x1409},
        {QStringLiteral("en-ie"), 0x1809}, {QStringLiteral("en-za"), 0x1c09},
        {QStringLiteral("en-jm"), 0x2009}, {QStringLiteral("en-029"), 0x2409},
        {QStringLiteral("en-bz"), 0x2809}, {QStringLiteral("en-tt"), 0x2c09},
    };
    QString key = tag.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    // Longer tags ("en-gb-x-rp", "en-gb-scotland") fall back to their region, then language.
    while (!key.isEmpty()) {
        const auto it = ids.constFind(key);
        if (it != ids.constEnd())
            return it.value();
        const qsizetype dash = key.lastIndexOf(QLatin1Char('-'));
        // With no dash left, or only a leading one, the key becomes empty and the loop ends.
        key = dash > 0 ? key.left(dash) : QString();
    }
    return 0;
}

int CTtsSapi::LevelValue(int level0, int level10, int level)
{
    // The sum is rounded, not the step: 1 + 2.5 gives 4, where 1 + round(2.5) would give 3.
    return roundEven(level0 + double(level10 - level0) * level / 10.0);
}

// An entry may be written in decimal or hexadecimal: both "1033" and "409" match 0x409. The
// position found serves as the voice's rank; an unknown language, id 0, never matches.
int CTtsSapi::FilterIndex(int id, const QStringList& filter)
{
    if (id == 0)
        return -1;
    const QString dec = QString::number(id);
    const QString hex = QString::number(id, 16);
    for (int i = 0; i < filter.size(); ++i) {
        const QString& entry = filter.at(i);
        if (entry == dec || entry.compare(hex, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Without a filter each voice passes; with one, the language must be listed and the two exclusions
// below apply as well.
bool CTtsSapi::Sapi5Taken(const TtsVoice& voice, const QStringList& filter) const
{
    if (filter.isEmpty())
        return true;
    return FilterIndex(LanguageId(voice.language), filter) >= 0 &&
           voice.name != QLatin1String("Sample TTS Voice") &&
           !voice.id.contains(QLatin1String("\\Tokens\\DTalker_"));
}

QList<int> CTtsSapi::TakenVoices(const TtsEngine* engine, int list) const
{
    const QStringList& filter = m_filters[list];
    const QList<TtsVoice> voices = engine->voices();
    // An unfiltered second list serves the lines in the interface's other language, so the
    // voices of that language come first and the first entry, the default, speaks it.
    const int other = m_is_ja ? 0x09 : 0x11;
    QList<std::pair<int, int>> ranked;  // rank, voice
    for (int i = 0; i < voices.size(); ++i) {
        const TtsVoice& voice = voices.at(i);
        if (voice.name.isEmpty())
            continue;
        const int id = LanguageId(voice.language);
        int rank = 0;
        if (filter.isEmpty()) {
            // Voices of the other languages stay in the list, only further down: with a Japanese
            // interface an en-gb voice gets rank 0 and a ja voice rank 1.
            rank = list == 1 && (id & 0x3ff) != other ? 1 : 0;
        } else {
            rank = FilterIndex(id, filter);
            if (rank < 0 || (engine->family() == 5 && !Sapi5Taken(voice, filter)))
                continue;
        }
        ranked.append({rank, i});
    }
    // The filter's first language first: "409" puts American English ahead of the others.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> taken;
    for (const auto& [rank, index] : ranked)
        taken.append(index);
    return taken;
}

// Returns true only if an engine answered during the call and gave the second list a voice. False
// is therefore no failure: later answers are reported by VoicesChanged.
bool CTtsSapi::InitInstance(const QString& lang1_id, const QString& lang2_id, bool is_ja)
{
    // Empties the lists and drops earlier engines first, so a repeated call does not add voices
    // twice.
    ExitInstance();
    m_filters = {splitFilter(lang1_id), splitFilter(lang2_id)};
    m_regexp = VbRegExp();
    m_regexp.setGlobal(true);
    m_is_ja = is_ja;

    m_engines = factory() ? factory()() : defaultEngines();
    for (auto& engine : m_engines) {
        TtsEngine*& slot = engine->family() == 4 ? m_sapi4 : m_sapi5;
        // The first engine of each family is used. Further ones, and those of another family, stay
        // in m_engines but are neither connected nor started.
        if (slot || (engine->family() != 4 && engine->family() != 5))
            continue;
        slot = engine.get();
        if (engine->family() == 4) {
            connect(slot, &TtsEngine::audioStarted, this, &CTtsSapi::AudioStart4);
            connect(slot, &TtsEngine::audioEnded, this, [this] {
                SpeechLog::Ended();
                emit AudioEnd4();
            });
        } else {
            connect(slot, &TtsEngine::audioStarted, this, [this] {
                // The flag changes before the signal goes out, so a receiver that calls Speaking
                // already gets the new state.
                m_speaking5 = true;
                emit AudioStart5();
            });
            connect(slot, &TtsEngine::audioEnded, this, [this] {
                SpeechLog::Ended();
                m_speaking5 = false;
                emit AudioEnd5();
            });
        }
        // The lambda needs the pointer by value: slot is a reference to a member that ExitInstance
        // sets to null.
        TtsEngine* e = slot;
        connect(e, &TtsEngine::startFinished, this,
                [this, e](bool present) { OnEngineStarted(e, present); });
        m_starting.push_back(e);
    }

    // Every engine comes up on its own thread; none is waited for. The in-process engine is
    // ready in tens of milliseconds and says the first words; a speech-dispatcher started on
    // demand costs a process start and seconds of its own work, so it begins once the
    // in-process engine has answered (or after kFamily5DelayMs), off the first words' path.
    m_in_init = true;
    if (m_sapi4)
        m_sapi4->beginStart();
    // beginStart can reach the family 5 engine more than once: from here, from the timer and from
    // OnEngineStarted. An engine must therefore put up with repeated calls.
    if (m_sapi5 && (!m_sapi4 || !IsStarting(m_sapi4)))
        m_sapi5->beginStart();
    else if (m_sapi5)
        QTimer::singleShot(kFamily5DelayMs, m_sapi5, [e = m_sapi5] { e->beginStart(); });
    m_in_init = false;
    m_pitch5 = 5;
    return m_voice_list[1].num > 0;
}

bool CTtsSapi::IsStarting(const TtsEngine* engine) const
{
    return std::find(m_starting.begin(), m_starting.end(), engine) != m_starting.end();
}

void CTtsSapi::OnEngineStarted(TtsEngine* engine, bool present)
{
    const auto it = std::find(m_starting.begin(), m_starting.end(), engine);
    // An engine is taken off m_starting by its first answer, so a second one, or one that arrives
    // after ExitInstance, cannot add its voices again.
    if (it == m_starting.end())
        return;
    m_starting.erase(it);
    if (present && engine == m_sapi4) {
        for (int list = 0; list < 2; ++list) {
            VoiceList& vl = m_voice_list[list];
            QList<int> modes;
            for (int index : TakenVoices(engine, list))
                modes.append(index + 1);
            // Family 4 entries go first; a selected family 5 entry moves down with its voice.
            const int added = static_cast<int>(modes.size());
            // With entry 2 selected, no family 4 voices so far and three arriving, the selection
            // moves to 5 and still means the same voice. A selection of 0, none, stays 0. The test
            // must run before sapi4_num grows.
            if (vl.sel_idx > vl.sapi4_num)
                vl.sel_idx += added;
            vl.ids = modes + vl.ids;
            vl.num += added;
            vl.sapi4_num += added;
        }
        // Family 4 becomes usable only if the main list got a voice from it, while family 5 does
        // so whenever the engine is present.
        if (m_voice_list[0].sapi4_num > 0)
            m_sapi4_ok = true;
    } else if (present && engine == m_sapi5) {
        for (int list = 0; list < 2; ++list) {
            for (int index : TakenVoices(engine, list)) {
                ++m_voice_list[list].num;
                m_voice_list[list].ids.append(index);
            }
        }
        m_sapi5_ok = true;
    }
    if (!m_in_init)
        emit VoicesChanged();
    // After the owner has had the voices, so that a text waiting for them goes out first.
    if (engine == m_sapi4 && m_sapi5)
        m_sapi5->beginStart();
}

void CTtsSapi::ExitInstance()
{
    // Cleared first, so that an answer arriving during the shutdown is ignored. The engines are
    // stopped before m_engines destroys them, and the two bare pointers into it are set to null.
    m_starting.clear();
    if (m_sapi5)
        m_sapi5->stop();
    if (m_sapi4)
        m_sapi4->stop();
    m_sapi4 = nullptr;
    m_sapi5 = nullptr;
    m_engines.clear();
    m_voice_list = {};
}

int CTtsSapi::Get_Num(int lang_idx) const
{
    return lang_idx == 0 || lang_idx == 1 ? m_voice_list[lang_idx].num : 0;
}

QString CTtsSapi::Get_Name(int lang_idx, int idx) const
{
    // Positions count from 1, so 0 and anything past the end give an empty name, as does a list
    // index other than 0 or 1, for which Get_Num is 0.
    if (Get_Num(lang_idx) < idx || idx < 1)
        return {};
    const VoiceList& vl = m_voice_list[lang_idx];
    const int id = vl.ids.at(idx - 1);
    if (idx <= vl.sapi4_num) {
        if (!m_sapi4_ok || !m_sapi4 || id > m_sapi4->voices().size())
            return {};
        const TtsVoice& mode = m_sapi4->voices().at(id - 1);
        return mode.product + QLatin1Char(' ') + mode.name;
    }
    if (!m_sapi5_ok || !m_sapi5 || id >= m_sapi5->voices().size())
        return {};
    return m_sapi5->voices().at(id).name;
}

QString CTtsSapi::Get_ProductName(int lang_idx, int idx) const
{
    if (Get_Num(lang_idx) < idx || idx < 1 || !m_sapi4_ok || !m_sapi4)
        return {};
    const VoiceList& vl = m_voice_list[lang_idx];
    if (idx > vl.sapi4_num)
        return {};
    const int id = vl.ids.at(idx - 1);
    return id <= m_sapi4->voices().size() ? m_sapi4->voices().at(id - 1).product : QString();
}

bool CTtsSapi::IsSapi5() const
{
    // Goes by the engine last selected for the list spoken last, not by the list's present
    // position.
    return m_voice_list[m_last_lang].engine == 5;
}

bool CTtsSapi::IsSapi4List(int lang_idx) const
{
    const VoiceList& vl = m_voice_list[lang_idx];
    // A list with nothing selected, position 0, counts as family 4 too. If that engine is not
    // usable, Speak returns false and LevelEngine gives 0.
    return vl.sel_idx <= vl.sapi4_num;
}

TtsEngine* CTtsSapi::Usable(int family) const
{
    // The usable flags outlive ExitInstance; the engines do not.
    if (family == 4)
        return m_sapi4_ok ? m_sapi4 : nullptr;
    return m_sapi5_ok ? m_sapi5 : nullptr;
}

TtsEngine* CTtsSapi::ListEngine(int lang_idx) const
{
    return Usable(IsSapi4List(lang_idx) ? 4 : 5);
}

// A position out of range changes nothing. The position is stored before the engine is checked, so
// it is kept even when that engine is not usable.
void CTtsSapi::Select_(int lang_idx, int idx)
{
    if (idx < 1 || Get_Num(lang_idx) < idx)
        return;
    VoiceList& vl = m_voice_list[lang_idx];
    vl.sel_idx = idx;
    const int id = vl.ids.at(idx - 1);
    if (idx <= vl.sapi4_num) {
        if (!Usable(4))
            return;
        m_sapi4->selectVoice(id - 1);
        vl.engine = 4;
        if (lang_idx == 0) {
            m_tts_id = ProductCode(Get_ProductName(0, idx));
            // The family 4 engine now has the main voice, so the second list's choice no longer
            // holds. Position 0 makes the next Speak on list 1 select its voice again from the
            // settings.
            m_voice_list[1].sel_idx = 0;
        }
        return;
    }
    if (!Usable(5))
        return;
    m_sapi5->selectVoice(id);
    m_speaking5 = false;
    vl.engine = 5;
}

void CTtsSapi::ApplyLevels(int lang_idx)
{
    // Volume, speed and pitch lie in consecutive settings: 1 to 3 for the main voice, 5 to 7 for
    // the second.
    const int base = lang_idx == 0 ? 1 : 5;
    Set_Volume(lang_idx, speech::settingInt(base));
    Set_Speed(lang_idx, speech::settingInt(base + 1));
    Set_Pitch(lang_idx, speech::settingInt(base + 2), 0);
}

// Replaces each match, because InitInstance made the shared expression global; the pattern set
// here stays in it until the next call.
QString CTtsSapi::Replace(const QString& text, const QString& pattern, const QString& replacement)
{
    m_regexp.setPattern(pattern);
    return m_regexp.Replace(text, replacement);
}

bool CTtsSapi::Speak(int lang_idx, const QString& text, int tone, bool purge, bool /*menu_read*/)
{
    if (lang_idx != 0 && lang_idx != 1)
        return false;
    // When both lists use the family 5 engine, it holds only one voice and one set of levels at a
    // time, so a change of language has to load the other list's.
    const bool bothSapi5 = !IsSapi4List(0) && !IsSapi4List(1);
    if (lang_idx != m_last_lang && bothSapi5) {
        Select_(lang_idx, m_voice_list[lang_idx].sel_idx);
        ApplyLevels(lang_idx);
    } else if (lang_idx == 1 && m_voice_list[1].sel_idx == 0) {
        Select_(1, speech::settingInt(Option::SecondVoiceName));
        ApplyLevels(1);
    }

    // The English rules apply to list 1 with a Japanese interface and to list 0 with any other.
    const int englishList = m_is_ja ? 1 : 0;
    QString said = text;
    if (!IsSapi4List(lang_idx)) {
        if (!Usable(5))
            return false;
        if (lang_idx == englishList) {
            // A delimiter is required on both sides, so " 1th," becomes " first," while " 11th,"
            // stays. The signs < and > are delimiters too, so they may be spelled out only after
            // these replacements.
            const QString delim = QStringLiteral("([ ,.()\\[\\]{}<>])");
            said = Replace(said, delim + QStringLiteral("1th") + delim, QStringLiteral("$1first$2"));
            said = Replace(said, delim + QStringLiteral("2th") + delim, QStringLiteral("$1second$2"));
            said = Replace(said, delim + QStringLiteral("3th") + delim, QStringLiteral("$1third$2"));
            said.replace(QLatin1Char('<'), QStringLiteral(" less-than "));
            said.replace(QLatin1Char('>'), QStringLiteral(" greater-than "));
            QString marks;
            for (int i = 1; i <= 4; ++i)
                marks += GlobalDef::g_MarkChars[i];
            // With no marks the pattern would be an empty character class, hence the test.
            if (!marks.isEmpty())
                said = Replace(said, QLatin1Char('[') + VbRegExp::escape(marks) + QLatin1Char(']'),
                               QString());
        } else {
            said.replace(QLatin1Char('|'), QLatin1Char(' '));
        }
        // Comes before the blank test, so a purging call with nothing to say still silences what
        // is being spoken.
        if (purge) {
            SpeechLog::Stopping();
            m_sapi5->stop();
        }
        m_last_lang = lang_idx;
        // A blank text would bring audio events after the caller has already ended its speech.
        if (nothingToSay(said))
            return false;
        // Set before audioStarted arrives, so Speaking is already true in the gap until the sound
        // begins.
        m_speaking5 = true;
        // The tone goes to the engine as a pitch setting, never as markup inside the text.
        const int p = toned(m_pitch5, tone);
        // Level 5 gives 0 and level 10 gives 10; level 5 with tone 1 becomes 1 and gives -8.
        // m_pitch5 is not changed, so tones do not add up from text to text.
        m_sapi5->setParam(TtsEngine::Pitch, 2 * p - 10);
        m_sapi5->speak(said);
        return true;
    }

    if (!Usable(4))
        return false;
    if (lang_idx != englishList) {
        switch (m_tts_id) {
        case 1:
            said = GlobalDef::Delimit_LongHiragana(said);
            said = Replace(said, QLatin1Char('[') + VbRegExp::escape(speech::stringEntry(Caption::BlankCharacters)) +
                                     QStringLiteral("\\t]+"),
                           QStringLiteral("|"));
            // Drops a closing bracket right after digits: "12)" becomes "12".
            said = Replace(said, QStringLiteral("([0-9]+)\\)"), QStringLiteral("$1"));
            break;
        case 2:
        case 4:
            // A whole run of marks becomes a single space: "「a」、b" turns into " a b".
            said = Replace(said,
                           QStringLiteral("[|(){}\\[\\],.:;\\-'、。・：；－（）「」『』【】‘’［］｛｝〈〉《》〔〕\"]+"),
                           QStringLiteral(" "));
            break;
        default:
            said.replace(QLatin1Char('|'), QLatin1Char(' '));
            break;
        }
    }
    // Passes the stored level with the tone apart, so m_pitch4 keeps the plain level and a text
    // with tone 0 returns the engine to it.
    Set_Pitch(lang_idx, m_pitch4, tone);
    m_last_lang = lang_idx;
    if (nothingToSay(said))
        return false;
    m_sapi4->speak(said);
    return true;
}

// Type 0 stops both engines, 1 only family 4 and 2 only family 5. m_speaking5 is not cleared here;
// audioEnded or a new selection does that.
void CTtsSapi::SpeakStop(int sapi_type, bool /*sync*/)
{
    // Stops are queued on the engine ahead of any later text, so a synchronous stop needs
    // no wait here.
    if ((sapi_type == 0 || sapi_type == 1) && Usable(4)) {
        SpeechLog::Stopping();
        m_sapi4->stop();
    }
    if ((sapi_type == 0 || sapi_type == 2) && Usable(5)) {
        SpeechLog::Stopping();
        m_sapi5->stop();
    }
}

bool CTtsSapi::Speaking(int lang_idx, bool real_state) const
{
    if (lang_idx != 0 && lang_idx != 1)
        return false;
    const TtsEngine* engine = ListEngine(lang_idx);
    if (!engine)
        return false;
    // For family 5 the flag answers unless the real state is wanted: it also covers the time
    // between handing over a text and the first sound.
    if (IsSapi4List(lang_idx) || real_state)
        return engine->isSpeaking();
    return m_speaking5;
}

// Which engine a level goes to: 4 (the family 4 engine), 5, or 0 (none usable).
int CTtsSapi::LevelEngine(int lang_idx) const
{
    if ((lang_idx != 0 && lang_idx != 1) || !ListEngine(lang_idx))
        return 0;
    return IsSapi4List(lang_idx) ? 4 : 5;
}

void CTtsSapi::SetSapi4Level(TtsEngine::Param param, int level)
{
    const auto r = m_sapi4->range(param);
    m_sapi4->setParam(param, LevelValue(r.level0, r.level10, level));
}

int CTtsSapi::Sapi4Level(TtsEngine::Param param) const
{
    const auto r = m_sapi4->range(param);
    return levelOf(m_sapi4->param(param), r.level0, r.level10);
}

void CTtsSapi::Set_Volume(int lang_idx, int level)
{
    switch (LevelEngine(lang_idx)) {
    case 4:
        SetSapi4Level(TtsEngine::Volume, level);
        break;
    case 5:
        // Family 5 takes volume from 0 to 100, so level 7 becomes 70.
        m_sapi5->setParam(TtsEngine::Volume, 10 * level);
        break;
    }
}

void CTtsSapi::Set_Speed(int lang_idx, int level)
{
    switch (LevelEngine(lang_idx)) {
    case 4:
        SetSapi4Level(TtsEngine::Speed, level);
        break;
    case 5:
        // Levels 0 to 10 are spread over -10 to 10: level 7 gives 4, level 5 gives 0.
        m_sapi5->setParam(TtsEngine::Speed, 2 * level - 10);
        break;
    }
}

void CTtsSapi::Set_Pitch(int lang_idx, int level, int hi_low)
{
    switch (LevelEngine(lang_idx)) {
    case 4:
        m_pitch4 = level;
        SetSapi4Level(TtsEngine::Pitch, toned(level, hi_low));
        break;
    case 5:
        // Only stored; the engine gets it with the tone at the next Speak, so hi_low has no effect
        // here.
        m_pitch5 = level;
        break;
    }
}

int CTtsSapi::Get_Volume(int lang_idx) const
{
    switch (LevelEngine(lang_idx)) {
    case 4:
        return Sapi4Level(TtsEngine::Volume);
    case 5:
        // Halves go to the even level when a value lies between two: 75 gives 8, but 65 gives 6.
        return roundEven(m_sapi5->param(TtsEngine::Volume) / 10.0);
    }
    return 0;
}

int CTtsSapi::Get_Speed(int lang_idx) const
{
    switch (LevelEngine(lang_idx)) {
    case 4:
        return Sapi4Level(TtsEngine::Speed);
    case 5:
        // Undoes the mapping of Set_Speed: 4 gives 14 / 2 = 7.
        return roundEven((m_sapi5->param(TtsEngine::Speed) + 10) / 2.0);
    }
    return 0;
}

int CTtsSapi::Get_Pitch(int lang_idx) const
{
    switch (LevelEngine(lang_idx)) {
    case 4:
        return Sapi4Level(TtsEngine::Pitch);
    case 5:
        // Comes from the stored level, since the engine's own value may still carry the tone of
        // the last text.
        return m_pitch5;
    }
    return 0;
}
