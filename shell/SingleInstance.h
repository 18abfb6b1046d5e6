#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace shell {

// One running copy per program folder: a second start asks the first to come forward over a
// local socket and ends once the first has answered. The socket lives in a folder only this
// user can write ($XDG_RUNTIME_DIR), so nobody else can stand in for the running copy.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket's path for a program folder (per user and folder, so separate folders, as the
    // tests use, run side by side); "" when no private folder can hold it.
    static QString ServerName(const QString& programFolder);
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    // True when a running copy took the request and answered; this copy then ends. A socket
    // nobody listens on is a stale one of ours; one whose listener does not answer is left
    // alone, and this copy runs without listening.
    bool HandOver();
    // Listens for later starts; false when the name cannot be taken.
    bool Listen();

signals:
    void bringForwardRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
    bool m_busy = false;  // something else answers on the socket
};

}  // namespace shell
