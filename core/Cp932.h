#pragma once

#include <QByteArray>
#include <QString>

#include "core/LoadStop.h"

#include <QByteArrayView>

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
// The same for a whole page being loaded: a piece at a time, looking at the load's stop through
// `stop` between pieces; stopped, the result is empty and `stop` tells so.
QByteArray encode(const QString& text, LoadStop::Watch& stop);
QString decode(QByteArrayView bytes, LoadStop::Watch& stop);
// The length of the text in CP932 bytes.
qsizetype byteLength(const QString& text);
// The text as it comes back from a trip through CP932 ("?" for what it cannot hold).
QString roundTrip(const QString& text);
// True when the text survives a trip through CP932 up to the mapped forms above: nothing in it
// would become "?".
bool canHold(const QString& text);

}  // namespace Cp932
