#include "speech/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>
#include <pcaudiolib/audio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

struct EspeakEngine::Shared {
    Output output = Output::Device;
    std::function<void(std::function<void()>)> notify;
    EspeakEngine* engine = nullptr;          // touched only inside notified functions
    std::atomic<quint64> cancelBelow{0};     // texts of a lower generation stop
    std::atomic<qint64> samples{0};
    audio_object* device = nullptr;          // worker only
    bool deviceTried = false;                // worker only
    int sampleRate = 0;                      // worker only

    std::mutex mutex;
    std::condition_variable ready;
    bool startDone = false;
    bool startOk = false;
    QList<TtsVoice> voices;
};

namespace {

// espeak-ng is one engine per process: every call goes through this lock.
std::mutex g_espeakMutex;
int g_espeakRate = 0;  // > 0 once initialised

struct Utterance {
    EspeakEngine::Shared* shared;
    quint64 gen;
    bool begun = false;
    bool aborted = false;
};

int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    auto* u = events ? static_cast<Utterance*>(events->user_data) : nullptr;
    if (!u)
        return 0;
    if (u->gen < u->shared->cancelBelow.load()) {
        u->aborted = true;
        return 1;
    }
    if (wav && count > 0) {
        if (!u->begun) {
            u->begun = true;
            const quint64 gen = u->gen;
            u->shared->notify([s = u->shared, gen] {
                if (s->engine)
                    s->engine->onBegin(gen);
            });
        }
        u->shared->samples += count;
        if (u->shared->device)
            audio_object_write(u->shared->device, wav, static_cast<size_t>(count) * 2);
    }
    return 0;
}

// A Windows language identifier for an espeak language name, 0 when unknown.
QString primaryLanguage(const char* languages)
{
    // espeak_VOICE::languages: a priority byte, a name, NUL, repeated, ended by an empty name.
    if (!languages || !languages[0])
        return {};
    return QString::fromUtf8(languages + 1);
}

}  // namespace

EspeakEngine::EspeakEngine(Output output, QObject* parent)
    : TtsEngine(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->output = output;
    m_worker = std::make_unique<EngineWorker>(this);
    m_shared->notify = m_worker->notifier();
    m_shared->engine = this;
}

EspeakEngine::~EspeakEngine()
{
    m_shared->engine = nullptr;
    m_shared->cancelBelow = m_gen + 1;
    m_worker->clearPending();
    m_worker->post([shared = m_shared] {
        if (shared->device) {
            audio_object_close(shared->device);
            audio_object_destroy(shared->device);
            shared->device = nullptr;
        }
    });
    m_worker.reset();
}

void EspeakEngine::beginStart()
{
    if (m_startPosted)
        return;
    m_startPosted = true;
    m_worker->post([shared = m_shared] {
        QList<TtsVoice> voices;
        bool ok = false;
        {
            std::lock_guard<std::mutex> lock(g_espeakMutex);
            if (g_espeakRate <= 0) {
                g_espeakRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr,
                                                 espeakINITIALIZE_DONT_EXIT);
                if (g_espeakRate > 0)
                    espeak_SetSynthCallback(synthCallback);
            }
            ok = g_espeakRate > 0;
            const espeak_VOICE** list = ok ? espeak_ListVoices(nullptr) : nullptr;
            for (int i = 0; list && list[i]; ++i) {
                TtsVoice voice;
                voice.name = QString::fromUtf8(list[i]->name);
                voice.language = primaryLanguage(list[i]->languages);
                voice.product = QStringLiteral("eSpeak NG");
                voice.id = QString::fromUtf8(list[i]->identifier);
                voices.append(voice);
            }
            shared->sampleRate = g_espeakRate;
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->startDone = true;
        shared->startOk = ok;
        shared->voices = voices;
        shared->ready.notify_all();
    });
}

bool EspeakEngine::start(int timeoutMs)
{
    if (m_present)
        return true;
    beginStart();
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    if (!m_shared->ready.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_shared->startDone; }))
        return false;
    m_present = m_shared->startOk;
    m_voices = m_shared->voices;
    return m_present;
}

bool EspeakEngine::selectVoice(int index)
{
    if (!m_present || index < 0 || index >= m_voices.size())
        return false;
    m_voice = index;
    return true;
}

void EspeakEngine::speak(const QString& text)
{
    const quint64 gen = ++m_gen;
    m_speaking = true;
    m_begun = false;
    if (!m_present) {
        QMetaObject::invokeMethod(this, [this, gen] { onEnd(gen); }, Qt::QueuedConnection);
        return;
    }
    // Ctrl+A opens espeak's embedded commands (volume, pitch ...): no control character of a
    // page may reach it.
    QString plain = text;
    for (QChar& c : plain) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    const QByteArray bytes = plain.toUtf8();
    const QByteArray voiceId = m_voice >= 0 ? m_voices.at(m_voice).id.toUtf8() : QByteArray();
    const auto params = m_params;
    m_worker->post([shared = m_shared, bytes, voiceId, params, gen] {
        Utterance u{shared.get(), gen};
        if (gen >= shared->cancelBelow.load()) {
            if (shared->output == Output::Device && !shared->deviceTried) {
                shared->deviceTried = true;
                audio_object* device = create_audio_device_object(nullptr, "ferlane", "Speech");
                if (device && audio_object_open(device, AUDIO_OBJECT_FORMAT_S16LE,
                                                static_cast<uint32_t>(shared->sampleRate), 1) == 0)
                    shared->device = device;
                else if (device)
                    audio_object_destroy(device);
            }
            std::lock_guard<std::mutex> lock(g_espeakMutex);
            if (!voiceId.isEmpty())
                espeak_SetVoiceByName(voiceId.constData());
            espeak_SetParameter(espeakVOLUME, params[Volume], 0);
            espeak_SetParameter(espeakRATE, params[Speed], 0);
            espeak_SetParameter(espeakPITCH, params[Pitch], 0);
            espeak_Synth(bytes.constData(), static_cast<size_t>(bytes.size()) + 1, 0, POS_CHARACTER,
                         0, espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &u);
        }
        if (shared->device) {
            if (u.aborted || gen < shared->cancelBelow.load())
                audio_object_flush(shared->device);
            else
                audio_object_drain(shared->device);
        }
        shared->notify([s = shared.get(), gen] {
            if (s->engine)
                s->engine->onEnd(gen);
        });
    });
}

void EspeakEngine::stop()
{
    m_shared->cancelBelow = m_gen + 1;
}

TtsEngine::Range EspeakEngine::range(Param param) const
{
    switch (param) {
    case Volume:
        return {0, 100};
    case Speed:
        return {80, 330};
    case Pitch:
        return {0, 100};
    }
    return {};
}

void EspeakEngine::setParam(Param param, int value)
{
    const Range r = range(param);
    m_params[param] = qBound(r.level0, value, r.level10);
}

int EspeakEngine::param(Param param) const
{
    return m_params[param];
}

qint64 EspeakEngine::samplesProduced() const
{
    return m_shared->samples.load();
}

void EspeakEngine::onBegin(quint64 gen)
{
    if (gen != m_gen || !m_speaking || m_begun)
        return;
    m_begun = true;
    emit audioStarted();
}

void EspeakEngine::onEnd(quint64 gen)
{
    if (gen != m_gen || !m_speaking)
        return;
    m_speaking = false;
    emit audioEnded();
}
