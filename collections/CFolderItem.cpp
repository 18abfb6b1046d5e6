/*
 * Keeps a tree of folders and items in two flat lists, where folders name their parent by id and
 * link items by id, and stores both lists in one file. The file is read on first use rather than
 * when the store is opened. m_path holds the ids from the top folder to the current one, and
 * Make_CurrentIndex turns its last id into the view: positions in m_folders and m_items, folders
 * numbered first and items after them. Those positions go stale when the lists change, so the view
 * must be rebuilt before it is used again. Sorting reorders the view and the folder's stored links
 * together.
 */
#include "collections/CFolderItem.h"

#include "collections/FolderItemDetail.h"
#include "collections/FolderTreeFile.h"
#include "core/GlobalDef.h"
#include "core/PartitionSort.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

using namespace FolderItemDetail;

// ---- opening and loading ----------------------------------------------------------------

int CFolderItem::InitInstance(const QString& filepath, int param_num, int unique_param_idx,
                              bool total_unique, int sort_type, int sort_param_idx,
                              const QString& merge_fpath)
{
    // Must come before the assignments below, since it clears the paths and the lists of the
    // previous store.
    ExitInstance();
    m_filepath = filepath;
    m_paramNum = param_num;
    m_uniqueIdx = unique_param_idx;
    m_totalUnique = total_unique;
    m_sortType = sort_type;
    m_sortParamIdx = sort_param_idx;
    m_mergePath = merge_fpath;
    // An existing file is left unread here and gives -1; Ensure_Loaded reads it later. Otherwise
    // the store starts empty, is saved at once, and the result is 0. An empty path also ends in 0,
    // and Save then writes nothing.
    if (!filepath.isEmpty() && QFileInfo::exists(filepath))
        return -1;
    Save();
    return 0;
}

// Forgets everything without saving, so edits made with no_save are lost unless Save ran first. It
// also lifts m_saveBlocked, which otherwise holds for as long as the store stays open.
void CFolderItem::ExitInstance()
{
    m_folders.clear();
    m_items.clear();
    m_loaded = false;
    m_saveBlocked = false;
    m_path = {0};
    m_viewFolders.clear();
    m_viewItems.clear();
    m_memVidx = -1;
    m_memId = 0;
    m_memIsFolder = false;
    m_clipboard.clear();
    m_pasteError = 0;
    m_filepath.clear();
    m_mergePath.clear();
    m_lastError = CollectionError::None;
}

void CFolderItem::Ensure_Loaded()
{
    if (!m_loaded)
        Load();
}

void CFolderItem::Load()
{
    m_folders.clear();
    m_items.clear();
    QString problem;
    bool damaged = false;
    // A path that is empty or names no file is not damage: the lists stay empty and Ensure_Top
    // supplies the top folder.
    if (!m_filepath.isEmpty() && QFileInfo::exists(m_filepath)) {
        QFile file(m_filepath);
        if (!file.open(QIODevice::ReadOnly)) {
            damaged = true;
            problem = QStringLiteral("cannot be read");
        } else {
            const QByteArray bytes = file.readAll();
            if (FolderTreeFile::IsBinary(bytes))
                damaged = !FolderTreeFile::Decode(bytes, m_paramNum, m_folders, m_items, &problem);
            else
                damaged = !FolderTreeFile::ParseText(bytes, m_paramNum, m_folders, m_items, &problem);
        }
    }

    // Ids without a record would put view positions and stored positions out of step.
    QSet<int32_t> recordIds;
    for (const ItemRec& item : m_items)
        recordIds.insert(item.id);
    for (FolderRec& f : m_folders) {
        const qsizetype before = f.items.size();
        // With items {4, 9, 7} and no record 9 the list becomes {4, 7}, so view slot 1 and stored
        // slot 1 both mean item 7. Swap_Positions relies on this match.
        f.items.removeIf([&](int32_t id) { return !recordIds.contains(id); });
        if (f.items.size() != before)
            log(QStringLiteral("load: %1: folder %2 listed items that do not exist").arg(m_filepath).arg(f.id));
    }
    // Only the text form can hold texts longer than the binary form's length field; the
    // whole text stays in the copy kept aside.
    auto fit = [&](QString& s) {
        if (!FolderTreeFile::FitsField(s)) {
            s = FolderTreeFile::FitToField(s);
            damaged = true;
            if (problem.isEmpty())
                problem = QStringLiteral("a text too long for the file");
        }
    };
    // Runs before the save below because Encode refuses the whole store when a single text is too
    // long.
    for (FolderRec& f : m_folders)
        fit(f.name);
    for (ItemRec& item : m_items)
        for (QString& p : item.params)
            fit(p);

    if (damaged) {
        log(QStringLiteral("load: %1 is damaged (%2); kept aside as .broken").arg(m_filepath, problem));
        // The copy has to be made before the Save below, which replaces the file at m_filepath
        // with whatever could be read from it.
        if (!platform::keepDamagedFileAside(m_filepath)) {
            // Rather keep the damaged file than overwrite what could not be copied.
            m_saveBlocked = true;
            log(QStringLiteral("load: cannot keep %1 aside; it will not be rewritten").arg(m_filepath));
        }
    }
    Ensure_Top();
    Save();
    // Set before the merge because Go and the other entry points call Ensure_Loaded; with the flag
    // still false they would start Load again from inside itself.
    m_loaded = true;
    m_path = {0};
    Make_CurrentIndex();
    // Comes last because merged entries are added through the normal editing calls, which need the
    // top folder, the path and the view in place.
    Merge_File();
}

void CFolderItem::Ensure_Top()
{
    // The path starts as {0}, so a folder with id 0 must exist. Its parent is -1, an id that no
    // step of the path uses, which keeps the top out of every folder's view.
    if (Folder_Pos(0) >= 0)
        return;
    FolderRec top;
    top.id = 0;
    top.name = QStringLiteral("TOP");
    top.depth = 0;
    top.parent = -1;
    m_folders.append(top);
}

void CFolderItem::Merge_File()
{
    if (m_mergePath.isEmpty() || !QFileInfo::exists(m_mergePath))
        return;
    QFile file(m_mergePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<FolderRec> mfolders;
    QList<ItemRec> mitems;
    QString problem;
    if (!FolderTreeFile::ParseText(file.readAll(), m_paramNum, mfolders, mitems, &problem)) {
        // Kept for the user to look at; nothing of it is merged.
        log(QStringLiteral("merge: %1 not merged: %2").arg(m_mergePath, problem));
        return;
    }
    file.close();
    for (const FolderRec& f : mfolders) {
        // Merging starts from the first folder of depth 0 and reaches the others through their
        // parent ids; a folder not connected to it is not merged.
        if (f.depth == 0) {
            Merge_Folder(mfolders, mitems, f, 0);
            break;
        }
    }
    // The merge file is removed only once its contents are safely in the store's own file. When
    // the save fails it stays for another load.
    if (Save())
        QFile::remove(m_mergePath);
}

void CFolderItem::Merge_Folder(const QList<FolderRec>& mfolders, const QList<ItemRec>& mitems,
                               const FolderRec& mfolder, int guard)
{
    // Folders read from a file may name each other as parents; the depth limit ends such a circle.
    if (guard > kMaxNesting)
        return;
    for (int32_t id : mfolder.items) {
        for (const ItemRec& item : mitems) {
            if (item.id == id) {
                // Passes true for no_save, so the store is written once by Merge_File and not
                // after each entry.
                Add(item.params, true);
                break;
            }
        }
    }
    for (const FolderRec& sub : mfolders) {
        if (sub.parent != mfolder.id || sub.id == mfolder.id)
            continue;
        // The result is not needed: the folder is looked up by name afterwards, so a sub-folder
        // the store already has under that name is merged into, just like one newly made.
        Add_Folder(sub.name, true);
        int vi = -1;
        for (int k = 0; k < m_viewFolders.size() && vi < 0; ++k)
            if (sameText(m_folders.at(m_viewFolders.at(k)).name, sub.name))
                vi = k;
        // Go makes the sub-folder current so that the nested Add calls land in it, and the Back
        // below restores the level. Every successful Go needs its Back, or the remaining siblings
        // would be added one level too deep.
        if (vi < 0 || !Go(vi))
            continue;
        Merge_Folder(mfolders, mitems, sub, guard + 1);
        Back();
    }
}

void CFolderItem::Drop_UnusedRecords()
{
    QSet<int32_t> used;
    for (const FolderRec& f : m_folders)
        for (int32_t id : f.items)
            used.insert(id);
    // An entry whose second value is -1 refers to no item record, so it protects none.
    for (const Entry& e : m_clipboard)
        if (e[1] != -1)
            used.insert(e[1]);
    const qsizetype before = m_items.size();
    m_items.removeIf([&](const ItemRec& item) { return !used.contains(item.id); });
    // Dropping record 1 of 0, 1, 2 moves the last one to position 1, so a view of {0, 2} must
    // become {0, 1}. Sorting is skipped to leave the visible order as it was.
    if (m_items.size() != before)
        Make_CurrentIndex(true);  // the view holds positions in the item sequence
}

bool CFolderItem::Save()
{
    // A store without a path lives in memory only, which counts as success.
    if (m_filepath.isEmpty())
        return true;
    // The edits stay in memory, but the file that could not be copied aside is left as it is.
    if (m_saveBlocked) {
        m_lastError = CollectionError::SaveFailed;
        return false;
    }
    // A record no folder links any more would keep a deleted text readable in the file (and
    // every cut and paste of a folder would add copies): it is not written, and its id is free
    // again. One still on the clipboard stays until the paste.
    Drop_UnusedRecords();
    QByteArray bytes;
    QString tooLong;
    // Encoding is finished before the file is touched, so a refused text leaves the previous file
    // whole.
    if (!FolderTreeFile::Encode(m_folders, m_items, bytes, &tooLong)) {
        log(QStringLiteral("save: %1 not written, a text is too long: %2").arg(m_filepath, tooLong));
        m_lastError = CollectionError::SaveFailed;
        return false;
    }
    QString error;
    if (!platform::writeFileAtomically(m_filepath, bytes, &error)) {
        log(QStringLiteral("save: ") + error);
        m_lastError = CollectionError::SaveFailed;
        return false;
    }
    return true;
}

void CFolderItem::Save_Unless(bool no_save)
{
    if (!no_save)
        Save();
}

// ---- lookups inside the store -----------------------------------------------------------

int CFolderItem::Folder_Pos(int id) const
{
    for (int i = 0; i < m_folders.size(); ++i)
        if (m_folders.at(i).id == id)
            return i;
    return -1;
}

int CFolderItem::Item_Pos(int id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).id == id)
            return i;
    return -1;
}

int CFolderItem::Current_FolderPos() const
{
    // Gives -1 when the current folder no longer exists; callers must test for that before
    // indexing m_folders.
    return Folder_Pos(m_path.last());
}

int CFolderItem::New_FolderId() const
{
    return smallestFreeId(m_folders);
}

int CFolderItem::New_ItemId() const
{
    // Folder ids and item ids are numbered separately, so the same number can stand for one of
    // each. An id can be given out again once its record is gone.
    return smallestFreeId(m_items);
}

bool CFolderItem::Is_OnPath(int folder_id) const
{
    return m_path.contains(folder_id);
}

int CFolderItem::View_FolderIndex(int folder_id) const
{
    for (int k = 0; k < m_viewFolders.size(); ++k)
        if (m_folders.at(m_viewFolders.at(k)).id == folder_id)
            return k;
    return -1;
}

int CFolderItem::View_ItemIndex(int item_id) const
{
    for (int k = 0; k < m_viewItems.size(); ++k)
        if (m_items.at(m_viewItems.at(k)).id == item_id)
            return static_cast<int>(m_viewFolders.size()) + k;
    return -1;
}

bool CFolderItem::Key_InView(const QString& key, int except_vidx) const
{
    const int fn = static_cast<int>(m_viewFolders.size());
    // except_vidx leaves one entry out, so an item being edited does not clash with itself. It is
    // a full vidx, hence fn + k in the comparison. An item with too few params counts as having an
    // empty key.
    for (int k = 0; k < m_viewItems.size(); ++k)
        if (fn + k != except_vidx && sameText(m_items.at(m_viewItems.at(k)).params.value(m_uniqueIdx), key))
            return true;
    return false;
}

bool CFolderItem::Folder_NameInView(const QString& name, int except_vidx) const
{
    for (int k = 0; k < m_viewFolders.size(); ++k)
        if (k != except_vidx && sameText(m_folders.at(m_viewFolders.at(k)).name, name))
            return true;
    return false;
}

bool CFolderItem::Params_Fit(const QStringList& params)
{
    // Checked at the time of the edit because one text that is too long would make every later
    // Save of the whole store fail.
    for (const QString& p : params) {
        if (!FolderTreeFile::FitsField(p)) {
            m_lastError = CollectionError::TextTooLong;
            log(QStringLiteral("edit: refused, a text of %1 characters does not fit the file").arg(p.size()));
            return false;
        }
    }
    return true;
}

// ---- navigation and the view ------------------------------------------------------------

bool CFolderItem::Go(int vidx)
{
    Ensure_Loaded();
    // Only folders can be entered; the vidx of an item is at or beyond the folder count and is
    // refused.
    if (vidx < 0 || vidx >= m_viewFolders.size())
        return false;
    m_path.append(m_folders.at(m_viewFolders.at(vidx)).id);
    Make_CurrentIndex();
    return true;
}

void CFolderItem::Back(bool top, bool no_sort)
{
    // At the top there is nothing to leave, and the view is not rebuilt. Before loading, the path
    // is just {0}, so this does not trigger a load.
    if (!m_loaded || m_path.size() <= 1)
        return;
    if (top)
        m_path = {0};
    else
        m_path.removeLast();
    Make_CurrentIndex(no_sort);
}

QString CFolderItem::Get_Path()
{
    Ensure_Loaded();
    return Get_PathNames().join(QLatin1Char('\\'));
}

QStringList CFolderItem::Get_PathNames()
{
    Ensure_Loaded();
    QStringList names;
    // Starts at 1 to leave out the top folder, so the path of the top is an empty list.
    for (int i = 1; i < m_path.size(); ++i) {
        const int pos = Folder_Pos(m_path.at(i));
        if (pos >= 0)
            names.append(m_folders.at(pos).name);
    }
    return names;
}

QStringList CFolderItem::Get_FolderPathNames(int folder_id, bool* found)
{
    Ensure_Loaded();
    if (found)
        *found = false;
    QStringList names;
    int id = folder_id;
    // Climbs from the folder to the top by parent ids. If folder 5 lies in 2 and 2 in 0, the names
    // of 2 and 5 come out in that order. The step limit ends a circle of parents, which then
    // leaves id non-zero and counts as not found.
    for (int steps = 0; id != 0 && steps <= m_folders.size(); ++steps) {
        const int pos = Folder_Pos(id);
        if (pos < 0)
            return {};
        names.prepend(m_folders.at(pos).name);
        id = m_folders.at(pos).parent;
    }
    if (id != 0 || Folder_Pos(0) < 0)
        return {};
    // The top folder also gives an empty list, so found is what tells it from a folder that is
    // gone.
    if (found)
        *found = true;
    return names;
}

int CFolderItem::Get_CurrentVidx()
{
    Ensure_Loaded();
    if (m_path.size() <= 1)
        return 0;
    const int32_t parent = m_path.at(m_path.size() - 2);
    const int32_t current = m_path.last();
    int k = 0;
    // Counts siblings in the order of m_folders, the same order Make_CurrentIndex uses, so the
    // result is the vidx the current folder has in its parent's view. 0 is also returned at the
    // top.
    for (const FolderRec& f : m_folders) {
        if (f.parent != parent || f.id == parent)
            continue;
        if (f.id == current)
            return k;
        ++k;
    }
    return 0;
}

void CFolderItem::Make_CurrentIndex(bool no_sort)
{
    m_viewFolders.clear();
    m_viewItems.clear();
    const int32_t current = m_path.last();
    // Folders keep their sequence order and are not sorted. One that names itself as parent is
    // skipped, or it could be entered without end.
    for (int i = 0; i < m_folders.size(); ++i)
        if (m_folders.at(i).parent == current && m_folders.at(i).id != current)
            m_viewFolders.append(i);
    const int pos = Current_FolderPos();
    if (pos >= 0 && !m_items.isEmpty()) {
        QHash<int32_t, int> byId;
        for (int i = m_items.size() - 1; i >= 0; --i)
            byId.insert(m_items.at(i).id, i);  // the first record of an id wins
        // Follows the folder's own link order, not the order of the records, so the stored order
        // is what shows until it is sorted.
        for (int32_t id : m_folders.at(pos).items) {
            const auto it = byId.constFind(id);
            if (it != byId.cend())
                m_viewItems.append(it.value());
        }
    }
    if (!no_sort)
        Sort_View();
}

int CFolderItem::Get_Num()
{
    Ensure_Loaded();
    return static_cast<int>(m_viewFolders.size() + m_viewItems.size());
}

int CFolderItem::Get_FolderNum()
{
    Ensure_Loaded();
    return static_cast<int>(m_viewFolders.size());
}

int CFolderItem::Get_ItemNum()
{
    Ensure_Loaded();
    return static_cast<int>(m_viewItems.size());
}

bool CFolderItem::IsFolder(int vidx)
{
    Ensure_Loaded();
    return vidx >= 0 && vidx < m_viewFolders.size();
}

bool CFolderItem::Exist_Folder(const QString& name)
{
    Ensure_Loaded();
    return Folder_NameInView(name);
}

// ---- reading entries --------------------------------------------------------------------

QString CFolderItem::Get_(int vidx, int param_idx)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    if (vidx < 0 || vidx >= Get_Num())
        return QString();
    // A folder has just its name, which is returned whatever param_idx asks for.
    if (vidx < fn)
        return m_folders.at(m_viewFolders.at(vidx)).name;
    return m_items.at(m_viewItems.at(vidx - fn)).params.value(param_idx);
}

QString CFolderItem::Get_FolderName(int vidx)
{
    return IsFolder(vidx) ? m_folders.at(m_viewFolders.at(vidx)).name : QString();
}

QStringList CFolderItem::Get_Params(int vidx)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    // Negative values are caught by the first test too, as fn is never below 0.
    if (vidx < fn || vidx >= Get_Num())
        return {};
    return m_items.at(m_viewItems.at(vidx - fn)).params;
}

QStringList CFolderItem::Get_Params2(int item_idx)
{
    Ensure_Loaded();
    // item_idx is a position in the whole record list, as Exist and Exist2 return it, not a vidx.
    if (item_idx < 0 || item_idx >= m_items.size())
        return {};
    return m_items.at(item_idx).params;
}

int CFolderItem::Get_RefCount(int vidx)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    if (vidx < fn || vidx >= Get_Num())
        return 0;
    return m_items.at(m_viewItems.at(vidx - fn)).refCount;
}

int CFolderItem::Get_RecordNum()
{
    Ensure_Loaded();
    // Counts records across all folders, including those that only the clipboard still refers to.
    return static_cast<int>(m_items.size());
}

int CFolderItem::Get_Id(int vidx)
{
    Ensure_Loaded();
    const int fn = static_cast<int>(m_viewFolders.size());
    // 0 for a bad vidx is also the id of the top folder and may be an item's id, so check the
    // range first where the difference matters.
    if (vidx < 0 || vidx >= Get_Num())
        return 0;
    return vidx < fn ? m_folders.at(m_viewFolders.at(vidx)).id : m_items.at(m_viewItems.at(vidx - fn)).id;
}

int CFolderItem::Exist(const QString& param, int param_idx, bool same_level)
{
    Ensure_Loaded();
    if (same_level) {
        // Both modes return a position in m_items, even when only the current folder is searched.
        // Use Get_Params2 with the result, not Get_Params.
        for (int ip : m_viewItems)
            if (sameText(m_items.at(ip).params.value(param_idx), param))
                return ip;
        return -1;
    }
    for (int i = 0; i < m_items.size(); ++i)
        if (sameText(m_items.at(i).params.value(param_idx), param))
            return i;
    return -1;
}

int CFolderItem::Exist2(const QStringList& params, const QList<int>& param_idx, int param_idx_num,
                        bool same_level)
{
    Ensure_Loaded();
    if (m_items.isEmpty() || param_idx_num > param_idx.size() || param_idx_num > params.size())
        return -1;
    auto matches = [&](const ItemRec& item) {
        // Value j is compared with the item's param number param_idx[j]: indexes {1, 0} with
        // values {"u", "t"} need "u" in param 1 and "t" in param 0. With param_idx_num 0 nothing
        // is compared and the first record matches.
        for (int j = 0; j < param_idx_num; ++j) {
            const int idx = param_idx.at(j);
            if (idx < 0 || idx >= item.params.size() || !sameText(item.params.at(idx), params.at(j)))
                return false;
        }
        return true;
    };
    if (same_level) {
        for (int ip : m_viewItems)
            if (matches(m_items.at(ip)))
                return ip;
        return -1;
    }
    for (int i = 0; i < m_items.size(); ++i)
        if (matches(m_items.at(i)))
            return i;
    return -1;
}

int CFolderItem::Exist3(const QString& param, int param_idx)
{
    Ensure_Loaded();
    // Unlike Exist, this returns the place among the items of the view, without the folders; add
    // Get_FolderNum to get a vidx.
    for (int k = 0; k < m_viewItems.size(); ++k)
        if (sameText(m_items.at(m_viewItems.at(k)).params.value(param_idx), param))
            return k;
    return -1;
}

// ---- subtree contents -------------------------------------------------------------------

void CFolderItem::Collect_Subtree(int folder_id, QList<int>& distinct, int& total) const
{
    // Guards against parent ids that form a circle, which would keep the loop running for ever.
    QSet<int> visited;
    QHash<int32_t, int> byId;
    for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i)
        byId.insert(m_items.at(i).id, i);  // the first record of an id wins
    QSet<int> seen;
    // Depth first, each folder before its sub-folders in folder-sequence order.
    QList<int> pending{folder_id};
    while (!pending.isEmpty()) {
        const int id = pending.takeLast();
        if (visited.contains(id))
            continue;
        visited.insert(id);
        const int pos = Folder_Pos(id);
        if (pos < 0)
            continue;
        for (int32_t itemId : m_folders.at(pos).items) {
            const auto it = byId.constFind(itemId);
            if (it != byId.cend() && !seen.contains(it.value())) {
                seen.insert(it.value());
                distinct.append(it.value());
            }
        }
        // total counts links while distinct holds each record once: item 4 linked from two folders
        // adds 2 to total and one entry to distinct. The value is added to, so callers start it at
        // 0.
        total += static_cast<int>(m_folders.at(pos).items.size());
        // Pushed in reverse because takeLast takes from the end; the first sub-folder is therefore
        // handled first.
        for (int k = static_cast<int>(m_folders.size()) - 1; k >= 0; --k)
            if (m_folders.at(k).parent == id && m_folders.at(k).id != id)
                pending.append(m_folders.at(k).id);
    }
}

int CFolderItem::Get_FolderItemListNum(int vidx, int& total_num)
{
    if (!IsFolder(vidx))
        return 0;
    // Written only after the folder test, so for any other vidx the caller's value stays
    // unchanged.
    total_num = 0;
    if (m_items.isEmpty())
        return 0;
    QList<int> distinct;
    Collect_Subtree(m_folders.at(m_viewFolders.at(vidx)).id, distinct, total_num);
    return static_cast<int>(distinct.size());
}

int CFolderItem::Get_FolderItemList(int vidx, QStringList& list)
{
    list.clear();
    if (!IsFolder(vidx) || m_items.isEmpty())
        return 0;
    QList<int> distinct;
    int total = 0;
    Collect_Subtree(m_folders.at(m_viewFolders.at(vidx)).id, distinct, total);
    for (int ip : distinct)
        list.append(m_items.at(ip).params.join(QChar(7)));
    return static_cast<int>(list.size());
}

// ---- remembered entry and sorting -------------------------------------------------------

void CFolderItem::MemoryVidx(int vidx)
{
    Ensure_Loaded();
    if (vidx < 0 || vidx >= Get_Num())
        return;
    m_memVidx = vidx;
    // The kind is kept along with the id, because a folder and an item may share the same number.
    m_memIsFolder = vidx < m_viewFolders.size();
    m_memId = Get_Id(vidx);
}

int CFolderItem::RemmenberVidx()
{
    if (m_memVidx < 0)
        return 0;
    // Finds the entry by id, so it is followed when a sort or an insertion has moved it. If it
    // left the view, the old position is returned, which can lie past the end after deletions. The
    // memory is used up by this call; without one the result is 0.
    const int found = m_memIsFolder ? View_FolderIndex(m_memId) : View_ItemIndex(m_memId);
    const int result = found >= 0 ? found : m_memVidx;
    m_memVidx = -1;
    m_memId = 0;
    return result;
}

void CFolderItem::Set_SortType(int sort_type)
{
    m_sortType = sort_type;
    // Before loading the view is empty and nothing is sorted here; Load sorts with the new type
    // when it builds the view. Nothing is saved by this call.
    Sort_View();
}

void CFolderItem::Sort_View()
{
    const int n = static_cast<int>(m_viewItems.size());
    // Other sort types keep the stored link order.
    if (n < 2 || (m_sortType != 1 && m_sortType != 2))
        return;
    auto item = [&](int pos) -> const ItemRec& { return m_items.at(m_viewItems.at(pos)); };
    // Type 1: the param in text order without regard to case; type 2: most used first.
    auto before = [&](int a, int b) {
        if (m_sortType == 1)
            return item(a).params.value(m_sortParamIdx).compare(item(b).params.value(m_sortParamIdx),
                                                                 Qt::CaseInsensitive) < 0;
        return item(a).useCount > item(b).useCount;
    };
    // The comparison reads the view by position, so all ranks are worked out before the first swap
    // moves anything.
    std::vector<int> ranks = PartitionSort::ranksOf(n, before);
    PartitionSort::sort(ranks, [this](int a, int b) { Swap_Positions(a, b); });
}

void CFolderItem::Swap_Positions(int a, int b)
{
    // The same swap is made in the view and in the folder's links, so slot k means the same item
    // in both and the sorted order goes into the file with the next save.
    m_viewItems.swapItemsAt(a, b);
    const int pos = Current_FolderPos();
    if (pos >= 0) {
        QList<int32_t>& ids = m_folders[pos].items;
        if (a < ids.size() && b < ids.size())
            ids.swapItemsAt(a, b);
    }
}
