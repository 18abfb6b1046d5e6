// The text view (Text_Msg): what it shows and where each of its blocks starts in that text.
#include "shell/MainForm.h"

#include "core/TextBuffers.h"
#include "web/CMessageData.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace shell {

namespace {

// A document's text goes into the view a piece of about this many characters at a time.
constexpr qsizetype kPieceSize = qsizetype(1) << 16;

}  // namespace

void MainForm::Set_MessageText(const QString& text)
{
    Fill_MessageText([&](const std::function<void(const QString&)>& take) { take(text); });
}

void MainForm::Set_MessageDocument(const CMessageData& doc)
{
    Fill_MessageText([&](const std::function<void(const QString&)>& take) { doc.Get_OrgMessagesPieces(kPieceSize, take); });
}

void MainForm::Fill_MessageText(const std::function<void(const std::function<void(const QString&)>&)>& produce)
{
    QTextDocument* document = m_textMsg->document();
    const qsizetype shown = document->characterCount();
    m_textMsg->setPlainText(QString());
    // The view keeps no undo steps of its own text, as when it is given the text whole.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    end.beginEditBlock();
    // The box breaks a block at CR LF, a lone CR or LF and the paragraph separator; no piece
    // ends between the CR and the LF of a break.
    m_msgBlockOffsets = {0};
    qsizetype offset = 0;
    produce([&](const QString& piece) {
        end.insertText(piece);
        const qsizetype n = piece.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = piece.at(i);
            if (c == u'\r' && i + 1 < n && piece.at(i + 1) == u'\n')
                ++i;
            else if (c != u'\r' && c != u'\n' && c != QChar::ParagraphSeparator)
                continue;
            m_msgBlockOffsets.append(static_cast<int>(offset + i + 1));
        }
        offset += n;
    });
    end.endEditBlock();
    document->setUndoRedoEnabled(undo);
    // The text is read from its start, as a text given whole is.
    m_textMsg->moveCursor(QTextCursor::Start);
    // A page's text left the box: what it and the page it came from took goes back to the
    // system, not only to the heap.
    if (qMax(shown, offset) >= TextBuffers::kMinimumKept)
        TextBuffers::ReturnToSystem();
}

}  // namespace shell
