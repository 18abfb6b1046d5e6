/*
 * Plays 16-bit mono samples through pcaudiolib, in short pieces with a check for an interruption
 * before each. While writing, it keeps the time at which the queued sound will have been heard,
 * and drain sleeps until then. An interruption sticks, failing later writes and drains, until
 * flush or resume clears it.
 */
#include "speech/PcAudioDevice.h"

#include "platform/PcAudioLibrary.h"

#include <algorithm>

PcAudioDevice::~PcAudioDevice()
{
    if (m_device) {
        m_audio->close(m_device);
        m_audio->destroy(m_device);
    }
}

bool PcAudioDevice::open(int sampleRate)
{
    const platform::PcAudioLibrary* audio = platform::PcAudioLibrary::Get();
    audio_object* device = audio ? audio->create(nullptr, "ferlane", "Speech") : nullptr;
    if (!device)
        return false;
    // The members are set only after this succeeds, so the destructor never closes a device that
    // did not open.
    if (audio->open(device, AUDIO_OBJECT_FORMAT_S16LE, static_cast<uint32_t>(sampleRate), 1) != 0) {
        audio->destroy(device);
        return false;
    }
    m_audio = audio;
    m_device = device;
    m_rate = sampleRate;
    return true;
}

bool PcAudioDevice::write(const short* samples, std::size_t count)
{
    // A full device blocks a write until room for it has been played: a small piece keeps that
    // wait, and so the delay of an interruption, short.
    const std::size_t piece = static_cast<std::size_t>(std::max(m_rate / 100, 1));
    for (std::size_t done = 0; done < count;) {
        if (m_interrupted.load())
            return false;
        const std::size_t n = std::min(piece, count - done);
        m_audio->write(m_device, samples + done, n * sizeof(short));
        done += n;
        const auto now = std::chrono::steady_clock::now();
        const auto length = std::chrono::microseconds(static_cast<long long>(n) * 1000000 / m_rate);
        // After a pause the count restarts from now: 10 ms written 2 s after the sound ran out
        // ends 10 ms from now, not in the past.
        m_heardBy = std::max(m_heardBy, now) + length;
    }
    return true;
}

bool PcAudioDevice::drain()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_until(lock, m_heardBy, [this] { return m_interrupted.load(); }))
            return false;
    }
    // What is left is the device's own latency: tens of milliseconds.
    m_audio->drain(m_device);
    return !m_interrupted.load();
}

void PcAudioDevice::flush()
{
    m_audio->flush(m_device);
    m_heardBy = {};
    m_interrupted = false;
}

void PcAudioDevice::resume()
{
    m_interrupted = false;
}

void PcAudioDevice::interrupt()
{
    // The lock keeps the flag from changing between drain's check and its sleep, where the wake-up
    // would be lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interrupted = true;
    m_wake.notify_all();
}
