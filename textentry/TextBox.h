#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QWidget;

// One text box as the speaking text entry sees it: a QLineEdit or a QPlainTextEdit presented
// with CR LF line breaks, positions counted in UTF-16 units of that presented text. A
// position that falls between the CR and the LF of a break counts as the break's start.
class TextBox {
public:
    virtual ~TextBox() = default;

    // A wrapper for a QLineEdit or a QPlainTextEdit (or a class derived from them); null for
    // any other widget.
    static std::unique_ptr<TextBox> wrap(QWidget* widget);

    virtual QWidget* widget() const = 0;
    virtual bool isMultiLine() const = 0;
    virtual bool isReadOnly() const = 0;
    // The text with CR LF line breaks.
    virtual QString text() const = 0;
    // Replaces the whole text (CR LF, CR or LF breaks); the caret goes to the end.
    virtual void setText(const QString& text) = 0;
    // The selection as anchor and caret; equal when nothing is selected.
    virtual int anchor() const = 0;
    virtual int caret() const = 0;
    virtual void setSelection(int anchor, int caret) = 0;
    // Types the text over the selection, as one step the user can undo.
    virtual void replaceSelection(const QString& text) = 0;
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
    // The first line shown (0 for a one-line box).
    virtual int firstVisibleLine() const = 0;
    // Scrolls by characters across and lines down.
    virtual void scrollBy(int columns, int lines) = 0;
    virtual void ensureCaretVisible() = 0;
    // The caret's width in pixels.
    virtual int cursorWidth() const = 0;

    // The wide caret: the box's own width is kept the first time and given back by
    // restoreCaret.
    void setWideCaret(int width);
    void restoreCaret();
    int ownCursorWidth() const;

    int selStart() const { return qMin(anchor(), caret()); }
    int selLength() const { return qAbs(caret() - anchor()); }

protected:
    virtual void setCursorWidth(int width) = 0;
};
