#pragma once

#include <QObject>

#include <functional>
#include <memory>

// The thread on which an engine does everything that may wait (a daemon's answer, synthesis,
// audio output), so the user-interface thread never does. Jobs run one after another in the
// order posted. Results come back with notify(), which runs a function on the receiver's
// thread; once the worker is gone nothing reaches the receiver any more.
class EngineWorker {
public:
    explicit EngineWorker(QObject* receiver);
    // Lets the receiver go, stops the thread, and waits up to `exitWaitMs` for the job that
    // runs; a job stuck in a call that never returns is left behind with the thread.
    ~EngineWorker();
    EngineWorker(const EngineWorker&) = delete;
    EngineWorker& operator=(const EngineWorker&) = delete;

    void post(std::function<void()> job);
    // Drops the jobs not started yet.
    void clearPending();
    // Callable from any thread, also from library callbacks.
    void notify(std::function<void()> fn) const;
    // A notifier that stays valid after the worker is gone (for library callbacks).
    std::function<void(std::function<void()>)> notifier() const;

    static constexpr int exitWaitMs = 1000;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
