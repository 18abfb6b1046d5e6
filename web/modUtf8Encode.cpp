/*
 * Guesses the code of a body by elimination and then by score. Control bytes can end the guess at
 * once or suggest UTF-16, and an escape sequence can replace that suggestion with JIS. Three
 * separate scans then count the bytes that form valid Shift_JIS, EUC-JP and UTF-8 sequences, and a
 * clear winner overrides the earlier suggestion.
 */
#include "web/modUtf8Encode.h"

namespace modUtf8Encode {

namespace {

bool in(unsigned char b, unsigned char lo, unsigned char hi)
{
    return b >= lo && b <= hi;
}

}  // namespace

int Judge_CharCode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return kNone;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // A single byte makes L 0, so no loop runs and the answer is kNone.
    const qsizetype L = std::min<qsizetype>(bytes.size() - 1, 100000);

    // Control bytes; zero bytes after ASCII bytes mean UTF-16.
    int result = kNone;
    long ctl = 0;
    long nul = 0;
    for (qsizetype i = 0; i < L; ++i) {
        const unsigned char b = p[i];
        if (b <= 6 || b == 0x7F || b == 0xFF) {
            ++ctl;
            // A zero byte at either edge of the range is not counted. In "A", 0, "B", 0, "C", 0
            // the range is five bytes and the two inner zeros count.
            if (i > 0 && i < L - 1 && b == 0 && p[i - 1] <= 127)
                ++nul;
        }
    }
    // Control bytes without such a zero mean the body is not text, and no scores are taken.
    if (ctl > 0 && nul == 0)
        return kNone;
    if (ctl > 0)
        result = kUtf16;

    // JIS escape sequences; each must end before index L.
    for (qsizetype i = 0; i + 2 <= L; ++i) {
        if (p[i] != 27)
            continue;
        const unsigned char c = p[i + 1];
        // ESC before a byte with the high bit set ends the guess with what is known so far; the
        // scores are skipped.
        if (c >= 0x80)
            return result;
        const auto at = [&](qsizetype k) { return p[i + k]; };
        // The bound stands first in each condition because at() does not check it.
        if (i < L - 2 && c == '$' && (at(2) == '@' || at(2) == 'B'))
            result = kJis;
        else if (i < L - 5 && c == '&' && at(2) == '@' && at(3) == 27 && at(4) == '$' && at(5) == 'B')
            result = kJis;
        else if (i < L - 3 && c == '$' && at(2) == '(' && at(3) == 'D')
            result = kJis;
        else if (i < L - 2 && c == '(' && (at(2) == 'B' || at(2) == 'J' || at(2) == 'I'))
            result = kJis;
    }

    long sjis = 0;
    for (qsizetype i = 0; i + 2 <= L; ++i) {
        if ((in(p[i], 0x81, 0x9F) || in(p[i], 0xE0, 0xFC))
            && (in(p[i + 1], 0x40, 0x7E) || in(p[i + 1], 0x80, 0xFC))) {
            sjis += 2;
            ++i;
        }
    }

    long euc = 0;
    for (qsizetype i = 0; i + 2 <= L; ++i) {
        const unsigned char b = p[i];
        const unsigned char c = p[i + 1];
        if ((in(b, 0xA1, 0xFE) && in(c, 0xA1, 0xFE)) || (b == 0x8E && in(c, 0xA1, 0xDF))) {
            euc += 2;
            ++i;
        } else if (i < L - 2 && b == 0x8F && in(c, 0xA1, 0xFE) && in(p[i + 2], 0xA1, 0xFE)) {
            euc += 3;
            i += 2;
        }
    }

    // Sequences of two and three bytes score; four-byte ones add nothing. The bytes 0xE3 0x81 0x82
    // and a line break score 3 here, but 2 as Shift_JIS and 0 as EUC-JP, so the answer is kUtf8.
    long utf8 = 0;
    for (qsizetype i = 0; i + 2 <= L; ++i) {
        const unsigned char b = p[i];
        const unsigned char c = p[i + 1];
        if (in(b, 0xC0, 0xDF) && in(c, 0x80, 0xBF)) {
            utf8 += 2;
            ++i;
        } else if (i < L - 2 && in(b, 0xE0, 0xEF) && in(c, 0x80, 0xBF) && in(p[i + 2], 0x80, 0xBF)) {
            utf8 += 3;
            i += 2;
        }
    }

    if (euc > sjis && euc > utf8)
        return kEucJp;
    if (sjis > euc && sjis > utf8)
        return kShiftJis;
    if (utf8 > euc && utf8 > sjis)
        return kUtf8;
    // JIS text is 7-bit and scores 0 in all three scans, so its result from the escapes is
    // returned here.
    return result;
}

QString Decode_Utf8(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return QString::fromUtf8(bytes);
}

}  // namespace modUtf8Encode
