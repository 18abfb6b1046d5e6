#include "libs/shutdown/Tesmoor.h"

#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Without a bus to talk to, every request comes back as "not active" at once, whatever the
// address names; the program that asked goes on. Each address is a place in the test's own
// folder or no place at all, so no request can reach the machine's bus.
TEST(TesmoorWithoutBus, EveryRequestIsNotActiveAndReturns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainFile = dir.filePath(QStringLiteral("not-a-socket"));
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray addresses[] = {
        "unix:path=" + dir.filePath(QStringLiteral("nobody-listens")).toUtf8(),
        "unix:path=" + plainFile.toUtf8(),
        "no-such-transport:x=1",
        "unix:",
    };
    for (const QByteArray& address : addresses) {
        const ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", address);
        for (const auto request : {tmLogoff, tmReboot, tmShutdown, tmPoweroff}) {
            for (const int32_t force : {0, 1})
                EXPECT_EQ(request(force), TM_ERROR_SERVICE_NOT_ACTIVE) << address.constData() << " force " << force;
        }
    }
}

}  // namespace
