// ferlane-testdriver speak --lang ja|en [--engine espeak-ng|speech-dispatcher] [--wav FILE] TEXT
//
// Says TEXT with the first voice of the interface language (as the voice list offers it) and
// prints one line per stretch the engine hands to a voice: its language, TAB, the text as the
// voice got it (after the kana readings and the pauses of glued sentence marks), escaped
// (\\ \t \n \r). With --wav the espeak-ng engine's audio is written to FILE (16-bit mono WAV).
// An engine that does not come up, or has no voice of the language, exits 3.
#include "DriverCommand.h"
#include "DriverOutput.h"

#include "speech/AudioDevice.h"
#include "speech/CSpeech.h"
#include "speech/CTtsSapi.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeechDispatcherEngine.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kStartWaitMs = 20000;
// A guard against an engine that never reports the end; speech ends long before.
constexpr int kSpeechWaitMs = 120000;

int usage()
{
    std::fputs("usage: ferlane-testdriver speak --lang ja|en [--engine espeak-ng|speech-dispatcher] "
               "[--wav FILE] TEXT\n",
               stderr);
    return 2;
}

// Keeps every sample, as fast as the synthesizer makes them.
class SampleRecorder final : public AudioDevice {
public:
    struct Samples {
        std::mutex mutex;
        int rate = 0;
        std::vector<short> data;
    };
    explicit SampleRecorder(std::shared_ptr<Samples> samples) : m_samples(std::move(samples)) {}
    bool open(int sampleRate) override
    {
        std::lock_guard<std::mutex> lock(m_samples->mutex);
        m_samples->rate = sampleRate;
        return true;
    }
    bool write(const short* samples, std::size_t count) override
    {
        std::lock_guard<std::mutex> lock(m_samples->mutex);
        m_samples->data.insert(m_samples->data.end(), samples, samples + count);
        return true;
    }
    bool drain() override { return true; }
    void flush() override {}
    void resume() override {}
    void interrupt() override {}

private:
    std::shared_ptr<Samples> m_samples;
};

bool writeWav(const QString& path, const SampleRecorder::Samples& samples)
{
    const auto bytes = static_cast<quint32>(samples.data.size() * sizeof(short));
    QByteArray header;
    const auto u32 = [&header](quint32 v) {
        v = qToLittleEndian(v);
        header.append(reinterpret_cast<const char*>(&v), 4);
    };
    const auto u16 = [&header](quint16 v) {
        v = qToLittleEndian(v);
        header.append(reinterpret_cast<const char*>(&v), 2);
    };
    const auto rate = static_cast<quint32>(samples.rate);
    header += "RIFF";
    u32(36 + bytes);
    header += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    header += "data";
    u32(bytes);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<short> little(samples.data);
    for (short& s : little)
        s = qToLittleEndian(s);
    return file.write(header) == header.size() &&
           file.write(reinterpret_cast<const char*>(little.data()), bytes) == qint64(bytes);
}

// The voice the interface's voice list offers first: the language's first identifier first.
int firstVoice(const TtsEngine& engine, bool japanese)
{
    const QStringList filter = (japanese ? CSpeech::kJapaneseIds : CSpeech::kEnglishIds).split(QLatin1Char(','));
    int best = -1;
    int bestRank = 0;
    const QList<TtsVoice> voices = engine.voices();
    for (int i = 0; i < voices.size(); ++i) {
        const int rank = CTtsSapi::FilterIndex(CTtsSapi::LanguageId(voices.at(i).language), filter);
        if (rank >= 0 && (best < 0 || rank < bestRank)) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

int runSpeak(const QStringList& args)
{
    QString lang;
    QString engineName = QStringLiteral("espeak-ng");
    QString wav;
    QStringList texts;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!texts.isEmpty() || !arg.startsWith(QLatin1String("--")))
            texts.append(arg);
        else if (arg == QLatin1String("--lang") && i + 1 < args.size())
            lang = args.at(++i);
        else if (arg == QLatin1String("--engine") && i + 1 < args.size())
            engineName = args.at(++i);
        else if (arg == QLatin1String("--wav") && i + 1 < args.size())
            wav = args.at(++i);
        else
            return usage();
    }
    const bool espeak = engineName == QLatin1String("espeak-ng");
    if ((lang != QLatin1String("ja") && lang != QLatin1String("en")) || texts.size() != 1 ||
        (!espeak && engineName != QLatin1String("speech-dispatcher")) || (!espeak && !wav.isEmpty()))
        return usage();

    auto samples = std::make_shared<SampleRecorder::Samples>();
    std::unique_ptr<TtsEngine> engine;
    if (!espeak) {
        auto sd = std::make_unique<SpeechDispatcherEngine>();
        // What is printed is what the daemon was handed, so a daemon that is slow to take a text
        // or to speak it (a busy machine) is waited for up to the guard, never taken for gone.
        sd->setAnswerTimeout(kSpeechWaitMs);
        sd->setBeginTimeout(kSpeechWaitMs);
        sd->setEndTimeout(kSpeechWaitMs, 0);
        engine = std::move(sd);
    } else if (wav.isEmpty())
        engine = std::make_unique<EspeakEngine>(EspeakEngine::Output::Memory);
    else
        engine = std::make_unique<EspeakEngine>(AudioDeviceFactory([samples] {
            return std::unique_ptr<AudioDevice>(std::make_unique<SampleRecorder>(samples));
        }));
    if (!engine->start(kStartWaitMs)) {
        std::fprintf(stderr, "ferlane-testdriver speak: %s is not there\n", qPrintable(engineName));
        return 3;
    }
    const int voice = firstVoice(*engine, lang == QLatin1String("ja"));
    if (voice < 0 || !engine->selectVoice(voice)) {
        std::fprintf(stderr, "ferlane-testdriver speak: %s has no voice for %s\n",
                     qPrintable(engineName), qPrintable(lang));
        return 3;
    }

    QEventLoop loop;
    QObject::connect(engine.get(), &TtsEngine::audioEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(kSpeechWaitMs, &loop, &QEventLoop::quit);
    engine->speak(texts.first());
    if (engine->isSpeaking())
        loop.exec();
    if (engine->isSpeaking()) {
        std::fprintf(stderr, "ferlane-testdriver speak: the speech did not end\n");
        return 3;
    }

    const QList<VoiceRun> runs = espeak ? static_cast<EspeakEngine*>(engine.get())->lastRuns()
                                        : static_cast<SpeechDispatcherEngine*>(engine.get())->lastRuns();
    for (const VoiceRun& run : runs)
        driver::printFields({run.language, run.text});
    if (!wav.isEmpty()) {
        std::lock_guard<std::mutex> lock(samples->mutex);
        if (!writeWav(wav, *samples)) {
            std::fprintf(stderr, "ferlane-testdriver speak: cannot write %s\n", qPrintable(wav));
            return 3;
        }
    }
    return 0;
}

const DriverCommand registered("speak", runSpeak);

}  // namespace
