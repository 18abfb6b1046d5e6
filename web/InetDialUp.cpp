/*
 * Forwards dialling and hanging up to a CInetConnect, and registers a default service when none is
 * set.
 */
#include "web/InetDialUp.h"

#include "core/GlobalDefFiles.h"
#include "web/CInetConnect.h"

int InetDialUp::Dial(const QString& entryName, bool autoDial)
{
    return m_connect.Dial(entryName, autoDial);
}

int InetDialUp::HangUp()
{
    return m_connect.HangUp();
}

void InetDialUp::installDefault()
{
    if (GlobalDef::Get_DialUpService())
        return;
    // dialUp holds a reference to connect, so connect is built first and destroyed last.
    static CInetConnect connect;
    static InetDialUp dialUp(connect);
    GlobalDef::Set_DialUpService(&dialUp);
}
