/*
 * Speaks texts with espeak-ng on a worker thread and plays the samples through an audio device.
 * Each text gets a generation number; a stop raises the shared cancelBelow, and the worker, the
 * synthesis callback and the reports compare their number with it or with the current one. speak
 * plans the stretches and posts a job, the job synthesises them one by one, and synthCallback
 * writes the samples. Begin and end come back as queued calls to onBegin and onEnd. The engine has
 * to be started before a text can sound.
 */
#include "speech/EspeakEngine.h"

#include "platform/SystemLibrary.h"
#include "speech/EngineStart.h"
#include "speech/KanaReading.h"
#include "speech/PcAudioDevice.h"
#include "speech/VoiceRuns.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

// Held by the engine and by its jobs, so a job left behind by the destructor still has its device
// and counters.
struct EspeakEngine::Shared {
    AudioDeviceFactory deviceFactory;        // null: samples go nowhere
    std::function<void(std::function<void()>)> notify;
    EspeakEngine* engine = nullptr;          // touched only inside notified functions
    // Stopping generation 5 sets this to 6: texts up to 5 end, and the next one, 6, runs.
    std::atomic<quint64> cancelBelow{0};     // texts of a lower generation stop
    std::atomic<qint64> samples{0};
    bool deviceTried = false;                // worker only
    int sampleRate = 0;                      // worker only

    // The device is the worker's; the lock lets another thread interrupt it.
    std::mutex deviceMutex;
    std::unique_ptr<AudioDevice> device;

    std::mutex mutex;
    QList<VoiceRun> lastRuns;

    // The worker writes samples without holding deviceMutex, so this gets the lock even while a
    // write is waiting.
    void interruptDevice()
    {
        std::lock_guard<std::mutex> lock(deviceMutex);
        if (device)
            device->interrupt();
    }
};

namespace {

// libespeak-ng (and through it pcaudiolib, PulseAudio and ALSA), loaded by the engine's start
// on its worker rather than at program start, where it only delays the window.
struct EspeakLibrary {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_ListVoices) listVoices = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_Synth) synth = nullptr;

    static const EspeakLibrary* Get()
    {
        return platform::SystemLibrary::Load<EspeakLibrary>("libespeak-ng.so.1", [](auto& lib, auto& e) {
            const bool ok = lib.bind("espeak_Initialize", e.initialize)
                            && lib.bind("espeak_SetSynthCallback", e.setSynthCallback)
                            && lib.bind("espeak_ListVoices", e.listVoices)
                            && lib.bind("espeak_SetVoiceByName", e.setVoiceByName)
                            && lib.bind("espeak_SetParameter", e.setParameter)
                            && lib.bind("espeak_Synth", e.synth);
            return ok;
        });
    }
};

// espeak-ng is one engine per process: every call goes through this lock.
std::mutex g_espeakMutex;
// Kept for the whole process, so a second engine reuses the initialised library and its rate.
int g_espeakRate = 0;  // > 0 once initialised

// Lives on the worker's stack for one job and reaches the callback as user data. This holds
// because espeak runs in synchronous mode, where synth returns only after its last callback.
struct Utterance {
    EspeakEngine::Shared* shared;
    AudioDevice* device;
    quint64 gen;
    bool begun = false;
    bool aborted = false;
};

int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    auto* u = events ? static_cast<Utterance*>(events->user_data) : nullptr;
    if (!u)
        return 0;
    // Returning 1 makes espeak stop this synthesis. The aborted mark stays set, so the remaining
    // stretches of the text are skipped too.
    if (u->aborted || u->gen < u->shared->cancelBelow.load()) {
        u->aborted = true;
        return 1;
    }
    if (wav && count > 0) {
        // One Utterance serves all stretches, so the begin is reported once for each text, at its
        // first real samples.
        if (!u->begun) {
            u->begun = true;
            const quint64 gen = u->gen;
            u->shared->notify([s = u->shared, gen] {
                if (s->engine)
                    s->engine->onBegin(gen);
            });
        }
        u->shared->samples += count;
        // A refused write ends the text just as a stop does.
        if (u->device && !u->device->write(wav, static_cast<std::size_t>(count))) {
            u->aborted = true;
            return 1;
        }
    }
    return 0;
}

// espeak_VOICE::languages: a priority byte, a name, NUL, repeated, ended by an empty name.
QString primaryLanguage(const char* languages)
{
    // A first byte of 0 is the end of the list, so there is no language. Otherwise the priority
    // byte is skipped: 5, "en", NUL gives "en".
    if (!languages || !languages[0])
        return {};
    return QString::fromUtf8(languages + 1);
}

}  // namespace

EspeakEngine::EspeakEngine(Output output, QObject* parent)
    : EspeakEngine(output == Output::Device ? AudioDeviceFactory([] {
                       return std::unique_ptr<AudioDevice>(std::make_unique<PcAudioDevice>());
                   })
                                            : AudioDeviceFactory(),
                   parent)
{
}

EspeakEngine::EspeakEngine(AudioDeviceFactory factory, QObject* parent)
    : TtsEngine(parent),
      m_shared(std::make_shared<Shared>()),
      m_start([this](bool present, const QList<TtsVoice>& voices) { onStarted(present, voices); })
{
    m_shared->deviceFactory = std::move(factory);
    m_worker = std::make_unique<EngineWorker>(this);
    m_shared->notify = m_worker->notifier();
    m_shared->engine = this;
}

// The order matters. Clearing the engine pointer silences late reports, the cancel interrupts a
// running text, and the queue is emptied before the device's release is posted, or that job would
// be dropped as well. The device is thus freed on the worker, after the job that may still use it.
EspeakEngine::~EspeakEngine()
{
    m_shared->engine = nullptr;
    cancelUpTo(m_gen);
    m_worker->clearPending();
    m_worker->post([shared = m_shared] {
        std::lock_guard<std::mutex> lock(shared->deviceMutex);
        shared->device.reset();
    });
    m_worker.reset();
}

EngineStart::Probe EspeakEngine::probe() const
{
    return [shared = m_shared](QList<TtsVoice>& voices) {
        const EspeakLibrary* espeak = EspeakLibrary::Get();
        if (!espeak)
            return false;
        std::lock_guard<std::mutex> lock(g_espeakMutex);
        // Initialises once in the process; after a failure the rate is not above 0, so a later
        // probe tries again.
        if (g_espeakRate <= 0) {
            // Synchronous output hands the samples to the callback instead of playing them, and
            // the last flag makes a failure return instead of ending the program.
            g_espeakRate = espeak->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr,
                                              espeakINITIALIZE_DONT_EXIT);
            if (g_espeakRate > 0)
                espeak->setSynthCallback(synthCallback);
        }
        const bool ok = g_espeakRate > 0;
        const espeak_VOICE** list = ok ? espeak->listVoices(nullptr) : nullptr;
        for (int i = 0; list && list[i]; ++i) {
            TtsVoice voice;
            // The list belongs to espeak, so the texts are copied out of it while the lock is
            // held.
            voice.name = QString::fromUtf8(list[i]->name);
            voice.language = primaryLanguage(list[i]->languages);
            voice.product = QStringLiteral("eSpeak NG");
            voice.id = QString::fromUtf8(list[i]->identifier);
            // MBROLA voices need voice data of their own, seldom installed; a voice
            // without a name or a language cannot be offered.
            if (voice.name.isEmpty() || voice.language.isEmpty() ||
                voice.id.startsWith(QLatin1String("mb/")))
                continue;
            voices.append(voice);
        }
        shared->sampleRate = g_espeakRate;
        return ok;
    };
}

void EspeakEngine::beginStart() { m_start.begin(*m_worker, probe()); }

bool EspeakEngine::start(int timeoutMs)
{
    // m_present is read second on purpose: finishWithin delivers the outcome and so calls
    // onStarted, which sets it.
    return m_start.finishWithin(*m_worker, probe(), timeoutMs) && m_present;
}

void EspeakEngine::onStarted(bool present, const QList<TtsVoice>& voices)
{
    m_present = present;
    m_voices = voices;
    // Emitted last, so a slot can already select a voice and speak.
    emit startFinished(m_present);
}

bool EspeakEngine::selectVoice(int index)
{
    // A refused index leaves the earlier choice in place; an accepted one counts from the next
    // speak.
    if (!m_present || index < 0 || index >= m_voices.size())
        return false;
    m_voice = index;
    return true;
}

void EspeakEngine::cancelUpTo(quint64 gen)
{
    // The limit never goes down, so a repeated stop of the same generation does nothing.
    if (m_shared->cancelBelow.load() > gen)
        return;
    // Raised before the interruption. A job that resumes the device just after the interruption
    // then still finds its generation cancelled at its next test.
    m_shared->cancelBelow = gen + 1;
    m_shared->interruptDevice();
}

void EspeakEngine::speak(const QString& text)
{
    // What still plays is cut before the new text, not heard out.
    cancelUpTo(m_gen);
    // Counted up after the cancel: if the old text was 4, the limit is now 5 and the new text, 5,
    // is not below it.
    const quint64 gen = ++m_gen;
    m_speaking = true;
    m_begun = false;
    if (!m_present) {
        // Queued, so that the end is reported after speak has returned, as it is with a present
        // engine.
        QMetaObject::invokeMethod(this, [this, gen] { onEnd(gen); }, Qt::QueuedConnection);
        return;
    }
    // Ctrl+A opens espeak's embedded commands (volume, pitch ...): no control character of a
    // page may reach it.
    QString plain = text;
    // Replaced one for one by spaces, so words stay apart and the length does not change.
    for (QChar& c : plain) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    // Each stretch in another script goes to a voice of its language, all in one utterance:
    // one generation, so a stop cuts every stretch at once.
    struct Part {
        VoiceRun run;
        QByteArray voiceId;
    };
    QList<Part> parts;
    for (const VoiceRun& run : VoiceRuns::plan(plain, m_voices, m_voice, [](const TtsVoice& v) {
             return VoiceRuns::isJapaneseTag(v.language);
         }))
        parts.append({run, run.voice >= 0 ? m_voices.at(run.voice).id.toUtf8() : QByteArray()});
    // Copied here on the engine's thread, so a later setParam affects the next text and not one
    // already posted.
    const auto params = m_params;
    m_worker->post([shared = m_shared, parts, params, gen] {
        // Stops meant for this text set the device's interruption after this point.
        AudioDevice* device = nullptr;
        {
            std::lock_guard<std::mutex> lock(shared->deviceMutex);
            device = shared->device.get();
            if (device)
                device->resume();
        }
        Utterance u{shared.get(), nullptr, gen};
        if (gen >= shared->cancelBelow.load()) {
            if (shared->deviceFactory && !shared->deviceTried) {
                // Marked before the attempt: a device that fails to open is not tried again, and
                // later texts are synthesised without sound.
                shared->deviceTried = true;
                std::unique_ptr<AudioDevice> made = shared->deviceFactory();
                // Opened before the lock is taken, so a stop from the engine's thread does not
                // wait for a slow open.
                if (made && made->open(shared->sampleRate)) {
                    std::lock_guard<std::mutex> lock(shared->deviceMutex);
                    shared->device = std::move(made);
                    device = shared->device.get();
                }
            }
            u.device = device;
            QList<VoiceRun> said;
            for (const Part& part : parts) {
                said.append(part.run);
                said.last().text = VoiceRuns::said(part.run);
            }
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->lastRuns = said;
            }
            for (qsizetype i = 0; i < said.size() && !u.aborted && gen >= shared->cancelBelow.load(); ++i) {
                const QByteArray bytes = said.at(i).text.toUtf8();
                const QByteArray& voiceId = parts.at(i).voiceId;
                // The pause at the end belongs to the utterance, not to every stretch.
                const unsigned flags = espeakCHARS_UTF8 | (i + 1 == said.size() ? espeakENDPAUSE : 0);
                // Present, so the library is loaded.
                const EspeakLibrary* espeak = EspeakLibrary::Get();
                // Taken for each stretch, so another engine may speak in between. Voice and
                // parameters are therefore set again every time, under the same lock as the
                // synthesis.
                std::lock_guard<std::mutex> lock(g_espeakMutex);
                if (!voiceId.isEmpty())
                    espeak->setVoiceByName(voiceId.constData());
                espeak->setParameter(espeakVOLUME, params[Volume], 0);
                espeak->setParameter(espeakRATE, params[Speed], 0);
                espeak->setParameter(espeakPITCH, params[Pitch], 0);
                // The size counts the closing NUL, as espeak expects for a text.
                espeak->synth(bytes.constData(), static_cast<size_t>(bytes.size()) + 1, 0, POS_CHARACTER,
                              0, flags, nullptr, &u);
            }
        }
        // A text ends drained or cut, so the next one starts on an empty device.
        if (u.device && (u.aborted || gen < shared->cancelBelow.load() || !u.device->drain()))
            u.device->flush();
        // Sent for cut and skipped texts too; onEnd sorts out those that are no longer current.
        shared->notify([s = shared.get(), gen] {
            if (s->engine)
                s->engine->onEnd(gen);
        });
    });
}

void EspeakEngine::stop()
{
    // The generation stays the same, so the stopped text still reports its end and audioEnded
    // follows from the worker.
    cancelUpTo(m_gen);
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
    // Values outside the range move to its nearest end: a speed of 400 becomes 330.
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

QList<VoiceRun> EspeakEngine::lastRuns() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->lastRuns;
}

QString EspeakEngine::lastSynthesized() const
{
    return VoiceRuns::joined(lastRuns());
}

void EspeakEngine::onBegin(quint64 gen)
{
    // Drops a late report of an earlier text and a second begin of the same one.
    if (gen != m_gen || !m_speaking || m_begun)
        return;
    m_begun = true;
    emit audioStarted();
}

void EspeakEngine::onEnd(quint64 gen)
{
    // When text 6 has replaced text 5, the end of 5 is ignored and audioEnded comes only for 6.
    if (gen != m_gen || !m_speaking)
        return;
    // Cleared before the signal, so a slot that speaks the next text does not have its new state
    // overwritten.
    m_speaking = false;
    emit audioEnded();
}
