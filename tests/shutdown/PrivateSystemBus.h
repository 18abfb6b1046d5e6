#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

class ScopedEnv;

// A dbus-daemon of the test's own, on a socket in a temporary folder, standing in for the
// system bus: DBUS_SYSTEM_BUS_ADDRESS names it while the object lives. The fake logind
// (shutdown-fake-logind) is started on it on request.
class PrivateSystemBus {
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    bool IsUp() const { return m_up; }
    // Starts the fake logind with these options (besides its record file); true once it owns
    // its name.
    bool StartLogind(const QStringList& options = {});
    // What the fake logind received, one line a call.
    QStringList Calls() const;
    // Points DBUS_SYSTEM_BUS_ADDRESS at a socket in our folder that nobody listens on.
    void PointAtNothing();

    // Calls one of the library's exports; ends the test program first when
    // DBUS_SYSTEM_BUS_ADDRESS does not name a socket in our folder, so that no test can ever
    // reach the machine's real bus.
    int32_t Ask(int32_t (*exportedFunction)(int32_t), int32_t force) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_logind;
    std::unique_ptr<ScopedEnv> m_address;
    bool m_up = false;
};
