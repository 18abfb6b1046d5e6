/*
 * Starts the test driver as a separate process for each case, hands it a subject on standard
 * input, and checks the bytes it prints and its exit status. The statuses told apart are 0 for a
 * completed run, 2 for bad usage, 3 for a pattern that does not compile and 4 for a stop at a work
 * limit. Everything goes through one helper that starts a new process each time, so no case
 * depends on another.
 */
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct DriverRun {
    // Stays -1 when the driver could not be started or crashed; no test expects that value, so a
    // check of the status then fails.
    int exitCode = -1;
    QByteArray out;
};

QString driverPath()
{
    // The environment variable wins over the path built in. With neither, the path is empty, the
    // start fails and the run keeps its -1.
    const QString path = qEnvironmentVariable("FERLANE_TESTDRIVER");
#ifdef FERLANE_TESTDRIVER_BUILT
    if (path.isEmpty())
        return QStringLiteral(FERLANE_TESTDRIVER_BUILT);
#endif
    return path;
}

DriverRun regex(const QStringList& args, const QByteArray& subject)
{
    QProcess process;
    process.start(driverPath(), QStringList{QStringLiteral("regex")} + args);
    DriverRun run;
    if (!process.waitForStarted())
        return run;
    process.write(subject);
    // The end of input marks the end of the subject; a driver reading to the end would otherwise
    // keep waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // An exit code means something only after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    return run;
}

}  // namespace

TEST(RegexDriver, ExecutePrintsCountThenOneEscapedLinePerMatch)
{
    // The four characters that are not small letters stand at 1, 3, 5 and 7. Each line holds
    // index, length, value and one column per group, split by tabs; the second group takes no
    // part, so its column is empty. Tabs, line ends and backslashes are escaped, or they would
    // break up the columns and lines.
    const DriverRun run = regex({QStringLiteral("-g"), QStringLiteral("--execute"), QStringLiteral("([^a-z])(x)?")},
                          QByteArray("a\tb\\c\nd\r"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("count=4\n"
                                  "1\t1\t\\t\t\\t\t\n"
                                  "3\t1\t\\\\\t\\\\\t\n"
                                  "5\t1\t\\n\t\\n\t\n"
                                  "7\t1\t\\r\t\\r\t\n"));
}

TEST(RegexDriver, ReplaceKeepsTheSubjectBytesExactly)
{
    // The replacement comes before the pattern. The subject's own line ends are printed as
    // escapes, the unmatched last LF too, so the one real newline is the driver's.
    const DriverRun crlf = regex({QStringLiteral("-g"), QStringLiteral("--replace"), QStringLiteral("<$&>"),
                            QStringLiteral("\\r\\n")},
                           QByteArray("\xE6\x97\xA5\xE6\x9C\xAC\r\n\xE8\xAA\x9E\n"));
    EXPECT_EQ(crlf.exitCode, 0);
    EXPECT_EQ(crlf.out, QByteArray("\xE6\x97\xA5\xE6\x9C\xAC<\\r\\n>\xE8\xAA\x9E\\n\n"));

    const DriverRun noMatch = regex({QStringLiteral("--replace"), QStringLiteral("y"), QStringLiteral("z")},
                              QByteArray("x"));
    EXPECT_EQ(noMatch.out, QByteArray("x\n"));
}

TEST(RegexDriver, TestHonoursIgnoreCase)
{
    EXPECT_EQ(regex({QStringLiteral("--test"), QStringLiteral("ABC")}, "xabc").out, QByteArray("false\n"));
    EXPECT_EQ(regex({QStringLiteral("-i"), QStringLiteral("--test"), QStringLiteral("ABC")}, "xabc").out,
              QByteArray("true\n"));
}

TEST(RegexDriver, PatternThatDoesNotCompilePrintsErrorAndExitsThree)
{
    // Lookbehind is not part of VBScript's expressions, so the pattern is refused.
    const DriverRun run = regex({QStringLiteral("--execute"), QStringLiteral("(?<=a)b")}, "ab");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, QByteArray("error\n"));
}

TEST(RegexDriver, WhatFollowsTheModeIsThePatternEvenWhenItLooksLikeAnOption)
{
    const char* patterns[] = {"-g", "-i", "--test", "--", "-\\d"};
    for (const char* pattern : patterns) {
        // Without -g only the first match is counted: "--" occurs at 5 and again at 11, yet the
        // count is 1.
        const DriverRun run = regex({QStringLiteral("--execute"), QString::fromLatin1(pattern)},
                                    QByteArray("x-g-i--test---1"));
        EXPECT_EQ(run.exitCode, 0) << pattern;
        EXPECT_TRUE(run.out.startsWith("count=1\n")) << pattern << ": " << run.out.constData();
    }
    EXPECT_EQ(regex({QStringLiteral("--replace"), QStringLiteral("-i"), QStringLiteral("-g")}, "a-gb").out,
              QByteArray("a-ib\n"));
}

// In turn: no mode, one argument too many (the second mode is taken as the pattern), no pattern,
// and an unknown option.
TEST(RegexDriver, BadUsageExitsTwo)
{
    EXPECT_EQ(regex({QStringLiteral("a")}, "").exitCode, 2);
    EXPECT_EQ(regex({QStringLiteral("--test"), QStringLiteral("--execute"), QStringLiteral("a")}, "").exitCode, 2);
    EXPECT_EQ(regex({QStringLiteral("--test")}, "").exitCode, 2);
    EXPECT_EQ(regex({QStringLiteral("--bogus"), QStringLiteral("--test"), QStringLiteral("a")}, "").exitCode, 2);
}

// A stop at a work limit keeps the output's form (what was found before it) and is told by the
// exit status; the same subject stops alike on every run.
TEST(RegexDriver, AStopAtAWorkLimitExitsFour)
{
    // Forty letters can be split into ones and twos in 165,580,141 ways, and the "!" makes each of
    // them fail.
    const QByteArray runaway = QByteArray(40, 'a') + "!";
    const DriverRun test = regex({QStringLiteral("--test"), QStringLiteral("^(a|aa)+$")}, runaway);
    EXPECT_EQ(test.exitCode, 4);
    EXPECT_EQ(test.out, QByteArray("false\n"));
    // The match at 0 is found cheaply; the three repeats over a million letters then use up the
    // work allowed. The first match must still be printed.
    const QByteArray page = QByteArray("<b>x</b>") + QByteArray(1'000'000, 'a');
    const DriverRun first = regex({QStringLiteral("-g"), QStringLiteral("--execute"), QStringLiteral("<b>|a*a*a*[!?]")}, page);
    EXPECT_EQ(first.exitCode, 4);
    EXPECT_TRUE(first.out.startsWith("count=1\n0\t3\t<b>\n")) << first.out.constData();
    EXPECT_EQ(regex({QStringLiteral("-g"), QStringLiteral("--execute"), QStringLiteral("<b>|a*a*a*[!?]")}, page).out, first.out);
}
