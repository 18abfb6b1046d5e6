#include "web/LinuxInetPlatform.h"

#include <QNetworkInterface>

namespace {

bool environmentNamesProxy()
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

}  // namespace

bool LinuxInetPlatform::Is_EthernetOperational()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto f = iface.flags();
        if (!(f & QNetworkInterface::IsLoopBack) && (f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning))
            return true;
    }
    return false;
}

bool LinuxInetPlatform::Get_ConnectedState(int& flags)
{
    flags = 0;
    bool configured = false;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces)
        if (!(iface.flags() & QNetworkInterface::IsLoopBack))
            configured = true;
    if (configured)
        flags |= kConfigured;
    if (environmentNamesProxy())
        flags |= kProxy;
    if (Is_EthernetOperational())
        flags |= kLan;
    return (flags & kLan) != 0;
}

bool LinuxInetPlatform::Set_ConnectedState(bool online)
{
    // There is no offline mode to leave, and none to enter.
    return online;
}

bool LinuxInetPlatform::Enum_Entries(QStringList& entries)
{
    entries.clear();
    return true;
}

int LinuxInetPlatform::Dial(const QString&, bool, quintptr& handle)
{
    handle = 0;
    return kNoEntryError;
}

bool LinuxInetPlatform::Enum_Connections(QList<quintptr>& handles)
{
    handles.clear();
    return true;
}
