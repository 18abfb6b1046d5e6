/*
 * Keeps a snapshot of the connection state and dials or hangs up through a replaceable platform
 * object. Initialize fills the snapshot from the platform's flags, and the phonebook and hang-up
 * paths then rely on it. Dial refreshes it first; Get_Entries called alone sees no phonebook until
 * Initialize has run.
 */
#include "web/CInetConnect.h"

#include "web/LinuxInetPlatform.h"

namespace {

InetPlatform& thisMachine()
{
    // Built on first use and shared by every instance until the program ends.
    static LinuxInetPlatform platform;
    return platform;
}

}  // namespace

CInetConnect::CInetConnect() : m_platform(&thisMachine()) {}

void CInetConnect::Set_Platform(InetPlatform* platform)
{
    // The pointer is borrowed, so a platform passed in must outlive its use here.
    m_platform = platform ? platform : &thisMachine();
}

bool CInetConnect::Initialize()
{
    int flags = 0;
    if (m_platform->Get_ConnectedState(flags)) {
        m_modem = flags & InetPlatform::kModem;
        m_lan = flags & InetPlatform::kLan;
        m_connected = m_modem || m_lan || IsRasConnection();
    } else {
        m_modem = false;
        m_lan = m_connected = IsLanActive();
    }
    // Also runs at the start of Dial; an earlier handle is forgotten, and HangUp then enumerates
    // the connections instead.
    m_handle = 0;
    m_proxy = flags & InetPlatform::kProxy;
    m_rasInstalled = flags & InetPlatform::kRasInstalled;
    m_offline = flags & InetPlatform::kOffline;
    m_configured = flags & InetPlatform::kConfigured;
    // Connected but flagged offline: the flag stays set only if switching online fails.
    if (m_connected && m_offline)
        m_offline = !SetOnline(true);
    return m_connected;
}

bool CInetConnect::IsLanActive()
{
    return m_platform->Is_EthernetOperational();
}

bool CInetConnect::IsRasConnection()
{
    return m_platform->Is_RemoteConnection();
}

bool CInetConnect::SetOnline(bool enable)
{
    return m_platform->Set_ConnectedState(enable);
}

int CInetConnect::Get_Entries(QStringList& entries)
{
    entries.clear();
    if (!m_rasInstalled)
        return 0;
    QStringList found;
    if (!m_platform->Enum_Entries(found))
        return 0;
    for (QString& name : found) {
        // Cuts the name at its first NUL so that Dial's exact comparison can match.
        const qsizetype nul = name.indexOf(QChar(0));
        if (nul >= 0)
            name.truncate(nul);
    }
    entries = found;
    return static_cast<int>(entries.size());
}

int CInetConnect::Dial(const QString& connection_name, bool auto_dial)
{
    Initialize();
    if (m_lan)
        return kLanInUse;
    if (m_connected)
        return kAlreadyConnected;
    QStringList entries;
    if (Get_Entries(entries) <= 0)
        return kNoEntry;
    QString name = entries.contains(connection_name) ? connection_name : QString();
    bool unattended = auto_dial;
    if (name.isEmpty()) {
        // An unknown name with one entry dials that entry unattended, even without auto_dial; with
        // two, the name stays empty and unattended is false.
        unattended = entries.size() == 1;
        if (unattended)
            name = entries.first();
    }
    return m_platform->Dial(name, unattended, m_handle);
}

int CInetConnect::HangUp()
{
    if (m_handle != 0) {
        m_platform->HangUp(m_handle);
        m_handle = 0;
        return 0;
    }
    if (!m_rasInstalled)
        return 0;
    QList<quintptr> connections;
    if (!m_platform->Enum_Connections(connections))
        return 0;
    for (quintptr c : connections)
        m_platform->HangUp_Connection(c);
    return 0;
}
