#pragma once

#include "core/HostServices.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private program folder with the shipped captions, the
// settings and string table the program would have, and helpers that cut one input into the
// pieces a target needs.
namespace fuzz {

// Sets up the program-wide state once; every target calls it first. Nothing it creates lives
// outside a temporary folder.
void setUpOnce();

// The program folder of this run.
QString programFolder();

// Message boxes of the code under test go nowhere.
class SilentHost : public WindowlessHost {
public:
    void ShowMessage(const QString&) override {}
};

// The input's bytes as an array.
QByteArray bytes(const uint8_t* data, size_t size);

// Writes the bytes as the file at `path` (absolute, or relative to the program folder), making
// its folder; returns the absolute path.
QString placeFile(const QString& path, const QByteArray& bytes);

// The input's bytes cut at NUL bytes into at most `count` pieces (the last one keeps any
// further NULs); missing pieces are empty.
QList<QByteArray> split(const uint8_t* data, size_t size, int count);

// Text from input bytes: UTF-8 (broken sequences become U+FFFD), or, when `raw` is set, the
// bytes taken as UTF-16 units so that lone surrogates reach the code as pages can bring them.
QString text(const QByteArray& bytes, bool raw);

}  // namespace fuzz

// The entry point libFuzzer (or the replay main) calls for each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
