#pragma once

#include "core/LoadStop.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>

struct UConverter;

// Whole-page text conversions done a piece at a time, so that a page load can be stopped in the
// middle of one: between pieces each looks at the load's stop through the watch it is given (none:
// it never stops). The pieces join exactly as one conversion of the whole would. A stopped
// conversion gives an empty result and leaves the watch's Stopped() true; the caller drops it.
namespace ChunkedText {

// Bytes per piece: a few of the stop watch's strides.
constexpr qsizetype kPiece = 4 * LoadStop::Watch::kStride;

// Bytes to UTF-16 through an ICU converter (reset first and flushed at the end), as
// ucnv_toUChars converts them. `failed`, when given, tells a converter error (the result is
// then empty).
QString ToUnicode(UConverter* converter, QByteArrayView bytes, LoadStop::Watch* stop, bool* failed = nullptr);

// UTF-16 to bytes through an ICU converter, as ucnv_fromUChars converts it (with the converter's
// own substitution or stop callbacks). False on a converter error or a stop (`out` is then empty).
bool FromUnicode(UConverter* converter, QStringView text, QByteArray& out, LoadStop::Watch* stop);

// Appends `text` (a QStringView or QByteArrayView) to `out` a piece at a time, looking at the
// load's stop through `stop` between pieces: for a long copy at one place of a loop, whose pages
// of fresh memory are first touched there. False once the load was stopped (the rest is then
// not appended).
template <typename Out, typename View>
bool AppendInPieces(Out& out, View text, LoadStop::Watch* stop)
{
    for (qsizetype from = 0; from < text.size(); from += kPiece) {
        if (from > 0 && stop && stop->Now())
            return false;
        out.append(text.sliced(from, std::min(kPiece, text.size() - from)));
    }
    return true;
}

// A copy of the bytes, made a piece at a time as above.
QByteArray Copy(QByteArrayView bytes, LoadStop::Watch* stop);

// UTF-8 decoded as QString::fromUtf8 decodes it (a byte order mark at the start skipped, each bad
// sequence replaced), into a text made `room` characters large (at least the bytes' count) and
// then cut to what was decoded, so that a caller may ask for room to grow the text in place.
// `bad`, when given, tells whether a bad sequence came before the end (a sequence cut off by the
// end, as a download cut short leaves one, is not counted).
QString Utf8(QByteArrayView bytes, qsizetype room, LoadStop::Watch* stop, bool* bad = nullptr);

}  // namespace ChunkedText
