#include "shell/SingleInstance.h"

#include "core/GlobalDef.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace shell {

namespace {
// What hot key 1 asks of the running copy, and its answer.
const QByteArray kRequest = QByteArrayLiteral("hotkey 1\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kWaitMs = 2000;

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

bool SingleInstance::HandOver()
{
    m_busy = false;
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kWaitMs))
        return false;  // nobody listens: a socket left by a copy that died, or none
    socket.write(kRequest);
    QByteArray answer;
    if (socket.waitForBytesWritten(kWaitMs)) {
        while (answer.size() < kAnswer.size() && socket.waitForReadyRead(kWaitMs))
            answer += socket.read(kAnswer.size() - answer.size());
    }
    if (answer == kAnswer) {
        socket.disconnectFromServer();
        return true;
    }
    // Something listens but is not a copy of ours that answers: it never sends this one away.
    m_busy = true;
    GlobalDef::Log(QStringLiteral("mainform:instance: the socket ") + m_name +
                   QStringLiteral(" did not answer; this copy runs on its own"));
    return false;
}

bool SingleInstance::Listen()
{
    if (m_name.isEmpty() || m_busy)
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
