// Continuous reading: every unread result, or every scrap of the folder, opened and read to its
// end in turn by the main window's all-read timer.
#include "ReadingTestSupport.h"

#include "collections/CScrapBook.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

// The body line of each fixture result (results.html) and of each scrap below.
const QStringList kBodies = {
    QStringLiteral("The first lighthouse was lit in 1820."), QStringLiteral("High water at noon."),
    QStringLiteral("Keepers lit the lamp every night."),     QStringLiteral("Ships stay in port."),
    QStringLiteral("scrap one"), QStringLiteral("scrap two"), QStringLiteral("scrap three"),
    QStringLiteral("scrap four"), QStringLiteral("folder text"),
};

class AllRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startOverFixtureSearch(s, host, web, dialog, QStringLiteral("allread/www")));
    }
    // The four search results, none read, in the search results menu.
    void openResults() { ASSERT_TRUE(openFixtureResults(s, host, 4)); }
    // The bodies read, in the order they were read (English lines of the Japanese interface
    // are spoken in the second language, line type 100).
    QStringList read(const QStringList& said)
    {
        QStringList out;
        for (const QString& line : said)
            for (const QString& body : kBodies)
                if (line == line0(body) || line == QStringLiteral("100\t") + body)
                    out.append(body);
        return out;
    }
    QStringList bodies(std::initializer_list<int> indices)
    {
        QStringList out;
        for (int k : indices)
            out.append(kBodies[k - 1]);
        return out;
    }
    void start()
    {
        s.vm->Start_AllRead(false);
        runAllRead(s, host);
    }

    FixtureWebServer web;
    MenuSession s;
    ReadingHost host;
    ScriptedInputDialog dialog;
};

TEST_F(AllRead, FromTheListTheSelectedUnreadResultIsReadFirstAndTheRunEndsInTheList)
{
    openResults();
    s.vm->Select_(2, true, true, false);
    start();
    const QStringList said = s.said();
    EXPECT_EQ(said.first(), line0(S(Caption::ContinuousReadingStarts)));
    EXPECT_EQ(read(said), bodies({2, 3, 4}));
    // Each text opens with its number and how many unread results remain from it.
    const QString second = QStringLiteral("2") + S(Caption::ItemNumberAfter) + S(Caption::ItemsLeftBefore)
                           + QStringLiteral("2") + S(Caption::ItemsLeftAfter) + QStringLiteral(" ");
    EXPECT_TRUE(said.contains(line0(second)));
    EXPECT_TRUE(said.contains(
        line0(QStringLiteral("4") + S(Caption::ItemNumberAfter) + S(Caption::LastItem) + QStringLiteral(" "))));
    EXPECT_EQ(said.last(), line0(S(Caption::NothingMoreToRead)));
    EXPECT_FALSE(s.vm->IsAllRead());
    EXPECT_FALSE(host.timer);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    for (int r = 2; r <= 4; ++r)
        EXPECT_TRUE(s.vm->Sites().IsRead(r));
    EXPECT_FALSE(s.vm->Sites().IsRead(1));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_Tree")));
    EXPECT_FALSE(s.vm->IsMenuFixed());
}

TEST_F(AllRead, OnAReadResultTheNextUnreadOneComesFirst)
{
    openResults();
    s.vm->Sites().Set_ReadState(2, true);
    s.vm->Sites().Set_ReadState(3, true);
    s.vm->Select_(2, true, true, false);
    start();
    EXPECT_EQ(read(s.said()), bodies({4}));
}

TEST_F(AllRead, FromAResultTextTheRunGoesOnAfterItAndEndsInTheText)
{
    openResults();
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    s.said();
    start();
    const QStringList said = s.said();
    EXPECT_EQ(read(said), bodies({2, 3, 4}));
    EXPECT_EQ(said.last(), line0(S(Caption::NothingMoreToRead)));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    EXPECT_EQ(s.vm->Get_MessageIdx(), 4);
}

TEST_F(AllRead, AWebPageStartsNothingAndASecondPressStopsTheRun)
{
    ASSERT_GE(s.vm->Browser().Go(web.url(QStringLiteral("/pages/page.html")), QStringLiteral("Page"), true), 0);
    s.vm->Change_Menu(Menu::WebPage);
    s.said();
    s.vm->Start_AllRead(false);
    EXPECT_FALSE(s.vm->IsAllRead());
    EXPECT_TRUE(s.said().isEmpty());
    s.vm->Browser().Clear();

    openResults();
    s.vm->Start_AllRead(false);
    EXPECT_TRUE(s.vm->IsAllRead());
    EXPECT_TRUE(host.timer);
    s.vm->Start_AllRead(false);
    EXPECT_FALSE(s.vm->IsAllRead());
    EXPECT_FALSE(host.timer);
    EXPECT_EQ(s.said(),
              (QStringList{line0(S(Caption::ContinuousReadingStarts)), line0(S(Caption::ContinuousReadingEnds))}));
}

TEST_F(AllRead, UnderAFindOnlyTheLevelsUnreadHitsAreRead)
{
    openResults();
    host.answers.append(QStringLiteral("lighthouse"));
    s.vm->HFind().Find_(false);
    ASSERT_EQ(s.vm->Get_ItemNum(), 2);
    s.said();
    start();
    const QStringList said = s.said();
    EXPECT_EQ(read(said), bodies({1, 3}));
    // Under a find the remaining count of the whole list would mislead: only the number.
    EXPECT_TRUE(said.contains(line0(QStringLiteral("3") + S(Caption::ItemNumberAfter) + QStringLiteral(" "))));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_FALSE(s.vm->Sites().IsRead(2));
}

TEST_F(AllRead, InTheScrapbookReadingStartsAtTheSelectedScrapAndSkipsFolders)
{
    CScrapBook& book = s.vm->Scrapbook();
    book.Add_Folder(QStringLiteral("Kept"));
    for (const char* name : {"one", "two", "three", "four"})
        book.Add2(QLatin1String(name), QStringLiteral("<p>scrap ") + QLatin1String(name) + QStringLiteral("</p>"));
    s.vm->Change_Menu(Menu::Scrapbook);
    ASSERT_EQ(s.vm->Get_ItemNum(), 5);
    s.vm->Select_(4, true, true, false);  // the third scrap
    s.said();
    start();
    const QStringList said = s.said();
    EXPECT_EQ(read(said), bodies({7, 8}));
    EXPECT_EQ(said.last(), line0(S(Caption::NothingMoreToRead)));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);

    // From the top of the list the folder is passed over.
    s.vm->Set_Index(0);
    start();
    EXPECT_EQ(read(s.said()), bodies({5, 6, 7, 8}));
}

}  // namespace
