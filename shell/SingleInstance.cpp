#include "shell/SingleInstance.h"

#include "core/GlobalDef.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace shell {

namespace {
// What hot key 1 asks of the running copy, and its answer.
const QByteArray kRequest = QByteArrayLiteral("hotkey 1\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kWaitMs = 2000;
// How many waits of kWaitMs a copy holding the lock has to answer: about 30 s.
int g_waitRounds = 15;
std::function<void(int)> g_waitHook;

// A folder only this user can put a socket into: our own, and writable by nobody else.
bool privateFolder(const QString& folder)
{
    struct stat st {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString socketIn(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    // The socket's address has room for this many bytes.
    return QFile::encodeName(path).size() < static_cast<qsizetype>(sizeof(sockaddr_un{}.sun_path)) ? path : QString();
}
}  // namespace

QString SingleInstance::ServerName(const QString& programFolder)
{
    const QByteArray hash = QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString name = QStringLiteral("ferlane-%1").arg(QString::fromLatin1(hash));
    // The session's own runtime folder; without one a folder of ours under /tmp, made private
    // here and taken only when nobody else made it first; then the program folder itself.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (privateFolder(runtime))
        if (const QString path = socketIn(runtime, name); !path.isEmpty())
            return path;
    const QString own = QDir::tempPath() + QStringLiteral("/ferlane-%1").arg(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (privateFolder(own))
        if (const QString path = socketIn(own, name); !path.isEmpty())
            return path;
    if (privateFolder(programFolder))
        if (const QString path = socketIn(programFolder, QStringLiteral(".ferlane-socket")); !path.isEmpty())
            return path;
    return {};
}

SingleInstance::SingleInstance(QString serverName, QObject* parent) : QObject(parent), m_name(std::move(serverName)) {}

SingleInstance::~SingleInstance()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

const char* SingleInstance::WaitingLine()
{
    return "ferlane: another copy runs but does not answer yet; waiting for it";
}

void SingleInstance::SetWaitRoundsForTests(int rounds)
{
    g_waitRounds = rounds;
}

void SingleInstance::SetWaitHookForTests(std::function<void(int round)> hook)
{
    g_waitHook = std::move(hook);
}

bool SingleInstance::TakeLock()
{
    if (m_lock >= 0)
        return true;
    // A bare name lives in the temporary folder, as the local socket's does.
    const QString path = (QDir::isAbsolutePath(m_name) ? m_name : QDir::tempPath() + QLatin1Char('/') + m_name) +
                         QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lock = fd;
    return true;
}

bool SingleInstance::HandOver()
{
    m_busy = false;
    m_noAnswer = false;
    if (m_name.isEmpty())
        return false;
    // Without the lock held elsewhere no copy of ours runs: this is the first, whatever
    // listens on the socket.
    const bool first = TakeLock();
    QLocalSocket socket;
    QByteArray answer;
    bool said = false;
    for (int round = 0; round <= (first ? 0 : g_waitRounds); ++round) {
        if (round > 0 && TakeLock())
            return false;  // the running copy has ended: this one is the first now
        if (socket.state() != QLocalSocket::ConnectedState) {
            socket.abort();
            socket.connectToServer(m_name);
            if (!socket.waitForConnected(kWaitMs)) {
                if (first)
                    return false;  // nobody listens: a socket left by a copy that died, or none
                // The copy holding the lock is only starting to listen.
                QThread::msleep(kWaitMs / 10);
                continue;
            }
            socket.write(kRequest);
            socket.waitForBytesWritten(kWaitMs);
        }
        while (answer.size() < kAnswer.size() && socket.waitForReadyRead(kWaitMs))
            answer += socket.read(kAnswer.size() - answer.size());
        if (answer == kAnswer) {
            socket.disconnectFromServer();
            return true;
        }
        if (!first && !said) {
            std::fprintf(stderr, "%s\n", WaitingLine());
            said = true;
        }
        if (!first && g_waitHook)
            g_waitHook(round);
    }
    if (!first) {
        m_noAnswer = true;
        GlobalDef::Log(QStringLiteral("mainform:instance: the running copy holds ") + m_name +
                       QStringLiteral(" but does not answer; this copy ends"));
        return false;
    }
    // Something listens but is not a copy of ours that answers: it never sends this one away.
    m_busy = true;
    GlobalDef::Log(QStringLiteral("mainform:instance: the socket ") + m_name +
                   QStringLiteral(" did not answer; this copy runs on its own"));
    return false;
}

bool SingleInstance::Listen()
{
    if (m_name.isEmpty() || m_busy || m_noAnswer || !TakeLock())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a copy that died: nobody answered HandOver, so it is stale.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                // Only the one request exists; anything else on the socket is ignored.
                while (client->canReadLine()) {
                    if (client->readLine(64) == kRequest) {
                        client->write(kAnswer);
                        emit bringForwardRequested();
                    }
                }
                if (client->bytesAvailable() > 64)
                    client->abort();
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace shell
