// The piecewise conversions of whole pages give exactly what one conversion of the whole text
// gives, wherever the pieces' borders fall (inside a multi-byte sequence, a surrogate pair, an
// escape sequence of a stateful charset), and stop when the load is stopped.
#include "core/ChunkedText.h"

#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace {

using ChunkedText::kPiece;

// Lets unique_ptr close the converter, also when an ASSERT leaves a test early.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name, &status));
    EXPECT_TRUE(U_SUCCESS(status)) << name;
    return c;
}

// The reference result: ICU converts all bytes in a single call. It starts from the converter's
// initial state, so an escape sequence left over from an earlier text has no effect on it.
QString wholeToUnicode(UConverter* c, QByteArrayView bytes)
{
    ucnv_resetToUnicode(c);
    // Two UTF-16 units per byte plus 16 leaves room to spare, 36 units for 10 bytes. The text is
    // then cut to the n units that ICU reports.
    QString out(bytes.size() * 2 + 16, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // A buffer that was too small would show up here too, since ICU reports an overflow as a
    // failure.
    EXPECT_TRUE(U_SUCCESS(status));
    out.truncate(n);
    return out;
}

// The counterpart for encoding, with room for four bytes per UTF-16 unit.
QByteArray wholeFromUnicode(UConverter* c, QStringView text)
{
    ucnv_resetFromUnicode(c);
    QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()),
                                      &status);
    EXPECT_TRUE(U_SUCCESS(status));
    out.truncate(n);
    return out;
}

// Texts whose pieces' borders fall everywhere: `atoms` repeated in a seeded random order,
// `count` of them, so the text runs over several pieces.
QByteArray mixed(const std::vector<QByteArray>& atoms, int count, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, so a failing text can be built
    // again from its seed.
    std::mt19937 random(seed);
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out += atoms[random() % atoms.size()];
    return out;
}

// The same text shifted by 0..5 bytes, so that a given sequence straddles every border.
std::vector<QByteArray> shifted(const QByteArray& text)
{
    // A four-byte sequence that ends exactly at a border lies whole in one piece; shifted by one
    // byte, its last byte falls into the next piece.
    std::vector<QByteArray> out;
    for (int s = 0; s <= 5; ++s)
        out.push_back(QByteArray(s, 'a') + text);
    return out;
}

}  // namespace

TEST(ChunkedText, Utf8DecodesAsOneDecodingOfTheWholeText)
{
    // Good sequences of every length, bad ones (stray continuation, overlong, surrogate, cut
    // sequences before ASCII), byte order marks, line ends.
    const std::vector<QByteArray> atoms = {
        "a", "b c", "\r\n", "\n", "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\x80",
        "\xC0\xAF", "\xED\xA0\x80", "\xE3\x81", "\xF0\x9F\x98", "\xFF", "\xF4\x90\x80\x80",
        "\x80\x80\x80\x80\x80", "\xF0\x9F\x98\x80\x80\x80",
    };
    // The lengths are chosen around one border. After kPiece - 1 letters, only the first byte of
    // the emoji is still in the first piece. After kPiece - 2 letters, the cut sequence fills the
    // piece to its end, and only the "a" in the next piece shows that it is broken.
    std::vector<QByteArray> texts = {
        QByteArray(), "\xEF\xBB\xBF" "after a mark", "\xEF\xBB", "\xE3\x81", "text ending cut \xF0\x9F",
        QByteArray(kPiece - 1, 'x') + "\xF0\x9F\x98\x80" + "y", QByteArray(kPiece, 'x') + "\xE3\x81",
        QByteArray(kPiece - 1, 'x') + "\xEF\xBB\xBF" "a mark inside", QByteArray(3 * kPiece, '\x80'),
        QByteArray(kPiece - 2, 'x') + "\xE3\x81" "a",
    };
    // Twelve seeds with six shifts add 72 texts. Each has at least one and a half times kPiece
    // bytes, as no atom is empty, so each crosses a border.
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (const QByteArray& t : shifted(mixed(atoms, 3 * kPiece / 2, seed)))
            texts.push_back(t);
    for (const QByteArray& bytes : texts) {
        // The second argument asks for room in the result; the odd 7 on top makes the capacity
        // check below tell whether it was honoured.
        const QString text = ChunkedText::Utf8(bytes, bytes.size() + 7, nullptr);
        const QString whole = QString::fromUtf8(bytes);
        // The texts are too long to compare by eye, so the index of the first difference is worked
        // out for the failure message.
        qsizetype d = 0;
        while (d < text.size() && d < whole.size() && text[d] == whole[d])
            ++d;
        ASSERT_EQ(text, whole) << bytes.size() << " bytes, first difference at character " << d;
        if (!bytes.isEmpty()) {
            EXPECT_GE(text.capacity(), bytes.size() + 7);
        }
    }
}

// The last argument of Utf8 reports malformed input. An unfinished sequence at the very end does
// not count, since more bytes could still complete it; the same bytes followed by something else
// do.
TEST(ChunkedText, Utf8TellsABadSequenceButNotOneCutOffByTheEnd)
{
    // Two bytes short of a piece, so a four-byte sequence after it is split two and two, and a
    // two-byte fragment ends exactly at the border.
    const QByteArray run(kPiece - 2, 'x');
    const struct {
        const char* what;
        QByteArray bytes;
        bool bad;
    } cases[] = {
        {"good text over pieces", run + "\xF0\x9F\x98\x80" + run + "\xE3\x81\x82", false},
        {"a sequence cut off by the end", run + run + "\xE3\x81", false},
        {"a stray continuation byte", run + "\x80" + run, true},
        {"a sequence cut short before a letter", "ab\xE3\x81" "cd", true},
        {"a sequence cut short at a piece's end", run + "\xE3\x81" + run, true},
        {"a run of continuation bytes over a piece's end", QByteArray(2 * kPiece, '\x80'), true},
        {"nothing", QByteArray(), false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails the check.
        bool bad = !c.bad;
        ChunkedText::Utf8(c.bytes, 0, nullptr, &bad);
        EXPECT_EQ(bad, c.bad) << c.what;
    }
}

TEST(ChunkedText, CharsetsConvertAsOneConversionOfTheWholeText)
{
    struct Case {
        const char* charset;
        std::vector<QByteArray> atoms;
    };
    // Several atoms are lone lead bytes. In random order they pair up with whatever follows, which
    // yields valid characters as well as broken ones.
    const Case cases[] = {
        {"windows-31j", {"a", "\r\n", "\x82\xa0", "\x93\xfa\x96\x7b", "\xb6", "\x87\x40", "\x81", "\xfa\x40", "\xff"}},
        {"EUC-JP", {"a", "\xa4\xa2", "\x8e\xb6", "\x8f\xb0\xa1", "\xa4", "\x8f"}},
        // Escape sequences switch the charset for everything after them, across pieces.
        {"ISO-2022-JP", {"a", "\x1b$B", "\x1b(B", "$\"", "0!", "\x1b(J", "\x1b", "b"}},
        {"GB18030", {"a", "\xd6\xd0", "\x81\x30\x81\x30", "\x95\x32\x82\x36", "\x81"}},
        {"UTF-16LE", {"a", "\x00", "\x3d\xd8", "\x00\xde", "\x42\x30"}},
        {"windows-1252", {"a", "\x80", "\xe9", "\x81", "\x9f"}},
    };
    for (const Case& c : cases) {
        const Converter converter = open(c.charset);
        for (unsigned seed = 1; seed <= 4; ++seed)
            for (const QByteArray& bytes : shifted(mixed(c.atoms, 2 * kPiece, seed))) {
                // Starts as true, so the conversion itself has to clear it. Broken bytes are
                // replaced in the output and are not a failure.
                bool failed = true;
                // Both conversions use the same converter, in an order C++ leaves open, so neither
                // may rely on the state the other left behind.
                ASSERT_EQ(ChunkedText::ToUnicode(converter.get(), bytes, nullptr, &failed),
                          wholeToUnicode(converter.get(), bytes))
                    << c.charset << ", seed " << seed;
                EXPECT_FALSE(failed);
            }
    }
}

TEST(ChunkedText, EncodingAPieceAtATimeKeepsSurrogatePairsAndTheConvertersCallbacks)
{
    const std::vector<QByteArray> atoms = {"a", "日本", "😀", "\xED\xA0\x80" /* lone lead */, "€", "～"};
    const Converter substituting = open("windows-31j");
    UErrorCode status = U_ZERO_ERROR;
    // Characters the charset lacks now come out as "?". The setting lives in the converter, so the
    // piecewise conversion has to respect it as well.
    ucnv_setSubstChars(substituting.get(), "?", 1, &status);
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const QString text = QString::fromUtf8(mixed(atoms, kPiece, seed));
        // An emoji takes two UTF-16 units. If it ends exactly at a border, a shift of one
        // character splits the pair between two pieces.
        for (int s = 0; s <= 2; ++s) {
            const QString t = QString(s, QLatin1Char('a')) + text;
            QByteArray out;
            ASSERT_TRUE(ChunkedText::FromUnicode(substituting.get(), t, out, nullptr));
            ASSERT_EQ(out, wholeFromUnicode(substituting.get(), t)) << "seed " << seed << ", shift " << s;
        }
    }
    // A converter that stops at what it cannot hold reports the error, wherever it comes.
    const Converter strict = open("windows-31j");
    status = U_ZERO_ERROR;
    // With this callback ICU returns an error at the first character it cannot map, instead of
    // writing a substitute.
    ucnv_setFromUCallBack(strict.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The old content shows that a failed call empties the output. The euro sign comes after three
    // full pieces, so bytes already converted must be dropped too.
    QByteArray out = "left over";
    EXPECT_FALSE(ChunkedText::FromUnicode(strict.get(), QString(3 * kPiece, QLatin1Char('a')) + QStringLiteral("€"), out, nullptr));
    EXPECT_TRUE(out.isEmpty());
    // The same converter works again after its error. Each character takes two bytes, so three
    // pieces of text give 6 * kPiece bytes.
    EXPECT_TRUE(ChunkedText::FromUnicode(strict.get(), QString(3 * kPiece, QChar(u'日')), out, nullptr));
    EXPECT_EQ(out.size(), 6 * kPiece);
}

// Real pages: the HTML documentation on this machine decodes alike as UTF-8 and as windows-1252.
TEST(ChunkedText, RealPagesDecodeAlike)
{
    const Converter western = open("windows-1252");
    int pages = 0;
    QDirIterator it(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && pages < 60) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Shorter pages are passed over and do not count towards the 60.
        if (bytes.size() < 2 * kPiece)
            continue;
        ++pages;
        EXPECT_EQ(ChunkedText::Utf8(bytes, 0, nullptr), QString::fromUtf8(bytes)) << file.fileName().toStdString();
        EXPECT_EQ(ChunkedText::ToUnicode(western.get(), bytes, nullptr), wholeToUnicode(western.get(), bytes))
            << file.fileName().toStdString();
    }
    // Without this, a machine with no suitable page would report a pass though nothing was
    // compared.
    if (pages == 0)
        GTEST_SKIP() << "no HTML page of two pieces under /usr/share/doc";
}

TEST(ChunkedText, AStoppedLoadEndsTheConversionBetweenTwoPieces)
{
    const QByteArray bytes(8 * kPiece, 'a');
    const QString text(8 * kPiece, QLatin1Char('a'));
    const Converter converter = open("windows-31j");
    int looks = 0;
    // The hook runs at each look a Watch takes, and the second look asks for the stop. The input
    // is eight pieces long, so most of it is still unconverted then.
    LoadStop::Set_WatchHookForTests([&](const char*) {
        if (++looks == 2)
            LoadStop::Request();
    });
    struct Case {
        const char* what;
        std::function<bool(LoadStop::Watch&)> convert;  // true when the result is empty
    };
    const Case cases[] = {
        {"utf-8", [&](LoadStop::Watch& w) { return ChunkedText::Utf8(bytes, 0, &w).isEmpty(); }},
        {"to unicode", [&](LoadStop::Watch& w) { return ChunkedText::ToUnicode(converter.get(), bytes, &w).isEmpty(); }},
        {"from unicode", [&](LoadStop::Watch& w) {
             QByteArray out;
             // Here an empty output is not enough: the call must also return false.
             return !ChunkedText::FromUnicode(converter.get(), text, out, &w) && out.isEmpty();
         }},
    };
    for (const Case& c : cases) {
        looks = 0;
        {
            const LoadStop::Scope loading;
            LoadStop::Watch stop("convert");
            EXPECT_TRUE(c.convert(stop)) << c.what;
            EXPECT_TRUE(stop.Stopped()) << c.what;
            // Exactly two looks means that the conversion took no further piece after the request.
            EXPECT_EQ(looks, 2) << c.what;
        }
        // Outside a load the same conversion runs to its end.
        LoadStop::Watch idle("convert");
        // The counter already stands at 2, so a further look cannot ask again. A request still
        // pending from the load above would make this fail.
        EXPECT_FALSE(c.convert(idle)) << c.what;
        EXPECT_FALSE(idle.Stopped()) << c.what;
    }
    // The hook holds a reference to the local counter, so it has to go before the test returns.
    LoadStop::Set_WatchHookForTests({});
}
