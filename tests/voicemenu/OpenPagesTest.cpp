// Opening addresses in the text browser or an outside program, following links, and the busy
// lock that keeps a second open out while a page loads.
#include "OpenEditSupport.h"

#include "collections/CFavoriteList2.h"
#include "search/CSearchSites.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QTimer>

#include <httplib.h>

#include <atomic>

namespace {

using OpenPages = OpenEditTest;

// Matches the text anywhere in a "<type>\t<text>" line, so a caller needs neither the line type
// nor the exact sentence split. An empty list gives false.
bool saidContains(const QStringList& said, const QString& text)
{
    for (const QString& line : said)
        if (line.contains(text))
            return true;
    return false;
}

// The link is followed by selecting its line first and then running the command, since Open_Link
// is not told which line is meant. Both pages rest in the same menu, so only the browser's address
// tells that the second one replaced the first.
TEST_F(OpenPages, AnAddressOpensAsTheWebPageMenuAndItsLinkIsFollowed)
{
    start();
    s.vm->Open_URL(url(QStringLiteral("/page1.html")), 0);
    // The body text is spoken by automatic reading, so speech must come to rest before said() is
    // compared.
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::WebPage);
    EXPECT_FALSE(s.vm->IsMenuFixed());
    EXPECT_EQ(host.caption, QStringLiteral("Ferlane     ") + url(QStringLiteral("/page1.html")));
    const QStringList first = s.said();
    EXPECT_TRUE(saidContains(first, QStringLiteral("Welcome to the harbour."))) << first.join(u'|').toStdString();

    // The type is compared modulo 100, so a link spoken in the second language (101) is found as
    // well. A result of 0 means no such line, and the test stops before selecting it.
    const int link = lineOfType(1);
    ASSERT_GT(link, 0);
    s.vm->Select_(link, true, true, false);
    s.vm->Open_Link(0);
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::WebPage);
    EXPECT_EQ(s.vm->Browser().Get_URL(), url(QStringLiteral("/page2.html")));
    EXPECT_TRUE(saidContains(s.said(), QStringLiteral("The harbour office opens at eight.")));
}

TEST_F(OpenPages, OnlyLinkLinesAreFollowed)
{
    start();
    s.vm->Open_URL(url(QStringLiteral("/page1.html")), 0);
    s.settle();
    const int text = lineOfType(0);
    ASSERT_GT(text, 0);
    s.vm->Select_(text, true, true, false);
    s.said();
    s.vm->Open_Link(0);
    s.settle();
    // An unchanged address shows that the browser followed nothing, and the empty program list
    // that nothing was handed outside either.
    EXPECT_EQ(s.vm->Browser().Get_URL(), url(QStringLiteral("/page1.html")));
    EXPECT_TRUE(outside.started.isEmpty());
    // Outside the reading menus the command does nothing.
    s.vm->Change_Menu(Menu::SearchSites);
    // Empties what the menu change said, so the check below sees the speech of Open_Link alone.
    s.said();
    s.vm->Open_Link(1);
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(OpenPages, AnAddressOfHostOnlyGetsItsSlash)
{
    start();
    s.settings.Set_(Option::WhereWebPagesOpen, QStringLiteral("2"));
    const struct {
        QString given;
        QString opened;
    } cases[] = {
        {QStringLiteral("http://example.org"), QStringLiteral("http://example.org/")},
        {QStringLiteral("HTTPS://Example.org"), QStringLiteral("https://example.org/")},
        // A query or fragment follows the path "/", as in browsers.
        {QStringLiteral("https://example.com?ref=1"), QStringLiteral("https://example.com/?ref=1")},
        {QStringLiteral("https://example.com#top"), QStringLiteral("https://example.com/#top")},
        {QStringLiteral("http://example.org/a"), QStringLiteral("http://example.org/a")},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so entry 0 below belongs to this address. The size is asserted
        // before it is indexed.
        outside.started.clear();
        s.vm->Open_URL(c.given, 0);
        ASSERT_EQ(outside.started.size(), 1) << c.given.toStdString();
        EXPECT_EQ(outside.started[0].arguments, QStringList{c.opened}) << c.given.toStdString();
    }
}

// Mode "0" keeps pages in the text browser and "2" sends them outside. Mode "1" decides by the
// extension list: with "html,txt", page1.html stays inside and report.pdf goes out. The last row
// shows that gaibu 1 sends a page outside even under mode "0".
TEST_F(OpenPages, TheSettingsChooseTheTextBrowserOrAnOutsideProgram)
{
    start();
    s.settings.Set_(Option::TextPageExtensions, QStringLiteral("html,txt"));
    const struct {
        const char* mode;
        const char* path;
        int gaibu;
        bool outside;
    } cases[] = {
        {"0", "/page1.html", 0, false},
        {"1", "/page1.html", 0, false},
        {"1", "/report.pdf", 0, true},
        {"2", "/page1.html", 0, true},
        {"0", "/page1.html", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.path + " " + std::to_string(c.gaibu));
        s.settings.Set_(Option::WhereWebPagesOpen, QLatin1String(c.mode));
        // Without the return to the top menu, a web page left open by the previous case could
        // satisfy the menu check below.
        s.vm->Change_Menu(Menu::Top);
        outside.started.clear();
        s.vm->Open_URL(url(QLatin1String(c.path)), c.gaibu);
        s.settle();
        // The two checks are opposites, so each case must end in exactly one place: a started
        // program or the web page menu.
        EXPECT_EQ(!outside.started.isEmpty(), c.outside);
        EXPECT_EQ(s.vm->Get_MenuNo() == Menu::WebPage, !c.outside);
        s.vm->Browser().Clear();
    }
}

// The setting is a command template: "mybrowser --new-tab %s" gives the program, one fixed
// argument and the address in place of %s. Argument 1 of Open_URL picks the web program and 2 the
// mail program, which takes web addresses too.
TEST_F(OpenPages, APageAddressReachesTheOutsideProgramAsOneArgumentAfterTheSound)
{
    start();
    s.settings.Set_(Option::WebProgram, QStringLiteral("mybrowser --new-tab %s"));
    s.settings.Set_(Option::MailProgram, QStringLiteral("otherbrowser %s"));
    // Text a page may put in a link: blanks, quotes and shell syntax stay inside the argument.
    const QString hostile = url(QStringLiteral("/a b;touch x'$(id)`id`\"&c=|d"));
    // Comparing with the same string below shows that the address is neither split at its blank
    // nor rewritten on the way.
    s.vm->Open_URL(hostile, 1);
    ASSERT_EQ(outside.started.size(), 1);
    EXPECT_EQ(outside.started[0].program, QStringLiteral("mybrowser"));
    EXPECT_EQ(outside.started[0].arguments, (QStringList{QStringLiteral("--new-tab"), hostile}));
    // Sounds and starts go into one list, so this also fixes their order: the sound comes before
    // the program.
    EXPECT_EQ(outside.events, (QStringList{QStringLiteral("sound ir_begin.wav"), QStringLiteral("start mybrowser")}));

    s.vm->Open_URL(url(QStringLiteral("/page1.html")), 2);
    // The list is not cleared between the opens, so the sizes run 1, 2, 3 and each open has its
    // own index.
    ASSERT_EQ(outside.started.size(), 2);
    EXPECT_EQ(outside.started[1].program, QStringLiteral("otherbrowser"));
    EXPECT_EQ(outside.started[1].arguments, QStringList{url(QStringLiteral("/page1.html"))});

    // A mail address from a page, for the second program, is one argument as well.
    const QString mail = QStringLiteral("mailto:harbour@example.org?subject=$(rm -rf ~); `id` | x");
    s.vm->Open_URL(mail, 2);
    ASSERT_EQ(outside.started.size(), 3);
    EXPECT_EQ(outside.started[2].program, QStringLiteral("otherbrowser"));
    EXPECT_EQ(outside.started[2].arguments, QStringList{mail});
}

// The second address shows that the scheme is recognised in capitals as well. said() empties the
// list, so each round sees just its own refusal.
TEST_F(OpenPages, AFileAddressIsRefusedForOutsidePrograms)
{
    start();
    s.settings.Set_(Option::WebProgram, QStringLiteral("mybrowser %s"));
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("FILE:///home")}) {
        s.vm->Open_URL(address, 1);
        EXPECT_EQ(s.said(), QStringList{line0(S(Caption::FileUrlRefused))});
    }
    // This list holds sounds as well as starts, so a refused address does not even play the
    // opening sound.
    EXPECT_TRUE(outside.events.isEmpty());
}

TEST_F(OpenPages, APageThatCannotBeFetchedIsSaidAndTheMenuStays)
{
    start();
    s.vm->Change_Menu(Menu::SearchSites);
    s.said();
    // Stopped only after the session is up, so the failure is that of the page fetch and not of
    // the start.
    web.stop();
    s.vm->Open_URL(url(QStringLiteral("/page1.html")), 0);
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchSites);
    // A failed load has to release the lock too, or later opens would be refused.
    EXPECT_FALSE(s.vm->IsMenuFixed());
    const QStringList said = s.said();
    // Taking last() of an empty list is not allowed, so the test stops here if nothing was said.
    ASSERT_FALSE(said.isEmpty());
    // With why: the site could not be reached.
    EXPECT_EQ(said.last(), line0(S(Caption::PageNotOpened) + QLatin1Char(' ') + S(Caption::CannotConnect)));
}

// The reply is held on the server's thread while a timer callback on the test's thread tries the
// commands. The gate opens only at the end of that callback, so the page cannot arrive before the
// commands have run, whatever the timing.
TEST_F(OpenPages, TheBusyLockRefusesASecondOpenWhileAPageLoads)
{
    // Handlers have to be registered before start(), which starts the server.
    web.server().Get("/slow.html", [&](const httplib::Request&, httplib::Response& res) {
        held.wait();  // until the test has tried its commands during the load
        res.set_content("<html><head><title>Slow</title></head><body><p>At last.</p></body></html>", "text/html");
    });
    start();
    bool fixedDuringLoad = false;
    int menuDuringLoad = -1;
    // A zero timer fires as soon as an event loop runs, which here happens while the slow page is
    // awaited. It must be set before Open_URL is called.
    QTimer::singleShot(0, [&] {
        fixedDuringLoad = s.vm->IsMenuFixed();
        s.vm->Open_URL(url(QStringLiteral("/page2.html")), 0);
        int site = 1;
        s.vm->Jump_Search(site, false, QString(), false);
        s.vm->Edit_HtmlFormInfo();
        s.vm->GoBack();
        menuDuringLoad = s.vm->Get_MenuNo();
        // Opened last, so every command above met a load still in progress.
        held.open();
    });
    s.vm->Open_URL(url(QStringLiteral("/slow.html")), 0);
    s.settle();
    EXPECT_TRUE(fixedDuringLoad);
    EXPECT_EQ(menuDuringLoad, Menu::Top);
    // No dialog was shown, so the form command was turned away like the others.
    EXPECT_TRUE(s.dialogs.opened.isEmpty());
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::WebPage);
    // The address is still the slow page's after everything has settled: the second open was
    // dropped, not queued for later.
    EXPECT_EQ(s.vm->Browser().Get_URL(), url(QStringLiteral("/slow.html")));
    EXPECT_FALSE(s.vm->IsMenuFixed());
    EXPECT_TRUE(saidContains(s.said(), QStringLiteral("At last.")));
}

// Opening outside leaves the menu and cursor on the favourite, which lets the next Open_Bookmark
// work on the same entry. Entering a folder also keeps the menu number, so the list's path has to
// show that the level changed.
TEST_F(OpenPages, AFavouriteOpensAndAFolderOfFavouritesIsEntered)
{
    start();
    s.settings.Set_(Option::WebProgram, QStringLiteral("mybrowser %s"));
    CFavoriteList2& fav = s.vm->Favorites();
    fav.Back(true, false, false);
    ASSERT_EQ(fav.Add_Folder(QStringLiteral("Ports")), 0);
    ASSERT_EQ(fav.Add2(QStringLiteral("Harbour"), url(QStringLiteral("/page1.html"))), 0);
    s.vm->Change_Menu(Menu::Favourites);
    const int entry = s.find(QStringLiteral("Harbour"));
    // find() returns 0 when no entry starts with the text; entries count from 1.
    ASSERT_GT(entry, 0);
    s.vm->Select_(entry, true, true, false);
    s.vm->Open_Bookmark(1);
    ASSERT_EQ(outside.started.size(), 1);
    EXPECT_EQ(outside.started[0].arguments, QStringList{url(QStringLiteral("/page1.html"))});
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Favourites);
    EXPECT_EQ(s.vm->Get_Item(s.vm->Get_Index()), QStringLiteral("Harbour"));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_CursorList %1").arg(s.vm->Get_Index())));

    // Enter on the favourite opens it in the text browser.
    s.vm->Open_Bookmark(0);
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::WebPage);
    EXPECT_EQ(s.vm->Browser().Get_URL(), url(QStringLiteral("/page1.html")));

    s.vm->Change_Menu(Menu::Top);
    s.vm->Change_Menu(Menu::Favourites);
    s.vm->Select_(s.find(QStringLiteral("Ports")), true, true, false);
    s.vm->Open_Bookmark(0);
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Favourites);
    EXPECT_EQ(fav.Get_Path(), QStringLiteral("Ports"));
    // Index 0 means that no entry of the folder is selected yet.
    EXPECT_EQ(s.vm->Get_Index(), 0);
}

// A finished search rests on the results with none selected, so the first command has no address
// to open. One step down selects result 1, whose address is then expected.
TEST_F(OpenPages, TheCurrentAddressOfAResultGoesToTheOutsideProgram)
{
    start();
    s.settings.Set_(Option::WebProgram, QStringLiteral("mybrowser %s"));
    search(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    s.vm->Open_CurrentURL(1);
    EXPECT_TRUE(outside.started.isEmpty());  // no result selected
    s.down();
    s.vm->Open_CurrentURL(1);
    ASSERT_EQ(outside.started.size(), 1);
    // Guards the comparison below, which would also hold if both addresses were empty.
    ASSERT_FALSE(s.vm->Sites().Get_URL(1).isEmpty());
    EXPECT_EQ(outside.started[0].arguments, QStringList{s.vm->Sites().Get_URL(1)});
}

TEST_F(OpenPages, ReloadFetchesThePageAgain)
{
    // Atomic because the handler counts on the server's thread while the test reads on its own.
    std::atomic<int> fetched{0};
    web.server().Get("/count.html", [&](const httplib::Request&, httplib::Response& res) {
        ++fetched;
        res.set_content("<html><head><title>Counter</title></head><body><p>Counted.</p></body></html>", "text/html");
    });
    start();
    s.vm->Change_Menu(Menu::WebPage);
    s.said();
    s.vm->reload();  // no page yet: nothing
    EXPECT_TRUE(s.said().isEmpty());
    s.vm->Change_Menu(Menu::Top);
    s.vm->Open_URL(url(QStringLiteral("/count.html")), 0);
    s.settle();
    // The baseline: one fetch for the open, so a count of 2 after the reload proves a new request
    // and not a redisplay of the page in memory.
    ASSERT_EQ(fetched, 1);
    s.said();
    s.vm->reload();
    s.settle();
    EXPECT_EQ(fetched, 2);
    const QStringList said = s.said();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), line0(S(Caption::Reloading)));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::WebPage);
}

}  // namespace
