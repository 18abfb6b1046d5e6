#include "speech/CTtsSapi.h"

#include "speech/EspeakEngine.h"
#include "speech/RecordingEngine.h"
#include "speech/SpeechCommon.h"
#include "speech/SpeechDispatcherEngine.h"

#include <QDeadlineTimer>
#include <QHash>

#include <cmath>

namespace {

CTtsSapi::EngineFactory& factory()
{
    static CTtsSapi::EngineFactory f;
    return f;
}

int g_startTimeoutMs = 3000;

std::vector<std::unique_ptr<TtsEngine>> defaultEngines()
{
    std::vector<std::unique_ptr<TtsEngine>> engines;
    const QByteArray choice = qgetenv("FERLANE_SPEECH_ENGINE");
    if (choice == "none")
        return engines;
    if (choice == "recording") {
        engines.push_back(std::make_unique<RecordingEngine>(5));
        return engines;
    }
    engines.push_back(std::make_unique<EspeakEngine>(EspeakEngine::Output::Device));
    engines.push_back(std::make_unique<SpeechDispatcherEngine>());
    return engines;
}

QStringList splitFilter(const QString& ids)
{
    return ids.isEmpty() ? QStringList() : ids.split(QLatin1Char(','));
}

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

void CTtsSapi::setStartTimeout(int ms)
{
    g_startTimeoutMs = ms;
}

CTtsSapi::CTtsSapi(QObject* parent) : QObject(parent) {}

CTtsSapi::~CTtsSapi()
{
    ExitInstance();
}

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
        key = dash > 0 ? key.left(dash) : QString();
    }
    return 0;
}

int CTtsSapi::LevelValue(int level0, int level10, int level)
{
    // The sum is rounded, not the step: 1 + 2.5 gives 4, where 1 + round(2.5) would give 3.
    return roundEven(level0 + double(level10 - level0) * level / 10.0);
}

bool CTtsSapi::Sapi5Taken(const TtsVoice& voice, const QStringList& filter) const
{
    if (filter.isEmpty())
        return true;
    const int id = LanguageId(voice.language);
    const QString hex = id ? QString::number(id, 16) : QString();
    bool matches = false;
    for (const QString& entry : filter) {
        if (!hex.isEmpty() && entry.compare(hex, Qt::CaseInsensitive) == 0)
            matches = true;
    }
    return matches && voice.name != QLatin1String("Sample TTS Voice") &&
           !voice.id.contains(QLatin1String("\\Tokens\\DTalker_"));
}

bool CTtsSapi::InitInstance(const QString& lang1_id, const QString& lang2_id, bool is_ja)
{
    ExitInstance();
    const std::array<QStringList, 2> filters = {splitFilter(lang1_id), splitFilter(lang2_id)};
    m_regexp = VbRegExp();
    m_regexp.setGlobal(true);
    m_is_ja = is_ja;

    m_engines = factory() ? factory()() : defaultEngines();
    for (auto& engine : m_engines) {
        TtsEngine*& slot = engine->family() == 4 ? m_sapi4 : m_sapi5;
        if (slot || (engine->family() != 4 && engine->family() != 5))
            continue;
        slot = engine.get();
        if (engine->family() == 4) {
            connect(slot, &TtsEngine::audioStarted, this, &CTtsSapi::AudioStart4);
            connect(slot, &TtsEngine::audioEnded, this, &CTtsSapi::AudioEnd4);
        } else {
            connect(slot, &TtsEngine::audioStarted, this, [this] {
                m_speaking5 = true;
                emit AudioStart5();
            });
            connect(slot, &TtsEngine::audioEnded, this, [this] {
                m_speaking5 = false;
                emit AudioEnd5();
            });
        }
    }

    // Both engines come up at once, within the one wait.
    for (TtsEngine* engine : {m_sapi4, m_sapi5}) {
        if (engine)
            engine->beginStart();
    }
    const QDeadlineTimer deadline(g_startTimeoutMs);
    const auto remaining = [&deadline] {
        return static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0));
    };
    if (m_sapi4 && m_sapi4->start(remaining())) {
        const QList<TtsVoice> modes = m_sapi4->voices();
        for (int list = 0; list < 2; ++list) {
            for (int i = 1; i <= modes.size(); ++i) {
                const QString lang = QString::number(LanguageId(modes.at(i - 1).language));
                if (filters[list].isEmpty() || filters[list].contains(lang)) {
                    VoiceList& vl = m_voice_list[list];
                    ++vl.num;
                    ++vl.sapi4_num;
                    vl.ids.append(i);
                }
            }
        }
        if (m_voice_list[0].sapi4_num > 0)
            m_sapi4_ok = true;
    }

    if (m_sapi5 && m_sapi5->start(remaining())) {
        const QList<TtsVoice> tokens = m_sapi5->voices();
        for (int list = 0; list < 2; ++list) {
            for (int i = 0; i < tokens.size(); ++i) {
                if (Sapi5Taken(tokens.at(i), filters[list])) {
                    ++m_voice_list[list].num;
                    m_voice_list[list].ids.append(i);
                }
            }
        }
        m_sapi5_ok = true;
    }

    m_pitch5 = 5;
    return m_voice_list[1].num > 0;
}

void CTtsSapi::ExitInstance()
{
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
    return m_voice_list[m_last_lang].engine == 5;
}

bool CTtsSapi::IsSapi4List(int lang_idx) const
{
    const VoiceList& vl = m_voice_list[lang_idx];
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
    const int base = lang_idx == 0 ? 1 : 5;
    Set_Volume(lang_idx, speech::settingInt(base));
    Set_Speed(lang_idx, speech::settingInt(base + 1));
    Set_Pitch(lang_idx, speech::settingInt(base + 2), 0);
}

QString CTtsSapi::Replace(const QString& text, const QString& pattern, const QString& replacement)
{
    m_regexp.setPattern(pattern);
    return m_regexp.Replace(text, replacement);
}

bool CTtsSapi::Speak(int lang_idx, const QString& text, int tone, bool purge, bool /*menu_read*/)
{
    if (lang_idx != 0 && lang_idx != 1)
        return false;
    const bool bothSapi5 = !IsSapi4List(0) && !IsSapi4List(1);
    if (lang_idx != m_last_lang && bothSapi5) {
        Select_(lang_idx, m_voice_list[lang_idx].sel_idx);
        ApplyLevels(lang_idx);
    } else if (lang_idx == 1 && m_voice_list[1].sel_idx == 0) {
        Select_(1, speech::settingInt(8));
        ApplyLevels(1);
    }

    const int englishList = m_is_ja ? 1 : 0;
    QString said = text;
    if (!IsSapi4List(lang_idx)) {
        if (!Usable(5))
            return false;
        if (lang_idx == englishList) {
            const QString delim = QStringLiteral("([ ,.()\\[\\]{}<>])");
            said = Replace(said, delim + QStringLiteral("1th") + delim, QStringLiteral("$1first$2"));
            said = Replace(said, delim + QStringLiteral("2th") + delim, QStringLiteral("$1second$2"));
            said = Replace(said, delim + QStringLiteral("3th") + delim, QStringLiteral("$1third$2"));
            said.replace(QLatin1Char('<'), QStringLiteral(" less-than "));
            said.replace(QLatin1Char('>'), QStringLiteral(" greater-than "));
            QString marks;
            for (int i = 1; i <= 4; ++i)
                marks += GlobalDef::g_MarkChars[i];
            if (!marks.isEmpty())
                said = Replace(said, QLatin1Char('[') + VbRegExp::escape(marks) + QLatin1Char(']'),
                               QString());
        } else {
            said.replace(QLatin1Char('|'), QLatin1Char(' '));
        }
        if (purge)
            m_sapi5->stop();
        m_last_lang = lang_idx;
        // A blank text would bring audio events after the caller has already ended its speech.
        if (nothingToSay(said))
            return false;
        m_speaking5 = true;
        // The tone goes to the engine as a pitch setting, never as markup inside the text.
        const int p = toned(m_pitch5, tone);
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
            said = Replace(said, QLatin1Char('[') + VbRegExp::escape(speech::stringEntry(12)) +
                                     QStringLiteral("\\t]+"),
                           QStringLiteral("|"));
            said = Replace(said, QStringLiteral("([0-9]+)\\)"), QStringLiteral("$1"));
            break;
        case 2:
        case 4:
            said = Replace(said,
                           QStringLiteral("[|(){}\\[\\],.:;\\-'、。・：；－（）「」『』【】‘’［］｛｝〈〉《》〔〕\"]+"),
                           QStringLiteral(" "));
            break;
        default:
            said.replace(QLatin1Char('|'), QLatin1Char(' '));
            break;
        }
    }
    Set_Pitch(lang_idx, m_pitch4, tone);
    m_last_lang = lang_idx;
    if (nothingToSay(said))
        return false;
    m_sapi4->speak(said);
    return true;
}

void CTtsSapi::SpeakStop(int sapi_type, bool /*sync*/)
{
    // Stops are queued on the engine ahead of any later text, so a synchronous stop needs
    // no wait here.
    if ((sapi_type == 0 || sapi_type == 1) && Usable(4))
        m_sapi4->stop();
    if ((sapi_type == 0 || sapi_type == 2) && Usable(5))
        m_sapi5->stop();
}

bool CTtsSapi::Speaking(int lang_idx, bool real_state) const
{
    if (lang_idx != 0 && lang_idx != 1)
        return false;
    const TtsEngine* engine = ListEngine(lang_idx);
    if (!engine)
        return false;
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
        return m_pitch5;
    }
    return 0;
}
