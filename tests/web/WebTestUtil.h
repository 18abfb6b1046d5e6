#pragma once

#include "core/HostServices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Bytes of a text in an ICU code page ("EUC-JP", "ISO-2022-JP", "UTF-8", "windows-31j").
QByteArray encodeAs(const char* codePage, const QString& text);

// Speech that only records what it was asked to say.
class RecordingSpeech : public SpeechOutput {
public:
    void Speak(const QString& text, bool, int line_type, bool, bool, bool) override
    {
        spoken.append(QString::number(line_type) + QLatin1Char('\t') + text);
    }
    void SpeakStop(bool, int) override {}
    bool Speaking(bool) override { return false; }

    QStringList spoken;
};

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
