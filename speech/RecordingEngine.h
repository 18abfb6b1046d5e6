#pragma once

#include "speech/TtsEngine.h"

#include <array>

// An engine that speaks into a list, for tests and for runs on machines that must stay
// silent. By default every text starts and ends at the next turn of the event loop; with
// setAutoFinish(false) the speech lasts until finish() or stop(); with setPace(ms) each text
// lasts ms milliseconds a character, as a voice would take to say it.
class RecordingEngine final : public TtsEngine {
    Q_OBJECT
public:
    struct Utterance {
        QString text;
        int voice = -1;  // 0-based index of the selected voice
        int volume = 0;
        int speed = 0;
        int pitch = 0;
    };

    // Two voices by default: a Japanese one and an American English one.
    explicit RecordingEngine(int family = 5, QObject* parent = nullptr);

    void setVoices(const QList<TtsVoice>& voices) { m_voices = voices; }
    void setPresent(bool present) { m_present = present; }
    void setAutoFinish(bool on) { m_autoFinish = on; }
    void setPace(int msPerCharacter) { m_pace = qBound(0, msPerCharacter, 1000); }
    int pace() const { return m_pace; }
    void setRange(Param param, Range range) { m_ranges[param] = range; }

    int family() const override { return m_family; }
    // Comes up at once, unless setStartDelayed(true): then when finishStart() is called.
    void beginStart() override;
    bool start(int timeoutMs) override;
    void setStartDelayed(bool delayed) { m_startDelayed = delayed; }
    void finishStart();
    QList<TtsVoice> voices() const override { return m_voices; }
    bool selectVoice(int index) override;
    int selectedVoice() const override { return m_voice; }
    void speak(const QString& text) override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }
    Range range(Param param) const override { return m_ranges[param]; }
    void setParam(Param param, int value) override { m_params[param] = value; }
    int param(Param param) const override { return m_params[param]; }

    // Ends the speech now playing, as the engine would at its end.
    void finish();

    const QList<Utterance>& spoken() const { return m_spoken; }
    void clearSpoken() { m_spoken.clear(); }
    int selected() const { return m_voice; }
    int stopCount() const { return m_stops; }

private:
    void post(quint64 gen, bool start);

    int m_family;
    QList<TtsVoice> m_voices;
    QList<Utterance> m_spoken;
    std::array<Range, 3> m_ranges;
    std::array<int, 3> m_params{};
    int m_voice = -1;
    int m_stops = 0;
    int m_pace = 0;
    bool m_present = true;
    bool m_startDelayed = false;
    bool m_started = false;
    bool m_autoFinish = true;
    bool m_speaking = false;
    bool m_begun = false;
    quint64 m_gen = 0;
};
