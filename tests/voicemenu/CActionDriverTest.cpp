// The driver's menu command runs every action through the dispatcher and its rules: the
// driver is a program of its own, so these cases are integration ones.
#include "data/names/ActionCodes.h"
#include "data/names/MenuNumbers.h"
#include "voicemenu/CAction.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CAction, TheDriverRunsActionsByNumberAndRefusesWhatTheRulesRefuse)
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("FERLANE_SPEECH_ENGINE"), QStringLiteral("recording"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
            {QStringLiteral("menu"), QStringLiteral("--home"), dir.path(), QStringLiteral("down"),
             QString::number(Action::Down), QString::number(Action::Up), QString::number(Action::LastEntry),
             QString::number(Action::MarkRead), QStringLiteral("up")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    // Mark read is no action of the top menu: nothing is said for it.
    EXPECT_EQ(lines.filter(QStringLiteral("0\t1  ")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("0\t2  ")).size(), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("menu\t%1\t9").arg(Menu::Top));
    // Outside the table, the action that does nothing, and no number at all.
    for (const QString& bad : {QStringLiteral("0"), QString::number(Action::Nothing), QString::number(CAction::kActionCount + 1),
                               QStringLiteral("help")}) {
        QProcess q;
        q.setProcessEnvironment(env);
        q.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
                {QStringLiteral("menu"), QStringLiteral("--home"), dir.path(), bad});
        ASSERT_TRUE(q.waitForFinished(60000));
        EXPECT_EQ(q.exitCode(), 2) << bad.toStdString();
    }
}
