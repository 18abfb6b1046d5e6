#pragma once

#include <QStringView>

#include <cstddef>

// Every named character reference of HTML, generated from the WHATWG table by
// scripts/gen-char-refs.py. Names stand as written after "&": with their ";", and the legacy
// ones a second time without it. Sorted by name (ASCII order).
namespace NamedCharRefTable {

struct Entry {
    const char* name;
    char16_t value[4];
    unsigned char length;  // UTF-16 units of value

    QStringView text() const { return QStringView(value, length); }
};

extern const Entry kEntries[];
extern const std::size_t kCount;

// The reference spelled exactly `name` (ASCII letters and digits, then perhaps ";"), or null.
const Entry* Find(QStringView name);
// The longest name that `text` starts with, or null: a name with ";" as written, or a legacy
// name without ";" that is a prefix of the letters and digits that follow.
const Entry* LongestPrefix(QStringView text);
// The longest name of the table, in characters.
constexpr qsizetype kLongestName = 32;

}  // namespace NamedCharRefTable
