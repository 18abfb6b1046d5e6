#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace platform {

// One end of a stream connection over a local (AF_UNIX) socket. The descriptor is non-blocking
// and closed on exec; every wait is bounded by the caller. A socket made by connectTo is read
// with bounded waits; one a LocalServer accepted is watched by the event loop instead and says
// readyRead as bytes come.
class LocalSocket final : public QObject {
    Q_OBJECT
public:
    explicit LocalSocket(QObject* parent = nullptr);
    ~LocalSocket() override;

    // The file a socket name stands for: a bare name lives in the temporary folder.
    static QString FullPath(const QString& name);
    // A socket's address has room for the path (encoded for the file system).
    static bool PathFits(const QByteArray& path);

    // Connects to the socket at `name`, waiting at most waitMs while its listener's queue is
    // full; false when nobody listens there (or nothing is there).
    bool ConnectTo(const QString& name, int waitMs);
    bool IsConnected() const { return m_fd >= 0; }
    // Sends all of bytes, waiting at most waitMs for room; false when the other end went away
    // or no room came.
    bool Write(const QByteArray& bytes, int waitMs);
    // Up to maxBytes of what came, waiting at most waitMs for some; "" when nothing came or the
    // other end closed (the socket is then no longer connected).
    QByteArray Read(qsizetype maxBytes, int waitMs);
    // What came and was not taken yet, for a watched socket.
    qsizetype BytesAvailable() const { return m_received.size(); }
    bool CanReadLine() const { return m_received.contains('\n'); }
    // Takes the first whole line, its '\n' included; "" when there is none.
    QByteArray ReadLine();
    // Ends the connection; a watched socket says disconnected.
    void Close();

signals:
    void readyRead();
    void disconnected();

private:
    friend class LocalServer;
    // Takes an accepted connection and watches it.
    LocalSocket(int fd, QObject* parent);
    // Reads once what the descriptor has; false when the other end closed or it failed.
    bool Receive(int waitMs);

    int m_fd = -1;
    QByteArray m_received;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace platform
