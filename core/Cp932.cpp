#include "core/Cp932.h"

#include "core/ChunkedText.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Cp932 {

namespace {

struct ConverterDeleter {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

UConverter* openConverter(bool stopAtUnmappable)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open("windows-31j", &status);
    if (U_FAILURE(status))
        qFatal("ICU has no windows-31j converter");
    status = U_ZERO_ERROR;
    if (stopAtUnmappable)
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    else
        ucnv_setSubstChars(c, "?", 1, &status);
    return c;
}

// ICU converters are not thread-safe; one per thread, opened on first use.
UConverter* converter()
{
    thread_local std::unique_ptr<UConverter, ConverterDeleter> conv(openConverter(false));
    return conv.get();
}

// The same, but a character CP932 cannot hold ends the conversion with an error.
UConverter* strictConverter()
{
    thread_local std::unique_ptr<UConverter, ConverterDeleter> conv(openConverter(true));
    return conv.get();
}

bool isAscii(const char16_t* s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

bool isAscii(const char* s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// Input methods and UTF-8 pages give the JIS forms of characters that CP932 holds under
// Microsoft's code points; without this they would all become "?". The yen sign and the
// overline stay unmapped: 0x5C and 0x7E are the backslash and the tilde.
char16_t cp932Form(char16_t c)
{
    switch (c) {
    case 0x301C: return 0xFF5E;  // wave dash -> full-width tilde (0x8160)
    case 0x2212: return 0xFF0D;  // minus sign -> full-width hyphen-minus (0x817C)
    case 0x2016: return 0x2225;  // double vertical line -> parallel to (0x8161)
    case 0x00A2: return 0xFFE0;  // cent sign (0x8191)
    case 0x00A3: return 0xFFE1;  // pound sign (0x8192)
    case 0x00AC: return 0xFFE2;  // not sign (0x81CA)
    case 0x2014: return 0x2015;  // em dash -> horizontal bar (0x815C)
    default: return c;
    }
}

}  // namespace

namespace {

// Encodes with the given converter; false when the converter reports an error or `stop` saw the
// load stopped.
bool encodeWith(UConverter* c, const QString& text, QByteArray& out, LoadStop::Watch* stop = nullptr)
{
    const auto* src = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    if (isAscii(src, n)) {
        out = text.toLatin1();
        return true;
    }
    std::u16string mapped;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t m = cp932Form(src[i]);
        if (m != src[i] && mapped.empty())
            mapped.assign(src, static_cast<size_t>(n));
        if (!mapped.empty())
            mapped[static_cast<size_t>(i)] = m;
        if (stop && stop->At(i)) {
            out.clear();
            return false;
        }
    }
    if (!mapped.empty())
        src = mapped.data();
    return ChunkedText::FromUnicode(c, QStringView(src, n), out, stop);
}

}  // namespace

QByteArray encode(const QString& text)
{
    QByteArray out;
    encodeWith(converter(), text, out);
    return out;
}

bool canHold(const QString& text)
{
    QByteArray out;
    return encodeWith(strictConverter(), text, out);
}

namespace {

QString decodeWith(QByteArrayView bytes, LoadStop::Watch* stop)
{
    // ASCII is its own text: widened a piece at a time until a byte shows it is not all ASCII.
    QString out;
    for (qsizetype from = 0; from < bytes.size(); from += ChunkedText::kPiece) {
        const qsizetype n = std::min(ChunkedText::kPiece, bytes.size() - from);
        const char* const piece = bytes.data() + from;
        if (!isAscii(piece, n))
            return ChunkedText::ToUnicode(converter(), bytes, stop);
        if (out.isNull())
            out = QString(bytes.size(), Qt::Uninitialized);
        std::copy(piece, piece + n, reinterpret_cast<char16_t*>(out.data()) + from);
        if (stop && stop->At(from))
            return {};
    }
    return out;
}

}  // namespace

QString decode(const char* bytes, qsizetype size)
{
    return decodeWith(QByteArrayView(bytes, size), nullptr);
}

QString decode(QByteArrayView bytes, LoadStop::Watch& stop)
{
    return decodeWith(bytes, &stop);
}

QByteArray encode(const QString& text, LoadStop::Watch& stop)
{
    QByteArray out;
    encodeWith(converter(), text, out, &stop);
    return out;
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

qsizetype byteLength(const QString& text)
{
    return encode(text).size();
}

QString roundTrip(const QString& text)
{
    return decode(encode(text));
}

}  // namespace Cp932
