#include "update/ProgramUpdate.h"
#include "update/ProgramUpdateHost.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"
#include "tests/support/FixtureWebServer.h"
#include "tests/support/RecordingSpeech.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestSigningKey.h"
#include "web/CHttp.h"
#include "web/CookieJar.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>

namespace {

// Stands for the release archive; the program only checks and keeps its bytes.
const QByteArray kArchive("\x1f\x8b release archive of version 1.3\n");
const QString kArchiveName = QStringLiteral("ferlane-1.3.tar.gz");

class FakeMenu : public ProgramUpdateHost {
public:
    void Speak(const QString& text) override { spoken.append(text); }
    void Set_Text(const QString& text) override { this->text = text; }
    bool ConfirmYN(const QString& question) override
    {
        questions.append(question);
        return answer;
    }
    void Pump_Messages() override {}
    CHttp& Http() override { return http; }
    void Update_Exit() override { ++exits; }
    QString InstallPrefix() override { return prefix; }

    CHttp http;
    QString prefix = QDir::tempPath();
    QStringList spoken;
    QString text;
    QStringList questions;
    bool answer = true;
    int exits = 0;
};

class ProgramUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        home.writeFixtureCaption(QStringLiteral("ja"));
        home.writeFixtureCaption(QStringLiteral("en"));
        ASSERT_TRUE(table.InitInstance());
        GlobalDef::g_StringTable = &table;
        GlobalDef::g_Speech = &speech;
        CookieJar::clear();
        CSearchSites::SetProgramVersionForTesting(QStringLiteral("1.24"));
        menu.http.InitInstance(QStringLiteral("FerlaneTest"), QString(), 2000, 5000, 5000);

        web.server().Get("/fl/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            const QString name = QString::fromStdString(req.matches[1].str());
            requested.append(name);
            if (!pages.contains(name)) {
                res.status = 404;
                return;
            }
            const QByteArray body = pages.value(name);
            res.set_content(body.toStdString(), "application/octet-stream");
        });
        ASSERT_TRUE(web.start());
        store().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Update"), QStringLiteral("Version"),
                            web.url(QStringLiteral("/fl/version.txt")));
        store().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Update"), QStringLiteral("URL"),
                            web.url(QStringLiteral("/fl/updurl.txt")));
    }

    void TearDown() override
    {
        web.stop();
        GlobalDef::g_StringTable = nullptr;
        GlobalDef::g_Speech = nullptr;
        CSearchSites::SetProgramVersionForTesting(QString());
    }

    static platform::SettingsStore& store() { return platform::settingsStore(); }

    void serve(const QString& name, const QByteArray& body)
    {
        std::lock_guard lock(mutex);
        pages.insert(name, body);
    }

    QStringList requests()
    {
        std::lock_guard lock(mutex);
        return requested;
    }

    // The fixture server's own scheme, host and port stand in for the update site.
    ProgramUpdate::Trust testTrust() const
    {
        return {key.publicKey(), QStringLiteral("http"), QStringLiteral("127.0.0.1"), web.port()};
    }

    // The site offers version 1.3: its statement, and the archive beside it.
    void offerRelease(const QByteArray& served, const QByteArray& statement)
    {
        serve(QStringLiteral("version.txt"), "1.3");
        serve(kArchiveName, served);
        serve(QStringLiteral("updurl.txt"), statement);
    }

    static QString f(int n) { return fixtureString(n); }

    TempHome home;
    CStringTable table;
    RecordingSpeech speech;
    FixtureWebServer web;
    std::mutex mutex;
    QHash<QString, QByteArray> pages;
    QStringList requested;
    TestSigningKey key;
    FakeMenu menu;
};

TEST_F(ProgramUpdateTest, ComparesTheVersionsAsNumbers)
{
    const struct {
        QByteArray site;
        bool newer;
    } cases[] = {
        {"1.3", true},     // minor version 3 comes after 2 (revision 4)
        {"1.24", false},
        {"1.100", true},   // minor version 10 comes after 2, though 1.1 is less than 1.24
        {"1.30", true},
        {"1.23", false},
        {"1.9", true},
        {"1.1", false},
        {"2\r\n", true},   // a line end after the number
        {"new", false},
        {"", false},
    };
    ProgramUpdate update(menu, testTrust());
    for (const auto& c : cases) {
        serve(QStringLiteral("version.txt"), c.site);
        QString local;
        QString site;
        EXPECT_EQ(update.Exist_NewVersion(local, site), c.newer) << c.site.constData();
        EXPECT_EQ(local, QStringLiteral("1.24"));
    }
}

TEST_F(ProgramUpdateTest, SameOrUnreadableVersionEndsWithItsMessageWithoutAQuestion)
{
    ProgramUpdate update(menu, testTrust());
    serve(QStringLiteral("version.txt"), "1.24");
    update.Do_Zelmark();
    EXPECT_EQ(menu.text, f(Caption::UpdateVersionBefore) + QStringLiteral("1.24") + f(Caption::UpdateVersionAfter) + f(Caption::UpToDate));

    serve(QStringLiteral("version.txt"), "<html>error</html>");
    update.Do_Zelmark();
    EXPECT_EQ(menu.text, f(Caption::UpdateVersionBefore) + QStringLiteral("1.24") + f(Caption::UpdateVersionAfter) + f(Caption::UpdateCheckFailed));

    store().deleteSetting(QStringLiteral("ferlane"), QStringLiteral("Update"), QStringLiteral("Version"));
    update.Do_Zelmark();
    EXPECT_EQ(menu.text, f(Caption::UpdateVersionBefore) + QStringLiteral("1.24") + f(Caption::UpdateVersionAfter) + f(Caption::UpdateCheckFailed));

    EXPECT_TRUE(menu.questions.isEmpty());
    EXPECT_TRUE(menu.spoken.isEmpty());  // the menu speaks the text itself
}

TEST_F(ProgramUpdateTest, ANewSignedReleaseIsKeptForTheUpdaterAndEndsWithTheUpdateExit)
{
    home.writeFile(QStringLiteral("update.exe"), "an older download");
    const QByteArray statement = key.statement(QStringLiteral("1.3"), kArchiveName, kArchive);
    offerRelease(kArchive, statement);
    ProgramUpdate(menu, testTrust()).Do_Zelmark();

    EXPECT_EQ(menu.questions, QStringList{f(Caption::UpdateVersionBefore) + QStringLiteral("1.24") + f(Caption::UpdateVersionAfter) + f(Caption::UpdateAskBefore) + QStringLiteral("1.3") + f(Caption::UpdateAskAfter)});
    EXPECT_EQ(menu.spoken, QStringList{f(Caption::UpdateDownloading)});
    EXPECT_EQ(home.readFile(QStringLiteral("update.exe")), kArchive);
    EXPECT_EQ(home.readFile(QStringLiteral("update.statement")), statement);
    EXPECT_EQ(requests(), (QStringList{QStringLiteral("version.txt"), QStringLiteral("updurl.txt"), kArchiveName}));
    EXPECT_EQ(menu.exits, 1);
}

TEST_F(ProgramUpdateTest, DeclinedNothingIsDownloaded)
{
    offerRelease(kArchive, key.statement(QStringLiteral("1.3"), kArchiveName, kArchive));
    menu.answer = false;
    ProgramUpdate(menu, testTrust()).Do_Zelmark();
    EXPECT_EQ(menu.spoken, QStringList{f(Caption::Cancelled)});
    EXPECT_EQ(requests(), QStringList{QStringLiteral("version.txt")});
    EXPECT_EQ(menu.exits, 0);
}

TEST_F(ProgramUpdateTest, AnythingButAProvenNewerReleaseIsRefusedAndNothingIsWritten)
{
    TestSigningKey stranger;
    const QByteArray good = key.statement(QStringLiteral("1.3"), kArchiveName, kArchive);
    QByteArray reworded = good;
    reworded.replace("version=1.3", "version=9.9");
    const QString oldForm = web.url(QStringLiteral("/fl/") + kArchiveName) + u',' + key.signatureText(kArchive);
    const struct {
        const char* what;
        QByteArray served;
        QByteArray statement;
        int reason;          // the entry after UpdateFailed, 0 for none
        bool downloads;
        QString prefix = QString();
    } cases[] = {
        {"empty statement", kArchive, QByteArray(), 0, false},
        {"signed by another key", kArchive, stranger.statement(QStringLiteral("1.3"), kArchiveName, kArchive), ReleaseStatement::NotSigned, false},
        {"altered after signing", kArchive, reworded, ReleaseStatement::NotSigned, false},
        {"the old address and signature", kArchive, oldForm.toLatin1(), ReleaseStatement::NotSigned, false},
        {"line break inside", kArchive, QByteArray(good).replace("\nfile=", "\n\nfile="), ReleaseStatement::NotSigned, false},
        {"an older release played back", kArchive, key.statement(QStringLiteral("1.2"), kArchiveName, kArchive), ReleaseStatement::NotNewer, false},
        {"the running version", kArchive, key.statement(QStringLiteral("1.24"), kArchiveName, kArchive), ReleaseStatement::NotNewer, false},
        {"altered download", kArchive + "rm -rf ~\n", good, ReleaseStatement::NotMatching, true},
        {"another file", kArchive, key.statement(QStringLiteral("1.3"), kArchiveName, "other bytes"), ReleaseStatement::NotMatching, true},
        {"empty download", QByteArray(), good, 0, true},
        {"a copy the user cannot change", kArchive, good, ReleaseStatement::NotWritable, false, QStringLiteral("/nonexistent/prefix")},
    };
    home.writeFile(QStringLiteral("update.exe"), "an older download");
    for (const auto& c : cases) {
        {
            std::lock_guard lock(mutex);
            requested.clear();
        }
        menu.spoken.clear();
        menu.prefix = c.prefix.isEmpty() ? home.path() : c.prefix;
        offerRelease(c.served, c.statement);
        ProgramUpdate(menu, testTrust()).Do_Zelmark();
        const QString expected = f(Caption::UpdateFailed) + (c.reason ? f(c.reason) : QString());
        EXPECT_EQ(menu.spoken, (QStringList{f(Caption::UpdateDownloading), expected})) << c.what;
        EXPECT_EQ(menu.text, expected) << c.what;
        EXPECT_EQ(requests().contains(kArchiveName), c.downloads) << c.what;
        EXPECT_EQ(home.readFile(QStringLiteral("update.exe")), QByteArray("an older download")) << c.what;
        EXPECT_FALSE(home.exists(QStringLiteral("update.statement"))) << c.what;
        EXPECT_EQ(menu.exits, 0) << c.what;
    }
}

TEST_F(ProgramUpdateTest, TheNextStartSaysWhyTheUpdaterDidNotInstall)
{
    const struct {
        QByteArray note;
        QString said;
    } cases[] = {
        {"525\r\n", f(Caption::UpdateNotInstalled) + f(Caption::VersionNotNewer)},
        {"527", f(Caption::UpdateNotInstalled) + f(Caption::UpdateThroughPackages)},
        {"9999", f(Caption::UpdateNotInstalled)},
        {"", f(Caption::UpdateNotInstalled)},
    };
    for (const auto& c : cases) {
        home.writeFile(QStringLiteral("update.result"), c.note);
        EXPECT_EQ(ProgramUpdate::Take_FailedUpdateText(), c.said);
        EXPECT_FALSE(home.exists(QStringLiteral("update.result")));
        EXPECT_EQ(ProgramUpdate::Take_FailedUpdateText(), QString());
    }
}

TEST_F(ProgramUpdateTest, TheShippedRuleFetchesOnlyHttpsOnTheUpdateSitesHost)
{
    // The real caption names the reserved example site.
    const QString data = qEnvironmentVariable("FERLANE_DATA_DIR");
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        const QString rel = QStringLiteral("lang/%1/caption.%1").arg(lang);
        QFile::remove(home.path(rel));
        ASSERT_TRUE(QFile::copy(QDir(data).filePath(rel), home.path(rel))) << rel.toStdString();
    }
    CStringTable shipped;
    ASSERT_TRUE(shipped.InitInstance());
    GlobalDef::g_StringTable = &shipped;
    EXPECT_EQ(shipped.Get_(Caption::UpdateSiteBase), QStringLiteral("https://update.example.invalid/"));

    ProgramUpdate update(menu);
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://update.example.invalid/fl/version.txt", true},
        {"HTTPS://Update.Example.Invalid/fl/update.bin", true},
        {"http://update.example.invalid/fl/version.txt", false},
        {"https://update.example.invalid:8443/fl/version.txt", false},
        {"https://update.example.invalid.attacker.test/fl/", false},
        {"https://update.example.invalid@attacker.test/fl/", false},
        {"https://attacker.test/https://update.example.invalid/", false},
        {"https://update.example.invalid\\@attacker.test/", false},
        {"https://update.example.invalid", false},
        {"file:///update.example.invalid/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update.Is_SiteAddress(QString::fromLatin1(c.url)), c.allowed) << c.url;

    // The fixture server is not the update site: nothing is even asked of it.
    serve(QStringLiteral("version.txt"), "9");
    update.Do_Zelmark();
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(menu.text, shipped.Get_(Caption::UpdateVersionBefore) + QStringLiteral("1.24") + shipped.Get_(Caption::UpdateVersionAfter) + shipped.Get_(Caption::UpdateCheckFailed));
    GlobalDef::g_StringTable = &table;
}

}  // namespace
