/*
 * Checks a list of records bound to a file: InitInstance loads it and fixes the number of fields,
 * and Add, Clear, Remove, Update and Save write it back. Records and fields count from 1, with
 * element 0 of a record left over as a filler. The first four bytes of a file decide how it is
 * read, while the flag given to InitInstance decides how it is written. Many tests therefore bind
 * a second list to the same path to see what really reached the disk. Others damage or lock the
 * file, or compare the sort with a reference quicksort.
 */
#include "core/BookmarkList.h"

#include "core/Cp932.h"
#include "platform/AtomicFile.h"
#include "tests/support/TempHome.h"
#include "tests/support/UnreadableFile.h"

#include "tests/core/ReferenceQuickSort.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds a record with an empty element 0 in front, so that the first argument becomes field 1,
// where Get_Param looks for it.
QStringList rec(std::initializer_list<const char*> fields)
{
    QStringList r{QString()};
    for (const char* f : fields)
        r.append(QString::fromUtf8(f));
    return r;
}

// The spaces only group the bytes for the reader and are removed before decoding.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

}  // namespace

TEST(BookmarkList, BinaryFormMatchesTheWorkedExampleByteForByte)
{
    TempHome home;
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(home.path("list.bin"), 1, QStringLiteral(","), true));
    ASSERT_TRUE(list.Add(rec({"abc"})));
    ASSERT_TRUE(list.Add(rec({"de"})));
    // All numbers are little-endian. The header is a 1 followed by the record count, then comes an
    // empty entry for record 0. Each record has a 2-byte dimension count, a 4-byte element count
    // and a 4-byte lowest index; each string has a 2-byte length before its bytes. Element 0 is
    // written too, as the zero length before "abc". That makes 8 + 2 + 17 + 16 = 43 bytes.
    const QByteArray expected = hex(
        "01000000 02000000 0000 "
        "0100 02000000 00000000 0000 0300616263 "
        "0100 02000000 00000000 0000 02006465");
    EXPECT_EQ(expected.size(), 43);
    EXPECT_EQ(home.readFile("list.bin"), expected);

    BookmarkList again;
    again.InitInstance(home.path("list.bin"), 1, QStringLiteral(","), true);
    ASSERT_EQ(again.Get_Num(), 2);
    EXPECT_EQ(again.Get_Param(1, 1), QStringLiteral("abc"));
    EXPECT_EQ(again.Get_Param(2, 1), QStringLiteral("de"));
}

TEST(BookmarkList, MissingFileIsAnEmptyListAndTheFirstAddCreatesItInTheChosenForm)
{
    TempHome home;
    for (const bool binary : {true, false}) {
        const QString name = binary ? QStringLiteral("b.lst") : QStringLiteral("t.lst");
        BookmarkList list;
        ASSERT_TRUE(list.InitInstance(home.path(name), 2, QStringLiteral("\t"), binary));
        EXPECT_EQ(list.Get_Num(), 0);
        // Loading must not leave an empty file behind; only the Add below creates one.
        EXPECT_FALSE(home.exists(name));
        ASSERT_TRUE(list.Add(rec({"名前", "x"})));
        const QByteArray bytes = home.readFile(name);
        if (binary)
            EXPECT_EQ(bytes.left(8), hex("01000000 01000000"));
        else
            EXPECT_EQ(bytes, Cp932::encode(QStringLiteral("名前\tx\r\n")));
    }
}

// Later calls on the refused object must fail without creating a file, which is why Save is tried
// as well.
TEST(BookmarkList, FieldCountZeroIsRefusedAndLeavesTheObjectUnbound)
{
    TempHome home;
    BookmarkList list;
    EXPECT_FALSE(list.InitInstance(home.path("x.lst"), 0, QStringLiteral(","), true));
    EXPECT_FALSE(list.Save());
    EXPECT_FALSE(home.exists("x.lst"));
}

TEST(BookmarkList, TextFileIsConvertedToBinaryAndItsBadLineKeptAside)
{
    TempHome home;
    // 9 fields, then a line of 8 fields, then 9 again; LF and CR LF line ends mixed.
    const QByteArray text = Cp932::encode(
        QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9\r\n"
                       "a\tb\tc\td\te\tf\tg\th\n"
                       "\r\n"
                       "一\t二\t三\t四\t五\t六\t七\t八\t九\r\n"));
    ASSERT_TRUE(home.writeFile("action.ja", text));
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(home.path("action.ja"), 9, QStringLiteral("\t"), true));
    // The line of eight fields and the blank line are both dropped, which leaves the first and the
    // last record.
    ASSERT_EQ(list.Get_Num(), 2);
    EXPECT_EQ(list.Get_Param(2, 9), QStringLiteral("九"));
    // The conversion happens inside InitInstance; no Add or Save has run yet.
    EXPECT_EQ(home.readFile("action.ja").left(8), hex("01000000 02000000"));
    // The dropped line is not lost: the delivered text stays beside the file.
    EXPECT_EQ(home.readFile("action.ja.broken"), text);

    // A clean text file is converted without anything kept aside.
    ASSERT_TRUE(home.writeFile("module.ini", Cp932::encode(QStringLiteral("a,b\r\nc,d\r\n"))));
    BookmarkList clean;
    clean.InitInstance(home.path("module.ini"), 2, QStringLiteral(","), true);
    EXPECT_EQ(clean.Get_Num(), 2);
    // The line break at the end of the text does not count as one more, bad line; otherwise
    // ordinary files would be kept aside as well.
    EXPECT_FALSE(home.exists("module.ini.broken"));
}

TEST(BookmarkList, TextFormEscapesDelimiterAndLineBreaks)
{
    TempHome home;
    struct Case {
        const char* what;
        QString stored;   // as written by the list
        QString loaded;   // as read back
    };
    const QList<Case> cases = {
        {"delimiter", QStringLiteral("a,b"), QStringLiteral("a,b")},
        {"lone CR comes back as CR LF", QStringLiteral("x\ry"), QStringLiteral("x\r\ny")},
        {"lone LF comes back as CR LF", QStringLiteral("x\ny"), QStringLiteral("x\r\ny")},
        {"CR LF", QStringLiteral("x\r\ny"), QStringLiteral("x\r\ny")},
    };
    for (const Case& c : cases) {
        BookmarkList list;
        list.InitInstance(home.path("t.txt"), 2, QStringLiteral(","), false);
        // The cases share one file, so the record of the last case must go before the next is
        // added.
        list.Clear();
        ASSERT_TRUE(list.Add(QStringList{QString(), c.stored, QStringLiteral("z")})) << c.what;
        // Reads through a second object, since `list` still holds the unescaped text in memory and
        // would prove nothing about the file.
        BookmarkList back;
        back.InitInstance(home.path("t.txt"), 2, QStringLiteral(","), false);
        ASSERT_EQ(back.Get_Num(), 1) << c.what;
        EXPECT_EQ(back.Get_Param(1, 1), c.loaded) << c.what;
    }
    // A field written by hand as a&com;b loads as a,b.
    ASSERT_TRUE(home.writeFile("h.txt", "a&com;b,c\r\n"));
    BookmarkList hand;
    hand.InitInstance(home.path("h.txt"), 2, QStringLiteral(","), true);
    EXPECT_EQ(hand.Get_Param(1, 1), QStringLiteral("a,b"));
}

// With nothing to split at, a line is one field, commas and spaces included. That suits a list of
// one field; a list of two fields has to drop such a line.
TEST(BookmarkList, EmptyDelimiterKeepsEachLineWhole)
{
    TempHome home;
    ASSERT_TRUE(home.writeFile("one.txt", "a,b c\r\nsecond\r\n"));
    BookmarkList one;
    one.InitInstance(home.path("one.txt"), 1, QString(), false);
    ASSERT_EQ(one.Get_Num(), 2) << "a line without a delimiter to split at is one field";
    EXPECT_EQ(one.Get_Param(1, 1), QStringLiteral("a,b c"));
    EXPECT_FALSE(one.IsDamaged());
    BookmarkList back;
    back.InitInstance(home.path("one.txt"), 1, QString(), false);
    EXPECT_EQ(back.Get_Param(2, 1), QStringLiteral("second"));

    ASSERT_TRUE(home.writeFile("two.txt", "ab\r\n"));
    BookmarkList two;
    two.InitInstance(home.path("two.txt"), 2, QString(), true);
    EXPECT_EQ(two.Get_Num(), 0) << "one part is not two fields";
}

TEST(BookmarkList, FirstFourBytesOneAlwaysTakeTheBinaryPath)
{
    TempHome home;
    // Clear with saving leaves exactly the 8-byte header, which loads as an empty list.
    BookmarkList list;
    list.InitInstance(home.path("c.bin"), 3, QStringLiteral(","), true);
    list.Add(rec({"a", "b", "c"}));
    list.Clear();
    EXPECT_EQ(home.readFile("c.bin"), hex("01000000 00000000"));
    BookmarkList back;
    // The flag asks for the text form, yet the leading 1 in the file wins. Read as text, the
    // header would be taken for a bad line.
    ASSERT_TRUE(back.InitInstance(home.path("c.bin"), 3, QStringLiteral(","), false));
    EXPECT_EQ(back.Get_Num(), 0);
    EXPECT_FALSE(home.exists("c.bin.broken"));
}

// Clearing writes a bare header, and each later start has to accept it as an empty list, not as
// damage, or history files would be kept aside again and again.
TEST(BookmarkList, AClearedListReloadsCleanThroughEveryClearRestartAddCycle)
{
    TempHome home;
    for (int cycle = 0; cycle < 3; ++cycle) {
        BookmarkList list;
        ASSERT_TRUE(list.InitInstance(home.path("hist.hst"), 1, QStringLiteral(","), true));
        EXPECT_FALSE(list.IsDamaged()) << cycle;
        // The first round starts without a file; later ones find the entry added at the end of the
        // round before.
        EXPECT_EQ(list.Get_Num(), cycle == 0 ? 0 : 1) << cycle;
        list.Clear();
        BookmarkList restarted;
        restarted.InitInstance(home.path("hist.hst"), 1, QStringLiteral(","), true);
        EXPECT_FALSE(restarted.IsDamaged()) << cycle;
        EXPECT_EQ(restarted.Get_Num(), 0) << cycle;
        // Both objects are bound to the same file. The next round expects one record, so
        // destroying the older, cleared list at the end of this round must not write anything.
        ASSERT_TRUE(restarted.Add(rec({"entry"})));
    }
    // The only file left is the list itself, so no round has put a copy aside or left a temporary
    // file.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("hist.hst")});
    // The header with a count of 0 followed by stray bytes is still damage.
    ASSERT_TRUE(home.writeFile("hist.hst", hex("01000000 00000000 05")));
    BookmarkList odd;
    odd.InitInstance(home.path("hist.hst"), 1, QStringLiteral(","), true);
    EXPECT_TRUE(odd.IsDamaged());
}

// A file that exists but cannot be read looks empty to the list. If a save went through, that
// empty view would overwrite the user's data, so the list works in memory only and Save reports
// false.
TEST(BookmarkList, AFileThatCannotBeOpenedIsNeverReplaced)
{
    TempHome home;
    for (const bool binary : {true, false}) {
        const QByteArray original = binary ? hex("01000000 01000000 0000 0100 02000000 00000000 0000 0300 616263")
                                           : QByteArray("abc\r\n");
        ASSERT_TRUE(home.writeFile("module.ini", original));
        {
            // Lives to the end of this block and is destroyed after `list`, so the file is
            // readable again for the checks that follow.
            UnreadableFile locked(home.path("module.ini"));
            BookmarkList list;
            ASSERT_TRUE(list.InitInstance(home.path("module.ini"), 1, QStringLiteral(","), binary));
            EXPECT_EQ(list.Get_Num(), 0) << binary;
            EXPECT_TRUE(list.Add(rec({"new"}))) << binary;  // kept in memory
            EXPECT_FALSE(list.Save()) << binary;
            // Clear would save by default; the comparison below shows that this too leaves the
            // file alone.
            list.Clear();
        }
        EXPECT_EQ(home.readFile("module.ini"), original) << binary;
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("module.ini")});
        BookmarkList readable;
        // Must come after the byte comparison, because loading the text file with the binary flag
        // converts it.
        readable.InitInstance(home.path("module.ini"), 1, QStringLiteral(","), true);
        EXPECT_EQ(readable.Get_Param(1, 1), QStringLiteral("abc")) << binary;
        QFile::remove(home.path("module.ini"));
    }
}

TEST(BookmarkList, DamagedBinaryFileKeepsWhatCouldBeReadAndIsKeptAsideBeforeTheNextSave)
{
    TempHome home;
    BookmarkList list;
    list.InitInstance(home.path("m.bin"), 2, QStringLiteral(","), true);
    // The true holds back the write; the third Add, without it, saves all three records at once.
    list.Add(rec({"one", "1"}), true);
    list.Add(rec({"two", "2"}), true);
    list.Add(rec({"three", "3"}));
    const QByteArray whole = home.readFile("m.bin");

    struct Case {
        const char* what;
        QByteArray bytes;
        int records;
    };
    // Bytes 4 to 7 hold the count, which becomes 2147483647. The loader has to stop where the data
    // ends and must not reserve memory for that many records.
    QByteArray hugeCount = whole;
    hugeCount[4] = '\xFF';
    hugeCount[5] = '\xFF';
    hugeCount[6] = '\xFF';
    hugeCount[7] = '\x7F';
    QByteArray badDims = whole;
    // Byte 8 begins the entry for record 0, ahead of the real records, so nothing after it can be
    // read.
    badDims[8] = '\x05';
    const QList<Case> cases = {
        {"cut in the last record", whole.left(whole.size() - 3), 2},
        {"count far beyond the data", hugeCount, 3},
        {"unknown dimension count", badDims, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(home.writeFile("m.bin", c.bytes));
        // A copy left by the previous case could otherwise satisfy the check on the kept bytes.
        QFile::remove(home.path("m.bin.broken"));
        BookmarkList damaged;
        ASSERT_TRUE(damaged.InitInstance(home.path("m.bin"), 2, QStringLiteral(","), true)) << c.what;
        EXPECT_EQ(damaged.Get_Num(), c.records) << c.what;
        EXPECT_TRUE(damaged.IsDamaged()) << c.what;
        EXPECT_EQ(home.readFile("m.bin"), c.bytes) << c.what << ": loading never writes";
        // The first save after a damaged load puts the old bytes aside and then writes the
        // readable records plus the new one, which turns the file whole again.
        damaged.Add(rec({"new", "9"}));
        EXPECT_EQ(home.readFile("m.bin.broken"), c.bytes) << c.what;
        BookmarkList back;
        back.InitInstance(home.path("m.bin"), 2, QStringLiteral(","), true);
        EXPECT_EQ(back.Get_Num(), c.records + 1) << c.what;
        EXPECT_FALSE(back.IsDamaged()) << c.what;
    }
}

TEST(BookmarkList, SaveThatFailsBeforeTheRenameLeavesTheOldFile)
{
    TempHome home;
    BookmarkList list;
    list.InitInstance(home.path("s.bin"), 1, QStringLiteral(","), true);
    list.Add(rec({"kept"}));
    const QByteArray before = home.readFile("s.bin");
    // The switch acts on the whole process, so it must be turned off again before anything else
    // saves.
    platform::setAtomicWriteFailsBeforeRename(true);
    list.Add(rec({"lost in a crash"}));
    platform::setAtomicWriteFailsBeforeRename(false);
    EXPECT_EQ(home.readFile("s.bin"), before);
    // The new record stays in memory although the write failed, so a later save can still store
    // it.
    EXPECT_EQ(list.Get_Num(), 2);
}

// A duplicate is a record equal in all fields, with case counted: "site" is accepted next to
// "Site". The third argument of Add allows an exact copy. After the refusals the list holds Site,
// site, Site in that order.
TEST(BookmarkList, AddRefusesExactDuplicatesUnlessTold)
{
    TempHome home;
    BookmarkList list;
    list.InitInstance(home.path("d.bin"), 2, QStringLiteral(","), true);
    ASSERT_TRUE(list.Add(rec({"Site", "x"})));
    EXPECT_FALSE(list.Add(rec({"Site", "x"})));
    EXPECT_TRUE(list.Add(rec({"site", "x"})));
    EXPECT_TRUE(list.Add(rec({"Site", "x"}), false, true));
    EXPECT_FALSE(list.Add(rec({"too", "many", "fields"})));
    EXPECT_EQ(list.Get_Num(), 3);
    // Exist with last_idx 1 matches on field 1 alone.
    EXPECT_EQ(list.Exist(rec({"site", "whatever"}), 1), 2);
    // Zero is not a field number here; the second field differs and no record is found, which is
    // reported as 0.
    EXPECT_EQ(list.Exist(rec({"site", "whatever"}), 0), 0);
    // Looks at field 2 only and returns the first of the three matches.
    EXPECT_EQ(list.Exist2(QStringLiteral("x"), 2), 1);
    EXPECT_EQ(list.Exist2(QStringLiteral("X"), 2), 0);
}

TEST(BookmarkList, RemoveMoveUpdateAndTheirRanges)
{
    TempHome home;
    BookmarkList list;
    list.InitInstance(home.path("r.bin"), 1, QStringLiteral(","), true);
    for (const char* f : {"a", "b", "c", "d"})
        list.Add(rec({f}), true);
    EXPECT_FALSE(list.Remove(0));
    EXPECT_FALSE(list.Remove(5));
    EXPECT_EQ(list.Get_Num(), 4);
    // Moving takes the record out and inserts it at the target: abcd becomes dabc, then moving 2
    // to 3 gives dbac. The third call leaves that order alone.
    list.Move(4, 1, true);  // the history's newest-first move
    list.Move(2, 3, true);
    list.Move(1, 9, true);  // out of range: refused
    auto order = [&] {
        QString s;
        for (int i = 1; i <= list.Get_Num(); ++i)
            s += list.Get_Param(i, 1);
        return s;
    };
    EXPECT_EQ(order(), QStringLiteral("dbac"));
    ASSERT_TRUE(list.Remove(2));
    EXPECT_EQ(order(), QStringLiteral("dac"));
    // The record is replaced whole, element 0 included, which Get_Params shows below.
    list.Update(2, QStringList{QStringLiteral("zero"), QStringLiteral("A")});
    list.Update(7, rec({"ignored"}));
    EXPECT_EQ(order(), QStringLiteral("dAc"));
    EXPECT_EQ(list.Get_Params(2), (QStringList{QStringLiteral("zero"), QStringLiteral("A")}));
    EXPECT_TRUE(list.Get_Params(0).isEmpty());
    // Field 2 does not exist in a list of one field; the answer is an empty string, not an error.
    EXPECT_EQ(list.Get_Param(1, 2), QString());

    BookmarkList back;
    // The adds and moves above held back their writes, so this shows that the later changes
    // reached the file.
    back.InitInstance(home.path("r.bin"), 1, QStringLiteral(","), true);
    EXPECT_EQ(back.Get_Param(2, 1), QStringLiteral("A"));
}

TEST(BookmarkList, SortsByTextOrByNumber)
{
    struct Case {
        bool ascending;
        bool numeric;
        const char* expected;
    };
    // As text "10" comes before "9" because '1' is less than '9'. As numbers "x" counts as 0 and
    // so comes before both.
    const Case cases[] = {
        {true, false, "10 9 x"},
        {false, false, "x 9 10"},
        {true, true, "x 9 10"},
        {false, true, "10 9 x"},
    };
    TempHome home;
    for (const Case& c : cases) {
        BookmarkList list;
        list.InitInstance(home.path("s.bin"), 2, QStringLiteral(","), true);
        // The cases share a file name, so whatever was loaded from it is dropped first.
        list.Clear(true);
        for (const char* v : {"9", "x", "10"})
            list.Add(QStringList{QString(), QStringLiteral("n"), QString::fromUtf8(v)}, true, true);
        list.Sort(2, c.ascending, c.numeric);
        QStringList got;
        for (int i = 1; i <= 3; ++i)
            got.append(list.Get_Param(i, 2));
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromUtf8(c.expected))
            << c.ascending << c.numeric;
    }
    // A larger sort keeps every record.
    BookmarkList big;
    big.InitInstance(home.path("big.bin"), 1, QStringLiteral(","), true);
    // 37 and 101 have no common factor, so the first 101 values are 0 to 100 in mixed order and
    // the other 99 repeat some of them; the duplicates have to be allowed for that.
    for (int i = 0; i < 200; ++i)
        big.Add(QStringList{QString(), QString::number((i * 37) % 101)}, true, true);
    big.Sort(1, true, true);
    // A lost record would show up as well: the last Get_Param would then be empty, count as 0 and
    // fall below its neighbour.
    for (int i = 2; i <= 200; ++i)
        ASSERT_LE(big.Get_Param(i - 1, 1).toInt(), big.Get_Param(i, 1).toInt());
}

// A quicksort is not stable, but the order it gives to equal keys is still fixed by its steps.
// This pins that order, so replacing Sort with a stable or library sort fails here even though the
// keys come out sorted.
TEST(BookmarkList, SortLeavesEqualKeysWhereTheMiddlePivotQuicksortPutsThem)
{
    TempHome home;
    // A fixed seed makes each run use the same data, so a failing round can be repeated.
    std::mt19937 random(1408);
    // Few distinct texts give many ties. Read as numbers, the empty text and the letters all
    // become 0 and tie with one another as well.
    const QStringList texts{"", "a", "b", "B", "ab", "10", "9"};
    for (int round = 0; round < 120; ++round) {
        // Four rounds in a row cover the four combinations of direction and kind of comparison,
        // thirty times each in all.
        const bool ascending = round % 2 == 0;
        const bool numeric = round % 4 >= 2;
        const int n = 1 + static_cast<int>(random() % 200);
        BookmarkList list;
        list.InitInstance(home.path("sort.bin"), 2, QStringLiteral(","), true);
        list.Clear(true);
        std::vector<QString> keys;
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) {
            keys.push_back(texts.at(static_cast<int>(random() % texts.size())));
            ids.push_back(k);
            // Field 2 carries the position at which the record was added, which tells records with
            // equal keys apart after sorting.
            list.Add(QStringList{QString(), keys.back(), QString::number(k)}, true, true);
        }
        auto key = [&](const QString& t) { return numeric ? static_cast<qint64>(t.toInt()) : 0; };
        // Moves `keys` and `ids` together, so `ids` ends up as the expected order of the original
        // positions.
        referenceQuickSort(keys, ids, 0, n - 1, [&](const QString& a, const QString& b) {
            if (numeric)
                return ascending ? key(a) < key(b) : key(a) > key(b);
            return ascending ? a < b : a > b;
        });
        list.Sort(1, ascending, numeric);
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(list.Get_Param(k + 1, 2), QString::number(ids[static_cast<size_t>(k)]))
                << "round " << round << " at " << k;
    }
}

// The input order drives a middle-pivot quicksort towards very uneven splits. Recursing into the
// larger part each time would then nest about as deep as there are records and exhaust the stack.
TEST(BookmarkList, AHostileOrderOf120000RecordsSortsWithoutOverflowingTheStack)
{
    TempHome home;
    const int n = 120000;
    const std::vector<int> ranks = middlePivotKiller(n);
    for (const bool ascending : {true, false}) {
        BookmarkList list;
        list.InitInstance(home.path("big.bin"), 1, QStringLiteral(","), true);
        for (int k = 0; k < n; ++k) {
            const int r = ranks[static_cast<size_t>(k)];
            // Subtracting from n mirrors the ranks: n - a > n - b exactly when a < b, so the
            // descending sort meets the same bad splits as the ascending one. Its values run from
            // n down to 1, the ascending ones from 0 to n - 1.
            list.Add(QStringList{QString(), QString::number(ascending ? r : n - r)}, true, true);
        }
        list.Sort(1, ascending, true);
        for (int k = 1; k <= n; ++k)
            ASSERT_EQ(list.Get_Param(k, 1), QString::number(ascending ? k - 1 : n - k + 1)) << k;
    }
}

TEST(BookmarkList, ItemsJoinNonEmptyFieldsAndExtendWidensRecords)
{
    TempHome home;
    BookmarkList list;
    list.InitInstance(home.path("i.bin"), 3, QStringLiteral(","), true);
    int last = 0;
    EXPECT_TRUE(list.get_items(last).isEmpty());
    EXPECT_EQ(last, 0);
    list.Add(rec({"a", "", "c"}));
    list.Add(rec({"", "b", ""}));
    const QStringList items = list.get_items(last);
    // One more than the number of records, because item 0 is an empty filler, as element 0 is in a
    // record.
    EXPECT_EQ(last, 3);
    // Each filled field after the first adds a space and its text; empty ones add nothing. So "a",
    // "", "c" has one space, while an empty first field leaves " b" with its leading space.
    EXPECT_EQ(items, (QStringList{QString(), QStringLiteral("a c"), QStringLiteral(" b")}));

    // A count below the present one changes nothing; records are widened but not cut.
    list.Extend(2);
    EXPECT_EQ(list.Get_ParamNum(), 3);
    list.Extend(5);
    EXPECT_EQ(list.Get_ParamNum(), 5);
    // Five fields and the filler element 0; the new fields are empty and the old ones keep their
    // places.
    EXPECT_EQ(list.Get_Params(1).size(), 6);
    EXPECT_EQ(list.Get_Param(1, 3), QStringLiteral("c"));
    EXPECT_EQ(list.Get_Param(1, 5), QString());
}

// The lowest index stored with a block decides where its strings go. Ignoring it would put "A"
// into the filler element 0 and "B" into field 1.
TEST(BookmarkList, RecordsFromForeignBlocksKeepTheirLowestIndex)
{
    TempHome home;
    // One record whose block starts at index 1 with two elements: fields 1 and 2.
    ASSERT_TRUE(home.writeFile("f.bin", hex("01000000 01000000 0000 "
                                            "0100 02000000 01000000 010041 010042")));
    BookmarkList list;
    list.InitInstance(home.path("f.bin"), 2, QStringLiteral(","), true);
    ASSERT_EQ(list.Get_Num(), 1);
    EXPECT_EQ(list.Get_Param(1, 1), QStringLiteral("A"));
    EXPECT_EQ(list.Get_Param(1, 2), QStringLiteral("B"));
}

TEST(BookmarkList, OverlongFieldIsCutAtACharacterBoundary)
{
    TempHome home;
    BookmarkList list;
    list.InitInstance(home.path("l.bin"), 1, QStringLiteral(","), true);
    // Each of these characters takes two bytes in code page 932, so the field needs 80000 bytes
    // while its 2-byte length can state 65535 at most. 32767 characters fill 65534 bytes; the odd
    // byte left over must stay unused, since half a character would garble the end of the field.
    list.Add(QStringList{QString(), QString(40000, QChar(u'あ'))});
    BookmarkList back;
    back.InitInstance(home.path("l.bin"), 1, QStringLiteral(","), true);
    ASSERT_EQ(back.Get_Num(), 1);
    // The stored length matches the shortened text, so the file reads back whole.
    EXPECT_FALSE(back.IsDamaged());
    EXPECT_EQ(back.Get_Param(1, 1), QString(32767, QChar(u'あ')));
}
