#pragma once

#include "speech/TtsEngine.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// The outcome of an engine's start, handed from its worker to the thread that owns the engine.
struct EngineStart {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool ok = false;
    QList<TtsVoice> voices;

    // On the worker.
    void finish(bool present, const QList<TtsVoice>& list)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ok = present;
        voices = list;
        ready.notify_all();
    }
    bool wait(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done; });
    }
    // Copies the outcome once it is there and `taken` is still false; true when it did.
    bool take(bool& taken, bool& present, QList<TtsVoice>& list)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (taken || !done)
            return false;
        taken = true;
        present = ok;
        list = voices;
        return true;
    }
};
