#include "update/ProgramUpdate.h"
#include "update/ProgramUpdateHost.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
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

const QByteArray kInstaller("#!/bin/sh\necho installing version 1.3\n");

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

    CHttp http;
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

    void offerInstaller(const QByteArray& served, const QString& updateText)
    {
        serve(QStringLiteral("version.txt"), "1.3");
        serve(QStringLiteral("update.bin"), served);
        serve(QStringLiteral("updurl.txt"), updateText.toLatin1());
    }

    QString installerUrl() const { return web.url(QStringLiteral("/fl/update.bin")); }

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
        {"1.3", true},     // 1.3 is more than 1.24
        {"1.24", false},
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
    EXPECT_EQ(menu.text, f(306) + QStringLiteral("1.24") + f(307) + f(308));

    serve(QStringLiteral("version.txt"), "<html>error</html>");
    update.Do_Zelmark();
    EXPECT_EQ(menu.text, f(306) + QStringLiteral("1.24") + f(307) + f(309));

    store().deleteSetting(QStringLiteral("ferlane"), QStringLiteral("Update"), QStringLiteral("Version"));
    update.Do_Zelmark();
    EXPECT_EQ(menu.text, f(306) + QStringLiteral("1.24") + f(307) + f(309));

    EXPECT_TRUE(menu.questions.isEmpty());
    EXPECT_TRUE(menu.spoken.isEmpty());  // the menu speaks the text itself
}

TEST_F(ProgramUpdateTest, ANewSignedVersionReplacesTheInstallerAndEndsWithTheUpdateExit)
{
    home.writeFile(QStringLiteral("update.exe"), "an older installer");
    const QString signature = key.signatureText(kInstaller);
    offerInstaller(kInstaller, installerUrl() + u',' + signature + QStringLiteral("  "));
    ProgramUpdate(menu, testTrust()).Do_Zelmark();

    EXPECT_EQ(menu.questions, QStringList{f(306) + QStringLiteral("1.24") + f(307) + f(310) + QStringLiteral("1.3") + f(311)});
    EXPECT_EQ(menu.spoken, QStringList{f(312)});
    EXPECT_EQ(home.readFile(QStringLiteral("update.exe")), kInstaller);
    EXPECT_EQ(home.readFile(QStringLiteral("update.exe.sig")), signature.toLatin1());
    EXPECT_EQ(menu.exits, 1);
}

TEST_F(ProgramUpdateTest, DeclinedNothingIsDownloaded)
{
    offerInstaller(kInstaller, installerUrl() + u',' + key.signatureText(kInstaller));
    menu.answer = false;
    ProgramUpdate(menu, testTrust()).Do_Zelmark();
    EXPECT_EQ(menu.spoken, QStringList{f(26)});
    EXPECT_EQ(requests(), QStringList{QStringLiteral("version.txt")});
    EXPECT_EQ(menu.exits, 0);
}

TEST_F(ProgramUpdateTest, AnythingButAProvenInstallerIsRefusedAndNothingIsWritten)
{
    TestSigningKey stranger;
    const QString good = key.signatureText(kInstaller);
    const QString wrongHost = QStringLiteral("http://localhost:%1/fl/update.bin").arg(web.port());
    const struct {
        const char* what;
        QByteArray served;
        QString updateText;
        int reason;          // the entry after 317, 0 for none
        bool downloads;
    } cases[] = {
        {"no comma", kInstaller, installerUrl(), 0, false},
        {"three fields", kInstaller, installerUrl() + u',' + good + QStringLiteral(",x"), 0, false},
        {"empty signature", kInstaller, installerUrl() + u',', 0, false},
        {"empty text", kInstaller, QString(), 0, false},
        {"signed by another key", kInstaller, installerUrl() + u',' + stranger.signatureText(kInstaller), 313, true},
        {"altered download", kInstaller + "rm -rf ~\n", installerUrl() + u',' + good, 313, true},
        {"a checksum", kInstaller, installerUrl() + QStringLiteral(",-12345"), 313, false},
        {"space before the signature", kInstaller, installerUrl() + QStringLiteral(", ") + good, 313, false},
        {"line break at the end", kInstaller, installerUrl() + u',' + good + QStringLiteral("\r\n"), 313, false},
        {"wrong host", kInstaller, wrongHost + u',' + good, 314, false},
        {"another scheme", kInstaller, QStringLiteral("file:///bin/sh,") + good, 314, false},
        {"empty download", QByteArray(), installerUrl() + u',' + good, 0, true},
    };
    home.writeFile(QStringLiteral("update.exe"), "an older installer");
    for (const auto& c : cases) {
        {
            std::lock_guard lock(mutex);
            requested.clear();
        }
        menu.spoken.clear();
        offerInstaller(c.served, c.updateText);
        ProgramUpdate(menu, testTrust()).Do_Zelmark();
        const QString expected = f(317) + (c.reason ? f(c.reason) : QString());
        EXPECT_EQ(menu.spoken, (QStringList{f(312), expected})) << c.what;
        EXPECT_EQ(menu.text, expected) << c.what;
        EXPECT_EQ(requests().contains(QStringLiteral("update.bin")), c.downloads) << c.what;
        EXPECT_EQ(home.readFile(QStringLiteral("update.exe")), QByteArray("an older installer")) << c.what;
        EXPECT_FALSE(home.exists(QStringLiteral("update.exe.sig"))) << c.what;
        EXPECT_EQ(menu.exits, 0) << c.what;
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
    EXPECT_EQ(shipped.Get_(165), QStringLiteral("https://update.example.invalid/"));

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
    EXPECT_EQ(menu.text, shipped.Get_(306) + QStringLiteral("1.24") + shipped.Get_(307) + shipped.Get_(309));
    GlobalDef::g_StringTable = &table;
}

}  // namespace
