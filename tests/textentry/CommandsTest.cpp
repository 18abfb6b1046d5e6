/*
 * Presses keys in a hooked text box and compares what is spoken, what the box holds and what is
 * stored in the settings, the clipboard and the history file. A test makes its box with lineEdit
 * or plainEdit, sends keys with press, or with keyDown and keyUp where the moment matters, and
 * then asks spoken(). That call hands over what was said since the last call and forgets it, so
 * the order of keys and checks counts. The flags in srSpeech play the part of different screen
 * readers and change who speaks.
 */
#include "TextEntryFixture.h"

#include "core/BookmarkList.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "textentry/mSpeakTextBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace mSpeakTextBox;

namespace {

class CommandsTest : public TextEntryTest {
protected:
    // Expected speech is a number, a tab and the text. Lines read with the arrow keys and the
    // messages of the setting switches carry 300; reading commands, clipboard messages and history
    // entries carry 0.
    QString line(const QString& text) { return QStringLiteral("300\t") + text; }
    QString command(const QString& text) { return QStringLiteral("0\t") + text; }
    // For example walk(2, "h2") expects the history caption followed directly by "2 h2", with the
    // number 0 and a tab in front.
    QString walk(int n, const QString& text) { return command(e(Caption::HistoryPrefix) + QString::number(n) + QLatin1Char(' ') + text); }
    // Add_History puts the new text first, so the list is stored from its end. With h1, h2, h3 the
    // calls are h3, h2, h1, and h1 becomes entry 1.
    void storeHistory(const QStringList& newestFirst)
    {
        for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
            Add_History(*it, FindHistory, QString());
    }
};

}  // namespace

// Ctrl+1 to 3 read the text whole, up to the caret and from it; Ctrl+4 to 6 do the same for the
// line. Letters are expected in upper case and a line break as CR LF. Row and column count from 1:
// the second line starts at position 3, so caret 4 is column 2. The text has 6 bytes because its
// break counts as two: 2 + 2 + 2.
TEST_F(CommandsTest, ReadingCommandsWaitForTheKeyUp)
{
    // Caret before "d" on the second line.
    plainEdit(QStringLiteral("ab\ncd"), 4);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString said;
    } cases[] = {
        {Qt::Key_1, Qt::ControlModifier, QStringLiteral("AB\r\nCD")},
        {Qt::Key_2, Qt::ControlModifier, QStringLiteral("AB\r\nC")},
        {Qt::Key_3, Qt::ControlModifier, QStringLiteral("D")},
        {Qt::Key_4, Qt::ControlModifier, QStringLiteral("CD")},
        {Qt::Key_5, Qt::ControlModifier, QStringLiteral("C")},
        {Qt::Key_6, Qt::ControlModifier, QStringLiteral("D")},
        {Qt::Key_7, Qt::ControlModifier, QStringLiteral("2") + e(Caption::RowSuffix) + QStringLiteral("2") + e(Caption::ColumnSuffix)},
        {Qt::Key_P, Qt::ControlModifier, QStringLiteral("2") + e(Caption::RowSuffix) + QStringLiteral("2") + e(Caption::ColumnSuffix)},
        {Qt::Key_8, Qt::ControlModifier, e(Caption::LineHasPrefix) + QStringLiteral("2") + e(Caption::CharactersWord) + QStringLiteral("2") + e(Caption::LineBytesWord)},
        {Qt::Key_9, Qt::ControlModifier, QStringLiteral("M:Pd|")},
        {Qt::Key_0, Qt::ControlModifier, e(Caption::TextHasPrefix) + QStringLiteral("2") + e(Caption::LinesWord) + QStringLiteral("6") + e(Caption::TextBytesWord)},
        {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("AB\r\nCD")},
    };
    // The check between key-down and key-up is the point of the loop: press would send both and
    // hide the moment of speaking.
    for (const Case& c : cases) {
        keyDown(c.key, c.mods);
        EXPECT_EQ(spoken(), QStringList()) << c.key;
        keyUp(c.key, c.mods);
        EXPECT_EQ(spoken(), QStringList{command(c.said)}) << c.key;
    }
    // With KTOS active the key-down speaks at once.
    srSpeech.ktos = true;
    keyDown(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("D"))});
    // The key-up must not say the same thing a second time.
    keyUp(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList());
}

// On empty text these commands stay silent; they do not even report a count of zero.
TEST_F(CommandsTest, ReadingCommandsOnAnEmptyBoxSayNothing)
{
    lineEdit();
    for (int key : {Qt::Key_0, Qt::Key_1, Qt::Key_4, Qt::Key_8, Qt::Key_9})
        press(key, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList());
}

// Unlike the reading commands, the switches act on the key-down. Each one turns its setting over
// and speaks the caption for the new state.
TEST_F(CommandsTest, SettingSwitchesSpeakAtOnce)
{
    lineEdit(QStringLiteral("ab"));
    set(Option::CaretDetail, QStringLiteral("1"));
    keyDown(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::CaretDetailOff))});
    EXPECT_EQ(settings.Get_(Option::CaretDetail), QStringLiteral("0"));
    // The next spoken() holds a single entry, which shows that this key-up added nothing.
    keyUp(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::CaretDetailOn))});
    EXPECT_EQ(settings.Get_(Option::CaretDetail), QStringLiteral("1"));
    // Qt takes Ctrl+Alt for AltGr and types the digit; the switch is what counts here.
    static_cast<QLineEdit*>(box)->setText(QStringLiteral("ab"));

    // Each row gives the key, the number of its setting and the two caption numbers. Key 7 and P
    // share setting 17. Key 6 is not in the table because its setting has four values.
    struct Case {
        int key;
        int setting;
        int off;
        int on;
    } cases[] = {{Qt::Key_2, 14, 193, 194}, {Qt::Key_3, 16, 195, 196}, {Qt::Key_4, 11, 197, 198},
                 {Qt::Key_5, 13, 199, 200}, {Qt::Key_7, 17, 205, 206}, {Qt::Key_P, 17, 205, 206},
                 {Qt::Key_8, 18, 207, 208}, {Qt::Key_9, 19, 209, 210}};
    for (const Case& c : cases) {
        set(c.setting, QStringLiteral("0"));
        // Starting from 0, the first press speaks the "on" caption and the second the "off"
        // caption, which leaves the setting where it began.
        press(c.key, Qt::ControlModifier | Qt::ShiftModifier);
        press(c.key, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(spoken(), (QStringList{line(e(c.on)), line(e(c.off))})) << c.key;
        EXPECT_EQ(settings.Get_(c.setting), QStringLiteral("0"));
    }

    set(Option::EchoMode, QStringLiteral("0"));
    // Four presses go once round: starting at 0 they speak EchoMode0 to EchoMode3 in this order,
    // and the setting is 0 again.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), (QStringList{line(e(Caption::EchoMode0)), line(e(Caption::EchoMode1)), line(e(Caption::EchoMode2)), line(e(Caption::EchoMode3))}));
    EXPECT_EQ(settings.Get_(Option::EchoMode), QStringLiteral("0"));
    set(Option::EchoMode, QStringLiteral("7"));
    // With a value outside 0 to 3 the key neither speaks nor changes the setting.
    press(Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList());
    EXPECT_EQ(settings.Get_(Option::EchoMode), QStringLiteral("7"));

    // A screen reader that reads edit boxes: no switches, the reading commands still work.
    srSpeech.editReadSR = true;
    // CaretDetail was left at 1 above, so a switch that still worked would show as 0.
    press(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spoken(), QStringList());
    EXPECT_EQ(settings.Get_(Option::CaretDetail), QStringLiteral("1"));
    press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("AB"))});
}

// Ctrl+Shift+6 is Ctrl+^ on many keyboards, whose control character is 0x5E - 0x40 = 0x1E. The
// second half puts that character into the box first, and the key has to take it out again and
// leave the caret at the new end, position 2.
TEST_F(CommandsTest, CtrlShift6LeavesTheTextAlone)
{
    QLineEdit* edit = lineEdit(QStringLiteral("ab"));
    press(Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    edit->setText(QStringLiteral("ab") + QChar(0x1E));
    press(Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(edit->cursorPosition(), 2);
}

TEST_F(CommandsTest, ClipboardAndEditingKeys)
{
    // Sixty characters but 90 bytes, as each Japanese letter counts two: 30 + 30 * 2. This tells a
    // byte count from a character count.
    const QString sixty = QString(30, QLatin1Char('x')) + QString(30, QChar(u'あ'));
    QLineEdit* edit = lineEdit(sixty);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(e(Caption::SelectAll))});
    EXPECT_EQ(edit->selectedText(), sixty);
    press(Qt::Key_C, Qt::ControlModifier);
    // Only the first 50 characters are read out, here 30 x and 20 Japanese letters, while the
    // clipboard gets the full text.
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("90") + e(Caption::BytesCopied) + QStringLiteral(" ") + sixty.left(50))});
    EXPECT_FALSE(edit->hasSelectedText());  // collapsed to its end
    EXPECT_EQ(edit->cursorPosition(), 60);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sixty);

    edit->setSelection(0, 3);
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("3") + e(Caption::BytesCut) + QStringLiteral(" xxx"))});
    EXPECT_EQ(edit->text(), sixty.mid(3));

    // The cut left the caret at the start, so the same three letters go back to where they were.
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("3") + e(Caption::BytesPasted) + QStringLiteral(" xxx"))});
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(e(Caption::Undo))});
    // Select all; releasing Shift then speaks the selection.
    press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+X selects and does not cut: the text is still in the box and still selected
    // afterwards.
    EXPECT_EQ(spoken(), (QStringList{command(e(Caption::SelectAllText)), command(edit->text())}));
    EXPECT_TRUE(edit->hasSelectedText());

    // In a read-only box undo and paste change nothing, so they must not be announced either.
    edit->setReadOnly(true);
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList());

    // A screen reader that reads edit boxes but not all of the program's text says the copy itself.
    srSpeech.editReadSR = true;
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList());
}

// The quote marks belong to one copy. The count spoken on copying is that of the unquoted text, 3
// + 2 + 3 = 8 bytes, and no text follows it.
TEST_F(CommandsTest, QuotedCopyIsPastedOnce)
{
    QPlainTextEdit* edit = plainEdit(QStringLiteral("one\ntwo"));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The keys before this have spoken as well, so only the last entry is compared.
    EXPECT_EQ(spoken().last(), command(QStringLiteral("8") + e(Caption::BytesCopiedAsQuote) + QStringLiteral(" ")));
    edit->clear();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("> one\n> two"));
    // After the paste the clipboard itself holds the quoted text, and the spoken byte count is
    // taken from that.
    const QString pasted = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(pasted.startsWith(QStringLiteral("> one")));
    EXPECT_EQ(spoken(), QStringList{command(QString::number(Get_ByteLength(pasted)) + e(Caption::BytesPasted) + QLatin1Char(' ') + pasted)});
    // Text that reaches the clipboard some other way is pasted without marks.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    edit->clear();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("plain"));
}

TEST_F(CommandsTest, CtrlEqualsRepeatsTheFieldAnnouncement)
{
    lineEdit();
    Set_FieldAnnouncement(QStringLiteral("Search word, edit"));
    press(Qt::Key_Equal, Qt::ControlModifier);
    // The announcement is repeated as it was given; it is not put in upper case like text read
    // from the box.
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("Search word, edit"))});
}

// Down goes to older entries and Up back to newer ones, with the user's own text in front of the
// first. That text is kept during the walk and put back at the end of it. An entry reached by a
// step is spoken as stored; one read again because there is no further step comes in upper case.
TEST_F(CommandsTest, HistoryWalkWithUpAndDown)
{
    storeHistory({QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")});
    QLineEdit* edit = lineEdit(QStringLiteral("mine"), -1, FindHistory);
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{walk(1, QStringLiteral("h1"))});
    EXPECT_EQ(edit->text(), QStringLiteral("h1"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{walk(2, QStringLiteral("h2"))});
    press(Qt::Key_Up);
    EXPECT_EQ(spoken(), QStringList{walk(1, QStringLiteral("h1"))});
    press(Qt::Key_Up);
    // Back on the user's own text there is no entry number, so the plain line form is expected.
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("mine"))});
    EXPECT_EQ(edit->text(), QStringLiteral("mine"));
    EXPECT_EQ(History_Index(), 0);
    press(Qt::Key_Up);  // nothing above the user's own text: it is read
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("MINE"))});

    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    // Drops the speech of the three steps so that the next check sees only the fourth Down.
    spoken();
    press(Qt::Key_Down);  // past the oldest: its text again
    EXPECT_EQ(spoken(), QStringList{walk(3, QStringLiteral("H3"))});
    // The walk never writes the file.
    BookmarkList list;
    list.InitInstance(home.path(QStringLiteral("hist/find.hst")), 1, QStringLiteral(","), true);
    // Still the three stored entries: neither the steps nor the text "mine" were added.
    EXPECT_EQ(list.Get_Num(), 3);

    // An empty entry is told as such.
    Add_History(QStringLiteral("x"), FindHistory, QString());
    // A new box starts its own walk, so Down finds the newest entry, x, as number 1.
    lineEdit(QString(), -1, FindHistory);
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{walk(1, QStringLiteral("x"))});
    press(Qt::Key_Up);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::BlankLine))});
}

// Without a history the arrow keys read the line. In an empty box there is no line to read, and
// Down and Up name its end and its start instead.
TEST_F(CommandsTest, WithoutAHistoryUpAndDownReadTheText)
{
    lineEdit(QStringLiteral("abc"));
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("ABC"))});
    lineEdit();
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(spoken(), (QStringList{line(e(Caption::EndOfLine)), line(e(Caption::StartOfLine))}));
    // A screen reader that reads edit boxes speaks the line itself, so this code keeps quiet.
    srSpeech.editReadSR = true;
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList());
}

TEST_F(CommandsTest, CtrlDClearsTheHistory)
{
    storeHistory({QStringLiteral("h1"), QStringLiteral("h2")});
    // Kind 0 means that the box has no history, so Ctrl+D has nothing to clear and says nothing.
    lineEdit(QString(), -1, 0);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList());
    lineEdit(QString(), -1, FindHistory);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(spoken(), QStringList{command(e(Caption::HistoryCleared))});
    BookmarkList list;
    list.InitInstance(home.path(QStringLiteral("hist/find.hst")), 1, QStringLiteral(","), true);
    EXPECT_EQ(list.Get_Num(), 0);
    // With the history empty, Down falls back to reading the box, as in one without a history.
    press(Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::EndOfLine))});
}
