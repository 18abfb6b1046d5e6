#pragma once

#include <pcaudiolib/audio.h>

namespace platform {

// pcaudiolib, and with it PulseAudio, ALSA and libsndfile's codecs, loaded with the first sound
// or the first spoken text (on the speech worker) rather than at program start.
struct PcAudioLibrary {
    decltype(&create_audio_device_object) create = nullptr;
    decltype(&audio_object_open) open = nullptr;
    decltype(&audio_object_write) write = nullptr;
    decltype(&audio_object_drain) drain = nullptr;
    decltype(&audio_object_flush) flush = nullptr;
    decltype(&audio_object_close) close = nullptr;
    decltype(&audio_object_destroy) destroy = nullptr;

    // Null when the library cannot be loaded.
    static const PcAudioLibrary* Get();
};

}  // namespace platform
