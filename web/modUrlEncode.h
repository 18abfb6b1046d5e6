#pragma once

#include <QByteArray>
#include <QString>

// Percent-encoders for query values in the character code a search site expects, and the
// matching decoder. The kept characters "_", "a"-"z", "A"-"Z", "@", "0"-"9", "*", "-" and "."
// are written as they are; hexadecimal digits are upper case. Every encoder gives "" for "".
namespace modUrlEncode {

// Shift_JIS (CP932) bytes; a space is "+", or "%20" with `spaceAsHex`.
QString Encode_SJIS(const QString& text, bool spaceAsHex);
// EUC-JP bytes; a space is "+".
QString Encode_EUC(const QString& text);
// UTF-8 bytes of each UTF-16 unit (surrogates one by one); a space is "+".
QString Encode_UTF8(const QString& text);
// "%u" and four hexadecimal digits for every unit but the kept characters.
QString Encode_Unicode(const QString& text);
// Percent-decodes the text into bytes: "%" and two hexadecimal digits give a byte, "+" a space,
// other characters their CP932 byte (double-byte characters are dropped). Returns the count;
// an empty text returns 0 and leaves `bytes` untouched.
int Decode_URL(const QString& text, QByteArray& bytes);

// Whether an encoder writes this character as it is.
bool isKept(char16_t c);
// The value of a hexadecimal digit (either case), or -1.
int hexDigit(char16_t c);

}  // namespace modUrlEncode
