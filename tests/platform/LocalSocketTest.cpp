#include "platform/LocalServer.h"
#include "platform/LocalSocket.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::LocalServer;
using platform::LocalSocket;

namespace {

// A plain listener on a socket in a folder of its own; it takes connections only when told to.
class Listener {
public:
    explicit Listener(int backlog)
    {
        path = m_folder.filePath(QStringLiteral("s"));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
        listening = m_folder.isValid() && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(m_fd, backlog) == 0;
    }
    ~Listener() { ::close(m_fd); }
    int take() { return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC); }
    QString path;
    bool listening = false;

private:
    QTemporaryDir m_folder;
    int m_fd = -1;
};

// Runs the event loop until done() or a bounded number of turns.
template <typename Done>
bool turnUntil(Done done)
{
    for (int round = 0; round < 4000 && !done(); ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace

// A listener whose queue is full: a connect waits at most its bound for room, and gets in
// once the listener takes the one before.
TEST(LocalSocket, AConnectToAFullQueueWaitsItsBoundAndGetsInWhenRoomComes)
{
    Listener listener(0);
    ASSERT_TRUE(listener.listening);
    const QString& path = listener.path;
    std::vector<std::unique_ptr<LocalSocket>> queued;
    for (;;) {
        auto next = std::make_unique<LocalSocket>();
        if (!next->ConnectTo(path, 0))
            break;
        queued.push_back(std::move(next));
        ASSERT_LT(queued.size(), 64u);
    }
    ASSERT_FALSE(queued.empty());
    LocalSocket late;
    EXPECT_FALSE(late.ConnectTo(path, 50));
    EXPECT_FALSE(late.IsConnected());

    std::thread taker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(listener.take());
    });
    EXPECT_TRUE(late.ConnectTo(path, 20000));
    taker.join();
}

// Bytes come back as they were sent, in what sizes the reader asks for; a reader learns
// that the other end closed, and a writer to a closed end gets false, not a signal.
TEST(LocalSocket, ReadsTakeWhatCameAndAClosedEndIsSeen)
{
    Listener listener(4);
    ASSERT_TRUE(listener.listening);
    const QString& path = listener.path;
    LocalSocket socket;
    ASSERT_TRUE(socket.ConnectTo(path, 1000));
    const int other = listener.take();
    ASSERT_GE(other, 0);
    EXPECT_EQ(socket.Read(4, 0), QByteArray());
    EXPECT_TRUE(socket.IsConnected());
    ASSERT_EQ(::write(other, "ok\nmore", 7), 7);
    EXPECT_EQ(socket.Read(2, 20000), QByteArray("ok"));
    EXPECT_EQ(socket.Read(64, 20000), QByteArray("\nmore"));
    EXPECT_TRUE(socket.Write("hotkey 1\n", 1000));
    char buffer[16] = {};
    EXPECT_EQ(::read(other, buffer, sizeof buffer), 9);
    ::close(other);
    EXPECT_EQ(socket.Read(64, 20000), QByteArray());
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.Write("late", 1000));

    LocalSocket again;
    ASSERT_TRUE(again.ConnectTo(path, 1000));
    ::close(listener.take());
    EXPECT_FALSE(again.Write(QByteArray(1 << 20, 'x'), 1000));
}

// A server out of descriptors keeps listening: the waiting client stays in the queue and is
// taken once descriptors are free again.
TEST(LocalServer, AServerOutOfDescriptorsTakesTheClientOnceItHasThem)
{
    int argc = 1;
    char name[] = "platform_socket_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("s"));
    LocalServer server;
    ASSERT_TRUE(server.Listen(path));
    int clients = 0;
    QObject::connect(&server, &LocalServer::newConnection, [&](LocalSocket*) { ++clients; });

    LocalSocket client;
    ASSERT_TRUE(client.ConnectTo(path, 1000));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // No descriptor is free above the highest one open now.
    const int highest = ::dup(0);
    ASSERT_GE(highest, 0);
    ::close(highest);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(highest);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const bool refused = clients == 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(turnUntil([&] { return clients == 1; }));
}
