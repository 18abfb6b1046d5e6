#include "platform/AccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>

namespace platform {

ScreenReaderFlag screenReaderFlag(int timeoutMs)
{
    // Without an address and without the user's bus socket, libdbus would start a bus of its
    // own for the display (autolaunch): there is no desktop bus to ask then.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        !QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus")))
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
