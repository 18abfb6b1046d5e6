#pragma once

#include "web/InetPlatform.h"

#include <QString>
#include <QStringList>

// How this computer reaches the Internet (modem, LAN, proxy, offline) and, for dial-up users,
// the phonebook, dialling and hanging up. On this system there is no phonebook: a LAN counts
// when a network interface is up, and dialling finds no entry (-3).
class CInetConnect {
public:
    // Dial results besides 0 (dialled) and the dialler's own error numbers.
    enum DialResult { kLanInUse = -2, kAlreadyConnected = -1, kNoEntry = -3 };

    CInetConnect();
    // Tests put a fake system here; nullptr brings back this machine's.
    void Set_Platform(InetPlatform* platform);

    // Refreshes the state; returns IsConnected.
    bool Initialize();
    // Dials `connection_name` (unattended with `auto_dial`), or the only entry, or lets the
    // system ask; returns a DialResult, 0, or the dialler's error number.
    int Dial(const QString& connection_name, bool auto_dial);
    // Hangs up what this instance dialled, else every active dial-up connection. Always 0.
    int HangUp();
    // The phonebook entries; returns their number.
    int Get_Entries(QStringList& entries);
    // Switches online (true) or offline; true when the switch succeeded.
    bool SetOnline(bool enable);

    bool IsConnected() const { return m_connected; }
    bool IsConnectionConfigured() const { return m_configured; }
    bool IsOffline() const { return m_offline; }
    bool IsRasInstalled() const { return m_rasInstalled; }
    bool UseProxy() const { return m_proxy; }
    bool UseLAN() const { return m_lan; }
    bool UseModem() const { return m_modem; }

private:
    bool IsLanActive();
    bool IsRasConnection();

    InetPlatform* m_platform;
    bool m_modem = false;
    bool m_lan = false;
    bool m_proxy = false;
    bool m_rasInstalled = false;
    bool m_offline = false;
    bool m_configured = false;
    bool m_connected = false;
    quintptr m_handle = 0;
};
