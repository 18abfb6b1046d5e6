#pragma once

#include <QByteArray>
#include <QString>

// The program's "ANSI code page": CP932 (Windows Shift_JIS) on every machine, whatever the
// locale. Every file the program keeps in the ANSI code page is read and written through here.
namespace Cp932 {

// Characters CP932 cannot hold (also lone surrogates) become "?". The JIS forms of the wave
// dash, minus, double bar, cent, pound, not sign and em dash are written as their CP932
// characters (and so read back in Microsoft's forms).
QByteArray encode(const QString& text);
// Bytes that are not valid CP932 decode to U+FFFD.
QString decode(const QByteArray& bytes);
QString decode(const char* bytes, qsizetype size);
// The length of the text in CP932 bytes.
qsizetype byteLength(const QString& text);
// The text as it comes back from a trip through CP932 ("?" for what it cannot hold).
QString roundTrip(const QString& text);
// True when the text survives a trip through CP932 up to the mapped forms above: nothing in it
// would become "?".
bool canHold(const QString& text);

}  // namespace Cp932
