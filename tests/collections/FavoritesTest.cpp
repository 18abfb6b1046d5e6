// The favourites and their link to the Favorites folder, in a temporary folder.
#include "CollectionsTestEnv.h"

#include "collections/CFavoriteList2.h"
#include "collections/FavoritesDisk.h"
#include "collections/SpecialFolders.h"
#include "data/names/OptionIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Adds a linked Favorites folder to the shared fixture. Tests plant files there with writeUrl,
// without the list knowing, then act through CFavoriteList2 and compare both the list and the
// files on disk.
class FavoritesTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because it sets the HOME from which the two folders are
        // found. If either lay outside the temporary root, the assertions would end the test
        // before it writes or deletes anything.
        CollectionsTest::SetUp();
        ASSERT_TRUE(SpecialFolders::Documents().startsWith(root()));
        ASSERT_TRUE(SpecialFolders::Favorites().startsWith(root()));
        // The list starts out linked. Tests of the unlinked list set this option to 0 before they
        // call InitInstance.
        m_settings.Set_(Option::LinkFavouritesFolder, QStringLiteral("1"));
        m_settings.Set_(Option::FavouritesOrder, QStringLiteral("0"));
    }
    // Built from the temporary root and not asked from SpecialFolders, so it keeps its value when
    // a test redirects the Favorites folder. An empty argument gives the folder itself, without a
    // trailing slash.
    QString fav(const QString& rel = QString()) const
    {
        return root() + QStringLiteral("/Favorites") + (rel.isEmpty() ? QString() : QLatin1Char('/') + rel);
    }
    // Creates the parent folders it needs and overwrites an existing file. The list is not told,
    // so the file counts as a change made by another program.
    void writeUrl(const QString& rel, const QString& url) const
    {
        QDir().mkpath(QFileInfo(fav(rel)).absolutePath());
        writeFile(fav(rel), FavoritesDisk::UrlFile_Bytes(url));
    }
    // Every path below the temporary root, for checking that nothing appeared elsewhere.
    QStringList everything() const
    {
        QStringList all;
        // Hidden and System bring in dot files, pipes and dangling links as well. Links to
        // directories are listed but not entered, as FollowSymlinks is not set.
        QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all.append(it.next().mid(root().size()));
        // The iterator promises no order, so the paths are sorted to let two snapshots be compared
        // with ==.
        all.sort();
        return all;
    }
    // Reports new paths only; removed files and changed contents go unnoticed. A new /evil is
    // returned, while /Favorites/evil is not. Documents is excused because the linked list keeps
    // its own file there.
    static QStringList outsideFavorites(const QStringList& before, const QStringList& after)
    {
        QStringList added;
        for (const QString& p : after)
            if (!before.contains(p) && !p.startsWith(QLatin1String("/Favorites/")) &&
                !p.startsWith(QLatin1String("/Documents")) && !p.startsWith(QLatin1String("/home")))
                added.append(p);
        return added;
    }
};

}  // namespace

TEST_F(FavoritesTest, AFirstLinkFillsTheListFromTheFavoritesFolderWithoutWritingFiles)
{
    writeUrl(QStringLiteral("News/Tech/a.url"), QStringLiteral("http://a.example/"));
    writeUrl(QStringLiteral("top.url"), QStringLiteral("http://top.example/"));
    writeUrl(QStringLiteral("nourl.url"), QString());
    // Replaces the shortcut just written by one that has a section but no URL key. The snapshot is
    // taken after all planting, so it holds only the files of the test.
    writeFile(fav(QStringLiteral("nourl.url")), "[InternetShortcut]\r\nIconIndex=1\r\n");
    const QStringList before = everything();
    CFavoriteList2 list;
    list.InitInstance();
    // Goes to the top and leaves the list unbuilt; the next call that needs entries, here Get_Num,
    // reads the folder. The two entries are News and top.
    list.Back(true, false, true);
    EXPECT_FALSE(list.IsBuilt());
    EXPECT_EQ(list.Get_Num(), 2);  // builds; the file without URL is skipped
    EXPECT_TRUE(list.IsLinked());
    EXPECT_EQ(view(*list.Store()), QStringLiteral("[News] top"));
    // The first Go enters News and the second Tech, which shows that nested folders were taken
    // over too.
    ASSERT_TRUE(list.Go(0));
    ASSERT_TRUE(list.Go(0));
    EXPECT_EQ(list.Get_(1, 0), QStringLiteral("http://a.example/"));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/Documents/vum/bbookmark.ini")));
    // The list's own file under Documents is the one write allowed, so it is taken out before the
    // snapshots are compared.
    QStringList after = everything();
    after.removeIf([](const QString& p) { return p.startsWith(QLatin1String("/Documents")); });
    EXPECT_EQ(after, before);
}

TEST_F(FavoritesTest, AddingWritesAShortcutNamedByTheFittedTitle)
{
    CFavoriteList2 list;
    list.InitInstance();
    // A title of 150 characters is cut to 100, and the stored title and the file name agree on the
    // cut one.
    const QString longTitle = QString(150, QLatin1Char('t'));
    EXPECT_EQ(list.Add2(longTitle, QStringLiteral("http://long.example/")), 0);
    EXPECT_EQ(list.Get_(0, 0), QString(100, QLatin1Char('t')));
    EXPECT_TRUE(QFileInfo::exists(fav(QString(100, QLatin1Char('t')) + QStringLiteral(".url"))));
    EXPECT_EQ(list.Add2(QStringLiteral("a/b:c"), QStringLiteral("http://x.example/")), 0);
    EXPECT_EQ(readFile(fav(QStringLiteral("a_b_c.url"))), QByteArray("[InternetShortcut]\r\nURL=http://x.example/\r\n"));
    EXPECT_EQ(list.Add2(QString(), QStringLiteral("http://u.example/")), 0);
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("http___u.example_.url"))));
    EXPECT_EQ(list.Add2(QStringLiteral("t"), QString()), -1);
    // A/B:C would become A_B_C, which differs from the existing a_b_c only in case. The add is
    // refused, and the address in the first file must be unchanged.
    EXPECT_EQ(list.Add2(QStringLiteral("A/B:C"), QStringLiteral("http://other.example/")), -1);
    EXPECT_EQ(readFile(fav(QStringLiteral("a_b_c.url"))), QByteArray("[InternetShortcut]\r\nURL=http://x.example/\r\n"));
}

TEST_F(FavoritesTest, HostileNamesNeverLeaveTheFavoritesFolder)
{
    CFavoriteList2 list;
    list.InitInstance();
    writeFile(root() + QStringLiteral("/sentinel"), "keep");
    const QStringList before = everything();
    // Each name is tried both as a folder and as a title. The results of the two calls are not
    // checked, since a name may be refused or cleaned; what counts is where files appear.
    const QStringList names = {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../evil"),
                               QStringLiteral("a/b"), QStringLiteral("..\\..\\evil"), QStringLiteral("x\x01y"),
                               QStringLiteral("/etc"), QStringLiteral("  ..  ")};
    for (const QString& name : names) {
        list.Add_Folder(name);
        list.Add2(name, QStringLiteral("http://h.example/"));
    }
    EXPECT_EQ(outsideFavorites(before, everything()), QStringList());
    for (const QFileInfo& fi : QDir(fav()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(FavoritesDisk::Is_SafeComponent(fi.fileName())) << fi.fileName().toStdString();
        EXPECT_EQ(fi.absolutePath(), QDir(fav()).absolutePath());
    }
    // Deleting from the last index down keeps the indexes still to come valid. Afterwards the
    // folder must be empty, so whatever the names turned into can also be found and removed again
    // through the list.
    for (int v = list.Get_Num() - 1; v >= 0; --v)
        list.Delete(v);
    EXPECT_EQ(readFile(root() + QStringLiteral("/sentinel")), QByteArray("keep"));
    EXPECT_EQ(QDir(fav()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Checks the disk functions directly, without a list that could clean the names first.
TEST_F(FavoritesTest, StoredNamesThatLeaveTheFolderAreNeverUsedAsPaths)
{
    const QString dir = fav();
    writeFile(root() + QStringLiteral("/sentinel.url"), "keep");
    struct Case {
        QStringList names;
        bool ok;
    };
    // No names at all stand for the Favorites folder itself and are accepted. News is accepted
    // although no such folder was created, so a result does not prove that the directory exists.
    const QList<Case> cases = {
        {{}, true}, {{QStringLiteral("News")}, true}, {{QStringLiteral("..")}, false},
        {{QStringLiteral(".")}, false}, {{QString()}, false}, {{QStringLiteral("a/../..")}, false},
        {{QStringLiteral("a\\b")}, false}, {{QStringLiteral("line\nbreak")}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!FavoritesDisk::Dir_Of(dir, c.names).isEmpty(), c.ok) << c.names.join(QLatin1Char('|')).toStdString();
    // Names are passed without the extension. Simply joined, this one would reach sentinel.url in
    // the parent folder, which is why the sentinel carries that extension. The star below must not
    // act as a pattern.
    FavoritesDisk::Delete_UrlFile(dir, QStringLiteral("../sentinel"));
    FavoritesDisk::Delete_UrlFile(dir, QStringLiteral("*"));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/sentinel.url")));
    EXPECT_FALSE(FavoritesDisk::Write_UrlFile(dir, QStringLiteral("../escape"), QStringLiteral("u")));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/escape.url")));
}

TEST_F(FavoritesTest, SymbolicLinksAreNeitherListedNorFollowed)
{
    QDir().mkpath(root() + QStringLiteral("/outside"));
    writeFile(root() + QStringLiteral("/outside/a.url"), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://o/")));
    QDir().mkpath(fav(QStringLiteral("F")));
    // Three links lead outside: to a directory, to a shortcut, and to a directory from within the
    // real folder F.
    QFile::link(root() + QStringLiteral("/outside"), fav(QStringLiteral("link")));
    QFile::link(root() + QStringLiteral("/outside/a.url"), fav(QStringLiteral("lnk.url")));
    QFile::link(root() + QStringLiteral("/outside"), fav(QStringLiteral("F/inner")));
    CFavoriteList2 list;
    list.InitInstance();
    EXPECT_EQ(view(*list.Store()), QStringLiteral("[F]"));
    EXPECT_TRUE(FavoritesDisk::Dir_Of(fav(), {QStringLiteral("link")}).isEmpty());
    // F still contains the link inner. Deleting F has to remove that link itself and not enter it,
    // or the shortcut outside would be lost.
    list.Delete(0);
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/outside/a.url")));
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("F"))));
    // A shortcut written where a link of its name stands replaces the link, not its target.
    ASSERT_TRUE(FavoritesDisk::Write_UrlFile(fav(), QStringLiteral("lnk"), QStringLiteral("http://new/")));
    EXPECT_FALSE(QFileInfo(fav(QStringLiteral("lnk.url"))).isSymLink());
    EXPECT_EQ(readFile(root() + QStringLiteral("/outside/a.url")), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://o/")));
}

TEST_F(FavoritesTest, GoingIntoAFolderTakesOverWhatChangedOnDisk)
{
    writeUrl(QStringLiteral("F/one.url"), QStringLiteral("http://one/"));
    writeUrl(QStringLiteral("F/two.url"), QStringLiteral("http://two/"));
    CFavoriteList2 list;
    list.InitInstance();
    list.Go(0);
    EXPECT_EQ(view(*list.Store()), QStringLiteral("one two"));
    // The list has to leave F first, because it is the next Go into F that compares the folder
    // with the disk.
    list.Back();
    // This address has 3020 characters, so the test also shows that a long one is read back whole.
    const QString longUrl = QStringLiteral("http://long.example/") + QString(3000, QLatin1Char('q'));
    writeUrl(QStringLiteral("F/three.url"), QStringLiteral("http://three/"));
    writeUrl(QStringLiteral("F/one.url"), longUrl);
    QFile::remove(fav(QStringLiteral("F/two.url")));
    // One visit picks up all three changes: three is added, two is dropped, and one has its new
    // address.
    list.Go(0);
    EXPECT_EQ(view(*list.Store()), QStringLiteral("one three"));
    EXPECT_EQ(list.Get_(1, 0), longUrl);
}

TEST_F(FavoritesTest, RenamingMirrorsTheFileAndNeverReplacesAnotherOne)
{
    CFavoriteList2 list;
    list.InitInstance();
    list.Add2(QStringLiteral("first"), QStringLiteral("http://1/"));
    list.Add2(QStringLiteral("second"), QStringLiteral("http://2/"));
    // SECOND matches the other entry apart from case, so the rename is refused and the file of
    // that entry is unchanged.
    EXPECT_FALSE(list.Update(0, {QStringLiteral("SECOND"), QStringLiteral("http://1/")}));
    EXPECT_EQ(readFile(fav(QStringLiteral("second.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://2/")));
    // Changing only the case of an entry's own title is allowed. The directory listing proves that
    // first.url did not stay behind next to First.url.
    EXPECT_TRUE(list.Update(0, {QStringLiteral("First"), QStringLiteral("http://1b/")}));
    EXPECT_EQ(QDir(fav()).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("First.url"), QStringLiteral("second.url")}));
    writeUrl(QStringLiteral("unknown.url"), QStringLiteral("http://mine/"));  // not in the list yet
    // The file is unknown to the list, so only a look at the disk can find the clash, again
    // without regard to case. The rename and the add are both refused.
    EXPECT_FALSE(list.Update(0, {QStringLiteral("Unknown"), QStringLiteral("http://1b/")}));
    EXPECT_EQ(list.Get_LastError(), CollectionError::FileExists);
    EXPECT_EQ(list.Add2(QStringLiteral("UNKNOWN"), QStringLiteral("http://other/")), -1);
    EXPECT_EQ(readFile(fav(QStringLiteral("unknown.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://mine/")));
    list.Add_Folder(QStringLiteral("Dir"));
    // The folder is entry 0 because folders come before items. Its new name is cleaned as titles
    // are, so New:Dir becomes the directory New_Dir.
    EXPECT_TRUE(list.Update_Folder(0, QStringLiteral("New:Dir")));
    EXPECT_TRUE(FavoritesDisk::Is_RealDir(fav(QStringLiteral("New_Dir"))));
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("Dir"))));
}

// Push takes the view index to pick up, with true for a cut. Pop pastes into the folder at the
// given view index, or into the current folder without one, and returns how many entries were
// pasted. At the top A is 0, B is 1 and page is 2.
TEST_F(FavoritesTest, PastingMovesFilesButNeverOverwritesOne)
{
    CFavoriteList2 list;
    list.InitInstance();
    list.Add_Folder(QStringLiteral("A"));
    list.Add_Folder(QStringLiteral("B"));
    list.Add2(QStringLiteral("page"), QStringLiteral("http://page/"));
    list.Go(0);
    list.Add_Folder(QStringLiteral("A1"));
    list.Back();
    // Back into its own folder: code 2, the file stays.
    list.Push(2, true);
    EXPECT_EQ(list.Pop(), 0);
    EXPECT_EQ(list.Get_PasteErrorCode(), 2);
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("page.url"))));
    // A folder into its own sub-folder: code 1, nothing on disk changes.
    const QStringList before = everything();
    list.Push(0, true);
    // Inside A the folder A1 is entry 0, so the next Pop tries to put A into its own child.
    list.Go(0);
    EXPECT_EQ(list.Pop(0), 0);
    EXPECT_EQ(list.Get_PasteErrorCode(), 1);
    list.Back();
    EXPECT_EQ(everything(), before);
    // Into B, where a file of that name waits that the list does not know yet.
    writeUrl(QStringLiteral("B/page.url"), QStringLiteral("http://somebody-elses/"));
    list.Push(2, true);
    // The paste is refused because of the file on disk. Neither file may change, and page has to
    // remain an entry of the top folder.
    EXPECT_EQ(list.Pop(1), 0);
    EXPECT_EQ(list.Get_LastError(), CollectionError::FileExists);
    EXPECT_EQ(readFile(fav(QStringLiteral("B/page.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://somebody-elses/")));
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("page.url"))));
    EXPECT_EQ(list.Get_ItemNum(), 1);
    // Into A: moves.
    list.Push(2, true);
    EXPECT_EQ(list.Pop(0), 1);
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("page.url"))));
    EXPECT_EQ(readFile(fav(QStringLiteral("A/page.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://page/")));
    // Folder A cut into B: its directory moves with it.
    list.Push(0, true);
    // Folder A takes along the page moved into it before and its empty sub-folder A1.
    EXPECT_EQ(list.Pop(1), 1);
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("A"))));
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("B/A/page.url"))));
    EXPECT_TRUE(FavoritesDisk::Is_RealDir(fav(QStringLiteral("B/A/A1"))));
}

// B/A/p.url is not known to the list and blocks the copy of A/p.url. If A were removed all the
// same, the only copy of its shortcut would be lost, so both files and both top folders have to
// remain.
TEST_F(FavoritesTest, ACutFolderWhoseFilesCannotAllBeCopiedKeepsItsSource)
{
    CFavoriteList2 list;
    list.InitInstance();
    list.Add_Folder(QStringLiteral("A"));
    list.Add_Folder(QStringLiteral("B"));
    list.Go(0);
    list.Add2(QStringLiteral("p"), QStringLiteral("http://mine/"));
    list.Back();
    writeUrl(QStringLiteral("B/A/p.url"), QStringLiteral("http://theirs/"));  // on disk only
    list.Push(0, true);
    list.Pop(1);
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("A/p.url"))));
    EXPECT_EQ(readFile(fav(QStringLiteral("B/A/p.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://theirs/")));
    EXPECT_EQ(list.Get_FolderNum(), 2);
}

TEST_F(FavoritesTest, AnUnlinkedListIsFilledOnceAndThenWritesNoFiles)
{
    // Has to be set before InitInstance, which then fills the list from the Favorites folder and
    // keeps it in the program folder instead of under Documents.
    m_settings.Set_(Option::LinkFavouritesFolder, QStringLiteral("0"));
    writeUrl(QStringLiteral("Sub/in.url"), QStringLiteral("http://in/"));
    CFavoriteList2 list;
    list.InitInstance();
    EXPECT_FALSE(list.IsLinked());
    EXPECT_EQ(view(*list.Store()), QStringLiteral("[Sub]"));
    EXPECT_TRUE(QFileInfo::exists(path("bbookmark.ini")));
    list.Add2(QStringLiteral("mine"), QStringLiteral("http://mine/"));
    // The unlinked list is keyed by address and not by title: a second mine with another address
    // is accepted, while a known address under a new title is refused below.
    list.Add2(QStringLiteral("mine"), QStringLiteral("http://mine2/"));  // same title, other URL
    EXPECT_EQ(list.Get_ItemNum(), 2);
    EXPECT_EQ(list.Add2(QStringLiteral("again"), QStringLiteral("http://mine/")), -1);
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("mine.url"))));
    // Folder names are cleaned even though no directory is made for them.
    list.Add_Folder(QStringLiteral("a/b"));
    EXPECT_EQ(list.Get_(0, 1), QStringLiteral("a_b"));
    const QString longName(200, QChar(u'長'));  // more than a directory name can hold
    // The name takes 600 bytes in UTF-8, three for each character, and is kept whole because the
    // list is not linked.
    EXPECT_EQ(list.Add_Folder(longName), 0);
    EXPECT_EQ(list.Get_(0, 2), longName);
}

TEST_F(FavoritesTest, ALinkedFolderNameIsCutToWhatADirectoryNameHolds)
{
    CFavoriteList2 list;
    list.InitInstance();
    const QString longName(200, QChar(u'長'));
    EXPECT_EQ(list.Add_Folder(longName), 0);
    // Each character takes three bytes and a directory name may have 255, so 255 / 3 = 85
    // characters remain.
    const QString stored = list.Get_(0, 0);
    EXPECT_EQ(stored, QString(85, QChar(u'長')));  // 255 bytes of UTF-8
    EXPECT_TRUE(FavoritesDisk::Is_RealDir(fav(stored)));
    // The longer name is cut to the same 85 characters, so the folder is renamed to the name it
    // already has. That must succeed and not count as a clash with itself.
    EXPECT_TRUE(list.Update_Folder(0, longName + QStringLiteral("x")));
    EXPECT_EQ(list.Get_(0, 0), stored);
}

TEST_F(FavoritesTest, LinkingWithShiftMergesTheOldListIntoTheFavoritesFolder)
{
    {
        // The inner scope ends this list before the next one opens, leaving a linked file that
        // already exists when the link is switched on again.
        CFavoriteList2 linked;
        linked.InitInstance(false, true);  // creates the linked file from an empty folder
    }
    m_settings.Set_(Option::LinkFavouritesFolder, QStringLiteral("0"));
    CFavoriteList2 list;
    list.InitInstance();
    list.Add_Folder(QStringLiteral("Old"));
    list.Go(0);
    list.Add2(QStringLiteral("kept"), QStringLiteral("http://kept/"));
    list.Back();
    list.Add2(QStringLiteral("top"), QStringLiteral("http://top/"));
    m_settings.Set_(Option::LinkFavouritesFolder, QStringLiteral("1"));
    // The same object is opened again, now linked and with true as the first argument. The entries
    // made while it was unlinked join the linked list and are written out as shortcuts, and the
    // unlinked list's file stays.
    list.InitInstance(true, true);
    EXPECT_TRUE(list.IsLinked());
    EXPECT_EQ(view(*list.Store()), QStringLiteral("[Old] top"));
    EXPECT_EQ(readFile(fav(QStringLiteral("Old/kept.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://kept/")));
    EXPECT_TRUE(QFileInfo::exists(fav(QStringLiteral("top.url"))));
    EXPECT_TRUE(QFileInfo::exists(path("bbookmark.ini")));
}

TEST_F(FavoritesTest, TheUrlOfAShortcutIsReadLikeAnInitialisationFile)
{
    // The text contains a NUL, so its length is taken from the array with sizeof, less one for the
    // terminator; built from a plain pointer, the bytes would end at the NUL.
    static const char kWithNul[] = "[InternetShortcut]\r\nURL=http://d/\0tail\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString url;
    };
    // In the case across the limit, the filler leaves 30 bytes. Line break, section name and line
    // break use 2 + 18 + 2 = 22 of them, so only the 8 bytes of URL=http fit. The expected result
    // is an empty string and not http.
    const QList<Case> cases = {
        {"plain", "[InternetShortcut]\r\nURL=http://a/\r\n", QStringLiteral("http://a/")},
        {"other case, spaces, other keys first", "[other]\nURL=http://no/\n[internetshortcut]\nIconIndex=0\n url = http://b/ \n",
         QStringLiteral("http://b/")},
        {"quoted", "[InternetShortcut]\r\nURL=\"http://c/\"\r\n", QStringLiteral("http://c/")},
        {"cut at a NUL", QByteArray(kWithNul, sizeof(kWithNul) - 1), QStringLiteral("http://d/")},
        {"no URL key", "[InternetShortcut]\r\nIconFile=x\r\n", QString()},
        {"binary bytes", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe[\x80URL=\xfd\r\n", 18), QString()},
        {"a long file is read as far as the limit",
         "[InternetShortcut]\r\nURL=http://f/\r\n" + QByteArray(FavoritesDisk::kUrlFileReadLimit, ';'),
         QStringLiteral("http://f/")},
        {"an address across the limit is not read cut short",
         QByteArray(FavoritesDisk::kUrlFileReadLimit - 30, ';') + "\r\n[InternetShortcut]\r\nURL=http://h/" +
             QByteArray(100, 'x') + "\r\n",
         QString()},
        {"a key beyond the limit is not read",
         QByteArray(FavoritesDisk::kUrlFileReadLimit, ';') + "\r\n[InternetShortcut]\r\nURL=http://g/\r\n",
         QString()},
        {"CP932 text", QByteArray("[InternetShortcut]\r\nURL=http://e/") + QByteArray("\x83\x65\x83\x58\x83\x67", 6), QStringLiteral("http://e/テスト")},
    };
    for (const Case& c : cases) {
        // The same file is overwritten for each case; the case name in the message tells which one
        // failed.
        writeFile(fav(QStringLiteral("x.url")), c.bytes);
        EXPECT_EQ(FavoritesDisk::Read_UrlFile(fav(QStringLiteral("x.url"))), c.url) << c.name;
    }
    EXPECT_EQ(FavoritesDisk::Read_UrlFile(fav()), QString());  // a folder
}

TEST_F(FavoritesTest, PastingAnItemWhoseFolderIsGoneTouchesNoOtherFolder)
{
    // Two shortcuts share the title page, one at the top and one in A. The one in A is cut, and
    // then A is deleted before the paste.
    CFavoriteList2 list;
    list.InitInstance();
    list.Add_Folder(QStringLiteral("A"));
    list.Add_Folder(QStringLiteral("B"));
    list.Add2(QStringLiteral("page"), QStringLiteral("http://root-page/"));
    list.Go(0);
    list.Add2(QStringLiteral("page"), QStringLiteral("http://a-page/"));
    list.Push(0, true);
    list.Back();
    list.Delete(0);  // A and its file go
    // With A gone, B has moved up to index 0. The paste still succeeds from what Push kept, and
    // the cut must not remove the page.url at the top in place of the vanished source.
    EXPECT_EQ(list.Pop(0), 1);
    EXPECT_EQ(readFile(fav(QStringLiteral("page.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://root-page/")));
    EXPECT_EQ(readFile(fav(QStringLiteral("B/page.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://a-page/")));
}

TEST_F(FavoritesTest, ShortcutsWithAnUpperCaseExtensionAreReadDeletedAndMoved)
{
    writeUrl(QStringLiteral("Upper.URL"), QStringLiteral("http://upper/"));
    writeUrl(QStringLiteral("Mixed.Url"), QStringLiteral("http://mixed/"));
    QDir().mkpath(fav(QStringLiteral("T")));
    CFavoriteList2 list;
    list.InitInstance();
    EXPECT_EQ(view(*list.Store()), QStringLiteral("[T] Mixed Upper"));
    EXPECT_EQ(list.Get_(1, 1), QStringLiteral("http://mixed/"));
    EXPECT_EQ(list.Get_(1, 2), QStringLiteral("http://upper/"));
    // Saving under the same title writes Upper.url, and the file with the other spelling has to
    // go, or the folder would hold two shortcuts for one entry.
    EXPECT_TRUE(list.Update(2, {QStringLiteral("Upper"), QStringLiteral("http://upper2/")}));
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("Upper.URL"))));
    writeUrl(QStringLiteral("Upper.URL"), QStringLiteral("http://upper2/"));  // back as it was
    // Leaves only the upper-case spelling on disk, so that the cut below has to find it.
    QFile::remove(fav(QStringLiteral("Upper.url")));
    list.Delete(1);
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("Mixed.Url"))));
    // After Mixed is deleted, Upper has moved from index 2 to 1. Its source file is found under
    // any spelling, while the copy in T gets the lower-case extension.
    list.Push(1, true);
    EXPECT_EQ(list.Pop(0), 1);
    EXPECT_FALSE(QFileInfo::exists(fav(QStringLiteral("Upper.URL"))));
    EXPECT_EQ(readFile(fav(QStringLiteral("T/Upper.url"))), FavoritesDisk::UrlFile_Bytes(QStringLiteral("http://upper2/")));
    // Reads the folder again; a file left behind by the delete or the move would show up as an
    // item.
    list.Back(true, false, true);
    EXPECT_EQ(view(*list.Store()), QStringLiteral("[T]"));
}

TEST_F(FavoritesTest, SpecialFilesAreNeverReadAsShortcuts)
{
    QDir().mkpath(fav());
    // Opening a pipe for reading waits for a writer, so a list that tried to read this one would
    // hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fav(QStringLiteral("pipe.url"))).constData(), 0600), 0);
    QDir().mkpath(fav(QStringLiteral("dir.url")));
    writeUrl(QStringLiteral("real.url"), QStringLiteral("http://real/"));
    EXPECT_EQ(FavoritesDisk::Read_UrlFile(fav(QStringLiteral("pipe.url"))), QString());
    CFavoriteList2 list;
    list.InitInstance();
    // The directory is listed as a folder under its full name, its extension included, and the
    // pipe is not listed at all.
    EXPECT_EQ(view(*list.Store()), QStringLiteral("[dir.url] real"));
    // Although it is not listed, the pipe occupies the file name, so the add is refused and the
    // pipe stays.
    EXPECT_EQ(list.Add2(QStringLiteral("pipe"), QStringLiteral("http://p/")), -1);
    EXPECT_EQ(list.Get_LastError(), CollectionError::FileExists);
    EXPECT_TRUE(QFileInfo(fav(QStringLiteral("pipe.url"))).exists());
}

TEST_F(FavoritesTest, AFavoritesPathWithABackslashIsNotUsed)
{
    const QString odd = root() + QStringLiteral("/a\\b");
    QDir().mkpath(odd + QStringLiteral("/X"));
    // This is where the path would lead if its backslash were taken for a separator. The file in
    // it shows whether anything was touched there.
    QDir().mkpath(root() + QStringLiteral("/a/b/X"));
    writeFile(root() + QStringLiteral("/a/b/X/keep"), "keep");
    qputenv("FERLANE_FAVORITES", QFile::encodeName(odd));
    CFavoriteList2 list;
    list.InitInstance();
    list.Back(true, false, true);
    EXPECT_EQ(list.Add_Folder(QStringLiteral("Y")), -1);
    EXPECT_EQ(list.Get_LastError(), CollectionError::UnsafeName);
    // Deletes whatever the list may show, so that a wrongly converted path would cost the keep
    // file checked below.
    for (int v = list.Get_Num() - 1; v >= 0; --v)
        list.Delete(v);
    qputenv("FERLANE_FAVORITES", QFile::encodeName(fav()));
    EXPECT_EQ(readFile(root() + QStringLiteral("/a/b/X/keep")), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(odd + QStringLiteral("/Y")));
}
