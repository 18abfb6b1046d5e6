/*
 * Fills the process list from made-up processes and Windows versions, and at the end from the real
 * system. InitInstance takes the list from the current source, and the getters and the search then
 * work on what it stored, with positions counted from 1 and 0 meaning not found. The process
 * source and the Windows version are shared by the whole program, so the tests that replace them
 * put them back at the end, or later tests would see the made-up ones.
 */
#include "core/TList.h"

#include "platform/ProcessList.h"
#include "platform/WindowsVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(TList, ListsProgramPathsWithoutTheNtPrefixAndOneOtherModule)
{
    // Each entry is a process id, the program's path and the path of one module. The four cover a
    // module of its own, the program's own file, blanks and nothing; only the first counts as a
    // module.
    platform::setProcessSource(std::make_unique<platform::FakeProcessSource>(QList<platform::ProcessInfo>{
        {10, QStringLiteral("\\??\\C:\\Program Files\\NVDA\\nvda.exe"), QStringLiteral("C:\\Windows\\ntdll.dll")},
        {11, QStringLiteral("C:\\PTWIN\\KBDC.EXE"), QStringLiteral("C:\\PTWIN\\KBDC.EXE")},
        {12, QStringLiteral("/usr/bin/orca"), QStringLiteral("   ")},
        {13, QStringLiteral("/usr/lib/speech-dispatcher"), QString()},
    }));
    TList list;
    ASSERT_TRUE(list.InitInstance());
    ASSERT_EQ(list.Get_Num(), 4);
    EXPECT_EQ(list.Get_ProcPath(1), QStringLiteral("C:\\Program Files\\NVDA\\nvda.exe"));
    EXPECT_EQ(list.Get_ModNum(1), 1);
    EXPECT_EQ(list.Get_ModName(1, 1), QStringLiteral("C:\\Windows\\ntdll.dll"));
    EXPECT_EQ(list.Get_ModNum(2), 0) << "the same file as the program";
    EXPECT_EQ(list.Get_ModNum(3), 0) << "blank";
    EXPECT_EQ(list.Get_ModNum(4), 0);
    // Positions outside the list give an empty text, 0 included, so a failed search can be passed
    // on.
    EXPECT_EQ(list.Get_ProcPath(0), QString());
    EXPECT_EQ(list.Get_ProcPath(5), QString());
    EXPECT_EQ(list.Get_ModName(1, 2), QString());

    // The search compares the file name without its folder and ignores case.
    EXPECT_EQ(list.Find_Process(QStringLiteral("kbdc.exe")), 2);
    EXPECT_EQ(list.Find_Process(QStringLiteral("NVDA.EXE")), 1);
    EXPECT_EQ(list.Find_Process(QStringLiteral("orca")), 3);
    EXPECT_EQ(list.Find_Process(QStringLiteral("jfw.exe")), 0);

    // A second InitInstance rebuilds the list from empty.
    platform::setProcessSource(std::make_unique<platform::FakeProcessSource>(
        QList<platform::ProcessInfo>{{1, QStringLiteral("/sbin/init"), {}}}));
    ASSERT_TRUE(list.InitInstance());
    EXPECT_EQ(list.Get_Num(), 1);
    // A null source brings back the real process list.
    platform::setProcessSource(nullptr);
}

TEST(TList, PlatformOutsideBothLinesLeavesTheListAlone)
{
    platform::WindowsVersion v;
    // Platform 1 is the 9x line tested below; 0 belongs to neither line, so InitInstance returns
    // false and adds nothing.
    v.platformId = 0;
    platform::setWindowsVersionForTesting(v);
    TList list;
    EXPECT_FALSE(list.InitInstance());
    EXPECT_EQ(list.Get_Num(), 0);
    platform::setWindowsVersionForTesting(std::nullopt);
}

// On this line the module the source names, KERNEL32.DLL here, is not used: the program's file
// name takes its place, even for a process without a module.
TEST(TList, NineXLineRecordsTheProgramsOwnShortNameAsItsModule)
{
    platform::WindowsVersion v;
    v.platformId = 1;
    platform::setWindowsVersionForTesting(v);
    platform::setProcessSource(std::make_unique<platform::FakeProcessSource>(QList<platform::ProcessInfo>{
        {10, QStringLiteral("C:\\PTWIN\\KBDC.EXE"), QStringLiteral("C:\\WINDOWS\\SYSTEM\\KERNEL32.DLL")},
        {11, QStringLiteral("/usr/bin/orca"), QString()},
    }));
    TList list;
    ASSERT_TRUE(list.InitInstance());
    ASSERT_EQ(list.Get_Num(), 2);
    EXPECT_EQ(list.Get_ProcPath(1), QStringLiteral("C:\\PTWIN\\KBDC.EXE"));
    ASSERT_EQ(list.Get_ModNum(1), 1);
    EXPECT_EQ(list.Get_ModName(1, 1), QStringLiteral("KBDC.EXE"));
    EXPECT_EQ(list.Get_ModName(2, 1), QStringLiteral("orca"));
    platform::setProcessSource(nullptr);
    platform::setWindowsVersionForTesting(std::nullopt);
}

TEST(TList, FindsThisTestProgramInTheRealProcessList)
{
    platform::setProcessSource(nullptr);
    TList list;
    ASSERT_TRUE(list.InitInstance());
    // Links are resolved on both sides, so the same file reached by two paths compares equal.
    const QString myPath = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString me = QFileInfo(myPath).fileName();
    const int i = list.Find_Process(me);
    // Stops here when nothing was found, since 0 is no position to read a path from.
    ASSERT_GT(i, 0);
    EXPECT_EQ(QFileInfo(list.Get_ProcPath(i)).fileName(), me);
    // Other copies of this program (tests running beside it, other builds) may come first;
    // this one is in the list with its full path all the same.
    QStringList paths;
    for (int j = 1; j <= list.Get_Num(); ++j)
        paths.append(QFileInfo(list.Get_ProcPath(j)).canonicalFilePath());
    EXPECT_TRUE(paths.contains(myPath)) << myPath.toStdString();
}
