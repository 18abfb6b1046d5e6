#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace shell {

// One running copy per program folder: a second start asks the first to come forward over a
// local socket and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket name for a program folder (per user and folder, so separate folders, as the
    // tests use, run side by side).
    static QString ServerName(const QString& programFolder);
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    // True when a running copy took the request; this copy then ends.
    bool HandOver();
    // Listens for later starts; false when the name cannot be taken.
    bool Listen();

signals:
    void bringForwardRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace shell
