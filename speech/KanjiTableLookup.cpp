/*
 * Looks characters up in the generated kanji tables by binary search, which finds an entry only
 * while each table stays sorted by its first field.
 */
#include "speech/KanjiTable.h"

#include <algorithm>

namespace KanjiTable {

char32_t standardForm(char32_t c)
{
    const Variant* end = kVariants + kVariantCount;
    const Variant* it = std::lower_bound(kVariants, end, c, [](const Variant& v, char32_t k) { return v.from < k; });
    return it != end && it->from == c ? it->to : c;
}

const char* reading(char32_t c)
{
    const Reading* end = kReadings + kReadingCount;
    const Reading* it = std::lower_bound(kReadings, end, c, [](const Reading& r, char32_t k) { return r.kanji < k; });
    return it != end && it->kanji == c ? it->kana : nullptr;
}

bool isIdeograph(char32_t c)
{
    // Radicals (2E80 to 2FDF) and compatibility ideographs (F900 to FAFF) count too; the iteration
    // mark 々 (3005) falls outside.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0x2E80 && c <= 0x2FDF);
}

}  // namespace KanjiTable
