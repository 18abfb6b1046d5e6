#pragma once

#include "speech/TtsEngine.h"

#include <QList>
#include <QString>

#include <functional>

// One stretch of an utterance and the voice that says it.
struct VoiceRun {
    int voice = -1;    // index into the engine's voices; -1 the engine's default
    QString language;  // the voice's language without region ("ja", "en"); "" for the default
    bool kana = false; // the voice reads kana, not kanji: the text still needs its readings
    QString text;      // as it goes to the voice (before the readings)
};

// How an engine says a text with its selected voice and, for the stretches in the other
// script, a companion voice of its own: Latin words of a Japanese text by an English voice,
// kana and kanji of any other text by a Japanese voice. Sentence marks glued to the next word
// get their pause first. Without a companion voice the whole text goes to the selected one.
namespace VoiceRuns {

// The engine's voice that says the other script's runs for voice `own`: a voice of the same
// product (the same speech-dispatcher module) first, American English first among English
// ones; -1 when there is none.
int companion(const QList<TtsVoice>& voices, int own);
QList<VoiceRun> plan(const QString& text, const QList<TtsVoice>& voices, int own,
                     const std::function<bool(const TtsVoice&)>& readsKana);
// The text of a run as the voice gets it: kana readings for a voice that needs them. May wait
// for the dictionary: call it off the user-interface thread.
QString said(const VoiceRun& run);
bool isJapaneseTag(const QString& language);
// The runs' texts joined by a blank.
QString joined(const QList<VoiceRun>& runs);

}  // namespace VoiceRuns
