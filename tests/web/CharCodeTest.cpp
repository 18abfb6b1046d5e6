/*
 * Checks how the bytes of a fetched page become text: guessing the Japanese encoding, converting
 * to Shift_JIS, and decoding a whole body with its charset and line ends. The tests share no
 * state; they build byte arrays from one sentence or from literal values and compare the results.
 * Many inputs sit right at a limit of the guess, so a byte more or less in them changes what is
 * tested. The body tests come last because they combine charset choice, which falls back on the
 * guess, with line-end conversion.
 */
#include "WebTestUtil.h"

#include "core/Cp932.h"
#include "web/CHttp.h"
#include "web/Charsets.h"
#include "web/modNkf32.h"
#include "web/modUtf8Encode.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace modUtf8Encode;

namespace {

// The closing line end matters to the guess: it keeps the last Japanese character away from the
// final byte of the array, which is not read.
const QString kSentence = QStringLiteral("日本語の文章です。漢字とかなを混ぜた文。\r\n");

// Takes ints so that values above 0x7F and zero bytes can be written directly; a zero is kept as
// data, where a plain string literal would end at it.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QByteArray repeat(const QByteArray& unit, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

}  // namespace

// The sentence is the same each time, so the encoding alone decides the result.
TEST(JudgeCharCode, RecognisesEachJapaneseEncodingOfAMixedSentence)
{
    EXPECT_EQ(Judge_CharCode(Cp932::encode(kSentence)), kShiftJis);
    EXPECT_EQ(Judge_CharCode(encodeAs("EUC-JP", kSentence)), kEucJp);
    EXPECT_EQ(Judge_CharCode(kSentence.toUtf8()), kUtf8);
    EXPECT_EQ(Judge_CharCode(encodeAs("ISO-2022-JP", kSentence)), kJis);
}

// The expected values imply a limit L, the smaller of the last index and 100000, with a sequence
// counting when it ends below L. For 'a', ESC, '$', 'B' the last index is 3 and the escape ends
// there, so it is ignored; one more byte moves L to 4 and it counts. With 99998 letters, a pair
// fills indexes 99998 and 99999 and counts; one letter more pushes its second byte to 100000, and
// it does not.
TEST(JudgeCharCode, EdgeCases)
{
    struct Case {
        const char* what;
        QByteArray input;
        int expected;
    };
    // Ten repeats give 150 bytes, which divide equally into 50 UTF-8 triples or 75 Shift_JIS
    // pairs, hence the tie. With two characters, the second triple ends on the last index, 5, and
    // drops out, while the pairs at 0-1 and 2-3 still count for Shift_JIS.
    const QByteArray hiragana = QStringLiteral("あいうえお").toUtf8();
    const Case cases[] = {
        {"empty", {}, kNone},
        {"plain ASCII", "Hello, world.\r\n", kNone},
        {"JIS escapes, no 8-bit bytes", "a\x1b$B$\"\x1b(Bz\r\n", kJis},
        {"hiragana-only UTF-8 ties with Shift_JIS", repeat(hiragana, 10) + "\r\n", kNone},
        {"two hiragana in UTF-8 score for Shift_JIS", bytes({0xE3, 0x81, 0x82, 0xE3, 0x81, 0x84}), kShiftJis},
        {"a control byte ends the guess", Cp932::encode(kSentence) + "\x01" + "xx", kNone},
        {"0x7F ends the guess", "\x7f" + Cp932::encode(kSentence), kNone},
        {"0xFF ends the guess", bytes({0xFF}) + Cp932::encode(kSentence), kNone},
        {"zero bytes after ASCII: UTF-16", bytes({'A', 0, 'B', 0, 'C', 0, 'D'}), kUtf16},
        {"ESC then an 8-bit byte stops at once", bytes({0x1B, 0x93}) + Cp932::encode(kSentence), kNone},
        {"escape reaching index L does not count", bytes({'a', 0x1B, '$', 'B'}), kNone},
        {"escape ending before L counts", bytes({'a', 0x1B, '$', 'B', 'z'}), kJis},
        {"EUC half-width katakana counts for EUC", bytes({0xA4, 0xA2, 0x8E, 0xB1, '\r'}), kEucJp},
        {"EUC JIS X 0212", bytes({0x8F, 0xB0, 0xA1, '\r'}), kEucJp},
        {"two-byte array: last byte never read", bytes({0x82, 0xA0}), kNone},
        {"Japanese after 100000 ASCII bytes", QByteArray(100000, 'a') + Cp932::encode(kSentence), kNone},
        {"a pair ending at index 99999 counts", QByteArray(99998, 'a') + bytes({0x82, 0xA0}) + "zz", kShiftJis},
        {"a pair reaching index 100000 does not", QByteArray(99999, 'a') + bytes({0x82, 0xA0}) + "zz", kNone},
        {"a control byte at index 100000 is not seen", QByteArray(99998, 'a') + bytes({0x82, 0xA0, 0x01}) + "z", kShiftJis},
        {"a zero byte right after ASCII but at L - 1 is no UTF-16", bytes({'A', 'B', 0, 'C'}), kNone},
        {"Cyrillic two-byte UTF-8 scores for UTF-8 alone", bytes({0xD0, 0x90, 0xD0, 0x91, '\r'}), kUtf8},
        {"two-byte UTF-8 with high trail bytes ties with EUC-JP", bytes({0xC3, 0xA9, 0xC3, 0xA8, '\r'}), kNone},
    };
    // The case's description is printed on failure, since the bytes themselves would say little.
    for (const Case& c : cases)
        EXPECT_EQ(Judge_CharCode(c.input), c.expected) << c.what;
}

TEST(JudgeCharCode, EqualShiftJisAndEucScoresKeepTheEarlierResult)
{
    // 0xB0 0xA1 scores for EUC only, 0x81 0x40 for Shift_JIS only: five each.
    const QByteArray tie = repeat(bytes({0xB0, 0xA1}), 5) + repeat(bytes({0x81, 0x40}), 5) + "\r";
    EXPECT_EQ(Judge_CharCode(tie), kNone);
    // The escape has already set JIS when the scores come out equal, and a tie does not replace
    // it. Without the escape there is nothing earlier to keep, so the result above is kNone.
    EXPECT_EQ(Judge_CharCode("\x1b$B" + tie), kJis);
}

TEST(DecodeUtf8, DecodesAndHandlesEmptyInput)
{
    EXPECT_EQ(Decode_Utf8(bytes({0xE3, 0x81, 0x82})), QStringLiteral("あ"));
    EXPECT_EQ(Decode_Utf8({}), QString());
    // QString counts UTF-16 units, so this one character of four UTF-8 bytes has size 2.
    EXPECT_EQ(Decode_Utf8(QByteArray("\xF0\x9F\x98\x80")).size(), 2);  // a pair
}

// The option is the same for each input and no source encoding is passed, so the converter has to
// recognise it from the bytes.
TEST(NkfConvert, BringsEveryJapaneseCodeToShiftJis)
{
    const QByteArray sjis = Cp932::encode(kSentence);
    for (const char* code : {"EUC-JP", "ISO-2022-JP", "windows-31j", "UTF-8"}) {
        // A fresh copy is needed for each code, because the conversion appends a terminator to its
        // input.
        QByteArray in = encodeAs(code, kSentence);
        QByteArray out;
        const int n = modNkf32::Nkf_ConvertBytes(in, out, QStringLiteral("s"));
        EXPECT_EQ(out, sjis) << code;
        EXPECT_EQ(n, sjis.size()) << code;
    }
}

TEST(NkfConvert, HalfWidthKatakanaAndAscii)
{
    const QString text = QStringLiteral("ｱｲｳ abc ～ ①");
    for (const char* code : {"EUC-JP", "windows-31j"}) {
        QByteArray in = encodeAs(code, text);
        QByteArray out;
        modNkf32::Nkf_ConvertBytes(in, out, QStringLiteral("s"));
        // The expectation is the text after its own trip through code page 932, so the converter
        // is held to what that code page can carry and not to the exact Unicode input.
        EXPECT_EQ(Cp932::decode(out), Cp932::roundTrip(text)) << code;
    }
}

TEST(NkfConvert, JisKatakanaSetAndShiftOut)
{
    QByteArray in("\x1b(I123\x1b(B \x0e" "45\x0f" "x");
    QByteArray out;
    modNkf32::Nkf_ConvertBytes(in, out, QStringLiteral("s"));
    EXPECT_EQ(Cp932::decode(out), QStringLiteral("ｱｲｳ ｴｵx"));
}

TEST(NkfConvert, AppendsTheTerminatorAndSizesTheOutput)
{
    QByteArray in("abc");
    // Filled beforehand to show that a conversion replaces the old output and does not append to
    // it.
    QByteArray out("old");
    EXPECT_EQ(modNkf32::Nkf_ConvertBytes(in, out, QStringLiteral("s")), 3);
    // The input grows to four bytes with the terminator, while the returned length, 3, leaves it
    // out. The explicit length is needed here, as the constructor would otherwise stop at the
    // zero.
    EXPECT_EQ(in, QByteArray("abc\0", 4));
    EXPECT_EQ(out, QByteArray("abc"));

    // Empty input returns 0 and leaves the output as it was, so a caller must look at the returned
    // length before using the output.
    QByteArray empty;
    QByteArray untouched("keep");
    EXPECT_EQ(modNkf32::Nkf_ConvertBytes(empty, untouched, QStringLiteral("s")), 0);
    EXPECT_EQ(untouched, QByteArray("keep"));
}

TEST(NkfConvert, StopsAtTheFirstZeroByte)
{
    // The length 5 is passed so that the bytes after the zero really are in the input; the
    // conversion then ends after "ab" and returns 2.
    QByteArray in("ab\0cd", 5);
    QByteArray out;
    EXPECT_EQ(modNkf32::Nkf_ConvertBytes(in, out, QStringLiteral("s")), 2);
    EXPECT_EQ(out, QByteArray("ab"));
}

// The array is shortened in place and its new length returned. A zero at the front empties it, and
// an array without a zero keeps its full length.
TEST(TrimAtNull, CutsAtTheFirstZero)
{
    QByteArray a = bytes({0x41, 0x42, 0x00, 0x43});
    EXPECT_EQ(modNkf32::Trim_AtNull(a), 2);
    EXPECT_EQ(a, QByteArray("AB"));
    QByteArray b = bytes({0x00, 0x41});
    EXPECT_EQ(modNkf32::Trim_AtNull(b), 0);
    EXPECT_TRUE(b.isEmpty());
    QByteArray c("AB");
    EXPECT_EQ(modNkf32::Trim_AtNull(c), 2);
    EXPECT_EQ(c, QByteArray("AB"));
}

// A charset that the reply or the page declares is honoured when ICU knows it; Japanese ones
// and undeclared pages are detected from their bytes.
TEST(DecodeBody, DeclaredCharsetsAreHonoured)
{
    // Debian's nodejs crypto.html: mostly ASCII, "<meta charset>", "≤" only after the first
    // 100,000 bytes that the guess reads.
    const QByteArray crypto = QByteArray("<!doctype html><html><head><meta charset=\"utf-8\"><title>Crypto</title>")
                              + QByteArray(100000, 'x') + QStringLiteral("<p>7 ≤ N ≤ 13</p>").toUtf8();
    // An ISO-8859-1 label is expected to be read as windows-1252, where the byte 0xE9 is "é".
    const QByteArray latin1 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">St\xE9phane";
    // The rows fix an order of precedence: the reply's header wins over a meta element, as 0x80
    // read as "€" shows. A declared Japanese charset gives way to what the bytes look like, so
    // EUC-JP sent as Shift_JIS still reads correctly, and an unknown name falls back to the guess.
    // UTF-16 named in a meta element is read as UTF-8.
    const struct {
        const char* what;
        QByteArray body;
        QString declared;  // the reply's Content-Type charset
        QString expectedEnd;
        // Left empty where the name of the charset used is not checked, as in the koi8-r row.
        QString readAs;
    } cases[] = {
        {"meta charset utf-8", crypto, {}, QStringLiteral("7 ≤ N ≤ 13</p>"), QStringLiteral("UTF-8")},
        {"http-equiv ISO-8859-1", latin1, {}, QStringLiteral("Stéphane"), Charsets::Canonical(QStringLiteral("windows-1252"))},
        {"header ISO-8859-1", "St\xE9phane", QStringLiteral("iso-8859-1"), QStringLiteral("Stéphane"), Charsets::Canonical(QStringLiteral("windows-1252"))},
        {"header windows-1252 over meta utf-8", "<meta charset=utf-8>\x80 5", QStringLiteral("windows-1252"),
         QStringLiteral("€ 5"), Charsets::Canonical(QStringLiteral("windows-1252"))},
        {"meta koi8-r", "<META CHARSET='KOI8-R'>\xF0\xD2\xC9\xD7\xC5\xD4", {}, QStringLiteral("Привет"), {}},
        {"declared EUC-JP", QByteArray("<meta charset=euc-jp>") + encodeAs("EUC-JP", kSentence), {}, kSentence,
         QStringLiteral("EUC-JP")},
        {"Shift_JIS declared, EUC-JP sent", QByteArray("<meta charset=shift_jis>") + encodeAs("EUC-JP", kSentence), {},
         kSentence, QStringLiteral("EUC-JP")},
        {"unknown charset", QByteArray("<meta charset=x-nonsense>") + Cp932::encode(kSentence), {}, kSentence,
         QStringLiteral("windows-31j")},
        {"UTF-16 named in a meta element", QByteArray("<meta charset=utf-16>caf\xC3\xA9"), {}, QStringLiteral("café"),
         QStringLiteral("UTF-8")},
        {"undeclared Shift_JIS", Cp932::encode(kSentence), {}, kSentence, QStringLiteral("windows-31j")},
    };
    for (const auto& c : cases) {
        QByteArray body = c.body;
        QString as;
        // With false as third argument the charset has to be worked out from the declaration, the
        // page and its bytes; the line-end tests below pass true to have the body read as UTF-8.
        const QString text = CHttp::Decode_Body(body, static_cast<int>(body.size()), false, QStringLiteral("s"), c.declared, &as);
        // The end alone is compared, since the markup stays in the text before it; the message is
        // cut to 40 characters because one page is over 100,000 long.
        EXPECT_TRUE(text.endsWith(c.expectedEnd)) << c.what << ": " << text.right(40).toStdString();
        if (!c.readAs.isEmpty()) {
            EXPECT_EQ(as, c.readAs) << c.what;
        }
    }
}

TEST(DecodeBody, EveryLineEndBecomesCrLf)
{
    // CR LF counts as one line end, and a lone CR or LF as one each. The second row's six bytes
    // are therefore LF, LF, CR, CR LF and CR: five line ends, five CR LF pairs in the text.
    const struct {
        QByteArray body;
        QString text;
    } cases[] = {
        {"a\nb\r\nc\rd", QStringLiteral("a\r\nb\r\nc\r\nd")},
        {"\n\n\r\r\n\r", QStringLiteral("\r\n\r\n\r\n\r\n\r\n")},
        {"a\r\nb\r\n", QStringLiteral("a\r\nb\r\n")},
        {"\r\n\n\xE6\x97\xA5\r", QStringLiteral("\r\n\r\n\u65E5\r\n")},
        {"no line end", QStringLiteral("no line end")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        QByteArray body = c.body;
        EXPECT_EQ(CHttp::Decode_Body(body, static_cast<int>(body.size()), true, QStringLiteral("s")), c.text)
            << c.body.toStdString();
        // Through a charset converter the text has no room to grow in place; it comes out alike.
        const bool ascii = std::all_of(c.body.begin(), c.body.end(), [](char b) { return b >= 0; });
        // Refilled from the case, so the second decoding does not depend on what the first one
        // left in the array.
        body = c.body;
        // Bytes above 0x7F mean something else in windows-1252, so the same text can be expected
        // from both routes for ASCII bodies alone.
        if (ascii) {
            EXPECT_EQ(CHttp::Decode_Body(body, static_cast<int>(body.size()), false, QStringLiteral("s"),
                                         QStringLiteral("windows-1252")),
                      c.text)
                << c.body.toStdString();
        }
    }
    // UTF-8 as QString::fromUtf8 reads it: the byte order mark skipped, each broken sequence
    // one replacement character, also just before a line end.
    const QByteArray utf8Cases[] = {"\xEF\xBB\xBF" "a\nb", "\xE3\x81\nx\xE3\r", "\xC3\n\xC3\xA9\r\n\xF0\x9F\x98\x80\n",
                                    "\xFF\xFF\n\r\r\n\xED\xA0\x80"};
    for (const QByteArray& bytes : utf8Cases) {
        QByteArray body = bytes;
        QString expected = QString::fromUtf8(bytes);
        // The order matters: CR LF is reduced to LF first, otherwise its CR would become a second
        // LF and the line end would be doubled. Going back to CR LF comes last, when no CR is
        // left.
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        expected.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        EXPECT_EQ(CHttp::Decode_Body(body, static_cast<int>(body.size()), true, QStringLiteral("s")), expected)
            << bytes.toHex().toStdString();
    }
    // A page of a million lines ended by LF alone: every one gets its CR, in order.
    QByteArray lines;
    // Each line is one digit and an LF, two bytes that become three characters, so 2,000,000 bytes
    // must give a text of 3,000,000.
    for (int i = 0; i < 1000000; ++i)
        lines += QByteArray::number(i % 10) + '\n';
    const QString text = CHttp::Decode_Body(lines, static_cast<int>(lines.size()), true, QStringLiteral("s"));
    // Stops the test on a wrong size, before the checks of the start, the end and the count.
    ASSERT_EQ(text.size(), 3000000);
    EXPECT_EQ(text.left(9), QStringLiteral("0\r\n1\r\n2\r\n"));
    EXPECT_EQ(text.right(3), QStringLiteral("9\r\n"));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1000000);
    // The same through a charset converter, whose text has no room for the CRs, also with every
    // kind of line end.
    EXPECT_EQ(CHttp::Decode_Body(lines, static_cast<int>(lines.size()), false, QStringLiteral("s"),
                                 QStringLiteral("windows-1252")),
              text);
    // Each unit holds five line ends of all three kinds, with a lone CR directly before a CR LF.
    // It ends in CR LF and the next begins with a letter, so no line end forms across the joins
    // and the expected text is a plain repeat too.
    QByteArray mixed = QByteArray("a\r\nb\rc\n\r\r\n").repeated(20000);
    EXPECT_EQ(CHttp::Decode_Body(mixed, static_cast<int>(mixed.size()), false, QStringLiteral("s"),
                                 QStringLiteral("windows-1252")),
              QStringLiteral("a\r\nb\r\nc\r\n\r\n\r\n").repeated(20000));
}
