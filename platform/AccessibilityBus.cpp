#include "platform/AccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>

namespace platform {

bool hasSessionBus()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
           || (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")));
}

void preventBusAutolaunch()
{
    if (!hasSessionBus())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

ScreenReaderFlag screenReaderFlag(int timeoutMs)
{
    // Without an address and without the user's bus socket, libdbus would start a bus of its
    // own for the display (autolaunch): there is no desktop bus to ask then.
    if (!hasSessionBus() || qgetenv("DBUS_SESSION_BUS_ADDRESS") == "disabled:")
        return ScreenReaderFlag::NoAnswer;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return ScreenReaderFlag::NoAnswer;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    // Never started on demand: a status service that is not running has nothing to say.
    ask.setAutoStartService(false);
    const QDBusMessage reply = bus.call(ask, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return ScreenReaderFlag::NoAnswer;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Bool)
        return ScreenReaderFlag::NoAnswer;
    return value.toBool() ? ScreenReaderFlag::On : ScreenReaderFlag::Off;
}

}  // namespace platform
