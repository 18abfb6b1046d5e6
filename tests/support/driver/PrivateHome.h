#pragma once

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Points the program folder, the settings store and the current folder into a temporary
// folder for the life of the object.
class PrivateHome {
public:
    PrivateHome()
    {
        const QString root = m_dir.path();
        const QString home = root + QStringLiteral("/home");
        for (const char* sub : {"home", "config", "data", "runtime"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
        qputenv("FERLANE_HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
        platform::setSettingsStore(nullptr);
        // Only the captions are needed from the shipped data.
        const QString shipped = platform::shippedDataFolder();
        platform::prepareProgramFolder(home + QStringLiteral("/lang"), shipped + QStringLiteral("/lang"));
        QDir::setCurrent(home);
    }
    bool ok() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Puts the settings and the string table in place as the program has them while it builds
// pages (captions, interface language, debug mode, marker characters).
inline void useProgramTexts(CSettings& options, CStringTable& strings)
{
    strings.InitInstance();
    GlobalDef::g_Settings = &options;
    GlobalDef::g_StringTable = &strings;
    GlobalDef::g_Lang = strings.Get_Lang();
    GlobalDef::g_DebugMode = options.Get_(Option::DebugMode) == QLatin1String("1");
    for (int k = 1; k <= 8; ++k)
        GlobalDef::g_MarkChars[k] = strings.Get_(k);
}
