#pragma once

#include <QProcess>
#include <QString>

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

private:
    QString m_folder;
    QString m_why;
    bool m_brokenSound;
    QProcess m_process;
    QByteArray m_oldAddress;
    bool m_hadAddress = false;
};
