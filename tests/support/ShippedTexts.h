#pragma once

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The shipped caption file of one language in the program folder (a TempHome's), loaded as the
// program's string table for the life of the object; the locale says that language.
class ShippedTexts {
public:
    explicit ShippedTexts(const QString& lang = QStringLiteral("ja"))
        : m_locale("LC_ALL", lang == QLatin1String("ja") ? QByteArray("ja_JP.UTF-8") : QByteArray("en_US.UTF-8"))
    {
        const QString rel = QStringLiteral("lang/%1/caption.%1").arg(lang);
        const QString target = QDir(platform::programFolder()).filePath(rel);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        QFile::copy(QDir(platform::shippedDataFolder()).filePath(rel), target);
        m_loaded = m_table.InitInstance();
        m_oldTable = GlobalDef::g_StringTable;
        m_oldLang = GlobalDef::g_Lang;
        GlobalDef::g_StringTable = &m_table;
        GlobalDef::g_Lang = m_table.Get_Lang();
    }
    ~ShippedTexts()
    {
        GlobalDef::g_StringTable = m_oldTable;
        GlobalDef::g_Lang = m_oldLang;
    }
    ShippedTexts(const ShippedTexts&) = delete;
    ShippedTexts& operator=(const ShippedTexts&) = delete;

    bool loaded() const { return m_loaded; }
    const CStringTable& table() const { return m_table; }

private:
    ScopedEnv m_locale;
    CStringTable m_table;
    bool m_loaded = false;
    CStringTable* m_oldTable = nullptr;
    QString m_oldLang;
};
