#include "platform/LocalServer.h"

#include "platform/LocalSocket.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr int kBacklog = 50;
constexpr int kPauseMs = 200;

// A socket file of this user's: the only kind Listen may put its own in place of.
bool ownSocket(const struct stat& st)
{
    return S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}
}  // namespace

LocalServer::LocalServer(QObject* parent) : QObject(parent) {}

LocalServer::~LocalServer()
{
    Close();
}

bool LocalServer::Listen(const QString& name)
{
    Close();
    const QString full = LocalSocket::FullPath(name);
    const QByteArray path = QFile::encodeName(full);
    if (!LocalSocket::PathFits(path))
        return false;
    struct stat st {};
    bool replace = false;
    if (::lstat(path.constData(), &st) == 0) {
        if (!ownSocket(st))
            return false;
        replace = true;  // nobody answers on it any more, or Listen would not have been asked
    } else if (errno != ENOENT) {
        return false;
    }
    // The socket is made in a fresh folder of ours, given its mode there, and only then put in
    // place, so nobody can reach it before it is private. The folder's name is shorter than
    // the socket's own, so the path fits wherever the final one does.
    QByteArray folder = QFile::encodeName(QFileInfo(full).path()) + "/.flXXXXXX";
    if (!::mkdtemp(folder.data()))
        return false;
    const QByteArray made = folder + "/s";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, made.constData(), made.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    bool placed = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                  ::chmod(made.constData(), S_IRWXU) == 0 && ::listen(fd, kBacklog) == 0;
    if (placed) {
        // A link never replaces what came there meanwhile; a rename replaces the stale socket
        // in one step, so a client never finds the path empty.
        placed = replace ? ::rename(made.constData(), path.constData()) == 0
                         : ::link(made.constData(), path.constData()) == 0;
    }
    ::unlink(made.constData());
    ::rmdir(folder.constData());
    if (placed && ::lstat(path.constData(), &st) == 0 && ownSocket(st)) {
        m_fd = fd;
        m_path = path;
        m_device = st.st_dev;
        m_inode = st.st_ino;
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &LocalServer::Accept);
        return true;
    }
    if (fd >= 0)
        ::close(fd);
    return false;
}

void LocalServer::Accept()
{
    for (;;) {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK && m_notifier) {
                // Out of descriptors or memory: the connection waits in the queue, and the
                // server, rather than spin on it, looks again a little later.
                m_notifier->setEnabled(false);
                QTimer::singleShot(kPauseMs, m_notifier, [notifier = m_notifier] { notifier->setEnabled(true); });
            }
            return;
        }
        auto* socket = new LocalSocket(client, this);
        connect(socket, &LocalSocket::disconnected, socket, &QObject::deleteLater);
        emit newConnection(socket);
    }
}

void LocalServer::Close()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    // Only the file this server placed: a later copy may have put its own there since.
    struct stat st {};
    if (::lstat(m_path.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        ::unlink(m_path.constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

}  // namespace platform
