#include "platform/LocalSocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
// What one turn of the event loop takes from a watched socket, so a flood cannot hold it.
constexpr qsizetype kChunk = 4096;
// How long a connect waits before it tries a full queue again.
constexpr int kRetryMs = 10;

// Waits at most until `deadline` for `events` on fd; false on timeout or failure.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}
}  // namespace

LocalSocket::LocalSocket(QObject* parent) : QObject(parent) {}

LocalSocket::LocalSocket(int fd, QObject* parent) : QObject(parent), m_fd(fd)
{
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (Receive(0))
            emit readyRead();
        else
            Close();
    });
}

LocalSocket::~LocalSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString LocalSocket::FullPath(const QString& name)
{
    return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + QLatin1Char('/') + name;
}

bool LocalSocket::PathFits(const QByteArray& path)
{
    return !path.isEmpty() && path.size() < static_cast<qsizetype>(sizeof(sockaddr_un{}.sun_path));
}

bool LocalSocket::ConnectTo(const QString& name, int waitMs)
{
    Close();
    const QByteArray path = QFile::encodeName(FullPath(name));
    if (!PathFits(path))
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            m_fd = fd;
            return true;
        }
        // A full queue: the listener is there but has not taken the earlier ones yet.
        if (errno != EAGAIN || deadline.hasExpired())
            break;
        ::poll(nullptr, 0, static_cast<int>(std::min<qint64>(kRetryMs, deadline.remainingTime())));
    }
    ::close(fd);
    return false;
}

bool LocalSocket::Write(const QByteArray& bytes, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    qsizetype sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(m_fd, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return m_fd >= 0;
}

bool LocalSocket::Receive(int waitMs)
{
    if (m_fd < 0)
        return false;
    const QDeadlineTimer deadline(waitMs);
    char buffer[kChunk];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_received.append(buffer, n);
            return true;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return false;
        // Nothing yet: a watched socket waits for the next turn, a bounded read for its time.
        if (waitMs <= 0 || !waitFor(m_fd, POLLIN, deadline))
            return true;
    }
}

QByteArray LocalSocket::Read(qsizetype maxBytes, int waitMs)
{
    if (m_received.isEmpty() && !Receive(waitMs))
        Close();
    const QByteArray taken = m_received.left(maxBytes);
    m_received.remove(0, taken.size());
    return taken;
}

QByteArray LocalSocket::ReadLine()
{
    const qsizetype end = m_received.indexOf('\n');
    if (end < 0)
        return {};
    const QByteArray line = m_received.left(end + 1);
    m_received.remove(0, end + 1);
    return line;
}

void LocalSocket::Close()
{
    if (m_fd < 0)
        return;
    if (m_notifier) {
        // It may be the one calling: let it go once it has returned.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    ::close(m_fd);
    m_fd = -1;
    emit disconnected();
}

}  // namespace platform
