#pragma once

#include <QByteArray>
#include <QString>

// Decodes HTML character references ("&#65;", "&#x41;", "&gt;") and percent-encoded text
// ("%41", "+"). Characters pass through CP932 (the program's ANSI code page), so only what it
// can hold comes out. Lets the event loop run now and then while it works (not re-entrant:
// nothing run meanwhile may use the same instance). The matching is done by hand, exactly as
// the patterns in the comments below would match with case ignored.
class CCharRef {
public:
    // Nothing to prepare; kept so that owners set it up like the other shared helpers.
    void InitInstance() {}

    // Decimal, then hexadecimal, then named references.
    QString decode(const QString& text);
    // "&#([0-9]+);": the character through CP932; removed above U+FFFF, for U+0000 or when
    // CP932 lacks it (surrogates included; a real "?" stays).
    QString Decode_Numeric10(const QString& text);
    // "&#x([0-9A-F]+);", the same way.
    QString Decode_Numeric16(const QString& text);
    // "&gt;" "&lt;" "&nbsp;" (also without ";"), "&quot;", "&yen;" (a backslash), "&laquo;"
    // "&raquo;" ("≪" "≫"), "&copy;" ("(c)"); every other "&[a-z#0-9]+;" but "&amp;" removed;
    // then "&amp;" becomes "&" until none is left.
    QString Decode_Character(const QString& text);
    // When the text holds "%" and two letters or digits: every "%hh" a byte, "+" a space, the
    // bytes read as CP932. Otherwise the text unchanged.
    QString Decode_URLEncoding(const QString& text);
    // The byte form used by Decode_URLEncoding; returns the count (0 leaves `bytes` untouched
    // for an empty text).
    int Decode_PercentBytes(const QString& text, QByteArray& bytes);

private:
    QString decodeNumeric(const QString& text, bool hex);
};
