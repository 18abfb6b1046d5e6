#pragma once

#include <QString>

// FERLANE_SPEECH_LOG=<file>: every text that reaches an engine or a screen reader is appended
// as "<line type>\t<text>" in UTF-8, line breaks shown as "\n", so that tests and anyone who
// cannot hear the machine can follow what the program says.
namespace SpeechLog {

// The log line of one text (without its line end).
QString Format(int lineType, const QString& text);
// Appends to the file FERLANE_SPEECH_LOG names; nothing when it is unset or cannot be written.
void Append(int lineType, const QString& text);

}  // namespace SpeechLog
