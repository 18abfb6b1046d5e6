#pragma once

#include <QString>

namespace platform {

// Plays short sound files (the dialogs' opening and closing sounds). A file is named by its
// name alone and looked for in the program folder, the current folder after start-up.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the file to its end before returning. Without an audio device, or with a file that
    // cannot be read, nothing is played and nothing is reported.
    virtual void PlaySync(const QString& fileName) = 0;
};

// Reads the file with libsndfile and plays it through pcaudiolib.
class PcAudioSoundPlayer final : public SoundPlayer {
public:
    void PlaySync(const QString& fileName) override;
};

// The process-wide player: a PcAudioSoundPlayer unless one was set.
SoundPlayer& soundPlayer();
// Replaces the process-wide player (tests); null goes back to the default. The object stays
// the caller's.
void setSoundPlayer(SoundPlayer* player);

}  // namespace platform
