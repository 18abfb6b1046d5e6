// `ferlane-testdriver menu`: whole sessions of keys, as a user walks the menus.
#include "MenuTestSupport.h"

#include "collections/CScrapBook.h"
#include "tests/support/FixtureWebServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct DriverRun {
    int status = -1;
    QStringList lines;
    QString errors;
};

DriverRun runDriver(const QString& home, const QStringList& args, const QByteArray& locale = "en_US.UTF-8")
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("FERLANE_SPEECH_ENGINE"), QStringLiteral("recording"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
            QStringList{QStringLiteral("menu"), QStringLiteral("--home"), home} + args);
    DriverRun run;
    if (!p.waitForFinished(60000))
        return run;
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QStringList words(const char* actions)
{
    return QString::fromLatin1(actions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(MenuDriver, ChangesASettingAndWalksBackToTheTop)
{
    QTemporaryDir dir;
    const DriverRun run = runDriver(dir.path(), words("98 down down down down enter down down down enter down enter "
                                                "down down down enter back back back back"));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines.first(), QStringLiteral("0\tFerlane, Welcome."));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tSettings.")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tItem numbers., , now set to Always.")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tSet to When the list wraps.")));
    EXPECT_EQ(run.lines.last(), QStringLiteral("menu\t0\t5"));
    QFile option(dir.filePath(QStringLiteral("option.ini")));
    ASSERT_TRUE(option.open(QIODevice::ReadOnly));
    EXPECT_EQ(option.readAll().split(';').value(29), QByteArray("3"));
}

TEST(MenuDriver, WalksIntoEverySubMenuOfTheTopAndBack)
{
    QTemporaryDir dir;
    // Entry 4 (favourites), 8 (update), 9 and 10 run commands of their own.
    const DriverRun run = runDriver(dir.path(), words("down enter back down enter back down enter back down "
                                                      "down enter back down enter back down enter back"));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    for (const char* title : {"0\tSearch sites.", "0\tSite bookmarks.", "0\tScrapbook.", "0\tSettings.",
                              "0\tHelp topics."})
        EXPECT_TRUE(run.lines.contains(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(run.lines.filter(QStringLiteral("Search modules to download")).size() == 1);
    EXPECT_EQ(run.lines.filter(QStringLiteral("0\tTop menu. ")).size(), 6);
    EXPECT_EQ(run.lines.last(), QStringLiteral("menu\t0\t7"));
}

TEST(MenuDriver, SettingsAndNamesApply)
{
    QTemporaryDir dir;
    const DriverRun run = runDriver(dir.path(), QStringList{QStringLiteral("--setting"), QStringLiteral("29=1"),
                                                      QStringLiteral("up"), QStringLiteral("top")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tExit Ferlane")));
    EXPECT_EQ(run.lines.last(), QStringLiteral("menu\t0\t10"));
}

TEST(MenuDriver, ReadsAScrapToItsEnd)
{
    TempHome home;
    {
        ScopedEnv locale("LC_ALL", "en_US.UTF-8");
        CScrapBook scraps;
        scraps.InitInstance();
        scraps.Add2(QStringLiteral("Harbour\\notes"), QStringLiteral("Boats leave at six.\r\nTabs\there."));
    }
    const DriverRun run = runDriver(home.path(), words("down down down enter down enter"));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Harbour\\\\notes")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tBoats leave at six.")));
    // Every line stays one line: breaks and backslashes come escaped.
    EXPECT_EQ(run.lines.filter(QStringLiteral("Tabs")).size(), 1);
    for (const QString& line : run.lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << line.toStdString();
    EXPECT_EQ(run.lines[run.lines.size() - 2], QStringLiteral("0\tEnd of text."));
    EXPECT_TRUE(run.lines.last().startsWith(QStringLiteral("menu\t15\t")));
}

TEST(MenuDriver, SearchesAndOpensAResultFromTheFixtureServer)
{
    FixtureWebServer web;
    web.mount(QStringLiteral("/"), QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/www"));
    ASSERT_TRUE(web.start());
    QTemporaryDir dir;
    QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    QDir().mkpath(dir.filePath(QStringLiteral("param")));
    QFile placed(dir.filePath(QStringLiteral("param/fl_menu.pr1")));
    ASSERT_TRUE(placed.open(QIODevice::WriteOnly));
    placed.write(web.withPort(module.readAll()));
    placed.close();

    const DriverRun run = runDriver(dir.path(), QStringList{QStringLiteral("--answer"), QStringLiteral("q=lighthouse")}
                                              + words("down enter down enter down down enter"));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Fixture search")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t2 items, Search results.")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Lighthouses of the north")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t2  Tide tables")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Lighthouses of the north")));
    EXPECT_TRUE(run.lines.last().startsWith(QStringLiteral("menu\t13\t")));
    EXPECT_EQ(run.lines[run.lines.size() - 2], QStringLiteral("0\tEnd of text."));
}

TEST(MenuDriver, DamagedMenuFilesEndStartUpWithTheirMessage)
{
    QStringList tooMany;
    for (int n = 0; n <= CMenuData::kMenuCount; ++n)
        tooMany.append(QStringLiteral("%1,Menu").arg(n % 100));
    const QByteArray files[] = {QByteArray("0,Top\r\nnot,a,menu\r\n"), tooMany.join(QStringLiteral("\r\n")).toUtf8(),
                                QByteArray(100, '\xff')};
    for (const QByteArray& bytes : files) {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("lang/en")));
        QFile menu(dir.filePath(QStringLiteral("lang/en/menu.en")));
        ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
        menu.write(bytes);
        menu.close();
        const DriverRun run = runDriver(dir.path(), words("down enter"));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, QStringLiteral("Error: menu.en is not found.\n"));
        EXPECT_TRUE(run.lines.isEmpty());
    }
}

TEST(MenuDriver, RefusesUnknownActions)
{
    QTemporaryDir dir;
    EXPECT_EQ(runDriver(dir.path(), words("sideways")).status, 2);
    EXPECT_EQ(runDriver(dir.path(), words("55")).status, 2);
}

}  // namespace
