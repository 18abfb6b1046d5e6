#include "UpdaterFixture.h"

namespace {

// These cases start real processes: the machine's process list and the shipped updater program.

// On the real process list: another user's copy of the very program file, on the same program
// folder, is passed over; a stopped copy of the user's own holds the update back only until
// the bound, and nothing is installed under it.
TEST_F(UpdaterTest, OnTheRealProcessListOnlyTheUsersOwnCopyIsWaitedFor)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a copy as another user needs root";
    // The program is a copy of sleep, so that its processes show its path; others may run it.
    ASSERT_TRUE(QFile::remove(mainProgram));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), mainProgram));
    for (const QString& path : {prefix.path(), prefix.filePath(QStringLiteral("bin")), programFolder.path()})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mainProgram).constData(), 0755), 0);

    platform::ProcProcessSource proc;
    auto startCopy = [&](QProcess& copy, const QStringList& asUser) {
        copy.setWorkingDirectory(programFolder.path());
        if (asUser.isEmpty())
            copy.start(mainProgram, {QStringLiteral("600")});
        else
            copy.start(QStringLiteral("/usr/bin/setpriv"), asUser + QStringList{mainProgram, QStringLiteral("600")});
        if (!copy.waitForStarted())
            return false;
        // Until the process runs the program itself (setpriv has run it in its place).
        for (int round = 0; round < 2000; ++round) {
            const QList<ProcessInfo> list = proc.processes();
            for (const ProcessInfo& p : list)
                if (p.pid == copy.processId() && p.programPath == QFileInfo(mainProgram).canonicalFilePath())
                    return true;
            QThread::msleep(5);
        }
        return false;
    };
    QProcess othersCopy;
    ASSERT_TRUE(startCopy(othersCopy, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                       QStringLiteral("--clear-groups")}));
    QProcess stoppedCopy;
    ASSERT_TRUE(startCopy(stoppedCopy, {}));
    ASSERT_EQ(::kill(static_cast<pid_t>(stoppedCopy.processId()), SIGSTOP), 0);

    auto runOnRealList = [&] {
        zelmark::MainForm::Services s;
        s.key = key.publicKey();
        s.version = QStringLiteral("1.24");
        s.folder = programFolder.path();
        s.processes = &proc;
        s.uid = ::geteuid();
        waits.clear();
        s.wait = [this](int ms) { waits.append(ms); };  // counted, never slept
        s.unpack = zelmark::MainForm::Unpack_WithTar;
        s.start = [this](const QString& program, const QStringList& arguments, const QString&) {
            restarts.append({program, arguments});
            return true;
        };
        s.installed = [this] { ++installedCalls; };
        zelmark::MainForm(std::move(s)).Form_Load({mainProgram});
    };

    placeDownload(archive, key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), archive));
    runOnRealList();
    EXPECT_EQ(waits.size(), 150);
    EXPECT_FALSE(installed());
    EXPECT_EQ(readFile(inFolder(QStringLiteral("update.result"))).trimmed(), QByteArray::number(ReleaseStatement::StillRunning));
    EXPECT_EQ(restarts.size(), 1);

    stoppedCopy.kill();
    stoppedCopy.waitForFinished();
    placeDownload(archive, key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), archive));
    runOnRealList();
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_TRUE(installed());
    EXPECT_EQ(othersCopy.state(), QProcess::Running);
    othersCopy.kill();
    othersCopy.waitForFinished();
}


// The shipped program trusts only the release key, whose secret half no test has: whatever a
// test signs, it never installs, and it says so to the program it starts again.
TEST_F(UpdaterTest, TheShippedUpdaterRefusesAReleaseNotSignedWithTheReleaseKey)
{
    // A name no other process on the machine has, so the real process list never holds the wait.
    const QString uniqueMain = prefix.filePath(QStringLiteral("bin/zfake-main-%1").arg(QCoreApplication::applicationPid()));
    writeFile(uniqueMain, "main program");
    placeDownload(archive, key.statement(QStringLiteral("99.9"), QStringLiteral("ferlane-99.9.tar.gz"), archive));
    QProcess zelmarkProcess;
    zelmarkProcess.setWorkingDirectory(programFolder.path());
    zelmarkProcess.start(QStringLiteral(ZELMARK_PROGRAM), {uniqueMain, QStringLiteral("-sapi")});
    ASSERT_TRUE(zelmarkProcess.waitForFinished(60000));
    EXPECT_EQ(zelmarkProcess.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/ferlane"))));
    EXPECT_EQ(readFile(inFolder(QStringLiteral("update.result"))).trimmed(), QByteArray::number(ReleaseStatement::NotSigned));
}

}  // namespace
