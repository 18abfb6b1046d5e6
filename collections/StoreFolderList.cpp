/*
 * Passes folder-list calls on to one CFolderItem store and gives neutral answers when there is
 * none. Nearly every operation fetches the store through Ready(), which first runs the
 * Ensure_Ready() hook, so a derived class can build the store at its first use. Editing calls and
 * Pop() use Ready(true), which wipes older errors so that Get_LastError() does not report a
 * failure left from an earlier call. Display texts are put together here from the store's counts
 * and captions of the string table.
 */
#include "collections/StoreFolderList.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"

// " 2 " gives 2, while "2a" fails the conversion as a whole and gives 0. A call before the
// settings object exists gives 0 too.
int sortTypeOfSetting(int setting)
{
    if (!GlobalDef::g_Settings)
        return 0;
    bool ok = false;
    const int value = GlobalDef::g_Settings->Get_(setting).trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString stringTableEntry(int index)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(index) : QString();
}

// The new store is in place before InitInstance runs and stays there whatever that returns, so a
// non-null m_store does not prove that opening succeeded. Callers have to look at the returned
// value.
int StoreFolderList::Open_Store(const QString& filepath, int param_num, int unique_param_idx,
                                bool total_unique, int sort_type)
{
    m_store = std::make_unique<CFolderItem>();
    m_error = CollectionError::None;
    return m_store->InitInstance(filepath, param_num, unique_param_idx, total_unique, sort_type, 0,
                                 QString());
}

// The store is closed before it is freed. A second call finds no store and does nothing; m_error
// keeps its value.
void StoreFolderList::ExitInstance()
{
    if (m_store)
        m_store->ExitInstance();
    m_store.reset();
}

CFolderItem* StoreFolderList::Ready(bool editing)
{
    // This has to run before m_store is read, since the hook may be what creates the store.
    Ensure_Ready();
    if (editing) {
        // Both places are reset because Get_LastError() looks at m_error first and then at the
        // store; clearing one alone could leave an old error visible.
        m_error = CollectionError::None;
        if (m_store)
            m_store->Clear_LastError();
    }
    return m_store.get();
}

// The collection's own error hides the store's. This reads m_store directly instead of calling
// Ready(), so asking for the error neither starts a build nor clears anything.
CollectionError StoreFolderList::Get_LastError() const
{
    if (m_error != CollectionError::None || !m_store)
        return m_error;
    return m_store->Get_LastError();
}

bool StoreFolderList::Go(int vidx)
{
    CFolderItem* s = Ready();
    return s && s->Go(vidx);
}

void StoreFolderList::Back(bool top, bool no_sort)
{
    if (CFolderItem* s = Ready())
        s->Back(top, no_sort);
}

bool StoreFolderList::IsFolder(int vidx)
{
    CFolderItem* s = Ready();
    return s && s->IsFolder(vidx);
}

int StoreFolderList::Get_Num()
{
    CFolderItem* s = Ready();
    return s ? s->Get_Num() : 0;
}

int StoreFolderList::Get_FolderNum()
{
    CFolderItem* s = Ready();
    return s ? s->Get_FolderNum() : 0;
}

int StoreFolderList::Get_ItemNum()
{
    CFolderItem* s = Ready();
    return s ? s->Get_ItemNum() : 0;
}

QString StoreFolderList::Folder_DisplayText(int vidx)
{
    CFolderItem* s = Ready();
    if (!s)
        return QString();
    int total = 0;
    const int distinct = s->Get_FolderItemListNum(vidx, total);
    // With 3 distinct items out of 5 the text is the name, the FolderInList caption, "(3" and its
    // count word, then the InAllCount caption, "5" with its count word, and ")". With 3 out of 3
    // the InAllCount part is left out.
    QString text = s->Get_FolderName(vidx) + stringTableEntry(Caption::FolderInList) + QLatin1Char('(') +
                   QString::number(distinct) + captions::countWord(distinct, Caption::CountWord);
    if (distinct != total)
        text += stringTableEntry(Caption::InAllCount) + QString::number(total) + captions::countWord(total, Caption::CountWord);
    return text + QLatin1Char(')');
}

// The index is checked here, so a vidx below 0 or from Get_Num() upwards gives an empty string for
// every type. Types 0 and 1 go straight to the store; type 2 is the text for display, which
// differs from type 0 for folders only.
QString StoreFolderList::Get_(int get_type, int vidx)
{
    CFolderItem* s = Ready();
    if (!s || vidx < 0 || vidx >= s->Get_Num())
        return QString();
    switch (get_type) {
    case 0:
    case 1:
        return s->Get_(vidx, get_type);
    case 2:
        return s->IsFolder(vidx) ? Folder_DisplayText(vidx) : s->Get_(vidx, 0);
    default:
        return QString();
    }
}

// The list starts with an empty string, so entry vidx stands at position vidx + 1: three entries
// give a list of four. An empty level gives an empty list, without the leading string.
QStringList StoreFolderList::Get_DispLists()
{
    const int n = Get_Num();
    if (n == 0)
        return {};
    QStringList list{QString()};
    for (int k = 0; k < n; ++k)
        list.append(Get_(2, k));
    return list;
}

QString StoreFolderList::Get_Path()
{
    CFolderItem* s = Ready();
    return s ? s->Get_Path() : QString();
}

int StoreFolderList::Get_Depth()
{
    CFolderItem* s = Ready();
    return s ? s->Get_Depth() : 0;
}

int StoreFolderList::Get_CurrentVidx()
{
    CFolderItem* s = Ready();
    return s ? s->Get_CurrentVidx() : 0;
}

// Without a store the answer is -1 and not 0, because 0 is an index that Get_() accepts.
int StoreFolderList::Exist(const QString& param, int param_idx, bool same_level)
{
    CFolderItem* s = Ready();
    return s ? s->Exist(param, param_idx, same_level) : -1;
}

int StoreFolderList::Exist2(const QStringList& params, const QList<int>& param_idx, int param_idx_num,
                            bool same_level)
{
    CFolderItem* s = Ready();
    return s ? s->Exist2(params, param_idx, param_idx_num, same_level) : -1;
}

bool StoreFolderList::Exist_Folder(const QString& name)
{
    CFolderItem* s = Ready();
    return s && s->Exist_Folder(name);
}

int StoreFolderList::Add(const QStringList& params, bool no_save)
{
    CFolderItem* s = Ready(true);
    return s ? s->Add(params, no_save) : -1;
}

int StoreFolderList::Add_Folder(const QString& name, bool no_save)
{
    CFolderItem* s = Ready(true);
    return s ? s->Add_Folder(name, no_save) : -1;
}

int StoreFolderList::Duplicate(int item_idx, bool no_save)
{
    CFolderItem* s = Ready(true);
    return s ? s->Duplicate(item_idx, no_save) : -1;
}

void StoreFolderList::Incriment(int vidx, bool no_save, bool no_sort)
{
    if (CFolderItem* s = Ready(true))
        s->Incriment(vidx, no_save, no_sort);
}

bool StoreFolderList::Update(int vidx, const QStringList& params, bool no_save, bool no_sort)
{
    CFolderItem* s = Ready(true);
    return s && s->Update(vidx, params, no_save, no_sort);
}

bool StoreFolderList::Update_Folder(int vidx, const QString& name, bool no_save)
{
    CFolderItem* s = Ready(true);
    return s && s->Update_Folder(vidx, name, no_save);
}

void StoreFolderList::Delete(int vidx, bool no_save)
{
    if (CFolderItem* s = Ready(true))
        s->Delete(vidx, no_save);
}

void StoreFolderList::Move(int src, int dest)
{
    if (CFolderItem* s = Ready(true))
        s->Move(src, dest);
}

void StoreFolderList::Save()
{
    if (CFolderItem* s = Ready(true))
        s->Save();
}

// Remembering a position does not count as an edit, so the last error stays readable.
void StoreFolderList::MemoryVidx(int vidx)
{
    if (CFolderItem* s = Ready())
        s->MemoryVidx(vidx);
}

int StoreFolderList::RemmenberVidx()
{
    CFolderItem* s = Ready();
    return s ? s->RemmenberVidx() : 0;
}

void StoreFolderList::Set_SortType(int sort_type)
{
    if (CFolderItem* s = Ready())
        s->Set_SortType(sort_type);
}

bool StoreFolderList::Push(int vidx, bool Move)
{
    CFolderItem* s = Ready();
    return s && s->Push(vidx, Move);
}

int StoreFolderList::Get_PushedNum()
{
    CFolderItem* s = Ready();
    return s ? s->Get_PushedNum() : 0;
}

// Unlike Push(), this clears the last error first. Without a store it returns 0 and leaves
// *last_pop_vidx unwritten.
int StoreFolderList::Pop(int vidx, bool all_item, int* last_pop_vidx)
{
    CFolderItem* s = Ready(true);
    return s ? s->Pop(vidx, all_item, last_pop_vidx) : 0;
}

int StoreFolderList::Get_PasteErrorCode()
{
    CFolderItem* s = Ready();
    return s ? s->Get_PasteErrorCode() : 0;
}
