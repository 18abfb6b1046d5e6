#include "shell/SingleInstance.h"

#include "core/GlobalDef.h"
#include "platform/LocalServer.h"
#include "platform/LocalSocket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    return platform::LocalSocket::PathFits(QFile::encodeName(path)) ? path : QString();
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
    // The socket goes before the lock does, so it never takes a later copy's socket with it.
    delete m_server;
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
    // Beside the socket, a bare name's in the temporary folder too.
    const QString path = platform::LocalSocket::FullPath(m_name) + QStringLiteral(".lock");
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
    platform::LocalSocket socket;
    QByteArray answer;
    bool said = false;
    for (int round = 0; round <= (first ? 0 : g_waitRounds); ++round) {
        if (round > 0 && TakeLock())
            return false;  // the running copy has ended: this one is the first now
        if (!socket.IsConnected()) {
            if (!socket.ConnectTo(m_name, kWaitMs)) {
                if (first)
                    return false;  // nobody listens: a socket left by a copy that died, or none
                // The copy holding the lock is only starting to listen.
                QThread::msleep(kWaitMs / 10);
                continue;
            }
            socket.Write(kRequest, kWaitMs);
        }
        while (answer.size() < kAnswer.size()) {
            const QByteArray part = socket.Read(kAnswer.size() - answer.size(), kWaitMs);
            if (part.isEmpty())
                break;
            answer += part;
        }
        if (answer == kAnswer)
            return true;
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
    // The socket left by a copy that died gives way: nobody answered HandOver on it.
    m_server = new platform::LocalServer(this);
    if (!m_server->Listen(m_name)) {
        delete m_server;
        m_server = nullptr;
        GlobalDef::Log(QStringLiteral("mainform:instance: cannot listen on ") + m_name);
        return false;
    }
    connect(m_server, &platform::LocalServer::newConnection, this, [this](platform::LocalSocket* client) {
        connect(client, &platform::LocalSocket::readyRead, this, [this, client] {
            // Only the one request exists; anything else on the socket is ignored.
            while (client->CanReadLine()) {
                if (client->ReadLine() == kRequest) {
                    client->Write(kAnswer, 0);
                    emit bringForwardRequested();
                }
            }
            if (client->BytesAvailable() > 64)
                client->Close();
        });
    });
    return true;
}

}  // namespace shell
