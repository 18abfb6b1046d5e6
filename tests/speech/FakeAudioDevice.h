/*
 * Stands in for a sound card whose clock is turned by the test. The code under test calls the
 * device and may block in write() or drain(), while the test holds the same State and frees it
 * from another thread with play(). One mutex guards the whole State, and one condition variable
 * carries news both ways, so waits recheck their own condition. An interrupt stays in force until
 * flush() or resume() clears it.
 */
#pragma once

#include "speech/AudioDevice.h"

#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>

// A sound device that holds two seconds of sound, as PulseAudio and PipeWire do, and plays
// only when the test says so: a write waits while it is full, a drain until it is empty.
class FakeAudioDevice final : public AudioDevice {
public:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int rate = 0;
        qint64 queued = 0;    // samples held, not heard yet
        qint64 played = 0;    // samples heard
        qint64 written = 0;   // samples ever taken
        qint64 writtenSinceFlush = 0;
        int flushes = 0;
        bool interrupted = false;
        bool writerWaiting = false;  // a write waits for room
        bool draining = false;

        // Takes no lock, so callers hold the mutex. It is 0 until open() sets the rate, and a
        // write would then wait until interrupted.
        qint64 capacity() const { return 2LL * rate; }
        // Plays up to `samples` of what is held.
        void play(qint64 samples)
        {
            std::lock_guard<std::mutex> lock(mutex);
            const qint64 n = qMin(samples, queued);
            queued -= n;
            played += n;
            changed.notify_all();
        }
        // Runs f under the lock for a consistent view; f must not call play() or read(), as the
        // mutex is not recursive.
        template <typename F>
        auto read(F f)
        {
            std::lock_guard<std::mutex> lock(mutex);
            return f(*this);
        }
    };

    explicit FakeAudioDevice(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool open(int sampleRate) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->rate = sampleRate;
        return true;
    }
    bool write(const short*, std::size_t count) override
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        auto left = static_cast<qint64>(count);
        // With a rate of 100, a write of 250 queues 200 and waits; play(80) makes room and the
        // last 50 go in.
        while (left > 0) {
            // Set even when there is room, but other threads see it only if the wait really
            // releases the mutex.
            m_state->writerWaiting = true;
            m_state->changed.notify_all();
            m_state->changed.wait(lock, [&] {
                return m_state->interrupted || m_state->queued < m_state->capacity();
            });
            m_state->writerWaiting = false;
            // Samples queued in earlier rounds stay held and counted.
            if (m_state->interrupted)
                return false;
            const qint64 n = qMin(left, m_state->capacity() - m_state->queued);
            m_state->queued += n;
            m_state->written += n;
            m_state->writtenSinceFlush += n;
            left -= n;
        }
        m_state->changed.notify_all();
        return true;
    }
    bool drain() override
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->draining = true;
        m_state->changed.notify_all();
        m_state->changed.wait(lock, [&] { return m_state->interrupted || m_state->queued == 0; });
        m_state->draining = false;
        // An interrupt gives false even if the queue is empty by then.
        return !m_state->interrupted;
    }
    void flush() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Dropped samples are not added to played, so written may exceed played plus queued
        // afterwards.
        m_state->queued = 0;
        m_state->writtenSinceFlush = 0;
        m_state->interrupted = false;
        ++m_state->flushes;
        m_state->changed.notify_all();
    }
    void resume() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Nothing is notified, since clearing the flag cannot end a wait.
        m_state->interrupted = false;
    }
    void interrupt() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->interrupted = true;
        m_state->changed.notify_all();
    }

private:
    std::shared_ptr<State> m_state;
};
