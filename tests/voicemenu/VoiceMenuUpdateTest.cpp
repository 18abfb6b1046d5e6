/*
 * Drives the voice menu's update item against a local HTTP server, from the version check to the
 * archive kept on disk, and separately checks how the updater process is started. The fixture
 * publishes pages from a map, notes which ones are requested, and points both the settings and the
 * trust at that server. The update test fills the map, picks the menu item, then compares the
 * speech, the question asked, the requests, the stored file and the window's end flags. The
 * server's handler and the test body share the map and the request list, so both sides take the
 * same mutex.
 */
#include "MenuTestSupport.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "platform/ExternalProgram.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"
#include "tests/support/FixtureWebServer.h"
#include "tests/support/TestSigningKey.h"
#include "update/ProgramUpdate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <vector>

namespace {

// The same bytes are served, covered by the statements and compared with the stored file, so a
// change here stays consistent across the cases.
const QByteArray kInstaller("\x1f\x8b the release archive of version 1.3\n");
// Published beside the statement, as "fl/update.bin" on the site.
const QString kName = QStringLiteral("update.bin");

// The main window as the update exit sees it.
class UpdateWindow final : public HeadlessMenuHost {
public:
    // The two dialog calls are logged in one list, so a test can check their order as well as
    // their number.
    void Open_Dlg() override { calls.append(QStringLiteral("Open_Dlg")); }
    void Close_Dlg() override { calls.append(QStringLiteral("Close_Dlg")); }
    void Set_End() override { end = true; }
    bool IsEnd() const override { return end; }
    bool IsUpdateEnd() const override { return updateEnd; }
    void Set_UpdateEnd() override { updateEnd = true; }

    QStringList calls;
    // Both flags stay set once raised; a test that runs several cases on one window has to lower
    // them itself.
    bool end = false;
    bool updateEnd = false;
};

// A voice-menu session whose update site is the fixture server, trusted with a test key.
class VoiceMenuUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        // Fixes the local version that the spoken texts quote. The cases expect 1.3 to be offered
        // against 1.24, although 3 is less than 24 when the parts are compared as whole numbers.
        CSearchSites::SetProgramVersionForTesting(QStringLiteral("1.24"));
        // The handler runs on the server's side while the test body uses the same containers,
        // hence the lock. The capture group is the part after "/fl/", and the name is noted before
        // the lookup, so a request answered with 404 is recorded too.
        web.server().Get("/fl/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            const QString name = QString::fromStdString(req.matches[1].str());
            requested.append(name);
            if (!pages.contains(name)) {
                res.status = 404;
                return;
            }
            res.set_content(pages.value(name).toStdString(), "application/octet-stream");
        });
        ASSERT_TRUE(web.start());
        // Filled in after start(), because the trusted port is the one the running server reports.
        trust = {key.publicKey(), QStringLiteral("http"), QStringLiteral("127.0.0.1"), web.port()};
        // Hands over the address of a fixture member, which is why TearDown sets it back to null
        // before the fixture is destroyed.
        ProgramUpdate::Set_TrustForTesting(&trust);

        ASSERT_TRUE(s.startWith(window, s.dialogs));
        const QString app = QStringLiteral("ferlane");
        // These addresses are saved after the session has started, so the tests rely on the update
        // item picking them up later than startup.
        platform::settingsStore().saveSetting(app, QStringLiteral("Update"), QStringLiteral("Version"),
                                              web.url(QStringLiteral("/fl/version.txt")));
        platform::settingsStore().saveSetting(app, QStringLiteral("Update"), QStringLiteral("URL"),
                                              web.url(QStringLiteral("/fl/updurl.txt")));
        // The result is dropped on purpose: what was spoken during startup must not count as an
        // answer to the update item.
        s.said();
    }

    void TearDown() override
    {
        // The session goes first, while the server, the trust and the window it was started with
        // still exist.
        s.vm.reset();
        web.stop();
        ProgramUpdate::Set_TrustForTesting(nullptr);
        CSearchSites::SetProgramVersionForTesting(QString());
    }

    // Publishes a body under "/fl/", replacing an earlier one of the same name, so a later case
    // overwrites the pages of the one before.
    void serve(const QString& name, const QByteArray& body)
    {
        std::lock_guard lock(mutex);
        pages.insert(name, body);
    }
    // Returns a copy made under the lock, so the caller can compare it while the server is still
    // running.
    QStringList requests()
    {
        std::lock_guard lock(mutex);
        return requested;
    }

    // Enter on the top menu's update item.
    void chooseUpdate()
    {
        // Speech from going to the top menu is discarded, so that what is collected afterwards
        // comes from the chosen item.
        s.top();
        s.said();
        // Display positions start at 1 and need not match the real indexes, so the loop looks for
        // the position whose real index is 8 and chooses that position.
        for (int k = 1; k <= s.vm->Get_ItemNum(); ++k) {
            if (s.menus.Get_Index_Disp2Real(Menu::Top, k) == 8) {
                s.choose(k);
                return;
            }
        }
        // FAIL() leaves just this helper; the calling test goes on and its own checks then fail as
        // well.
        FAIL() << "no update item in the top menu";
    }

    static QString f(int n) { return fixtureString(n); }

    MenuSession s;
    UpdateWindow window;
    FixtureWebServer web;
    TestSigningKey key;
    ProgramUpdate::Trust trust;
    // The mutex, pages and request list are declared after the server and so are destroyed before
    // it. The handler uses them, which makes web.stop() in TearDown necessary.
    std::mutex mutex;
    QHash<QString, QByteArray> pages;
    QStringList requested;
};

TEST_F(VoiceMenuUpdateTest, UpdateItemAnswersEachSiteOnceAndOnlyASignedInstallerEndsTheProgram)
{
    // Its statement has the same version, name and archive as the valid one, so the signing key is
    // the sole difference in that case.
    TestSigningKey stranger;
    struct Case {
        const char* name;
        QByteArray version;
        QByteArray served;      // the archive's bytes
        QByteArray statement;   // the release statement the update text is
        // Empty means that no dialog is expected at all, not that it is dismissed.
        QString answer;         // the yes/no dialog's answer
        QStringList said;       // what the user hears, in order
        bool installed;
    };
    // This text opens the spoken result of a check and also the yes/no question, so it is built
    // once for both.
    const QString local = f(Caption::UpdateVersionBefore) + QStringLiteral("1.24") + f(Caption::UpdateVersionAfter);
    const std::vector<Case> cases = {
        {"the same version is up to date", "1.24", kInstaller, key.statement(QStringLiteral("1.24"), kName, kInstaller), QString(),
         {line0(local + f(Caption::UpToDate))}, false},
        {"an unreadable version is a failed check", "<html>", kInstaller, key.statement(QStringLiteral("1.3"), kName, kInstaller), QString(),
         {line0(local + f(Caption::UpdateCheckFailed))}, false},
        {"declined: nothing is fetched", "1.3", kInstaller, key.statement(QStringLiteral("1.3"), kName, kInstaller), QStringLiteral("no"),
         {line0(f(Caption::Cancelled))}, false},
        {"a statement signed by another key is refused", "1.3", kInstaller,
         stranger.statement(QStringLiteral("1.3"), kName, kInstaller), QStringLiteral("yes"),
         {line0(f(Caption::UpdateDownloading)), line0(f(Caption::UpdateFailed) + f(Caption::ReleaseNotSigned))}, false},
        {"altered bytes are refused", "1.3", kInstaller + "rm -rf ~\n", key.statement(QStringLiteral("1.3"), kName, kInstaller),
         QStringLiteral("yes"),
         {line0(f(Caption::UpdateDownloading)), line0(f(Caption::UpdateFailed) + f(Caption::DownloadMismatch))}, false},
        {"a valid statement keeps the archive and ends with the update exit", "1.3", kInstaller,
         key.statement(QStringLiteral("1.3"), kName, kInstaller),
         QStringLiteral("yes"), {line0(f(Caption::UpdateDownloading)), line0(f(Caption::UpdateExit))}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session's folder is shared by the cases, so a file left from an earlier run of the
        // loop could pass for this case's result.
        QFile::remove(s.home.path(QStringLiteral("update.exe")));
        QFile::remove(s.home.path(QStringLiteral("update.statement")));
        window.calls.clear();
        window.end = false;
        window.updateEnd = false;
        s.dialogs.opened.clear();
        {
            // The lock is held in its own block because serve() below takes the same std::mutex,
            // which must not be locked twice by one thread.
            std::lock_guard lock(mutex);
            requested.clear();
        }
        serve(QStringLiteral("version.txt"), c.version);
        serve(QStringLiteral("update.bin"), c.served);
        serve(QStringLiteral("updurl.txt"), c.statement);
        // An answer is queued just when a question is expected; an unused one could be taken by a
        // later case.
        if (!c.answer.isEmpty())
            s.dialogs.addAnswer(c.answer);

        chooseUpdate();

        QStringList heard;
        // Keeps the lines that begin with "0" and a tab, and drops the blank one, so the
        // comparison covers the messages and not the other output.
        for (const QString& line : s.said())
            if (line.startsWith(QLatin1String("0\t")) && line != line0(QStringLiteral(" ")))
                heard.append(line);
        EXPECT_EQ(heard, c.said);
        if (c.answer.isEmpty()) {
            EXPECT_TRUE(s.dialogs.opened.isEmpty());
        } else {
            EXPECT_EQ(s.dialogs.opened, QStringList{QStringLiteral("confirm: ") + local + f(Caption::UpdateAskBefore)
                                                    + QStringLiteral("1.3") + f(Caption::UpdateAskAfter)});
            // The window must be opened and closed exactly once around the question, whatever the
            // answer.
            EXPECT_EQ(window.calls, (QStringList{QStringLiteral("Open_Dlg"), QStringLiteral("Close_Dlg")}));
        }
        if (c.answer == QLatin1String("no")) {
            // After "no", neither the statement nor the archive may have been requested; the
            // version check is the single request.
            EXPECT_EQ(requests(), QStringList{QStringLiteral("version.txt")});
        }
        // Checked for the refused cases too: a download that fails its check must not leave
        // update.exe behind.
        EXPECT_EQ(QFile::exists(s.home.path(QStringLiteral("update.exe"))), c.installed);
        if (c.installed) {
            EXPECT_EQ(s.home.readFile(QStringLiteral("update.exe")), kInstaller);
        }
        // Both flags must follow the installed case alone, so a refusal or a failed check keeps
        // the program running.
        EXPECT_EQ(window.updateEnd, c.installed);
        EXPECT_EQ(window.end, c.installed);
    }
}

TEST_F(VoiceMenuUpdateTest, UpdaterStartsWithTheProgramsPathAndSwitchesInTheProgramFolder)
{
    QString program;
    QStringList arguments;
    QString folder;
    platform::setProgramStarterForTesting([&](const QString& p, const QStringList& a, const QString& f) {
        program = p;
        arguments = a;
        folder = f;
        return true;
    });
    s.home.writeFile(QStringLiteral("bin/zelmark"), "#!/bin/sh\n");
    const QString updater = s.home.path(QStringLiteral("bin/zelmark"));
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    EXPECT_TRUE(ProgramUpdate::Start_Updater(updater, s.home.path(QStringLiteral("bin/ferlane")),
                                             {QStringLiteral("-startup")}));
    EXPECT_EQ(program, updater);
    // The program's own path comes first and its switches follow unchanged.
    EXPECT_EQ(arguments, (QStringList{s.home.path(QStringLiteral("bin/ferlane")), QStringLiteral("-startup")}));
    // The folder is the home folder, not the "bin" folder that holds the updater. Canonical paths
    // are compared so that a symbolic link on the way does not matter.
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(s.home.path()).canonicalFilePath());

    // Emptied so that the check after the two refusals proves the starter was not called by
    // either: one path is a bare name, the other names a file that does not exist.
    program.clear();
    EXPECT_FALSE(ProgramUpdate::Start_Updater(QStringLiteral("zelmark"), QStringLiteral("/usr/bin/ferlane"), {}))
        << "never through the search path";
    EXPECT_FALSE(ProgramUpdate::Start_Updater(s.home.path(QStringLiteral("bin/missing")), QStringLiteral("/usr/bin/ferlane"), {}));
    EXPECT_TRUE(program.isEmpty());
    platform::setProgramStarterForTesting({});
}

}  // namespace
