// Running searches from the voice menu: the count announcement, further result pages, the
// search of every page, the cancel between pages, and the character reading switch.
#include "OpenEditSupport.h"

#include "search/CSearchSites.h"
#include "web/CMessageData.h"

#include <QTimer>

#include <httplib.h>

namespace {

using SearchCommands = OpenEditTest;

// The results menu's name as it is said.
QString results(MenuSession& s)
{
    return s.menus.Get_MenuName(Menu::SearchResults) + S(Caption::MenuNameEnd);
}

// A count of results as it is said: "N items ".
QString resultCount(int n)
{
    return QString::number(n) + S(Caption::CountWord) + S(Caption::PartSeparator);
}

// The first page of site 1 holds two results and points to a further page, so the caption for more
// results stands between the count and the menu name. All of it is one spoken line, and an extra
// utterance would make the list comparison fail.
TEST_F(SearchCommands, ASearchSaysItsCountAndThatMoreCanBeFetched)
{
    start();
    search(1);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
    EXPECT_EQ(s.said(), QStringList{line0(resultCount(2) + S(Caption::MoreResults) + S(Caption::PartSeparator) + results(s))});
}

// The fixture's pages hold 2, 2 and 1 results, so the total goes 2, 4, 5. The caption for more
// results is dropped as soon as the last page is in, and a further call leaves the 5 results alone
// and says that there are none left.
TEST_F(SearchCommands, FurtherPagesAreFetchedOneAtATimeUntilNoneIsLeft)
{
    start();
    search(1);
    // Takes away what the search itself said, so that the next check hears the fetch alone.
    s.said();
    s.vm->Do_ContinueResult(false);
    EXPECT_EQ(s.vm->Get_ItemNum(), 4);
    EXPECT_EQ(s.said(), QStringList{line0(resultCount(4) + S(Caption::MoreResults) + S(Caption::PartSeparator) + results(s))});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_List 1")));
    s.vm->Do_ContinueResult(false);
    EXPECT_EQ(s.vm->Get_ItemNum(), 5);
    EXPECT_EQ(s.said(), QStringList{line0(resultCount(5) + results(s))});
    s.vm->Do_ContinueResult(false);
    EXPECT_EQ(s.vm->Get_ItemNum(), 5);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoFurtherResults))});
    // A fetch that finds nothing must still release the menu, or later commands would be refused
    // as busy.
    EXPECT_FALSE(s.vm->IsMenuFixed());
}

// With true the pages are fetched in one run, and the total is said once at the end: the 4 reached
// on the way is not announced.
TEST_F(SearchCommands, AllFurtherPagesAreFetchedAtOnce)
{
    start();
    search(1);
    s.said();
    s.vm->Do_ContinueResult(true);
    EXPECT_EQ(s.vm->Get_ItemNum(), 5);
    EXPECT_EQ(s.said(), QStringList{line0(resultCount(5) + results(s))});
}

// Esc stops the page that is arriving at once: the results so far stay and the listener hears
// that it was cancelled and that more can be fetched.
TEST_F(SearchCommands, EscStopsARunOfPagesAndThePageBeingFetched)
{
    // Further pages come through /held/; the second is held until Esc has been pressed.
    web.server().Get(R"(/held/(p\d)\.html)", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        // This runs on a thread of the web server, so waiting here holds back the answer while the
        // test's own thread goes on and can open the gate.
        if (name == "p2")
            held.wait();
        QFile page(QStringLiteral(OPENEDIT_FIXTURES "/www/") + QString::fromStdString(name) + QStringLiteral(".html"));
        page.open(QIODevice::ReadOnly);
        res.set_content(page.readAll().toStdString(), "text/html");
    });
    // Leads the links to further pages through the handler above, where p2 can be held.
    continuePrefix = "/held";
    start();
    search(1);
    s.said();
    host.calls.clear();
    // The timer is set before the blocking call and fires from the event loop that the fetch runs
    // while it waits. The cancel flag is raised before the gate opens, so the page cannot arrive
    // ahead of the cancel.
    QTimer::singleShot(0, [&] {
        s.vm->Set_LongCancel(true);
        held.open();
    });
    s.vm->Do_ContinueResult(true);
    EXPECT_TRUE(held.isOpen());
    // The held page adds nothing, not even in part: the count is still that of the first page.
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
    EXPECT_EQ(s.said(),
              QStringList{line0(S(Caption::Cancelled) + S(Caption::PartSeparator) + resultCount(2)
                                + S(Caption::MoreResults) + S(Caption::PartSeparator) + results(s))});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Hide_Progress")));
    // The flag was cleared: the next run goes on to the end.
    s.vm->Do_ContinueResult(true);
    // The gate is open by now, so p2 is served without waiting and the count goes from 2 through 4
    // to 5.
    EXPECT_EQ(s.vm->Get_ItemNum(), 5);
}

// With a result's text open, the user stays in it. The announcement therefore ends after the
// caption for more results, without the separator and the name of the results menu.
TEST_F(SearchCommands, FetchingMoreFromAnOpenResultSaysOnlyTheCount)
{
    start();
    search(1);
    s.down();
    s.enter();
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    s.said();
    s.vm->Do_ContinueResult(false);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    EXPECT_EQ(s.said(), QStringList{line0(resultCount(4) + S(Caption::MoreResults))});
}

TEST_F(SearchCommands, FetchingMoreOutsideTheResultsDoesNothing)
{
    start();
    s.vm->Change_Menu(Menu::SearchSites);
    s.said();
    s.vm->Do_ContinueResult(false);
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(SearchCommands, SearchingAllPagesFetchesEveryPageFromTheModuleList)
{
    start();
    s.vm->Change_Menu(Menu::SearchSites);
    // Puts the cursor on site 1 without opening it; the command takes the site from there.
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Do_SearchAllResult();
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.vm->Get_ItemNum(), 5);
    const QStringList said = s.said();
    ASSERT_FALSE(said.isEmpty());
    // Other things may be said while the pages arrive, so just the closing announcement is
    // compared.
    EXPECT_EQ(said.last(), line0(resultCount(5) + results(s)));
}

TEST_F(SearchCommands, ASingleHitIsOpenedAtOnceWithoutACount)
{
    start();
    search(2);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    const QStringList said = s.said();
    ASSERT_FALSE(said.isEmpty());
    // The results list is skipped for a single hit, so the first thing heard must not be a count,
    // and the hit's text must be read out.
    EXPECT_FALSE(said.first().contains(S(Caption::CountWord)));
    EXPECT_TRUE(said.join(u'|').contains(QStringLiteral("It stands alone on the rock.")));
}

TEST_F(SearchCommands, ASearchFromAnOpenResultEndsInTheResultsAboveTheModuleList)
{
    start();
    search(1);
    s.down();
    s.enter();
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    int site = 0;
    // The site is passed by reference: 0 goes in and comes back as 1, the number of the site whose
    // result was open.
    s.vm->Jump_Search(site, false, QString(), false);
    EXPECT_EQ(site, 1);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    // The old results and the open text are gone from the path. Going back leads from the new
    // results to the site list and then to the top, instead of through the previous search.
    EXPECT_EQ(s.vm->Get_PrevMenuNo(1), Menu::SearchSites);
    EXPECT_EQ(s.vm->Get_PrevMenuNo(2), Menu::Top);
}

TEST_F(SearchCommands, ASearchWhileBusyChangesNothing)
{
    start();
    s.vm->Change_Menu(Menu::SearchSites);
    const QString before = s.vm->Get_Text();
    // Marks the menu as busy. The search must then leave the menu number and the text alone and
    // stay silent.
    s.vm->Set_MenuFix(true);
    int site = 1;
    s.vm->Jump_Search(site, false, QString(), false);
    s.vm->Set_MenuFix(false);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchSites);
    EXPECT_EQ(s.vm->Get_Text(), before);
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(SearchCommands, TheCharacterUnderTheCursorIsReadInDetailOnlyInReadingMenus)
{
    start();
    s.vm->Change_Menu(Menu::SearchSites);
    s.said();
    s.vm->Set_AutoShosai(1);
    EXPECT_TRUE(s.said().isEmpty());

    search(1);
    s.down();
    s.enter();
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    s.said();
    s.vm->Set_AutoShosai(1);
    const QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("302\t"))) << said[0].toStdString();
    // The prefix checked above is four characters long, so a longer line proves that a reading
    // follows it.
    EXPECT_GT(said[0].size(), 4);
}

}  // namespace
