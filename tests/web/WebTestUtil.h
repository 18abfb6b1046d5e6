#pragma once

#include "core/HostServices.h"
#include "core/VbRegExp.h"
#include "web/PageMatchers.h"
#include "tests/support/RecordingSpeech.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <random>

// Bytes of a text in an ICU code page ("EUC-JP", "ISO-2022-JP", "UTF-8", "windows-31j").
QByteArray encodeAs(const char* codePage, const QString& text);

// Up to `maxPieces` pieces drawn at random, joined.
QString randomText(std::mt19937& rng, const QStringList& pieces, int maxPieces);
// The texts of an agreement test: the tricky ones, then `count` random ones of up to `length`
// of the pieces.
QStringList texts(const QStringList& tricky, const QStringList& pieces, unsigned seed, int count = 2000, int length = 20);
// Real pages: the HTML documentation that scripts/install-deps installs (the Debian reference in
// English and Japanese, espeak-ng's and w3m's manuals), read as UTF-8, up to `count` pages of at
// most `maxBytes` each, in a fixed order: the same pages on every machine.
QStringList realPages(int count, qint64 maxBytes);
// "start:text" of each span or match, joined by blanks.
QString renderSpans(const QString& text, const std::vector<PageMatchers::MarkedSpan>& spans);
QString renderMatches(const QList<VbMatch>& matches);

// Counts what the progress bar is asked to do.
class CountingHost : public WindowlessHost {
public:
    int ProgressAreaWidth() const override { return 1000; }
    void SetProgressBar(bool visible, int) override
    {
        ++calls;
        if (!visible)
            ++hides;
    }

    // Read by fixture servers' threads too.
    std::atomic<int> calls{0};
    std::atomic<int> hides{0};
};
