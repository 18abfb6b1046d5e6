#include "speech/SpeechDispatcherEngine.h"

#include "core/GlobalDef.h"
#include "platform/SystemLibrary.h"
#include "speech/EngineStart.h"
#include "speech/KanaReading.h"
#include "speech/VoiceRuns.h"

#include <libspeechd.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// libspeechd (and through it GLib), loaded by the engine's start on its worker rather than at
// program start, where it only delays the window. Every call past a failed load finds no
// connection, so only the start asks whether it is there.
struct SpeechdLibrary {
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_close) close = nullptr;
    decltype(&spd_execute_command_with_reply) execute_command_with_reply = nullptr;
    decltype(&spd_get_client_id) get_client_id = nullptr;
    decltype(&spd_get_default_address) get_default_address = nullptr;
    decltype(&spd_list_modules) list_modules = nullptr;
    decltype(&spd_open2) open2 = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_set_data_mode) set_data_mode = nullptr;
    decltype(&spd_set_notification_on) set_notification_on = nullptr;
    decltype(&spd_set_output_module) set_output_module = nullptr;
    decltype(&spd_set_synthesis_voice) set_synthesis_voice = nullptr;
    decltype(&spd_set_voice_pitch) set_voice_pitch = nullptr;
    decltype(&spd_set_voice_rate) set_voice_rate = nullptr;
    decltype(&spd_set_volume) set_volume = nullptr;
    decltype(&SPDConnectionAddress__free) address_free = nullptr;

    static const SpeechdLibrary* Get()
    {
        return platform::SystemLibrary::Load<SpeechdLibrary>("libspeechd.so.2", [](auto& lib, auto& d) {
            const bool ok = lib.bind("spd_cancel", d.cancel)
                            && lib.bind("spd_close", d.close)
                            && lib.bind("spd_execute_command_with_reply", d.execute_command_with_reply)
                            && lib.bind("spd_get_client_id", d.get_client_id)
                            && lib.bind("spd_get_default_address", d.get_default_address)
                            && lib.bind("spd_list_modules", d.list_modules)
                            && lib.bind("spd_open2", d.open2)
                            && lib.bind("spd_say", d.say)
                            && lib.bind("spd_set_data_mode", d.set_data_mode)
                            && lib.bind("spd_set_notification_on", d.set_notification_on)
                            && lib.bind("spd_set_output_module", d.set_output_module)
                            && lib.bind("spd_set_synthesis_voice", d.set_synthesis_voice)
                            && lib.bind("spd_set_voice_pitch", d.set_voice_pitch)
                            && lib.bind("spd_set_voice_rate", d.set_voice_rate)
                            && lib.bind("spd_set_volume", d.set_volume)
                            && lib.bind("SPDConnectionAddress__free", d.address_free);
            return ok;
        });
    }
};

const SpeechdLibrary& spd()
{
    return *SpeechdLibrary::Get();
}

}  // namespace

struct SpeechDispatcherEngine::Shared {
    SPDConnection* conn = nullptr;  // used on the worker only
    int lastSaidId = 0;             // worker only
    std::atomic<int> clientId{-1};
    std::atomic<int> staleUpTo{0};  // events of messages up to this id are old news
    // A text goes as one message per stretch; its speech ends with the end of the last one.
    std::atomic<int> lastOfText{0};  // id of the text's last message, 0 while it is being sent
    std::atomic<int> endedUpTo{0};   // highest message id that has ended
    // Texts up to this generation are stopped: the stretches not sent yet are dropped.
    std::atomic<quint64> stoppedUpTo{0};
    QByteArray voiceKey;             // worker only: "<module>/<voice>" the connection is set to
    std::atomic<quint64> gen{0};    // generation of the text the worker said last
    std::function<void(std::function<void()>)> notify;
    SpeechDispatcherEngine* engine = nullptr;  // touched only inside notified functions

    std::mutex mutex;
    bool abandoned = false;  // the engine is gone: a late connection is closed again
    QList<VoiceRun> lastRuns;

    // Worker only.
    void setVoice(const QByteArray& key)
    {
        if (!conn || key.isEmpty() || key == voiceKey)
            return;
        const qsizetype slash = key.indexOf('/');
        spd().set_output_module(conn, key.left(slash).constData());
        spd().set_synthesis_voice(conn, key.mid(slash + 1).constData());
        voiceKey = key;
    }
};

namespace {

// libspeechd callbacks carry no user data: the connection is found by its client id.
std::mutex g_registryMutex;
std::map<int, std::weak_ptr<SpeechDispatcherEngine::Shared>>& registry()
{
    static std::map<int, std::weak_ptr<SpeechDispatcherEngine::Shared>> map;
    return map;
}

void onEvent(size_t msgId, size_t clientId, SPDNotificationType type)
{
    std::shared_ptr<SpeechDispatcherEngine::Shared> shared;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = registry().find(static_cast<int>(clientId));
        if (it != registry().end())
            shared = it->second.lock();
    }
    if (!shared)
        return;
    // The worker stores staleUpTo before gen: reading gen first, a new gen always comes with
    // its staleUpTo, so an old message's event is never taken for the new text's.
    const quint64 gen = shared->gen.load();
    if (static_cast<int>(msgId) <= shared->staleUpTo.load())
        return;
    const bool begin = type == SPD_EVENT_BEGIN;
    // The end of a stretch that is not the text's last one is no end of the speech; a cancel
    // of any of them is (a stop drops every stretch).
    if (type == SPD_EVENT_END) {
        int ended = shared->endedUpTo.load();
        while (static_cast<int>(msgId) > ended &&
               !shared->endedUpTo.compare_exchange_weak(ended, static_cast<int>(msgId))) {
        }
        const int last = shared->lastOfText.load();
        if (last == 0 || static_cast<int>(msgId) < last)
            return;
    }
    const bool cancel = type == SPD_EVENT_CANCEL;
    shared->notify([weak = std::weak_ptr<SpeechDispatcherEngine::Shared>(shared), gen, begin, cancel] {
        auto s = weak.lock();
        // Runs on the engine's thread; the engine is alive, or this call was dropped with it.
        if (!s || !s->engine)
            return;
        if (begin)
            s->engine->onBegin(gen);
        else if (cancel)
            s->engine->onCancel(gen);
        else
            s->engine->onEnd(gen);
    });
}

void closeConnection(SpeechDispatcherEngine::Shared& shared)
{
    if (!shared.conn)
        return;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        registry().erase(shared.clientId.load());
    }
    spd().close(shared.conn);
    shared.conn = nullptr;
}

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace

SpeechDispatcherEngine::SpeechDispatcherEngine(QObject* parent)
    : TtsEngine(parent),
      m_shared(std::make_shared<Shared>()),
      m_start([this](bool present, const QList<TtsVoice>& voices) { onStarted(present, voices); })
{
    m_worker = std::make_unique<EngineWorker>(this);
    m_shared->notify = m_worker->notifier();
    m_shared->engine = this;
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &SpeechDispatcherEngine::onNoAnswer);
}

SpeechDispatcherEngine::~SpeechDispatcherEngine()
{
    m_shared->engine = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->abandoned = true;
    }
    m_worker->clearPending();
    m_worker->post([shared = m_shared] { closeConnection(*shared); });
    m_worker.reset();
}

EngineStart::Probe SpeechDispatcherEngine::probe() const
{
    return [shared = m_shared](QList<TtsVoice>& voices) {
        if (!SpeechdLibrary::Get())
            return false;
        char* error = nullptr;
        SPDConnectionAddress* address = spd().get_default_address(&error);
        free(error);
        error = nullptr;
        SPDConnection* conn = address ? spd().open2("ferlane", "main", nullptr, SPD_MODE_THREADED,
                                                  address, 1, &error)
                                      : nullptr;
        free(error);
        if (address)
            spd().address_free(address);
        // Plain text mode: no markup in a page reaches the synthesizer. libspeechd hands out a
        // connection even when the daemon never answered; this first command shows whether
        // anyone is there.
        if (conn && spd().set_data_mode(conn, SPD_DATA_TEXT) != 0) {
            spd().close(conn);
            conn = nullptr;
        }
        if (conn) {
            shared->conn = conn;
            shared->clientId = spd().get_client_id(conn);
            {
                std::lock_guard<std::mutex> lock(g_registryMutex);
                registry()[shared->clientId.load()] = shared;
            }
            conn->callback_begin = onEvent;
            conn->callback_end = onEvent;
            conn->callback_cancel = onEvent;
            spd().set_notification_on(conn, SPD_BEGIN);
            spd().set_notification_on(conn, SPD_END);
            spd().set_notification_on(conn, SPD_CANCEL);
            char** modules = spd().list_modules(conn);
            for (int m = 0; modules && modules[m]; ++m) {
                // The dummy module only says that no synthesizer is set up.
                if (qstrcmp(modules[m], "dummy") == 0 || spd().set_output_module(conn, modules[m]) != 0)
                    continue;
                // libspeechd's own list parser takes seconds over thousands of voices; the
                // reply is read whole and split here.
                char* reply = nullptr;
                if (spd().execute_command_with_reply(conn, "LIST SYNTHESIS_VOICES", &reply) == 0 &&
                    reply) {
                    for (const QString& line : QString::fromUtf8(reply).split(QStringLiteral("\r\n"))) {
                        // "200-name<TAB>language<TAB>variant"; the last line "200 OK ..."
                        if (line.size() < 4 || line.at(3) != QLatin1Char('-'))
                            continue;
                        const QStringList fields = line.mid(4).split(QLatin1Char('\t'));
                        // Variants multiply every voice (espeak-ng offers thousands); the
                        // plain voices are what a spoken list can offer.
                        const QString variant = fields.value(2);
                        if (fields.at(0).isEmpty() || fields.value(1).isEmpty() ||
                            fields.value(1) == QLatin1String("none") ||
                            (!variant.isEmpty() && variant != QLatin1String("none")))
                            continue;
                        TtsVoice voice;
                        voice.product = fromUtf8(modules[m]);
                        // The module in the name tells apart voices that two modules share.
                        voice.name = fields.at(0) + QStringLiteral(" (") + voice.product +
                                     QLatin1Char(')');
                        voice.language = fields.value(1);
                        voice.id = voice.product + QLatin1Char('/') + fields.at(0);
                        voices.append(voice);
                    }
                }
                free(reply);
            }
            for (int m = 0; modules && modules[m]; ++m)
                free(modules[m]);
            free(modules);
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->abandoned) {
            closeConnection(*shared);
            voices.clear();
            return false;
        }
        return conn != nullptr;
    };
}

void SpeechDispatcherEngine::beginStart() { m_start.begin(*m_worker, probe()); }

bool SpeechDispatcherEngine::start(int timeoutMs)
{
    // A daemon that is only slow still comes up later (startFinished).
    return m_start.finishWithin(*m_worker, probe(), timeoutMs) && m_present;
}

void SpeechDispatcherEngine::onStarted(bool present, const QList<TtsVoice>& voices)
{
    m_present = present;
    m_voices = voices;
    emit startFinished(m_present);
}

QList<VoiceRun> SpeechDispatcherEngine::lastRuns() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->lastRuns;
}

QString SpeechDispatcherEngine::lastSent() const
{
    return VoiceRuns::joined(lastRuns());
}

bool SpeechDispatcherEngine::selectVoice(int index)
{
    if (!m_present || index < 0 || index >= m_voices.size())
        return false;
    // The key is "<module>/<voice>"; module names hold no slash.
    m_voice = index;
    m_worker->post([shared = m_shared, key = m_voices.at(index).id.toUtf8()] { shared->setVoice(key); });
    return true;
}

void SpeechDispatcherEngine::speak(const QString& text)
{
    const quint64 gen = ++m_gen;
    // The text before this one sends no further stretch: this one replaces it.
    m_shared->stoppedUpTo = gen - 1;
    m_speaking = true;
    m_begun = false;
    m_textLength = static_cast<int>(text.size());
    if (!m_present || !m_responsive) {
        QMetaObject::invokeMethod(this, [this, gen] { onEnd(gen); }, Qt::QueuedConnection);
        return;
    }
    // Control characters mean nothing to a listener and some synthesizers act on them.
    QString plain = text;
    for (QChar& c : plain) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    // Each stretch in another script goes to a voice of its language, one message each. The
    // daemon's espeak-ng module reads kana but not kanji, as the in-process engine does.
    struct Part {
        VoiceRun run;
        QByteArray voiceKey;
    };
    QList<Part> parts;
    const int own = m_voice;
    for (const VoiceRun& run : VoiceRuns::plan(plain, m_voices, m_voice, [](const TtsVoice& v) {
             return VoiceRuns::isJapaneseTag(v.language) &&
                    v.product.startsWith(QLatin1String("espeak"));
         })) {
        const int voice = run.voice >= 0 ? run.voice : own;
        parts.append({run, voice >= 0 ? m_voices.at(voice).id.toUtf8() : QByteArray()});
    }
    m_worker->post([shared = m_shared, parts, gen] {
        QList<VoiceRun> said;
        for (const Part& part : parts) {
            said.append(part.run);
            said.last().text = VoiceRuns::said(part.run);
        }
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->lastRuns = said;
        }
        shared->staleUpTo = shared->lastSaidId;
        shared->lastOfText = 0;
        shared->gen = gen;
        // Message priority: the stretches of a text queue behind each other, where each message
        // of text priority would cancel the one before it, and a screen reader's messages (Orca
        // speaks at that priority too) wait behind ours instead of cutting them. Messages do not
        // cut each other, so a new text first stops the old one itself.
        int id = -1;
        if (shared->conn)
            spd().cancel(shared->conn);
        for (qsizetype i = 0; i < said.size() && shared->conn && shared->stoppedUpTo.load() < gen; ++i) {
            shared->setVoice(parts.at(i).voiceKey);
            id = spd().say(shared->conn, SPD_MESSAGE, said.at(i).text.toUtf8().constData());
            if (id <= 0)
                break;
            shared->lastSaidId = id;
        }
        if (id > 0) {
            shared->lastOfText = id;
            // The last stretch may have ended before its id was known here.
            if (shared->endedUpTo.load() >= id) {
                shared->notify([weak = std::weak_ptr<Shared>(shared), gen] {
                    if (auto s = weak.lock(); s && s->engine)
                        s->engine->onEnd(gen);
                });
            }
            shared->notify([weak = std::weak_ptr<Shared>(shared), gen] {
                if (auto s = weak.lock(); s && s->engine)
                    s->engine->onAccepted(gen);
            });
            return;
        }
        shared->notify([weak = std::weak_ptr<Shared>(shared), gen] {
            if (auto s = weak.lock(); s && s->engine)
                s->engine->onEnd(gen);
        });
    });
    m_watchdog.start(m_answerTimeoutMs);
}

void SpeechDispatcherEngine::stop()
{
    if (!m_present || !m_responsive)
        return;
    // A text still being sent stretch by stretch stops at once, not after its last stretch.
    m_shared->stoppedUpTo = m_gen;
    m_stoppedGen = m_gen;
    m_worker->post([shared = m_shared] {
        if (shared->conn)
            spd().cancel(shared->conn);
    });
}

TtsEngine::Range SpeechDispatcherEngine::range(Param param) const
{
    return param == Volume ? Range{0, 100} : Range{-10, 10};
}

void SpeechDispatcherEngine::setParam(Param param, int value)
{
    const Range r = range(param);
    value = qBound(qMin(r.level0, r.level10), value, qMax(r.level0, r.level10));
    m_params[param] = value;
    if (!m_present)
        return;
    m_worker->post([shared = m_shared, param, value] {
        if (!shared->conn)
            return;
        switch (param) {
        case Volume:
            spd().set_volume(shared->conn, value * 2 - 100);
            break;
        case Speed:
            spd().set_voice_rate(shared->conn, value * 10);
            break;
        case Pitch:
            spd().set_voice_pitch(shared->conn, value * 10);
            break;
        }
    });
}

int SpeechDispatcherEngine::param(Param param) const
{
    return m_params[param];
}

void SpeechDispatcherEngine::onAnswer()
{
    // A daemon that was slow to take a text is back.
    m_responsive = true;
}

void SpeechDispatcherEngine::onBegin(quint64 gen)
{
    onAnswer();
    if (gen != m_gen || !m_speaking || m_begun)
        return;
    m_begun = true;
    // A daemon whose sound output failed reports the start and never the end. The slowest
    // speech takes well under the time given here.
    m_watchdog.start(m_endTimeoutMs + m_endPerCharMs * m_textLength);
    emit audioStarted();
}

void SpeechDispatcherEngine::onAccepted(quint64 gen)
{
    onAnswer();
    ++m_accepted;
    if (gen != m_gen || !m_speaking || m_begun)
        return;
    // The daemon took the text. It may wait behind other clients' speech for a while, but a
    // daemon without a working sound output takes texts and never speaks them: their speech
    // must end some time, or a blocked program would never speak again.
    m_acceptedGen = gen;
    m_watchdog.start(m_beginTimeoutMs);
}

void SpeechDispatcherEngine::onEnd(quint64 gen)
{
    if (gen != m_gen || !m_speaking)
        return;
    m_speaking = false;
    m_watchdog.stop();
    emit audioEnded();
}

void SpeechDispatcherEngine::onCancel(quint64 gen)
{
    // Someone else's speech cut a text of ours that we never stopped.
    if (gen == m_gen && m_speaking && m_stoppedGen != gen) {
        ++m_cut;
        GlobalDef::Log(QStringLiteral("speech-dispatcher: another client's speech cut a text of ours"));
    }
    onEnd(gen);
}

void SpeechDispatcherEngine::onNoAnswer()
{
    if (!m_speaking)
        return;
    if (m_begun || m_acceptedGen == m_gen) {
        onEnd(m_gen);
        return;
    }
    // The daemon did not take the text: the speech counts as ended, and texts are not piled up
    // behind the one it still holds until it answers again.
    m_responsive = false;
    m_worker->clearPending();
    onEnd(m_gen);
}
