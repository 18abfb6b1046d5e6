#pragma once

#include "speech/EngineStart.h"
#include "speech/EngineWorker.h"
#include "speech/TtsEngine.h"
#include "speech/VoiceRuns.h"

#include <QTimer>

#include <array>
#include <memory>

// The SAPI 5 family: the voices of the user's speech-dispatcher, reached through libspeechd
// (the address from SPEECHD_ADDRESS, else the default socket; the daemon is started on demand
// as libspeechd does). Texts go as plain text, never SSML, at message priority, so that a
// screen reader's messages wait behind ours rather than cut them. Only this connection's own
// speech is ever stopped (spd_cancel, never spd_cancel_all, which would silence the user's
// screen reader too). The stretches of a text in the other script go to a voice of their
// language, one message each (VoiceRuns). Every call to the daemon runs on the engine's worker;
// a daemon that does not answer in time counts as absent, and one that stops answering ends
// the speech it holds.
class SpeechDispatcherEngine final : public TtsEngine {
    Q_OBJECT
public:
    explicit SpeechDispatcherEngine(QObject* parent = nullptr);
    ~SpeechDispatcherEngine() override;

    int family() const override { return 5; }
    void beginStart() override;
    bool start(int timeoutMs) override;
    QList<TtsVoice> voices() const override { return m_voices; }
    bool selectVoice(int index) override;
    int selectedVoice() const override { return m_voice; }
    void speak(const QString& text) override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }
    Range range(Param param) const override;
    void setParam(Param param, int value) override;
    int param(Param param) const override;

    // How long the daemon may take to accept a text before it counts as gone; how long an
    // accepted text may wait for its start, and a started one for its end (a base and a time
    // per character), before its speech counts as ended.
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }
    void setBeginTimeout(int ms) { m_beginTimeoutMs = ms; }
    void setEndTimeout(int baseMs, int perCharMs)
    {
        m_endTimeoutMs = baseMs;
        m_endPerCharMs = perCharMs;
    }
    bool isResponsive() const { return m_responsive; }
    // Texts the daemon has accepted so far.
    int acceptedCount() const { return m_accepted; }
    // Texts of ours the daemon cancelled although we had not stopped them (another client's
    // speech of a higher priority cut them).
    int cutCount() const { return m_cut; }
    // The stretches of the last text as the engine handed them to the daemon (after its own
    // conversions), each with its voice; lastSent() their texts joined by a blank.
    QList<VoiceRun> lastRuns() const;
    QString lastSent() const;

    struct Shared;
    // The daemon's reports, delivered on the engine's thread; `gen` is the text they belong to.
    void onAccepted(quint64 gen);
    void onBegin(quint64 gen);
    void onEnd(quint64 gen);
    void onCancel(quint64 gen);

private:
    EngineStart::Probe probe() const;
    void onStarted(bool present, const QList<TtsVoice>& voices);
    void onNoAnswer();
    void onAnswer();

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<EngineWorker> m_worker;
    EngineStart m_start;
    QList<TtsVoice> m_voices;
    std::array<int, 3> m_params{100, 0, 0};
    bool m_present = false;
    int m_voice = -1;
    bool m_responsive = true;
    bool m_speaking = false;
    bool m_begun = false;
    quint64 m_gen = 0;
    int m_accepted = 0;
    quint64 m_acceptedGen = 0;
    quint64 m_stoppedGen = 0;
    int m_cut = 0;
    int m_answerTimeoutMs = 5000;
    int m_beginTimeoutMs = 10000;
    int m_endTimeoutMs = 15000;
    int m_endPerCharMs = 200;
    int m_textLength = 0;
    QTimer m_watchdog;
};
