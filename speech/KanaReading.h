#pragma once

#include <QString>

// Japanese text as espeak-ng can read it: espeak-ng reads kana but calls every kanji "Chinese
// letter". MeCab with the IPA dictionary gives each word's pronunciation in katakana, which
// also sounds particles as spoken ("今日は東京へ" becomes "キョーワトーキョーエ"). Words
// without a pronunciation (Latin words, unknown words), white space, punctuation and the
// "&&pitch;" marks stay as they were. A text without kanji is returned unchanged, so kana
// readings (detailed and character readings) pass as they are. Safe to call from any thread;
// without MeCab or its dictionary the text is returned unchanged.
namespace KanaReading {

QString convert(const QString& text);
// Loads the dictionary now, so that the first Japanese text does not wait for it.
void preload();
// False when MeCab or its dictionary could not be loaded.
bool available();
bool hasKanji(const QString& text);

}  // namespace KanaReading
