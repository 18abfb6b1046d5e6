// The folder and item store: adding, changing, deleting and moving entries.
#include "collections/CFolderItem.h"

#include "collections/FolderItemDetail.h"
#include "collections/FolderTreeFile.h"

#include <algorithm>

using namespace FolderItemDetail;

// ---- editing ----------------------------------------------------------------------------

bool CFolderItem::Can_Add(const QStringList& params)
{
    // The key is looked for in the current view, also with m_totalUnique: Add then links a record
    // from another folder instead of making a second one.
    Ensure_Loaded();
    if (Key_InView(params.value(m_uniqueIdx)))
        return false;
    return Params_Fit(params);
}

int CFolderItem::Add(const QStringList& params, bool no_save)
{
    Ensure_Loaded();
    int result = -1;
    if (Can_Add(params)) {
        const QString key = params.value(m_uniqueIdx);
        int recPos = -1;
        // With m_totalUnique a key has one record for the whole store. If record 7 with refCount 1
        // holds the key in another folder, 7 is linked here too and its count becomes 2; the other
        // params passed in are not written to it.
        if (m_totalUnique) {
            for (int i = 0; i < m_items.size() && recPos < 0; ++i)
                if (sameText(m_items.at(i).params.value(m_uniqueIdx), key))
                    recPos = i;
            if (recPos >= 0 && m_items[recPos].refCount < kMaxCount)
                ++m_items[recPos].refCount;
        }
        if (recPos < 0) {
            const int id = New_ItemId();
            if (id == 0) {
                m_lastError = CollectionError::StoreFull;
                log(QStringLiteral("add: %1 has no free record id").arg(m_filepath));
            } else {
                ItemRec item;
                item.id = id;
                item.params = FolderTreeFile::FitParamCount(params, m_paramNum);
                m_items.append(item);
                recPos = static_cast<int>(m_items.size()) - 1;
            }
        }
        const int pos = Current_FolderPos();
        if (recPos >= 0 && pos >= 0) {
            m_folders[pos].items.append(m_items.at(recPos).id);
            // The new entry is last in the folder for now: with 2 sub-folders and 3 items after
            // the append, row 2 + 3 - 1 = 4. The id is noted beside the row because
            // Make_CurrentIndex below may sort.
            m_memVidx = static_cast<int>(m_viewFolders.size() + m_folders.at(pos).items.size()) - 1;
            m_memId = m_items.at(recPos).id;
            m_memIsFolder = false;
            result = 0;
        }
    }
    Make_CurrentIndex();
    Save_Unless(no_save);
    return result;
}

// Returns 0 on success, -2 for a blank name, and -1 for a name already in view, a name that does
// not fit or a store with no free id.
int CFolderItem::Add_Folder(const QString& name, bool no_save)
{
    Ensure_Loaded();
    if (Folder_NameInView(name))
        return -1;
    if (GlobalDef::Trim_Space(name).isEmpty())
        return -2;
    if (!Params_Fit({name}))
        return -1;
    const int id = New_FolderId();
    const int pos = Current_FolderPos();
    if (id == 0 || pos < 0) {
        // Id 0 is the root's; handing it out would make the tree loop.
        m_lastError = CollectionError::StoreFull;
        log(QStringLiteral("add folder: %1 has no free folder id").arg(m_filepath));
        return -1;
    }
    FolderRec f;
    f.id = id;
    f.name = name;
    f.depth = m_folders.at(pos).depth + 1;
    f.parent = m_path.last();
    m_folders.append(f);
    Make_CurrentIndex(true);
    Save_Unless(no_save);
    return 0;
}

// item_idx counts through all records of the store, not the rows of the view. The params go
// through Add into the current folder, so a key already in view there gives -1, and with
// m_totalUnique the result is another link to the same record.
int CFolderItem::Duplicate(int item_idx, bool no_save)
{
    Ensure_Loaded();
    if (item_idx < 0 || item_idx >= m_items.size())
        return -1;
    const QStringList params = m_items.at(item_idx).params;  // Add may grow m_items
    return Add(params, no_save);
}

void CFolderItem::Incriment(int vidx, bool no_save, bool no_sort)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    if (vidx < fn || vidx >= Get_Num())
        return;
    ItemRec& item = m_items[m_viewItems.at(vidx - fn)];
    if (item.useCount < kMaxCount)
        ++item.useCount;
    if (!no_sort)
        Sort_View();
    Save_Unless(no_save);
}

bool CFolderItem::Can_Update(int vidx, const QStringList& params)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    if (vidx < fn || vidx >= Get_Num())
        return false;
    // Row vidx is left out of the search, or an entry whose key is unchanged would collide with
    // itself.
    if (Key_InView(params.value(m_uniqueIdx), vidx))
        return false;
    return Params_Fit(params);
}

bool CFolderItem::Update(int vidx, const QStringList& params, bool no_save, bool no_sort)
{
    if (!Can_Update(vidx, params))
        return false;
    ItemRec& item = m_items[m_viewItems.at(vidx - m_viewFolders.size())];
    // The record is changed in place, so each folder that links it gets the new values. Params
    // missing from the list become empty; the record needs m_paramNum params of its own, which Add
    // sees to with FitParamCount.
    for (int i = 0; i < m_paramNum; ++i)
        item.params[i] = params.value(i);
    if (!no_sort)
        Sort_View();
    Save_Unless(no_save);
    return true;
}

bool CFolderItem::Can_Update_Folder(int vidx, const QString& name)
{
    if (!IsFolder(vidx) || Folder_NameInView(name, vidx))
        return false;
    return Params_Fit({name});
}

bool CFolderItem::Update_Folder(int vidx, const QString& name, bool no_save)
{
    if (!Can_Update_Folder(vidx, name))
        return false;
    m_folders[m_viewFolders.at(vidx)].name = name;
    Save_Unless(no_save);
    return true;
}

// The count stops at 1, even for the last link. The record stays in m_items until a save drops it,
// so positions there do not shift here.
void CFolderItem::Unlink(int item_id)
{
    const int ip = Item_Pos(item_id);
    if (ip >= 0 && m_items.at(ip).refCount > 1)
        --m_items[ip].refCount;
}

void CFolderItem::Delete(int vidx, bool no_save)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    if (vidx < 0 || vidx >= Get_Num())
        return;
    if (vidx < fn) {
        Delete_FolderTree(m_folders.at(m_viewFolders.at(vidx)).id);
    } else {
        const int pos = Current_FolderPos();
        if (pos >= 0 && vidx - fn < m_folders.at(pos).items.size())
            Unlink(m_folders[pos].items.takeAt(vidx - fn));
    }
    Make_CurrentIndex(true);
    Save_Unless(no_save);
}

// Works by walking: the folder must be a sub-folder of the current one, is entered with Go,
// emptied from the bottom up and left with Back before it is removed. A folder on the current path
// is refused, as the walk would stand inside what it removes.
void CFolderItem::Delete_FolderTree(int folder_id)
{
    if (Folder_Pos(folder_id) < 0 || Is_OnPath(folder_id))
        return;
    const int vi = View_FolderIndex(folder_id);
    if (vi < 0 || !Go(vi))
        return;
    // Ids are kept, not positions, because each removal shifts the positions in m_folders.
    QList<int32_t> subs;
    for (int pos : m_viewFolders)
        subs.append(m_folders.at(pos).id);
    for (int k = static_cast<int>(subs.size()) - 1; k >= 0; --k)
        Delete_FolderTree(subs.at(k));
    const QList<int32_t> ids = m_folders.at(Current_FolderPos()).items;
    for (int k = static_cast<int>(ids.size()) - 1; k >= 0; --k)
        Unlink(ids.at(k));
    Back();
    const int pos = Folder_Pos(folder_id);
    if (pos >= 0)
        m_folders.removeAt(pos);
}

void CFolderItem::Move(int src, int dest)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    const int num = Get_Num();
    if (src == dest || src < 0 || src >= num)
        return;
    if (src < fn) {
        // An entry stays among its own kind: with 3 folders and 5 items, moving row 1 to 6 ends at
        // row 2, and moving row 4 to 0 ends at row 3, which is move(1, 0) in the item list.
        dest = std::clamp(dest, 0, fn - 1);
        const int from = m_viewFolders.at(src);
        const int to = m_viewFolders.at(dest);
        m_folders.move(from, to);
    } else {
        dest = std::clamp(dest, fn, num - 1);
        const int pos = Current_FolderPos();
        if (pos >= 0)
            m_folders[pos].items.move(src - fn, dest - fn);
    }
    // No sort here, or it could undo the order just chosen by hand.
    Make_CurrentIndex(true);
    Save();
}
