#pragma once

#include "data/names/MenuNumbers.h"

#include <QString>

// Small look-ups every VoiceMenu<Concern>.cpp file uses.
namespace vmenu {

// String table entry n ("" when there is no table).
QString S(int n);
// The number `n` with its count word from entry `index` (one or many).
QString Count(qint64 n, int index);
// Two parts of one message, heard apart (CStringTable::Join_Parts).
QString Join(const QString& first, const QString& second);
// Setting n of option.ini ("" when there are no settings).
QString Setting(int n);
// Stores setting n; false when option.ini could not be rewritten (the value is used for this
// run only).
bool Set_Setting(int n, const QString& value);
// The setting read as a whole number; ok tells whether it was one.
int SettingNumber(int n, bool* ok = nullptr);
// The reading menus: result text, web page and scrap text.
inline bool IsReadingMenu(int menu) { return menu == Menu::ResultText || menu == Menu::WebPage || menu == Menu::ScrapText; }

// The setting a value list stores its choice in, and whether it stores the entry's position
// (offset 0) or position - 1 (offset 1). False for menus that are not such lists.
bool PreselectPair(int menu, int& setting, int& offset);

// The settings menus that lead to further menus: Enter on real index n opens menu base + n.
// -1 for other menus.
int SettingsBase(int menu);

// Texts of the start and the end of the program, and of two screen-reader choices.
enum class BuiltIn { Farewell, FarewellShutdown, Welcome, ResidentNotice, PcTalkerOnly, Confirm95Reader };
QString Text(BuiltIn which);

}  // namespace vmenu
