#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The small text rules every key of a module file follows: trimming, escape tokens, splitting
// with a limit, and numbers as the module format reads them.
namespace ModuleText {

// Tokens that stand in for an escaped separator until the value has been split.
inline constexpr char16_t kComma[] = u"&com:";
inline constexpr char16_t kSemicolon[] = u"&sem:";
inline constexpr char16_t kSlash[] = u"&sla;";

// Escapes a key may list; applied in the order given by the caller.
enum Escape { EscComma, EscSemicolon, EscSlash, EscControls };

// The value of a key line: everything after the first "=", or the whole line without one.
QString valueOf(const QString& line);

// Entry idx (1-based) of a list, or null outside 1..count.
template <typename T>
const T* itemAt(const QList<T>& list, qint64 idx)
{
    return idx >= 1 && idx <= list.size() ? &list.at(idx - 1) : nullptr;
}

// Leading and trailing spaces removed; other white space stays.
QString trimSpaces(const QString& text);

// Replaces one escape in the whole value ("\," -> token; EscControls: "\r", "\n", "\t" -> CR,
// LF, TAB in that order).
QString applyEscape(QString value, Escape escape);
// Turns the token of one separator escape back into its character.
QString restore(QString field, Escape escape);

// Cuts at `separator` into at most `limit` fields (0: no limit); the last field keeps the rest.
// An empty value has no fields.
QStringList split(const QString& value, QChar separator, int limit = 0);

// The value as a number: decimal digits with optional sign, fraction and exponent, spaces
// around allowed. No value for anything else (words, "", overflow).
std::optional<double> toNumber(const QString& text);
// Rounded to the nearest integer, halves to even; no value outside the type's range.
std::optional<int> toInt16(double number);
std::optional<int> toInt32(double number);

}  // namespace ModuleText
