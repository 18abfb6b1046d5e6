#pragma once

#include "speech/AudioDevice.h"
#include "speech/EngineStart.h"
#include "speech/EngineWorker.h"
#include "speech/TtsEngine.h"
#include "speech/VoiceRuns.h"

#include <array>
#include <atomic>
#include <memory>

// The SAPI 4 family: espeak-ng in-process. Synthesis runs on the engine's worker; the samples
// go to an audio device (the user's, through pcaudiolib) or, where none can be opened or none
// is wanted, nowhere but a counter. A stop, and a new text, silence the device at once rather
// than after what it holds has played. Texts are plain text: neither SSML nor espeak's
// embedded commands are taken from them; a Japanese voice gets kanji as kana readings, and the
// stretches of a text in the other script go to a voice of their language (VoiceRuns).
class EspeakEngine final : public TtsEngine {
    Q_OBJECT
public:
    enum class Output { Device, Memory };
    explicit EspeakEngine(Output output = Output::Device, QObject* parent = nullptr);
    // Samples go to the devices `factory` makes (opened at the first text).
    explicit EspeakEngine(AudioDeviceFactory factory, QObject* parent = nullptr);
    ~EspeakEngine() override;

    int family() const override { return 4; }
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

    // Samples synthesized so far by this engine.
    qint64 samplesProduced() const;
    // The stretches of the last text as the engine handed them to the synthesizer (after its
    // own conversions), each with its voice; lastSynthesized() their texts joined by a blank.
    QList<VoiceRun> lastRuns() const;
    QString lastSynthesized() const;

    struct Shared;
    // Reports of the worker, delivered on the engine's thread.
    void onBegin(quint64 gen);
    void onEnd(quint64 gen);

private:
    void cancelUpTo(quint64 gen);
    EngineStart::Probe probe() const;
    void onStarted(bool present, const QList<TtsVoice>& voices);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<EngineWorker> m_worker;
    EngineStart m_start;
    QList<TtsVoice> m_voices;
    int m_voice = -1;
    std::array<int, 3> m_params{100, 205, 50};
    bool m_present = false;
    bool m_speaking = false;
    bool m_begun = false;
    quint64 m_gen = 0;
};
