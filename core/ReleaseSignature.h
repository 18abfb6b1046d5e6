#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Proof that a downloaded file comes from the project: an Ed25519 detached signature over the
// file's bytes, checked against a public key. The programs only ever use the release key built
// into them; other keys exist for tests, which sign with a key pair of their own.
namespace ReleaseSignature {

using PublicKey = std::array<unsigned char, 32>;

// The project's release key (its secret half never enters the repository).
const PublicKey& ReleaseKey();

// The 64 signature bytes from their base64 text as the update site publishes it; empty when the
// text is not exactly that (blanks, other characters or another length are refused).
QByteArray Decode_Signature(const QString& text);

// True only when `signature` (64 bytes) is a valid signature of `data` under `key`.
bool Verify(const QByteArray& data, const QByteArray& signature, const PublicKey& key);

// Reads the whole file and verifies it; false when it cannot be read.
bool Verify_File(const QString& path, const QByteArray& signature, const PublicKey& key);

}  // namespace ReleaseSignature
