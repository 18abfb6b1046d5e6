/*
 * Checks how the process list is read, first from a made-up proc folder with known content and
 * then from the real one. For each process the program comes from the exe link, and the second
 * module is the first file in maps that is not the program itself.
 */
#include "platform/ProcessList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProcessList, ReadsProgramAndFirstOtherMappedFileFromProc)
{
    QTemporaryDir proc;
    const QString root = proc.path();
    auto process = [&](const char* pid, const QString& exe, const QByteArray& maps) {
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(pid));
        if (!exe.isEmpty())
            QFile::link(exe, root + QLatin1Char('/') + QLatin1String(pid) + QStringLiteral("/exe"));
        QFile f(root + QLatin1Char('/') + QLatin1String(pid) + QStringLiteral("/maps"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(maps);
    };
    const QString exe = root + QStringLiteral("/bin/reader");
    QDir().mkpath(root + QStringLiteral("/bin"));
    // Opening the file for writing creates it, so the exe links have a target.
    QFile(exe).open(QIODevice::WriteOnly);
    // The program's own line and [heap], which is no file, are both passed over, which leaves
    // libc.
    process("42", exe,
            "00400000-00401000 r-xp 00000000 08:01 1 " + QFile::encodeName(exe) +
                "\n7f00-7f01 r--p 00000000 00:00 0 [heap]\n"
                "7f02-7f03 r-xp 00000000 08:01 2 /usr/lib/x86_64-linux-gnu/libc.so.6\n");
    process("7", exe, "00400000-00401000 r-xp 00000000 08:01 1 " + QFile::encodeName(exe) + "\n");
    process("100", QString(), "");  // a kernel thread: no program link
    // A long map whose only other file is its last line, without a line end.
    QByteArray longMap;
    // This makes the map more than 100,000 bytes long, so a reader that stops after a first block
    // would miss the last line.
    for (int i = 0; i < 2000; ++i)
        longMap += "00400000-00401000 r-xp 00000000 08:01 1 " + QFile::encodeName(exe) + '\n';
    process("300", exe, longMap + "7f02-7f03 r-xp 00000000 08:01 2 /lib/last one.so");
    // Not a number, so it must not be taken for a process.
    QDir().mkpath(root + QStringLiteral("/self"));

    platform::ProcProcessSource source(root);
    const QList<platform::ProcessInfo> list = source.processes();
    // Process 100 and self are dropped. The rest are in numeric order: 7, 42, 300, where sorting
    // by name would put 300 first.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].pid, 7);
    EXPECT_EQ(list[0].secondModule, QString());
    EXPECT_EQ(list[1].pid, 42);
    EXPECT_EQ(list[1].programPath, exe);
    EXPECT_EQ(list[1].secondModule, QStringLiteral("/usr/lib/x86_64-linux-gnu/libc.so.6"));
    EXPECT_EQ(list[2].pid, 300);
    EXPECT_EQ(list[2].secondModule, QStringLiteral("/lib/last one.so"));
}

TEST(ProcessList, RealProcListHoldsThisProcess)
{
    platform::ProcProcessSource source;
    const qint64 me = QCoreApplication::applicationPid();
    bool found = false;
    for (const platform::ProcessInfo& p : source.processes())
        if (p.pid == me) {
            found = true;
            EXPECT_FALSE(p.programPath.isEmpty());
            // Holds because the test program itself maps shared libraries.
            EXPECT_FALSE(p.secondModule.isEmpty());
        }
    EXPECT_TRUE(found);
}
