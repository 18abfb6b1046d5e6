#pragma once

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
        s.installed = [this] { ++installedCalls; };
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
    // How often the updater told of an installed update.
    int installedCalls = 0;
    QList<Started> restarts;
};

}  // namespace
