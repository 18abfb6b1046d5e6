/*
 * Looks up the libsodium functions by name and initialises the library before handing them out.
 */
#include "core/SodiumLibrary.h"

#include "platform/SystemLibrary.h"

const SodiumLibrary* SodiumLibrary::Get()
{
    return platform::SystemLibrary::Load<SodiumLibrary>("libsodium.so.23", [](auto& lib, auto& s) {
        decltype(&sodium_init) init = nullptr;
        const bool ok = lib.bind("sodium_init", init)
                        && lib.bind("crypto_sign_verify_detached", s.sign_verify_detached)
                        && lib.bind("crypto_hash_sha256", s.hash_sha256);
        // sodium_init returns 1 when already initialised, so only a negative result is a failure.
        return ok && init() >= 0;
    });
}
