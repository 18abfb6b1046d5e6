#pragma once

#include <QByteArray>
#include <QString>

// The program's "ANSI code page": CP932 (Windows Shift_JIS) on every machine, whatever the
// locale. Every file the program keeps in the ANSI code page is read and written through here.
namespace Cp932 {

// Characters CP932 cannot hold (also lone surrogates) become "?".
QByteArray encode(const QString& text);
// Bytes that are not valid CP932 decode to U+FFFD.
QString decode(const QByteArray& bytes);
QString decode(const char* bytes, qsizetype size);
// The length of the text in CP932 bytes.
qsizetype byteLength(const QString& text);
// The text as it comes back from a trip through CP932 ("?" for what it cannot hold).
QString roundTrip(const QString& text);

}  // namespace Cp932
