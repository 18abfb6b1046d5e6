#include "UpdaterFixture.h"

namespace {

TEST_F(UpdaterTest, WaitsForTheMainProgramInstallsTheArchiveIntoItsPrefixThenRestartsWithTheSameSwitches)
{
    placeDownload(archive, key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), archive));
    runUpdater({mainProgram, QStringLiteral("-sapi")}, 3);

    EXPECT_FALSE(installedDuringMainWait);
    EXPECT_EQ(waits, (QList<int>{200, 200, 200}));
    EXPECT_TRUE(installed());
    EXPECT_EQ(installedCalls, 1);
    EXPECT_EQ(readFile(prefix.filePath(QStringLiteral("share/ferlane/lang/en/caption.en"))), QByteArray("new captions"));
    // The download is used once and goes; the next start says that the update is installed.
    for (const char* name : {"update.exe", "update.statement"})
        EXPECT_FALSE(QFileInfo::exists(inFolder(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(readFile(inFolder(QStringLiteral("update.result"))).trimmed(), QByteArray::number(Caption::UpdateInstalled));
    ASSERT_EQ(restarts.size(), 1);
    EXPECT_EQ(restarts.first().program, mainProgram);
    EXPECT_EQ(restarts.first().arguments, QStringList{QStringLiteral("-sapi")});
}

TEST_F(UpdaterTest, ARefusedOrFailedUpdateInstallsNothingAndStartsTheProgramAgainWithTheReason)
{
    TestSigningKey stranger;
    const QString name = QStringLiteral("ferlane-1.3.tar.gz");
    const QByteArray good = key.statement(QStringLiteral("1.3"), name, archive);
    QByteArray reworded = good;
    reworded.replace("version=1.3", "version=9.9");
    const QByteArray other = makeArchive({{QStringLiteral("bin/ferlane"), "someone else's program"}});
    const struct {
        const char* what;
        QByteArray download;
        QByteArray statement;
        int reason;
        bool unpacks = true;
    } cases[] = {
        {"no statement", archive, QByteArray(), ReleaseStatement::NotSigned},
        {"signed by another key", archive, stranger.statement(QStringLiteral("1.3"), name, archive), ReleaseStatement::NotSigned},
        {"statement altered after signing", archive, reworded, ReleaseStatement::NotSigned},
        {"an older release played back", archive, key.statement(QStringLiteral("1.2"), name, archive), ReleaseStatement::NotNewer},
        {"the running version", archive, key.statement(QStringLiteral("1.24"), name, archive), ReleaseStatement::NotNewer},
        {"another archive", other, good, ReleaseStatement::NotMatching},
        {"a cut archive", archive.left(archive.size() - 1), good, ReleaseStatement::NotMatching},
        {"unpacking fails", archive, good, ReleaseStatement::NotUnpacked, false},
    };
    for (const auto& c : cases) {
        restarts.clear();
        placeDownload(c.download, c.statement);
        runUpdater({mainProgram, QStringLiteral("-sapi")}, 0,
                   c.unpacks ? &zelmark::MainForm::Unpack_WithTar
                             : +[](const QString&, const QString&) { return false; });
        EXPECT_FALSE(installed()) << c.what;
        ASSERT_EQ(restarts.size(), 1) << c.what;
        EXPECT_EQ(restarts.first().arguments, QStringList{QStringLiteral("-sapi")}) << c.what;
        EXPECT_EQ(readFile(inFolder(QStringLiteral("update.result"))).trimmed(), QByteArray::number(c.reason)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(inFolder(QStringLiteral("update.exe")))) << c.what;
    }
}

// Only this user's copy of this program on this program folder holds the update back: another
// user's copy, a copy on another program folder and the program's other tools go on running
// beside the new files.
TEST_F(UpdaterTest, WaitsOnlyForTheCopyThatAskedForTheUpdate)
{
    const QString tool = prefix.filePath(QStringLiteral("bin/ferlane-testdriver"));
    writeFile(tool, "a tool");
    otherFolders.insert(13, prefix.path());
    const QList<ProcessInfo> others{
        {11, mainProgram, {}, kUser + 1},  // another user's copy
        {12, tool, {}, kUser},             // a tool whose name begins like the program's
        {13, mainProgram, {}, kUser},      // a copy of the user's on another program folder
        {14, QStringLiteral("/usr/bin/ferlane"), {}, kUser},  // another installation
    };
    placeDownload(archive, key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), archive));
    runUpdater({mainProgram, QStringLiteral("-sapi")}, 2, zelmark::MainForm::Unpack_WithTar, others);
    EXPECT_EQ(waits, (QList<int>{200, 200}));
    EXPECT_FALSE(installedDuringMainWait);
    EXPECT_TRUE(installed());
    ASSERT_EQ(restarts.size(), 1);
    EXPECT_EQ(restarts.first().program, mainProgram);
}

// A copy that never ends (hung, or stopped) holds the update back only for a bounded number of
// polls: then nothing is installed, the program is started again and hears why.
TEST_F(UpdaterTest, ACopyThatNeverEndsLeavesTheUpdateUninstalledAndSaysWhy)
{
    placeDownload(archive, key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), archive));
    runUpdater({mainProgram, QStringLiteral("-sapi")}, 1000000);
    EXPECT_EQ(waits.size(), 150);
    EXPECT_FALSE(installed());
    EXPECT_EQ(installedCalls, 0);
    ASSERT_EQ(restarts.size(), 1);
    EXPECT_EQ(restarts.first().program, mainProgram);
    EXPECT_EQ(restarts.first().arguments, QStringList{QStringLiteral("-sapi")});
    EXPECT_EQ(readFile(inFolder(QStringLiteral("update.result"))).trimmed(), QByteArray::number(ReleaseStatement::StillRunning));
    EXPECT_FALSE(QFileInfo::exists(inFolder(QStringLiteral("update.exe"))));
}

TEST_F(UpdaterTest, EndsAtOnceWithoutAnAbsoluteExistingMainProgramOrADownload)
{
    placeDownload(archive, key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), archive));
    const QStringList commandLines[] = {
        {},
        {QString()},
        {QStringLiteral("ferlane"), QStringLiteral("-sapi")},  // would need the search path
        {prefix.filePath(QStringLiteral("missing"))},
        {prefix.path()},  // a folder
    };
    for (const QStringList& line : commandLines) {
        runUpdater(line, 2);
        EXPECT_TRUE(waits.isEmpty()) << line.join(u' ').toStdString();
        EXPECT_FALSE(installed());
        EXPECT_TRUE(restarts.isEmpty());
    }
    QFile::remove(inFolder(QStringLiteral("update.exe")));
    runUpdater({mainProgram});
    EXPECT_TRUE(restarts.isEmpty());
}

}  // namespace
