/*
 * Fills a table of pcaudiolib function pointers through SystemLibrary, so callers reach the
 * library through the table.
 */
#include "platform/PcAudioLibrary.h"

#include "platform/SystemLibrary.h"

namespace platform {

const PcAudioLibrary* PcAudioLibrary::Get()
{
    return SystemLibrary::Load<PcAudioLibrary>("libpcaudio.so.0", [](auto& lib, auto& a) {
        // Binding stops at the first name that fails, and `ok` is true only when all seven were
        // bound.
        const bool ok = lib.bind("create_audio_device_object", a.create)
                        && lib.bind("audio_object_open", a.open) && lib.bind("audio_object_write", a.write)
                        && lib.bind("audio_object_drain", a.drain) && lib.bind("audio_object_flush", a.flush)
                        && lib.bind("audio_object_close", a.close)
                        && lib.bind("audio_object_destroy", a.destroy);
        return ok;
    });
}

}  // namespace platform
