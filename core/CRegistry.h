#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// One value of the registry (the program's own store, see platform/Registry.h), addressed by
// root key, key path and value name. Reading `Value` converts by the stored type: texts give
// QString, DWORDs give int, anything else a QByteArray of the stored bytes. Nothing throws or
// shows a message: a failed read gives `Default`, failed operations answer false.
class CRegistry {
public:
    enum : quint32 {
        HKEY_CLASSES_ROOT = 0x80000000u,
        HKEY_CURRENT_USER = 0x80000001u,
        HKEY_LOCAL_MACHINE = 0x80000002u,
    };
    enum : int {
        REG_NONE = 0,
        REG_SZ = 1,
        REG_EXPAND_SZ = 2,
        REG_BINARY = 3,
        REG_DWORD = 4,
        REG_DWORD_BIG_ENDIAN = 5,
        REG_LINK = 6,
        REG_MULTI_SZ = 7,
    };

    bool KeyExists() const;
    bool CreateKey();
    bool DeleteKey();
    bool DeleteValue();
    QVariant Value();
    void SetValue(const QVariant& vValue);
    // Names at indices 1..count; index 0 is empty. True even when the key cannot be opened.
    bool EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const;
    bool EnumerateSections(QStringList& sSect, int& iSectCount) const;
    void CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                              const QString& sClassDescription, const QString& sAssociation,
                              const QString& sOpenMenuText = QString(), bool bSupportPrint = false,
                              const QString& sPrintMenuText = QString(), bool bSupportNew = false,
                              const QString& sNewMenuText = QString(), bool bSupportInstall = false,
                              const QString& sInstallMenuText = QString(),
                              int lDefaultIconIndex = -1);
    // (verb, menu text, command) triples, one after the other.
    void CreateAdditionalEXEAssociations(const QString& sClassName, const QVariantList& vItems);

    int ValueType() const { return m_valueType; }
    void SetValueType(int type) { m_valueType = type; }
    quint32 ClassKey() const { return m_classKey; }
    void SetClassKey(quint32 key) { m_classKey = key; }
    QString SectionKey() const { return m_sectionKey; }
    void SetSectionKey(const QString& key) { m_sectionKey = key; }
    QString ValueKey() const { return m_valueKey; }
    void SetValueKey(const QString& key) { m_valueKey = key; }
    QVariant Default() const { return m_default; }
    void SetDefault(const QVariant& value) { m_default = value; }

    // Environment references as the system expands them: "%NAME%" becomes the variable's
    // value; an unknown name stays as written.
    static QString ExpandEnvironment(const QString& text);

private:
    quint32 m_classKey = 0;
    QString m_sectionKey;
    QString m_valueKey;
    int m_valueType = REG_NONE;
    QVariant m_default;
};
