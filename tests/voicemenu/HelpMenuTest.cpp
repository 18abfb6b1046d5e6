// The help file: topics, entries and texts, the menu and dialog help, the cache beside the
// file, and the help as the voice menu shows it (its topics and entries menus, F1 in every menu).
#include "ActionTestSupport.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "tests/support/UnreadableFile.h"
#include "voicemenu/HelpMenu.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The lines joined with CR LF after each. A topic needs a line before its empty line, so the
// texts below start with a preamble line.
QString joined(std::initializer_list<const char*> lines)
{
    QString text;
    // An empty string in the list becomes a bare CR LF, which is the empty line the parser looks
    // for after a title.
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

// The ASSERT here leaves this helper alone, not the calling test. The file is opened without the
// Text flag, so CR LF is written unchanged, and it is closed on return, before a caller reads it.
void writeHelp(const QString& path, const QString& crlfText)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Cp932::encode(crlfText));
}

TEST(HelpMenu, SplitsTopicsEntriesAndTexts)
{
    HelpMenu help;
    // A title runs up to the next empty line, which is why "<>Two" and "more title" form one title
    // of two lines. The text "intro" stands before the first entry and so is not listed among the
    // entries.
    ASSERT_TRUE(help.Parse(joined({"preamble", "", "[*]Start", "", "intro", "", "<>One", "", "first", "second", "", "",
                                   "<>Two", "more title", "", "text", "", "[*]Empty", "", "no entries here"})));
    QStringList tops;
    help.Get_Tops(tops);
    // Element 0 is an empty filler, so topics and entries are numbered from 1 in the lists just as
    // in Get_Text and Get_Top.
    EXPECT_EQ(tops, (QStringList{QString(), QStringLiteral("Start"), QStringLiteral("Empty")}));
    QStringList subs;
    help.Get_Subs(1, subs);
    EXPECT_EQ(subs, (QStringList{QString(), QStringLiteral("One"), QStringLiteral("Two\r\nmore title")}));
    // The text starts with its empty first line; trailing line ends go.
    EXPECT_EQ(help.Get_Text(1, 1), QStringLiteral("\r\nfirst\r\nsecond"));
    EXPECT_EQ(help.Get_Text(1, 2), QStringLiteral("\r\ntext"));
    // The list still holds the entries of topic 1, so this also shows that it is cleared. A topic
    // without entries gives a wholly empty list, without even the filler at 0.
    help.Get_Subs(2, subs);
    EXPECT_TRUE(subs.isEmpty());
    EXPECT_EQ(help.Get_Top(2), QStringLiteral("Empty"));
    // Topic 3 is one past the last; a number out of range gives an empty text and no failure.
    EXPECT_EQ(help.Get_Text(3, 1), QString());
}

TEST(HelpMenu, ATopicMarkOnTheFirstLineIsPartOfThePreamble)
{
    HelpMenu help;
    // Parse succeeds although no topic is recognised: without a line above it the mark does not
    // open a topic, and the entry below it has no topic to belong to.
    ASSERT_TRUE(help.Parse(joined({"[*]Start", "", "<>One", "", "text"})));
    EXPECT_EQ(help.Get_TopNum(), 0);
    // The same object is parsed again with an empty text, which counts as a valid help without
    // topics.
    ASSERT_TRUE(help.Parse(QString()));
    EXPECT_EQ(help.Get_TopNum(), 0);
}

TEST(HelpMenu, MenuAndDialogHelpComeFromTheLastTopicOfTheirTitle)
{
    HelpMenu help;
    ASSERT_TRUE(help.Parse(joined({"preamble", "", "[*]Intro", "", "words", "", "[*]Menu Help", "", "<>Top menu", "", "old", "",
                                   "[*]Other", "", "words", "", "[*]Dialogbox Help", "", "<>Find", "", "Type a word.", "", "[*]Menu Help", "",
                                   "<>Top menu", "", "new"})));
    // Two topics are titled Menu Help and both have an entry "Top menu"; the later one wins, so
    // the text is "new" and not "old".
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("Top menu")), QStringLiteral("\r\nnew"));
    // Titles are matched with their case, so "top menu" finds nothing.
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("top menu")), QString());
    // Menu and dialog help do not fall back on each other: Find exists under Dialogbox Help alone,
    // and Top menu under Menu Help alone.
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("Find")), QString());
    EXPECT_EQ(help.Get_DlgHelp(QStringLiteral("Find")), QStringLiteral("\r\nType a word."));
    EXPECT_EQ(help.Get_DlgHelp(QStringLiteral("Top menu")), QString());
    // An entry with the right title does not count when it stands under another topic, here Intro.
    HelpMenu none;
    ASSERT_TRUE(none.Parse(joined({"preamble", "", "[*]Intro", "", "<>Top menu", "", "text"})));
    EXPECT_EQ(none.Get_MenuHelp(QStringLiteral("Top menu")), QString());
}

TEST(HelpMenu, ATitleWithoutAnEmptyLineAfterItIsAnError)
{
    HelpMenu help;
    // The line end after the title is there, but no empty line follows it before the text ends.
    EXPECT_FALSE(help.Parse(joined({"preamble", "", "[*]Topic"})));
    EXPECT_FALSE(help.Get_Error().isEmpty());
    // The topic's title is complete this time and the entry's is not. The count of 0 shows that a
    // failed parse keeps nothing, not even the topic it had already passed.
    EXPECT_FALSE(help.Parse(joined({"preamble", "", "[*]Topic", "", "<>Entry", "text right after the title"})));
    EXPECT_EQ(help.Get_TopNum(), 0);
}

// The cache name is the help file's whole name with .bin added. GoogleTest builds a new fixture
// for each test, so each starts with its own empty folder, which QTemporaryDir removes afterwards.
class HelpFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("help.ja")); }
    QString cache() const { return path() + QStringLiteral(".bin"); }
    QTemporaryDir dir;
};

TEST_F(HelpFileTest, AMissingHelpFileGivesNoTopicsAndNoCache)
{
    HelpMenu help;
    // A missing file counts as success with an empty help, unlike a file that is there but cannot
    // be read, which fails in a test further down.
    EXPECT_TRUE(help.Initialize(path()));
    EXPECT_EQ(help.Get_TopNum(), 0);
    EXPECT_FALSE(QFileInfo::exists(cache()));
    EXPECT_EQ(help.Get_MenuHelp(QStringLiteral("トップメニュー")), QString());
}

TEST_F(HelpFileTest, TheCacheReadsBackTheSameHelp)
{
    writeHelp(path(), joined({"preamble", "", "[*]はじめに", "", "<>キー", "", "上下キーで選びます。", "", "[*]Menu Help", "",
                              "<>トップメニュー", "", "一番上のメニューです。"}));
    HelpMenu first;
    ASSERT_TRUE(first.Initialize(path()));
    ASSERT_TRUE(QFileInfo::exists(cache()));
    // A second start reads the cache.
    HelpMenu second;
    ASSERT_TRUE(second.Initialize(path()));
    EXPECT_EQ(second.Get_TopNum(), 2);
    EXPECT_EQ(second.Get_Text(1, 1), QStringLiteral("\r\n上下キーで選びます。"));
    EXPECT_EQ(second.Get_MenuHelp(QStringLiteral("トップメニュー")), QStringLiteral("\r\n一番上のメニューです。"));
    // Read from the cache: damage the help file's text without changing its size or time.
    const QDateTime time = QFileInfo(path()).lastModified();
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Mark and replacement are both three bytes long, so the size stays the same.
    bytes.replace("[*]", "[#]");
    // readAll() leaves the position at the end; without going back, the write would append and
    // change the size.
    f.seek(0);
    f.write(bytes);
    // Buffered bytes have to reach the file before its time is set, because writing them later, on
    // close, would move the time again.
    f.flush();
    f.setFileTime(time, QFileDevice::FileModificationTime);
    f.close();
    HelpMenu third;
    ASSERT_TRUE(third.Initialize(path()));
    // The damaged file no longer holds a topic mark and would give 0 topics if parsed, so a count
    // of 2 can come from the cache alone.
    EXPECT_EQ(third.Get_TopNum(), 2);
    EXPECT_EQ(third.Get_MenuHelp(QStringLiteral("トップメニュー")), QStringLiteral("\r\n一番上のメニューです。"));
}

TEST_F(HelpFileTest, AChangedHelpFileIsParsedAgain)
{
    writeHelp(path(), joined({"preamble", "", "[*]One", "", "<>A", "", "old"}));
    HelpMenu help;
    ASSERT_TRUE(help.Initialize(path()));
    // "old" has 3 characters and "new text" has 8, so the size differs and the change can be
    // noticed even if both writes carry the same time.
    writeHelp(path(), joined({"preamble", "", "[*]One", "", "<>A", "", "new text"}));
    ASSERT_TRUE(help.Initialize(path()));
    EXPECT_EQ(help.Get_Text(1, 1), QStringLiteral("\r\nnew text"));
    // Same size, newer time.
    writeHelp(path(), joined({"preamble", "", "[*]One", "", "<>A", "", "NEW TEXT"}));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // "NEW TEXT" is as long as "new text", which leaves the time as the sole difference. Moving it
    // 60 seconds ahead keeps the test independent of how finely the file system stores times.
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(help.Initialize(path()));
    EXPECT_EQ(help.Get_Text(1, 1), QStringLiteral("\r\nNEW TEXT"));
}

TEST_F(HelpFileTest, ADamagedCacheIsKeptAsideAndTheHelpParsedAgain)
{
    writeHelp(path(), joined({"preamble", "", "[*]One", "", "<>A", "", "text"}));
    HelpMenu help;
    ASSERT_TRUE(help.Initialize(path()));
    QFile c(cache());
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    QByteArray bytes = c.readAll();
    // Three kinds of damage: the last 3 bytes missing, 8 bytes overwritten from offset 30 with the
    // length unchanged (30 + 8, then the rest from 38), and a file of 4 bytes that is no cache at
    // all.
    const QByteArray damaged[] = {bytes.left(bytes.size() - 3), bytes.left(30) + QByteArray(8, '\xff') + bytes.mid(38),
                                  QByteArray("junk")};
    c.close();
    for (const QByteArray& bad : damaged) {
        QFile w(cache());
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(bad);
        w.close();
        // A new object in each round, so that the text cannot be left over from an earlier round.
        HelpMenu again;
        ASSERT_TRUE(again.Initialize(path()));
        EXPECT_EQ(again.Get_Text(1, 1), QStringLiteral("\r\ntext"));
        QFile kept(cache() + QStringLiteral(".broken"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The kept copy has to match this round's bytes, so a .broken file from the round before
        // must be replaced and must not block the new one.
        EXPECT_EQ(kept.readAll(), bad);
    }
}

TEST_F(HelpFileTest, BrokenSyntaxFailsWithoutWritingACache)
{
    writeHelp(path(), joined({"preamble", "", "[*]One", "", "<>A"}));
    HelpMenu help;
    EXPECT_FALSE(help.Initialize(path()));
    // If a cache were left behind, the next start could read it and miss the error in the help
    // file.
    EXPECT_FALSE(QFileInfo::exists(cache()));
    EXPECT_EQ(help.Get_TopNum(), 0);
}

TEST_F(HelpFileTest, AnUnreadableHelpFileFails)
{
    writeHelp(path(), joined({"preamble", "", "[*]One", "", "<>A", "", "text"}));
    // Held in a named variable so that it lives through the Initialize call; a temporary would be
    // gone at the end of its own statement.
    UnreadableFile unreadable(path());
    HelpMenu help;
    EXPECT_FALSE(help.Initialize(path()));
}

// The shipped help through the voice menu.
class ShippedHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedHelp, F1ShowsTheHelpOfEveryMenuUnderItsName)
{
    const QString lang = QString::fromLatin1(GetParam());
    ActionSession a(lang, true);
    ASSERT_TRUE(a.start());
    // The help lives in one global object shared by the whole process, and start() has to have
    // filled it before the menus are tried.
    ASSERT_GT(HelpMenu::Global().Get_TopNum(), 2);
    const QString suffix = a.s.strings.Get_(Caption::HelpViewerSuffix);
    EXPECT_FALSE(suffix.trimmed().isEmpty());
    for (int menu = 0; menu < a.s.menus.Get_MenuCount(); ++menu) {
        // Each round starts from the top menu, so one menu's state does not carry over into the
        // next.
        a.s.vm->GoMain();
        // Entering a menu runs its list building; the action menu (empty here) goes straight
        // back, and the modules to download would ask the update site for its catalogue
        // (Text_MenuHelp below checks its help).
        if (menu != Menu::Top && menu != Menu::ActionMenu && menu != Menu::WebModules)
            a.s.vm->Change_Menu(menu);
        // Cleared after the menu is entered, so the checks below see what Help() did and nothing
        // from the list building.
        a.viewer.viewers.clear();
        a.host.calls.clear();
        a.s.vm->Help();
        // The name is taken from the menu that is really open, not from the loop number. For the
        // menus skipped above the session is still in the top menu, and the help shown is the top
        // menu's.
        const QString name = a.s.menus.Get_MenuName(a.s.vm->Get_MenuNo());
        ASSERT_EQ(a.viewer.viewers.size(), 1) << menu;
        EXPECT_EQ(a.viewer.viewers[0].caption, name + suffix) << menu;
        EXPECT_FALSE(a.viewer.viewers[0].text.trimmed().isEmpty()) << "no help for menu " << menu << " "
                                                                   << name.toStdString();
        // The viewer has to be framed by exactly one opening and one closing call, in that order,
        // or the host would be left believing that a dialog is open.
        EXPECT_EQ(a.host.calls, (QStringList{QStringLiteral("Open_Dlg"), QStringLiteral("Close_Dlg")})) << menu;
    }
    EXPECT_EQ(a.s.vm->Text_MenuHelp(), QString());
}

TEST_P(ShippedHelp, HelpTopicsAndEntriesOpenFromTheHelpMenu)
{
    const QString lang = QString::fromLatin1(GetParam());
    ActionSession a(lang, true);
    ASSERT_TRUE(a.start());
    a.s.choose(7);
    ASSERT_EQ(a.s.vm->Get_MenuNo(), Menu::HelpTopics);
    QStringList tops;
    HelpMenu::Global().Get_Tops(tops);
    // One less than the list's size, because element 0 of tops is the empty filler. Item n of the
    // menu is therefore tops[n].
    ASSERT_EQ(a.s.vm->Get_ItemNum(), tops.size() - 1);
    EXPECT_EQ(a.s.vm->Get_Item(1), tops[1]);
    a.s.said();
    a.s.choose(1);
    ASSERT_EQ(a.s.vm->Get_MenuNo(), Menu::HelpEntries);
    // The prefix "Help: " is the same in both languages; the topic title after it comes from the
    // language's own help file.
    EXPECT_TRUE(a.s.vm->Get_Text().startsWith(QStringLiteral("Help: ") + tops[1])) << a.s.vm->Get_Text().toStdString();
    EXPECT_TRUE(a.s.said().join(QLatin1Char('\n')).contains(QStringLiteral("Help: ") + tops[1]));
    a.s.choose(2);
    ASSERT_EQ(a.viewer.viewers.size(), 1);
    EXPECT_EQ(a.viewer.viewers[0].caption, a.s.vm->Get_Item(2));
    // Topic 1 was opened with choose(1) and entry 2 with choose(2), and these are the two numbers
    // given to Get_Text.
    EXPECT_EQ(a.viewer.viewers[0].text, HelpMenu::Global().Get_Text(1, 2));
    EXPECT_FALSE(a.viewer.viewers[0].text.trimmed().isEmpty());
    // Showing an entry opens no menu of its own, so the user is still among the entries
    // afterwards.
    EXPECT_EQ(a.s.vm->Get_MenuNo(), Menu::HelpEntries);
}

TEST_P(ShippedHelp, AHelpFileWithBrokenSyntaxEndsTheStart)
{
    const QString lang = QString::fromLatin1(GetParam());
    ActionSession a(lang, true);
    // For ja this is lang/ja/help.ja inside the session's home folder.
    const QString path = a.s.home.path(QStringLiteral("lang/") + lang + QStringLiteral("/help.") + lang);
    // With the old file gone, writeHelp creates a new one. Truncating in place would reach the
    // target if the path were a link.
    QFile::remove(path);
    writeHelp(path, joined({"preamble", "", "[*]Broken"}));
    // A syntax error in the help stops the whole start, whereas a missing help file is accepted by
    // Initialize.
    EXPECT_FALSE(a.start());
}

// Each TEST_P above runs twice, once per language code, with the code delivered by GetParam().
INSTANTIATE_TEST_SUITE_P(Languages, ShippedHelp, ::testing::Values("ja", "en"));

}  // namespace
