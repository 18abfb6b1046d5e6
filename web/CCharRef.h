#pragma once

#include <QByteArray>
#include <QString>

// Decodes HTML character references ("&#65;", "&#x41;", "&eacute;") and percent-encoded text
// ("%41", "+"). References give the characters HTML gives them, whatever the Japanese code page
// holds (a file in it that cannot hold one writes "?" there, as for any other text). Lets the
// event loop run now and then while it works (not re-entrant: nothing run meanwhile may use
// the same instance). The matching is done by hand.
class CCharRef {
public:
    // Where a decoded text is used: page text, an attribute value (an address, a form value),
    // or text that is still read as HTML afterwards.
    enum class Context { Text, Attribute, Markup };

    // Nothing to prepare; kept so that owners set it up like the other shared helpers.
    void InitInstance() {}

    // Decimal, then hexadecimal, then named references, in page text.
    QString decode(const QString& text);
    // The same in an attribute value: a legacy name without ";" that a letter, a digit or "="
    // follows is no reference there ("?a=1&copy=2" stays).
    QString decodeAttribute(const QString& text);
    // The same for text that is read as HTML afterwards: "<", ">" and "&" that references
    // spell stay escaped ("&lt;", "&gt;", "&amp;"), so that they stay text.
    QString decodeForMarkup(const QString& text);
    // "&#([0-9]+);": the character HTML reads (128 to 159 through windows-1252, a no-break
    // space as a blank, a surrogate or a value beyond Unicode as U+FFFD); U+0000 removed.
    QString Decode_Numeric10(const QString& text);
    // "&#x([0-9A-F]+);", the same way.
    QString Decode_Numeric16(const QString& text);
    // Every named reference of HTML, the longest name at each "&" (the legacy ones also
    // without ";"); "&nbsp;" is a blank, "&yen;" a backslash, "&laquo;" "&raquo;" are "≪"
    // "≫" and "&copy;" is "(c)". Every other "&[a-z#0-9]+;" is removed; then "&amp;" becomes
    // "&" until none is left.
    QString Decode_Character(const QString& text);
    // When the text holds "%" and two letters or digits: every "%hh" a byte, "+" a space, the
    // bytes read as CP932. Otherwise the text unchanged.
    QString Decode_URLEncoding(const QString& text);
    // The byte form used by Decode_URLEncoding; returns the count (0 leaves `bytes` untouched
    // for an empty text).
    int Decode_PercentBytes(const QString& text, QByteArray& bytes);

private:
    QString decodeAs(const QString& text, Context context);
    QString decodeNumeric(const QString& text, bool hex, Context context);
    QString decodeNamed(const QString& text, Context context);
};
