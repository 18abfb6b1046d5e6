/*
 * Runs posted jobs on a detached thread and queues their results to the receiver's thread. Owner,
 * thread and notifiers share one State, whose mutex guards the job queue, the end flags and the
 * receiver, so each of them may outlast the others.
 */
#include "speech/EngineWorker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <csignal>
#include <pthread.h>

struct EngineWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<std::function<void()>> jobs;
    bool quit = false;
    bool done = false;
    QObject* receiver = nullptr;  // guarded by mutex; null once the owner is gone

    void deliver(std::function<void()> fn)
    {
        // Held until the call is queued, so the destructor cannot clear the receiver between the
        // test and its use.
        std::lock_guard<std::mutex> lock(mutex);
        if (!receiver)
            return;
        // Deleting the receiver removes calls still queued for it.
        QMetaObject::invokeMethod(receiver, std::move(fn), Qt::QueuedConnection);
    }
};

EngineWorker::EngineWorker(QObject* receiver) : m_state(std::make_shared<State>())
{
    m_state->receiver = receiver;
    std::thread([state = m_state] {
        // A daemon that went away must cost an error return, not the program (SIGPIPE).
        sigset_t pipe;
        // The mask belongs to this thread and to threads started from it; a write to a closed
        // connection then fails with EPIPE.
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                state->wake.wait(lock, [&] { return state->quit || !state->jobs.empty(); });
                // After quit the loop goes on while jobs are left and ends only with an empty
                // queue.
                if (state->jobs.empty())
                    break;
                job = std::move(state->jobs.front());
                state->jobs.pop_front();
            }
            // Runs without the lock, so other threads can post or notify meanwhile and the job
            // itself may do so.
            job();
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->done = true;
        state->finished.notify_all();
    }).detach();
}

EngineWorker::~EngineWorker()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // Cleared under the lock, so no result is queued from here on; the wait below releases the
    // mutex for the thread to finish.
    m_state->receiver = nullptr;
    m_state->quit = true;
    m_state->wake.notify_all();
    // Jobs already posted still run (closing a connection is one); a hung one is left behind.
    m_state->finished.wait_for(lock, std::chrono::milliseconds(exitWaitMs),
                               [&] { return m_state->done; });
}

void EngineWorker::post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->jobs.push_back(std::move(job));
    m_state->wake.notify_one();
}

void EngineWorker::clearPending()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // The running job has already been taken from the queue and is not affected.
    m_state->jobs.clear();
}

void EngineWorker::notify(std::function<void()> fn) const
{
    m_state->deliver(std::move(fn));
}

std::function<void(std::function<void()>)> EngineWorker::notifier() const
{
    // Captures the shared state instead of this, which is what keeps it usable after the worker.
    return [state = m_state](std::function<void()> fn) { state->deliver(std::move(fn)); };
}
