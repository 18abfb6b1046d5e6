// Cut, copy and paste inside one store.
#include "CollectionsTestEnv.h"

#include <QFileInfo>

namespace {

// Both values become the two parameters of an item: name first, payload second. fromUtf8 lets a
// test write non-ASCII names as plain literals, and an omitted payload gives an item with an empty
// second text.
QStringList item(const char* name, const char* payload = "")
{
    return {QString::fromUtf8(name), QString::fromUtf8(payload)};
}

}  // namespace

TEST_F(CollectionsTest, PopWithAnEmptyClipboardDoesNothingAndWritesNothing)
{
    CFolderItem s;
    open(s);
    s.Add_Folder(QStringLiteral("A"));
    // Add_Folder has just saved the store. Removing the file turns its existence into a probe: if
    // Pop saved anything, the file would be back and the last check would fail.
    QFile::remove(path("store.ini"));
    int cursor = 0;
    EXPECT_EQ(s.Pop(-1, true, &cursor), 0);
    EXPECT_EQ(s.Get_PasteErrorCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("store.ini")));
}

TEST_F(CollectionsTest, PasteRefusalsSetTheirCodeAndConsumeTheEntry)
{
    struct Case {
        const char* name;
        bool cut;
        QString pushFrom;   // "" the root, else a sub-folder of the root entered first
        QString pushName;   // the entry pushed there
        // A third value, "=A", stays in the root and pastes into A itself.
        QString pasteIn;    // "" the root; "A" enters A then pastes into its sub-folder A1
        // Code 1 means the target is the cut folder or lies inside it. Code 2 means the target is
        // the folder the entry already lives in.
        int expectedCode;
    };
    const QList<Case> cases = {
        {"a folder into its own parent", false, "", "A", "", 2},
        {"a cut folder into itself", true, "", "A", "=A", 1},
        {"a cut folder into its own sub-folder", true, "", "A", "A", 1},
        {"a cut item into the folder it came from", true, "", "x", "", 2},
    };
    for (const Case& c : cases) {
        CFolderItem s;
        open(s, QStringLiteral("p.ini"));
        s.Add_Folder(QStringLiteral("A"));
        s.Add(item("x"));
        s.Go(0);
        s.Add_Folder(QStringLiteral("A1"));
        s.Back();
        // The entry is looked up by name, because its index depends on the order in the view: here
        // [A] is 0 and x is 1.
        ASSERT_TRUE(s.Push(vidxOf(s, c.pushName), c.cut));
        // Starts at a value the checks reject, so only a real return of 0 passes.
        int result = -1;
        if (c.pasteIn == QLatin1String("=A")) {
            result = s.Pop(vidxOf(s, QStringLiteral("A")));
        } else if (c.pasteIn == QLatin1String("A")) {
            s.Go(0);
            result = s.Pop(0);
            s.Back();
        } else {
            result = s.Pop();
        }
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(s.Get_PasteErrorCode(), c.expectedCode) << c.name;
        // A refused entry leaves the clipboard too, so calling Pop again would not retry it.
        EXPECT_EQ(s.Get_PushedNum(), 0) << c.name;
        // After a refusal both levels must look as before. The root is checked here and the inside
        // of A just below, since a cut that removed its source too early would show up in one of
        // them.
        EXPECT_EQ(view(s), QStringLiteral("[A] x")) << c.name;
        s.Go(0);
        EXPECT_EQ(view(s), QStringLiteral("[A1]")) << c.name;
        s.ExitInstance();
        // Each case reuses the name p.ini, so the file has to go or the next case would load this
        // one's folders.
        QFile::remove(path("p.ini"));
    }
}

// "A" is a textual prefix of "AB" without being its parent. A test for "target inside the cut
// folder" that compared only the beginnings of names would wrongly refuse this move.
TEST_F(CollectionsTest, ACutFolderMovesIntoASiblingWhoseNameBeginsWithItsName)
{
    CFolderItem s;
    open(s);
    s.Add_Folder(QStringLiteral("A"));
    s.Add_Folder(QStringLiteral("AB"));
    s.Go(0);
    s.Add(item("a1"));
    s.Back();
    s.Push(0, true);
    int cursor = 1;
    // The result counts items that arrived, not folders: A brings one item, a1, so it is 1. The
    // cursor goes in as 1, the index of AB, and has to follow AB when A disappears from in front
    // of it.
    EXPECT_EQ(s.Pop(1, false, &cursor), 1);
    EXPECT_EQ(view(s), QStringLiteral("[AB]"));
    EXPECT_EQ(cursor, 0);  // AB is now at 0
    s.Go(0);
    EXPECT_EQ(view(s), QStringLiteral("[A]"));
    s.Go(0);
    EXPECT_EQ(view(s), QStringLiteral("a1"));
}

// Folder names match without regard to case, so the copied A merges into T's existing "a", which
// keeps its own spelling. Subfolders are carried along, and an item whose key is already there is
// skipped.
TEST_F(CollectionsTest, ACopiedFolderMergesIntoASubFolderOfTheSameName)
{
    CFolderItem s;
    open(s);
    s.Add_Folder(QStringLiteral("A"));
    s.Add_Folder(QStringLiteral("T"));
    s.Go(0);
    s.Add(item("one"));
    s.Add(item("two"));
    s.Add_Folder(QStringLiteral("sub"));
    s.Go(0);
    s.Add(item("three"));
    s.Back(true);
    s.Go(1);
    s.Add_Folder(QStringLiteral("a"));
    s.Go(0);
    s.Add(item("two"));
    s.Back(true);
    s.Push(0, false);
    // A offers one, two and sub/three. "one" and "three" are new, which makes 2; the new folder
    // "sub" is not counted.
    EXPECT_EQ(s.Pop(1), 2);  // "two" is there already
    EXPECT_EQ(view(s), QStringLiteral("[A][T]"));
    s.Go(1);
    EXPECT_EQ(view(s), QStringLiteral("[a]"));
    s.Go(0);
    // "two" comes first because it was already in the folder and "one" was appended after it.
    EXPECT_EQ(view(s), QStringLiteral("[sub] two one"));
}

// Moving A into T meets a folder A that already has a "note" with another text. Since that note
// cannot arrive, deleting the source would lose its text, so the cut folder has to survive.
TEST_F(CollectionsTest, ACutFolderIsRemovedOnlyWhenEverythingArrived)
{
    CFolderItem s;
    open(s);  // scrapbook-like: key is the name, records not shared
    s.Add_Folder(QStringLiteral("A"));
    s.Add_Folder(QStringLiteral("T"));
    s.Go(0);
    s.Add(item("note", "the source's own text"));
    s.Add(item("other", "moves"));
    s.Back();
    s.Go(1);
    s.Add_Folder(QStringLiteral("A"));
    s.Go(0);
    s.Add(item("note", "the target's text"));
    s.Back(true);
    s.Push(0, true);
    // Only "other" arrives; "note" collides with the target's key and is not counted.
    EXPECT_EQ(s.Pop(1), 1);
    EXPECT_EQ(view(s), QStringLiteral("[A][T]"));  // the source stays
    s.Go(0);
    EXPECT_EQ(s.Get_(0, 1), QStringLiteral("the source's own text"));
}

TEST_F(CollectionsTest, ACutFolderWithABlankNameStaysWhereItWas)
{
    // The file is written by hand because Add_Folder refuses a blank name. Folder 1 has the blank
    // name and links item 1; T is folder 2. Both are children of the root, folder 0.
    writeFile(path("store.ini"), "F0,TOP,0,-1,\r\nF1,   ,1,0,1\r\nF2,T,1,0,\r\nI1,1,0,keep,me\r\n");
    CFolderItem s;
    open(s);
    ASSERT_EQ(s.Get_FolderNum(), 2);
    s.Push(0, true);
    // The return value is left open here. What matters is that the cut does not remove a folder
    // that could not be created at the target, together with the item it holds.
    s.Pop(1);
    EXPECT_EQ(s.Get_FolderNum(), 2);
    s.Go(0);
    EXPECT_EQ(view(s), QStringLiteral("keep"));
}

TEST_F(CollectionsTest, APastedItemIsANewRecordUnlessKeysAreShared)
{
    for (bool shared : {false, true}) {
        CFolderItem s;
        // The 1 makes the second parameter, the payload, the key of this store.
        open(s, QStringLiteral("i.ini"), 1, shared);
        s.Add_Folder(QStringLiteral("T"));
        s.Add(item("g", "fl_g.pr1"));
        s.Incriment(1);
        // The id is taken before the cut, to tell afterwards whether the pasted item is the same
        // record or a new one.
        const int id = s.Get_Id(1);
        s.Push(1, true);
        int cursor = 1;
        EXPECT_EQ(s.Pop(0, false, &cursor), 1);
        EXPECT_EQ(cursor, -1);  // pasted into a sub-folder no cursor had been on
        EXPECT_EQ(view(s), QStringLiteral("[T]"));
        s.Go(0);
        // With shared keys the paste links the existing record, so the id stays. Without them it
        // makes a new record, which gets a different id.
        EXPECT_EQ(s.Get_Id(0) == id, shared);
        EXPECT_EQ(s.Get_RecordNum(), 1);  // a moved record no folder links is not kept
        s.ExitInstance();
        QFile::remove(path("i.ini"));
    }
}

TEST_F(CollectionsTest, PastingAllEntriesGoesNewestFirstAndKeepsTheFirstRefusalCode)
{
    CFolderItem s;
    open(s);
    s.Add_Folder(QStringLiteral("A"));
    s.Add_Folder(QStringLiteral("B"));
    s.Add(item("x"));
    s.Add(item("y"));
    s.Go(0);
    s.Add_Folder(QStringLiteral("A1"));
    s.Back();
    // The root shows [A] 0, [B] 1, x 2 and y 3. Copying and cutting leave the view unchanged, so
    // these indexes stay valid for all three pushes.
    s.Push(2, false);  // x
    s.Push(0, true);   // A, refused below: the target lies inside it
    s.Push(3, false);  // y
    QString p;
    int idx = 0;
    bool move = true;
    // Clipboard positions start at 1. A is the second of three entries, so it is found here
    // whichever end the counting begins from. A folder entry reports -1 as its item index.
    s.Get_Pushed(2, p, idx, move);
    EXPECT_EQ(p, QStringLiteral("A"));
    EXPECT_EQ(idx, -1);
    EXPECT_TRUE(move);
    // 0 and 4 lie just outside the valid range 1 to 3. The outputs are reset instead of keeping
    // the values of the previous call.
    for (int bad : {0, 4}) {
        s.Get_Pushed(bad, p, idx, move);
        EXPECT_EQ(p, QString());
        EXPECT_EQ(idx, -1);
        EXPECT_FALSE(move);
    }
    s.Go(0);
    int cursor = 0;
    // With true as second argument, Pop works through the whole clipboard: y is pasted, A is
    // refused with code 1, then x is pasted. One refusal does not stop the rest, so the result is
    // 2.
    EXPECT_EQ(s.Pop(0, true, &cursor), 2);
    EXPECT_EQ(s.Get_PasteErrorCode(), 1);
    EXPECT_EQ(cursor, 0);  // the cursor stays on A1
    s.Go(0);
    EXPECT_EQ(view(s), QStringLiteral("y x"));
}

TEST_F(CollectionsTest, ThePasteCursorFollowsALinkedRecordButNotACopy)
{
    struct Case {
        bool shared;
        // The index passed to Pop; -1 stands for no cursor.
        int cursorIn;
        // With a shared record the cursor lands on the pasted "a" at index 1, behind [A]. It
        // becomes -1 for a copy, and stays -1 if there was none.
        int cursorOut;
    };
    // Root: [A] b c; A holds "a". "a" is pasted into the root, sorted by name: [A] a b c.
    for (const Case& c : {Case{true, 0, 1}, Case{false, 0, -1}, Case{true, -1, -1}}) {
        CFolderItem s;
        // The last argument selects sorting by name, so the pasted item lands in the middle of the
        // view and not at its end.
        open(s, QStringLiteral("c.ini"), 0, c.shared, 1);
        s.Add_Folder(QStringLiteral("A"));
        s.Add(item("b"));
        s.Add(item("c"));
        s.Go(0);
        s.Add(item("a"));
        s.Push(0, false);
        s.Back();
        int cursor = c.cursorIn;
        EXPECT_EQ(s.Pop(-1, false, &cursor), 1);
        EXPECT_EQ(cursor, c.cursorOut) << c.shared << ' ' << c.cursorIn;
        EXPECT_EQ(view(s), QStringLiteral("[A] a b c"));
        s.ExitInstance();
        QFile::remove(path("c.ini"));
    }
}
