// Searching from the voice menu against the fixture server.
#include "MenuTestSupport.h"

#include "collections/CSiteBookmark.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

// The menu's name as the menu file gives it, followed by the end of a menu's name.
QString title(MenuSession& s, int menu)
{
    return s.menus.Get_MenuName(menu) + S(Caption::MenuNameEnd);
}

// googletest builds this fixture anew for each test, so each has its own server, session and
// dialog. The session is constructed here but not started, which leaves a test free to script the
// dialog first.
class VoiceMenuSearch : public ::testing::Test {
protected:
    // The order counts: the server must run before withPort puts its port into the module's text,
    // and the module must lie in the session's home before s.start() is called. When an ASSERT
    // fails in here, googletest skips the test body.
    void SetUp() override
    {
        web.mount(QStringLiteral("/"), QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/www"));
        ASSERT_TRUE(web.start());
        QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
        ASSERT_TRUE(module.open(QIODevice::ReadOnly));
        moduleText = web.withPort(module.readAll());
        s.home.writeFile(QStringLiteral("param\\fl_menu.pr1"), moduleText);
        ASSERT_TRUE(listOnlyTheFixtureModule(s.home.path()));
        dialog.setAnswer(QStringLiteral("q"), QStringLiteral("lighthouse"));
    }
    // Expects entry 1 of the top menu to open the site list with the fixture module as its one
    // site. The closing said() throws away what was spoken on the way, so a test's next said()
    // holds just what its own steps caused. An ASSERT that fails here returns from this helper,
    // not from the calling test.
    void startSearchMenu()
    {
        ASSERT_TRUE(s.start());
        s.vm->Set_SearchServices(&dialog, nullptr);
        s.choose(1);
        ASSERT_EQ(s.vm->Get_MenuNo(), Menu::SearchSites);
        ASSERT_EQ(s.vm->Get_ItemNum(), 1);
        s.said();
    }

    FixtureWebServer web;
    MenuSession s;
    ScriptedInputDialog dialog;
    QByteArray moduleText;
};

TEST_F(VoiceMenuSearch, ResultsAreCountedThenOpenedAndMarkedRead)
{
    startSearchMenu();
    s.down();
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1  Fixture search"))});
    EXPECT_EQ(s.vm->Get_SiteIdx(), 1);
    s.enter();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.vm->Get_PrevMenuNo(1), Menu::SearchSites);
    // Two results were found: the count is spoken ahead of the menu's name, and the cursor stands
    // on nothing yet (index 0).
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2") + S(Caption::CountWord) + S(Caption::PartSeparator) +
                                          title(s, Menu::SearchResults))});
    EXPECT_EQ(s.vm->Get_MessageIdx(), 0);
    s.down();
    s.down();
    EXPECT_EQ(s.said(), (QStringList{line0(QStringLiteral("1  Lighthouses of the north")),
                                     line0(QStringLiteral("2  Tide tables"))}));
    EXPECT_EQ(s.vm->Get_MessageIdx(), 2);
    // Checked before and after Enter, so it is opening the result that marks it read, not moving
    // onto it.
    EXPECT_FALSE(s.vm->Sites().IsRead(2));
    s.enter();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    EXPECT_TRUE(s.vm->Sites().IsRead(2));
    EXPECT_TRUE(s.host.calls.contains(QStringLiteral("Update_Node 0")));
    const QStringList read = s.said();
    EXPECT_TRUE(read.first().startsWith(line0(S(Caption::TextHeaderBefore))));
    EXPECT_TRUE(read.contains(line0(QStringLiteral("High water at noon."))));
    // Read to its end, the text is left with one Back, onto the result that was open.
    s.back();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.vm->Get_Index(), 2);
    EXPECT_EQ(s.vm->Get_MessageIdx(), 2);
}

TEST_F(VoiceMenuSearch, ACancelledSearchStaysOnTheSite)
{
    dialog.setPageResponse(1, 3);
    startSearchMenu();
    s.choose(1);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchSites);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Cancelled) + S(Caption::PartSeparator) + title(s, Menu::SearchSites))});
}

TEST_F(VoiceMenuSearch, AMissingModuleFileIsNamed)
{
    startSearchMenu();
    // The file goes after the site list was built, so the entry can still be chosen. The failed
    // choice leaves the list empty: the item count drops from 1 to 0.
    QFile::remove(s.home.path(QStringLiteral("param/fl_menu.pr1")));
    s.choose(1);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchSites);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("Fixture search") + S(Caption::ModuleMissing))});
    EXPECT_EQ(s.vm->Get_ItemNum(), 0);
}

TEST_F(VoiceMenuSearch, AFailedFetchSaysTheSearchFailed)
{
    startSearchMenu();
    web.stop();
    s.choose(1);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchSites);
    // The wording of the failure is left open; the phrase has to close with the menu's name.
    const QStringList said = s.said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].endsWith(S(Caption::PartSeparator) + title(s, Menu::SearchSites))) << said[0].toStdString();
}

TEST_F(VoiceMenuSearch, ABookmarkRunsItsModule)
{
    ASSERT_TRUE(s.start());
    s.vm->Set_SearchServices(&dialog, nullptr);
    s.vm->Bookmarks().Back(true);
    // The module name is in capitals here and in small letters on disk, so the lookup has to
    // ignore case.
    s.vm->Bookmarks().Add2(QStringLiteral("My search"), QStringLiteral("FL_MENU.PR1"));
    s.vm->Change_Menu(Menu::SiteBookmarks);
    const int mine = s.find(QStringLiteral("My search"));
    ASSERT_GT(mine, 0);
    s.choose(mine);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
}

}  // namespace
