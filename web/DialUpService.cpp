/*
 * Chooses the dial-up service in use and implements the built-in one, which consults the user's
 * settings, dials or hangs up through CInetConnect and turns failures into messages.
 */
#include "web/DialUpService.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "web/CInetConnect.h"

#include <QCoreApplication>

namespace {

DialUpService* g_current = nullptr;

bool settingIsOn(int index)
{
    return GlobalDef::g_Settings && GlobalDef::g_Settings->Get_(index) == QLatin1String("1");
}

QString caption(int index)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(index) : QString();
}

// `procedures` holds a reference to `connect`, which must therefore be declared first: statics are
// destroyed in reverse order.
DialUpService& builtIn()
{
    static CInetConnect connect;
    static DialUpProcedures procedures(connect);
    return procedures;
}

}  // namespace

DialUpService& DialUpService::current()
{
    return g_current ? *g_current : builtIn();
}

// Only the pointer is kept, so the service must outlive its use or be replaced with nullptr first.
void DialUpService::setCurrent(DialUpService* service)
{
    g_current = service;
}

DialUpProcedures::DialUpProcedures(CInetConnect& connect, MessageSink showError)
    : m_connect(connect), m_showError(std::move(showError))
{
}

QString DialUpProcedures::Get_DialMessage(int result)
{
    switch (result) {
    case CInetConnect::kNoEntry: return caption(171);
    case 631: return caption(173);
    case 668: return caption(172);
    case 692: return caption(174);
    default:
        // Codes without their own text get string 175 with the number appended, so 718 ends in
        // "718".
        if (result >= 1 && result <= 32767)
            return caption(175) + QString::number(result);
        return {};
    }
}

bool DialUpProcedures::Connect_DialUp()
{
    if (!settingIsOn(82) || !settingIsOn(84))
        return true;
    // settingIsOn has already shown that g_Settings is not null.
    const int result = m_connect.Dial(GlobalDef::g_Settings->Get_(83), true);
    QCoreApplication::processEvents();
    // The same range as in Get_DialMessage, so each failure has a message; 0 counts as success.
    const bool failed = result == CInetConnect::kNoEntry || (result >= 1 && result <= 32767);
    if (!failed)
        return true;
    const QString message = Get_DialMessage(result);
    if (m_showError)
        m_showError(message);
    else
        GlobalDef::Log(QStringLiteral("http:dialup: ") + message);
    return false;
}

void DialUpProcedures::Disconnect_DialUp()
{
    if (settingIsOn(82) && settingIsOn(85))
        m_connect.HangUp();
}
