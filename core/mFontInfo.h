#pragma once

#include <QString>
#include <QStringList>

// The font faces installed for a character set, collected once for the font menu.
namespace mFontInfo {

// Forgets the earlier names and collects the faces of `charset` (128 Japanese, 0 Western,
// anything else every face); with a face name only that face. Faces for vertical writing
// ("@...") are left out. Returns 1 when any face was found, else 0.
int Enum_Fonts(int charset, const QString& faceName);
int Get_FontCount();
// The names at indices 1..count (index 0 empty); an empty list when there are none.
QStringList Get_FontNames();
// Collects the given faces as an enumeration would report them (also used by tests).
int Collect_Names(const QStringList& faces);

// The size one step larger or smaller than `current` in the font-size menu's list (index 0
// empty, as the menu gives it); empty at either end. A size not in the list steps smaller to
// the largest.
QString Step_Size(const QStringList& sizes, const QString& current, bool larger);

}  // namespace mFontInfo
