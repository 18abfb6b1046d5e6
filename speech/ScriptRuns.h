#pragma once

#include <QList>
#include <QString>

// A stretch of a text in one script, for a voice of its language.
struct ScriptRun {
    enum Script { Japanese, Latin };
    Script script = Latin;
    QString text;
};

// Mixed text cut where the script changes, so that each stretch goes to a voice that can read
// it: a Japanese voice spells every Latin word letter by letter, an English voice calls every
// kana and kanji "Chinese letter". Kana and kanji are Japanese; Latin letters are Latin, except
// that for a Japanese voice a lone letter ("Tシャツ", "Aランク") is read as Japanese reads it.
// Digits, blanks and signs stay with the stretch they stand in: with the one before them, at
// the start of the text with the one after them, and a number written straight before kana or
// kanji ("3件", "12月") with those, as it is read with its counter. A text in one script is one
// run. Runs hold no blanks at either end; linear in the text.
namespace ScriptRuns {

QList<ScriptRun> split(const QString& text, bool japaneseVoice);
// The text of a Latin run as an English voice reads it: full-width letters, digits and signs
// as ASCII, Japanese punctuation as the ASCII mark of the same pause ("、" a comma, "。" a full
// stop, brackets and quotes as brackets), the ideographic space as a space.
QString forLatinVoice(const QString& run);
// Kana and kanji (also a kanji outside the basic plane, by its high surrogate).
bool isJapanese(QChar c);

}  // namespace ScriptRuns
