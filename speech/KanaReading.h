#pragma once

#include <QString>

// Japanese text as espeak-ng can read it: espeak-ng reads kana but calls every kanji "Chinese
// letter" and reads particles as written. MeCab with the IPA dictionary gives each word's
// pronunciation in katakana, which sounds particles as spoken ("今日は東京へ" キョーワトーキョーエ,
// "これは" コレワ), so every text goes through it, kana alone too. Before MeCab, characters that
// stand for others take their standard forms ("①" 1, "髙" 高, "﨑" 崎, full-width letters) and
// numbers are written as MeCab reads them (KanaNumbers); a blank always parts two words. After
// it, no ideograph is left: one MeCab cannot read is said by the kanji table's reading.
// Words without a pronunciation (Latin words), white space, punctuation and the "&&pitch;"
// marks stay as they were. Safe to call from any thread; without MeCab or its dictionary only
// the kanji table reads.
namespace KanaReading {

QString convert(const QString& text);
// Loads the dictionary now, so that the first Japanese text does not wait for it.
void preload();
// False when MeCab or its dictionary could not be loaded.
bool available();
bool hasKanji(const QString& text);

}  // namespace KanaReading
