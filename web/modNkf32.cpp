/*
 * Converts bytes in an unknown Japanese code to Shift_JIS by trying the codes in a fixed order: a
 * JIS escape sequence decides first, then well-formed UTF-8, then a contest of pair counts between
 * EUC-JP and Shift_JIS. Both public converters share that decision and differ in what they do with
 * the result: one appends a terminator, the other limits the length and reports it. A stop makes
 * the scans and the two decoders end early with a meaningless answer, so the stop is asked once
 * more at the end and the partial result is dropped.
 */
#include "web/modNkf32.h"

#include "core/ChunkedText.h"
#include "core/Cp932.h"

#include <unicode/ucnv.h>

namespace modNkf32 {

namespace {

constexpr char kEsc = 27;

bool inRange(unsigned char b, unsigned char lo, unsigned char hi)
{
    return b >= lo && b <= hi;
}

// A JIS X 0208 row and cell (0x21..0x7E each) as its Shift_JIS pair.
void appendJisAsSjis(QByteArray& out, unsigned char j1, unsigned char j2)
{
    // Two JIS rows share one lead byte: the odd row takes trail bytes 0x40..0x9E and the even row
    // 0x9F..0xFC. Row 0x30, cell 0x21 gives s1 = (0x0F >> 1) + 0x81 = 0x88 and s2 = 0x21 + 0x7E =
    // 0x9F.
    int s1 = ((j1 - 0x21) >> 1) + 0x81;
    // Lead bytes continue at 0xE0 after 0x9F, because 0xA1..0xDF are the single-byte half-width
    // katakana.
    if (s1 > 0x9F)
        s1 += 0x40;
    int s2;
    if (j1 & 1) {
        s2 = j2 + 0x1F;
        // 0x7F is no trail byte, so cells from 0x60 up move one further: 0x60 gives 0x80.
        if (s2 >= 0x7F)
            ++s2;
    } else {
        s2 = j2 + 0x7E;
    }
    out.append(static_cast<char>(s1));
    out.append(static_cast<char>(s2));
}

// JIS X 0212 has no Shift_JIS form; what CP932 holds of it comes through Unicode.
void appendX0212AsSjis(QByteArray& out, unsigned char j1, unsigned char j2)
{
    // EUC-JP writes JIS X 0212 as 0x8F and two bytes with the high bit set. Callers pass 7-bit
    // values, so the bit is put back here.
    const char euc[3] = {static_cast<char>(0x8F), static_cast<char>(j1 | 0x80),
                         static_cast<char>(j2 | 0x80)};
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("EUC-JP", &status);
    if (U_FAILURE(status)) {
        out.append('?');
        return;
    }
    UChar buf[4];
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, buf, 4, euc, 3, &status);
    ucnv_close(conv);
    // A pair that ICU cannot map to Unicode still leaves a "?", so the reader sees that a
    // character stood there.
    if (U_FAILURE(status) || n <= 0) {
        out.append('?');
        return;
    }
    out.append(Cp932::encode(QString(reinterpret_cast<const QChar*>(buf), n)));
}

// Every pass below looks at the load's stop through `stop` (which may be null) as it goes, and
// gives nothing once it saw the load stopped.
bool stopped(LoadStop::Watch* stop, qsizetype at)
{
    return stop && stop->At(at);
}

// A state machine: an escape sequence selects the character set and stays in force until the next
// one, across line breaks too. Shift-out is kept apart from the mode, so shift-in returns to
// whatever set the last escape chose.
QByteArray fromJis(QByteArrayView in, LoadStop::Watch* stop)
{
    enum Mode { Ascii, Kanji, Kana, X0212 };
    Mode mode = Ascii;
    bool shiftOut = false;
    QByteArray out;
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData());
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (stopped(stop, i))
            return {};
        const unsigned char b = p[i];
        // An escape that is cut off by the end or not recognised falls through and is copied as an
        // ordinary byte.
        if (b == kEsc && i + 2 < n) {
            const unsigned char c1 = p[i + 1];
            const unsigned char c2 = p[i + 2];
            if (c1 == '$' && (c2 == '@' || c2 == 'B')) { mode = Kanji; i += 2; continue; }
            if (c1 == '(' && (c2 == 'B' || c2 == 'J')) { mode = Ascii; i += 2; continue; }
            if (c1 == '(' && c2 == 'I') { mode = Kana; i += 2; continue; }
            if (c1 == '&' && c2 == '@') { i += 2; continue; }  // announces the next ESC $ B
            if (c1 == '$' && c2 == '(' && i + 3 < n && p[i + 3] == 'D') { mode = X0212; i += 3; continue; }
        }
        if (b == 0x0E) { shiftOut = true; continue; }
        if (b == 0x0F) { shiftOut = false; continue; }
        // Seven-bit kana become the single-byte katakana of Shift_JIS by setting the high bit:
        // 0x31 gives 0xB1. This comes before the pair test, so shifted-out bytes are kana even in
        // Kanji mode.
        if ((shiftOut || mode == Kana) && inRange(b, 0x21, 0x5F)) {
            out.append(static_cast<char>(b + 0x80));
            continue;
        }
        // Both bytes must be in range. Line breaks, spaces and a lone last byte inside a Kanji run
        // are therefore copied unchanged and do not pull the following bytes out of step.
        if ((mode == Kanji || mode == X0212) && inRange(b, 0x21, 0x7E) && i + 1 < n && inRange(p[i + 1], 0x21, 0x7E)) {
            if (mode == Kanji)
                appendJisAsSjis(out, b, p[i + 1]);
            else
                appendX0212AsSjis(out, b, p[i + 1]);
            ++i;
            continue;
        }
        out.append(static_cast<char>(b));
    }
    return out;
}

QByteArray fromEuc(QByteArrayView in, LoadStop::Watch* stop)
{
    QByteArray out;
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData());
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (stopped(stop, i))
            return {};
        const unsigned char b = p[i];
        // 0x8E announces one half-width katakana whose code is the same in Shift_JIS, so dropping
        // the prefix is the whole conversion.
        if (b == 0x8E && i + 1 < n && inRange(p[i + 1], 0xA1, 0xDF)) {
            out.append(static_cast<char>(p[i + 1]));
            ++i;
        } else if (b == 0x8F && i + 2 < n && inRange(p[i + 1], 0xA1, 0xFE) && inRange(p[i + 2], 0xA1, 0xFE)) {
            appendX0212AsSjis(out, p[i + 1] & 0x7F, p[i + 2] & 0x7F);
            i += 2;
        } else if (inRange(b, 0xA1, 0xFE) && i + 1 < n && inRange(p[i + 1], 0xA1, 0xFE)) {
            // Without the high bits an EUC-JP pair is its JIS row and cell: 0xB0 0xA1 becomes 0x30
            // 0x21, then 0x88 0x9F.
            appendJisAsSjis(out, b & 0x7F, p[i + 1] & 0x7F);
            ++i;
        } else {
            out.append(static_cast<char>(b));
        }
    }
    return out;
}

// Jumps from one ESC to the next and looks only at the byte after it, so it accepts more than
// fromJis understands; fromJis copies what it does not know. A stop gives false, which the caller
// discards.
bool hasJisEscape(QByteArrayView in, LoadStop::Watch* stop)
{
    for (qsizetype i = in.indexOf(kEsc); i >= 0 && i + 1 < in.size() && !stopped(stop, i); i = in.indexOf(kEsc, i + 1)) {
        const char c = in.at(i + 1);
        if (c == '$' || c == '(' || c == '&')
            return true;
    }
    return false;
}

bool hasNonAscii(QByteArrayView in, LoadStop::Watch* stop)
{
    for (qsizetype i = 0; i < in.size() && !stopped(stop, i); ++i)
        if (static_cast<unsigned char>(in[i]) >= 0x80)
            return true;
    return false;
}

// Which of EUC-JP and Shift_JIS the bytes look more like, by the pair counts of each.
bool looksLikeEuc(QByteArrayView in, LoadStop::Watch* stop)
{
    // The two scans are independent, so the same bytes may score for both codes. A matched pair is
    // skipped whole, which keeps its second byte from being counted as a first one.
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData());
    const qsizetype n = in.size();
    long sjis = 0;
    long euc = 0;
    for (qsizetype i = 0; i + 1 < n && !stopped(stop, i); ++i)
        if ((inRange(p[i], 0x81, 0x9F) || inRange(p[i], 0xE0, 0xFC))
            && (inRange(p[i + 1], 0x40, 0x7E) || inRange(p[i + 1], 0x80, 0xFC))) {
            sjis += 2;
            ++i;
        }
    for (qsizetype i = 0; i + 1 < n && !stopped(stop, i); ++i)
        if ((inRange(p[i], 0xA1, 0xFE) && inRange(p[i + 1], 0xA1, 0xFE)) || (p[i] == 0x8E && inRange(p[i + 1], 0xA1, 0xDF))) {
            euc += 2;
            ++i;
        }
    // A tie counts as Shift_JIS. Plain ASCII comes here with 0 against 0 and is thus copied
    // unchanged.
    return euc > sjis;
}

}  // namespace

namespace {

// The converted text of `input` up to its first zero byte, without a terminator.
QByteArray converted(const QByteArray& input, LoadStop::Watch* stop)
{
    const qsizetype end = input.indexOf('\0');
    const QByteArrayView text = end >= 0 ? QByteArrayView(input).first(end) : QByteArrayView(input);
    QByteArray out;
    bool decided = false;
    // JIS text is made of 7-bit bytes, so hasNonAscii would miss it and it would be copied with
    // its escapes still in place.
    if (hasJisEscape(text, stop)) {
        out = fromJis(text, stop);
        decided = true;
    } else if (hasNonAscii(text, stop)) {
        // Valid UTF-8 (a sequence cut off by the end aside) is UTF-8.
        bool bad = true;
        const QString decoded = ChunkedText::Utf8(text, 0, stop, &bad);
        if (!bad) {
            // The overload with a stop takes a reference, so a null pointer has to choose the
            // other one.
            out = stop ? Cp932::encode(decoded, *stop) : Cp932::encode(decoded);
            decided = true;
        }
    }
    if (!decided)
        out = looksLikeEuc(text, stop) ? fromEuc(text, stop) : ChunkedText::Copy(text, stop);
    if (stop && stop->Stopped())
        return {};
    return out;
}

}  // namespace

QByteArray NkfConvert(const QByteArray& input, LoadStop::Watch* stop)
{
    QByteArray out = converted(input, stop);
    // A stopped run returns no bytes at all, while an empty text returns the single zero byte; a
    // caller can tell the two by the size.
    if (stop && stop->Stopped())
        return {};
    out.append('\0');
    return out;
}

int Nkf_ConvertBytes(QByteArray& input, QByteArray& output, const QString& option, LoadStop::Watch* stop)
{
    if (input.isEmpty())
        return 0;
    if (input.back() != '\0')
        input.append('\0');
    const qsizetype n = input.size();
    // The option changes only the room allowed, not the conversion. For "s", 10 bytes without a
    // terminator make n 11 and the room 22; "j" is tested first and wins over the others.
    qsizetype outSize = n;
    if (option.contains(QLatin1Char('j'), Qt::CaseInsensitive))
        outSize = 4 * n;
    else if (option.contains(QLatin1Char('e'), Qt::CaseInsensitive)
             || option.contains(QLatin1Char('s'), Qt::CaseInsensitive))
        outSize = 2 * n;
    // The converted text holds no zero byte and never outgrows the room the option gives.
    output = converted(input, stop);
    if (output.size() > outSize)
        output.truncate(outSize);
    return static_cast<int>(output.size());
}

// The zero byte itself goes too. Bytes without one stay as they are and their full size is
// returned.
int Trim_AtNull(QByteArray& bytes)
{
    const qsizetype at = bytes.indexOf('\0');
    if (at < 0)
        return static_cast<int>(bytes.size());
    bytes.truncate(at);
    return static_cast<int>(at);
}

}  // namespace modNkf32
