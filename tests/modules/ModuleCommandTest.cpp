// `ferlane-testdriver module FILE`, run as the test suite and the benchmarks run it.
#include "ModuleTestSupport.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// exitCode is -1 when the driver crashed, which matches neither the 0 nor the 2 the tests expect;
// out holds standard output alone, decoded as UTF-8.
struct DriverRun {
    int exitCode = -1;
    QString out;
};

// The driver speaks the language of its locale, Japanese unless asked otherwise.
DriverRun runDriver(const QStringList& args, const QString& locale = QStringLiteral("ja_JP.UTF-8"))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so the messages do not depend on the
    // locale of whoever runs the tests.
    env.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(env);
    // FERLANE_TESTDRIVER must hold the path of the driver program. With an empty args list the
    // driver gets the word module and nothing after it.
    process.start(qEnvironmentVariable("FERLANE_TESTDRIVER"), QStringList{QStringLiteral("module")} + args);
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

QString fixtureFile(const QString& name)
{
    return QStringLiteral(FERLANE_TEST_SOURCE_DIR "/modules/fixtures/") + name;
}

TEST(ModuleCommand, PrintsValidForAModuleThatLoads)
{
    const DriverRun run = runDriver({fixtureFile(QStringLiteral("fl_valid.pr1"))});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("valid\n"));
}

TEST(ModuleCommand, PrintsTheValidationMessageOfARejectedModule)
{
    const DriverRun run = runDriver({fixtureFile(QStringLiteral("fl_bad07_hit_syntax.pr1"))});
    // Rejection is a result, not a failure: the status stays 0 and the verdict stands in the
    // output as a word, a tab and the message.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("invalid\tCheckモジュールのResultセクションのHitの正規表現に文法エラーがあります。\n"));
}

TEST(ModuleCommand, PrintsTheMessageInTheLanguageOfTheLocale)
{
    const DriverRun run = runDriver({fixtureFile(QStringLiteral("fl_bad07_hit_syntax.pr1"))}, QStringLiteral("en_GB.UTF-8"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("invalid\tThe module Check, Result section: the pattern of Hit has a syntax error.\n"));
}

TEST(ModuleCommand, LoadsTheFileFromTheModuleFolderWhereverItLies)
{
    // The missing-name message shows the path the module was loaded from: the module folder
    // of the program folder, under the file's own name.
    TempHome home;
    home.writeFile(QStringLiteral("elsewhere/fl_nameless.pr1"), "[Input]\r\nSubmit=1,post\r\n");
    const DriverRun run = runDriver({home.path(QStringLiteral("elsewhere/fl_nameless.pr1"))});
    EXPECT_EQ(run.exitCode, 0);
    // The middle of the path depends on the home folder, so the two ends of the line are compared:
    // a leading slash for an absolute path, then the module folder and the file name.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("invalid\t/"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("/param/fl_nameless.pr1にモジュール名がありません。\n")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("elsewhere")));
}

TEST(ModuleCommand, EscapesTheMessageAndReadsCp932)
{
    TempHome home;
    QByteArray bytes = fixtureBytes(QStringLiteral("fl_bad02_no_input.pr1"));
    // The bytes 0x95 0x5C are one character whose second byte looks like a backslash, so the text
    // must be decoded before it is escaped. The real backslash then comes out doubled and the tab
    // as \t, which leaves one raw tab in the line, the separator after "invalid".
    bytes.replace("Name=Check", "Name=\x95\x5c\\Tab\t");  // 表, a backslash and a tab
    home.writeFile(QStringLiteral("fl_escaped.pr1"), bytes);
    const DriverRun run = runDriver({home.path(QStringLiteral("fl_escaped.pr1"))});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("invalid\t表\\\\Tab\\tモジュールにInputセクションがありません。\n"));
}

TEST(ModuleCommand, FailsWithStatusTwoWhenTheFileCannotBeRead)
{
    TempHome home;
    QDir().mkpath(home.path(QStringLiteral("folder.pr1")));
    // A missing file, a folder named like a module and a call without a file end alike: status 2
    // and nothing on standard output.
    for (const QStringList& args : {QStringList{home.path(QStringLiteral("missing.pr1"))},
                                    QStringList{home.path(QStringLiteral("folder.pr1"))}, QStringList{}}) {
        const DriverRun run = runDriver(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

}  // namespace
