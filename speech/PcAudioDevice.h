#pragma once

#include "speech/AudioDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct audio_object;
namespace platform {
struct PcAudioLibrary;
}

// The user's sound device through pcaudiolib (PulseAudio or PipeWire, else ALSA, else OSS).
// pcaudiolib's calls block and cannot be cut short, so samples go out in pieces of 10 ms and
// the wait for the end is a wait on the clock that an interruption ends; only the last few
// milliseconds are left to the library's own drain.
class PcAudioDevice final : public AudioDevice {
public:
    PcAudioDevice() = default;
    ~PcAudioDevice() override;

    bool open(int sampleRate) override;
    bool write(const short* samples, std::size_t count) override;
    bool drain() override;
    void flush() override;
    void resume() override;
    void interrupt() override;

private:
    const platform::PcAudioLibrary* m_audio = nullptr;
    audio_object* m_device = nullptr;
    int m_rate = 0;
    // When the sound queued since the device was last empty will have been heard.
    std::chrono::steady_clock::time_point m_heardBy{};
    std::atomic<bool> m_interrupted{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
