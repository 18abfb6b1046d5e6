#include "web/LinuxInetPlatform.h"

#include <algorithm>

#include <ifaddrs.h>
#include <net/if.h>

namespace {

// An interface other than the loopback that is up and has a carrier.
bool anyOperational(const QList<unsigned>& interfaces)
{
    return std::any_of(interfaces.begin(), interfaces.end(), [](unsigned f) {
        return !(f & IFF_LOOPBACK) && (f & IFF_UP) && (f & IFF_RUNNING);
    });
}

bool environmentNamesProxy()
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

}  // namespace

QList<unsigned> LinuxInetPlatform::SystemInterfaceFlags()
{
    // Every interface comes at least once (its link entry), with or without an address; one
    // with addresses comes once more for each, with the same flags.
    QList<unsigned> flags;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return flags;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        flags.append(entry->ifa_flags);
    ::freeifaddrs(list);
    return flags;
}

QList<unsigned> LinuxInetPlatform::InterfaceFlags() const
{
    return SystemInterfaceFlags();
}

bool LinuxInetPlatform::Is_EthernetOperational()
{
    return anyOperational(InterfaceFlags());
}

bool LinuxInetPlatform::Get_ConnectedState(int& flags)
{
    flags = 0;
    const QList<unsigned> interfaces = InterfaceFlags();
    if (std::any_of(interfaces.begin(), interfaces.end(), [](unsigned f) { return !(f & IFF_LOOPBACK); }))
        flags |= kConfigured;
    if (environmentNamesProxy())
        flags |= kProxy;
    if (anyOperational(interfaces))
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
