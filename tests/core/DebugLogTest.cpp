/*
 * Runs DebugLog in a temporary folder with a fixed local time and a monotonic clock moved by hand,
 * so whole log lines can be compared as text. Initialize picks the folder and switches logging on
 * or off; after that Append writes debug.log and AutoTest writes autotest.log. The last two tests
 * go through GlobalDef, with a host for message boxes and a global log pointer, and clear these
 * before the objects they point to are destroyed.
 */
#include "core/DebugLog.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "core/VbRegExp.h"
#include "platform/Clock.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// The clock lambdas read the members at each call, so a test moves time by changing `clock`. They
// capture `this`, so TearDown must remove them before the fixture is gone.
class DebugLogFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setMonotonicClockForTesting([this] { return clock; });
        platform::setLocalClockForTesting([this] { return now; });
    }
    void TearDown() override
    {
        platform::setMonotonicClockForTesting({});
        platform::setLocalClockForTesting({});
    }
    QStringList logLines() const
    {
        QStringList lines;
        TextFile::readLines(home.path(QStringLiteral("debug.log")), lines);
        return lines;
    }

    TempHome home;
    // In seconds; adding 0.25 before an Append gives a lap of "0.25".
    double clock = 1000.0;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2));
};

}  // namespace

TEST_F(DebugLogFiles, OffTouchesNothing)
{
    // With logging off this file must survive, whereas a start with logging on removes it.
    home.writeFile(QStringLiteral("autotest.log"), "hit=from an earlier run\r\n");
    DebugLog log;
    log.Initialize(home.path(), false, 1);
    EXPECT_FALSE(log.Append(QStringLiteral("x")));
    EXPECT_FALSE(log.AutoTest(QStringLiteral("y")));
    EXPECT_FALSE(home.exists(QStringLiteral("debug.log")));
    EXPECT_EQ(home.readFile(QStringLiteral("autotest.log")), QByteArray("hit=from an earlier run\r\n"));
}

TEST_F(DebugLogFiles, KeepsALogYoungerThanTheKeepTimeAndRestartsAnOlderOrBrokenOne)
{
    struct Case {
        const char* what;
        QByteArray firstLine;
        bool kept;
    };
    // The first line of the log holds its starting time and alone decides. `now` is 09:07:02 on 5
    // March, so 10:07:02 the day before is 23 hours ago and lies within the keep time of 1 passed
    // below.
    const Case cases[] = {
        {"23 hours old", "2024/03/04 10:07:02", true},
        {"25 hours old", "2024/03/04 08:07:02", false},
        {"an empty first line", "", false},
        {"not a date", "hello", false},
    };
    for (const Case& c : cases) {
        home.writeFile(QStringLiteral("debug.log"), c.firstLine + "\r\n2024/03/04 10:07:03,0.1,old line\r\n");
        DebugLog log;
        log.Initialize(home.path(), true, 1);
        const QStringList lines = logLines();
        if (c.kept) {
            // A kept log gets no new starting line, so its two lines stay two.
            EXPECT_EQ(lines.size(), 2) << c.what;
        } else {
            EXPECT_EQ(lines, QStringList{QStringLiteral("2024/03/05 09:07:02")}) << c.what;
        }
    }
}

TEST_F(DebugLogFiles, LinesCarryTimeLapAndTheMessageUnchanged)
{
    home.writeFile(QStringLiteral("autotest.log"), "old\r\n");
    DebugLog log;
    log.Initialize(home.path(), true, 1);
    EXPECT_FALSE(home.exists(QStringLiteral("autotest.log")));  // each debug run starts it anew
    clock += 0.25;
    ASSERT_TRUE(log.Append(QStringLiteral("mainform:load: a, b")));
    // The lap counts from the line before, not from the start: 1.5 is expected here, not 1.75.
    clock += 1.5;
    ASSERT_TRUE(log.Append(QStringLiteral("two\r\nlines")));
    const QStringList lines = logLines();
    // One starting line, one for the first message and two for the second, whose line break is
    // written as it stands.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("2024/03/05 09:07:02,0.25,mainform:load: a, b"));
    EXPECT_EQ(lines[2], QStringLiteral("2024/03/05 09:07:02,1.5,two"));
    EXPECT_EQ(lines[3], QStringLiteral("lines"));

    ASSERT_TRUE(log.AutoTest(QStringLiteral("get_url=http://127.0.0.1/")));
    ASSERT_TRUE(log.AutoTest(QStringLiteral("sequence=ok")));
    EXPECT_EQ(home.readFile(QStringLiteral("autotest.log")), QByteArray("get_url=http://127.0.0.1/\r\nsequence=ok\r\n"));
}

TEST_F(DebugLogFiles, AShortLapIsStillAPlainDecimalNumber)
{
    DebugLog log;
    log.Initialize(home.path(), true, 1);
    // A general number format would turn this into 1.25e-05. The difference of two doubles near
    // 1000 is also not exact, so the expected text needs rounding as well.
    clock += 0.0000125;
    ASSERT_TRUE(log.Append(QStringLiteral("short")));
    clock += 0.5;
    ASSERT_TRUE(log.Append(QStringLiteral("half")));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("2024/03/05 09:07:02,0.0000125,short"));
    EXPECT_EQ(lines[2], QStringLiteral("2024/03/05 09:07:02,0.5,half"));
}

TEST_F(DebugLogFiles, AMessageBoxIsShownOnlyWhileLogging)
{
    struct Host : WindowlessHost {
        void ShowMessage(const QString& text) override { shown.append(text); }
        QStringList shown;
    } host;
    GlobalDef::Set_Host(&host);
    DebugLog log;
    log.Initialize(home.path(), false, 1);
    // The second argument asks for a message box, which is not shown while logging is off.
    log.Append(QStringLiteral("quiet"), true);
    log.Initialize(home.path(), true, 1);
    log.Append(QStringLiteral("loud"), true);
    GlobalDef::Set_Host(nullptr);
    EXPECT_EQ(host.shown, QStringList{QStringLiteral("loud")});
}

TEST_F(DebugLogFiles, APatternStoppedAtItsLimitIsWrittenInDebugMode)
{
    DebugLog log;
    log.Initialize(home.path(), true, 1);
    GlobalDef::g_DebugLog = &log;
    GlobalDef::g_DebugMode = true;
    // The nested repeat can split forty letters in a huge number of ways before the "!" rules out
    // a match. The search gives up at its limit, and hitLimit tells this from an ordinary
    // mismatch.
    VbRegExp runaway(QStringLiteral("(a+)+$"));
    EXPECT_FALSE(runaway.Test(QString(40, QLatin1Char('a')) + QLatin1Char('!')));
    EXPECT_TRUE(runaway.hitLimit());
    GlobalDef::g_DebugMode = false;
    GlobalDef::g_DebugLog = nullptr;
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",regexp: "))) << qPrintable(lines[1]);
}
