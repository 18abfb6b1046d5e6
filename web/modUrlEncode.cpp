/*
 * Writes text as percent-encoded query values in four forms and reads percent-encoded text back
 * into bytes. The Shift_JIS and EUC-JP encoders both start from CP932 bytes, and EUC-JP is then
 * computed from each Shift_JIS pair or, for the high lead bytes, looked up through Unicode. The
 * UTF-8 and "%u" encoders work on the UTF-16 units directly. All four share one test for the
 * characters left as they are.
 */
#include "web/modUrlEncode.h"

#include "core/Cp932.h"

#include <unicode/ucnv.h>

namespace modUrlEncode {

namespace {

// Writes the low eight bits only, so a caller must pass a single byte: 0x8A gives "%8A".
void appendHex(QString& out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    out += QLatin1Char(kDigits[(value >> 4) & 0xF]);
    out += QLatin1Char(kDigits[value & 0xF]);
}

// Shift_JIS user-defined and IBM-extension characters have no arithmetic EUC-JP form; they go
// through Unicode to whatever EUC-JP form ICU knows, "?" when none.
void appendEucByIcu(QString& out, const QByteArray& sjisPair)
{
    const QString ch = Cp932::decode(sjisPair);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("EUC-JP", &status);
    QByteArray euc;
    if (U_SUCCESS(status)) {
        char buf[8];
        // A character without an EUC-JP form then comes out as "?" and not as the converter's own
        // substitute.
        ucnv_setSubstChars(conv, "?", 1, &status);
        // ICU functions do nothing when handed a failed status, so a failure to set the substitute
        // must not carry over into the conversion.
        status = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(conv, buf, sizeof buf, reinterpret_cast<const UChar*>(ch.utf16()),
                                          static_cast<int32_t>(ch.size()), &status);
        if (U_SUCCESS(status))
            euc = QByteArray(buf, n);
        ucnv_close(conv);
    }
    // Reached when the converter could not be opened, the conversion failed or it gave nothing.
    // The "?" is written in hexadecimal like other bytes, as "%3F".
    if (euc.isEmpty())
        euc = "?";
    for (char b : euc)
        appendHex(out, static_cast<unsigned char>(b));
}

bool isSjisTrail(unsigned char t)
{
    return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
}

}  // namespace

int hexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isKept(char16_t c)
{
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@'
           || (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.';
}

QString Encode_SJIS(const QString& text, bool spaceAsHex)
{
    const QByteArray bytes = Cp932::encode(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // The trail byte is taken together with its lead byte and written in hexadecimal even when
        // it equals a kept letter: 0x83 0x41 gives "%83%41", not "%83A".
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
            appendHex(out, b);
            // A lead byte at the very end is written alone; there is no trail byte to read.
            if (i + 1 >= bytes.size())
                break;
            appendHex(out, static_cast<unsigned char>(bytes.at(++i)));
        } else if (b == 0x20 && !spaceAsHex) {
            out += QLatin1Char('+');
        } else if (isKept(b)) {
            out += QLatin1Char(static_cast<char>(b));
        } else {
            appendHex(out, b);
        }
    }
    return out;
}

QString Encode_EUC(const QString& text)
{
    const QByteArray bytes = Cp932::encode(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // A lead byte counts as a pair only with a valid trail byte after it. Otherwise it reaches
        // the last branch and is written by itself, and the next byte is judged afresh.
        const bool pair = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < bytes.size()
                          && isSjisTrail(static_cast<unsigned char>(bytes.at(i + 1)));
        if (b == 0x20) {
            out += QLatin1Char('+');
        } else if (isKept(b)) {
            out += QLatin1Char(static_cast<char>(b));
        } else if (b >= 0xA1 && b <= 0xDF) {
            // EUC-JP marks a half-width katakana with the prefix 0x8E and keeps the Shift_JIS
            // byte: 0xB1 gives "%8E%B1".
            out += QStringLiteral("%8E");
            appendHex(out, b);
        } else if (pair && b >= 0xF0) {
            appendEucByIcu(out, bytes.mid(i, 2));
            ++i;
        } else if (pair) {
            const auto t = static_cast<unsigned char>(bytes.at(++i));
            unsigned first;
            unsigned second;
            // The trail byte tells which of the two rows sharing a lead byte is meant. From 0x9F
            // up it is the even row: 0x88 0x9F gives 2 * 0x88 - 0x60 = 0xB0 and 0x9F + 2 = 0xA1.
            if (t >= 0x9F) {
                first = b < 0xE0 ? 2 * b - 0x60 : 2 * b - 0xE0;
                second = t + 2;
            } else {
                // The odd row: 0x83 0x41 gives 0xA5 0xA2. Trail bytes past the gap at 0x7F add one
                // less, so that 0x7E and 0x80 become the neighbours 0xDF and 0xE0.
                first = b < 0xE0 ? 2 * b - 0x61 : 2 * b - 0xE1;
                second = t < 0x7F ? t + 0x61 : t + 0x60;
            }
            appendHex(out, first);
            appendHex(out, second);
        } else {
            appendHex(out, b);
        }
    }
    return out;
}

QString Encode_UTF8(const QString& text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == 0x20) {
            out += QLatin1Char('+');
        } else if (u < 0x80) {
            if (isKept(u))
                out += ch;
            else
                appendHex(out, u);
        } else if (u < 0x800) {
            // Five bits and six bits: U+00E9 gives "%C3%A9".
            appendHex(out, 0xC0 + (u >> 6));
            appendHex(out, 0x80 + (u & 0x3F));
        } else {
            // Four, six and six bits: U+3042 gives "%E3%81%82". Surrogates take this branch as
            // well, three bytes for each half.
            appendHex(out, 0xE0 + (u >> 12));
            appendHex(out, 0x80 + ((u >> 6) & 0x3F));
            appendHex(out, 0x80 + (u & 0x3F));
        }
    }
    return out;
}

// A space has no form of its own here: "A" and a space give "A%u0020".
QString Encode_Unicode(const QString& text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 6);
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (isKept(u)) {
            out += ch;
            continue;
        }
        out += QStringLiteral("%u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QLatin1Char(kDigits[(u >> shift) & 0xF]);
    }
    return out;
}

int Decode_URL(const QString& text, QByteArray& bytes)
{
    if (text.isEmpty())
        return 0;
    // Each step of the loop writes at most one byte, so the text's length is room enough; the
    // unused rest is cut off at the end.
    bytes.resize(text.size());
    qsizetype written = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%')) {
            // A digit beyond the end counts as no digit. "%41" gives 0x41, "%4" followed by "G"
            // gives 0x04 and then "G", and "%G" keeps its percent sign.
            const int h1 = i + 1 < n ? hexDigit(text.at(i + 1).unicode()) : -1;
            const int h2 = i + 2 < n ? hexDigit(text.at(i + 2).unicode()) : -1;
            if (h1 >= 0 && h2 >= 0) {
                bytes[written++] = static_cast<char>(h1 * 16 + h2);
                i += 2;
            } else if (h1 >= 0) {
                bytes[written++] = static_cast<char>(h1);
                i += 1;
            } else {
                bytes[written++] = '%';
            }
        } else if (c == QLatin1Char('+')) {
            bytes[written++] = ' ';
        } else if (c.unicode() < 0x80) {
            bytes[written++] = static_cast<char>(c.unicode());
        } else {
            const QByteArray ansi = Cp932::encode(QString(c));
            // Half-width katakana are the kind that pass here: U+FF71 is the one byte 0xB1.
            if (ansi.size() == 1)
                bytes[written++] = ansi.at(0);
        }
    }
    if (written == 0)
        bytes.clear();
    else
        bytes.truncate(written);
    return static_cast<int>(written);
}

}  // namespace modUrlEncode
