#pragma once

#include "core/LoadStop.h"

#include <QByteArray>
#include <QString>

// Character sets that pages declare, by ICU converter: which ICU knows, and text to and from
// their bytes. Labels are read as browsers read them: "ISO-8859-1", "latin1" and "us-ascii"
// mean windows-1252, "gb2312" gb18030, "big5" Big5-HKSCS, "euc-kr" windows-949.
namespace Charsets {

// The ICU name for a declared label; "" when ICU knows no such converter.
QString Canonical(const QString& label);
// Whether a charset is one of the Japanese ones (Shift_JIS, EUC-JP, ISO-2022-JP and their
// relatives) that the program's own detection and converter read.
bool IsJapanese(const QString& canonical);
// Whether text read in a Japanese charset shows that it is Japanese: it holds kana, Japanese
// punctuation or full-width letters (which only the lead bytes 0x81 to 0x83 of Shift_JIS, or
// their EUC-JP and UTF-8 forms, make), or nothing but ASCII, which every charset reads alike;
// or, without any replacement character, kanji and half-width katakana in runs of two or more
// that outnumber its other non-ASCII characters. Text in windows-1252 read as Shift_JIS shows
// kanji and half-width katakana one at a time between ASCII letters.
// `stop`, when given, is looked at on the way (stopped, the answer means nothing).
bool ReadsAsJapanese(QStringView text, LoadStop::Watch* stop = nullptr);
// What a text read in a Japanese charset shows of Japanese, for choosing between readings.
struct JapaneseEvidence {
    bool nonAscii = false;
    bool kana = false;         // kana, Japanese punctuation or full-width letters
    bool replacement = false;  // U+FFFD: bytes the reading could not place
    qsizetype inRuns = 0;      // kanji and half-width katakana in runs of two or more
    qsizetype alone = 0;       // any other character outside ASCII
    qsizetype halfWidth = 0;   // half-width katakana (all in runs)
    // As ReadsAsJapanese.
    bool Japanese() const;
    // Nothing outside ASCII but runs of half-width katakana.
    bool HalfWidthOnly() const;
};
JapaneseEvidence EvidenceOf(QStringView text, LoadStop::Watch* stop = nullptr);
// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates); ASCII is.
// `nonAscii` receives whether they hold anything but ASCII. `stop`, when given, is looked at on
// the way (stopped, the answer is false).
bool IsValidUtf8(QByteArrayView bytes, LoadStop::Watch* stop = nullptr, bool* nonAscii = nullptr);
// The text in the charset's bytes ("?" for what it cannot hold); CP932 when the charset is ""
// or unknown.
QByteArray Encode(const QString& text, const QString& charset);
// The bytes read in the charset (U+FFFD for what is not valid in it). With `stop`, a piece at a
// time, looking at the load's stop between pieces; stopped, the text is empty.
QString Decode(const QByteArray& bytes, const QString& charset, LoadStop::Watch* stop = nullptr);

// The charset a page declares in a meta element: `<meta charset=...>`, or `<meta
// http-equiv="content-type" content="...; charset=...">`, the first of either; "" when none.
// Attribute names and the http-equiv value are compared without regard to case.
QString MetaDeclaration(QStringView text);
// The same for a page's bytes read one character a byte (Latin-1): only its meta elements are
// converted to be read. `stop`, when given, is looked at on the way (stopped, the answer is "").
QString MetaDeclarationInBytes(QByteArrayView bytes, LoadStop::Watch* stop = nullptr);
// The charset parameter of a Content-Type value; "" when it has none.
QString ContentTypeCharset(QStringView contentType);

}  // namespace Charsets
