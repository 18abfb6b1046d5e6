/*
 * Runs a Speech Dispatcher of the tests' own and a relay that can hold back connections to a
 * server socket. The dispatcher keeps its configuration, logs, socket and process file in one
 * given folder; start() writes them, waits for the socket and only then points SPEECHD_ADDRESS at
 * it, and the destructor stops the daemon and restores the variable. The relay listens on a second
 * socket and accepts clients at once, but connects them to the target only after release(). Its
 * threads share two flags through a State object, and its destructor raises the quit flag and
 * joins them.
 */
#include "tests/speech/PrivateSpeechDispatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    // qgetenv() gives an empty array for both an unset and an empty variable, so this flag is
    // needed to restore the right one of the two.
    m_hadAddress = qEnvironmentVariableIsSet("SPEECHD_ADDRESS");
    m_oldAddress = qgetenv("SPEECHD_ADDRESS");
}

PrivateSpeechDispatcher::~PrivateSpeechDispatcher()
{
    if (m_process.state() != QProcess::NotRunning) {
        // A daemon whose sound output failed does not leave on a polite request.
        m_process.terminate();
        // Two seconds for a polite end, then a kill with up to five more, so the destructor's wait
        // is bounded.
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

// On failure the reason is left in m_why and SPEECHD_ADDRESS stays as it was. The call blocks
// until the socket exists or the attempt is given up.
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
    // The module's file may be empty, but the AddModule line below names it, so it is created.
    writeText(conf + QStringLiteral("/modules/espeak-ng.conf"), QString());
    // Both values go into a single arg() call, so a percent sign in the log path is not taken for
    // a placeholder. The sound output is either ALSA's null device, which needs no hardware, or an
    // OSS device that does not exist.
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
    // "-s" keeps the daemon in the foreground, so m_process stays the real server and can be
    // watched and stopped.
    m_process.setArguments({QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"),
                            QStringLiteral("-c"), QStringLiteral("unix_socket"), QStringLiteral("-S"),
                            socketPath(), QStringLiteral("-C"), conf, QStringLiteral("-L"), logs,
                            QStringLiteral("-P"), m_folder + QStringLiteral("/sd.pid")});
    // Merged so that the readAll() below also picks up what the daemon wrote to its error output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_why = QStringLiteral("speech-dispatcher did not start: ") + m_process.errorString();
        return false;
    }
    // At least a minute, longer on a busy machine: a bound for a daemon that never comes up.
    for (int round = 0; !QFileInfo::exists(socketPath()); ++round) {
        // Gives up early when the daemon has ended; otherwise 3000 rounds of 20 milliseconds make
        // the minute.
        if (m_process.state() == QProcess::NotRunning || round >= 3000) {
            m_why = QStringLiteral("speech-dispatcher made no socket: ") +
                    QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        QThread::msleep(20);
    }
    qputenv("SPEECHD_ADDRESS", QFile::encodeName(QStringLiteral("unix_socket:") + socketPath()));
    return true;
}

// Shared with the threads by pointer, so they never need the SlowRelay object itself.
struct SlowRelay::State {
    std::atomic<bool> quit{false};
    std::atomic<bool> released{false};
    std::vector<std::thread> threads;
};

namespace {

// Returns a connected socket that the caller must close, or -1 after closing its own.
int connectTo(const QByteArray& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The structure starts out zeroed and its last byte is never written, so the path stays
    // terminated.
    memcpy(addr.sun_path, path.constData(), qMin<size_t>(path.size(), sizeof(addr.sun_path) - 1));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// Copies both ways until either side closes or the relay ends.
void pass(int a, int b, const std::atomic<bool>& quit)
{
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[4096];
    while (!quit.load()) {
        // The 50 millisecond limit lets the loop notice quit while both sides are silent.
        if (poll(fds, 2, 50) < 0)
            return;
        for (int i = 0; i < 2; ++i) {
            // A hang-up is read like data: what is still waiting gets passed on first, and then
            // read() returns 0 and ends the copying.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n <= 0 || write(fds[1 - i].fd, buffer, static_cast<size_t>(n)) != n)
                return;
        }
    }
}

}  // namespace

SlowRelay::SlowRelay(const QString& path, const QString& target)
    : m_path(path), m_state(std::make_shared<State>())
{
    const QByteArray local = QFile::encodeName(path);
    m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, local.constData(), qMin<size_t>(local.size(), sizeof(addr.sun_path) - 1));
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(m_listener, 8) != 0) {
        if (m_listener >= 0)
            close(m_listener);
        // Marks the relay as not listening; no thread is started then, and the destructor has
        // nothing to join or close.
        m_listener = -1;
        return;
    }
    const int listener = m_listener;
    const QByteArray remote = QFile::encodeName(target);
    m_state->threads.emplace_back([state = m_state, listener, remote] {
        std::vector<std::thread> clients;
        while (!state->quit.load()) {
            pollfd p{listener, POLLIN, 0};
            // Waiting in poll() rather than in accept() keeps the thread able to see quit when no
            // client comes.
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            clients.emplace_back([state, client, remote] {
                // The client is already connected here but gets no reply until release(). If quit
                // ends the wait instead, pass() returns at once.
                while (!state->released.load() && !state->quit.load())
                    QThread::msleep(10);
                const int server = connectTo(remote);
                if (server >= 0) {
                    pass(client, server, state->quit);
                    close(server);
                }
                close(client);
            });
        }
        for (std::thread& t : clients)
            t.join();
    });
}

void SlowRelay::release()
{
    // The flag is never lowered again, so clients that connect later are passed through without a
    // delay.
    m_state->released = true;
}

SlowRelay::~SlowRelay()
{
    // The order matters: the threads end only once quit is set, and the listener may be closed
    // only after the join, because the accepting thread polls it until then.
    m_state->quit = true;
    for (std::thread& t : m_state->threads)
        t.join();
    if (m_listener >= 0)
        close(m_listener);
}
