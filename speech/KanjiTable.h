#pragma once

#include <cstddef>

// Kanji as the voices need them: the standard form of a variant that MeCab's dictionary does
// not hold ("髙" 高, "﨑" 崎), and a reading for a kanji MeCab cannot read in its word (the
// reading the detailed-reading table gives it, else its on-reading). The tables are generated
// by scripts/gen-exp-read.py (KanjiTable.cpp); never edit them by hand.
namespace KanjiTable {

struct Variant {
    char32_t from;
    char32_t to;
};
struct Reading {
    char32_t kanji;
    const char* kana;  // katakana, UTF-8
};

// Sorted by their first field.
extern const Variant kVariants[];
extern const std::size_t kVariantCount;
extern const Reading kReadings[];
extern const std::size_t kReadingCount;

// The standard form of a variant kanji; any other character as it is.
char32_t standardForm(char32_t c);
// The reading of a kanji in katakana; nullptr when the tables have none.
const char* reading(char32_t c);
// A CJK ideograph in any of its blocks (the iteration marks are not ideographs).
bool isIdeograph(char32_t c);

}  // namespace KanjiTable
