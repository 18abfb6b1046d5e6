#include "core/TextBuffers.h"

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace TextBuffers {

namespace {

thread_local QString kept;

}  // namespace

void Advance(QString& text, QString next)
{
    QString old = std::exchange(text, std::move(next));
    Recycle(old);
}

void Recycle(QString& text)
{
    QString old = std::move(text);
    text = QString();
    // A text that shares its memory (with a copy, or with the text that replaces it) or that
    // has none of its own (a literal) is left alone; of two buffers the larger is kept.
    if (!old.isDetached() || old.capacity() < kMinimumKept || old.capacity() <= kept.capacity())
        return;
    old.resize(0);
    kept = std::move(old);
}

QString Take(qsizetype capacity)
{
    QString buffer;
    // A small text, or one far smaller than the kept buffer, gets memory of its own: the
    // kept memory would stay with it for as long as it lives.
    if (capacity >= kMinimumKept && kept.capacity() / 4 <= capacity) {
        buffer = std::exchange(kept, QString());
        // Too small: given back and asked for anew, rather than grown, which would copy all
        // it holds (the allocator mostly hands the same memory back, extended).
        if (buffer.capacity() < capacity)
            buffer = QString();
    }
    buffer.reserve(capacity);
    return buffer;
}

void Release()
{
    kept = QString();
}

void ReturnToSystem()
{
    Release();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

qsizetype KeptCapacity()
{
    return kept.capacity();
}

void Spliced::Grow(qsizetype size)
{
    // Growing in place would copy the whole text written so far at once (large memory comes
    // from the heap, not as pages that could be moved).
    QString written = std::exchange(m_out, QString());
    m_out = Take(std::max(size, written.capacity() + written.capacity() / 2));
    ChunkedText::AppendInPieces(m_out, QStringView(written), m_stop);
    Recycle(written);
}

}  // namespace TextBuffers
