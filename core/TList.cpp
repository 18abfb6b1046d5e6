/*
 * Copies the platform's process list into m_procs and answers every query from that copy.
 * InitInstance has to run first, and again to see later changes; before it the list is empty and
 * lookups find nothing. The index Find_Process returns can be passed straight to the other
 * getters.
 */
#include "core/TList.h"

#include "platform/ProcessList.h"
#include "platform/WindowsVersion.h"

namespace {

qsizetype lastSeparator(const QString& path)
{
    // Without a separator both searches give -1, so callers adding 1 take the whole path as the
    // file name.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

}  // namespace

bool TList::InitInstance()
{
    const int platformId = GetVersion();
    if (platformId != 1 && platformId != 2)
        return false;
    m_procs.clear();
    for (const platform::ProcessInfo& p : platform::processSource().processes()) {
        ProcEntry e;
        e.path = p.programPath;
        if (platformId == 1) {
            // The 9x snapshot names the first module, the program itself, by its short name.
            e.modules.append(e.path.mid(lastSeparator(e.path) + 1));
        } else {
            e.path.remove(QStringLiteral("\\??\\"));
            // The second module counts only when it is another, non-blank file.
            if (!p.secondModule.trimmed().isEmpty() && p.secondModule != p.programPath)
                e.modules.append(p.secondModule);
        }
        m_procs.append(e);
    }
    return true;
}

QString TList::Get_ProcPath(int pidx) const
{
    return (pidx >= 1 && pidx <= Get_Num()) ? m_procs[pidx - 1].path : QString();
}

int TList::Get_ModNum(int pidx) const
{
    return (pidx >= 1 && pidx <= Get_Num()) ? static_cast<int>(m_procs[pidx - 1].modules.size()) : 0;
}

QString TList::Get_ModName(int pidx, int midx) const
{
    if (pidx < 1 || pidx > Get_Num())
        return QString();
    // value gives an empty string for a midx outside the list, so only pidx needs a check.
    return m_procs[pidx - 1].modules.value(midx - 1);
}

int TList::GetVersion() const
{
    return platform::windowsVersion().platformId;
}

int TList::Find_Process(const QString& fileName) const
{
    const QString wanted = fileName.toLower();
    for (int i = 1; i <= Get_Num(); ++i) {
        const QString& path = m_procs[i - 1].path;
        if (path.mid(lastSeparator(path) + 1).toLower() == wanted)
            return i;
    }
    // Valid indices start at 1, which leaves 0 free to mean not found.
    return 0;
}
