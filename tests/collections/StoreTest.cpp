// The folder and item store: opening, navigation, queries, sorting and editing.
#include "CollectionsTestEnv.h"

#include "collections/FolderTreeFile.h"

#include <QFileInfo>

#include <functional>

namespace {

// Builds root: [A][B][C] with items x, y; A holds [A1] and item ax; A1 holds [A2].
void buildTree(CFolderItem& s)
{
    // The editing order fixes the record order as x, y, ax, which is positions 0, 1 and 2. The
    // lookup tests rely on these numbers.
    s.Add_Folder(QStringLiteral("A"));
    s.Add_Folder(QStringLiteral("B"));
    s.Add_Folder(QStringLiteral("C"));
    s.Add({QStringLiteral("x"), QStringLiteral("1")});
    s.Add({QStringLiteral("y"), QStringLiteral("2")});
    // Folders come before items in a view, so index 0 is A here and A1 in the call below, even
    // though A also holds an item.
    s.Go(0);
    s.Add_Folder(QStringLiteral("A1"));
    s.Add({QStringLiteral("ax"), QStringLiteral("3")});
    s.Go(0);
    s.Add_Folder(QStringLiteral("A2"));
    // Returns to the root from any depth, so callers start with the root's view [A][B][C] x y.
    s.Back(true);
}

}  // namespace

TEST_F(CollectionsTest, OpeningAMissingFileCreatesAnEmptyStoreThatLoadsAsTheBareRoot)
{
    CFolderItem s;
    // 0 tells the caller that no file was there and a new store was made. The second opening below
    // gives -1 because the file exists by then.
    EXPECT_EQ(s.InitInstance(path("new.ini"), 2, 0, false, 0, 0, QString()), 0);
    EXPECT_EQ(readFile(path("new.ini")), fixture("empty_v1.bin"));
    EXPECT_EQ(s.Get_Num(), 0);
    // The root contributes no name to the path, although it is stored as "TOP" in the file.
    EXPECT_EQ(s.Get_Path(), QString());
    EXPECT_EQ(s.Get_Depth(), 0);
    EXPECT_EQ(s.Get_CurrentVidx(), 0);
    // Loading wrote the root.
    CFolderItem again;
    EXPECT_EQ(again.InitInstance(path("new.ini"), 2, 0, false, 0, 0, QString()), -1);
    QList<FolderRec> folders;
    QList<ItemRec> items;
    ASSERT_TRUE(FolderTreeFile::Decode(readFile(path("new.ini")), 2, folders, items));
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.at(0).name, QStringLiteral("TOP"));
    EXPECT_EQ(folders.at(0).parent, -1);
}

TEST_F(CollectionsTest, NavigationEntersOnlySubFoldersAndBackGoesUpOrToTheRoot)
{
    CFolderItem s;
    open(s);
    buildTree(s);
    EXPECT_EQ(view(s), QStringLiteral("[A][B][C] x y"));
    // -1 and 5 lie outside the view, while 3 and 4 are the items x and y. Go refuses both kinds
    // and stays where it is.
    for (int bad : {-1, 3, 4, 5}) {
        EXPECT_FALSE(s.Go(bad)) << bad;
        EXPECT_EQ(s.Get_Depth(), 0);
    }
    // Back in the root has nowhere to go and leaves the depth at 0.
    s.Back();
    EXPECT_EQ(s.Get_Depth(), 0);
    ASSERT_TRUE(s.Go(0));
    ASSERT_TRUE(s.Go(0));
    ASSERT_TRUE(s.Go(0));
    EXPECT_EQ(s.Get_Depth(), 3);
    EXPECT_EQ(s.Get_Path(), QStringLiteral("A\\A1\\A2"));
    s.Back();
    EXPECT_EQ(s.Get_Path(), QStringLiteral("A\\A1"));
    s.Back(true);
    EXPECT_EQ(s.Get_Depth(), 0);
    s.Go(2);
    // After entering a folder, this is the index the folder had in its parent's view, so a caller
    // can put the cursor back on it after Back.
    EXPECT_EQ(s.Get_CurrentVidx(), 2);
}

TEST_F(CollectionsTest, ReadingEntriesOutsideTheViewGivesEmptyValues)
{
    CFolderItem s;
    open(s);
    buildTree(s);
    EXPECT_EQ(s.Get_(-1, 0), QString());
    EXPECT_EQ(s.Get_(s.Get_Num(), 0), QString());
    EXPECT_EQ(s.Get_(1, 0), QStringLiteral("B"));
    // A folder has only a name, so it is returned whichever parameter is asked for.
    EXPECT_EQ(s.Get_(1, 1), QStringLiteral("B"));
    EXPECT_EQ(s.Get_(4, 1), QStringLiteral("2"));
    EXPECT_TRUE(s.Get_Params(0).isEmpty());
    EXPECT_EQ(s.Get_Params(3), (QStringList{QStringLiteral("x"), QStringLiteral("1")}));
    // Folders have no record and therefore no links to count; x is linked once, from the root.
    EXPECT_EQ(s.Get_RefCount(0), 0);
    EXPECT_EQ(s.Get_RefCount(3), 1);
    EXPECT_TRUE(s.Exist_Folder(QStringLiteral("b")));
    // Only the direct subfolders of the current folder are searched, and A1 lies one level deeper.
    // The check above shows that case is ignored.
    EXPECT_FALSE(s.Exist_Folder(QStringLiteral("A1")));
}

TEST_F(CollectionsTest, LookupsFindTheCurrentFolderOrAnyRecordEvenUnlinkedOnesUntilTheNextSave)
{
    CFolderItem s;
    open(s);
    EXPECT_EQ(s.Exist2({QStringLiteral("x")}, {0}, 1), -1);  // no records at all
    buildTree(s);
    // By default Exist looks in the current folder only, so ax, which lies in A, is not found from
    // the root. With false it searches all records and gives the record's position, 2, not an
    // index into the view.
    EXPECT_EQ(s.Exist(QStringLiteral("AX"), 0), -1);
    EXPECT_EQ(s.Exist(QStringLiteral("AX"), 0, false), 2);
    s.Go(0);
    // The second argument puts off the save. Records without links are dropped while saving, so
    // the lookup still succeeds until Save runs.
    s.Delete(1, true);  // ax is unlinked but stays a record until the next save
    s.Back();
    EXPECT_EQ(s.Exist(QStringLiteral("ax"), 0, false), 2);
    s.Save();
    EXPECT_EQ(s.Exist(QStringLiteral("ax"), 0, false), -1);
    // The values are compared with the parameters listed beside them, and all of them have to
    // match. Y and 2 fit record 1; Y and 3 fit no record, as the next line shows.
    EXPECT_EQ(s.Exist2({QStringLiteral("Y"), QStringLiteral("2")}, {0, 1}, 2), 1);
    EXPECT_EQ(s.Exist2({QStringLiteral("Y"), QStringLiteral("3")}, {0, 1}, 2), -1);
    EXPECT_EQ(s.Exist3(QStringLiteral("y"), 0), 1);
}

TEST_F(CollectionsTest, SortingOrdersTheViewAndTheStoredOrder)
{
    struct Case {
        const char* name;
        int sortType;
        QList<QPair<QString, int>> items;  // name, uses
        QString expected;
    };
    const QList<Case> cases = {
        {"by name ignoring case", 1, {{"cherry", 0}, {"apple", 0}, {"Banana", 0}}, "apple Banana cherry"},
        {"by use count, most first", 2, {{"five", 5}, {"nine", 9}, {"five2", 5}, {"one", 1}}, "nine five2 five one"},
        {"stored order", 0, {{"b", 1}, {"a", 2}}, "b a"},
    };
    for (const Case& c : cases) {
        CFolderItem s;
        // Opened in stored order, so a new item stays last while its uses are being counted and
        // Get_Num() - 1 keeps pointing at it.
        open(s, QStringLiteral("sort.ini"), 0, false, 0);
        for (const auto& [name, uses] : c.items) {
            s.Add({name, QString()});
            for (int k = 0; k < uses; ++k)
                s.Incriment(s.Get_Num() - 1, true, true);
        }
        s.Set_SortType(c.sortType);
        EXPECT_EQ(view(s), c.expected) << c.name;
        s.Save();
        CFolderItem again;
        // Opened without asking for a sort. The order seen here therefore comes from the file,
        // which shows that sorting rearranges the stored list and not only the display.
        open(again, QStringLiteral("sort.ini"));
        EXPECT_EQ(view(again), c.expected) << c.name << " (stored order)";
        QFile::remove(path("sort.ini"));
    }
}

TEST_F(CollectionsTest, TheRememberedEntryIsFoundAgainAfterAResortAndOnlyOnce)
{
    CFolderItem s;
    open(s, QStringLiteral("s.ini"), 0, false, 1);
    s.Add({QStringLiteral("b"), QString()});
    s.Add({QStringLiteral("c"), QString()});
    s.MemoryVidx(1);  // c
    s.Add({QStringLiteral("a"), QString()});
    // Add replaces the remembered entry with the new one, so the earlier MemoryVidx(1) for "c" no
    // longer counts.
    EXPECT_EQ(s.RemmenberVidx(), 0);  // the last Add remembered "a", sorted first
    s.MemoryVidx(1);                   // b
    // Renaming b to z changes the view from a b c to a c z. The remembered entry is followed to
    // its new index 2 instead of staying at 1.
    s.Update(1, {QStringLiteral("z"), QString()});
    EXPECT_EQ(s.RemmenberVidx(), 2);
    // Reading the remembered entry also forgets it, so a second call falls back to 0.
    EXPECT_EQ(s.RemmenberVidx(), 0);
}

TEST_F(CollectionsTest, FolderIdsAreReusedAndRecordIdsOnceTheRecordIsDropped)
{
    CFolderItem s;
    open(s);
    for (const char* name : {"one", "two", "three"})
        s.Add_Folder(QString::fromLatin1(name));
    s.Add({QStringLiteral("w"), QString()});
    s.Add({QStringLiteral("x"), QString()});
    // Removes "three", which frees folder id 3. The view is now [one][two] w x, so x is at index 3
    // in the next line.
    s.Delete(2);
    s.Delete(3, true);  // x: unlinked, its record stays until the next save
    s.Add({QStringLiteral("y"), QString()});
    // w has id 1 and x still occupies id 2 when y gets its number, so y takes 3.
    EXPECT_EQ(s.Get_Id(3), 3);
    s.Delete(3);  // y: dropped by this save, and x with it
    s.Add_Folder(QStringLiteral("four"));
    s.Add({QStringLiteral("z"), QString()});
    // Folder and record ids are counted separately. "four" takes folder id 3 from "three", and z
    // takes record id 2, the lowest one free after x and y were dropped.
    EXPECT_EQ(s.Get_Id(2), 3);
    EXPECT_EQ(s.Get_Id(4), 2);
    EXPECT_EQ(s.Get_RecordNum(), 2);
}

TEST_F(CollectionsTest, EditingOperationsKeepNamesAndKeysUniquePerFolder)
{
    struct Case {
        const char* name;
        bool shared;
        // Runs the edits on a fresh store and returns results and view as one string, so cases
        // with quite different checks can share a single comparison.
        std::function<QString(CFolderItem&)> run;
        QString expected;
    };
    auto item = [](const char* name, const char* payload = "") {
        return QStringList{QString::fromUtf8(name), QString::fromUtf8(payload)};
    };
    const QList<Case> cases = {
        {"add of a key differing only in case is refused", false,
         [&](CFolderItem& s) {
             s.Add(item("News"));
             // -1 reports a key that is already in the folder; case is ignored when comparing.
             const int result = s.Add(item("news"));
             return QString::number(result) + QLatin1Char(' ') + view(s);
         },
         "-1 News"},
        {"add folder of a name in other case is refused, a new one comes last", false,
         [&](CFolderItem& s) {
             s.Add_Folder(QStringLiteral("News"));
             s.Add_Folder(QStringLiteral("Alpha"));
             const int result = s.Add_Folder(QStringLiteral("news"));
             return QString::number(result) + QLatin1Char(' ') + view(s);
         },
         "-1 [News][Alpha]"},
        {"a blank folder name is refused and not created", false,
         [&](CFolderItem& s) {
             // -2 sets a blank name apart from the -1 of a name already in use.
             const int result = s.Add_Folder(QStringLiteral("  "));
             return QString::number(result) + QLatin1Char(' ') + view(s);
         },
         "-2 "},
        {"renaming a folder to its own name in other case works, to a sibling's name not", false,
         [&](CFolderItem& s) {
             s.Add_Folder(QStringLiteral("news"));
             s.Add_Folder(QStringLiteral("old"));
             // The folder's own name must be left out of the duplicate check, otherwise changing
             // only its case would be refused. "Old" below clashes with a different folder, and
             // the rename just made stays in place.
             const bool own = s.Update_Folder(0, QStringLiteral("NEWS"));
             const bool sibling = s.Update_Folder(0, QStringLiteral("Old"));
             return QStringLiteral("%1 %2 ").arg(own).arg(sibling) + view(s);
         },
         "1 0 [NEWS][old]"},
        {"updating an item to another item's key is refused", false,
         [&](CFolderItem& s) {
             s.Add(item("a", "1"));
             s.Add(item("b", "2"));
             const bool other = s.Update(1, item("A", "9"));
             // The same rule for items: "A" is refused for b because item a has that key, but
             // accepted for a itself.
             const bool own = s.Update(0, item("A", "9"));
             return QStringLiteral("%1 %2 ").arg(other).arg(own) + view(s);
         },
         "0 1 A b"},
        {"moving the first of three folders to position 2", false,
         [&](CFolderItem& s) {
             for (const char* n : {"first", "second", "third"})
                 s.Add_Folder(QString::fromLatin1(n));
             // The target is the final position: "first" ends at index 2 and the two others move
             // up.
             s.Move(0, 2);
             return view(s);
         },
         "[second][third][first]"},
        {"moving an item beyond the last puts it last", false,
         [&](CFolderItem& s) {
             s.Add_Folder(QStringLiteral("f"));
             for (const char* n : {"a", "b", "c"})
                 s.Add(item(n));
             // The target is limited to the end of the items. The item also stays behind the
             // folder, since the two groups keep their own ranges.
             s.Move(1, 99);
             return view(s);
         },
         "[f] b c a"},
        {"deleting a folder takes its whole subtree and its records, and no other folder", false,
         [&](CFolderItem& s) {
             buildTree(s);
             // Gives C, A, B, so a folder with an older id comes after one with a newer id. A
             // delete that relied on ids following the display order could then take the wrong
             // folders.
             s.Move(2, 0);   // C before A in the folder sequence
             s.Delete(1);    // A with A1 and A2
             // Enters C, which is empty, so the view part of the result is empty. The -1 shows
             // that the record of ax went with its folder.
             s.Go(0);
             return view(s) + QLatin1Char('|') + QString::number(s.Exist(QStringLiteral("ax"), 0, false));
         },
         "|-1"},
        {"without shared keys the same key in another folder is a second record", false,
         [&](CFolderItem& s) {
             s.Add_Folder(QStringLiteral("B"));
             s.Add(item("k", "top"));
             s.Go(0);
             s.Add(item("k", "other"));
             // Two records exist although the keys are equal, and the folder shows its own text.
             // Uniqueness holds within one folder only.
             return QString::number(s.Get_RecordNum()) + QLatin1Char(' ') + s.Get_(0, 1);
         },
         "2 other"},
        {"with shared keys a key elsewhere links the same record", true,
         [&](CFolderItem& s) {
             s.Add_Folder(QStringLiteral("B"));
             s.Add(item("k", "top"));
             s.Go(0);
             // The key matches the root's record when case is ignored, so that record is linked
             // and "other" is discarded. Hence the expected start: 1 record, 2 links, text "top".
             s.Add(item("K", "other"));
             QString out = QStringLiteral("%1 %2 %3").arg(s.Get_RecordNum()).arg(s.Get_RefCount(0)).arg(s.Get_(0, 1));
             // Changes the one shared record, so the new text also appears in the root.
             s.Update(0, item("k", "changed"));
             s.Back();
             out += QLatin1Char(' ') + s.Get_(1, 1);
             s.Go(0);
             // Takes away only this folder's link, which brings the count from 2 to 1.
             s.Delete(0);
             s.Back();
             out += QStringLiteral(" %1").arg(s.Get_RefCount(1));
             s.Incriment(1);
             s.Delete(1);  // unlinked everywhere: the save drops the record
             s.Go(0);
             // The old record was dropped, so the key is free and this makes a new one. It shows
             // "again", not "changed".
             s.Add(item("k", "again"));
             s.Incriment(0);
             out += QStringLiteral(" %1 %2").arg(s.Get_RecordNum()).arg(s.Get_(0, 1));
             return out;
         },
         "1 2 top changed 1 1 again"},
    };
    for (const Case& c : cases) {
        CFolderItem s;
        open(s, QStringLiteral("edit.ini"), 0, c.shared, 0);
        EXPECT_EQ(c.run(s), c.expected) << c.name;
        // What the file holds is what the store shows.
        s.Back(true);
        CFolderItem again;
        open(again, QStringLiteral("edit.ini"), 0, c.shared, 0);
        EXPECT_EQ(view(again), view(s)) << c.name << " (file)";
        s.ExitInstance();
        QFile::remove(path("edit.ini"));
    }
}

TEST_F(CollectionsTest, UseCountsStopAtTheLargestLong)
{
    // The count is the third field of the item line, set to the largest signed 32-bit value.
    // Reaching it through Incriment would take far too long.
    writeFile(path("max.ini"), "F0,TOP,0,-1,1\r\nI1,1,2147483647,a,b\r\n");
    CFolderItem s;
    open(s, QStringLiteral("max.ini"), 0, false, 2);
    // One more would overflow, so the count has to stay where it is instead of turning negative.
    s.Incriment(0);
    QList<FolderRec> folders;
    QList<ItemRec> items;
    FolderTreeFile::Decode(readFile(path("max.ini")), 2, folders, items);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).useCount, 2147483647);
}

TEST_F(CollectionsTest, MoveToItsOwnPlaceDoesNotWriteTheFileButADeleteOfTheLastItemDoes)
{
    CFolderItem s;
    open(s);
    s.Add_Folder(QStringLiteral("f"));
    s.Go(0);
    s.Add({QStringLiteral("only"), QString()});
    // With the file gone, its return shows that something saved. The first half of the test
    // expects it to stay away and the second half expects it back.
    QFile::remove(path("store.ini"));
    s.Move(0, 0);
    // The folder has a single entry, so index 5 does not exist. An invalid move is ignored and,
    // like a move to the same place, causes no save.
    s.Move(5, 6);
    EXPECT_FALSE(QFileInfo::exists(path("store.ini")));
    s.Delete(0);
    QList<FolderRec> folders;
    QList<ItemRec> items;
    ASSERT_TRUE(FolderTreeFile::Decode(readFile(path("store.ini")), 2, folders, items));
    // The root and "f" remain. Deleting the last item leaves an empty folder, not a missing one.
    ASSERT_EQ(folders.size(), 2);
    EXPECT_TRUE(folders.at(1).items.isEmpty());
    EXPECT_TRUE(items.isEmpty());  // nothing links the record any more
}

TEST_F(CollectionsTest, SubtreeContentsCountDistinctRecordsAndAllLinks)
{
    CFolderItem s;
    // Shared keys are needed here: only then do A and A1 link one and the same record for "g",
    // which makes the two counts differ.
    open(s, QStringLiteral("t.ini"), 1, true);
    s.Add_Folder(QStringLiteral("A"));
    s.Add_Folder(QStringLiteral("Empty"));
    s.Go(0);
    s.Add({QStringLiteral("g"), QStringLiteral("fl_g.pr1")});
    s.Add_Folder(QStringLiteral("A1"));
    s.Go(0);
    s.Add({QStringLiteral("g"), QStringLiteral("fl_g.pr1")});
    s.Add({QStringLiteral("h"), QStringLiteral("fl_h.pr1")});
    s.Back(true);
    int total = -5;
    // The subtree of A has the links g in A and g and h in A1. That is 3 links in total but only 2
    // different records.
    EXPECT_EQ(s.Get_FolderItemListNum(0, total), 2);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(s.Get_FolderItemListNum(1, total), 0);
    EXPECT_EQ(total, 0);
    total = -5;
    // Index 2 lies behind the last entry. The function returns 0 and leaves the output untouched,
    // unlike the empty folder above, which sets it to 0. The -5 makes this difference visible.
    EXPECT_EQ(s.Get_FolderItemListNum(2, total), 0);
    EXPECT_EQ(total, -5);
    QStringList list;
    EXPECT_EQ(s.Get_FolderItemList(0, list), 2);
    // Each record becomes one string, its parameters joined by the control character 7, which
    // ordinary names and file names do not contain.
    EXPECT_EQ(list.at(0), QStringLiteral("g") + QChar(7) + QStringLiteral("fl_g.pr1"));
}
