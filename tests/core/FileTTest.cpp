/*
 * Checks file times, copies and moves on real files in a temporary folder. Write times are set in
 * UTC, and a faked local clock is in force just while InitInstance measures the offset, so the
 * expected local texts do not hang on the machine's own zone. Get_Time and Get_TimeStr turn a
 * stamp into text, and Convert_StandardTime brings regional text back to the fixed form.
 */
#include "core/FileT.h"

#include "platform/Clock.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// A FileT that believes the machine runs on Japanese Standard Time.
FileT japaneseFileT()
{
    // 32400 seconds are nine hours ahead of UTC.
    platform::setLocalClockForTesting([] {
        return QDateTime(QDate(2005, 3, 1), QTime(9, 0), QTimeZone(32400));
    });
    FileT t;
    t.InitInstance();
    // The hook can go now, because the object keeps the offset it measured in InitInstance.
    platform::setLocalClockForTesting({});
    return t;
}

// An ASSERT in here leaves only this helper; the calling test is marked as failed but runs on.
void setWriteTime(const QString& path, const QDateTime& utc)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(utc, QFileDevice::FileModificationTime));
}

}  // namespace

TEST(FileT, TimesInUtcAndInLocalTime)
{
    TempHome home;
    ASSERT_TRUE(home.writeFile("readconv_user.txt", "x"));
    setWriteTime(home.path("readconv_user.txt"), QDateTime(QDate(2005, 3, 1), QTime(0, 30), QTimeZone::utc()));
    const FileT t = japaneseFileT();
    EXPECT_EQ(t.TimeZoneBias(), 32400);
    const QString file = home.path("readconv_user.txt");
    // The third argument chooses local time, the fourth the standard format. In UTC the fourth
    // makes no difference; in local time 00:30 becomes 09:30.
    EXPECT_EQ(t.Get_Time(file, FileT::LastWriteTime, false, false), QStringLiteral("2005/03/01 00:30:00"));
    EXPECT_EQ(t.Get_Time(file, FileT::LastWriteTime, false, true), QStringLiteral("2005/03/01 00:30:00"));
    EXPECT_EQ(t.Get_Time(file, FileT::LastWriteTime, true, true), QStringLiteral("2005/03/01 09:30:00"));
    // The regional form depends on the locale, so it is checked by converting it back, not against
    // a fixed text.
    const QString regional = t.Get_Time(file, FileT::LastWriteTime, true, false);
    EXPECT_FALSE(regional.isEmpty());
    EXPECT_EQ(regional, t.Get_Time(file, FileT::LastWriteTime, true, false)) << "two readings agree";
    EXPECT_EQ(t.Convert_StandardTime(regional), QStringLiteral("2005/03/01 09:30:00"));

    // The same path written with "\" works; a missing file gives "".
    EXPECT_EQ(t.Get_Time(home.path() + QStringLiteral("\\readconv_user.txt"), 2, false, false),
              QStringLiteral("2005/03/01 00:30:00"));
    EXPECT_EQ(t.Get_Time(home.path("missing.txt"), 2, true, true), QString());
    // Folders have stamps too.
    EXPECT_FALSE(t.Get_Time(home.path(), FileT::LastWriteTime, false, false).isEmpty());
}

TEST(FileT, LocalReadingIsThePlainClockEvenInTheHourTheClocksSkip)
{
    // On a machine in Central Europe the hour from 02:00 to 03:00 on 2021-03-28 does not exist
    // in local time; the stamp plus the offset measured at start may still fall into it.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library takes up the changed TZ variable with this call.
    tzset();
    TempHome home;
    ASSERT_TRUE(home.writeFile("a.txt", "x"));
    // 01:30 UTC plus the 3600 seconds measured in winter gives 02:30, inside the skipped hour.
    setWriteTime(home.path("a.txt"), QDateTime(QDate(2021, 3, 28), QTime(1, 30), QTimeZone::utc()));
    platform::setLocalClockForTesting([] {
        return QDateTime(QDate(2021, 3, 1), QTime(9, 0), QTimeZone(3600));
    });
    FileT t;
    t.InitInstance();
    platform::setLocalClockForTesting({});
    const QString standard = t.Get_Time(home.path("a.txt"), FileT::LastWriteTime, true, true);
    const QString regional = t.Get_Time(home.path("a.txt"), FileT::LastWriteTime, true, false);
    // TZ belongs to the whole process, so it is restored before the results are checked. A null
    // value means it was not set at all, which differs from being set to nothing.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    EXPECT_EQ(standard, QStringLiteral("2021/03/28 02:30:00"));
    // Fits both "02:30:00" and a form without the leading zero.
    EXPECT_TRUE(regional.contains(QStringLiteral("2:30:00"))) << regional.toStdString();
}

TEST(FileT, RegionalMidnightShowsTheDateAloneAndReadsBackWithZeroTime)
{
    const FileT t;
    const QString regional = FileT::Format_Regional(QDateTime(QDate(2005, 3, 1), QTime(0, 0)));
    EXPECT_FALSE(regional.contains(QLatin1Char(':')));
    bool ok = false;
    EXPECT_EQ(t.Convert_StandardTime(regional, &ok), QStringLiteral("2005/03/01 00:00:00"));
    EXPECT_TRUE(ok);
    // `ok` is still true from the call before, so a failed reading has to set it to false.
    t.Convert_StandardTime(QStringLiteral("no date"), &ok);
    EXPECT_FALSE(ok);
}

TEST(FileT, CompactStampHasTwentyCharactersEndingIn00)
{
    TempHome home;
    ASSERT_TRUE(home.writeFile("a.txt", "x"));
    setWriteTime(home.path("a.txt"),
                 QDateTime(QDate(2005, 3, 1), QTime(0, 5, 7, 123), QTimeZone::utc()));
    const FileT t = japaneseFileT();
    // 00:05:07.123 UTC is 09:05:07.123 local time: eight digits of date, a dash, six of time,
    // three of milliseconds and "00" make 20.
    EXPECT_EQ(t.Get_TimeStr(home.path("a.txt")), QStringLiteral("20050301-09050712300"));
    EXPECT_EQ(t.Get_TimeStr(home.path("a.txt")).size(), 20);
    EXPECT_EQ(t.Get_TimeStr(home.path("missing")), QString());
    // A folder gives no compact stamp, unlike Get_Time, which does answer for folders.
    EXPECT_EQ(t.Get_TimeStr(home.path()), QString());
}

TEST(FileT, CopyOverwritesAndMoveRefusesAnExistingTarget)
{
    TempHome home;
    const FileT t;
    home.writeFile("a.txt", "new");
    home.writeFile("b.txt", "old");
    EXPECT_TRUE(t.CopyFile(home.path("a.txt"), home.path() + QStringLiteral("\\b.txt")));
    EXPECT_EQ(home.readFile("b.txt"), QByteArray("new"));
    EXPECT_FALSE(t.CopyFile(home.path("missing"), home.path("c.txt")));
    EXPECT_FALSE(home.exists("c.txt"));

    // The target exists, so the move is refused and the source stays; the free name below works.
    EXPECT_FALSE(t.MoveFile(home.path("a.txt"), home.path("b.txt")));
    EXPECT_TRUE(home.exists("a.txt"));
    EXPECT_TRUE(t.MoveFile(home.path("a.txt"), home.path("c.txt")));
    EXPECT_FALSE(home.exists("a.txt"));
    EXPECT_EQ(home.readFile("c.txt"), QByteArray("new"));
}
