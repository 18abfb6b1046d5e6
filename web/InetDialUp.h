#pragma once

#include "core/DialUpService.h"

class CInetConnect;

// The global module's dial-up steps, carried out by a connection manager.
class InetDialUp final : public DialUpService {
public:
    explicit InetDialUp(CInetConnect& connect) : m_connect(connect) {}
    int Dial(const QString& entryName, bool autoDial) override;
    int HangUp() override;

    // Gives the global module a program-wide connection manager to dial with, unless the
    // program installed its own.
    static void installDefault();

private:
    CInetConnect& m_connect;
};
