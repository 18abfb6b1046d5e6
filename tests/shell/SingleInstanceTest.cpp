#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
#include <poll.h>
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

sockaddr_un AddressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    return address;
}

// Another process that listens on a socket path; it ends with the object. It never answers,
// unless given an answer: then it sends that once it has read a whole line from a client, and
// tells heard() what the line was.
class PlantedSocket {
public:
    explicit PlantedSocket(const QString& path, const QByteArray& answer = QByteArray())
    {
        const QByteArray native = QFile::encodeName(path);
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_heard) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = AddressOf(path);
            ::unlink(native.constData());
            const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0;
            (void)!::write(ready[1], ok ? "1" : "0", 1);
            for (;;) {
                const int client = ::accept(fd, nullptr, nullptr);
                QByteArray line;
                char c = 0;
                while (client >= 0 && ::read(client, &c, 1) > 0) {
                    line += c;
                    if (c == '\n' && !answer.isEmpty()) {
                        (void)!::write(m_heard[1], line.constData(), line.size());
                        (void)!::write(client, answer.constData(), answer.size());
                    }
                }
            }
        }
        char c = '0';
        ::close(ready[1]);
        ::close(m_heard[1]);
        planted = ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~PlantedSocket()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_heard[0]);
    }
    // The first line a client sent, once it is there.
    QByteArray heard()
    {
        char buffer[256];
        pollfd p{m_heard[0], POLLIN, 0};
        const ssize_t n = ::poll(&p, 1, 20000) == 1 ? ::read(m_heard[0], buffer, sizeof buffer) : 0;
        return QByteArray(buffer, n > 0 ? n : 0);
    }
    bool planted = false;

private:
    pid_t m_pid = -1;
    int m_heard[2] = {-1, -1};
};

// A client of the socket at path that speaks bytes as given, without any of our code.
class RawClient {
public:
    explicit RawClient(const QString& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = AddressOf(path);
        connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    void send(const QByteArray& bytes) { (void)!::send(m_fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }
    // What came back until `size` bytes came, the other end closed, or a long wait passed.
    QByteArray receive(qsizetype size)
    {
        QByteArray got;
        char buffer[64];
        pollfd p{m_fd, POLLIN, 0};
        while (got.size() < size && ::poll(&p, 1, 20000) == 1) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) {
                closed = true;
                break;
            }
            got.append(buffer, n);
        }
        return got;
    }
    bool connected = false;
    bool closed = false;

private:
    int m_fd = -1;
};

// What a copy that died leaves behind: its socket's file with nobody listening.
bool LeaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}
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
    const QString name = UniqueName();
    ASSERT_TRUE(LeaveStaleSocket(QDir::tempPath() + QLatin1Char('/') + name));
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

// What goes over the socket is fixed between copies of every age: the second start writes
// "hotkey 1\n" first, and takes "ok\n" as the answer.
TEST(SingleInstance, TheRequestAndTheAnswerAreTheBytesEveryCopySpeaks)
{
    const QString name = UniqueName();
    PlantedSocket older(QDir::tempPath() + QLatin1Char('/') + name, "ok\n");
    ASSERT_TRUE(older.planted);
    SingleInstance second(name);
    EXPECT_TRUE(second.HandOver());
    EXPECT_EQ(older.heard(), QByteArray("hotkey 1\n"));

    // Any other answer is not a copy of ours.
    const QString other = UniqueName();
    PlantedSocket stranger(QDir::tempPath() + QLatin1Char('/') + other, "no\n");
    ASSERT_TRUE(stranger.planted);
    SingleInstance third(other);
    EXPECT_FALSE(third.HandOver());
    EXPECT_FALSE(third.Listen());
}

// The running copy answers a client however its bytes come: in pieces, after lines it does not
// know, or several requests on one connection; one that sends a long run without a line's end
// is let go, and the copy still answers the next.
TEST(SingleInstance, TheRunningCopyAnswersTheRequestHoweverItsBytesCome)
{
    const struct {
        const char* what;
        QList<QByteArray> pieces;
        QByteArray answer;
        int requests;
        bool dropped;
    } cases[] = {
        {"in pieces", {"hot", "key", " 1", "\n"}, "ok\n", 1, false},
        {"byte by byte", {"h", "o", "t", "k", "e", "y", " ", "1", "\n"}, "ok\n", 1, false},
        {"after another line", {"hello\nhotkey 1\n"}, "ok\n", 1, false},
        {"twice at once", {"hotkey 1\nhotkey 1\n"}, "ok\nok\n", 2, false},
        {"another line only", {"hotkey 2\n"}, "", 0, false},
        {"no line's end", {QByteArray(65, 'x')}, "", 0, true},
    };
    const QString name = UniqueName();
    RunningCopy first(name);
    ASSERT_TRUE(first.listening);
    int expected = 0;
    for (const auto& c : cases) {
        RawClient client(QDir::tempPath() + QLatin1Char('/') + name);
        ASSERT_TRUE(client.connected) << c.what;
        for (const QByteArray& piece : c.pieces) {
            client.send(piece);
            QThread::msleep(5);
        }
        if (c.dropped) {
            EXPECT_EQ(client.receive(1), QByteArray()) << c.what;
            EXPECT_TRUE(client.closed) << c.what;
        } else if (!c.answer.isEmpty()) {
            EXPECT_EQ(client.receive(c.answer.size()), c.answer) << c.what;
        }
        expected += c.requests;
        for (int round = 0; round < 4000 && first.requests < expected; ++round)
            QThread::msleep(5);
        EXPECT_EQ(first.requests, expected) << c.what;
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.HandOver());
}

// Only a stale socket of ours gives way to a new one: a file of another kind, or a symlink to
// one, at the socket's path is left as it is, and the copy runs without listening. The
// socket a copy makes is this user's alone, and goes with the copy.
TEST(SingleInstance, OnlyAStaleSocketOfOursGivesWayAndTheNewOneIsPrivate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("target"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    const QString staleTarget = folder.filePath(QStringLiteral("stale"));
    ASSERT_TRUE(LeaveStaleSocket(staleTarget));
    const QString path = folder.filePath(QStringLiteral("socket"));
    const QByteArray native = QFile::encodeName(path);
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        {"a file", [&] { return QFile::copy(target, path); }},
        {"a folder", [&] { return QDir().mkdir(path); }},
        {"a symlink to a file", [&] { return ::symlink(QFile::encodeName(target).constData(), native.constData()) == 0; }},
        {"a symlink to a stale socket",
         [&] { return ::symlink(QFile::encodeName(staleTarget).constData(), native.constData()) == 0; }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.plant()) << c.what;
        struct stat before {};
        ASSERT_EQ(::lstat(native.constData(), &before), 0);
        {
            SingleInstance copy(path);
            EXPECT_FALSE(copy.HandOver()) << c.what;
            EXPECT_FALSE(copy.Listen()) << c.what;
        }
        struct stat after {};
        ASSERT_EQ(::lstat(native.constData(), &after), 0) << c.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("keep me")) << c.what;
        struct stat stale {};
        EXPECT_EQ(::lstat(QFile::encodeName(staleTarget).constData(), &stale), 0) << c.what;
        EXPECT_TRUE(S_ISSOCK(stale.st_mode)) << c.what;
        QFile::remove(path);
        QDir().rmdir(path);
    }

    {
        SingleInstance copy(path);
        ASSERT_FALSE(copy.HandOver());
        ASSERT_TRUE(copy.Listen());
        struct stat st {};
        ASSERT_EQ(::lstat(native.constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
    struct stat gone {};
    EXPECT_NE(::lstat(native.constData(), &gone), 0);
    // Nothing of the making is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("socket.lock"), QStringLiteral("stale"), QStringLiteral("target")}));

    // A socket that took the path after the copy began is not the copy's to remove.
    {
        SingleInstance copy(path);
        ASSERT_TRUE(copy.Listen());
        ASSERT_EQ(::unlink(native.constData()), 0);
        ASSERT_TRUE(LeaveStaleSocket(path));
    }
    EXPECT_EQ(::lstat(native.constData(), &gone), 0);
}
