#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ScopedEnv.h"

using shell::SingleInstance;

namespace {
QString UniqueName()
{
    return QStringLiteral("ferlane-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A running copy: listens on its own thread, as another process would, so that it can answer
// while this thread waits in HandOver.
class RunningCopy {
public:
    explicit RunningCopy(const QString& name)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this, name] {
                m_copy = new SingleInstance(name);
                listening = m_copy->Listen();
                QObject::connect(m_copy, &SingleInstance::bringForwardRequested, [this] { ++requests; });
            },
            Qt::BlockingQueuedConnection);
    }
    ~RunningCopy()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_copy; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool listening = false;
    std::atomic<int> requests{0};

private:
    QThread m_thread;
    QObject m_context;
    SingleInstance* m_copy = nullptr;
};

// Another process that listens on a socket path and never answers; it ends with the object.
class PlantedSocket {
public:
    explicit PlantedSocket(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
            ::unlink(native.constData());
            const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0;
            (void)!::write(ready[1], ok ? "1" : "0", 1);
            for (;;) {
                const int client = ::accept(fd, nullptr, nullptr);
                char buffer[64];
                while (client >= 0 && ::read(client, buffer, sizeof buffer) > 0) {
                }
            }
        }
        char c = '0';
        ::close(ready[1]);
        planted = ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~PlantedSocket()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool planted = false;

private:
    pid_t m_pid = -1;
};
}  // namespace

TEST(SingleInstance, ASecondStartBringsTheFirstForward)
{
    const QString name = UniqueName();
    RunningCopy first(name);
    ASSERT_TRUE(first.listening);

    SingleInstance second(name);
    EXPECT_TRUE(second.HandOver());
    // The running copy answers before it passes the request on: wait for it, by rounds.
    for (int round = 0; round < 4000 && first.requests == 0; ++round)
        QThread::msleep(5);
    EXPECT_EQ(first.requests, 1);
}

TEST(SingleInstance, ASocketPlantedByAnotherProgramNeverSendsThisCopyAway)
{
    // The old place, a name anyone could take in /tmp, and the socket's own place.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData());
    const QString folder = QStringLiteral("/home/someone/.local/share/ferlane");
    const QString path = SingleInstance::ServerName(folder);
    EXPECT_TRUE(path.startsWith(runtime.path() + QLatin1Char('/'))) << path.toStdString();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    PlantedSocket oldPlace(QDir::tempPath() + QStringLiteral("/ferlane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash)));
    PlantedSocket ownPlace(path);
    ASSERT_TRUE(oldPlace.planted && ownPlace.planted);

    SingleInstance copy(path);
    EXPECT_FALSE(copy.HandOver());
}

TEST(SingleInstance, TheSocketLivesInAPrivateFolderOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString shared = root.path() + QStringLiteral("/shared");
    QDir().mkpath(shared);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    {
        // A runtime folder others can write is not taken; the private fallback is.
        ScopedEnv env("XDG_RUNTIME_DIR", shared.toUtf8().constData());
        const QString path = SingleInstance::ServerName(QStringLiteral("/x"));
        EXPECT_FALSE(path.isEmpty());
        EXPECT_FALSE(path.startsWith(shared)) << path.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(path).path()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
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

// A running copy in a process of its own, stopped with SIGSTOP as a debugger or a hung machine
// stops it; it ends with the object.
class StoppedCopy {
public:
    explicit StoppedCopy(const QString& name)
    {
        m_process.start(QStringLiteral(SINGLE_INSTANCE_HOLDER), {name});
        for (int round = 0; round < 4000 && !m_process.canReadLine(); ++round)
            m_process.waitForReadyRead(5);
        listening = m_process.readLine().trimmed() == "listening";
        if (listening)
            ::kill(pid(), SIGSTOP);
    }
    ~StoppedCopy()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }
    // The requests it answered, once it has gone on.
    int requests()
    {
        for (int round = 0; round < 4000 && !m_process.canReadLine(); ++round)
            m_process.waitForReadyRead(5);
        return static_cast<int>(m_process.readAll().count("request\n"));
    }
    bool listening = false;

private:
    QProcess m_process;
};

struct WaitSetting {
    explicit WaitSetting(int rounds, std::function<void(int)> hook)
    {
        SingleInstance::SetWaitRoundsForTests(rounds);
        SingleInstance::SetWaitHookForTests(std::move(hook));
    }
    ~WaitSetting()
    {
        SingleInstance::SetWaitRoundsForTests(15);
        SingleInstance::SetWaitHookForTests(nullptr);
    }
};

// The running copy is stopped when the second start asks it, and goes on later: the second
// start waits for it and hands over; it never runs as a second program.
TEST(SingleInstance, AStoppedCopyIsWaitedForAndTakesTheRequestWhenItGoesOn)
{
    const QString name = UniqueName();
    StoppedCopy first(name);
    ASSERT_TRUE(first.listening);
    int unanswered = 0;
    WaitSetting setting(15, [&](int) {
        if (++unanswered == 2)
            ::kill(first.pid(), SIGCONT);
    });
    SingleInstance second(name);
    EXPECT_TRUE(second.HandOver());
    EXPECT_EQ(unanswered, 2);
    EXPECT_FALSE(second.NoAnswer());
    EXPECT_EQ(first.requests(), 1);
}

// A copy that holds the lock but never answers ends the second start after the bound; one
// that ends while waited for leaves the place to it.
TEST(SingleInstance, ACopyThatNeverAnswersEndsTheSecondStartAndOneThatEndsLeavesItThePlace)
{
    for (const bool firstEnds : {false, true}) {
        const QString name = UniqueName();
        auto first = std::make_unique<StoppedCopy>(name);
        ASSERT_TRUE(first->listening);
        int unanswered = 0;
        WaitSetting setting(3, [&](int) {
            if (++unanswered == 1 && firstEnds)
                first.reset();
        });
        SingleInstance second(name);
        EXPECT_FALSE(second.HandOver()) << firstEnds;
        EXPECT_EQ(second.NoAnswer(), !firstEnds);
        EXPECT_EQ(unanswered, firstEnds ? 1 : 4);
        EXPECT_EQ(second.Listen(), firstEnds);
    }
}

TEST(SingleInstance, ProgramFoldersGetTheirOwnNames)
{
    EXPECT_NE(SingleInstance::ServerName(QStringLiteral("/a")), SingleInstance::ServerName(QStringLiteral("/b")));
    EXPECT_EQ(SingleInstance::ServerName(QStringLiteral("/a")), SingleInstance::ServerName(QStringLiteral("/a")));
}
