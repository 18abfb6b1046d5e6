/*
 * Checks what is spoken while text goes into a hooked box, by typed keys or through an input
 * method. Input method events are built by hand: preedit() shows reading input, convert() shows
 * clauses with one highlighted, and commit() delivers the result. Since spoken() empties the
 * record, a bare call to it throws away the speech of a preparing step. The Japanese tests use
 * TypingTest, and the typing echo by characters and words is tested with the English interface.
 */
#include "TextEntryFixture.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "textentry/mSpeakTextBox.h"

#include <QInputMethodEvent>
#include <QTest>
#include <QTextCharFormat>

namespace {

class TypingTest : public TextEntryTest {
protected:
    QString line(const QString& text) { return QStringLiteral("300\t") + text; }
    // Matches the fake reading with pitch marks only: "かな" becomes "&&pitch;0か&&pitch;0な".
    QString pitched(const QString& text)
    {
        QString out;
        for (QChar c : text)
            out += QStringLiteral("&&pitch;0") + c;
        return out;
    }

    // The input method shows `text` as reading input, its cursor at `cursor`.
    void preedit(const QString& text, int cursor)
    {
        // The attribute's length of 1 keeps the cursor visible; Qt takes 0 as a hidden cursor.
        QInputMethodEvent event(text, {{QInputMethodEvent::Cursor, cursor, 1, QVariant()}});
        QCoreApplication::sendEvent(box, &event);
    }
    // The input method converts: one run per clause, clause `target` highlighted.
    void convert(const QString& text, const QList<QPair<int, int>>& clauses, int target)
    {
        QList<QInputMethodEvent::Attribute> attributes;
        for (int i = 0; i < clauses.size(); ++i) {
            QTextCharFormat format;
            format.setFontUnderline(true);
            // The background is the only thing that sets the target clause apart, as all clauses
            // are underlined.
            if (i == target)
                format.setBackground(Qt::darkBlue);
            attributes.append({QInputMethodEvent::TextFormat, clauses[i].first, clauses[i].second, format});
        }
        QInputMethodEvent event(text, attributes);
        QCoreApplication::sendEvent(box, &event);
    }
    void commit(const QString& text, const QString& next_preedit = QString())
    {
        // One event carries both the result and the composition that follows it; with the default
        // empty next_preedit the commit also ends the composition.
        QInputMethodEvent event(next_preedit, {});
        event.setCommitString(text);
        QCoreApplication::sendEvent(box, &event);
    }
};


class EnglishInterface : public TextEntryTest {
protected:
    EnglishInterface() : TextEntryTest(QStringLiteral("en")) {}
};

}  // namespace

TEST_F(TypingTest, TypedCharactersAreEchoedWithTheirReading)
{
    QLineEdit* edit = lineEdit();
    type(QStringLiteral("a1"));
    EXPECT_EQ(spoken(), (QStringList{line(QStringLiteral("a")), line(QStringLiteral("1"))}));
    EXPECT_EQ(edit->text(), QStringLiteral("a1"));
    press(Qt::Key_Return);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("enter"))});
    edit->setReadOnly(true);
    type(QStringLiteral("b"));
    EXPECT_EQ(spoken(), QStringList());
    edit->setReadOnly(false);
    // Read-only is lifted first, so the silence that follows comes from the screen reader flag
    // alone.
    srSpeech.editReadSR = true;
    type(QStringLiteral("b"));
    EXPECT_EQ(spoken(), QStringList());
}

TEST_F(TypingTest, CapsLockSaysItsNewState)
{
    lineEdit();
    press(Qt::Key_CapsLock);  // it was off
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::CapsLockOn))});
    // The last argument is the event's native modifiers. Here the answer is "off", while the press
    // above, sent without them, gave "on".
    QKeyEvent on(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, 0, 0, 0x2);
    QCoreApplication::sendEvent(box, &on);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::CapsLockOff))});
}

TEST_F(TypingTest, ReadingInputSpeaksEachAddedAndRemovedPart)
{
    lineEdit();
    preedit(QStringLiteral("か"), 1);
    preedit(QStringLiteral("かな"), 2);
    EXPECT_EQ(spoken(), (QStringList{line(pitched(QStringLiteral("か"))), line(pitched(QStringLiteral("な")))}));
    // Backspace inside the composition: removed before the cursor.
    preedit(QStringLiteral("か"), 1);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::BackspaceKey) + QStringLiteral("な"))});
    preedit(QStringLiteral("かな"), 2);
    spoken();
    // The cursor moves: the character at it; Delete after it: removed after the cursor.
    preedit(QStringLiteral("かな"), 0);
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("か"))});
    // The text loses "か" while the cursor stays at 0, so the lost part lay after the cursor and is
    // told as Delete. In the step with "か" and cursor 1, the lost "な" ended at the cursor and was
    // told as Backspace.
    preedit(QStringLiteral("な"), 0);
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::DeleteKey) + QStringLiteral("か"))});
    EXPECT_TRUE(mSpeakTextBox::IsImeComposing());
}

TEST_F(TypingTest, TheResultIsSpokenOnceSmoothlyRead)
{
    QLineEdit* edit = lineEdit();
    preedit(QStringLiteral("きょう"), 3);
    spoken();
    commit(QStringLiteral("今日abc"));
    // The capitals come from the fake smooth reading and show that this reading was used; the box
    // itself keeps "今日abc".
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("今日ABC"))});
    EXPECT_EQ(edit->text(), QStringLiteral("今日abc"));
    EXPECT_FALSE(mSpeakTextBox::IsImeComposing());
    press(Qt::Key_Return);  // its key-down clears the result-spoken flag
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("enter"))});
    // A result and a new composition in one event: both are told, in order.
    commit(QStringLiteral("は"), QStringLiteral("て"));
    EXPECT_EQ(spoken(), (QStringList{line(QStringLiteral("は")), line(pitched(QStringLiteral("て")))}));
}

TEST_F(TypingTest, ACompositionEndingWithoutResultSaysSo)
{
    lineEdit();
    QInputMethodEvent empty;
    QCoreApplication::sendEvent(box, &empty);  // no composition was open: nothing
    EXPECT_EQ(spoken(), QStringList());
    preedit(QStringLiteral("か"), 1);
    spoken();
    QCoreApplication::sendEvent(box, &empty);
    // Told once the events already waiting have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(spoken(), QStringList{line(e(Caption::InputCancelled))});
    EXPECT_FALSE(mSpeakTextBox::IsImeComposing());
}

TEST_F(TypingTest, AnEmptiedCompositionThatGoesOnAtOnceIsNoEnd)
{
    // ibus empties the composition before each change of it, in one burst of messages.
    lineEdit();
    preedit(QStringLiteral("に"), 1);
    spoken();
    QInputMethodEvent empty;
    QCoreApplication::sendEvent(box, &empty);
    preedit(QStringLiteral("にh"), 2);
    QCoreApplication::processEvents();
    // Only "h" is new when "にh" is compared with the "に" from before the emptying. A comparison
    // with the empty text would speak "に" again, and an end told at once would add the cancel
    // message.
    EXPECT_EQ(spoken(), QStringList{line(QStringLiteral("&&pitch;0h"))});
    EXPECT_TRUE(mSpeakTextBox::IsImeComposing());
}

TEST_F(TypingTest, WhatIsReadWhileConvertingFollowsTheEchoMode)
{
    const QString whole = QStringLiteral("今日は晴れ");
    const QList<QPair<int, int>> clauses = {{0, 3}, {3, 2}};
    // The three steps highlight clause 0, clause 0 again and clause 1. Mode 0 reads the
    // highlighted clause each time and mode 3 the whole text each time. Modes 1 and 2 both begin
    // with the whole text and read the new clause when the highlight moves; they differ in the
    // repeated step, where 1 gives the whole text and 2 the clause.
    struct Case {
        const char* mode;
        QStringList said;  // first step (clause 1), the same clause again, the next clause
    } cases[] = {
        {"0", {QStringLiteral("今日は|"), QStringLiteral("今日は|"), QStringLiteral("晴れ|")}},
        {"1", {whole + "|", whole + "|", QStringLiteral("晴れ|")}},
        {"2", {whole + "|", QStringLiteral("今日は|"), QStringLiteral("晴れ|")}},
        {"3", {whole + "|", whole + "|", whole + "|"}},
    };
    for (const Case& c : cases) {
        set(Option::EchoMode, QLatin1String(c.mode));
        lineEdit();
        preedit(QStringLiteral("きょうははれ"), 6);
        spoken();
        convert(whole, clauses, 0);
        convert(whole, clauses, 0);
        convert(whole, clauses, 1);
        QStringList want;
        // The "|" in the table is removed and then put after each character, so "晴れ|" is expected
        // as "晴|れ|".
        for (const QString& s : c.said) {
            // The input-method reading: not plain, so each character is followed by "|".
            QString r;
            const QString plain = QString(s).remove(QLatin1Char('|'));
            for (QChar ch : plain)
                r += ch + QStringLiteral("|");
            want.append(line(r));
        }
        EXPECT_EQ(spoken(), want) << c.mode;
        // While converting, keys do nothing of their own.
        press(Qt::Key_Left);
        EXPECT_EQ(spoken(), QStringList()) << c.mode;
        // Closes the composition, so the next mode starts with a new box and nothing left open.
        commit(whole);
        spoken();
        mSpeakTextBox::Unhook_TextBox();
    }
}

TEST_F(EnglishInterface, TypingEchoFollowsItsSetting)
{
    // Setting 1 speaks characters, 2 speaks a word once a blank or comma ends it, and 3 does both.
    // With 3 the blank itself is not spoken after "the", but the comma is joined to its word as
    // "cat ,".
    struct Case {
        const char* setting;
        QStringList said;
    } cases[] = {
        {"0", {}},
        {"1", {"t", "h", "e", "space", "c", "a", "t", ","}},
        {"2", {"the", "cat"}},
        {"3", {"t", "h", "e", "the", "c", "a", "t", "cat ,"}},
    };
    for (const Case& c : cases) {
        set(Option::EnglishTypingEcho, QLatin1String(c.setting));
        lineEdit();
        type(QStringLiteral("the cat,"));
        QStringList want;
        for (const QString& s : c.said)
            want.append(QStringLiteral("300\t") + s);
        EXPECT_EQ(spoken(), want) << c.setting;
    }
}

TEST_F(EnglishInterface, BackspaceEchoIsDroppedOutsideJapanese)
{
    set(Option::EnglishTypingEcho, QStringLiteral("1"));
    lineEdit(QStringLiteral("ab"));
    // In English the fake reading has an answer for code 8, "control 8", so a backspace character
    // that was echoed would show up as a second entry.
    press(Qt::Key_Backspace);
    // The key-down's reading only; the backspace character itself says nothing.
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("300\t") + e(Caption::BackspaceKey) + QStringLiteral(" b")});
}
