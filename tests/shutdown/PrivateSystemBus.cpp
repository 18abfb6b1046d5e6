/*
 * Runs a dbus-daemon in a temporary folder, points the system bus variable at its socket and
 * checks that variable before each library call. The constructor writes the configuration, starts
 * the daemon and marks the bus as up only after the daemon has printed the expected address; the
 * fake logind can be started only after that. Logind records its calls in a file of the same
 * folder, which Calls reads back. The destructor stops logind before the daemon it is connected
 * to.
 */
#include "PrivateSystemBus.h"

#include "tests/support/ScopedEnv.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kAddressVariable = "DBUS_SYSTEM_BUS_ADDRESS";

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

}  // namespace

PrivateSystemBus::PrivateSystemBus()
{
    if (!m_dir.isValid())
        return;
    const QString socket = m_dir.filePath(QStringLiteral("system_bus_socket"));
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <listen>unix:path=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow user=\"*\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "    <allow send_destination=\"*\"/>\n"
                   "    <allow receive_sender=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(socket)
                   .toUtf8());
    file.close();

    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(10000))
        return;
    // A read may deliver part of a line, so this waits until a whole one is there, or until ten
    // seconds pass without output or the process ends.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    const QByteArray address = m_daemon.readLine().trimmed();
    // The daemon appends a guid to the printed address, so only the beginning is compared. The
    // variable gets the bare path, since Ask turns away an address with a comma.
    if (!address.startsWith("unix:path=" + socket.toUtf8()))
        return;
    m_address = std::make_unique<ScopedEnv>(kAddressVariable, QByteArray("unix:path=") + socket.toUtf8());
    m_up = true;
}

PrivateSystemBus::~PrivateSystemBus()
{
    stop(m_logind);
    stop(m_daemon);
}

bool PrivateSystemBus::StartLogind(const QStringList& options)
{
    if (!m_up)
        return false;
    m_logind.start(QStringLiteral(FERLANE_FAKE_LOGIND),
                   QStringList{QStringLiteral("--record"), m_dir.filePath(QStringLiteral("calls"))} + options);
    if (!m_logind.waitForStarted(10000))
        return false;
    while (!m_logind.canReadLine() && m_logind.waitForReadyRead(10000)) {
    }
    return m_logind.readLine().trimmed() == "ready";
}

QStringList PrivateSystemBus::Calls() const
{
    QFile file(m_dir.filePath(QStringLiteral("calls")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void PrivateSystemBus::PointAtNothing()
{
    qputenv(kAddressVariable, "unix:path=" + m_dir.filePath(QStringLiteral("nobody_listens")).toUtf8());
}

int32_t PrivateSystemBus::Ask(int32_t (*exportedFunction)(int32_t), int32_t force) const
{
    const QByteArray address = qgetenv(kAddressVariable);
    // The closing slash keeps a sibling folder whose name merely starts like ours from matching.
    const QByteArray ours = "unix:path=" + m_dir.path().toUtf8() + "/";
    // A semicolon would add a second address to fall back on, a comma further keys, and "/.."
    // could climb out of the folder.
    if (!m_up || !address.startsWith(ours) || address.contains(',') || address.contains(';') ||
        address.contains("/..")) {
        std::fprintf(stderr, "Refusing to run: %s is \"%s\", not a socket of this test's own bus.\n",
                     kAddressVariable, address.constData());
        std::abort();
    }
    return exportedFunction(force);
}
