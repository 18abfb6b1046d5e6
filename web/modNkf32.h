#pragma once

#include "core/LoadStop.h"

#include <QByteArray>
#include <QString>

// Converts Japanese bodies in JIS (ISO-2022-JP), EUC-JP or Shift_JIS, whichever they are, into
// Shift_JIS (CP932, the program's ANSI code page). Stands in for the Network Kanji Filter.
namespace modNkf32 {

// Converts `input` (read up to its first zero byte) into `output`. A zero byte is appended to
// `input` when its last byte is not zero. Returns the byte length of the converted text;
// an empty input gives 0 and leaves `output` as it was. Every option gives Shift_JIS output
// (the program only asks for "s"). With `stop`, every pass over the bytes looks at the load's
// stop; stopped, `output` is empty and 0 is returned.
int Nkf_ConvertBytes(QByteArray& input, QByteArray& output, const QString& option, LoadStop::Watch* stop = nullptr);

// Cuts the bytes at their first zero byte; returns how many remain.
int Trim_AtNull(QByteArray& bytes);

// The converter itself: zero-terminated (or plain) bytes in any of the Japanese codes, or
// UTF-8, to Shift_JIS, zero-terminated. ASCII passes unchanged. Stopped through `stop`, it
// gives nothing.
QByteArray NkfConvert(const QByteArray& input, LoadStop::Watch* stop = nullptr);

}  // namespace modNkf32
