// The folder tree file: both forms, damaged files, crash safety, texts too long for the file.
#include "CollectionsTestEnv.h"

#include "collections/FolderTreeFile.h"
#include "core/Cp932.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What the root of the fixture store shows: two folders, then two items. Several tests compare
// with it, so a change to the fixture has to be repeated here.
const QString kFixtureView = QStringLiteral("[ニュース][Empty] Google 天気～予報");

}  // namespace

TEST_F(CollectionsTest, TheBinaryFormRoundTripsByteForByte)
{
    writeFile(path("store.ini"), fixture("store_v1.bin"));
    CFolderItem s;
    // -1 reports that an existing file was loaded; a newly created store gives 0.
    EXPECT_EQ(s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString()), -1);
    EXPECT_EQ(view(s), kFixtureView);
    EXPECT_EQ(s.Get_(3, 1), QStringLiteral("fl_tenki.pr1"));
    // The item is linked from the root and from the first folder, which is why the same name turns
    // up again after Go(0) below.
    EXPECT_EQ(s.Get_RefCount(3), 2);
    // Opening an undamaged binary file must leave its bytes unchanged, whether or not it is
    // written again.
    EXPECT_EQ(readFile(path("store.ini")), fixture("store_v1.bin"));
    s.Go(0);
    EXPECT_EQ(view(s), QStringLiteral("天気～予報"));
    EXPECT_FALSE(QFileInfo::exists(path("store.ini.broken")));
}

TEST_F(CollectionsTest, TheTextFormReadsAsTheSameStoreAndIsRewrittenInTheBinaryForm)
{
    struct Case {
        const char* file;
        // True for the files with something unreadable in them. A clean text file is converted
        // without leaving a .broken copy.
        bool keptAside;
    };
    for (const Case& c : {Case{"store_text.txt", false}, Case{"store_text_junk.txt", true},
                          Case{"store_text_badnumber.txt", true}}) {
        const QByteArray original = fixture(QString::fromLatin1(c.file));
        writeFile(path("store.ini"), original);
        CFolderItem s;
        s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
        EXPECT_EQ(view(s), kFixtureView) << c.file;
        // All three inputs have to end as the same bytes as the binary fixture, so the unreadable
        // parts cost none of the valid content.
        EXPECT_EQ(readFile(path("store.ini")), fixture("store_v1.bin")) << c.file;
        EXPECT_EQ(QFileInfo::exists(path("store.ini.broken")), c.keptAside) << c.file;
        if (c.keptAside) {
            EXPECT_EQ(readFile(path("store.ini.broken")), original);
        }
        s.ExitInstance();
        // A leftover copy would make the existence check of a later case pass or fail for the
        // wrong reason.
        QFile::remove(path("store.ini.broken"));
    }
}

// Commas separate fields, semicolons separate item ids and line ends finish a record. A name or
// text containing one of them can only survive if the reader decodes its escaped form.
TEST_F(CollectionsTest, TextFormEscapesAndSpacesAreDecoded)
{
    writeFile(path("store.ini"), fixture("store_text_escapes.txt"));
    CFolderItem s;
    s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
    ASSERT_EQ(s.Get_FolderNum(), 1);
    EXPECT_EQ(s.Get_(0, 0), QStringLiteral("A,B"));
    s.Go(0);
    EXPECT_EQ(s.Get_(0, 0), QStringLiteral("semi;colon"));
    EXPECT_EQ(s.Get_(0, 1), QStringLiteral("line1\r\nline2"));
}

TEST_F(CollectionsTest, TextFormFieldsLoseOnlyTheirOuterSpaces)
{
    // The full-width space U+3000 is part of the name. A general Unicode trim would remove it, so
    // this catches a reader that strips more than ordinary spaces.
    const QString name = QStringLiteral("\u3000全角\u3000");
    const QString text = QStringLiteral("\ttabbed\t");
    // Ordinary spaces surround names, numbers and texts, and a tab stands before a number. Both
    // arguments go into a single arg call, so the inserted text is not searched for further place
    // markers.
    writeFile(path("store.ini"), Cp932::encode(QStringLiteral("F0, TOP ,0,-1,\r\nF1,  %1 , 1 ,\t0 ,7\r\nI7, 1 , 0 , a ,%2  \r\n")
                                                   .arg(name, text)));
    CFolderItem s;
    s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
    ASSERT_EQ(s.Get_FolderNum(), 1);
    EXPECT_EQ(s.Get_(0, 0), name);
    s.Go(0);
    EXPECT_EQ(view(s), QStringLiteral("a"));
    EXPECT_EQ(s.Get_(0, 1), text);
    // Loose spacing is accepted as normal input and not treated as damage.
    EXPECT_FALSE(QFileInfo::exists(path("store.ini.broken")));
}

TEST_F(CollectionsTest, ADamagedBinaryFileIsKeptAsideBeforeWhatCouldBeReadIsSaved)
{
    const QByteArray good = fixture("store_v1.bin");
    // A copy, so the other cases still start from the undamaged bytes.
    QByteArray hugeCount = good;
    hugeCount[9] = '\x7f';  // the folder array claims two billion folders
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expectedView;
    };
    const QList<Case> cases = {
        {"cut inside the first folder", good.left(20), QString()},
        {"cut inside the item list", good.left(180), QStringLiteral("[ニュース][Empty] Google")},
        {"cut before the last count", good.left(good.size() - 2), kFixtureView},
        {"bytes after the end", good + QByteArray("junk"), kFixtureView},
        {"a count beyond the file", hugeCount, QString()},
    };
    // Each case needs the same three things: the readable part is shown, the original bytes go to
    // .broken, and the file left in place is valid again.
    for (const Case& c : cases) {
        writeFile(path("store.ini"), c.bytes);
        CFolderItem s;
        s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
        EXPECT_EQ(view(s), c.expectedView) << c.name;
        EXPECT_EQ(readFile(path("store.ini.broken")), c.bytes) << c.name;
        QList<FolderRec> folders;
        QList<ItemRec> items;
        // Decode accepts what was saved, so the next start finds an ordinary store. Even where
        // nothing could be read, as with the 20 byte case, the saved file still holds the root,
        // folder 0.
        EXPECT_TRUE(FolderTreeFile::Decode(readFile(path("store.ini")), 2, folders, items)) << c.name;
        EXPECT_EQ(folders.at(0).id, 0) << c.name;
        s.ExitInstance();
        QFile::remove(path("store.ini.broken"));
    }
}

TEST_F(CollectionsTest, ADamagedFileThatCannotBeKeptAsideIsNeverOverwritten)
{
    const QByteArray damaged = fixture("store_v1.bin").left(100);
    writeFile(path("store.ini"), damaged);
    // Has to be set before InitInstance, because the copy is attempted while loading.
    platform::setKeepAsideFails(true);  // the copy cannot be made
    CFolderItem s;
    s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
    // 0 means the item was accepted in memory. The failed save is reported separately through
    // Get_LastError, so a caller that looks only at the result misses it.
    EXPECT_EQ(s.Add({QStringLiteral("new"), QString()}), 0);
    EXPECT_EQ(s.Get_LastError(), CollectionError::SaveFailed);
    // The switch lies outside the store object, so it would affect later tests if it stayed on.
    platform::setKeepAsideFails(false);
    EXPECT_EQ(readFile(path("store.ini")), damaged);
}

TEST_F(CollectionsTest, ASaveInterruptedBeforeItsRenameLeavesTheOldFileIntact)
{
    writeFile(path("store.ini"), fixture("store_v1.bin"));
    CFolderItem s;
    s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
    ASSERT_EQ(s.Get_Num(), 4);
    platform::setAtomicWriteFailsBeforeRename(true);
    // The write fails after this point, but the edit itself succeeds and stays in memory; so does
    // the delete that follows.
    EXPECT_EQ(s.Add({QStringLiteral("new"), QString()}), 0);
    EXPECT_EQ(s.Get_LastError(), CollectionError::SaveFailed);
    s.Delete(0);
    EXPECT_EQ(readFile(path("store.ini")), fixture("store_v1.bin"));
    // A failed save has to clean up its temporary file as well as spare the old one.
    EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("store.ini.tmp*")}, QDir::Files).size(), 0);
    platform::setAtomicWriteFailsBeforeRename(false);
    // One later save is enough to write both pending edits. The reopened store shows the first
    // folder gone and "new" added.
    EXPECT_TRUE(s.Save());
    CFolderItem again;
    again.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
    EXPECT_EQ(view(again), QStringLiteral("[Empty] Google 天気～予報 new"));
}

TEST_F(CollectionsTest, ATextTooLongForItsLengthFieldIsRefusedNotCut)
{
    CFolderItem s;
    open(s);
    // Each of these characters takes two bytes in the file's encoding, and the length field holds
    // at most 65535. So 32767 characters are the most that fit, and one more is over by a single
    // byte.
    const QString fits(32767, QChar(u'あ'));      // 65534 bytes
    const QString tooLong(32768, QChar(u'あ'));   // 65536 bytes
    EXPECT_EQ(s.Add({QStringLiteral("long"), tooLong}), -1);
    EXPECT_EQ(s.Get_LastError(), CollectionError::TextTooLong);
    EXPECT_EQ(s.Get_Num(), 0);
    // The error stays set until it is cleared. Without this call the later check for None could
    // not tell old from new.
    s.Clear_LastError();
    EXPECT_EQ(s.Add({QStringLiteral("long"), fits}), 0);
    EXPECT_EQ(s.Get_LastError(), CollectionError::None);
    EXPECT_FALSE(s.Update(0, {QStringLiteral("long"), fits + tooLong}));
    EXPECT_EQ(s.Add_Folder(tooLong), -1);
    EXPECT_FALSE(s.Update_Folder(0, tooLong));
    CFolderItem again;
    open(again);
    // Reading through a second store shows that the longest text survives the file, and that the
    // refused Update changed nothing.
    EXPECT_EQ(again.Get_(0, 1), fits);
}

TEST_F(CollectionsTest, AnOverlongTextInATextFormFileIsKeptAsideWhole)
{
    const QByteArray longText(70000, 'a');
    const QByteArray bytes = "F0,TOP,0,-1,1\r\nI1,1,0,name," + longText + "\r\n";
    writeFile(path("store.ini"), bytes);
    CFolderItem s;
    s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, QString());
    // Reading a text file differs from editing: the text is cut to the 65535 bytes that fit, one
    // byte per letter here, and the full original is kept in .broken.
    EXPECT_EQ(s.Get_(0, 1).size(), 65535);
    EXPECT_EQ(readFile(path("store.ini.broken")), bytes);
}

TEST_F(CollectionsTest, AMergeFileIsMergedIntoTheRootAndRemovedOnlyOnceSaved)
{
    writeFile(path("store.ini"), fixture("store_v1.bin"));
    // The merge file has its own ids. Its root links items 1 and 3, "Empty" holds item 2 and "New"
    // holds nothing. Matching with the store goes by name, since the same numbers may mean other
    // entries there.
    writeFile(path("merge.txt"),
              "F0,TOP,0,-1,1;3\r\nF4,Empty,1,0,2\r\nF5,New,1,0,\r\nI1,1,0,google,other\r\n"
              "I2,1,0,inside,x\r\nI3,1,0,fresh,y\r\n");
    CFolderItem s;
    s.InitInstance(path("store.ini"), 2, 0, false, 0, 0, path("merge.txt"));
    // "google" equals the existing "Google" when case is ignored, so it adds nothing. "Empty" is
    // merged with its namesake, while "New" and "fresh" are added.
    EXPECT_EQ(view(s), QStringLiteral("[ニュース][Empty][New] Google 天気～予報 fresh"));
    s.Go(1);
    EXPECT_EQ(view(s), QStringLiteral("inside"));
    EXPECT_FALSE(QFileInfo::exists(path("merge.txt")));
}
