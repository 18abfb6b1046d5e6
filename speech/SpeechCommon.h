#pragma once

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"

#include <QString>

// Settings and strings as the speech output reads them; "" before the core has loaded them.
namespace speech {

inline QString setting(int n)
{
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(n) : QString();
}

// A setting read as a whole number; `fallback` when it is not one.
inline int settingInt(int n, int fallback = 0)
{
    bool ok = false;
    const int value = setting(n).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

inline QString stringEntry(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

}  // namespace speech
