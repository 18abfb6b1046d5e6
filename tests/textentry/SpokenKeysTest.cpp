/*
 * Keys are pressed in one-line and multi-line boxes, and the exact list of utterances is compared,
 * along with the text and the caret. lineEdit and plainEdit set up a box with a text and a caret
 * position, at the end of the text if none is given. spoken() hands over what was said since it
 * was last called and empties the list, so a bare call throws away the speech of a step that only
 * prepares the next one. Some keys speak at their key-down and others at their key-up, which is
 * why a few tests send the two halves apart.
 */
#include "TextEntryFixture.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "textentry/mSpeakTextBox.h"

#include <QTest>

namespace {

class SpokenKeysTest : public TextEntryTest {
protected:
    // An utterance is compared as a number, a tab and its text. Echoes of editing and caret keys
    // carry 300 and commands carry 0, so the right words under the wrong number still fail.
    QString line(const QString& text) { return QStringLiteral("300\t") + text; }
    QString command(const QString& text) { return QStringLiteral("0\t") + text; }
};

}  // namespace

// The key's name is said on the first of several presses in a row only: from "abc" come the name
// with "c", then "b" alone.
TEST_F(SpokenKeysTest, BackspaceSpeaksTheCharacterAboutToGoWithTheWordOnTheFirstPress)
{
    QLineEdit* edit = lineEdit(QStringLiteral("abc"));
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(spoken(), (QStringList{line(e(Caption::BackspaceKey) + QStringLiteral(" c")), line(QStringLiteral("b"))}));
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    // Another key between two Backspaces ends the run. Left and Right bring the caret back to
    // where it was, behind "a", but the next Backspace names the key again.
    press(Qt::Key_Left);
    spoken();
    press(Qt::Key_Right);
    spoken();
    // The first character of a one-line box: the caret comes to the beginning.
    press(Qt::Key_Backspace);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::BackspaceKey) + QStringLiteral(" a ") + e(Caption::StartOfLine))});
    press(Qt::Key_Backspace);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::Empty))});

    // A caret at the start of a box that has text is silent, unlike the empty box above, which
    // says it is empty.
    lineEdit(QStringLiteral("abc"), 0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(spoken(), QStringList());
}

TEST_F(SpokenKeysTest, BackspaceInAMultiLineBoxTellsTheLineAndTextBeginnings)
{
    // Position 4 counts the line break: a=0, b=1, break=2, c=3, d=4. Taking "c" away leaves the
    // caret at 3, the start of a line but not of the text.
    QPlainTextEdit* edit = plainEdit(QStringLiteral("ab\ncd"), 4);  // before "d"
    press(Qt::Key_Backspace);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::BackspaceKey) + QStringLiteral(" c ") + e(Caption::StartOfLine))});
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ab\nd"));
    // Here the caret comes to position 0. A multi-line box calls that the top of the text, where a
    // one-line box says start of line.
    plainEdit(QStringLiteral("ab"), 1);
    press(Qt::Key_Backspace);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::BackspaceKey) + QStringLiteral(" a ") + e(Caption::TopOfText))});
}

TEST_F(SpokenKeysTest, TheFirstPressWordTakesTheToneOfTheCharactersFirstPart)
{
    set(Option::CaretPitchMarks, QStringLiteral("1"));
    // The pitch mark goes in front of the key's name, not between the name and the character, so
    // both are said in the same tone.
    lineEdit(QStringLiteral("ab"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("&&pitch;0") + e(Caption::BackspaceKey) + QStringLiteral(" b"))});
}

TEST_F(SpokenKeysTest, DeleteSpeaksTheCharacterAfterTheCaret)
{
    QLineEdit* edit = lineEdit(QStringLiteral("abc"), 1);
    press(Qt::Key_Delete);
    press(Qt::Key_Delete);
    EXPECT_EQ(spoken(), (QStringList{line(e(Caption::DeleteKey) + QStringLiteral(" b")), line(QStringLiteral("c"))}));
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    // The caret keys make the next Delete a first press again and leave the caret behind the last
    // character, "a".
    press(Qt::Key_Home);
    spoken();
    press(Qt::Key_End);
    spoken();
    press(Qt::Key_Delete);  // at the end: the word alone
    // The separating space stays although no character follows it.
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::DeleteKey) + QStringLiteral(" "))});
    // In an empty box the word for empty takes the place of the key's name.
    edit->clear();
    press(Qt::Key_Delete);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::Empty))});
}

// The selection has to be looked at before the box handles the key, since afterwards it is gone in
// both cases. These are commands, so they carry 0 where a plain Delete carries 300.
TEST_F(SpokenKeysTest, CtrlDeleteTellsWhetherASelectionGoes)
{
    QLineEdit* edit = lineEdit(QStringLiteral("abc"));
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(e(Caption::NothingSelectedInBox))});
    edit->setSelection(0, 2);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(e(Caption::DeleteKey))});
}

TEST_F(SpokenKeysTest, HomeAndEndAreSpokenAtTheirKeyDown)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int entry;  // 0: nothing
    } cases[] = {
        {Qt::Key_Home, Qt::NoModifier, 181}, {Qt::Key_End, Qt::NoModifier, 182},
        {Qt::Key_Home, Qt::ControlModifier, 184}, {Qt::Key_End, Qt::ControlModifier, 185},
        {Qt::Key_Home, Qt::ShiftModifier, 0}, {Qt::Key_End, Qt::AltModifier, 0},
    };
    for (const Case& c : cases) {
        // The caret starts inside the second line, between "c" and "d", so that each of the plain
        // and Ctrl keys has somewhere to go.
        plainEdit(QStringLiteral("ab\ncd"), 4);
        keyDown(c.key, c.mods);
        // Checked before the key-up is sent: a word that came only on release would fail here.
        // What the release itself may add is thrown away below.
        EXPECT_EQ(spoken(), c.entry ? QStringList{line(e(c.entry))} : QStringList()) << c.entry;
        keyUp(c.key, c.mods);
        spoken();
    }
    // With a screen reader that reads boxes itself, the key is left to that reader and nothing is
    // said twice.
    srSpeech.editReadSR = true;
    lineEdit(QStringLiteral("ab"));
    press(Qt::Key_Home);
    EXPECT_EQ(spoken(), QStringList());
}

TEST_F(SpokenKeysTest, ArrowsSpeakTheCharacterRightOfTheCaretAfterTheMove)
{
    // From 1 the caret goes to 0, then 1, then 2. The character to its right is "a", then "b",
    // then none, which is said as a space before the end-of-line word.
    lineEdit(QStringLiteral("ab"), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("a ") + e(Caption::StartOfLine))});
    press(Qt::Key_Right);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("b"))});
    press(Qt::Key_Right);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral(" ") + e(Caption::EndOfLine))});

    // From 4 to 3 the caret reaches the start of the second line only. The words for the top and
    // bottom of the text are kept for the two ends of the whole text.
    plainEdit(QStringLiteral("ab\ncd"), 4);
    press(Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("c ") + e(Caption::StartOfLine))});
    press(Qt::Key_End, Qt::ControlModifier);
    spoken();
    press(Qt::Key_Right);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral(" ") + e(Caption::BottomOfText))});
    press(Qt::Key_Home, Qt::ControlModifier);
    spoken();
    // The caret is already at 0 and cannot move, yet the key still answers with the character
    // there and the place. The same holds for Right at the very end.
    press(Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("a ") + e(Caption::TopOfText))});
}

TEST_F(SpokenKeysTest, TheCaretMoveReadingFollowsItsSettings)
{
    set(Option::CaretReadingStyle, QStringLiteral("1"));  // not the plain reading
    set(Option::CaretDetail, QStringLiteral("1"));  // phonetic
    // The caret goes from 2 to 1, so "b" is read, in its phonetic form. The screen reader flag
    // then silences the next move whatever these settings are.
    lineEdit(QStringLiteral("ab"), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("Pb|"))});
    srSpeech.editReadSR = true;
    press(Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList());
}

TEST_F(SpokenKeysTest, UpAndDownReadTheRestOfTheLine)
{
    set(Option::LineNumbers, QStringLiteral("0"));
    // The caret starts in column 0, so the rest of the line is the whole line. A line that has a
    // break is read with it as "\r\n"; the last line has none and gives "EF" alone.
    plainEdit(QStringLiteral("ab\ncd\n\nef"), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("CD\r\n"))});
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::BlankLine))});
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("EF"))});
    press(Qt::Key_Down);  // the caret stays on the last line
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::LastLine))});
    // Up from "ef" lands on the empty third line. It is named as blank, because reading its text
    // would give silence.
    press(Qt::Key_Up);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::BlankLine))});
    press(Qt::Key_Home, Qt::ControlModifier);
    spoken();
    // The caret stood at the start when the last key came up: Up does not move it.
    press(Qt::Key_Up);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::FirstLine))});

    // Nothing after the caret on its line.
    plainEdit(QStringLiteral("ab\nxyz"));
    press(Qt::Key_Up);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::LineEnd))});
}

// The number counts from 1 and stands before the text. When Down cannot move, the same line is
// read again with its number, which already tells the user that the caret stayed.
TEST_F(SpokenKeysTest, UpAndDownWithLineNumbers)
{
    set(Option::LineNumbers, QStringLiteral("1"));
    plainEdit(QStringLiteral("ab\ncd"), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("2") + e(Caption::RowSuffix) + QStringLiteral("CD"))});
    press(Qt::Key_Down);  // never the last-line word
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("2") + e(Caption::RowSuffix) + QStringLiteral("CD"))});
}

TEST_F(SpokenKeysTest, CtrlArrowsMoveByClauseAndTheBoxNeverSeesTheKeyDown)
{
    // The caret stops are 0, 2 and 3: the blank between the two words is a clause of its own and
    // is read as a space.
    QLineEdit* edit = lineEdit(QStringLiteral("東京 大阪"), 0);
    keyDown(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList());  // the clause waits for the key-up
    // The caret has moved at key-down although nothing is said yet. Stopping at 2 shows that the
    // box did not act on the key as well.
    EXPECT_EQ(edit->cursorPosition(), 2);  // Qt's own word move would stop at 3
    keyUp(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("clause: "))});
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("clause:大阪"))});
    EXPECT_EQ(edit->cursorPosition(), 3);
    press(Qt::Key_Right, Qt::ControlModifier);  // nothing more: the caret stays, nothing is said
    EXPECT_EQ(spoken(), QStringList());
    EXPECT_EQ(edit->cursorPosition(), 3);
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("clause: "))});
    EXPECT_EQ(edit->cursorPosition(), 2);

    // At the start of the text there is no clause to the left: no move and no speech.
    edit = lineEdit(QStringLiteral("abc"), 0);
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList());
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// In the Japanese interface Latin words are moved over and named by words, as in the English
// one; Japanese text keeps its clauses.
TEST_F(SpokenKeysTest, CtrlArrowsMoveOverLatinTextByWords)
{
    // In "harbour guide at dawn" the words start at 0, 8, 14 and 17, and the length is 21. In "東京
    // guide" the blank is at 2 and "guide" starts at 3, so Left from 6, inside the word, stops at
    // 3, and Left from 3 stops at the blank.
    const struct {
        QString text;
        int from;
        int key;
        QString said;  // "" for silence
        int caret;
    } steps[] = {
        {QStringLiteral("harbour guide at dawn"), 0, Qt::Key_Right, QStringLiteral("GUIDE"), 8},
        {QStringLiteral("harbour guide at dawn"), 8, Qt::Key_Right, QStringLiteral("AT"), 14},
        {QStringLiteral("harbour guide at dawn"), 14, Qt::Key_Right, QStringLiteral("DAWN"), 17},
        {QStringLiteral("harbour guide at dawn"), 17, Qt::Key_Right, QString(), 17},
        {QStringLiteral("harbour guide at dawn"), 21, Qt::Key_Left, QStringLiteral("DAWN"), 17},
        {QStringLiteral("harbour guide at dawn"), 8, Qt::Key_Left, QStringLiteral("HARBOUR"), 0},
        // Across a script change the clause rule reads the Japanese side.
        {QStringLiteral("guide 東京"), 0, Qt::Key_Right, QStringLiteral("clause: "), 5},
        {QStringLiteral("東京 guide"), 6, Qt::Key_Left, QStringLiteral("GUIDE"), 3},
        {QStringLiteral("東京 guide"), 3, Qt::Key_Left, QStringLiteral("clause: "), 2},
        {QStringLiteral("東京 guide now"), 3, Qt::Key_Right, QStringLiteral("NOW"), 9},
    };
    for (const auto& s : steps) {
        // Each row gets a box and caret of its own, so a wrong move in one row cannot carry over
        // into the next.
        QLineEdit* edit = lineEdit(s.text, s.from);
        press(s.key, Qt::ControlModifier);
        EXPECT_EQ(spoken(), s.said.isEmpty() ? QStringList() : QStringList{command(s.said)})
            << s.text.toStdString() << " from " << s.from;
        EXPECT_EQ(edit->cursorPosition(), s.caret) << s.text.toStdString() << " from " << s.from;
    }
}

TEST_F(SpokenKeysTest, CtrlShiftArrowsMoveBySentenceAndParagraph)
{
    QLineEdit* edit = lineEdit(QStringLiteral("今日は晴れ。明日は雨？"), 0);
    // The first sentence with its full stop fills positions 0 to 5, so the next one starts at 6.
    // The sentence the caret arrives at is read, including its closing mark.
    press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("明日は雨？"))});
    EXPECT_EQ(edit->cursorPosition(), 6);
    // Shift is part of the command here. If the key also reached the box, the move would select
    // the text it passes over.
    EXPECT_FALSE(edit->hasSelectedText());
    press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("今日は晴れ。"))});
    EXPECT_EQ(edit->cursorPosition(), 0);

    // The paragraphs start at 0, 4 and 8, with an empty line between them. One followed by a break
    // is read with a "\r" at its end; the last one has no such mark.
    QPlainTextEdit* plain = plainEdit(QStringLiteral("p1\n\np2\n\np3"), 0);
    press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("p2\r"))});
    EXPECT_EQ(plain->textCursor().position(), 4);
    press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("p3"))});
    press(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("p2\r"))});
    EXPECT_EQ(plain->textCursor().position(), 4);
}

TEST_F(SpokenKeysTest, ReleasingShiftSpeaksTheSelection)
{
    lineEdit(QStringLiteral("abcd"), 0);
    // Shift goes down in the box before the caret moves, which is what makes its release worth
    // telling. The speech of the three moves is dropped, so that only the selection, "abc", is
    // left to compare.
    keyDown(Qt::Key_Shift);
    for (int i = 0; i < 3; ++i)
        pressHeld(Qt::Key_Right, Qt::ShiftModifier);
    spoken();
    keyUp(Qt::Key_Shift);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("abc"))});
}

// Shift+Tab into a box: the focus selected the text and Shift, held since before the box, is let
// go in it. That selected nothing, so nothing cuts the box's announcement.
TEST_F(SpokenKeysTest, ReleasingAShiftPressedOutsideTheBoxSaysNothing)
{
    QLineEdit* edit = lineEdit(QStringLiteral("abcd"), 0);
    // There is a selection when Shift comes up, just as in the test before. Only the missing
    // key-down makes the difference, so the selection alone must not decide.
    edit->selectAll();
    spoken();
    keyUp(Qt::Key_Shift);
    EXPECT_EQ(spoken(), QStringList());
}

TEST_F(SpokenKeysTest, AltKeysOnlyPassThrough)
{
    // The caret stands between the two characters, where a plain Left would move and speak.
    QLineEdit* edit = lineEdit(QStringLiteral("ab"), 1);
    press(Qt::Key_Down, Qt::AltModifier);
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(spoken(), QStringList());
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}
