// Editing a collection while a narrowing find is open over it, and searching from under a find:
// the find's list, the menu's item count and what is spoken must keep naming the same entries.
#include "ReadingTestSupport.h"

#include "collections/CScrapBook.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

class FindEdit : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
    // started menu.
    void SetUp() override { ASSERT_TRUE(startWithHost(s, host)); }

    // The scrapbook's top folder: the folders named, then the scraps, in the scrapbook menu.
    void openScrapbook(const QStringList& folders, const QStringList& scraps)
    {
        CScrapBook& book = s.vm->Scrapbook();
        // An ASSERT that fails in here returns from this helper, not from the test that called it.
        for (const QString& name : folders)
            ASSERT_EQ(book.Add_Folder(name), 0);
        for (const QString& name : scraps)
            ASSERT_EQ(book.Add2(name, QStringLiteral("Text of ") + name), 0);
        // The menu is opened after the store is filled, so that it lists the new entries. The bare
        // said() then discards what was spoken on the way, and a test's first check sees its own
        // command's speech.
        s.vm->Change_Menu(Menu::Scrapbook);
        s.settle();
        s.said();
    }
    void find(const QString& answer)
    {
        // The search word must be queued before Find_ runs, since the find takes it from the
        // host's answers.
        host.answers.append(answer);
        s.vm->HFind().Find_(false);
        s.settle();
        s.said();
        // Forgets the requests made while the find opened, so a later check for Update2_List can
        // be met by the command under test alone.
        host.calls.clear();
    }
    // The texts of the entries the menu lists now.
    QStringList listed()
    {
        QStringList out;
        // Menu positions count from 1. HFind().Get_Item takes a position among the entries listed
        // now, whereas the menu's own Get_Item counts through the full list even while a find is
        // open.
        for (int p = 1; p <= s.vm->Get_ItemNum(); ++p)
            out.append(s.vm->HFind().Get_Item(p));
        return out;
    }
    // The names in the scrapbook's current folder, folders first.
    QStringList stored()
    {
        QStringList out;
        CScrapBook& book = s.vm->Scrapbook();
        // The store counts from 0 and is read directly, so a find over the menu does not narrow
        // this list.
        for (int v = 0; v < book.Get_Num(); ++v)
            out.append(book.Get_(0, v));
        return out;
    }
    void select(int position)
    {
        // The second argument makes the number a position instead of a step from the current
        // entry.
        s.vm->Select_(position, true, true, false);
        s.said();
    }

    MenuSession s;
    ReadingHost host;
};

TEST_F(FindEdit, DeletingAHitTakesItOutOfTheFindAndSpeaksTheHitThatTookItsPlace)
{
    // Full positions are Box 1, tide 1 2, wind 3, tide 2 4, rain 5, tide 3 6. The find for "tide"
    // numbers its hits 1 to 3, so position 2 under it is tide 2, the full list's 4.
    openScrapbook({QStringLiteral("Box")}, {QStringLiteral("tide 1"), QStringLiteral("wind"), QStringLiteral("tide 2"),
                                            QStringLiteral("rain"), QStringLiteral("tide 3")});
    find(QStringLiteral("tide"));
    ASSERT_EQ(s.vm->Get_ItemNum(), 3);

    select(2);
    s.vm->Delete();
    // With tide 2 gone, tide 3 moves from 6 to 5 in the full list and from 3 to 2 in the find. The
    // cursor stays at 2 and so names tide 3.
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Deleted) + S(Caption::PartSeparator) + s.vm->Get_Item(5))});
    EXPECT_EQ(s.vm->Get_Item(5), QStringLiteral("tide 3"));
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
    EXPECT_EQ(s.vm->Get_Index(), 2);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("tide 1"), QStringLiteral("tide 3")}));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update2_List")));

    // The last hit: the cursor falls back onto the one before it.
    s.vm->Delete();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Deleted) + S(Caption::PartSeparator) + QStringLiteral("tide 1"))});
    EXPECT_EQ(listed(), QStringList{QStringLiteral("tide 1")});

    // Out of the find the full list is what the store holds.
    s.back();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Box"), QStringLiteral("tide 1"), QStringLiteral("wind"),
                                     QStringLiteral("rain")}));
    EXPECT_EQ(s.vm->Get_ItemNum(), 4);
    // The find is over, so the index counts through the full list again, where tide 1 is at 2.
    EXPECT_EQ(s.vm->Get_Item(s.vm->Get_Index()), QStringLiteral("tide 1"));
}

TEST_F(FindEdit, PasteAndNewFolderDoNothingUnderAFind)
{
    openScrapbook({QStringLiteral("Box")}, {QStringLiteral("tide 1"), QStringLiteral("wind"), QStringLiteral("tide 2")});
    // Position 3 is wind, which does not match "tide". A paste that went through might therefore
    // not show among the hits, but the check of the store at the end would catch it.
    select(3);
    s.vm->Copy(false);
    s.said();
    find(QStringLiteral("tide"));
    select(1);

    const std::pair<const char*, std::function<void()>> commands[] = {
        {"paste", [&] { s.vm->Paste(false); }},
        {"paste all", [&] { s.vm->Paste(true); }},
        {"new folder", [&] { s.vm->Add(); }},
    };
    // Queued so that a new-folder dialog, if one opened, would get a usable name and Crate would
    // turn up in the store.
    s.dialogs.addAnswer(QStringLiteral("Crate"));
    for (const auto& [name, command] : commands) {
        command();
        s.settle();
        EXPECT_TRUE(s.said().isEmpty()) << name;
        EXPECT_TRUE(s.dialogs.opened.isEmpty()) << name;
        EXPECT_EQ(listed(), (QStringList{QStringLiteral("tide 1"), QStringLiteral("tide 2")})) << name;
        EXPECT_EQ(s.vm->Scrapbook().Get_PushedNum(), 1) << name;
    }
    s.back();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Box"), QStringLiteral("tide 1"), QStringLiteral("wind"),
                                     QStringLiteral("tide 2")}));
}

TEST_F(FindEdit, AHitCutAndPastedIntoAFolderOfTheFindLeavesNoStaleList)
{
    openScrapbook({QStringLiteral("Tide box")}, {QStringLiteral("tide 1"), QStringLiteral("wind"),
                                                 QStringLiteral("tide 2"), QStringLiteral("tide 3")});
    find(QStringLiteral("tide"));
    // The folder matches "tide" too, whatever its case, and is hit 1. It is left out of the
    // comparison because its listed text holds more than its name.
    ASSERT_EQ(listed().mid(1), (QStringList{QStringLiteral("tide 1"), QStringLiteral("tide 2"), QStringLiteral("tide 3")}));
    select(2);
    s.vm->Cut(false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ItemsCut))});

    // Into the folder, which the find lists too, and paste there.
    s.choose(1);
    ASSERT_EQ(s.vm->Scrapbook().Get_Path(), QStringLiteral("Tide box"));
    s.said();
    s.vm->Paste(false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ItemsPasted))});
    EXPECT_EQ(stored(), QStringList{QStringLiteral("tide 1")});

    // Back in the top folder every entry listed is one the folder still holds, and the cursor
    // is on the folder the user came from.
    s.back();
    EXPECT_EQ(s.vm->Get_Index(), 1);
    EXPECT_EQ(s.said(), QStringList{line0(s.menus.Get_MenuName(Menu::Scrapbook)
 + S(Caption::MenuNameEnd) + QStringLiteral(" "))});
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Tide box"), QStringLiteral("wind"), QStringLiteral("tide 2"),
                                     QStringLiteral("tide 3")}));
    // The count of 4 alone would not reveal a stale list, since the find also began with 4 hits.
    // Comparing the texts does: wind must be back and tide 1 gone. The first element of
    // Get_DispLists is not an entry, hence mid(1).
    EXPECT_EQ(listed(), s.vm->Scrapbook().Get_DispLists().mid(1));
    EXPECT_EQ(s.vm->Get_ItemNum(), 4);
}

TEST_F(FindEdit, DeletingInAFolderLeavesTheFindOfTheFolderAboveAlone)
{
    openScrapbook({QStringLiteral("Tide box")}, {QStringLiteral("tide 1"), QStringLiteral("wind"),
                                                 QStringLiteral("tide 2")});
    // The store is filled directly here, and Go counts from 0, while choose further down takes a
    // menu position from 1. Opening the menu again afterwards makes it list the folder with its
    // new content.
    ASSERT_EQ(s.vm->Scrapbook().Go(0), true);
    s.vm->Scrapbook().Add2(QStringLiteral("inner"), QStringLiteral("Inner text"));
    s.vm->Scrapbook().Back(true);
    s.vm->Change_Menu(Menu::Scrapbook);
    find(QStringLiteral("tide"));
    const QStringList hits = listed();
    ASSERT_EQ(hits.size(), 3);

    s.choose(1);
    select(1);
    s.vm->Delete();
    // The folder is now empty, so no entry takes the deleted one's place and neither separator nor
    // name follows.
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Deleted))});
    EXPECT_TRUE(stored().isEmpty());

    // The folder above lists the same entries under the find; only the folder's count changed.
    s.back();
    // Three entries mean the find is still open: the full folder holds four, wind included.
    EXPECT_EQ(s.vm->Get_ItemNum(), 3);
    EXPECT_EQ(listed().mid(1), hits.mid(1));
    EXPECT_TRUE(listed().value(0).startsWith(QStringLiteral("Tide box")));
}

TEST_F(FindEdit, ARenameUnderAFindKeepsTheOrderTheFindWasMadeIn)
{
    s.vm->Scrapbook().Set_SortType(1);
    openScrapbook({}, {QStringLiteral("b tide"), QStringLiteral("c wind"), QStringLiteral("d tide")});
    find(QStringLiteral("tide"));
    select(1);
    s.dialogs.addAnswer(QStringLiteral("z tide"));
    s.vm->Rename_Scrapbook();
    EXPECT_EQ(s.said(),
              QStringList{line0(S(Caption::ChosenBefore) + QStringLiteral("z tide") + S(Caption::ChosenAfter))});
    // By name, z tide would come after d tide. It stays first, and the cursor stays at 1, because
    // the renamed hit keeps its place while the find is open.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("z tide"), QStringLiteral("d tide")}));
    EXPECT_EQ(s.vm->Get_Index(), 1);
}

TEST(FindModules, RemovingAModuleUnderAFindTakesItOutOfTheFind)
{
    MenuSession s;
    ReadingHost host;
    QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    const QByteArray text = module.readAll();
    QByteArray list;
    for (const char* name : {"Tide search", "Wind search", "Tide charts"}) {
        // "Tide search" becomes fl_tide_search.pr1. The three modules share one text and differ in
        // file name and listed name.
        const QByteArray file = "fl_" + QByteArray(name).replace(' ', '_').toLower() + ".pr1";
        ASSERT_TRUE(s.home.writeFile(QStringLiteral("param/") + QString::fromLatin1(file), text));
        list += file + "," + name + ",Comment,Test Author,,2026/01/01,0,\r\n";
    }
    for (const char* lang : {"ja", "en"})
        ASSERT_TRUE(s.home.writeFile(QStringLiteral("lang/%1/module.%1").arg(QLatin1String(lang)), list));
    // The module files and both language lists have to be in place before the menu starts.
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(Menu::SearchSites);
    s.settle();
    host.answers.append(QStringLiteral("tide"));
    s.vm->HFind().Find_(false);
    s.settle();
    ASSERT_EQ(s.vm->Get_ItemNum(), 2);
    s.vm->Select_(1, true, true, false);
    s.said();

    // Removing a module asks for confirmation first, and this is the answer.
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.vm->Delete();
    EXPECT_EQ(s.vm->Sites().Get_Num(), 2);
    EXPECT_EQ(s.vm->Get_ItemNum(), 1);
    // The modules were listed as Tide search 1, Wind search 2, Tide charts 3, with 1 and 3 as
    // hits. After the removal Tide charts is 2 in the full list and 1 in the find.
    EXPECT_EQ(s.vm->HFind().Get_Item(1), s.vm->Get_Item(2));
    EXPECT_TRUE(s.vm->Get_Item(2).contains(QStringLiteral("Tide charts"))) << s.vm->Get_Item(2).toStdString();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Deleted) + S(Caption::PartSeparator) + s.vm->Get_Item(2))});
}

TEST(FindSearch, StartingASearchEndsAFindOnTheResults)
{
    MenuSession s;
    ReadingHost host;
    FixtureWebServer web;
    ScriptedInputDialog dialog;
    ASSERT_TRUE(startOverFixtureSearch(s, host, web, dialog, QStringLiteral("allread/www")));
    ASSERT_TRUE(openFixtureResults(s, host, 4));
    host.answers.append(QStringLiteral("light"));
    s.vm->HFind().Find_(false);
    s.settle();
    // Proves the list was narrowed from 4 to 2, so that the 4 expected after the new search shows
    // the find has ended.
    ASSERT_EQ(s.vm->Get_ItemNum(), 2);
    s.said();

    // The same module again from the result list: the new list is the whole result list.
    int site = 0;
    s.vm->Jump_Search(site, false, QString(), false);
    s.settle();
    EXPECT_FALSE(s.vm->HFind().IsFindMode());
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.vm->Get_ItemNum(), 4);
    EXPECT_TRUE(s.vm->Get_Text().startsWith(QStringLiteral("4") + S(Caption::CountWord)))
        << s.vm->Get_Text().toStdString();
}

}  // namespace
