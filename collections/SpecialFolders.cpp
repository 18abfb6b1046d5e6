/*
 * Works out the two folder paths from the environment and the home directory on each call; neither
 * function creates the folder or checks that it exists.
 */
#include "collections/SpecialFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace SpecialFolders {

QString Favorites()
{
    const QString fromEnv = qEnvironmentVariable("FERLANE_FAVORITES");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QDir::homePath() + QStringLiteral("/Favorites");
}

QString Documents()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return path.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : path;
}

}  // namespace SpecialFolders
