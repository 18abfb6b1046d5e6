#pragma once

#include "web/InetPlatform.h"

// This machine: no dial-up phonebook; connected through a LAN when a network interface other
// than loopback is up and running; a proxy when the environment names one (libcurl's own
// configuration); never offline.
class LinuxInetPlatform : public InetPlatform {
public:
    // The dial error reported should anything dial here anyway (no phonebook entry).
    static constexpr int kNoEntryError = 623;

    bool Get_ConnectedState(int& flags) override;
    bool Set_ConnectedState(bool online) override;
    bool Is_EthernetOperational() override;
    bool Is_RemoteConnection() override { return false; }
    bool Enum_Entries(QStringList& entries) override;
    int Dial(const QString& entry, bool unattended, quintptr& handle) override;
    void HangUp(quintptr) override {}
    bool Enum_Connections(QList<quintptr>& handles) override;
    void HangUp_Connection(quintptr) override {}

    // The flags (IFF_*) of the machine's network interfaces, an interface possibly more than once.
    static QList<unsigned> SystemInterfaceFlags();

protected:
    // SystemInterfaceFlags(); tests give other machines.
    virtual QList<unsigned> InterfaceFlags() const;
};
