/*
 * Finds the per-user folder and the shipped data folder from environment variables, the running
 * program's own location and build-time paths, and fills the first from the second. The two
 * lookups keep no state and read the environment afresh on each call. prepareProgramFolder does
 * not call them but takes both folders as arguments, so it works on whatever pair the caller
 * picks.
 */
#include "platform/ProgramFolder.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString programFolder()
{
    const QString home = qEnvironmentVariable("FERLANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset; otherwise the folder would move with the current
    // directory.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/ferlane"));
}

QString shippedDataFolder()
{
    const QString forced = qEnvironmentVariable("FERLANE_DATA_DIR");
    if (!forced.isEmpty())
        return forced;
    // An installed program (one in a bin folder) finds its data beside that folder, wherever
    // the tree was installed; a program run from the build tree uses the staged copy.
    const QFileInfo self(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    if (self.absoluteDir().dirName() == QLatin1String("bin"))
        return QDir::cleanPath(self.absolutePath() + QStringLiteral("/../share/ferlane"));
    const QString installed = QStringLiteral(FERLANE_INSTALL_DATA_DIR);
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(FERLANE_BUILD_DATA_DIR);
}

bool prepareProgramFolder(const QString& folder, const QString& shipped, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the program folder ") + folder;
        return false;
    }
    // Having nothing to copy is still success, because the result speaks only for the folder,
    // which exists by now.
    if (shipped.isEmpty() || !QFileInfo(shipped).isDir())
        return true;
    const QDir source(shipped);
    QDirIterator it(shipped, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        if (QFileInfo(from).isSymLink())
            continue;
        const QString to = folder + QLatin1Char('/') + source.relativeFilePath(from);
        // exists() follows links and is false for a dangling one, so the link test is what keeps a
        // user's broken link from counting as a missing file.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;  // the user's copy wins
        QDir().mkpath(QFileInfo(to).absolutePath());
        copyNewFile(from, to);
    }
    return true;
}

QString joinPath(const QString& folder, const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading separators go, so "\data\a.txt" below "/home/u" gives "/home/u/data/a.txt".
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (folder.endsWith(QLatin1Char('/')))
        return folder + rel;
    return folder + QLatin1Char('/') + rel;
}

}  // namespace platform
