#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A launcher file of the XDG desktop (".desktop"), the counterpart of a shell shortcut.
struct DesktopEntry {
    QString name;
    QString comment;
    QString program;
    QStringList arguments;
    QString workingDirectory;
    QString icon;
};

// The Exec line for a program and its arguments, quoted as the desktop-entry format asks, so
// that every argument arrives as it was given.
QString desktopExecLine(const QString& program, const QStringList& arguments);
// The whole file text.
QByteArray desktopEntryText(const DesktopEntry& entry);
// Writes the file atomically, creating its folder. False (and why) when it cannot.
bool writeDesktopEntry(const QString& path, const DesktopEntry& entry, QString* error = nullptr);

}  // namespace platform
