/*
 * Gives the menu code access to the global string table and settings that tolerates either being
 * absent, so callers need no null checks of their own.
 */
#include "voicemenu/VoiceMenuShared.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"

namespace vmenu {

QString S(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

QString Count(qint64 n, int index)
{
    return QString::number(n) + captions::countWord(n, index);
}

QString Join(const QString& first, const QString& second)
{
    return captions::joinParts(first, second);
}

QString Setting(int n)
{
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(n) : QString();
}

bool Set_Setting(int n, const QString& value)
{
    // Without settings there is no write that could fail, so this is not reported as a failure.
    if (!GlobalDef::g_Settings)
        return true;
    // Reading back tells the two failures apart: with "1" stored and "2" refused, Get_ still gives
    // "1" and the result is true; if it gives "2", only the write failed and the result is false.
    if (GlobalDef::g_Settings->Set_(n, value))
        return true;
    // A value refused outright keeps the old one; one that is in use but unwritten is new.
    return GlobalDef::g_Settings->Get_(n) != value;
}

int SettingNumber(int n, bool* ok)
{
    // Empty or non-numeric text gives 0, so only ok distinguishes it from a stored 0.
    return Setting(n).trimmed().toInt(ok);
}

QString Text(BuiltIn which)
{
    switch (which) {
    case BuiltIn::Farewell: return S(Caption::Farewell);
    case BuiltIn::FarewellShutdown: return S(Caption::FarewellShutdown);
    case BuiltIn::Welcome: return S(Caption::Welcome);
    case BuiltIn::ResidentNotice: return S(Caption::ResidentNotice);
    case BuiltIn::PcTalkerOnly: return S(Caption::PcTalkerOnly);
    case BuiltIn::Confirm95Reader: return S(Caption::Confirm95Reader);
    }
    return {};
}

}  // namespace vmenu
