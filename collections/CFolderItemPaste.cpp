// The folder and item store: cut, copy and paste.
#include "collections/CFolderItem.h"

#include "collections/FolderItemDetail.h"
#include "collections/PasteHandler.h"

using namespace FolderItemDetail;

// ---- cut, copy and paste ----------------------------------------------------------------

bool CFolderItem::Push(int vidx, bool Move)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    if (vidx < 0 || vidx >= Get_Num())
        return false;
    const int32_t flag = Move ? 1 : 0;
    // An entry holds ids, not rows, so a changed view does not upset it: a folder is {its id, -1,
    // flag}, an item {id of the folder it is in, record id, flag}.
    if (vidx < fn)
        m_clipboard.append({m_folders.at(m_viewFolders.at(vidx)).id, -1, flag});
    else
        m_clipboard.append({m_path.last(), m_items.at(m_viewItems.at(vidx - fn)).id, flag});
    return true;
}

// idx counts from 1. item_idx is a position in m_items and stays -1 for a folder or a record that
// is gone. The path is a folder's own path, or for an item that of the folder it was pushed from.
void CFolderItem::Get_Pushed(int idx, QString& path, int& item_idx, bool& is_move)
{
    path.clear();
    item_idx = -1;
    is_move = false;
    if (idx < 1 || idx > m_clipboard.size())
        return;
    const Entry& e = m_clipboard.at(idx - 1);
    path = Get_FolderPathNames(e[0]).join(QLatin1Char('\\'));
    if (e[1] != -1)
        item_idx = Item_Pos(e[1]);
    is_move = e[2] == 1;
}

// Pastes into the folder at vidx, or into the current folder when vidx is -1 or an item's row.
// Entries are taken from the end, so after pushing A, B and C a single Pop pastes C; an entry is
// used up even when its paste is refused. The result counts items, so an empty folder adds 0.
int CFolderItem::Pop(int vidx, bool all_item, int* last_pop_vidx)
{
    Ensure_Loaded();
    m_pasteError = 0;
    m_lastError = CollectionError::None;
    if (m_clipboard.isEmpty() || vidx >= Get_Num() || vidx < -1)
        return 0;
    const int lastPop = last_pop_vidx ? *last_pop_vidx : 0;
    int notedId = -1;
    // Held by id because a cut can take a folder out of this view and shift the rows.
    if (IsFolder(lastPop))
        notedId = m_folders.at(m_viewFolders.at(lastPop)).id;
    bool entered = false;
    if (IsFolder(vidx))
        entered = Go(vidx);
    const int n = all_item ? static_cast<int>(m_clipboard.size()) : 1;
    int sum = 0;
    int lastKind = 0;  // 1 folder, 2 item
    int lastItemId = 0;
    for (int k = 0; k < n && !m_clipboard.isEmpty(); ++k)
        sum += Paste_One(lastKind, lastItemId);
    if (entered)
        Back();
    else
        Make_CurrentIndex();
    if (last_pop_vidx && lastPop >= 0 && sum > 0) {
        if (entered)
            *last_pop_vidx = notedId >= 0 ? View_FolderIndex(notedId) : -1;
        else
            *last_pop_vidx = lastKind == 2 ? View_ItemIndex(lastItemId) : -1;
    }
    Save();
    return sum;
}

int CFolderItem::Paste_One(int& last_kind, int& last_item_id)
{
    const Entry e = m_clipboard.takeLast();
    const int32_t target = m_path.last();
    const bool cut = e[2] == 1;
    if (e[1] == -1) {
        const int fpos = Folder_Pos(e[0]);
        if (fpos < 0)
            return 0;
        // Error 2 means the entry is already in the target folder, error 1 that the target is the
        // pasted folder itself or lies inside it.
        if (m_folders.at(fpos).parent == target) {
            m_pasteError = 2;
            return 0;
        }
        if (Is_OnPath(e[0])) {
            m_pasteError = 1;
            return 0;
        }
        last_kind = 1;
        bool mirrored = true;
        // The handler goes first and can veto the paste. Through mirrored it also reports on its
        // own side, which decides below whether a cut source may go.
        if (m_pasteHandler && !m_pasteHandler->Paste_Folder(e[0], mirrored))
            return 0;
        bool complete = true;
        const int count = Copy_FolderTree(e[0], complete, 0);
        if (cut) {
            if (complete && mirrored) {
                // Told before the removal, while the id still finds a folder in the tree.
                if (m_pasteHandler)
                    m_pasteHandler->Remove_Folder(e[0]);
                Remove_MovedFolder(e[0], 0);
            } else {
                // Something did not arrive: the source stays, so nothing is lost.
                log(QStringLiteral("paste: folder %1 was not moved completely; its source is kept").arg(e[0]));
            }
        }
        return count;
    }
    if (e[0] == target) {
        m_pasteError = 2;
        return 0;
    }
    last_kind = 2;
    last_item_id = e[1];
    const int ipos = Item_Pos(e[1]);
    if (ipos < 0)
        return 0;
    const QStringList params = m_items.at(ipos).params;
    // Checked before the handler is called, so that it does not mirror an item Add would then
    // refuse for its key.
    if (Key_InView(params.value(m_uniqueIdx)))
        return 0;
    if (m_pasteHandler && !m_pasteHandler->Paste_Item(e[0], params))
        return 0;
    if (Add(params, true) != 0)
        return 0;
    if (cut) {
        if (m_pasteHandler)
            m_pasteHandler->Remove_Item(e[0], params);
        // With m_totalUnique, Add raised the shared record's count from 1 to 2 and this brings it
        // back to 1. Otherwise Add made a new record and the old one loses its link.
        Remove_MovedItem(e[0], e[1]);
    }
    return 1;
}

int CFolderItem::Copy_FolderTree(int folder_id, bool& complete, int guard)
{
    if (Is_OnPath(folder_id)) {
        m_pasteError = 1;
        complete = false;
        return 0;
    }
    const int fpos = Folder_Pos(folder_id);
    if (fpos < 0 || guard > kMaxNesting) {
        complete = false;
        return 0;
    }
    // Copied by value, as Add_Folder below grows m_folders and a reference into it could dangle.
    const FolderRec source = m_folders.at(fpos);
    QList<int32_t> subs;
    for (const FolderRec& f : m_folders)
        if (f.parent == folder_id && f.id != folder_id)
            subs.append(f.id);

    Add_Folder(source.name, true);
    int vi = -1;
    // Add_Folder gives no id back, so the folder is found by name. That also covers a folder of
    // that name already in the target: the add is refused and the contents are merged into the
    // existing one.
    for (int k = 0; k < m_viewFolders.size() && vi < 0; ++k)
        if (sameText(m_folders.at(m_viewFolders.at(k)).name, source.name))
            vi = k;
    if (vi < 0 || !Go(vi)) {
        complete = false;
        return 0;
    }
    int count = 0;
    for (int32_t id : source.items) {
        const int ip = Item_Pos(id);
        if (ip < 0)
            continue;
        const QStringList params = m_items.at(ip).params;  // Add may grow m_items
        // A refused item still counts as arrived when m_totalUnique is set and this same record is
        // already in the folder.
        if (Add(params, true) == 0)
            ++count;
        else if (!(m_totalUnique && View_ItemIndex(id) >= 0))
            complete = false;  // the target keeps another item under that key
    }
    for (int32_t sub : subs)
        count += Copy_FolderTree(sub, complete, guard + 1);
    Back();
    return count;
}

void CFolderItem::Remove_MovedItem(int folder_id, int item_id)
{
    const int fpos = Folder_Pos(folder_id);
    if (fpos < 0 || Item_Pos(item_id) < 0)
        return;
    const qsizetype at = m_folders.at(fpos).items.indexOf(item_id);
    if (at >= 0)
        m_folders[fpos].items.removeAt(at);
    Unlink(item_id);
    Make_CurrentIndex(true);
}

// Works by id without entering folders, unlike Delete_FolderTree, because the source may lie
// anywhere in the tree. Children go first, and id 0, the root, is refused.
void CFolderItem::Remove_MovedFolder(int folder_id, int guard)
{
    if (guard > kMaxNesting || folder_id == 0)
        return;
    QList<int32_t> subs;
    for (const FolderRec& f : m_folders)
        if (f.parent == folder_id && f.id != folder_id)
            subs.append(f.id);
    for (int k = static_cast<int>(subs.size()) - 1; k >= 0; --k)
        Remove_MovedFolder(subs.at(k), guard + 1);
    const int pos = Folder_Pos(folder_id);
    if (pos >= 0) {
        const QList<int32_t> ids = m_folders.at(pos).items;
        for (int k = static_cast<int>(ids.size()) - 1; k >= 0; --k)
            Unlink(ids.at(k));
        m_folders.removeAt(Folder_Pos(folder_id));
    }
    Make_CurrentIndex(true);
}
