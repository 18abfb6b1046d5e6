// What the store file keeps of records no folder links any more, and how a hostile store
// sorts.
#include "CollectionsTestEnv.h"

#include "collections/FolderTreeFile.h"
#include "core/Cp932.h"
#include "tests/core/ReferenceQuickSort.h"

#include <random>

TEST_F(CollectionsTest, ADeletedItemsTextIsGoneFromTheFileAndItsIdIsFreeAgain)
{
    CFolderItem s;
    open(s, QStringLiteral("scrapbook.ini"));
    s.Add({QStringLiteral("bank"), QStringLiteral("PIN 4711")});
    s.Add({QStringLiteral("note"), QStringLiteral("keep me")});
    // Remembered before the delete, to show further down that the next new item gets the same
    // number.
    const int bankId = s.Get_Id(vidxOf(s, QStringLiteral("bank")));
    s.Delete(vidxOf(s, QStringLiteral("bank")));
    const QByteArray file = readFile(path("scrapbook.ini"));
    EXPECT_FALSE(file.contains("PIN 4711"));
    // This check also proves that a plain byte search can find item text in the file, which gives
    // the negative check above its meaning.
    EXPECT_TRUE(file.contains("keep me"));
    EXPECT_EQ(s.Get_RecordNum(), 1);
    // With false as third argument, Exist searches all records and not just the current folder, so
    // -1 means the record itself is gone and not merely its link.
    EXPECT_EQ(s.Exist(QStringLiteral("bank"), 0, false), -1);
    s.Add({QStringLiteral("new"), QString()});
    EXPECT_EQ(s.Get_Id(vidxOf(s, QStringLiteral("new"))), bankId);

    // A record from an older file that nothing links is dropped at the first load.
    QList<FolderRec> folders;
    QList<ItemRec> items;
    // A valid file is decoded, extended and encoded again, so the orphan is the only unusual thing
    // about the new file.
    ASSERT_TRUE(FolderTreeFile::Decode(readFile(path("scrapbook.ini")), 2, folders, items));
    ItemRec orphan;
    orphan.id = 99;
    orphan.params = {QStringLiteral("old"), QStringLiteral("PIN 1234")};
    // The record joins the item list, but no folder's list mentions id 99. That makes it an
    // orphan.
    items.append(orphan);
    QByteArray bytes;
    ASSERT_TRUE(FolderTreeFile::Encode(folders, items, bytes));
    ASSERT_TRUE(writeFile(path("old.ini"), bytes));
    CFolderItem old;
    open(old, QStringLiteral("old.ini"));
    EXPECT_EQ(view(old), QStringLiteral("note new"));
    // Opening alone has to rewrite the file; nothing is edited in this store before the bytes are
    // checked.
    EXPECT_FALSE(readFile(path("old.ini")).contains("PIN 1234"));
}

// Each cut and paste makes new records for the three items. Unless the old ones are dropped in the
// same save, the file would grow with every cycle and keep extra copies of each text.
TEST_F(CollectionsTest, CutAndPasteOfAFolderAddsNoCopiesToTheFile)
{
    CFolderItem s;
    open(s, QStringLiteral("scrapbook.ini"));
    s.Add_Folder(QStringLiteral("A"));
    s.Add_Folder(QStringLiteral("B"));
    s.Go(vidxOf(s, QStringLiteral("A")));
    for (const char* name : {"one", "two", "three"})
        s.Add({QString::fromLatin1(name), QStringLiteral("secret ") + QString::fromLatin1(name)});
    s.Back();
    // Baseline with everything in place. After a full cycle A is back in the root with the same
    // names and texts, so the size has to match exactly.
    const qsizetype size = readFile(path("scrapbook.ini")).size();
    for (int cycle = 0; cycle < 5; ++cycle) {
        // Indexes are looked up by name in each cycle, because A leaves the root and returns and
        // may change places with B.
        ASSERT_TRUE(s.Push(vidxOf(s, QStringLiteral("A")), true));
        ASSERT_EQ(s.Pop(vidxOf(s, QStringLiteral("B"))), 3) << cycle;
        ASSERT_TRUE(s.Go(vidxOf(s, QStringLiteral("B"))));
        // The way back: A is cut while B is the current folder, then pasted into the root after
        // Back.
        ASSERT_TRUE(s.Push(vidxOf(s, QStringLiteral("A")), true));
        s.Back();
        ASSERT_EQ(s.Pop(), 3) << cycle;
        EXPECT_EQ(s.Get_RecordNum(), 3) << cycle;
        EXPECT_EQ(readFile(path("scrapbook.ini")).size(), size) << cycle;
    }
    EXPECT_EQ(readFile(path("scrapbook.ini")).count("secret one"), 1);
}

TEST_F(CollectionsTest, ARecordOnTheClipboardOrLinkedElsewhereIsKept)
{
    // Copied, then deleted: the paste still has its text.
    CFolderItem s;
    open(s, QStringLiteral("clip.ini"));
    s.Add_Folder(QStringLiteral("T"));
    s.Add({QStringLiteral("memo"), QStringLiteral("the text")});
    // Push without a second argument copies. From here on the clipboard needs the record as well
    // as the root.
    ASSERT_TRUE(s.Push(vidxOf(s, QStringLiteral("memo"))));
    s.Delete(vidxOf(s, QStringLiteral("memo")));
    // The delete has saved the store and no folder links the memo now, yet its text is still in
    // the file because the clipboard entry refers to it.
    EXPECT_TRUE(readFile(path("clip.ini")).contains("the text"));
    ASSERT_EQ(s.Pop(0), 1);
    s.Go(0);
    EXPECT_EQ(s.Get_(0, 1), QStringLiteral("the text"));
    // The paste made a new record and used up the clipboard entry. The original has then lost its
    // last user and is dropped, which leaves one record and one copy of the text.
    EXPECT_EQ(s.Get_RecordNum(), 1);  // the pasted copy only
    EXPECT_EQ(readFile(path("clip.ini")).count("the text"), 1);

    // Shared keys: a record linked by two folders stays until the last link goes.
    CFolderItem shared;
    open(shared, QStringLiteral("shared.ini"), 0, true);
    shared.Add_Folder(QStringLiteral("F"));
    shared.Add({QStringLiteral("site"), QStringLiteral("https://example.org/")});
    shared.Go(0);
    // Same key, shared store: this adds a second link to the existing record instead of a second
    // record.
    shared.Add({QStringLiteral("site"), QStringLiteral("https://example.org/")});
    // Removes the link in F only. The root still links the record, so the save has to keep it.
    shared.Delete(0);
    EXPECT_TRUE(readFile(path("shared.ini")).contains("https://example.org/"));
    shared.Back();
    shared.Delete(vidxOf(shared, QStringLiteral("site")));
    EXPECT_FALSE(readFile(path("shared.ini")).contains("https://example.org/"));
    EXPECT_EQ(shared.Get_RecordNum(), 0);
}

namespace {

// A store file whose root holds one item per key, in the given order; param 1 names the item.
QByteArray storeWith(const QStringList& names, const std::vector<int32_t>& uses)
{
    FolderRec top;
    top.id = 0;
    top.name = QStringLiteral("TOP");
    top.parent = -1;
    QList<ItemRec> items;
    for (qsizetype k = 0; k < names.size(); ++k) {
        ItemRec item;
        // Ids run from 1 while k runs from 0; the folder list has to use these same ids or the
        // items would count as unlinked.
        item.id = static_cast<int32_t>(k) + 1;
        item.useCount = uses[static_cast<size_t>(k)];
        // The position k as text is unique, so after sorting it tells which original item stands
        // at a given place.
        item.params = {names.at(k), QString::number(k)};
        items.append(item);
        top.items.append(item.id);
    }
    QByteArray bytes;
    FolderTreeFile::Encode({top}, items, bytes);
    return bytes;
}

}  // namespace

// Equal keys may come out in many valid orders. This test fixes the one a middle-pivot quicksort
// gives, so swapping in a stable sort or another pivot would fail it although the result is still
// sorted.
TEST_F(CollectionsTest, SortingLeavesEqualKeysWhereTheMiddlePivotQuicksortPutsThem)
{
    // A fixed seed makes each run produce the same 60 stores, so a failing round can be repeated.
    std::mt19937 random(914);
    // Seven spellings but only four different keys when case is ignored: a, b, ab and c. That
    // guarantees many ties.
    const QStringList names{"a", "A", "b", "B", "ab", "Ab", "c"};
    for (int round = 0; round < 60; ++round) {
        const int type = round % 2 == 0 ? 1 : 2;
        // Gives 2 to 151 items.
        const int n = 2 + static_cast<int>(random() % 150);
        QStringList keys;
        std::vector<int32_t> uses;
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) {
            keys.append(names.at(static_cast<int>(random() % names.size())));
            // Only the counts 0 to 3 occur, so ties are frequent in the use count rounds too.
            uses.push_back(static_cast<int32_t>(random() % 4));
            ids.push_back(k);
        }
        ASSERT_TRUE(writeFile(path("sort.ini"), storeWith(keys, uses)));
        CFolderItem s;
        // The key is parameter 1, the unique number, so repeated names do not clash as duplicate
        // keys. The store sorts while opening, by name for type 1 and by use count for type 2.
        s.InitInstance(path("sort.ini"), 2, 1, false, type, 0, QString());
        ASSERT_EQ(s.Get_Num(), n);
        if (type == 1) {
            std::vector<QString> k(keys.begin(), keys.end());
            // The reference moves ids along with the keys; afterwards ids[v] is the original
            // position of the item expected at v.
            referenceQuickSort(k, ids, 0, n - 1, [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
        } else {
            // The comparison is reversed because higher use counts come first. Sorting uses in
            // place is fine here, as the file has already been written from it.
            referenceQuickSort(uses, ids, 0, n - 1, [](int32_t a, int32_t b) { return a > b; });
        }
        for (int v = 0; v < n; ++v)
            ASSERT_EQ(s.Get_(v, 1), QString::number(ids[static_cast<size_t>(v)])) << "round " << round << " at " << v;
        s.ExitInstance();
    }
}

// The counts are arranged so that a middle pivot splits very unevenly. Plain recursion on such
// input can go nearly as deep as there are items and exhaust the stack.
TEST_F(CollectionsTest, AHostileStoreOf120000ItemsSortsByUseCountWithoutCrashing)
{
    const int n = 120000;
    const std::vector<int> ranks = middlePivotKiller(n);
    QStringList names;
    std::vector<int32_t> uses;
    for (int k = 0; k < n; ++k) {
        names.append(QStringLiteral("i"));
        // Turns ranks into counts for a descending sort: rank 0 becomes 120000 uses and comes
        // first, rank 119999 becomes 1 and comes last.
        uses.push_back(n - ranks[static_cast<size_t>(k)]);
    }
    ASSERT_TRUE(writeFile(path("big.ini"), storeWith(names, uses)));
    CFolderItem s;
    s.InitInstance(path("big.ini"), 2, 1, false, 2, 0, QString());
    ASSERT_EQ(s.Get_Num(), n);
    // The inverse of ranks. Since the counts are all different, the sorted order is unique, and
    // the item expected at v is simply the one with rank v.
    std::vector<int> itemOfRank(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        itemOfRank[static_cast<size_t>(ranks[static_cast<size_t>(k)])] = k;
    for (int v = 0; v < n; ++v)
        ASSERT_EQ(s.Get_(v, 1), QString::number(itemOfRank[static_cast<size_t>(v)])) << v;
}
