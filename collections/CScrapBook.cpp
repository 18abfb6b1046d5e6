#include "collections/CScrapBook.h"

#include "platform/ProgramFolder.h"

int CScrapBook::InitInstance()
{
    ExitInstance();
    Open_Store(platform::joinPath(platform::programFolder(), Get_FileName()), 2, 0, false, 0);
    return 0;
}

int CScrapBook::Add2(const QString& name, const QString& text, bool no_save)
{
    if (name.isEmpty())
        return -1;
    return Add({name, text}, no_save);
}

int CScrapBook::Update2(int vidx, const QString& name, const QString& text, bool no_save, bool no_sort)
{
    if (name.isEmpty())
        return -1;
    return Update(vidx, {name, text}, no_save, no_sort) ? -1 : 0;
}

bool CScrapBook::Update(int vidx, const QStringList& params, bool no_save, bool no_sort)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return false;
    if (no_sort || s->Get_RefCount(vidx) <= 1)
        return s->Update(vidx, params, no_save, no_sort);
    // A record the file lists in several folders: this folder gets its own new scrap and the
    // others keep the old one. Refused before anything changes, so the scrap is not lost here.
    if (!s->Can_Update(vidx, params))
        return false;
    s->Delete(vidx, true);
    const bool added = s->Add(params, true) == 0;
    if (!no_save)
        s->Save();
    return added;
}

QStringList CScrapBook::Get_DispLists()
{
    QStringList list = StoreFolderList::Get_DispLists();
    for (QString& text : list)
        text.replace(QLatin1String("&_rr;"), QLatin1String(" "));
    return list;
}
