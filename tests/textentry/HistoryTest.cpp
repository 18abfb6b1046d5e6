/*
 * Checks how the text entry keeps its histories: one file per kind in the hist folder, newest
 * entry first, with duplicates moved up and old entries dropped. The tests add texts through
 * Add_History and then open the file anew with BookmarkList, so they see what was written and not
 * what is held in memory. The kind chooses the file and the setting that allows it, while a named
 * history takes its file name from the caller.
 */
#include "TextEntryFixture.h"

#include "core/BookmarkList.h"
#include "textentry/mSpeakTextBox.h"

#include <QDir>
#include <QFileInfo>

using namespace mSpeakTextBox;

namespace {

class HistoryTest : public TextEntryTest {
protected:
    // Entries are counted from 1, and the text is in field 1 of each.
    QStringList entries(const QString& file)
    {
        BookmarkList list;
        list.InitInstance(home.path(QStringLiteral("hist/") + file), 1, QStringLiteral(","), true);
        QStringList out;
        for (int i = 1; i <= list.Get_Num(); ++i)
            out.append(list.Get_Param(i, 1));
        return out;
    }
    // The last text given ends up as the first entry.
    void store(const QStringList& texts, int kind = FindHistory, const QString& name = QString())
    {
        for (const QString& text : texts)
            Add_History(text, kind, name);
    }
};

// Counts down, as a history lists its newest first: numbered(5, 1) is w5, w4, w3, w2, w1.
QStringList numbered(int from, int to)
{
    QStringList out;
    for (int i = from; i >= to; --i)
        out.append(QStringLiteral("w%1").arg(i));
    return out;
}

}  // namespace

TEST_F(HistoryTest, InitCreatesTheHistoryFolder)
{
    EXPECT_TRUE(QFileInfo(home.path(QStringLiteral("hist"))).isDir());
}

TEST_F(HistoryTest, KindsFilesAndEnablingSettings)
{
    struct Case {
        int kind;
        int setting;
        const char* file;
    } cases[] = {{1, 67, "find.hst"}, {2, 68, "google.hst"}, {3, 70, "filesel.hst"}, {4, 69, "urlinp.hst"}};
    // With the setting at 0 an addition must not even create the file; with 1 the same call stores
    // its text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        set(c.setting, QStringLiteral("0"));
        EXPECT_FALSE(IsHistoryEnabled(c.kind));
        Add_History(QStringLiteral("x"), c.kind, QString());
        EXPECT_FALSE(home.exists(QStringLiteral("hist/") + QLatin1String(c.file)));
        set(c.setting, QStringLiteral("1"));
        EXPECT_TRUE(IsHistoryEnabled(c.kind));
        Add_History(QStringLiteral("x"), c.kind, QString());
        EXPECT_EQ(entries(QLatin1String(c.file)), QStringList{QStringLiteral("x")});
    }
    // A named history has no setting that turns it off, while the numbers 0 and 6 are never
    // enabled.
    EXPECT_TRUE(IsHistoryEnabled(NamedHistory));
    EXPECT_FALSE(IsHistoryEnabled(0));
    EXPECT_FALSE(IsHistoryEnabled(6));
    Add_History(QStringLiteral("y"), NamedHistory, QStringLiteral("google.mod.1.q"));
    EXPECT_EQ(entries(QStringLiteral("google.mod.1.q.hst")), QStringList{QStringLiteral("y")});
    // Nothing for an empty text or kind 0.
    Add_History(QString(), NamedHistory, QStringLiteral("empty"));
    Add_History(QStringLiteral("z"), 0, QStringLiteral("empty"));
    EXPECT_FALSE(home.exists(QStringLiteral("hist/empty.hst")));
}

TEST_F(HistoryTest, NewestFirstTenAtMostDuplicatesMoveUp)
{
    // Stores w1 alone; the next line adds w2 to w5, which gives w5 down to w1.
    store(numbered(1, 1));
    store({QStringLiteral("w2"), QStringLiteral("w3"), QStringLiteral("w4"), QStringLiteral("w5")});
    EXPECT_EQ(entries(QStringLiteral("find.hst")), numbered(5, 1));
    // Equal to the fourth: it comes first; the first three move down; the count stays.
    Add_History(QStringLiteral("w2"), FindHistory, QString());
    EXPECT_EQ(entries(QStringLiteral("find.hst")),
              (QStringList{QStringLiteral("w2"), QStringLiteral("w5"), QStringLiteral("w4"), QStringLiteral("w3"),
                           QStringLiteral("w1")}));
    // Equal to the first: nothing moves. Letter case counts.
    Add_History(QStringLiteral("w2"), FindHistory, QString());
    // W2 is a different text from w2, so it becomes a new first entry and w2 moves to second
    // place.
    Add_History(QStringLiteral("W2"), FindHistory, QString());
    EXPECT_EQ(entries(QStringLiteral("find.hst")).mid(0, 2), (QStringList{QStringLiteral("W2"), QStringLiteral("w2")}));

    // Ten additions fill the list with w20 to w11. The eleventh, w21, pushes out w11, the oldest.
    for (int i = 11; i <= 20; ++i)
        Add_History(QStringLiteral("w%1").arg(i), UrlInputHistory, QString());
    EXPECT_EQ(entries(QStringLiteral("urlinp.hst")), numbered(20, 11));
    Add_History(QStringLiteral("w21"), UrlInputHistory, QString());
    EXPECT_EQ(entries(QStringLiteral("urlinp.hst")), numbered(21, 12));
}

// A file may hold more than ten entries when it was not written by Add_History. It shrinks slowly:
// a new text makes 12 + 1 - 1 = 12, and a known one, which is only moved, makes 12 - 1 = 11.
TEST_F(HistoryTest, ALongerFileLosesOneEntryPerAddition)
{
    BookmarkList list;
    list.InitInstance(home.path(QStringLiteral("hist/find.hst")), 1, QStringLiteral(","), true);
    for (int i = 12; i >= 1; --i)
        list.Add({QString(), QStringLiteral("w%1").arg(i)}, false, true);
    Add_History(QStringLiteral("new"), FindHistory, QString());
    EXPECT_EQ(entries(QStringLiteral("find.hst")).size(), 12);
    Add_History(QStringLiteral("w5"), FindHistory, QString());
    EXPECT_EQ(entries(QStringLiteral("find.hst")).size(), 11);
}

// The name becomes part of a path, so it must not lead out of the folder. Slashes and backslashes
// turn into underscores, control characters are dropped, and dots and Japanese letters stay. The
// name ".." becomes "...hst", an ordinary file name, once .hst is added.
TEST_F(HistoryTest, ANamedHistoryStaysInTheHistoryFolder)
{
    const QString hist = QDir(home.path(QStringLiteral("hist"))).absolutePath();
    struct Case {
        const char16_t* name;
        const char16_t* file;
    } cases[] = {
        {u"google.mod.1.q", u"google.mod.1.q.hst"},  // an ordinary name stays as it is
        {u"検索.mod.2.語", u"検索.mod.2.語.hst"},
        {u"../../option.ini.1.q", u".._.._option.ini.1.q.hst"},
        {u"..\\..\\x.1.q", u".._.._x.1.q.hst"},
        {u"/etc/passwd", u"_etc_passwd.hst"},
        {u"..", u"...hst"},
        {u"a\u0001b\tc\nd", u"abcd.hst"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QString path = History_FilePath(NamedHistory, name);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf16(c.file)) << name.toStdString();
        // The folder is compared as well as the file name, since a separator left in the name
        // would show up here.
        EXPECT_EQ(QFileInfo(path).absolutePath(), hist) << name.toStdString();
        Add_History(QStringLiteral("t"), NamedHistory, name);
        EXPECT_TRUE(QFileInfo::exists(path)) << name.toStdString();
    }
    EXPECT_FALSE(home.exists(QStringLiteral("option.ini.1.q.hst")));
    // Kind 0 has no file, whatever name comes with it.
    EXPECT_EQ(History_FilePath(0, QStringLiteral("x")), QString());
}

TEST_F(HistoryTest, AWriteLeavesNoHalfFileBehind)
{
    store(numbered(3, 1));
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    const QStringList files = QDir(home.path(QStringLiteral("hist"))).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{QStringLiteral("find.hst")});
}

TEST_F(HistoryTest, ClearHistoryEmptiesTheHookedBoxHistory)
{
    store(numbered(7, 1));
    lineEdit(QString(), -1, 0);
    // The history to clear is that of the hooked box, and this box was hooked without one, so the
    // seven entries remain.
    Clear_History();  // kind 0: nothing
    EXPECT_EQ(entries(QStringLiteral("find.hst")).size(), 7);
    lineEdit(QString(), -1, FindHistory);
    press(Qt::Key_Down);
    // The index is not the spoken number: one Down speaks entry 1 and leaves the index at 2. The
    // user's own text has index 0.
    EXPECT_EQ(History_Index(), 2);
    Clear_History();
    EXPECT_EQ(entries(QStringLiteral("find.hst")), QStringList());
    // Clearing empties the file and does not delete it.
    EXPECT_TRUE(home.exists(QStringLiteral("hist/find.hst")));
    // The walk is reset too, as its old position would point into a list that is now empty.
    EXPECT_EQ(History_Index(), 0);
}
