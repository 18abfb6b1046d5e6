#pragma once

#include "core/HostServices.h"
#include "tests/support/RecordingSpeech.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <random>

// Bytes of a text in an ICU code page ("EUC-JP", "ISO-2022-JP", "UTF-8", "windows-31j").
QByteArray encodeAs(const char* codePage, const QString& text);

// Up to `maxPieces` pieces drawn at random, joined.
QString randomText(std::mt19937& rng, const QStringList& pieces, int maxPieces);

// Counts what the progress bar is asked to do.
class CountingHost : public HostServices {
public:
    int ProgressAreaWidth() const override { return 1000; }
    void SetProgressBar(bool visible, int) override
    {
        ++calls;
        if (!visible)
            ++hides;
    }

    int calls = 0;
    int hides = 0;
};
