#include "TextEntryFixture.h"

#include "textentry/mSpeakTextBox.h"

using namespace mSpeakTextBox;

namespace {

struct DiffCase {
    const char16_t* now;
    const char16_t* before;
    const char16_t* added;
    const char16_t* removed;
};

}  // namespace

TEST(TextHelpers, DiffStringGivesTheChangedMiddle)
{
    const DiffCase cases[] = {
        {u"ab", u"a", u"b", u""},        // grew at the end
        {u"ac", u"abc", u"", u"b"},      // lost one inside
        {u"aa", u"a", u"a", u""},        // one character became two equal ones
        {u"abc", u"abc", u"", u""},      // equal
        {u"かな", u"か", u"な", u""},
        {u"xbz", u"xyz", u"b", u"y"},    // replaced
        {u"", u"abc", u"", u"abc"},
        {u"abab", u"ab", u"a", u""},     // the common ends overlap: the added part starts at i
    };
    for (const DiffCase& c : cases) {
        QString added = QStringLiteral("junk");
        QString removed = QStringLiteral("junk");
        Diff_String(QString::fromUtf16(c.now), QString::fromUtf16(c.before), added, removed);
        EXPECT_EQ(added, QString::fromUtf16(c.added)) << QString::fromUtf16(c.now).toStdString();
        EXPECT_EQ(removed, QString::fromUtf16(c.removed)) << QString::fromUtf16(c.now).toStdString();
    }
}

TEST(TextHelpers, LineTextWholeBeforeAndAfterTheCaret)
{
    const QString text = QStringLiteral("one\r\ntwo\r\nthree");
    struct Case {
        int caret;
        int mode;
        const char* want;
    } cases[] = {
        {5, 0, "two"}, {5, 1, ""}, {5, 2, "two"},    // at the start of a line
        {8, 2, ""}, {8, 1, "two"}, {8, 0, "two"},    // at its end
        {6, 1, "t"}, {6, 2, "wo"},
        {0, 0, "one"}, {15, 0, "three"}, {15, 1, "three"}, {3, 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextHelpers::Get_LineText(text, c.caret, c.mode), QString::fromLatin1(c.want))
            << c.caret << " mode " << c.mode;
}

TEST(TextHelpers, LastWordEndsAtTheCaret)
{
    EXPECT_EQ(TextHelpers::Get_LastWord(QStringLiteral("the cat"), 7), QStringLiteral("cat"));
    EXPECT_EQ(TextHelpers::Get_LastWord(QStringLiteral("the cat "), 8), QString());
    EXPECT_EQ(TextHelpers::Get_LastWord(QStringLiteral("a,b.c"), 5), QStringLiteral("c"));
    EXPECT_EQ(TextHelpers::Get_LastWord(QStringLiteral("x"), 0), QString());
    // LF does not end a word, so a word at a line's start keeps the break's LF.
    EXPECT_EQ(TextHelpers::Get_LastWord(QStringLiteral("one\r\ntwo"), 8), QStringLiteral("\ntwo"));
}

TEST(TextHelpers, ParagraphsAreSeparatedByEmptyLines)
{
    const QString text = QStringLiteral("p1 a\r\np1 b\r\n\r\n  p2\r\n\r\np3");
    int found = 0;
    // Forward from the start: the second paragraph's first line, blanks skipped.
    EXPECT_EQ(TextHelpers::Get_Paragraph(text, 1, false, found), QStringLiteral("p2\r"));
    EXPECT_EQ(found, 17);
    EXPECT_EQ(TextHelpers::Get_Paragraph(text, 17, false, found), QStringLiteral("p3"));
    EXPECT_EQ(found, 23);
    // No empty line after the position: nothing, the position comes back.
    EXPECT_EQ(TextHelpers::Get_Paragraph(text, 23, false, found), QString());
    EXPECT_EQ(found, 23);
    // Backwards from inside the third paragraph's line: that paragraph; from its start: the one before.
    EXPECT_EQ(TextHelpers::Get_Paragraph(text, 24, true, found), QStringLiteral("p3"));
    EXPECT_EQ(found, 23);
    EXPECT_EQ(TextHelpers::Get_Paragraph(text, 23, true, found), QStringLiteral("p2\r"));
    EXPECT_EQ(found, 17);
    EXPECT_EQ(TextHelpers::Get_Paragraph(text, 17, true, found), QStringLiteral("p1 a\r"));
    EXPECT_EQ(found, 1);
    // Past the end of the text.
    EXPECT_EQ(TextHelpers::Get_Paragraph(text, 25, false, found), QString());
    EXPECT_EQ(found, 25);
    EXPECT_EQ(TextHelpers::Get_Paragraph(QString(), 1, true, found), QString());
}

TEST(TextHelpers, SentencesEndAtTheTerminators)
{
    const QString text = QStringLiteral("今日は晴れ。。明日は雨？ ok");
    int found = 0;
    // Forward from the start: the second sentence with its terminator; a run of terminators is one end.
    EXPECT_EQ(TextHelpers::Get_Sentence(text, 1, false, found), QStringLiteral("明日は雨？"));
    EXPECT_EQ(found, 8);
    // Backwards from the first character of the second sentence: the first one with its terminator.
    EXPECT_EQ(TextHelpers::Get_Sentence(text, 8, true, found), QStringLiteral("今日は晴れ。"));
    EXPECT_EQ(found, 1);
    // No terminator after the position.
    EXPECT_EQ(TextHelpers::Get_Sentence(text, 14, false, found), QString());
    EXPECT_EQ(found, 14);
    EXPECT_EQ(TextHelpers::Get_Sentence(text, 16, false, found), QString());
    EXPECT_EQ(found, 16);
    // The ASCII full stop ends no sentence.
    EXPECT_EQ(TextHelpers::Get_Sentence(QStringLiteral("a. b! c"), 1, false, found), QStringLiteral("c"));
    EXPECT_EQ(found, 7);
}

class QuotedTextTest : public TextEntryTest {};

TEST_F(QuotedTextTest, QuotedCopyGoesOneLevelDeeperThanTheCaretLine)
{
    plainEdit(QStringLiteral("plain line"), 0);
    EXPECT_EQ(Make_QuotedText(QString()), QString());
    EXPECT_EQ(Make_QuotedText(QStringLiteral("one\r\ntwo")), QStringLiteral("> one\r\n> two"));
    EXPECT_EQ(Make_QuotedText(QStringLiteral("one\r\n>two")), QStringLiteral("> one\r\n>>two"));
    // The caret's line is quoted: its marks (up to the quoted text) go before the first line.
    plainEdit(QStringLiteral("first\nRe: >>\tquoted"), 8);
    EXPECT_EQ(Make_QuotedText(QStringLiteral("x\r\ny")), QStringLiteral("> Re: >>\tx\r\n> y"));
}

TEST(TextHelpers, ByteLengthCountsDoubleByteCharactersTwice)
{
    EXPECT_EQ(Get_ByteLength(QString()), 0);
    EXPECT_EQ(Get_ByteLength(QStringLiteral("aあｱ\r\n")), 6);
}
