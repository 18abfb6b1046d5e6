// The scrapbook, the site bookmarks and what all collections share.
#include "CollectionsTestEnv.h"

#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Expected captions are looked up by entry number, so the tests below compare against the markers
// of the fixture table and not against real wording.
QString s(int n)
{
    return fixtureString(n);
}

}  // namespace

// Search holds one link itself and one in its sub-folder Deeper, both to the same module file, so
// its text carries the two counts 1 and 2. Empty has nothing in it, and its text ends after the
// single count 0.
TEST_F(CollectionsTest, FolderDisplayTextsCountDistinctRecordsAndLinks)
{
    CSiteBookmark marks;
    marks.InitInstance();
    FolderList& list = marks;
    // Without entries there are no texts at all. Once there are entries a blank text comes first,
    // so entry v stands at v + 1 and three entries make four texts.
    EXPECT_TRUE(list.Get_DispLists().isEmpty());
    list.Add_Folder(QStringLiteral("Search"));
    list.Add_Folder(QStringLiteral("Empty"));
    list.Add2(QStringLiteral("Web"), QStringLiteral("fl_web.pr1"));
    list.Go(0);
    list.Add2(QStringLiteral("Web"), QStringLiteral("fl_web.pr1"));
    list.Add_Folder(QStringLiteral("Deeper"));
    list.Go(0);
    list.Add2(QString(), QStringLiteral("fl_web.pr1"));
    // The list stands two levels down here; true takes it to the top in one call.
    list.Back(true);
    const QStringList texts = list.Get_DispLists();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.at(0), QString());
    EXPECT_EQ(texts.at(1), QStringLiteral("Search") + s(Caption::FolderInList) + QStringLiteral("(1") + s(Caption::CountWord) + s(Caption::InAllCount) +
                               QStringLiteral("2") + s(Caption::CountWord) + QStringLiteral(")"));
    EXPECT_EQ(texts.at(2), QStringLiteral("Empty") + s(Caption::FolderInList) + QStringLiteral("(0") + s(Caption::CountWord) + QStringLiteral(")"));
    EXPECT_EQ(texts.at(3), QStringLiteral("Web"));
    // The param comes first and the view index second, the reverse of the store's own Get_ as used
    // in view(). An index out of range on either side gives an empty string, and a folder answers
    // param 1 with its name as well.
    EXPECT_EQ(list.Get_(5, 0), QString());
    EXPECT_EQ(list.Get_(0, -1), QString());
    EXPECT_EQ(list.Get_(1, 0), QStringLiteral("Search"));
    EXPECT_EQ(list.Get_(1, 2), QStringLiteral("fl_web.pr1"));
}

TEST_F(CollectionsTest, ScrapsNeedANameAndAreUniquePerFolderOnly)
{
    CScrapBook book;
    EXPECT_EQ(book.InitInstance(), 0);
    // Removed after opening, so that the check below proves a refused Add2 writes nothing; a file
    // left by InitInstance would hide that.
    QFile::remove(path("scrapbook.ini"));
    EXPECT_EQ(book.Add2(QString(), QStringLiteral("text")), -1);
    EXPECT_FALSE(QFileInfo::exists(path("scrapbook.ini")));
    // Only the name is required: the text may be empty, and a single blank counts as a name.
    EXPECT_EQ(book.Add2(QStringLiteral("a"), QString()), 0);
    EXPECT_EQ(book.Add2(QStringLiteral(" "), QStringLiteral("spaces are a name")), 0);
    // Names are compared without regard to case, so A collides with a.
    EXPECT_EQ(book.Add2(QStringLiteral("A"), QStringLiteral("t")), -1);
    EXPECT_EQ(book.Add2(QStringLiteral("x&_rr;y"), QStringLiteral("t")), 0);
    // The display text shows &_rr; as a space while Get_ returns the stored name unchanged. The
    // scrap has view index 2, hence text 3.
    EXPECT_EQ(book.Get_DispLists().at(3), QStringLiteral("x y"));
    EXPECT_EQ(book.Get_(0, 2), QStringLiteral("x&_rr;y"));
    EXPECT_FALSE(book.Update(2, {QStringLiteral("a"), QStringLiteral("t")}));
    // The -1 alone does not prove a refusal, since Update2 also returns it for the successful
    // renames in the tests below. The name is therefore read back.
    EXPECT_EQ(book.Update2(2, QString(), QStringLiteral("t")), -1);
    EXPECT_EQ(book.Get_(0, 2), QStringLiteral("x&_rr;y"));
    book.Add_Folder(QStringLiteral("f"));
    book.Go(0);
    // The name a is taken at the top but free inside f. The four records are the three scraps at
    // the top and this one; the folder is not counted.
    EXPECT_EQ(book.Add2(QStringLiteral("a"), QStringLiteral("second")), 0);
    EXPECT_EQ(book.Store()->Get_RecordNum(), 4);
    EXPECT_EQ(book.Get_FileName(), QStringLiteral("scrapbook.ini"));
    EXPECT_EQ(book.Get_OldFileName(), QStringLiteral("scrapbook.list"));
}

// The single item of the file shows both at the top and in folder f. A plain rename at the top
// leaves f with the old name; with noSort set, f shows the new one too.
TEST_F(CollectionsTest, RenamingAScrapSharedByTwoFoldersChangesOnlyThisFolderUnlessUnsorted)
{
    const QByteArray shared = "F0,TOP,0,-1,1\r\nF1,f,1,0,1\r\nI1,2,0,old,text\r\n";
    for (bool noSort : {false, true}) {
        // Written afresh in each pass, because the second pass must not start from the renamed
        // scrap of the first.
        writeFile(path("scrapbook.ini"), shared);
        CScrapBook book;
        book.InitInstance();
        // The two entries are folder f at 0 and the item at 1. Inside f the same item is at 0.
        ASSERT_EQ(book.Get_Num(), 2);
        EXPECT_EQ(book.Update2(1, QStringLiteral("new"), QStringLiteral("text"), false, noSort), -1);
        EXPECT_EQ(book.Get_(0, 1), QStringLiteral("new"));
        book.Go(0);
        EXPECT_EQ(book.Get_(0, 0), noSort ? QStringLiteral("new") : QStringLiteral("old"));
        book.ExitInstance();
    }
}

TEST_F(CollectionsTest, SiteBookmarksStartFromTheShippedDefaultWhenTheyHaveNoFile)
{
    {
        // The test has not put a shipped list into the temporary home yet, so the bookmarks open
        // empty, but their file is created all the same.
        CSiteBookmark marks;
        marks.InitInstance();
        EXPECT_EQ(marks.Get_Num(), 0);
        EXPECT_TRUE(QFileInfo::exists(path("bookmark.ini")));
    }
    // Each interface language starts from its own shipped list.
    const QString saved = GlobalDef::g_Lang;
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        const QString name = QStringLiteral("lang/%1/bookmark.%1").arg(lang);
        // The real lists are copied to the same relative path in the temporary home, for example
        // lang/en/bookmark.en. The assertion stops the test if nothing could be read, before
        // g_Lang is changed.
        const QByteArray shipped = readFile(qEnvironmentVariable("FERLANE_DATA_DIR") + QLatin1Char('/') + name);
        ASSERT_FALSE(shipped.isEmpty()) << name.toStdString();
        m_home->writeFile(name, shipped);
    }
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        // The shipped list is only taken when there is no bookmark.ini, so the one from the
        // previous pass has to go first.
        QFile::remove(path("bookmark.ini"));
        GlobalDef::g_Lang = lang;
        CSiteBookmark marks;
        marks.InitInstance();
        EXPECT_GT(marks.Get_FolderNum(), 0);
        EXPECT_GT(marks.Get_ItemNum(), 0);
        EXPECT_FALSE(QFileInfo::exists(path("bookmark.ini.broken")));  // the shipped file is clean
        // Items follow the folders in the view, so the loop starts at the folder count. Param 1 of
        // an item is its module file.
        for (int v = marks.Get_FolderNum(); v < marks.Get_Num(); ++v)
            EXPECT_TRUE(marks.Get_(1, v).endsWith(QLatin1String(".pr1"))) << marks.Get_(0, v).toStdString();
        // Folder names are in the list's own language.
        const bool japanese = marks.Get_(0, 0).contains(QRegularExpression(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]")));
        EXPECT_EQ(japanese, lang == QLatin1String("ja")) << marks.Get_(0, 0).toStdString();
    }
    // A language that ships no list of its own starts from the Japanese one.
    QFile::remove(path("bookmark.ini"));
    // Only the English list goes; the Japanese one copied above stays and has to fill the
    // bookmarks.
    QFile::remove(path("lang/en/bookmark.en"));
    GlobalDef::g_Lang = QStringLiteral("en");
    {
        CSiteBookmark marks;
        marks.InitInstance();
        EXPECT_GT(marks.Get_ItemNum(), 0);
    }
    // g_Lang is global and TearDown does not reset it. An ASSERT added between its first change
    // and this line would return early and leave it changed for later tests.
    GlobalDef::g_Lang = saved;
}

TEST_F(CollectionsTest, SiteBookmarksAreKeyedByModuleFileAndSharedAcrossFolders)
{
    m_settings.Set_(Option::SiteBookmarksOrder, QStringLiteral("1"));
    CSiteBookmark marks;
    marks.InitInstance();
    // The module file is the key and must be given. The name may be empty and is then taken from
    // the file.
    EXPECT_EQ(marks.Add2(QStringLiteral("name"), QString()), -1);
    EXPECT_EQ(marks.Add2(QString(), QStringLiteral("fl_z.pr1")), 0);
    EXPECT_EQ(marks.Get_(0, 0), QStringLiteral("fl_z.pr1"));
    EXPECT_EQ(marks.Add2(QStringLiteral("other"), QStringLiteral("FL_Z.PR1")), -1);
    marks.Add_Folder(QStringLiteral("f"));
    marks.Go(0);
    // In another folder the same key is accepted, again without regard to case, and refers to the
    // same bookmark. The rename made here therefore shows at the top, where folder f is entry 0
    // and the bookmark entry 1.
    EXPECT_EQ(marks.Add2(QStringLiteral("other"), QStringLiteral("FL_Z.PR1")), 0);
    EXPECT_EQ(marks.Update2(0, QStringLiteral("Renamed"), QStringLiteral("fl_z.pr1")), -1);
    marks.Back();
    EXPECT_EQ(marks.Get_(0, 1), QStringLiteral("Renamed"));
    EXPECT_EQ(marks.Get_FileName(), QStringLiteral("bookmark.ini"));
}

TEST_F(CollectionsTest, DeletingAModulesBookmarksReachesEveryFolderBelow)
{
    CSiteBookmark marks;
    marks.InitInstance();
    for (const char* name : {"one", "two", "three"})
        marks.Add_Folder(QString::fromLatin1(name));
    marks.Add2(QStringLiteral("gone"), QStringLiteral("fl_gone.pr1"));
    marks.Add2(QStringLiteral("stays"), QStringLiteral("fl_stay.pr1"));
    // Folder three has view index 2 and inner, inside it, index 0, so the second copy of the
    // bookmark lies two levels down and is spelled in another case.
    marks.Go(2);
    marks.Add_Folder(QStringLiteral("inner"));
    marks.Go(0);
    marks.Add2(QStringLiteral("gone"), QStringLiteral("FL_GONE.pr1"));
    marks.Add2(QStringLiteral("stays"), QStringLiteral("fl_stay.pr1"));
    marks.Back(true);
    // Called from the top, this must match the file name without regard to case, reach inner, and
    // leave the list standing at the top.
    marks.Delete_specified_fname_bookmark(QStringLiteral("fl_gone.pr1"));
    EXPECT_EQ(marks.Get_Depth(), 0);
    EXPECT_EQ(view(*marks.Store()), QStringLiteral("[one][two][three] stays"));
    marks.Go(2);
    marks.Go(0);
    EXPECT_EQ(view(*marks.Store()), QStringLiteral("stays"));
}

// InitInstance is not called, so each call has to give its neutral value: no entries, -1 for the
// add, 0 for the paste. Back has no result to check; returning from it is enough.
TEST_F(CollectionsTest, ACollectionThatIsNotOpenAnswersWithEmptyValues)
{
    CScrapBook book;
    FolderList& list = book;
    EXPECT_EQ(list.Get_Num(), 0);
    EXPECT_EQ(list.Add2(QStringLiteral("a"), QStringLiteral("b")), -1);
    EXPECT_EQ(list.Pop(), 0);
    EXPECT_TRUE(list.Get_DispLists().isEmpty());
    list.Back(true);
}
