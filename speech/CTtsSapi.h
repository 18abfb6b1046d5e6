#pragma once

#include "core/VbRegExp.h"
#include "speech/TtsEngine.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The speech engines behind one set of operations: a family 4 engine (espeak-ng, where the
// SAPI 4 control stood) and a family 5 engine (speech-dispatcher, where SAPI 5 stood). Two
// voice lists, 0 the primary language and 1 the second; each may hold voices of both engines,
// family 4 first. Levels 0..10 map onto each engine's ranges; the line tone becomes a pitch
// change. Every engine fault is passed over. The engines come up in the background: each
// engine's voices join the lists when it is ready (VoicesChanged), so nothing waits for them.
class CTtsSapi : public QObject {
    Q_OBJECT
public:
    // The engines to use, in any order; the family of each decides its place. Without a
    // factory: espeak-ng and speech-dispatcher, or the recording engine alone when
    // FERLANE_SPEECH_ENGINE is "recording" (at the pace FERLANE_SPEECH_PACE gives), espeak-ng
    // alone when it is "espeak-ng", nothing at all when it is "none".
    using EngineFactory = std::function<std::vector<std::unique_ptr<TtsEngine>>()>;
    static void setEngineFactory(EngineFactory factory);

    explicit CTtsSapi(QObject* parent = nullptr);
    ~CTtsSapi() override;

    // Sets the engines coming up and returns at once, with the voices of the engines that were
    // ready at once.
    bool InitInstance(const QString& lang1_id, const QString& lang2_id, bool is_ja);
    // An engine has not reported yet whether it is there.
    bool IsStarting() const { return !m_starting.empty(); }
    // How long the family 5 engine's start waits for the family 4 engine at most.
    static constexpr int kFamily5DelayMs = 200;
    void ExitInstance();
    int Get_Num(int lang_idx) const;
    QString Get_Name(int lang_idx, int idx) const;
    QString Get_ProductName(int lang_idx, int idx) const;
    int Get_TTSID() const { return m_tts_id; }
    bool IsSapi5() const;
    void Select_(int lang_idx, int idx);
    // True when the text went to an engine (a blank text never does).
    bool Speak(int lang_idx, const QString& text, int tone, bool purge, bool menu_read);
    void SpeakStop(int sapi_type, bool sync);
    bool Speaking(int lang_idx, bool real_state) const;
    void Set_Volume(int lang_idx, int level);
    void Set_Speed(int lang_idx, int level);
    void Set_Pitch(int lang_idx, int level, int hi_low);
    int Get_Volume(int lang_idx) const;
    int Get_Speed(int lang_idx) const;
    int Get_Pitch(int lang_idx) const;

    // The engine of a family (4 or 5); null when there is none.
    TtsEngine* engine(int family) const { return family == 4 ? m_sapi4 : m_sapi5; }
    // The product code of a family 4 product name.
    static int ProductCode(const QString& product);
    // The Windows language identifier of a language tag ("ja" 0x411, "en-gb" 0x809); 0 when
    // unknown.
    static int LanguageId(const QString& tag);
    // The place of the first filter entry that names the language identifier `id`, -1 when
    // none does. The filters hold hexadecimal identifiers ("409"), the Japanese one also the
    // decimal forms ("1041", "17"), so both forms are compared.
    static int FilterIndex(int id, const QStringList& filter);
    // The engine value of `level` (0..10) between the values at levels 0 and 10, halves to
    // even.
    static int LevelValue(int level0, int level10, int level);

signals:
    // An engine came up after InitInstance returned; its voices are in the lists now.
    void VoicesChanged();
    void AudioStart4();
    void AudioEnd4();
    void AudioStart5();
    void AudioEnd5();

private:
    struct VoiceList {
        QList<int> ids;  // per entry: family 4 the 1-based mode, family 5 the 0-based voice
        int num = 0;
        int sapi4_num = 0;
        int sel_idx = 0;
        int engine = 0;
    };

    bool IsSapi4List(int lang_idx) const;
    // The engine of a family (4 or 5) while it is usable; null otherwise.
    TtsEngine* Usable(int family) const;
    TtsEngine* ListEngine(int lang_idx) const;
    void ApplyLevels(int lang_idx);
    int LevelEngine(int lang_idx) const;
    void SetSapi4Level(TtsEngine::Param param, int level);
    int Sapi4Level(TtsEngine::Param param) const;
    QString Replace(const QString& text, const QString& pattern, const QString& replacement);
    bool Sapi5Taken(const TtsVoice& voice, const QStringList& filter) const;
    void OnEngineStarted(TtsEngine* engine, bool present);
    bool IsStarting(const TtsEngine* engine) const;
    // The engine's voices that list `list` takes (0-based), those that speak the list's
    // language best first.
    QList<int> TakenVoices(const TtsEngine* engine, int list) const;

    std::vector<std::unique_ptr<TtsEngine>> m_engines;
    TtsEngine* m_sapi4 = nullptr;
    TtsEngine* m_sapi5 = nullptr;
    std::array<VoiceList, 2> m_voice_list;
    std::array<QStringList, 2> m_filters;
    std::vector<TtsEngine*> m_starting;
    bool m_in_init = false;
    VbRegExp m_regexp;
    bool m_is_ja = false;
    int m_last_lang = 0;
    int m_pitch4 = 0;
    int m_pitch5 = 5;
    bool m_sapi4_ok = false;
    bool m_sapi5_ok = false;
    int m_tts_id = 0;
    bool m_speaking5 = false;
};
