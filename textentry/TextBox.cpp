/*
 * Wraps a one-line or multi-line Qt edit so that callers meet one kind of text and one way of
 * counting positions. TextBox::wrap picks the adapter, which asks the widget anew at each call and
 * keeps no copy of the text. The multi-line adapter converts breaks and positions on the way in
 * and out. The caret width from before a widening is kept in a dynamic property of the widget, so
 * another wrapper of the same box can restore it.
 */
#include "textentry/TextBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

namespace {

// The width the box's caret had before the first change, so that it can be given back.
const char* const kOwnCaretWidth = "ferlaneOwnCaretWidth";

// A QLineEdit draws its caret as wide as its style says; this style says what we want.
class CaretWidthStyle : public QProxyStyle {
public:
    // The box becomes the parent because setStyle takes no ownership: the style is deleted with
    // the box, and setCursorWidth can look it up among the children.
    explicit CaretWidthStyle(QObject* owner)
    {
        setParent(owner);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth && width > 0)
            return width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int width = 0;
};

// CR LF has to go first: if lone CRs were replaced before it, "a\r\nb" would come out with two
// breaks.
QString toBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

class LineEditBox final : public TextBox {
public:
    explicit LineEditBox(QLineEdit* edit) : m_edit(edit) {}
    QWidget* widget() const override { return m_edit; }
    bool isMultiLine() const override { return false; }
    bool isReadOnly() const override { return m_edit->isReadOnly(); }
    QString text() const override { return m_edit->text(); }
    void setText(const QString& text) override { m_edit->setText(text); }
    // QLineEdit tells only the caret and the two ends of the selection, so the anchor is the end
    // where the caret is not: for 2 to 5 with the caret at 2 it is 5.
    int anchor() const override
    {
        if (!m_edit->hasSelectedText())
            return m_edit->cursorPosition();
        return m_edit->cursorPosition() == m_edit->selectionStart() ? m_edit->selectionEnd()
                                                                     : m_edit->selectionStart();
    }
    int caret() const override { return m_edit->cursorPosition(); }
    void setSelection(int anchor, int caret) override
    {
        const int size = static_cast<int>(m_edit->text().size());
        anchor = qBound(0, anchor, size);
        caret = qBound(0, caret, size);
        // A negative length keeps the caret at the left end: anchor 5 and caret 2 become
        // setSelection(5, -3).
        if (anchor == caret)
            m_edit->setCursorPosition(caret);
        else
            m_edit->setSelection(anchor, caret - anchor);
    }
    void replaceSelection(const QString& text) override { m_edit->insert(text); }
    bool isModified() const override { return m_edit->isModified(); }
    void setModified(bool modified) override { m_edit->setModified(modified); }
    int firstVisibleLine() const override { return 0; }
    void scrollBy(int, int) override {}
    void ensureCaretVisible() override { m_edit->update(); }
    int cursorWidth() const override
    {
        return m_edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, m_edit);
    }
    void setCursorWidth(int width) override
    {
        auto* style = m_edit->findChild<CaretWidthStyle*>(QString(), Qt::FindDirectChildrenOnly);
        if (!style) {
            // A box with a style of its own keeps it; only the application's style is wrapped.
            if (m_edit->style() != QApplication::style())
                return;
            style = new CaretWidthStyle(m_edit);
            m_edit->setStyle(style);
        }
        style->width = width;
        m_edit->update();
    }

private:
    QLineEdit* m_edit;
};

class PlainTextBox final : public TextBox {
public:
    explicit PlainTextBox(QPlainTextEdit* edit) : m_edit(edit) {}
    QWidget* widget() const override { return m_edit; }
    bool isMultiLine() const override { return true; }
    bool isReadOnly() const override { return m_edit->isReadOnly(); }
    QString text() const override
    {
        QString text = m_edit->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return text;
    }
    void setText(const QString& text) override
    {
        m_edit->setPlainText(toBreaks(text));
        // setPlainText leaves the caret at the start.
        m_edit->moveCursor(QTextCursor::End);
    }
    int anchor() const override { return toShown(m_edit->textCursor().anchor()); }
    int caret() const override { return toShown(m_edit->textCursor().position()); }
    void setSelection(int anchor, int caret) override
    {
        const QString shown = text();
        QTextCursor cursor(m_edit->document());
        // The first setPosition moves both ends and the second only the caret, so the anchor must
        // come first.
        cursor.setPosition(fromShown(shown, anchor));
        cursor.setPosition(fromShown(shown, caret), QTextCursor::KeepAnchor);
        m_edit->setTextCursor(cursor);
    }
    void replaceSelection(const QString& text) override { m_edit->textCursor().insertText(toBreaks(text)); }
    bool isModified() const override { return m_edit->document()->isModified(); }
    void setModified(bool modified) override { m_edit->document()->setModified(modified); }
    // Counts blocks, not screen rows: a wrapped line is still one.
    int firstVisibleLine() const override { return m_edit->cursorForPosition(QPoint(0, 0)).blockNumber(); }
    void scrollBy(int columns, int lines) override
    {
        QScrollBar* across = m_edit->horizontalScrollBar();
        across->setValue(across->value() + columns * m_edit->fontMetrics().averageCharWidth());
        QScrollBar* down = m_edit->verticalScrollBar();
        down->setValue(down->value() + lines);
    }
    void ensureCaretVisible() override { m_edit->ensureCursorVisible(); }
    int cursorWidth() const override { return m_edit->cursorWidth(); }
    void setCursorWidth(int width) override { m_edit->setCursorWidth(width); }

private:
    // Qt counts a line break as one character; the shown text as two.
    // Each block before the position's block ends in one break.
    int toShown(int position) const
    {
        // With "ab", a break and "cd", the c is at 3 for Qt, in block 1, and so at 4 in the shown
        // text. qMax covers a position outside the document, whose block number is -1.
        return position + qMax(0, m_edit->document()->findBlock(position).blockNumber());
    }
    static int fromShown(const QString& shown, int position)
    {
        position = qBound(0, position, static_cast<int>(shown.size()));
        // Undoes toShown by taking off one for each LF passed: 4 in "ab\r\ncd" gives 3. At 3,
        // between CR and LF, no LF is passed yet, so the test below takes off one for the CR and
        // gives 2.
        int result = position - static_cast<int>(QStringView(shown).left(position).count(QLatin1Char('\n')));
        if (position > 0 && position < shown.size() && shown.at(position - 1) == QLatin1Char('\r')
            && shown.at(position) == QLatin1Char('\n'))
            --result;
        return result;
    }

    QPlainTextEdit* m_edit;
};

}  // namespace

// A null widget fails both casts and gives null. The wrapper does not own the widget and must not
// be used after it is gone.
std::unique_ptr<TextBox> TextBox::wrap(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return std::make_unique<LineEditBox>(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return std::make_unique<PlainTextBox>(plain);
    return nullptr;
}

int TextBox::ownCursorWidth() const
{
    const QVariant own = widget()->property(kOwnCaretWidth);
    return own.isValid() ? own.toInt() : cursorWidth();
}

void TextBox::setWideCaret(int width)
{
    // Recorded only while unset: on a second widening, from 8 to 12, the 8 would otherwise pass
    // for the box's own width.
    if (!widget()->property(kOwnCaretWidth).isValid())
        widget()->setProperty(kOwnCaretWidth, cursorWidth());
    setCursorWidth(width);
}

void TextBox::restoreCaret()
{
    const QVariant own = widget()->property(kOwnCaretWidth);
    if (!own.isValid())
        return;
    setCursorWidth(own.toInt());
    // An invalid QVariant removes the property, so a second restoreCaret does nothing and the next
    // setWideCaret records the width afresh.
    widget()->setProperty(kOwnCaretWidth, QVariant());
}
