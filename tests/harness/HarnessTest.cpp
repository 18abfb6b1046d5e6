// The test harness itself: later tests lean on these fixtures behaving.
#include "core/CStringTable.h"
#include "data/names/CaptionEntries.h"
#include "platform/ProgramFolder.h"
#include "tests/support/FixtureWebServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include <QDir>

#include <httplib.h>

#include <gtest/gtest.h>

// The inner block ends the fixture's life, so the checks after it see what its destructor leaves
// behind.
TEST(TempHomeFixture, PointsEveryPerUserFolderIntoATemporaryTreeAndPutsThemBack)
{
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    const QString cwd = QDir::currentPath();
    // Kept outside the block because the path is still needed once the fixture that made it is
    // gone.
    QString root;
    {
        TempHome home;
        root = home.root();
        EXPECT_EQ(platform::programFolder(), home.path());
        EXPECT_EQ(QDir::currentPath(), home.path());
        EXPECT_TRUE(qgetenv("XDG_CONFIG_HOME").startsWith(root.toUtf8()));
        EXPECT_TRUE(qgetenv("XDG_RUNTIME_DIR").startsWith(root.toUtf8()));
    }
    // QByteArray counts null and empty as equal, so this can't tell an unset variable from one put
    // back as an empty string.
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), before);
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_FALSE(QDir(root).exists());
}

TEST(TempHomeFixture, FixtureCaptionGivesEachEntryItsNumber)
{
    TempHome home;
    home.writeFixtureCaption();
    // Must come before InitInstance, so that the table is loaded under this locale.
    ScopedEnv japanese("LC_ALL", "ja_JP.UTF-8");
    CStringTable table;
    ASSERT_TRUE(table.InitInstance());
    EXPECT_EQ(table.Get_(Caption::ProgramName), fixtureString(Caption::ProgramName));
    EXPECT_EQ(table.Get_(Caption::PercentWord), fixtureString(Caption::PercentWord));
    EXPECT_EQ(table.Get_(Caption::NewModulesOnSite), fixtureString(Caption::NewModulesOnSite));
}

TEST(FixtureServer, ServesHandlersAndFilesOnLoopbackOnly)
{
    TempHome home;
    home.writeFile(QStringLiteral("site/page.html"), "<p>@PORT@</p>");
    FixtureWebServer web;
    web.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "text/plain");
    });
    ASSERT_TRUE(web.mount(QStringLiteral("/files"), home.path(QStringLiteral("site"))));
    ASSERT_TRUE(web.start());
    // The port is read after start() and before the client is built, because the client needs it
    // to connect.
    ASSERT_GT(web.port(), 0);
    EXPECT_TRUE(web.url(QStringLiteral("/x")).startsWith(QStringLiteral("http://127.0.0.1:")));

    httplib::Client client("127.0.0.1", web.port());
    const auto posted = client.Post("/echo", "q=1&r=%E3", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, "q=1&r=%E3");
    const auto file = client.Get("/files/page.html");
    ASSERT_TRUE(file);
    // The mount hands the file out unchanged, with @PORT@ still in it. Only withPort() below puts
    // the number in.
    EXPECT_EQ(file->body, "<p>@PORT@</p>");
    EXPECT_EQ(web.withPort(QByteArray::fromStdString(file->body)), "<p>" + QByteArray::number(web.port()) + "</p>");
    EXPECT_EQ(client.Get("/missing")->status, 404);
    web.stop();
    // Tests for no answer at all. A running server would still answer a GET on this POST path with
    // an error status, and that result would count as true.
    EXPECT_FALSE(client.Get("/echo"));
}

TEST(FixtureServer, StopsEvenRightAfterItStarted)
{
    // A clash between starting and stopping depends on timing, so one round could miss it. Each
    // round has its own server, and no request comes in between to give it time to settle.
    for (int i = 0; i < 20; ++i) {
        FixtureWebServer web;
        ASSERT_TRUE(web.start());
        web.stop();
    }
}
