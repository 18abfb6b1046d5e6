// Stop to silence on a mixed Japanese and English line: the time from TtsEngine::stop() to the
// engine's end of speech, per engine, while the line plays.
// - espeak-ng in-process, its sound going to a device that holds two seconds and plays nothing
//   (as a sound server with a full buffer); the line is many stretches in two voices.
// - speech-dispatcher: a private daemon (the espeak-ng module, ALSA "null"), the line sent as
//   one message per stretch; the end is the daemon's cancel report.
//
//   speech_stop_bench [ROUNDS]
#include "speech/EspeakEngine.h"
#include "speech/SpeechDispatcherEngine.h"
#include "tests/speech/FakeAudioDevice.h"
#include "tests/speech/PrivateSpeechDispatcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return done();
}

int voiceOf(const TtsEngine& engine, const QString& prefix)
{
    const QList<TtsVoice> voices = engine.voices();
    for (int i = 0; i < voices.size(); ++i) {
        if (voices.at(i).language.startsWith(prefix))
            return i;
    }
    return -1;
}

QString mixedLine()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Wikipediaの記事をFerlaneで読みます。");
    return text;
}

void report(const char* name, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("%-40s no round ended\n", name);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %7.1f ms  min %7.1f ms  max %7.1f ms  (%zu rounds)\n", name,
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

std::vector<double> espeakRounds(int rounds)
{
    std::vector<double> ms;
    auto device = std::make_shared<FakeAudioDevice::State>();
    EspeakEngine engine(AudioDeviceFactory([device] {
        return std::unique_ptr<AudioDevice>(std::make_unique<FakeAudioDevice>(device));
    }));
    if (!engine.start(10000) || !engine.selectVoice(voiceOf(engine, QStringLiteral("ja"))))
        return ms;
    int ended = 0;
    QObject::connect(&engine, &TtsEngine::audioEnded, [&ended] { ++ended; });
    for (int r = 0; r < rounds; ++r) {
        engine.speak(mixedLine());
        if (!waitUntil([&] { return device->read([](auto& d) { return d.writerWaiting && d.queued == d.capacity(); }); }, 10000))
            break;
        const int before = ended;
        const double t0 = nowMs();
        engine.stop();
        if (!waitUntil([&] { return ended > before; }, 10000))
            break;
        ms.push_back(nowMs() - t0);
    }
    return ms;
}

std::vector<double> dispatcherRounds(int rounds)
{
    std::vector<double> ms;
    QTemporaryDir dir;
    PrivateSpeechDispatcher daemon(dir.path());
    if (!daemon.start()) {
        std::printf("speech-dispatcher: %s\n", qPrintable(daemon.why()));
        return ms;
    }
    SpeechDispatcherEngine engine;
    if (!engine.start(20000) || !engine.selectVoice(voiceOf(engine, QStringLiteral("ja"))))
        return ms;
    int started = 0;
    int ended = 0;
    QObject::connect(&engine, &TtsEngine::audioStarted, [&started] { ++started; });
    QObject::connect(&engine, &TtsEngine::audioEnded, [&ended] { ++ended; });
    for (int r = 0; r < rounds; ++r) {
        const int begun = started;
        engine.speak(mixedLine());
        if (!waitUntil([&] { return started > begun; }, 20000))
            break;
        const int before = ended;
        const double t0 = nowMs();
        engine.stop();
        if (!waitUntil([&] { return ended > before; }, 20000))
            break;
        ms.push_back(nowMs() - t0);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    report("espeak-ng, full 2 s device", espeakRounds(rounds));
    report("speech-dispatcher, private daemon", dispatcherRounds(rounds));
    return 0;
}
