#pragma once

#include "core/HostServices.h"

#include <QStringList>

// Speech that only records what it was asked to say, as "<line type><TAB><text>".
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
