#pragma once

#include "core/ChunkedText.h"
#include "core/LoadStop.h"

#include <QString>
#include <QStringView>

#include <initializer_list>

// Memory for the whole-text steps of a long conversion (a page turned into a document, say):
// each step reads one text and writes the next, after which the text it read is no longer
// needed. Giving that memory back and asking for new memory for the next step costs more
// than the step itself on a large page (the system hands out fresh, zeroed pages for every
// buffer); here the memory of the text a step has done with is kept, and the next step writes
// into it.
//
// One buffer is kept per thread, and only a large one: smaller texts come from the heap,
// which keeps its freed memory anyway. Nothing is shared: a text still referred to elsewhere
// is never kept.
namespace TextBuffers {

// Texts from this many characters on are worth keeping.
constexpr qsizetype kMinimumKept = qsizetype(1) << 18;

// Makes `next` the text and keeps the memory of the text it replaces.
void Advance(QString& text, QString next);

// Keeps the memory of `text`, which is left empty.
void Recycle(QString& text);

// An empty text with room for at least `capacity` characters: the kept memory when there is
// some, `capacity` is large and at least a quarter of it, and it holds `capacity`; otherwise
// new memory (kept memory too small for a large text is given back first).
QString Take(qsizetype capacity);

// Gives the kept memory back (at the end of a conversion).
void Release();

// Gives the kept memory and every free page of the heap back to the system: for when a page
// has been closed or replaced. The heap otherwise keeps what a large page freed, in holes the
// next page seldom fits, and the program stays as large as its largest page ever was.
void ReturnToSystem();

// The capacity of the kept buffer, 0 when none is kept (tests).
qsizetype KeptCapacity();

// A text rebuilt with some of its ranges replaced, left to right, in reused memory: nothing is
// written before the first replacement, and with none the text itself comes back.
class Spliced {
public:
    // `stop`, when given, is the loop's own watch: should the text outgrow its room, the part
    // written so far is moved to larger memory a piece at a time, looking at the stop between
    // pieces (stopped, the move ends there and the loop's next look ends the loop).
    Spliced(const QString& text, qsizetype room, LoadStop::Watch* stop = nullptr)
        : m_text(text), m_room(room), m_stop(stop)
    {
    }
    // The text from the end of the last replacement up to `from`, then `pieces`; the text
    // goes on at `to`.
    void Replace(qsizetype from, qsizetype to, std::initializer_list<QStringView> pieces)
    {
        if (m_out.isNull())
            m_out = Take(m_room);
        qsizetype added = from - m_copied;
        for (const QStringView piece : pieces)
            added += piece.size();
        if (m_out.size() + added > m_out.capacity())
            Grow(m_out.size() + added);
        m_out.append(QStringView(m_text).sliced(m_copied, from - m_copied));
        for (const QStringView piece : pieces)
            m_out.append(piece);
        m_copied = to;
    }
    // Where the text goes on after the last replacement.
    qsizetype Copied() const { return m_copied; }
    QString Finish()
    {
        if (m_out.isNull())
            return m_text;
        const qsizetype rest = m_text.size() - m_copied;
        if (m_out.size() + rest > m_out.capacity())
            Grow(m_out.size() + rest);
        ChunkedText::AppendInPieces(m_out, QStringView(m_text).sliced(m_copied), m_stop);
        return std::move(m_out);
    }

private:
    void Grow(qsizetype size);

    const QString& m_text;
    qsizetype m_room;
    LoadStop::Watch* m_stop;
    QString m_out;
    qsizetype m_copied = 0;
};

}  // namespace TextBuffers
