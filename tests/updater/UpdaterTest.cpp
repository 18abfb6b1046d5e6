#include "tools/updater/MainForm.h"

#include "core/ReleaseStatement.h"
#include "platform/ProcessList.h"
#include "tests/support/TestSigningKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::FakeProcessSource;
using platform::ProcessInfo;

struct Started {
    QString program;
    QStringList arguments;
};

// A release archive as the release script makes it: the installed tree, gzip-compressed tar.
QByteArray makeArchive(const QMap<QString, QByteArray>& files)
{
    QTemporaryDir tree;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = tree.filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(it.value());
    }
    QProcess tar;
    tar.setWorkingDirectory(tree.path());
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral(".")});
    tar.waitForFinished(-1);
    return tar.readAllStandardOutput();
}

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid() && programFolder.isValid());
        mainProgram = prefix.filePath(QStringLiteral("bin/ferlane"));
        writeFile(mainProgram, "old main program");
        archive = makeArchive({{QStringLiteral("bin/ferlane"), "new main program"},
                               {QStringLiteral("share/ferlane/lang/en/caption.en"), "new captions"}});
        ASSERT_FALSE(archive.isEmpty());
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QString inFolder(const QString& name) const { return programFolder.filePath(name); }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void placeDownload(const QByteArray& bytes, const QByteArray& statement)
    {
        writeFile(inFolder(QStringLiteral("update.exe")), bytes);
        writeFile(inFolder(QStringLiteral("update.statement")), statement);
    }
    bool installed() const { return readFile(mainProgram) == "new main program"; }

    // The main program runs for `mainPolls` polls; each wait is recorded, with whether the
    // archive had already been unpacked by then.
    void runUpdater(const QStringList& commandLine, int mainPolls = 0,
                    std::function<bool(const QString&, const QString&)> unpack = zelmark::MainForm::Unpack_WithTar,
                    const QList<ProcessInfo>& others = {})
    {
        auto* source = new FakeProcessSource(running(mainPolls > 0) + others);
        source->setCurrentFolder(kMainPid, programFolder.path());
        for (const ProcessInfo& p : others)
            source->setCurrentFolder(p.pid, otherFolders.value(p.pid, programFolder.path()));
        processes.reset(source);
        waits.clear();
        zelmark::MainForm::Services s;
        s.key = key.publicKey();
        s.version = QStringLiteral("1.24");
        s.folder = programFolder.path();
        s.processes = source;
        s.uid = kUser;
        s.wait = [this, source, mainPolls, others](int ms) {
            waits.append(ms);
            installedDuringMainWait |= waits.size() <= mainPolls && installed();
            source->setProcesses(running(waits.size() < mainPolls) + others);
        };
        s.unpack = std::move(unpack);
        s.start = [this](const QString& program, const QStringList& arguments, const QString&) {
            restarts.append({program, arguments});
            return true;
        };
        s.confirm = [this](const QString& caption, const QString& text) { confirmations.append(caption + u'|' + text); };
        zelmark::MainForm(std::move(s)).Form_Load(commandLine);
    }

    // The updater, and while `withMain` the copy of the main program that asked for the update.
    QList<ProcessInfo> running(bool withMain) const
    {
        QList<ProcessInfo> list{{1, QStringLiteral("/usr/bin/zelmark"), {}, kUser}};
        if (withMain)
            list.append({kMainPid, mainProgram, {}, kUser});
        return list;
    }

    static constexpr qint64 kUser = 1000;
    static constexpr qint64 kMainPid = 2;
    // The current folders of the other processes that are not the program folder.
    QHash<qint64, QString> otherFolders;

    QTemporaryDir prefix;
    QTemporaryDir programFolder;
    QString mainProgram;
    QByteArray archive;
    TestSigningKey key;
    std::unique_ptr<platform::ProcessSource> processes;
    QList<int> waits;
    bool installedDuringMainWait = false;
    QStringList confirmations;
    QList<Started> restarts;
};

TEST_F(UpdaterTest, WaitsForTheMainProgramInstallsTheArchiveIntoItsPrefixThenRestartsWithTheSameSwitches)
{
    placeDownload(archive, key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), archive));
    runUpdater({mainProgram, QStringLiteral("-sapi")}, 3);

    EXPECT_FALSE(installedDuringMainWait);
    EXPECT_EQ(waits, (QList<int>{200, 200, 200}));
    EXPECT_TRUE(installed());
    EXPECT_EQ(readFile(prefix.filePath(QStringLiteral("share/ferlane/lang/en/caption.en"))), QByteArray("new captions"));
    // The download is used once and goes; nothing is left to say at the next start.
    for (const char* name : {"update.exe", "update.statement", "update.result"})
        EXPECT_FALSE(QFileInfo::exists(inFolder(QString::fromLatin1(name)))) << name;
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations.first(), QStringLiteral("Zelmark|") + zelmark::MainForm::DoneMessage());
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
        confirmations.clear();
        restarts.clear();
        placeDownload(c.download, c.statement);
        runUpdater({mainProgram, QStringLiteral("-sapi")}, 0,
                   c.unpacks ? &zelmark::MainForm::Unpack_WithTar
                             : +[](const QString&, const QString&) { return false; });
        EXPECT_FALSE(installed()) << c.what;
        EXPECT_TRUE(confirmations.isEmpty()) << c.what;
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
    EXPECT_TRUE(confirmations.isEmpty());
    ASSERT_EQ(restarts.size(), 1);
    EXPECT_EQ(restarts.first().program, mainProgram);
    EXPECT_EQ(restarts.first().arguments, QStringList{QStringLiteral("-sapi")});
    EXPECT_EQ(readFile(inFolder(QStringLiteral("update.result"))).trimmed(), QByteArray::number(ReleaseStatement::StillRunning));
    EXPECT_FALSE(QFileInfo::exists(inFolder(QStringLiteral("update.exe"))));
}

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
        s.confirm = [this](const QString& caption, const QString& text) { confirmations.append(caption + u'|' + text); };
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
    EXPECT_TRUE(confirmations.isEmpty());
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
