#pragma once

#include <QString>

// A sentence mark glued to the next word ("menu.There") is read by espeak-ng as "dot" and
// without a pause. A space after the mark gives the pause back. Marks inside numbers
// ("3.5"), addresses ("example.com", "https://example.com/A.Html?Id=1", "me@Example.Org")
// and file names ("ferlane.ini") stay as they are: only a mark between a letter and a word
// that starts a sentence (a capital and a small letter, "I", or a word in kana or kanji) gets
// its space. Linear in the text.
namespace SentenceMarks {

QString withPauses(const QString& text);

}  // namespace SentenceMarks
