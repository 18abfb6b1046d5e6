#pragma once

#include <QString>

// FERLANE_SPEECH_LOG=<file>: every text that reaches an engine or a screen reader is appended
// as "<line type>\t<text>" in UTF-8, line breaks shown as "\n", so that tests and anyone who
// cannot hear the machine can follow what the program says.
//
// What became of a text follows later on a line of its own, "#<n>\t<outcome>", n counting the
// texts of the run from 1: "finished" (the voice reached its end), "cut by #<m>" (text m took
// its place before its end), "cut" (stopped before its end, nothing in its place yet) or
// "passed on" (a screen reader took it; its end is not seen). Outcome lines start with "#",
// so readers of text lines can pass over them.
namespace SpeechLog {

// The log line of one text (without its line end).
QString Format(int lineType, const QString& text);
// The outcome line of text n (without its line end).
QString FormatOutcome(int serial, const QString& outcome);
// A text handed to an engine: it stays open until the engine ends it or a later text or a stop
// cuts it. Nothing when FERLANE_SPEECH_LOG is unset or cannot be written.
void Append(int lineType, const QString& text);
// A text handed to a screen reader, whose end the program never learns.
void AppendPassedOn(int lineType, const QString& text);
// The program stopped the engine: the open text, if any, did not reach its end.
void Stopping();
// The engine reports the end of what it was saying.
void Ended();
// Forgets the open text and starts counting again (a test's fresh log).
void ResetForTests();

}  // namespace SpeechLog
