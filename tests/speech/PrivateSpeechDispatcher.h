#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// A speech-dispatcher of the test's own: its configuration, socket and logs in a temporary
// folder, the espeak-ng module, sound to the ALSA "null" device (or, with `brokenSound`, to a
// sound device that does not exist, as on a machine without one). SPEECHD_ADDRESS points at it
// while it runs.
class PrivateSpeechDispatcher {
public:
    explicit PrivateSpeechDispatcher(const QString& folder, bool brokenSound = false);
    ~PrivateSpeechDispatcher();

    // False (and why()) when the daemon does not come up.
    bool start();
    QString why() const { return m_why; }
    QString socketPath() const;
    qint64 pid() const { return m_process.processId(); }

private:
    QString m_folder;
    QString m_why;
    bool m_brokenSound;
    QProcess m_process;
    QByteArray m_oldAddress;
    bool m_hadAddress = false;
};

// A socket in front of a daemon that answers nothing until release() and then passes
// everything through: a daemon that is slow to come up, as one started on demand. The test
// decides when it comes up, so nothing depends on how fast the machine is.
class SlowRelay {
public:
    SlowRelay(const QString& path, const QString& target);
    ~SlowRelay();
    bool listening() const { return m_listener >= 0; }
    QString path() const { return m_path; }
    void release();

private:
    struct State;
    QString m_path;
    int m_listener = -1;
    std::shared_ptr<State> m_state;
};
