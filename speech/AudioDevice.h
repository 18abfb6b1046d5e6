#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Where the in-process engine sends its samples (16-bit mono). Everything but interrupt() is
// called on the engine's worker only. A sound server may hold seconds of sound, so stopping
// must not wait for it: interrupt() (from any thread) makes a write or drain that waits return
// false at once, and every later one too until flush() has dropped what the device holds.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool open(int sampleRate) = 0;
    // Queues the samples, waiting while the device is full; false when interrupted.
    virtual bool write(const short* samples, std::size_t count) = 0;
    // Waits until everything queued has been heard; false when interrupted.
    virtual bool drain() = 0;
    // Drops whatever is queued and ends an interruption.
    virtual void flush() = 0;
    // Clears an interruption that came before the utterance now starting.
    virtual void resume() = 0;
    virtual void interrupt() = 0;
};

using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;
