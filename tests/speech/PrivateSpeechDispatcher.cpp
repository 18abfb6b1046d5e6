#include "tests/speech/PrivateSpeechDispatcher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {
bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}
}  // namespace

PrivateSpeechDispatcher::PrivateSpeechDispatcher(const QString& folder, bool brokenSound)
    : m_folder(folder), m_brokenSound(brokenSound)
{
    m_hadAddress = qEnvironmentVariableIsSet("SPEECHD_ADDRESS");
    m_oldAddress = qgetenv("SPEECHD_ADDRESS");
}

PrivateSpeechDispatcher::~PrivateSpeechDispatcher()
{
    if (m_process.state() != QProcess::NotRunning) {
        // A daemon whose sound output failed does not leave on a polite request.
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    if (m_hadAddress)
        qputenv("SPEECHD_ADDRESS", m_oldAddress);
    else
        qunsetenv("SPEECHD_ADDRESS");
}

QString PrivateSpeechDispatcher::socketPath() const
{
    return m_folder + QStringLiteral("/sd.sock");
}

bool PrivateSpeechDispatcher::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
    if (program.isEmpty()) {
        m_why = QStringLiteral("speech-dispatcher is not installed");
        return false;
    }
    const QString conf = m_folder + QStringLiteral("/conf");
    const QString logs = m_folder + QStringLiteral("/log");
    QDir().mkpath(conf + QStringLiteral("/modules"));
    QDir().mkpath(logs);
    writeText(conf + QStringLiteral("/modules/espeak-ng.conf"), QString());
    writeText(conf + QStringLiteral("/speechd.conf"),
              QStringLiteral("LogLevel 1\n"
                             "LogDir \"%1\"\n"
                             "%2"
                             "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                             "DefaultModule espeak-ng\n"
                             "DefaultLanguage \"en\"\n")
                  .arg(logs, m_brokenSound ? QStringLiteral("AudioOutputMethod \"oss\"\n"
                                                            "AudioOSSDevice \"/nonexistent/dsp\"\n")
                                           : QStringLiteral("AudioOutputMethod \"alsa\"\n"
                                                            "AudioALSADevice \"null\"\n")));
    m_process.setProgram(program);
    m_process.setArguments({QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"),
                            QStringLiteral("-c"), QStringLiteral("unix_socket"), QStringLiteral("-S"),
                            socketPath(), QStringLiteral("-C"), conf, QStringLiteral("-L"), logs,
                            QStringLiteral("-P"), m_folder + QStringLiteral("/sd.pid")});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_why = QStringLiteral("speech-dispatcher did not start: ") + m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(socketPath())) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_why = QStringLiteral("speech-dispatcher made no socket: ") +
                    QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        QThread::msleep(20);
    }
    qputenv("SPEECHD_ADDRESS", QFile::encodeName(QStringLiteral("unix_socket:") + socketPath()));
    return true;
}
