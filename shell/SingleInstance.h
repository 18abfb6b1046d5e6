#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace platform {
class LocalServer;
}

namespace shell {

// One running copy per program folder: a second start asks the first to come forward over a
// local socket and ends once the first has answered. The socket lives in a folder only this
// user can write ($XDG_RUNTIME_DIR), so nobody else can stand in for the running copy.
//
// The running copy also holds a lock beside the socket (flock, released when it ends, however
// it ends). A second start that finds the lock held never runs as a second program: it waits
// for the running copy's answer (a copy stopped or busy for a while answers once it goes on),
// or for the lock to be let go, and ends when neither comes within a bounded number of waits.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket's path for a program folder (per user and folder, so separate folders, as the
    // tests use, run side by side); "" when no private folder can hold it.
    static QString ServerName(const QString& programFolder);
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;
    // True when a running copy took the request and answered; this copy then ends. A socket
    // nobody listens on is a stale one of ours; one whose listener does not answer while no
    // copy of ours holds the lock is someone else's: it is left alone, and this copy runs
    // without listening. When a copy of ours holds the lock but never answers, false, and
    // NoAnswer() tells this copy to end.
    bool HandOver();
    // A copy of ours runs (it holds the lock) but did not answer within the bound.
    bool NoAnswer() const { return m_noAnswer; }
    // Listens for later starts; false when the name or the lock cannot be taken.
    bool Listen();

    // Said on the standard error while a second start waits for a copy that does not answer.
    static const char* WaitingLine();
    // Tests: how many waits of 2 s a second start gives a copy that holds the lock (15).
    static void SetWaitRoundsForTests(int rounds);
    // Tests: called after each wait that brought no answer from a copy holding the lock.
    static void SetWaitHookForTests(std::function<void(int round)> hook);

signals:
    void bringForwardRequested();

private:
    QString m_name;
    // Takes the lock beside the socket; true when this copy holds it.
    bool TakeLock();

    platform::LocalServer* m_server = nullptr;
    bool m_busy = false;  // something else answers on the socket
    bool m_noAnswer = false;
    int m_lock = -1;
};

}  // namespace shell
