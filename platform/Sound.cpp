/*
 * Decodes a whole sound file into 16-bit samples, then plays them on an audio device opened for
 * that one call, and returns once the device has drained. Both libraries are bound at run time, so
 * a step that fails ends the call silently.
 */
#include "platform/Sound.h"

#include "platform/PcAudioLibrary.h"
#include "platform/SystemLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <memory>
#include <vector>

namespace platform {

namespace {

SoundPlayer* g_player = nullptr;

// libsndfile and its codec libraries (FLAC, Vorbis, Opus, MPEG) are loaded with the first
// sound, not at program start.
struct SndFile {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_readf_short) readf_short = nullptr;
    decltype(&sf_close) close = nullptr;

    static const SndFile* Get()
    {
        return SystemLibrary::Load<SndFile>("libsndfile.so.1", [](auto& lib, auto& f) {
            const bool ok = lib.bind("sf_open", f.open) && lib.bind("sf_readf_short", f.readf_short)
                            && lib.bind("sf_close", f.close);
            return ok;
        });
    }
};

// Get() is not null here: unique_ptr runs its deleter only for a non-null handle, and such a
// handle came from the loaded table.
struct SndFileCloser {
    void operator()(SNDFILE* f) const { SndFile::Get()->close(f); }
};

}  // namespace

void PcAudioSoundPlayer::PlaySync(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    const SndFile* sf = SndFile::Get();
    if (!sf)
        return;
    SF_INFO info{};
    const QByteArray path = QFile::encodeName(fileName);
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf->open(path.constData(), SFM_READ, &info));
    // The narrowing casts further down rely on these bounds, such as the channel count that must
    // fit a uint8_t.
    if (!file || info.channels < 1 || info.channels > 8 || info.samplerate <= 0)
        return;
    // Sounds are short; a file of more than a minute is not one of ours and is not played.
    if (info.frames <= 0 || info.frames > static_cast<sf_count_t>(info.samplerate) * 60)
        return;
    std::vector<short> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf->readf_short(file.get(), samples.data(), info.frames);
    if (got <= 0)
        return;
    const PcAudioLibrary* audio = PcAudioLibrary::Get();
    audio_object* device = audio ? audio->create(nullptr, "ferlane", "Ferlane sounds") : nullptr;
    if (!device)
        return;
    if (audio->open(device, AUDIO_OBJECT_FORMAT_S16LE, static_cast<uint32_t>(info.samplerate),
                    static_cast<uint8_t>(info.channels)) == 0) {
        // Sized by the frames actually read, which may be fewer than the header announced: 1000
        // stereo frames make 1000 * 2 * 2 = 4000 bytes.
        audio->write(device, samples.data(),
                     static_cast<size_t>(got) * static_cast<size_t>(info.channels) * sizeof(short));
        // Waits for the queued sound to finish; closing first could cut off its end.
        audio->drain(device);
        audio->close(device);
    }
    audio->destroy(device);
}

SoundPlayer& soundPlayer()
{
    static PcAudioSoundPlayer real;
    return g_player ? *g_player : real;
}

void setSoundPlayer(SoundPlayer* player)
{
    g_player = player;
}

}  // namespace platform
