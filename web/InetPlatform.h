#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the connection manager asks of the system: the connection state, the network
// interfaces and the dial-up phonebook. LinuxInetPlatform answers for this machine; tests put
// a fake in its place.
class InetPlatform {
public:
    // Connection flags of the state query.
    enum Flag { kModem = 0x01, kLan = 0x02, kProxy = 0x04, kRasInstalled = 0x10, kOffline = 0x20, kConfigured = 0x40 };

    virtual ~InetPlatform() = default;
    // True when connected; `flags` is filled either way.
    virtual bool Get_ConnectedState(int& flags) = 0;
    // Switches the HTTP stack online or offline; true when it did.
    virtual bool Set_ConnectedState(bool online) = 0;
    // An operational Ethernet-like interface exists (false when the table cannot be read).
    virtual bool Is_EthernetOperational() = 0;
    // The system's note that a dial-up connection is the way out.
    virtual bool Is_RemoteConnection() = 0;
    // The phonebook entries; false when they cannot be listed.
    virtual bool Enum_Entries(QStringList& entries) = 0;
    // Dials; 0 or an error number. `handle` receives the connection.
    virtual int Dial(const QString& entry, bool unattended, quintptr& handle) = 0;
    virtual void HangUp(quintptr handle) = 0;
    // The active dial-up connections; false when they cannot be listed.
    virtual bool Enum_Connections(QList<quintptr>& handles) = 0;
    virtual void HangUp_Connection(quintptr handle) = 0;
};
