/*
 * Carries the probe's outcome from the worker to the engine's thread through a shared State. The
 * worker fills it under the mutex, wakes a waiting finishWithin and queues a report; both ways end
 * in deliver, which lets only the first one through.
 */
#include "speech/EngineStart.h"

#include "speech/KanaReading.h"
#include "speech/VoiceRuns.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Shared with the posted job, so a probe that outlasts its EngineStart still has a place to write
// its outcome.
struct EngineStart::State {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool present = false;
    QList<TtsVoice> voices;
    // Touched on the engine's thread only, where the worker's reports run too.
    EngineStart* owner = nullptr;
};

EngineStart::EngineStart(Finished finished)
    : m_state(std::make_shared<State>()), m_finished(std::move(finished))
{
    m_state->owner = this;
}

EngineStart::~EngineStart() { m_state->owner = nullptr; }

void EngineStart::begin(EngineWorker& worker, Probe probe)
{
    if (m_posted)
        return;
    m_posted = true;
    // The job takes the notifier, not the worker itself, because it may still run after the worker
    // object is gone.
    worker.post([state = m_state, probe = std::move(probe), notify = worker.notifier()] {
        QList<TtsVoice> voices;
        const bool present = probe(voices);
        bool japanese = false;
        for (const TtsVoice& voice : voices)
            japanese = japanese || VoiceRuns::isJapaneseTag(voice.language);
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            state->present = present;
            state->voices = voices;
        }
        state->ready.notify_all();
        notify([weak = std::weak_ptr<State>(state)] {
            if (const auto s = weak.lock(); s && s->owner)
                s->owner->deliver();
        });
        if (japanese)
            KanaReading::preload();
    });
}

bool EngineStart::finishWithin(EngineWorker& worker, Probe probe, int timeoutMs)
{
    begin(worker, std::move(probe));
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        // The condition also covers an outcome that came before the wait, which then returns at
        // once.
        if (!m_state->ready.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [this] { return m_state->done; }))
            return false;
    }
    // Called after the lock's block has ended, because deliver locks the same mutex and would
    // block on itself.
    deliver();
    return true;
}

void EngineStart::deliver()
{
    if (m_delivered)
        return;
    bool present = false;
    QList<TtsVoice> voices;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->done)
            return;
        present = m_state->present;
        voices = m_state->voices;
    }
    // Set before the callback, so a deliver reached from inside it does nothing.
    m_delivered = true;
    m_finished(present, voices);
}
