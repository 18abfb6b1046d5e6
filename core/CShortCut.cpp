/*
 * Gathers the fields of a launcher and writes them as one desktop entry. InitInstance comes first,
 * then the setters, then a single Save, which ends the round whether it succeeds or not.
 */
#include "core/CShortCut.h"

#include "core/GlobalDefFiles.h"
#include "platform/DesktopEntry.h"
#include "platform/SpecialFolders.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// The name becomes a file name inside the chosen folder; a separator or ".." would lead out of it
// or into another one.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

}  // namespace

// Clears all fields from an earlier round, so the setters must be called after it.
void CShortCut::InitInstance(int folderCode, const QString& name)
{
    *this = CShortCut();
    m_folder = platform::specialFolder(folderCode);
    m_name = name;
    m_ready = true;
}

QString CShortCut::FilePath() const
{
    if (!m_ready || m_folder.isEmpty() || !isPlainName(m_name))
        return QString();
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".desktop");
}

bool CShortCut::Save(QString* error)
{
    // Fetched before m_ready is cleared, since FilePath gives "" for an object that is not ready.
    const QString path = FilePath();
    const bool ready = m_ready;
    m_ready = false;
    if (path.isEmpty()) {
        if (error)
            *error = !ready ? QStringLiteral("no shortcut was begun")
                            : m_folder.isEmpty() ? QStringLiteral("no such special folder")
                                                 : QStringLiteral("not a plain file name: ") + m_name;
        return false;
    }
    platform::DesktopEntry entry;
    entry.name = m_name;
    entry.comment = m_description;
    entry.program = GlobalDef::To_NativePath(m_target);
    entry.arguments = QProcess::splitCommand(m_arguments);
    entry.workingDirectory = GlobalDef::To_NativePath(m_workingDirectory);
    static const QRegularExpression iconIndex(QStringLiteral(",-?\\d+$"));
    // Cuts the icon index on a copy and leaves m_icon intact: "app.ico,-3" becomes "app.ico".
    entry.icon = GlobalDef::To_NativePath(QString(m_icon).remove(iconIndex));
    if (entry.program.isEmpty()) {
        if (error)
            *error = QStringLiteral("no target");
        return false;
    }
    return platform::writeDesktopEntry(path, entry, error);
}
