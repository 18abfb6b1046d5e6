#include "tools/updater/MainForm.h"

#include "platform/ProcessList.h"
#include "tests/support/TestSigningKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::FakeProcessSource;
using platform::ProcessInfo;

// The fake installer notes each run and its switches in "installed.log" of the folder it is
// started in, the program folder.
const QByteArray kInstallerScript("#!/bin/sh\nprintf '%s\\n' \"$*\" >> installed.log\n");

struct Started {
    QString program;
    QStringList arguments;
};

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mainProgram = dir.filePath(QStringLiteral("ferlane"));
        writeFile(QStringLiteral("ferlane"), "main program");
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    void placeInstaller(const QByteArray& bytes, const QString& signatureText)
    {
        writeFile(QStringLiteral("update.exe"), bytes);
        writeFile(QStringLiteral("update.exe.sig"), signatureText.toLatin1());
    }

    QString installedLog() const
    {
        QFile f(dir.filePath(QStringLiteral("installed.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The main program runs for `mainPolls` polls; each wait is recorded, with whether the
    // installer had already run by then.
    void runUpdater(const QStringList& commandLine, int mainPolls = 0)
    {
        auto* source = new FakeProcessSource(running(mainPolls > 0));
        processes.reset(source);
        zelmark::MainForm::Services s;
        s.key = key.publicKey();
        s.folder = dir.path();
        s.processes = source;
        s.wait = [this, source, mainPolls](int ms) {
            waits.append(ms);
            installedDuringMainWait |= waits.size() <= mainPolls && !installedLog().isEmpty();
            source->setProcesses(running(waits.size() < mainPolls));
        };
        s.run = [this](const QString& program, const QStringList& arguments, const QString& folder) {
            ranFrom.append(program);
            QProcess p;
            p.setWorkingDirectory(folder);
            p.start(program, arguments);
            return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit;
        };
        s.start = [this](const QString& program, const QStringList& arguments, const QString&) {
            restarts.append({program, arguments});
            return true;
        };
        s.confirm = [this](const QString& caption, const QString& text) { confirmations.append(caption + u'|' + text); };
        zelmark::MainForm(std::move(s)).Form_Load(commandLine);
    }

    QList<ProcessInfo> running(bool withMain) const
    {
        QList<ProcessInfo> list{{1, QStringLiteral("/usr/bin/zelmark"), {}}};
        // Upper case and a longer name still count as the main program.
        if (withMain)
            list.append({2, QStringLiteral("/opt/x/FERLANE-bin"), {}});
        return list;
    }

    QTemporaryDir dir;
    QString mainProgram;
    TestSigningKey key;
    std::unique_ptr<platform::ProcessSource> processes;
    QList<int> waits;
    QStringList ranFrom;
    bool installedDuringMainWait = false;
    QStringList confirmations;
    QList<Started> restarts;
};

TEST_F(UpdaterTest, WaitsForTheMainProgramRunsTheInstallerOnceThenRestartsWithTheSameSwitches)
{
    placeInstaller(kInstallerScript, key.signatureText(kInstallerScript));
    runUpdater({mainProgram, QStringLiteral("-sapi")}, 3);

    EXPECT_FALSE(installedDuringMainWait);
    EXPECT_EQ(waits, (QList<int>{200, 200, 200, 1000}));
    EXPECT_EQ(installedLog(), QStringLiteral("/s /v/qn\n"));
    // The verified bytes run from a private copy, never from the folder anyone may write to.
    ASSERT_EQ(ranFrom.size(), 1);
    EXPECT_TRUE(QFileInfo(ranFrom.first()).isAbsolute());
    EXPECT_NE(QFileInfo(ranFrom.first()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(ranFrom.first()));  // removed with its folder
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations.first(), QStringLiteral("Zelmark|") + zelmark::MainForm::DoneMessage());
    ASSERT_EQ(restarts.size(), 1);
    EXPECT_EQ(restarts.first().program, mainProgram);
    EXPECT_EQ(restarts.first().arguments, QStringList{QStringLiteral("-sapi")});
}

TEST_F(UpdaterTest, WithoutSwitchesTheMainProgramIsRestartedWithoutArgumentsAndNoWait)
{
    placeInstaller(kInstallerScript, key.signatureText(kInstallerScript));
    runUpdater({mainProgram});
    EXPECT_EQ(waits, QList<int>{1000});
    EXPECT_EQ(installedLog(), QStringLiteral("/s /v/qn\n"));
    ASSERT_EQ(restarts.size(), 1);
    EXPECT_TRUE(restarts.first().arguments.isEmpty());
}

TEST_F(UpdaterTest, AnUnsignedOrAlteredInstallerNeverRuns)
{
    const QByteArray altered = kInstallerScript + "# one more line\n";
    TestSigningKey stranger;
    const struct {
        const char* what;
        QByteArray installer;
        QString signature;
        bool withSignatureFile;
    } cases[] = {
        {"no signature file", kInstallerScript, QString(), false},
        {"empty signature", kInstallerScript, QString(), true},
        {"altered after signing", altered, key.signatureText(kInstallerScript), true},
        {"signed by another key", kInstallerScript, stranger.signatureText(kInstallerScript), true},
        {"a checksum instead", kInstallerScript, QStringLiteral("-123456"), true},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.filePath(QStringLiteral("update.exe.sig")));
        QFile::remove(dir.filePath(QStringLiteral("installed.log")));
        confirmations.clear();
        restarts.clear();
        placeInstaller(c.installer, c.signature);
        if (!c.withSignatureFile)
            QFile::remove(dir.filePath(QStringLiteral("update.exe.sig")));
        runUpdater({mainProgram, QStringLiteral("-sapi")});
        EXPECT_TRUE(installedLog().isEmpty()) << c.what;
        EXPECT_TRUE(confirmations.isEmpty()) << c.what;
        EXPECT_TRUE(restarts.isEmpty()) << c.what;
    }
}

TEST_F(UpdaterTest, EndsAtOnceWithoutAnAbsoluteExistingMainProgram)
{
    placeInstaller(kInstallerScript, key.signatureText(kInstallerScript));
    const QStringList commandLines[] = {
        {},
        {QString()},
        {QStringLiteral("ferlane"), QStringLiteral("-sapi")},  // would need the search path
        {dir.filePath(QStringLiteral("missing"))},
        {dir.path()},  // a folder
    };
    for (const QStringList& line : commandLines) {
        runUpdater(line, 2);
        EXPECT_TRUE(waits.isEmpty()) << line.join(u' ').toStdString();
        EXPECT_TRUE(installedLog().isEmpty());
        EXPECT_TRUE(restarts.isEmpty());
    }
}

TEST_F(UpdaterTest, AnInstallerThatRemovesItselfEndsTheUpdaterWithoutRestart)
{
    const QByteArray selfRemoving = kInstallerScript + "rm -f update.exe\n";
    placeInstaller(selfRemoving, key.signatureText(selfRemoving));
    runUpdater({mainProgram});
    EXPECT_EQ(installedLog(), QStringLiteral("/s /v/qn\n"));
    EXPECT_TRUE(confirmations.isEmpty());
    EXPECT_TRUE(restarts.isEmpty());
}

// The shipped program trusts only the release key, whose secret half no test has: whatever a
// test signs, it never runs.
TEST_F(UpdaterTest, TheShippedUpdaterRefusesAnInstallerNotSignedWithTheReleaseKey)
{
    // A name no other process on the machine has, so the real process list never holds the wait.
    const QString uniqueMain = dir.filePath(QStringLiteral("zfake-main-%1").arg(QCoreApplication::applicationPid()));
    writeFile(QFileInfo(uniqueMain).fileName(), "main program");
    placeInstaller(kInstallerScript, key.signatureText(kInstallerScript));
    QFile::setPermissions(dir.filePath(QStringLiteral("update.exe")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess zelmarkProcess;
    zelmarkProcess.setWorkingDirectory(dir.path());
    zelmarkProcess.start(QStringLiteral(ZELMARK_PROGRAM), {uniqueMain, QStringLiteral("-sapi")});
    ASSERT_TRUE(zelmarkProcess.waitForFinished(60000));
    EXPECT_EQ(zelmarkProcess.exitCode(), 0);
    EXPECT_TRUE(installedLog().isEmpty());
}

}  // namespace
