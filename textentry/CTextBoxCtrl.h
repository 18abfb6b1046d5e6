#pragma once

#include "speech/TextSelection.h"
#include "textentry/TextBox.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

// The edit-control operations the program needs of a text box beyond the box's own
// properties: selection, replacing the selection, lines, columns, the modify flag and
// scrolling. The box's text is seen with CR LF line breaks. Every operation says which unit it
// counts in: `_char` operations count UTF-16 units of that text, `_byte` operations count the
// bytes the text takes in the program's ANSI code page (CP932; a double-byte character counts
// two). Lines are the text's lines between its line breaks, 0-based; a line number or position
// of -1 means the caret's line (the line of the selection's start).
class CTextBoxCtrl : public TextSelection {
public:
    // Binds a QLineEdit or QPlainTextEdit, replacing the previous box. A multi-line box also
    // takes `text` when it is not "" (line breaks as CR LF); a one-line box keeps its text.
    void Initialize(QWidget* box, const QString& text = QString());
    // The bound box; null before Initialize or after the box has gone.
    TextBox* Box() const { return m_widget ? m_box.get() : nullptr; }

    void Get_SelPos_byte(int& start_byte, int& length_byte) const;
    void Get_SelPos_char(int& start_char, int& length_char) const;
    QString Get_SelString() const;
    void Replace_Sel(const QString& str);
    // A negative length reaches the end of the text. The caret stands at the start when
    // `caret_left`; the caret is then scrolled into view.
    void Set_SelPos_byte(int start_byte, int length_byte, bool caret_left);
    // A negative start puts the caret at the start of the text, a start past the end at its end.
    void Set_SelPos_char(int start_char, int length_char, bool caret_left) override;
    void Scroll(int cx, int cy);
    void ScrollCaret();
    bool Get_Modify() const;
    void Set_Modify(bool modified);
    int Get_LineCount() const;
    // -1 when the line does not exist.
    int Get_LineIndex_byte(int line_no) const;
    int Get_LineIndex_char(int line_no) const;
    // The line without its break; get_type 1: up to and including the character after the
    // caret's column, 2: from the caret's column on, else the whole line (the column is always
    // taken on the caret's line).
    QString Get_LineString(int line_no, int get_type) const;
    int Get_LineLength_byte(int byte_idx) const;
    int Get_LineLength_char(int char_idx) const;
    int Get_LineNumber_byte(int byte_idx) const;
    int Get_LineNumber_char(int char_idx) const;
    int Get_FirstVisibleLine() const;
    int Get_CaretCol_byte() const;
    int Get_CaretCol_char() const;
    // The 1-based column of the selection's end in the caret's line, as an edit control packs
    // it into 16-bit words (wrong past 65535 bytes, exactly as that control answers).
    int Get_CurrentCol() const;
    int Get_Length_byte() const;

    // The bytes the text takes in the ANSI code page.
    static int Get_ByteLength(const QString& text);
    // A character position as a byte position in the ANSI form of `text`, and back (a byte
    // position inside a double-byte character counts the character as passed).
    static int CharToByte(const QString& text, int char_pos);
    static int ByteToChar(const QString& text, int byte_pos);

private:
    int Get_CharCount(int p, int q) const;
    QString Text() const;
    // The line holding the character position, and the line starts of the text.
    int LineOfChar(const QString& text, int char_pos) const;
    int LineStartChar(const QString& text, int line_no) const;

    QPointer<QWidget> m_widget;
    std::unique_ptr<TextBox> m_box;
};

// The program-wide shared edit-control object, which the speaking window procedure and the
// text viewer bind to their box right before they use it.
CTextBoxCtrl& SharedTextBoxCtrl();
