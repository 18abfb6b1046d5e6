#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// Numbers in Japanese text as MeCab reads them right. MeCab's dictionary knows numbers written
// in kanji, and a counter after them ("十二月" ジューニガツ, "三件" サンケン), but not digits:
// "12月" would be "12" and the word "月" (ツキ). So a number written in digits straight before
// kana or kanji is written in kanji for MeCab ("1,000件" 千件, "3.5倍" 三点五倍); one MeCab
// cannot read (a leading zero, more than sixteen digits) stays in digits for the voice. MeCab
// also joins the readings of number and counter without their sound changes ("三百" サンヒャク,
// "1個" イチコ); mendSoundChanges() makes them as spoken (サンビャク, イッコ).
namespace KanaNumbers {

// A number of the text written in kanji: where it is in the UTF-8 text that MeCab gets, and
// the digits it stood for.
struct Numeral {
    qsizetype from = 0;
    qsizetype to = 0;
    QByteArray digits;
};

// The text in UTF-8 with its numbers before kana or kanji written in kanji.
QByteArray inKanji(const QString& text, QList<Numeral>& numerals);

// One word as MeCab read it.
struct Word {
    enum Kind { Other, Number, Counter };
    Kind kind = Other;
    QByteArray surface;
    QByteArray said;  // the reading that will be spoken
};
void mendSoundChanges(std::vector<Word>& words);

}  // namespace KanaNumbers
