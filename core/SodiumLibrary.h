#pragma once

#include <sodium.h>

// libsodium, loaded and initialised the first time a release is checked rather than at program
// start.
struct SodiumLibrary {
    decltype(&crypto_sign_verify_detached) sign_verify_detached = nullptr;
    decltype(&crypto_hash_sha256) hash_sha256 = nullptr;

    // Null when the library cannot be loaded or initialised.
    static const SodiumLibrary* Get();
};
