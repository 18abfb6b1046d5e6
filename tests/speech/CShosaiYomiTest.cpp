// The detailed-reading table (text tables, cache) and the reading operations built on it.
#include "tests/support/TempHome.h"

#include "core/Cp932.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "speech/CShosaiYomi.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Gives the bytes of a table file: CP932, with CRLF after each line, the last one included.
QByteArray table(const QStringList& lines)
{
    return Cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Five tab-separated fields: the character, its phonetic reading, its plain reading and two
// numbers, the last being the category that decides where one run ends and the next begins. Seven
// of these lines count; an accepted line added here also changes the sum in the entry count test
// and the cache's first bytes.
const QStringList kSingleByte = {
    QStringLiteral("A\tｴｰ ｱﾒﾘｶ\tｴｰ\t1\t4"),
    QStringLiteral("a\t\tｴｰ\t2\t4"),
    QStringLiteral("1\t\tｲﾁ\t0\t7"),
    QStringLiteral("!\t\tﾋﾞｯｸﾘﾏｰｸ\t0\t13"),
    QStringLiteral("(\t\tｶｯｺ\t0\t10"),
    QStringLiteral("ｱ\t\tｱ\t0\t3"),
    QStringLiteral("ﾝ\tﾝﾉｵﾝ\tﾝ\t0\t3"),
    QStringLiteral("B\t\tﾋﾞｰ\t1"),             // four fields: no entry
    QStringLiteral("C\t\tｼｰ\t1\t4\textra"),    // six fields: no entry
};
const QStringList kDoubleByte = {
    QStringLiteral("あ\tｱｻﾋﾉｱ\tｱ\t0\t2"),
    QStringLiteral("ぁ\t\tｱ\t2\t2"),
    QStringLiteral("ア\tｱｻﾋﾉｱ\tｱ\t0\t3"),
    QStringLiteral("ヴ\tｳﾞｧｲｵﾘﾝﾉｳﾞ\tｳﾞ\t0\t3"),
    QStringLiteral("ヲ\tｦﾜﾘﾉｦ\tｦ\t0\t3"),
    QStringLiteral("Ａ\t\tｴｰ\t1\t4"),
    QStringLiteral("！\t\tﾋﾞｯｸﾘﾏｰｸ\t0\t13"),
    QStringLiteral("。\t\tﾏﾙ\t0\t11"),
    QStringLiteral("Α\t\tｱﾙﾌｧ\t1\t5"),
};
// Four fields separated by spaces: the kanji, a second field that the expected readings do not
// show, the word that shows the kanji, and its own reading. Kanji lines carry no category number.
const QStringList kKanji = {
    QStringLiteral("漢 x ｶﾝｼﾞﾉｶﾝ ｶﾝ"),
    QStringLiteral("字 x ｼﾞｶﾝﾉｼﾞ ｼﾞ"),
    QStringLiteral("山 x ﾔﾏ ｻﾝ"),
    QStringLiteral("川 ｶﾜ ｶﾜ"),  // three fields: no entry
};

class ShosaiYomiTest : public ::testing::Test {
protected:
    void SetUp() override { writeJapanese(); }
    void writeJapanese() const
    {
        home.writeFile(QStringLiteral("lang/ja/exp_read.ja"), table(kSingleByte));
        home.writeFile(QStringLiteral("lang/ja/exp_read2.ja"), table(kDoubleByte));
        home.writeFile(QStringLiteral("lang/ja/exp_read3.ja"), table(kKanji));
    }
    void writeEnglish(int lines) const
    {
        QStringList en;
        for (int k = 0; k < lines; ++k) {
            const int ctype = (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') ? 4
                              : k >= '0' && k <= '9'                       ? 7
                                                                           : 13;
            en.append(QStringLiteral("code%1\tphon%1\tread%1\t0\t%2").arg(k).arg(ctype));
            if (k == 50)
                en.append(QStringLiteral("skipped\tline"));
        }
        home.writeFile(QStringLiteral("lang/en/exp_read.en"), table(en));
    }
    // Loading has a side effect: with all three tables present, the first call in a test writes
    // the cache and the next one reads it, so the order of calls matters in the cache tests.
    CShosaiYomi japanese()
    {
        CShosaiYomi y;
        y.InitInstance(true, home.path());
        return y;
    }
    CShosaiYomi english()
    {
        CShosaiYomi y;
        y.InitInstance(false, home.path());
        return y;
    }
    QString cachePath() const { return CShosaiYomi::CachePath(home.path(), true); }

    TempHome home;
};

TEST_F(ShosaiYomiTest, DetailedReadingCases)
{
    CShosaiYomi y = japanese();
    // With the switches off, a new category other than kanji is announced and each reading ends in
    // "|". In "漢アア" the kanji gives its word, the first ア is announced as full-width katakana, and
    // the second, in the same category, gives only "ｱ|". With vc a pitch mark takes the place of
    // the script's name, with normal the separators between the readings go, and max announces the
    // kanji as well. A lone ヴ gets its phonetic reading, but ヴ followed by ア its plain one.
    const struct {
        QString text;
        bool phonetic, normal, vc, max;
        QString expected;
    } cases[] = {
        {QStringLiteral("漢"), false, false, false, false, QStringLiteral("ｶﾝｼﾞﾉｶﾝ|")},
        {QStringLiteral("漢"), true, false, false, false, QStringLiteral("ｶﾝｼﾞﾉｶﾝ|")},
        {QStringLiteral("漢"), false, false, false, true, QStringLiteral("ｶﾝｼﾞｶﾝｼﾞﾉｶﾝ|")},
        {QStringLiteral("漢アア"), false, false, true, false, QStringLiteral("&&pitch;0ｶﾝｼﾞﾉｶﾝ|&&pitch;1ｱ|ｱ|")},
        {QStringLiteral("漢アア"), false, false, false, false, QStringLiteral("ｶﾝｼﾞﾉｶﾝ|ｾﾞﾝｶｸｶﾀｶﾅｱ|ｱ|")},
        {QStringLiteral("あ"), false, false, false, false, QStringLiteral("ﾋﾗｶﾞﾅｱ|")},
        {QStringLiteral("ヴ"), false, false, false, false, QStringLiteral("ｾﾞﾝｶｸｶﾀｶﾅｳﾞｧｲｵﾘﾝﾉｳﾞ|")},
        {QStringLiteral("ヲ"), false, false, false, false, QStringLiteral("ｾﾞﾝｶｸｶﾀｶﾅｦﾜﾘﾉｦ|")},
        {QStringLiteral("ヴア"), false, false, false, false, QStringLiteral("ｾﾞﾝｶｸｶﾀｶﾅｳﾞ|ｱ|")},
        {QStringLiteral("ぁぁ"), false, false, false, false, QStringLiteral("ﾋﾗｶﾞﾅﾁｲｻｲ|ｱ|ｱ|")},
        {QStringLiteral("Aa"), false, false, false, false, QStringLiteral("ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｴｰ|ｴｰ|")},
        {QStringLiteral("Aa"), false, true, false, false, QStringLiteral("ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｴｰｴｰ")},
        {QStringLiteral("A"), true, false, false, false, QStringLiteral("ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｴｰ ｱﾒﾘｶ|")},
        {QStringLiteral("AＡ"), false, false, true, false, QStringLiteral("&&pitch;2ｵｵﾓｼﾞﾉ|ｴｰ|&&pitch;0ｴｰ|")},
        // A character without an entry reads "" and keeps the category before it.
        {QStringLiteral("AZ"), false, false, false, false, QStringLiteral("ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｴｰ||")},
        {QStringLiteral("Α"), false, false, false, false, QStringLiteral("ｷﾞﾘｼｬｵｵﾓｼﾞﾉ|ｱﾙﾌｧ|")},
        {QStringLiteral("\r\n\t"), false, false, false, false, QStringLiteral("ﾊﾝｶｸｶｲｷﾞｮｰ|ｶｲｷﾞｮｰ|ﾀﾌﾞ|")},
        {QString(), false, false, false, false, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(y.Get_ShosaiYomi(c.text, c.phonetic, c.normal, c.vc, c.max), c.expected)
            << c.text.toStdString() << " phonetic " << c.phonetic << " normal " << c.normal
            << " vc " << c.vc << " max " << c.max;
}

TEST_F(ShosaiYomiTest, LinesWithoutExactlyTheirFieldsTakeNoEntryNumber)
{
    CShosaiYomi y = japanese();
    // 3 fixed entries, 7 single-byte, 9 double-byte and 3 kanji lines.
    EXPECT_EQ(y.Count(), 3 + 7 + 9 + 3);
    // A character without an entry still gives its separator, so the result is "|" and not empty.
    EXPECT_EQ(y.Get_ShosaiYomi(QStringLiteral("B"), false, false, false, false), QStringLiteral("|"));
    EXPECT_EQ(y.Get_ShosaiYomi(QStringLiteral("川"), false, false, false, false), QStringLiteral("|"));
}

TEST_F(ShosaiYomiTest, OtherLanguagesLeaveDetailedAndSmoothReadingAlone)
{
    writeEnglish(100);
    CShosaiYomi y = english();
    // Even with switches on, the text comes back unchanged; clause walking still works, here
    // finding "12" at position 3, counted from 1.
    EXPECT_EQ(y.Get_ShosaiYomi(QStringLiteral("Ab!"), false, false, true, true), QStringLiteral("Ab!"));
    EXPECT_EQ(y.Get_NamerakaYomi(QStringLiteral("a!!!"), QStringLiteral("1"), QStringLiteral("1"),
                                 QStringLiteral("1")),
              QStringLiteral("a!!!"));
    int next = 0;
    EXPECT_EQ(y.Get_NextClause(QStringLiteral("ab12"), 1, false, next), QStringLiteral("12"));
    EXPECT_EQ(next, 3);
}

TEST_F(ShosaiYomiTest, EnglishTableNumbersItsAcceptedLinesFromCodeZero)
{
    writeEnglish(100);
    CShosaiYomi y = english();
    // Codes index the accepted lines from 0, so 100 lines cover codes up to 99 and code 100 is
    // past the end. Code 0 has a line but still reads as nothing, and values outside the range
    // give an empty string. The capital gets a pitch mark although both switches are off.
    EXPECT_EQ(y.Get_AsciiYomi(65, false, false), QStringLiteral("&&pitch;2read65"));
    EXPECT_EQ(y.Get_AsciiYomi(97, true, true), QStringLiteral("phon97"));
    EXPECT_EQ(y.Get_AsciiYomi(51, false, false), QStringLiteral("read51"));
    EXPECT_EQ(y.Get_AsciiYomi(99, false, false), QStringLiteral("read99"));
    EXPECT_EQ(y.Get_AsciiYomi(0, false, false), QString());
    EXPECT_EQ(y.Get_AsciiYomi(100, false, false), QString());
    EXPECT_EQ(y.Get_AsciiYomi(256, false, false), QString());
    EXPECT_EQ(y.Get_AsciiYomi(-1, false, false), QString());
}

TEST_F(ShosaiYomiTest, TypingEchoInJapanese)
{
    CShosaiYomi y = japanese();
    // Echo ends without the separator that detailed reading adds after the last character, and a
    // key without an entry gives an empty string, not "|". Code 13 has a reading though the tables
    // above hold no line for it.
    EXPECT_EQ(y.Get_AsciiYomi('A', false, false), QStringLiteral("ﾊﾝｶｸｵｵﾓｼﾞﾉ|ｴｰ"));
    EXPECT_EQ(y.Get_AsciiYomi('A', true, true), QStringLiteral("&&pitch;2ｵｵﾓｼﾞﾉ|ｴｰ ｱﾒﾘｶ"));
    EXPECT_EQ(y.Get_AsciiYomi('1', false, false), QStringLiteral("ﾊﾝｶｸｲﾁ"));
    EXPECT_EQ(y.Get_AsciiYomi(13, false, false), QStringLiteral("ﾊﾝｶｸｶｲｷﾞｮｰ"));
    EXPECT_EQ(y.Get_AsciiYomi('Z', false, false), QString());
}

TEST_F(ShosaiYomiTest, SmoothReadingCases)
{
    CShosaiYomi y = japanese();
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0");
    // Each switch lets one category be read: kuten 11, kakko 10, kigou 13; characters not covered
    // stay as they are. Four equal symbols in a row become one reading and the count, while three
    // are read out one by one. In "!！" the readings agree but the characters differ, so each is
    // read as a run of its own.
    const struct {
        QString text, kuten, kakko, kigou, expected;
    } cases[] = {
        {QStringLiteral("a!!(。"), zero, zero, zero, QStringLiteral("a!!(。")},
        {QStringLiteral("!!!!"), zero, zero, one, QStringLiteral("ﾋﾞｯｸﾘﾏｰｸ|が4個|")},
        {QStringLiteral("!!!"), zero, zero, one, QStringLiteral("ﾋﾞｯｸﾘﾏｰｸ|ﾋﾞｯｸﾘﾏｰｸﾋﾞｯｸﾘﾏｰｸ")},
        {QStringLiteral("!!"), zero, zero, one, QStringLiteral("ﾋﾞｯｸﾘﾏｰｸ|ﾋﾞｯｸﾘﾏｰｸ")},
        {QStringLiteral("あ。("), one, zero, zero, QStringLiteral("あﾏﾙ|(")},
        {QStringLiteral("あ。("), zero, one, zero, QStringLiteral("あ。ｶｯｺ|")},
        {QStringLiteral("aa!a"), one, one, one, QStringLiteral("aaﾋﾞｯｸﾘﾏｰｸ|a")},
        {QStringLiteral("!！"), zero, zero, one, QStringLiteral("ﾋﾞｯｸﾘﾏｰｸ|ﾋﾞｯｸﾘﾏｰｸ|")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(y.Get_NamerakaYomi(c.text, c.kuten, c.kakko, c.kigou), c.expected)
            << c.text.toStdString();
}

TEST_F(ShosaiYomiTest, ClauseReadingWalksRunsOfOneCategory)
{
    CShosaiYomi y = japanese();
    const QString text = QStringLiteral("漢字あアA");
    // Positions count from 1, so the text is 漢字 at 1, あ at 3, ア at 4 and A at 5. Forward from 1
    // skips the rest of the kanji run and lands on 3; backward from 4, the start of ア's run, gives
    // the run before it, also 3. With no run in that direction the text is empty and next equals
    // the starting position.
    const struct {
        int pos;
        bool back;
        QString expected;
        int next;
    } cases[] = {
        {1, false, QStringLiteral("あ"), 3},
        {3, false, QStringLiteral("ア"), 4},
        {5, false, QString(), 5},  // inside the last run
        {4, true, QStringLiteral("あ"), 3},  // first of its run: the run before it
        {5, true, QStringLiteral("ア"), 4},
        {2, true, QString(), 2},  // inside the first run
        {1, true, QString(), 1},
    };
    for (const auto& c : cases) {
        // -7 cannot be a position, so it shows whether the method wrote to next.
        int next = -7;
        EXPECT_EQ(y.Get_NextClause(text, c.pos, c.back, next), c.expected) << c.pos << c.back;
        EXPECT_EQ(next, c.next) << c.pos << c.back;
    }
    int next = -7;
    // Positions 0 and 6 lie outside the five characters, and next is then left untouched.
    EXPECT_EQ(y.Get_NextClause(text, 0, false, next), QString());
    EXPECT_EQ(y.Get_NextClause(text, 6, true, next), QString());
    EXPECT_EQ(next, -7);

    EXPECT_EQ(y.Get_NextClause(QStringLiteral("漢\r\nあ"), 1, false, next), QStringLiteral("ｶｲｷﾞｮｰ"));
    EXPECT_EQ(next, 2);
    EXPECT_EQ(y.Get_NextClause(QStringLiteral("漢!!!!"), 1, false, next), QStringLiteral("ﾋﾞｯｸﾘﾏｰｸ|が4個|"));
    // Characters without an entry at the start of a walk join the run that follows them; in
    // the smooth reading they count as symbols without a reading.
    EXPECT_EQ(y.Get_NextClause(QStringLiteral("漢ZZあ漢"), 1, false, next), QStringLiteral("|あ"));
    EXPECT_EQ(next, 2);
}

TEST_F(ShosaiYomiTest, SearchLetterCases)
{
    CShosaiYomi y = japanese();
    // The scan goes on until a character yields a letter or digit, and that character replaces the
    // text: "(!A" gives "a" and leaves "A". A kanji answers by its own reading, so 山 gives "s"
    // from ｻﾝ and not "y" from ﾔﾏ. If nothing qualifies, the letter is empty and the text keeps
    // its value.
    const struct {
        QString text, letter, written_back;
    } cases[] = {
        {QStringLiteral("(!A"), QStringLiteral("a"), QStringLiteral("A")},
        {QStringLiteral("Ａ"), QStringLiteral("a"), QStringLiteral("Ａ")},
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("字"), QStringLiteral("j"), QStringLiteral("字")},
        {QStringLiteral("漢字"), QStringLiteral("k"), QStringLiteral("漢")},
        {QStringLiteral("。山"), QStringLiteral("s"), QStringLiteral("山")},
        {QStringLiteral("ぁ"), QStringLiteral("a"), QStringLiteral("ぁ")},
        {QStringLiteral("ヴ"), QStringLiteral("v"), QStringLiteral("ヴ")},
        {QStringLiteral("ヲ"), QStringLiteral("w"), QStringLiteral("ヲ")},
        {QStringLiteral("!"), QString(), QStringLiteral("!")},
        {QStringLiteral("Α"), QString(), QStringLiteral("Α")},
        {QStringLiteral("川"), QString(), QStringLiteral("川")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(y.Get_CharAlphaNumeric(text), c.letter) << c.text.toStdString();
        EXPECT_EQ(text, c.written_back) << c.text.toStdString();
    }
}

TEST_F(ShosaiYomiTest, CacheIsWrittenOnceAndWinsOverEditedTables)
{
    CShosaiYomi first = japanese();
    EXPECT_EQ(first.LoadedFrom(), QStringLiteral("tables"));
    const QByteArray cache = home.readFile(QStringLiteral("lang/ja/exp_read.ja.bin"));
    // count, then the descriptor of the first array: one dimension of 7511 elements from 0.
    ASSERT_GE(cache.size(), 12);
    // The numbers are little-endian: 0x16 is 22, the sum 3 + 7 + 9 + 3 of the entry count test,
    // and 0x1d57 is 7511.
    EXPECT_EQ(cache.left(12), QByteArray::fromHex("1600" "0100" "571d0000" "00000000"));

    home.writeFile(QStringLiteral("lang/ja/exp_read3.ja"), table({QStringLiteral("漢 x ｵﾄｺ ｵﾄｺ")}));
    CShosaiYomi second = japanese();
    EXPECT_EQ(second.LoadedFrom(), QStringLiteral("cache"));
    EXPECT_EQ(second.Get_ShosaiYomi(QStringLiteral("漢"), false, false, false, false), QStringLiteral("ｶﾝｼﾞﾉｶﾝ|"));
    EXPECT_EQ(second.Count(), first.Count());

    QFile::remove(cachePath());
    CShosaiYomi third = japanese();
    EXPECT_EQ(third.LoadedFrom(), QStringLiteral("tables"));
    EXPECT_EQ(third.Get_ShosaiYomi(QStringLiteral("漢"), false, false, false, false), QStringLiteral("ｵﾄｺ|"));
}

TEST_F(ShosaiYomiTest, CacheThatDoesNotFitIsRebuiltFromTheTables)
{
    japanese();
    const QByteArray good = home.readFile(QStringLiteral("lang/ja/exp_read.ja.bin"));
    QByteArray badIndex = good;
    // The last ANSI index cell names an entry past the table.
    badIndex[badIndex.size() - 1] = 0x7f;
    QByteArray badDescriptor = good;
    // Byte 4 is the low byte of the element count, so 0x57 turning into 0x58 claims 7512 elements
    // instead of 7511.
    badDescriptor[4] = 0x58;
    // The others are cut in half, one byte too long, empty, or nothing but two bytes of 0xff. Each
    // must be rejected as a whole and replaced by the same bytes as before, which also shows that
    // building the cache is repeatable.
    const QByteArray damaged[] = {good.left(good.size() / 2), good + QByteArray("x"), badIndex,
                                  badDescriptor, QByteArray(), QByteArray::fromHex("ffff")};
    for (const QByteArray& bytes : damaged) {
        home.writeFile(QStringLiteral("lang/ja/exp_read.ja.bin"), bytes);
        CShosaiYomi y = japanese();
        EXPECT_EQ(y.LoadedFrom(), QStringLiteral("tables")) << bytes.size();
        EXPECT_EQ(y.Get_ShosaiYomi(QStringLiteral("字"), false, false, false, false), QStringLiteral("ｼﾞｶﾝﾉｼﾞ|"));
        EXPECT_EQ(home.readFile(QStringLiteral("lang/ja/exp_read.ja.bin")), good);
    }
}

TEST_F(ShosaiYomiTest, CacheWriteThatFailsLeavesNoPartialCache)
{
    // The switch acts beyond this one object, so it goes back off right after the load; left on,
    // it would also break later cache writes.
    platform::setAtomicWriteFailsBeforeRename(true);
    CShosaiYomi y = japanese();
    platform::setAtomicWriteFailsBeforeRename(false);
    EXPECT_EQ(y.Get_ShosaiYomi(QStringLiteral("字"), false, false, false, false), QStringLiteral("ｼﾞｶﾝﾉｼﾞ|"));
    EXPECT_FALSE(home.exists(QStringLiteral("lang/ja/exp_read.ja.bin")));
    EXPECT_EQ(japanese().LoadedFrom(), QStringLiteral("tables"));
}

TEST_F(ShosaiYomiTest, MissingTableIsUsedAsFarAsItGoesButNotCached)
{
    // A cache wins over the tables, so one built from this incomplete set would hide the kanji
    // table even after the file came back.
    QFile::remove(home.path(QStringLiteral("lang/ja/exp_read3.ja")));
    CShosaiYomi y = japanese();
    EXPECT_EQ(y.LoadedFrom(), QStringLiteral("tables (incomplete)"));
    EXPECT_EQ(y.Get_ShosaiYomi(QStringLiteral("あ"), false, false, false, false), QStringLiteral("ﾋﾗｶﾞﾅｱ|"));
    EXPECT_FALSE(home.exists(QStringLiteral("lang/ja/exp_read.ja.bin")));
}

}  // namespace

namespace {

// The tables the program ships, copied into a private program folder.
class ShippedTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Working on copies also sends the cache that loading writes into the private folder and
        // not among the shipped files.
        const QString shipped = platform::shippedDataFolder();
        for (const char* name : {"lang/ja/exp_read.ja", "lang/ja/exp_read2.ja", "lang/ja/exp_read3.ja",
                                 "lang/en/exp_read.en"}) {
            QFile file(shipped + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            home.writeFile(QLatin1String(name), file.readAll());
        }
    }
    TempHome home;
};

TEST_F(ShippedTablesTest, JapaneseTablesGiveEveryCp932CharacterAReading)
{
    CShosaiYomi y;
    y.InitInstance(true, home.path());
    EXPECT_EQ(y.LoadedFrom(), QStringLiteral("tables"));
    EXPECT_LE(y.Count(), CShosaiYomi::kMaxEntry);
    QStringList missing;
    // Runs over ASCII and the half-width katakana; 0x7f to 0xa0 holds no printable single-byte
    // character in CP932.
    for (int b = 0x20; b <= 0xdf; ++b) {
        if (b >= 0x7f && b <= 0xa0)
            continue;
        const QString c = Cp932::decode(QByteArray(1, static_cast<char>(b)));
        // Normal mode adds no closing separator, so an unread character leaves an empty string;
        // otherwise it would give "|" and not count as missing.
        if (y.Get_ShosaiYomi(c, false, true, false, false).isEmpty())
            missing.append(c);
    }
    // Every double-byte character of the JIS rows (symbols, kana, letters, kanji levels 1 and 2).
    for (int hi = 0x81; hi <= 0xea; ++hi) {
        if (hi >= 0xa0 && hi <= 0xdf)
            continue;
        for (int lo = 0x40; lo <= 0xfc; ++lo) {
            const QByteArray bytes{static_cast<char>(hi), static_cast<char>(lo)};
            const QString c = Cp932::decode(bytes);
            // Keeps only pairs that stand for one character and encode back to the same two bytes,
            // which drops undefined codes and the duplicates CP932 holds.
            if (c.size() != 1 || c == QStringLiteral("?") || Cp932::encode(c) != bytes)
                continue;
            if (y.Get_ShosaiYomi(c, false, true, false, false).isEmpty())
                missing.append(c);
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();

    // A kanji reads as a word that shows it, then its own reading.
    EXPECT_TRUE(y.Get_ShosaiYomi(QStringLiteral("漢"), false, false, false, false).endsWith(QStringLiteral("ﾉｶﾝ|")));
    // The opening bracket yields no letter, so the search moves on to the kanji.
    QString text = QStringLiteral("「字」");
    EXPECT_EQ(y.Get_CharAlphaNumeric(text), QStringLiteral("j"));
    // "ヴ" is read in detail by its phonetic reading.
    EXPECT_EQ(y.Get_ShosaiYomi(QStringLiteral("ヴ"), false, false, false, false),
              QStringLiteral("ｾﾞﾝｶｸｶﾀｶﾅｳｴﾉﾉｳﾆﾃﾝﾃﾝ|"));
}

TEST_F(ShippedTablesTest, LongMixedTextIsReadAndWalkedClauseByClause)
{
    CShosaiYomi y;
    y.InitInstance(true, home.path());
    // The kanji table itself is a long text of kanji, spaces, half-width kana and letters.
    const QString text = Cp932::decode(home.readFile(QStringLiteral("lang/ja/exp_read3.ja")));
    ASSERT_GT(text.size(), 50000);
    const QString detailed = y.Get_ShosaiYomi(text, false, false, true, false);
    EXPECT_GT(detailed.size(), text.size());
    EXPECT_FALSE(y.Get_NamerakaYomi(text, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")).isEmpty());
    int pos = 1;
    int clauses = 0;
    for (;;) {
        int next = 0;
        y.Get_NextClause(text, pos, false, next);
        // In the last run next comes back equal to pos, which ends the walk; a step that failed to
        // advance would stop it too instead of looping for ever.
        if (next <= pos)
            break;
        pos = next;
        ++clauses;
    }
    EXPECT_GT(clauses, 6000);
    int back = 0;
    // pos is now the start of the last run, so one step back must land earlier.
    y.Get_NextClause(text, pos, true, back);
    EXPECT_LT(back, pos);
}

TEST_F(ShippedTablesTest, EnglishTableNamesEverySingleByteCode)
{
    CShosaiYomi y;
    y.InitInstance(false, home.path());
    EXPECT_EQ(y.LoadedFrom(), QStringLiteral("tables"));
    EXPECT_EQ(y.Get_AsciiYomi('A', false, false), QStringLiteral("&&pitch;2A"));
    EXPECT_EQ(y.Get_AsciiYomi('a', true, false), QStringLiteral("alfa"));
    EXPECT_EQ(y.Get_AsciiYomi('!', false, false), QStringLiteral("exclamation mark"));
    // Starts at 1 because code 0 gives an empty string even when the table has a line for it.
    for (int code = 1; code < 256; ++code)
        EXPECT_FALSE(y.Get_AsciiYomi(code, false, false).isEmpty()) << code;
}

}  // namespace
