/*
 * Sets up and edits a bookmark store on top of StoreFolderList: it puts a shipped list in place
 * when the store's file is missing, opens the store with the module file name as key, and turns
 * away an empty file name before an add or update. InitInstance copies before it opens, so that
 * the store finds the defaults. Deletion by file name walks the tree by moving the store's current
 * folder, stepping back after each sub-folder.
 */
#include "collections/CSiteBookmark.h"

#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

int CSiteBookmark::InitInstance()
{
    ExitInstance();
    const QString folder = platform::programFolder();
    const QString file = platform::joinPath(folder, Get_FileName());
    // The defaults of the user's own language; the Japanese list stands in where a language
    // ships none.
    QString shipped = platform::joinPath(folder, DefaultFile(GlobalDef::g_Lang));
    if (GlobalDef::g_Lang.isEmpty() || !QFileInfo::exists(shipped))
        shipped = platform::joinPath(folder, DefaultFile(QStringLiteral("ja")));
    if (!QFileInfo::exists(file) && QFileInfo::exists(shipped) && !platform::copyNewFile(shipped, file))
        GlobalDef::Log(QStringLiteral("collections:bookmark: cannot copy ") + shipped);
    Open_Store(file, 2, 1, true, sortTypeOfSetting(Option::SiteBookmarksOrder));
    return 0;
}

int CSiteBookmark::Add2(const QString& name, const QString& FName, bool no_save)
{
    if (FName.isEmpty())
        return -1;
    return Add({name.isEmpty() ? FName : name, FName}, no_save);
}

int CSiteBookmark::Update2(int vidx, const QString& name, const QString& FName, bool no_save, bool no_sort)
{
    if (FName.isEmpty())
        return -1;
    return Update(vidx, {name.isEmpty() ? FName : name, FName}, no_save, no_sort) ? -1 : 0;
}

void CSiteBookmark::Delete_specified_fname_bookmark(const QString& FName)
{
    if (Ready(true))
        Delete_InFolder(FName, 0);
}

void CSiteBookmark::Delete_InFolder(const QString& FName, int guard)
{
    CFolderItem* s = m_store.get();
    if (guard > 1000)
        return;
    const int p = s->Exist3(FName, 1);
    // p counts items only, so the folders are added: 2 folders and p = 3 give row 5.
    if (p >= 0)
        s->Delete(s->Get_FolderNum() + p, false);
    for (int v = 0; v < s->Get_FolderNum(); ++v) {
        if (!s->Go(v))
            continue;
        Delete_InFolder(FName, guard + 1);
        // Each Go is paired with a Back, so the next v is again a row of this folder.
        s->Back(false, false);
    }
}
