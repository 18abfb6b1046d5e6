#pragma once

#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;

namespace platform {

class LocalSocket;

// Listens on a local (AF_UNIX) stream socket at a path, driven by the event loop: accepting and
// reading never block. The socket file is readable and writable by this user alone. Only a stale
// socket of this user's gives way to it; a symlink, a file of any other kind, or another user's
// socket at the path is left alone and the listen fails. The file goes when the server does,
// unless something else has taken the path since.
class LocalServer final : public QObject {
    Q_OBJECT
public:
    explicit LocalServer(QObject* parent = nullptr);
    ~LocalServer() override;

    // A bare name lives in the temporary folder.
    bool Listen(const QString& name);
    void Close();

signals:
    // A client connected; the socket is the server's child and goes once the client leaves.
    void newConnection(platform::LocalSocket* client);

private:
    void Accept();

    int m_fd = -1;
    QByteArray m_path;
    // The socket file as it was placed, so that only it is ever removed.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace platform
