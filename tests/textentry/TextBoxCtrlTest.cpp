/*
 * Binds a controller to a QLineEdit or a QPlainTextEdit and compares the positions, lines and
 * selections it answers with the widget's own state. Initialize has to come first, as every later
 * answer is about the box bound there. Positions count from 0, in characters or in CP932 bytes,
 * and a line break of the multi-line box counts as CR LF although toPlainText() gives a single LF.
 */
#include "textentry/CTextBoxCtrl.h"
#include "textentry/CTextBoxInfo.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// "a", a double-byte character and "b"; the caret before "b".
const QString kMixed = QStringLiteral("aあb");

struct Boxes {
    QLineEdit line;
    QPlainTextEdit plain;
};

}  // namespace

TEST(TextBoxCtrl, InitializeSetsTextOnlyOfAMultiLineBoxAndOnlyWhenGiven)
{
    Boxes b;
    b.line.setText(QStringLiteral("keep"));
    b.plain.setPlainText(QStringLiteral("keep"));
    CTextBoxCtrl tbc;
    tbc.Initialize(&b.line, QStringLiteral("new"));
    EXPECT_EQ(b.line.text(), QStringLiteral("keep"));
    // A null string means that no text was given, so the earlier content has to survive.
    tbc.Initialize(&b.plain, QString());
    EXPECT_EQ(b.plain.toPlainText(), QStringLiteral("keep"));
    tbc.Initialize(&b.plain, QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(b.plain.toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(tbc.Box()->text(), QStringLiteral("one\r\ntwo"));
}

TEST(TextBoxCtrl, PositionsCountCharactersAndCp932BytesInBothBoxes)
{
    Boxes b;
    b.line.setText(kMixed);
    b.line.setCursorPosition(2);
    b.plain.setPlainText(kMixed);
    QTextCursor cursor = b.plain.textCursor();
    cursor.setPosition(2);
    // textCursor() hands out a copy, so the move reaches the widget only when the cursor is set
    // back.
    b.plain.setTextCursor(cursor);
    for (QWidget* w : {static_cast<QWidget*>(&b.line), static_cast<QWidget*>(&b.plain)}) {
        SCOPED_TRACE(w->metaObject()->className());
        CTextBoxCtrl tbc;
        tbc.Initialize(w);
        int start = -1;
        int length = -1;
        // Before the caret stand "a" (1 byte) and "あ" (2 bytes), so character position 2 is byte
        // position 3. The outputs start at -1 so that a call leaving them alone fails here.
        tbc.Get_SelPos_byte(start, length);
        EXPECT_EQ(start, 3);
        EXPECT_EQ(length, 0);
        tbc.Get_SelPos_char(start, length);
        EXPECT_EQ(start, 2);
        EXPECT_EQ(tbc.Get_CaretCol_byte(), 3);
        EXPECT_EQ(tbc.Get_CaretCol_char(), 2);
        EXPECT_EQ(tbc.Get_Length_byte(), 4);

        tbc.Set_SelPos_char(1, 1, false);
        EXPECT_EQ(tbc.Box()->anchor(), 1);
        EXPECT_EQ(tbc.Box()->caret(), 2);
        tbc.Get_SelPos_byte(start, length);
        EXPECT_EQ(start, 1);
        EXPECT_EQ(length, 2);
        // The last argument swaps the ends: the same range 1 to 2 now has its caret at the start.
        tbc.Set_SelPos_char(1, 1, true);
        EXPECT_EQ(tbc.Box()->caret(), 1);
        EXPECT_EQ(tbc.Box()->anchor(), 2);

        tbc.Set_SelPos_char(0, 2, false);
        EXPECT_EQ(tbc.Get_SelString(), QStringLiteral("aあ"));
        // Both ends are limited on their own: -5 and -5 + 2 = -3 each become 0, which selects
        // nothing. Counting the length from the limited start would select two characters.
        tbc.Set_SelPos_char(-5, 2, false);
        EXPECT_EQ(tbc.Box()->caret(), 0);
        EXPECT_EQ(tbc.Get_SelString(), QString());
        tbc.Set_SelPos_char(99, 0, false);
        EXPECT_EQ(tbc.Box()->caret(), 3);
        tbc.Set_SelPos_byte(0, -1, false);
        EXPECT_EQ(tbc.Get_SelString(), kMixed);
    }
}

TEST(TextBoxCtrl, LinesOfAMultiLineBoxCountTheCrLfBreakAsTwo)
{
    QPlainTextEdit plain;
    plain.setPlainText(QStringLiteral("ab\ncd\nあいう"));
    CTextBoxCtrl tbc;
    tbc.Initialize(&plain);
    TextBox* box = tbc.Box();
    EXPECT_EQ(box->text(), QStringLiteral("ab\r\ncd\r\nあいう"));
    EXPECT_EQ(tbc.Get_LineCount(), 3);
    EXPECT_EQ(tbc.Get_LineIndex_char(1), 4);
    EXPECT_EQ(tbc.Get_LineIndex_byte(2), 8);
    EXPECT_EQ(tbc.Get_LineIndex_byte(3), -1);
    EXPECT_EQ(tbc.Get_LineString(2, 0), QStringLiteral("あいう"));
    EXPECT_EQ(tbc.Get_LineLength_byte(9), 6);

    // The caret on the second line, before "d".
    tbc.Set_SelPos_char(5, 0, false);
    EXPECT_EQ(box->caret(), 5);
    EXPECT_EQ(tbc.Get_LineNumber_char(0), 1);  // 0 means the caret's line
    EXPECT_EQ(tbc.Get_LineNumber_byte(-1), 1);
    EXPECT_EQ(tbc.Get_LineNumber_char(9), 2);
    EXPECT_EQ(tbc.Get_LineLength_char(9), 3);
    // This column counts from 1: caret 5 minus line start 4, plus 1.
    EXPECT_EQ(tbc.Get_CurrentCol(), 2);
    tbc.Set_SelPos_char(4, 0, false);
    EXPECT_EQ(tbc.Get_CurrentCol(), 1);
    EXPECT_EQ(tbc.Get_CaretCol_char(), 0);

    // A selection puts the caret's line at the line of its start.
    tbc.Set_SelPos_char(1, 5, false);
    EXPECT_EQ(tbc.Get_LineNumber_byte(-1), 0);
}

TEST(TextBoxCtrl, LineStringCutsAtTheCaretColumn)
{
    QLineEdit line(QStringLiteral("abcd"));
    line.setCursorPosition(2);
    CTextBoxCtrl tbc;
    tbc.Initialize(&line);
    // Mode 1 includes the character at the caret and mode 2 starts with it, so "c" is in both
    // parts.
    EXPECT_EQ(tbc.Get_LineString(-1, 1), QStringLiteral("abc"));
    EXPECT_EQ(tbc.Get_LineString(-1, 2), QStringLiteral("cd"));
    EXPECT_EQ(tbc.Get_LineString(-1, 0), QStringLiteral("abcd"));
    EXPECT_EQ(tbc.Get_LineCount(), 1);
}

TEST(TextBoxCtrl, ReplaceSelectionAndModifyFlag)
{
    Boxes b;
    b.line.setText(QStringLiteral("abc"));
    b.plain.setPlainText(QStringLiteral("abc"));
    for (QWidget* w : {static_cast<QWidget*>(&b.line), static_cast<QWidget*>(&b.plain)}) {
        SCOPED_TRACE(w->metaObject()->className());
        CTextBoxCtrl tbc;
        tbc.Initialize(w);
        tbc.Set_Modify(false);
        tbc.Set_SelPos_char(1, 1, false);
        // A null replacement does not delete the selected "b"; the selection stays too, as the
        // next call replaces just that "b".
        tbc.Replace_Sel(QString());
        EXPECT_EQ(tbc.Box()->text(), QStringLiteral("abc"));
        EXPECT_FALSE(tbc.Get_Modify());
        tbc.Replace_Sel(QStringLiteral("XY"));
        EXPECT_EQ(tbc.Box()->text(), QStringLiteral("aXYc"));
        EXPECT_TRUE(tbc.Get_Modify());
        tbc.Set_Modify(false);
        EXPECT_FALSE(tbc.Get_Modify());
    }
    CTextBoxCtrl tbc;
    tbc.Initialize(&b.plain);
    tbc.Set_SelPos_char(0, 0, false);
    tbc.Replace_Sel(QStringLiteral("1\r\n2"));
    EXPECT_EQ(b.plain.toPlainText(), QStringLiteral("1\n2aXYc"));
}

TEST(TextBoxCtrl, AnUnboundOrVanishedBoxAnswersNothing)
{
    CTextBoxCtrl tbc;
    int start = 7;
    int length = 7;
    tbc.Get_SelPos_byte(start, length);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(tbc.Get_SelString(), QString());
    EXPECT_EQ(tbc.Get_LineCount(), 0);
    {
        // The widget dies at the end of this block while still bound; after that Box() has to be
        // null, not a dangling pointer.
        QLineEdit line(QStringLiteral("x"));
        tbc.Initialize(&line);
        EXPECT_EQ(tbc.Get_Length_byte(), 1);
    }
    EXPECT_EQ(tbc.Box(), nullptr);
    EXPECT_EQ(tbc.Get_Length_byte(), 0);
    tbc.Set_SelPos_char(0, 1, false);
    QWidget other;
    tbc.Initialize(&other);
    EXPECT_EQ(tbc.Box(), nullptr);
}

TEST(TextBoxCtrl, CurrentColumnFollowsThePackedSixteenBitAnswer)
{
    QPlainTextEdit plain;
    plain.setPlainText(QString(70000, QLatin1Char('a')));
    CTextBoxCtrl tbc;
    tbc.Initialize(&plain);
    // 40000 in a signed 16-bit word reads as 40000 - 65536 = -25536; adding 65536 back and
    // counting from 1 gives 40001.
    tbc.Set_SelPos_char(40000, 0, false);
    // The end's high word reads negative past 32767, and the correction gives it back.
    EXPECT_EQ(tbc.Get_CurrentCol(), 40001);
    tbc.Set_SelPos_char(69000, 0, false);
    EXPECT_EQ(tbc.Get_CurrentCol(), 1);  // the control answers -1: end 0
}

TEST(TextBoxInfo, MeasuresTheBoxFont)
{
    QLineEdit line;
    QFont font = line.font();
    font.setPixelSize(30);
    line.setFont(font);
    CTextBoxInfo info;
    EXPECT_EQ(info.Get_TextHeight(), 0);
    info.Initialize(&line);
    EXPECT_EQ(info.Get_TextHeight(), QFontMetrics(font).height());
    EXPECT_EQ(info.Get_TextWidth(), QFontMetrics(font).averageCharWidth());
    EXPECT_GT(info.Get_TextHeight(), 20);
}
