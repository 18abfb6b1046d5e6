#include "platform/AccessibilityBus.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets the two variables for one case and puts them back afterwards.
struct BusEnvironment {
    QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    ~BusEnvironment()
    {
        hadAddress ? qputenv("DBUS_SESSION_BUS_ADDRESS", address) : qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        hadRuntime ? qputenv("XDG_RUNTIME_DIR", runtime) : qunsetenv("XDG_RUNTIME_DIR");
    }
};

}  // namespace

// No address and no socket in the runtime folder: the address is set to one that refuses
// every connection (libdbus would otherwise start a bus), and the screen reader question gets
// no answer at once. A bus named in either way is left as it is.
TEST(AccessibilityBus, AutolaunchIsPreventedOnlyWhereThereIsNoBus)
{
    BusEnvironment saved;
    QTemporaryDir withSocket;
    QTemporaryDir withoutSocket;
    QFile socket(withSocket.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    const struct {
        const char* address;  // null: unset
        QString runtime;      // empty: unset
        const char* expected;  // null: unset afterwards
    } cases[] = {
        {nullptr, QString(), "disabled:"},
        {nullptr, withoutSocket.path(), "disabled:"},
        {nullptr, withSocket.path(), nullptr},
        {"unix:path=/run/user/1000/bus", QString(), "unix:path=/run/user/1000/bus"},
    };
    for (const auto& c : cases) {
        c.address ? qputenv("DBUS_SESSION_BUS_ADDRESS", c.address) : qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        c.runtime.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", c.runtime.toUtf8());
        platform::preventBusAutolaunch();
        if (c.expected)
            EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(c.expected)) << qPrintable(c.runtime);
        else
            EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) << qPrintable(c.runtime);
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    EXPECT_EQ(platform::screenReaderFlag(5000), platform::ScreenReaderFlag::NoAnswer);
}
