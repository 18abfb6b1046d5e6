/*
 * Maps a numeric folder code to a path, taking some from Qt's standard locations and building
 * others from the configuration folder, an environment variable or the home folder. The code here
 * neither creates a folder nor checks that it exists.
 */
#include "platform/SpecialFolders.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString specialFolder(int code)
{
    switch (code) {
    case 0:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 1:
        return userConfigFolder() + QStringLiteral("/autostart");
    case 3: {
        const QString favorites = qEnvironmentVariable("FERLANE_FAVORITES");
        return favorites.isEmpty() ? QDir::homePath() + QStringLiteral("/Favorites") : favorites;
    }
    case 4:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    default:
        return QString();
    }
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace platform
