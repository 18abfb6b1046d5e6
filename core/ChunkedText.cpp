#include "core/ChunkedText.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <algorithm>

namespace ChunkedText {

namespace {

// The end of the next piece of [from, end).
template <typename Char>
const Char* pieceEnd(const Char* from, const Char* end)
{
    return end - from > kPiece ? from + kPiece : end;
}

// A UTF-8 decoder that tells how many bytes of a sequence cut off by the end of its input it
// holds over (and so has not decoded).
class Utf8Decoder : public QStringDecoder {
public:
    explicit Utf8Decoder(QStringConverter::Flags flags) : QStringDecoder(QStringConverter::Utf8, flags) {}
    qsizetype held() const { return state.remainingChars; }
};

}  // namespace

QString ToUnicode(UConverter* converter, QByteArrayView bytes, LoadStop::Watch* stop, bool* failed)
{
    if (failed)
        *failed = false;
    ucnv_resetToUnicode(converter);
    if (bytes.isEmpty())
        return {};
    // Most charsets give at most one character per byte; the text grows when one gives more.
    QString out(bytes.size() + 16, Qt::Uninitialized);
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* source = begin;
    qsizetype written = 0;
    for (;;) {
        const char* const until = pieceEnd(source, end);
        const bool last = until == end;
        auto* const buffer = reinterpret_cast<UChar*>(out.data());
        UChar* target = buffer + written;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, buffer + out.size(), &source, until, nullptr, last, &status);
        written = target - buffer;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // The converter keeps what did not fit and gives it first on the next call.
            out.resize(out.size() + std::max<qsizetype>(out.size() / 2, 2 * (until - source) + 16));
            continue;
        }
        if (U_FAILURE(status)) {
            if (failed)
                *failed = true;
            return {};
        }
        if (last && source == end)
            break;
        if (stop && stop->At(source - begin))
            return {};
    }
    out.truncate(written);
    return out;
}

bool FromUnicode(UConverter* converter, QStringView text, QByteArray& out, LoadStop::Watch* stop)
{
    ucnv_resetFromUnicode(converter);
    out.resize(text.size() * 2 + 4);
    const auto* const begin = reinterpret_cast<const UChar*>(text.utf16());
    const UChar* const end = begin + text.size();
    const UChar* source = begin;
    qsizetype written = 0;
    for (;;) {
        // A surrogate pair cut between two pieces is held over by the converter.
        const UChar* const until = pieceEnd(source, end);
        const bool last = until == end;
        char* target = out.data() + written;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter, &target, out.data() + out.size(), &source, until, nullptr, last, &status);
        written = target - out.data();
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        if (U_FAILURE(status) || (!(last && source == end) && stop && stop->At(source - begin))) {
            out.clear();
            return false;
        }
        if (last && source == end)
            break;
    }
    out.truncate(written);
    return true;
}

QByteArray Copy(QByteArrayView bytes, LoadStop::Watch* stop)
{
    QByteArray out;
    out.reserve(bytes.size());
    return AppendInPieces(out, bytes, stop) ? out : QByteArray();
}

QString Utf8(QByteArrayView bytes, qsizetype room, LoadStop::Watch* stop, bool* bad)
{
    if (bad)
        *bad = false;
    if (bytes.isEmpty())
        return {};
    QString text(std::max(room, bytes.size()), Qt::Uninitialized);
    QChar* at = text.data();
    const auto continuation = [&](qsizetype i) { return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80; };
    bool invalid = false;
    for (qsizetype from = 0; from < bytes.size();) {
        // A piece ends before a byte that no sequence can run on into: one that is no
        // continuation byte, or the fourth continuation byte in a row. Whatever came before it
        // has ended there, so each piece decodes alone as it would inside the whole text.
        qsizetype to = std::min(from + kPiece, bytes.size());
        for (int k = 0; k < 3 && to < bytes.size() && continuation(to); ++k)
            ++to;
        // Only the text's start may hold a byte order mark to skip.
        Utf8Decoder decoder(from == 0 ? QStringConverter::Flag::Default : QStringConverter::Flag::ConvertInitialBom);
        at = decoder.appendToBuffer(at, bytes.sliced(from, to - from));
        invalid = invalid || decoder.hasError();
        // A sequence cut off by the piece's end: each of its bytes is a bad one. Only one cut
        // off by the text's end is no error of the text (a download cut short leaves one).
        if (const qsizetype held = decoder.held(); held > 0) {
            QStringDecoder tail(QStringConverter::Utf8,
                                QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
            at = tail.appendToBuffer(at, bytes.sliced(to - held, held));
            invalid = invalid || to < bytes.size();
        }
        from = to;
        if (from < bytes.size() && stop && stop->At(from))
            return {};
    }
    if (bad)
        *bad = invalid;
    text.truncate(at - text.constData());
    return text;
}

}  // namespace ChunkedText
