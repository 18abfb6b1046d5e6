// Moving entries of the site list and the collections, stopping automatic reading, and the
// shared message tool.
#include "CommandHost.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "search/CSearchSites.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <functional>

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

// Scraps "1" to "n" after `folders` folders "F1" ...
void fillScrapbook(MenuSession& s, int folders, int n)
{
    // A failed ASSERT leaves just this helper and not the calling test, which goes on with
    // whatever was added until then.
    for (int k = 1; k <= folders; ++k)
        ASSERT_GE(s.vm->Scrapbook().Add_Folder(QStringLiteral("F%1").arg(k)), 0);
    for (int k = 1; k <= n; ++k)
        ASSERT_GE(s.vm->Scrapbook().Add2(QString::number(k), QStringLiteral("text")), 0);
}

QStringList names(MenuSession& s)
{
    QStringList out;
    // The menu counts its items from 1 and the scrapbook from 0, hence k - 1. The number of
    // entries comes from the menu, so one that the menu has not picked up yet would be missing
    // here.
    for (int k = 1; k <= s.vm->Get_ItemNum(); ++k)
        out.append(s.vm->Scrapbook().Get_(0, k - 1));
    return out;
}

// A step that goes too far is cut at the end of the list instead of being refused: from 3 by 10
// would be 13, so the scrap lands on 5 and the order becomes 1,2,4,5,3. A scrap already at that
// end does not move, and then the call returns false and nothing is said.
TEST(VoiceMenuMove, ScrapsMoveByStepsAndStopAtTheEnds)
{
    struct Case {
        int cursor;
        int step;
        bool moved;
        int landed;
        QString said;  // "" : nothing
        const char* order;
    };
    const QString to3 = S(Caption::MovedToNumber) + QStringLiteral("3") + S(Caption::MovedToNumberAfter);
    // Reaching either end is said as such, while a place between them is said by its number. The
    // INT_MAX and INT_MIN rows guard the arithmetic: 3 + INT_MAX does not fit in an int, so the
    // step has to be limited before it is added to the cursor.
    const Case cases[] = {
        {3, 10, true, 5, S(Caption::MovedToEnd), "1,2,4,5,3"},
        {3, -10, true, 1, S(Caption::MovedToStart), "3,1,2,4,5"},
        {2, 1, true, 3, to3, "1,3,2,4,5"},
        {1, -1, false, 1, QString(), "1,2,3,4,5"},
        {5, 1, false, 5, QString(), "1,2,3,4,5"},
        {3, INT_MAX, true, 5, S(Caption::MovedToEnd), "1,2,4,5,3"},
        {3, INT_MIN, true, 1, S(Caption::MovedToStart), "3,1,2,4,5"},
    };
    for (const Case& c : cases) {
        // Each row gets a session of its own, because a move changes the stored order that the
        // next row would start from.
        MenuSession s;
        CommandHost host;
        // With "0" the scraps keep the order in which they were added and can be moved by hand;
        // "1" makes the scrapbook sorted, and its entries then refuse to move.
        s.settings.Set_(Option::ScrapbookOrder, QStringLiteral("0"));
        ASSERT_TRUE(startWithHost(s, host));
        fillScrapbook(s, 0, 5);
        s.vm->Change_Menu(Menu::Scrapbook);
        s.vm->Select_(c.cursor, true, true, false);
        s.said();
        EXPECT_EQ(s.vm->Move_MenuItem(c.step), c.moved) << c.cursor << " " << c.step;
        s.settle();
        EXPECT_EQ(s.vm->Get_Index(), c.landed) << c.cursor << " " << c.step;
        EXPECT_EQ(names(s).join(QLatin1Char(',')), QLatin1String(c.order)) << c.cursor << " " << c.step;
        // The menu's line at the landing place must be the scrapbook's own line for that entry,
        // which shows that both were reordered alike.
        EXPECT_EQ(s.vm->Get_Item(c.landed), s.vm->Scrapbook().Get_(2, c.landed - 1));
        EXPECT_EQ(s.said(), c.said.isEmpty() ? QStringList{} : QStringList{line0(c.said)}) << c.cursor << " " << c.step;
        if (c.moved) {
            // The window's list has to be the last thing refreshed. A refused move is left out, as
            // it has nothing to redraw.
            EXPECT_EQ(host.calls.last(), QStringLiteral("Update_List 0"));
        }
    }
}

// Folders and entries each move within their own block. With two folders and two scraps, folder 1
// moved by 5 would reach 6 but stops at 2, and scrap 4 moved by -3 would reach 1 but stops at 3.
// Stopping at the edge of the block is said like reaching the end or the start of the whole list.
TEST(VoiceMenuMove, FoldersStayBeforeEntriesAndEntriesAfterFolders)
{
    struct Case {
        int cursor;
        int step;
        int landed;
        int said;
        const char* order;
    };
    const Case cases[] = {
        {1, 5, 2, Caption::MovedToEnd, "F2,F1,1,2"},     // a folder stops at the last folder
        {4, -3, 3, Caption::MovedToStart, "F1,F2,2,1"},  // an entry stops at the first entry
    };
    for (const Case& c : cases) {
        MenuSession s;
        CommandHost host;
        s.settings.Set_(Option::ScrapbookOrder, QStringLiteral("0"));
        ASSERT_TRUE(startWithHost(s, host));
        fillScrapbook(s, 2, 2);
        s.vm->Change_Menu(Menu::Scrapbook);
        s.vm->Select_(c.cursor, true, true, false);
        s.said();
        EXPECT_TRUE(s.vm->Move_MenuItem(c.step));
        s.settle();
        EXPECT_EQ(s.vm->Get_Index(), c.landed);
        EXPECT_EQ(names(s).join(QLatin1Char(',')), QLatin1String(c.order));
        EXPECT_EQ(s.said(), QStringList{line0(S(c.said))});
    }
}

// Sorting fixes the place of the entries but not that of the folders. Menus that are not a
// collection or the site list refuse as well, and so does a cursor that is on no item.
TEST(VoiceMenuMove, SortedCollectionsAndOtherMenusRefuse)
{
    MenuSession s;
    CommandHost host;
    s.settings.Set_(Option::ScrapbookOrder, QStringLiteral("1"));
    ASSERT_TRUE(startWithHost(s, host));
    fillScrapbook(s, 2, 2);
    s.vm->Change_Menu(Menu::Scrapbook);
    // Item 3 is the first scrap, after the two folders, so the step of 1 has room to move and is
    // refused because of the sorting alone.
    s.vm->Select_(3, true, true, false);
    s.said();
    EXPECT_FALSE(s.vm->Move_MenuItem(1));  // an entry of a sorted scrapbook
    EXPECT_TRUE(s.vm->Move_MenuItem(-1) == false);
    s.vm->Select_(1, true, true, false);
    EXPECT_TRUE(s.vm->Move_MenuItem(1));  // folders always move
    s.vm->Change_Menu(Menu::Top);
    s.vm->Change_Menu(Menu::Settings);
    s.vm->Select_(2, true, true, false);
    // Drops what the folder's move and the menu changes said, so that the silence checked at the
    // end is that of the two refusals in the settings menu.
    s.said();
    EXPECT_FALSE(s.vm->Move_MenuItem(1));
    s.vm->Select_(0, true, true, false);
    EXPECT_FALSE(s.vm->Move_MenuItem(1));
    s.settle();
    EXPECT_TRUE(s.said().isEmpty());
}

TEST(VoiceMenuMove, SearchSitesMoveAndTheTreeFollows)
{
    MenuSession s;
    CommandHost host;
    QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    ASSERT_TRUE(s.home.writeFile(QStringLiteral("param\\fl_menu.pr1"), module.readAll()));
    // The three sites share one module file and differ by name, so the name is what shows where a
    // site went.
    const QByteArray lines = "fl_menu.pr1,First,c,a,,2026/01/01,0,\r\nfl_menu.pr1,Second,c,a,,2026/01/01,0,\r\n"
                             "fl_menu.pr1,Third,c,a,,2026/01/01,0,\r\n";
    // The list is written for both languages, so the test does not depend on which one the session
    // picks. Each file is closed when its QFile goes out of scope at the end of the round, so the
    // lines are on disk before the session starts.
    for (const char* lang : {"ja", "en"}) {
        const QString folder = s.home.path() + QStringLiteral("/lang/") + QLatin1String(lang);
        QDir().mkpath(folder);
        QFile list(folder + QStringLiteral("/module.") + QLatin1String(lang));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(list.write(lines), lines.size());
    }
    ASSERT_TRUE(startWithHost(s, host));
    s.vm->Change_Menu(Menu::SearchSites);
    ASSERT_EQ(s.vm->Get_ItemNum(), 3);
    s.vm->Select_(1, true, true, false);
    s.said();
    // The calls are compared as a whole list further down, so those made by the start and the
    // selection must be gone.
    host.calls.clear();
    EXPECT_TRUE(s.vm->Move_MenuItem(1));
    s.settle();
    // Sites are counted from 1, as menu items are, so the same number fits both here, unlike with
    // the scrapbook.
    EXPECT_EQ(s.vm->Sites().Get_ModuleName(2), QStringLiteral("First"));
    EXPECT_EQ(s.vm->Get_Item(2), QStringLiteral("First"));
    EXPECT_EQ(s.vm->Get_Index(), 2);
    // The selected site's number has to follow the site from 1 to 2; otherwise a later command
    // would use Second, which now stands first.
    EXPECT_EQ(s.vm->Get_SiteIdx(), 2);
    // The order matters: the tree is built anew before its cursor is set, since a cursor set
    // earlier would belong to the old tree.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("Init_Tree"), QStringLiteral("Update_CursorTree 2 1"),
                                       QStringLiteral("Update_List 0")}));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::MovedToNumber) + QStringLiteral("2") + S(Caption::MovedToNumberAfter))});
}

// With "0" no jump stops the reading, with "1" a backward one does, and with "2" jumps in both
// directions do. The table has every pairing of setting and direction.
TEST(VoiceMenuBack, AutomaticReadingStopsByTheJumpsThatStopReadingSetting)
{
    struct Case {
        const char* jumpsThatStop;
        bool backward;
        bool stops;
    };
    const Case cases[] = {{"0", true, false}, {"0", false, false}, {"1", true, true},
                          {"1", false, false}, {"2", true, true},  {"2", false, true}};
    for (const Case& c : cases) {
        MenuSession s;
        s.settings.Set_(Option::JumpsThatStopReading, QLatin1String(c.jumpsThatStop));
        ASSERT_TRUE(s.start());
        ASSERT_GE(s.vm->Scrapbook().Add2(QStringLiteral("Scrap"), QStringLiteral("one\r\ntwo")), 0);
        s.vm->Change_Menu(Menu::Scrapbook);
        s.choose(1);
        ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
        // Turns automatic reading on by hand, so that a cleared flag afterwards can only come from
        // the stop.
        s.vm->Set_Readable(true);
        s.vm->Stop_AutoRead(c.backward);
        EXPECT_EQ(s.vm->IsReadable(), !c.stops) << c.jumpsThatStop << " " << c.backward;
        // Outside a text it never acts.
        s.vm->Change_Menu(Menu::Settings);
        // The flag is set again because the first half may have cleared it, and a flag already off
        // would prove nothing.
        s.vm->Set_Readable(true);
        s.vm->Stop_AutoRead(c.backward);
        EXPECT_TRUE(s.vm->IsReadable());
        s.vm->Set_Readable(false);
    }
}

// The second argument decides how far a message reaches. With false it is spoken and both the text
// and the reading go on; with true it replaces the text and ends the reading.
TEST(VoiceMenuBack, AMessageDuringReadingIsHeardButKeepsTheText)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::Settings);
    const QString text = s.vm->Get_Text();
    s.vm->Set_Readable(true);
    s.said();
    s.vm->Disp_Msg(QStringLiteral("note"), false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("note"))});
    EXPECT_EQ(s.vm->Get_Text(), text);
    EXPECT_TRUE(s.vm->IsReadable());
    s.vm->Disp_Msg(QStringLiteral("error"), true);
    EXPECT_EQ(s.vm->Get_Text(), QStringLiteral("error"));
    EXPECT_FALSE(s.vm->IsReadable());
}

TEST(VoiceMenuBack, UpdateMenuShowsTheChangeAndKeepsTheText)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    s.vm->Change_Menu(Menu::Scrapbook);
    // Puts a text in place that the menu would not produce itself, so that a rewrite by the update
    // would show.
    s.vm->Disp_Msg(QStringLiteral("kept"), true);
    ASSERT_GE(s.vm->Scrapbook().Add2(QStringLiteral("New"), QStringLiteral("text")), 0);
    // Adding to the scrapbook directly does not reach the menu, which goes on showing 0 items
    // until it is updated.
    EXPECT_EQ(s.vm->Get_ItemNum(), 0);
    s.vm->Update_Menu();
    EXPECT_EQ(s.vm->Get_ItemNum(), 1);
    EXPECT_EQ(s.vm->Get_Text(), QStringLiteral("kept"));
}

}  // namespace

// Going back returns to the number that was opened, not to the scrap: number 1 was scrap "1" and
// is now the folder "Later". As the entry there is a different one, it is said after the menu
// name.
TEST(VoiceMenuBack, AnEntryThatChangedWhileAwayIsSaidWithItsNumberApart)
{
    MenuSession s;
    ASSERT_TRUE(s.start());
    fillScrapbook(s, 0, 2);
    s.vm->Change_Menu(Menu::Scrapbook);
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    s.settle();
    // A folder made meanwhile takes the first place, before the scrap that was opened.
    ASSERT_GE(s.vm->Scrapbook().Add_Folder(QStringLiteral("Later")), 0);
    // Ends the reading of the scrap and drops what it said, so that the return alone is heard.
    s.vm->Set_Readable(false);
    s.said();
    s.back();
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);
    // Glued, "1Later" would be heard as one word (in Japanese a counter: "one later").
    ASSERT_TRUE(s.vm->Get_Item(1).startsWith(QLatin1String("Later")));
    EXPECT_EQ(s.said(), QStringList{line0(s.menus.Get_MenuName(Menu::Scrapbook) + S(Caption::MenuNameEnd) +
                                          S(Caption::PartSeparator) + QStringLiteral("1  ") + s.vm->Get_Item(1))});
}


// The text viewer answers nothing, so the main window that comes back says where the user is:
// the menu or folder, and in a list the entry under the cursor as moving onto it says it.
TEST(VoiceMenuBack, ClosingTheTextViewerSaysWhereTheUserIs)
{
    // Going to the place and opening the viewer are separate steps, so that what the first one
    // says can be dropped in between. The expected words are a function because they come from the
    // menu's state after the viewer has closed.
    struct Case {
        const char* name;
        std::function<void(MenuSession&)> go;     // brings the menu to the place
        std::function<void(VoiceMenu&)> open;     // opens the viewer
        std::function<QString(MenuSession&)> heard;
    };
    const auto help = [](VoiceMenu& vm) { vm.Help(); };
    const Case cases[] = {
        {"the top menu's help",
         [](MenuSession& s) { s.down(); s.down(); }, help,
         [](MenuSession& s) {
             // Two steps down from the top put the cursor on item 2, and its number is set apart
             // from the menu name by one space and from the item by two.
             return s.menus.Get_MenuName(Menu::Top) + S(Caption::MenuNameEnd) + QStringLiteral(" 2  ") + s.vm->Get_Item(2);
         }},
        {"help in a scrapbook folder",
         [](MenuSession& s) {
             // The scrap is added after the folder was entered, so it goes into F1. The menu is
             // then opened again to show it, and the heard line starts with the folder's name
             // instead of the menu's.
             fillScrapbook(s, 1, 0);
             s.vm->Change_Menu(Menu::Scrapbook);
             s.choose(1);
             ASSERT_GE(s.vm->Scrapbook().Add2(QStringLiteral("Inner"), QStringLiteral("text")), 0);
             s.vm->Change_Menu(Menu::Scrapbook);
             s.down();
         },
         help, [](MenuSession&) { return QStringLiteral("F1") + S(Caption::FolderPathEnd) + QStringLiteral(" 1  Inner"); }},
        {"a scrap's text in the viewer",
         [](MenuSession& s) {
             // A text has no entry under a cursor, so here the menu name is all that is expected.
             fillScrapbook(s, 0, 1);
             s.vm->Change_Menu(Menu::Scrapbook);
             s.choose(1);
             s.vm->Set_Readable(false);
         },
         [](VoiceMenu& vm) { vm.Open_EditModeViewer(); },
         [](MenuSession& s) { return s.menus.Get_MenuName(Menu::ScrapText) + S(Caption::MenuNameEnd); }},
    };
    for (const Case& c : cases) {
        MenuSession s;
        ASSERT_TRUE(s.start());
        c.go(s);
        s.said();
        c.open(*s.vm);
        s.settle();
        // An ASSERT, because the next line reads the first element and needs it to exist.
        ASSERT_EQ(s.dialogs.opened.size(), 1) << c.name;
        EXPECT_TRUE(s.dialogs.opened[0].startsWith(QLatin1String("viewer: "))) << c.name;
        EXPECT_EQ(s.said(), QStringList{line0(c.heard(s))}) << c.name;
    }
}
