#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace platform {

// The version resource of a Windows program or library file (PE), read from the file's bytes.
struct VersionResource {
    // "\VarFileInfo\Translation": (language, code page) pairs in stored order.
    QList<QPair<quint16, quint16>> translations;
    // "\StringFileInfo\<key>\<name>": the string tables by their key as stored ("041104B0"),
    // each in stored order.
    QList<QPair<QString, QList<QPair<QString, QString>>>> stringTables;

    // The value of a name in the table whose key equals `key` (without regard to case).
    std::optional<QString> value(const QString& key, const QString& name) const;
};

// No value when the file cannot be read, is no PE file, or has no version resource. Damaged
// or hostile files never read outside their bytes.
std::optional<VersionResource> readVersionResource(const QString& path);
std::optional<VersionResource> parseVersionResource(const QByteArray& peFile);

}  // namespace platform
