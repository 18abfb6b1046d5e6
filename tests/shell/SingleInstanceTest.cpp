#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QUuid>

#include <gtest/gtest.h>

using shell::SingleInstance;

namespace {
QString UniqueName()
{
    return QStringLiteral("ferlane-test-") + QUuid::createUuid().toString(QUuid::Id128);
}
}  // namespace

TEST(SingleInstance, ASecondStartBringsTheFirstForward)
{
    const QString name = UniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.Listen());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::bringForwardRequested, [&requests] { ++requests; });

    SingleInstance second(name);
    EXPECT_TRUE(second.HandOver());
    QDeadlineTimer deadline(5000);
    while (requests == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(requests, 1);
}

TEST(SingleInstance, NobodyListeningMeansThisIsTheFirstStart)
{
    SingleInstance lone(UniqueName());
    EXPECT_FALSE(lone.HandOver());
}

TEST(SingleInstance, AStaleSocketOfADeadCopyIsTakenOver)
{
    // What a copy that died leaves behind: the socket's file with nobody listening.
    const QString name = UniqueName();
    QFile stale(QDir::tempPath() + QLatin1Char('/') + name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance next(name);
    EXPECT_FALSE(next.HandOver());
    EXPECT_TRUE(next.Listen());
}

TEST(SingleInstance, ProgramFoldersGetTheirOwnNames)
{
    EXPECT_NE(SingleInstance::ServerName(QStringLiteral("/a")), SingleInstance::ServerName(QStringLiteral("/b")));
    EXPECT_EQ(SingleInstance::ServerName(QStringLiteral("/a")), SingleInstance::ServerName(QStringLiteral("/a")));
}
