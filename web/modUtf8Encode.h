#pragma once

#include <QByteArray>
#include <QString>

// Guessing the character code of a downloaded body, and UTF-8 decoding.
namespace modUtf8Encode {

// Character-code numbers that Judge_CharCode answers.
enum CharCode { kNone = 0, kJis = 1, kShiftJis = 2, kEucJp = 3, kUtf16 = 4, kUtf8 = 5 };

// Guesses the code of the bytes from at most their first 100000 bytes (never the last byte):
// control bytes, JIS escape sequences, then Shift_JIS, EUC-JP and UTF-8 scores; a score wins
// only with a strict majority, otherwise the control-byte and escape result stands.
int Judge_CharCode(const QByteArray& bytes);

// The bytes read as UTF-8; invalid sequences become U+FFFD. "" for no bytes.
QString Decode_Utf8(const QByteArray& bytes);

}  // namespace modUtf8Encode
