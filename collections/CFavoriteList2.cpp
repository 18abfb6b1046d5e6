/*
 * Keeps the favourites in a folder store and, while the list is linked, mirrors its edits to a
 * directory tree in which folders are directories and entries are .url files. An edit is checked
 * against the store, then carried out on disk, and reaches the store last, so a refused or failed
 * write leaves the list as it was. m_notLinked switches the disk half off. Reading from disk into
 * the list sets it for the duration, or the entries just read would be written back, and
 * Resume_Mirroring then restores it from the setting.
 */
#include "collections/CFavoriteList2.h"

#include "collections/FavoritesDisk.h"
#include "collections/SpecialFolders.h"
#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "data/names/OptionIndex.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Bounds the recursion of the import and the merge. The top folder has depth 0, so folders down to
// depth 200 are filled; one at depth 201 is still listed, but stays empty.
constexpr int kMaxImportDepth = 200;

void log(const QString& message)
{
    GlobalDef::Log(QStringLiteral("collections:favorites: ") + message);
}

QString unlinkedFilePath()
{
    return platform::joinPath(platform::programFolder(), QStringLiteral("bbookmark.ini"));
}

}  // namespace

// The linked list has a file of its own, so switching the setting does not overwrite the unlinked
// list, which Merge_OldList can still read.
QString CFavoriteList2::LinkedFilePath()
{
    return SpecialFolders::Documents() + QStringLiteral("/vum/bbookmark.ini");
}

// Without now_init nothing is opened here; clearing m_built makes the next Ensure_Ready do the
// build.
void CFavoriteList2::InitInstance(bool is_merge, bool now_init)
{
    m_built = false;
    m_merge = is_merge;
    if (now_init)
        Build();
}

void CFavoriteList2::ExitInstance()
{
    StoreFolderList::ExitInstance();
}

void CFavoriteList2::Ensure_Ready()
{
    if (!m_built)
        Build();
}

// Without a settings object the list counts as not linked.
bool CFavoriteList2::Setting_Linked() const
{
    return GlobalDef::g_Settings && GlobalDef::g_Settings->Get_(Option::LinkFavouritesFolder) == QLatin1String("1");
}

void CFavoriteList2::Resume_Mirroring()
{
    m_notLinked = !Setting_Linked();
}

void CFavoriteList2::Build()
{
    // Set before the work starts, so an Ensure_Ready reached during the build returns instead of
    // starting a second one.
    m_built = true;
    StoreFolderList::ExitInstance();
    m_favoritesPath = SpecialFolders::Favorites();
    const bool linked = Setting_Linked();
    m_notLinked = !linked;
    const int sortType = sortTypeOfSetting(Option::FavouritesOrder);
    bool existed = false;
    if (!linked) {
        // A result of -1 is taken as "a stored list was there"; any other result leads to the
        // first import below.
        existed = Open_Store(unlinkedFilePath(), 2, 1, false, sortType) == -1;
    } else {
        const QString file = LinkedFilePath();
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder)) {
            // The list still answers, empty and kept in memory only, and touches no disk.
            log(QStringLiteral("build: cannot create ") + folder);
            Open_Store(QString(), 2, 0, false, sortType);
            // Overrules the setting: with no usable list folder, later edits must not take the
            // disk branches.
            m_notLinked = true;
            Set_Error(CollectionError::DiskFailed);
            return;
        }
        existed = Open_Store(file, 2, 0, false, sortType) == -1;
    }
    if (existed) {
        if (linked) {
            // Only the current folder is read now. Subfolders are read when Go enters them, which
            // keeps the start short for a large tree.
            Sync_CurrentFolder(true);
            if (m_merge)
                Merge_OldList();
        }
        return;
    }
    // With no stored list, linked or not, the first content comes from the Favorites folder. The
    // import adds everything with no_save, so the single Save after it writes the whole tree.
    Import_Favorites(m_favoritesPath, 0);
    m_store->Back(true, false);
    m_store->Save();
    m_store->Make_CurrentIndex();
}

// An empty result means there is no directory to work in. Callers must test for it before they
// join a name to it, or the path would start at the root of the file system.
QString CFavoriteList2::Current_Dir()
{
    return FavoritesDisk::Dir_Of(m_favoritesPath, m_store->Get_PathNames());
}

// Works from a folder's id, not the current position, because during a paste the target is current
// and the source lies elsewhere. An unknown id gives an empty string.
QString CFavoriteList2::Folder_Dir(int folderId)
{
    bool found = false;
    const QStringList names = m_store->Get_FolderPathNames(folderId, &found);
    return found ? FavoritesDisk::Dir_Of(m_favoritesPath, names) : QString();
}

int CFavoriteList2::Find_FolderExactly(const QString& name)
{
    // Folders come first in the index range and entries follow: with 2 folders and 3 entries,
    // folders are 0 and 1, entries 2 to 4. The loops in the sync and the merge rely on this too.
    for (int v = 0; v < m_store->Get_FolderNum(); ++v)
        if (m_store->Get_FolderName(v) == name)
            return v;
    return -1;
}

// ---- navigation -------------------------------------------------------------------------

bool CFavoriteList2::Go(int vidx)
{
    CFolderItem* s = Ready();
    if (!s)
        return false;
    // A changed depth means a folder was entered, and its content is then read in full. At an
    // unchanged depth the sync first compares counts and may stop there.
    const int depth = s->Get_Depth();
    const bool result = s->Go(vidx);
    if (!m_notLinked)
        Sync_CurrentFolder(s->Get_Depth() != depth);
    return result;
}

void CFavoriteList2::Back(bool top, bool no_sort)
{
    Back(top, no_sort, false);
}

// Unlike Go, this does not build the list. Import and merge pass ie_check as false, so stepping
// back up does not read the parent folder again for each subfolder.
void CFavoriteList2::Back(bool top, bool no_sort, bool ie_check)
{
    if (!m_built || !m_store)
        return;
    const int depth = m_store->Get_Depth();
    m_store->Back(top, no_sort);
    if (ie_check && !m_notLinked)
        Sync_CurrentFolder(m_store->Get_Depth() != depth);
}

// ---- editing ----------------------------------------------------------------------------

int CFavoriteList2::Add(const QStringList& params, bool no_save)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return -1;
    if (m_notLinked)
        return s->Add(params, no_save);
    // The title becomes a file name, so it is fitted first, and the list stores the same fitted
    // form. Later lookups find the file by that title.
    const QStringList fitted{FavoritesDisk::Fit_Title(params.value(0)), params.value(1)};
    // If the store would refuse the entry, its own Add supplies the result, and no file has been
    // written yet.
    if (!s->Can_Add(fitted))
        return s->Add(fitted, no_save);
    const QString dir = Current_Dir();
    if (dir.isEmpty()) {
        Set_Error(CollectionError::UnsafeName);
        return -1;
    }
    if (!FavoritesDisk::Find_Entry(dir, fitted.at(0) + QStringLiteral(".url")).isEmpty()) {
        // A file the list does not know yet; it stays as it is.
        Set_Error(CollectionError::FileExists);
        return -1;
    }
    QString error;
    if (!QDir().mkpath(dir) || !FavoritesDisk::Write_UrlFile(dir, fitted.at(0), fitted.at(1), &error)) {
        log(QStringLiteral("add: ") + error);
        Set_Error(CollectionError::DiskFailed);
        return -1;
    }
    return s->Add(fitted, no_save);
}

int CFavoriteList2::Add2(const QString& name, const QString& url, bool no_save)
{
    if (url.isEmpty())
        return -1;
    return Add({name.isEmpty() ? url : name, url}, no_save);
}

int CFavoriteList2::Add_Folder(const QString& name, bool no_save)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return -1;
    // A directory name must also fit the file system.
    const QString safe = m_notLinked ? FavoritesDisk::Safe_FolderName(name) : FavoritesDisk::Fit_FolderName(name);
    // An empty name or a folder already listed skips the disk part; the store's Add_Folder below
    // decides what to return.
    if (!m_notLinked && !safe.isEmpty() && !s->Exist_Folder(safe)) {
        const QString dir = Current_Dir();
        if (dir.isEmpty()) {
            Set_Error(CollectionError::UnsafeName);
            return -1;
        }
        const QString path = dir + QLatin1Char('/') + safe;
        const QFileInfo fi(path);
        // exists() follows links and is false for a dangling one, so links are tested separately.
        // A real directory already there is simply taken into the list.
        if (fi.isSymLink() || (fi.exists() && !fi.isDir())) {
            Set_Error(CollectionError::FileExists);
            return -1;
        }
        if (!fi.exists() && !QDir().mkpath(path)) {
            log(QStringLiteral("add folder: cannot create ") + path);
            Set_Error(CollectionError::DiskFailed);
            return -1;
        }
    }
    return s->Add_Folder(safe, no_save);
}

int CFavoriteList2::Duplicate(int item_idx, bool no_save)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return -1;
    if (m_notLinked)
        return s->Duplicate(item_idx, no_save);
    const QStringList params = s->Get_Params2(item_idx);
    if (params.isEmpty())
        return -1;
    // Linked, the copy passes the same name and file checks as a new entry.
    return Add(params, no_save);
}

bool CFavoriteList2::Update(int vidx, const QStringList& params, bool no_save, bool no_sort)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return false;
    if (m_notLinked)
        return s->Update(vidx, params, no_save, no_sort);
    const QStringList fitted{FavoritesDisk::Fit_Title(params.value(0)), params.value(1)};
    if (!s->Can_Update(vidx, fitted))
        return false;
    const QString dir = Current_Dir();
    if (dir.isEmpty()) {
        Set_Error(CollectionError::UnsafeName);
        return false;
    }
    const QString oldTitle = s->Get_(vidx, 0);
    const QString oldFile = FavoritesDisk::Find_UrlFile(dir, oldTitle);
    const QString newFile = fitted.at(0) + QStringLiteral(".url");
    const QString newPath = dir + QLatin1Char('/') + newFile;
    const QString existing = FavoritesDisk::Find_Entry(dir, newFile);
    // The new name may be taken only by the entry's own file. Changing just the URL of "News"
    // finds News.url, which is its own, and goes on; renaming "News" to "Mail" stops if Mail.url
    // exists.
    if (!existing.isEmpty() && dir + QLatin1Char('/') + existing != oldFile) {
        Set_Error(CollectionError::FileExists);
        return false;
    }
    QString error;
    // The new file is written before the old one is removed, so a failed rename still leaves the
    // old file.
    if (!QDir().mkpath(dir) || !FavoritesDisk::Write_UrlFile(dir, fitted.at(0), fitted.at(1), &error)) {
        log(QStringLiteral("update: ") + error);
        Set_Error(CollectionError::DiskFailed);
        return false;
    }
    // File names differ in case on Linux, so only the exact same name is the same file.
    if (!oldFile.isEmpty() && oldFile != newPath)
        QFile::remove(oldFile);
    else if (oldFile.isEmpty() && oldTitle != fitted.at(0))
        FavoritesDisk::Delete_UrlFile(dir, oldTitle);
    return s->Update(vidx, fitted, no_save, no_sort);
}

int CFavoriteList2::Update2(int vidx, const QString& name, const QString& url, bool no_save, bool no_sort)
{
    if (url.isEmpty())
        return -1;
    return Update(vidx, {name.isEmpty() ? url : name, url}, no_save, no_sort) ? -1 : 0;
}

bool CFavoriteList2::Update_Folder(int vidx, const QString& name, bool no_save)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return false;
    // A directory name must also fit the file system.
    const QString safe = m_notLinked ? FavoritesDisk::Safe_FolderName(name) : FavoritesDisk::Fit_FolderName(name);
    if (!s->Can_Update_Folder(vidx, safe))
        return false;
    if (!m_notLinked) {
        const QString dir = Current_Dir();
        if (dir.isEmpty() || !FavoritesDisk::Is_SafeComponent(safe)) {
            Set_Error(CollectionError::UnsafeName);
            return false;
        }
        const QString oldName = s->Get_FolderName(vidx);
        const QString oldPath = dir + QLatin1Char('/') + oldName;
        // The directory is renamed only if it exists as a real one and the name changes; otherwise
        // just the list entry is renamed.
        if (FavoritesDisk::Is_SafeComponent(oldName) && FavoritesDisk::Is_RealDir(oldPath) && oldName != safe) {
            const QString newPath = dir + QLatin1Char('/') + safe;
            const QFileInfo target(newPath);
            if (target.exists() || target.isSymLink()) {
                Set_Error(CollectionError::FileExists);
                return false;
            }
            if (!QDir().rename(oldPath, newPath)) {
                log(QStringLiteral("rename folder: cannot rename ") + oldPath);
                Set_Error(CollectionError::DiskFailed);
                return false;
            }
        }
    }
    return s->Update_Folder(vidx, safe, no_save);
}

void CFavoriteList2::Delete(int vidx, bool no_save)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return;
    // An index out of range touches no disk and is left to the store.
    if (!m_notLinked && vidx >= 0 && vidx < s->Get_Num()) {
        const QString dir = Current_Dir();
        if (!dir.isEmpty()) {
            if (s->IsFolder(vidx)) {
                // The stored name is tested before it is joined to the path, because the whole
                // tree under that path is deleted. A name that fails the test leaves only the
                // list.
                const QString name = s->Get_FolderName(vidx);
                if (FavoritesDisk::Is_SafeComponent(name))
                    GlobalDef::Delete_Folder(dir + QLatin1Char('/') + name);
            } else {
                FavoritesDisk::Delete_UrlFile(dir, s->Get_(vidx, 0));
            }
        }
    }
    s->Delete(vidx, no_save);
}

int CFavoriteList2::Pop(int vidx, bool all_item, int* last_pop_vidx)
{
    CFolderItem* s = Ready(true);
    if (!s)
        return 0;
    // The handler is set just for this call. Through it the store calls the Paste and Remove
    // methods below, so files follow the entries; unlinked, the store works alone.
    if (!m_notLinked)
        s->Set_PasteHandler(this);
    const int result = s->Pop(vidx, all_item, last_pop_vidx);
    s->Set_PasteHandler(nullptr);
    return result;
}

// ---- paste on disk (the store's target folder is current) -------------------------------

bool CFavoriteList2::Paste_Folder(int folderId, bool& complete)
{
    // Id 0 yields an empty source, so it is refused here and ignored in Remove_Folder.
    const QString source = folderId == 0 ? QString() : Folder_Dir(folderId);
    const QString target = Current_Dir();
    if (source.isEmpty() || target.isEmpty()) {
        Set_Error(CollectionError::UnsafeName);
        return false;
    }
    if (!FavoritesDisk::Is_RealDir(source) || !QDir().mkpath(target) ||
        !FavoritesDisk::Copy_Tree(source, target, complete)) {
        log(QStringLiteral("paste: cannot copy ") + source);
        Set_Error(CollectionError::DiskFailed);
        return false;
    }
    // A partial copy still counts as pasted; the caller learns of it through complete and must not
    // remove the source then.
    if (!complete)
        log(QStringLiteral("paste: not everything of %1 was copied; the source is kept").arg(source));
    return true;
}

bool CFavoriteList2::Paste_Item(int fromFolderId, const QStringList& params)
{
    const QString title = params.value(0);
    const QString fileName = title + QStringLiteral(".url");
    const QString target = Current_Dir();
    if (target.isEmpty() || !FavoritesDisk::Is_SafeComponent(fileName)) {
        Set_Error(CollectionError::UnsafeName);
        return false;
    }
    if (!FavoritesDisk::Find_Entry(target, fileName).isEmpty()) {
        Set_Error(CollectionError::FileExists);
        return false;
    }
    // If the source file exists it is copied as it stands, with whatever else it holds; otherwise
    // a new one is written from the stored title and URL.
    const QString sourceFile = FavoritesDisk::Find_UrlFile(Folder_Dir(fromFolderId), title);
    // Stays false when the target directory cannot be made, so that case ends in the same error as
    // a failed write.
    bool written = false;
    if (QDir().mkpath(target)) {
        if (!sourceFile.isEmpty())
            written = FavoritesDisk::Copy_NewFile(sourceFile, target + QLatin1Char('/') + fileName);
        else
            written = FavoritesDisk::Write_UrlFile(target, title, params.value(1));
    }
    if (!written) {
        log(QStringLiteral("paste: cannot write ") + fileName);
        Set_Error(CollectionError::DiskFailed);
    }
    return written;
}

void CFavoriteList2::Remove_Folder(int folderId)
{
    const QString source = folderId == 0 ? QString() : Folder_Dir(folderId);
    if (!source.isEmpty())
        GlobalDef::Delete_Folder(source);
}

void CFavoriteList2::Remove_Item(int fromFolderId, const QStringList& params)
{
    const QString dir = Folder_Dir(fromFolderId);
    if (!dir.isEmpty())
        FavoritesDisk::Delete_UrlFile(dir, params.value(0));
}

// ---- reading the Favorites folder -------------------------------------------------------

void CFavoriteList2::Sync_CurrentFolder(bool force)
{
    CFolderItem* s = m_store.get();
    const QString dir = Current_Dir();
    if (dir.isEmpty()) {
        // A stored name that leaves the folder, or a link on the way: the list stays as it is.
        log(QStringLiteral("sync: the folder %1 is not read").arg(s->Get_Path()));
        return;
    }
    const QStringList folders = FavoritesDisk::List_SubFolders(dir);
    // Equal counts are taken as unchanged: with 3 folders and 10 files on both sides nothing is
    // read. A rename on disk that keeps the counts shows up at the next forced sync.
    if (!force && s->Get_FolderNum() == folders.size() &&
        s->Get_ItemNum() == FavoritesDisk::List_UrlFileNames(dir).size())
        return;
    // From here to Resume_Mirroring changes go to the store only. A return added in between would
    // leave mirroring off.
    m_notLinked = true;
    for (const QString& name : folders)
        if (!s->Exist_Folder(name))
            Add_Folder(name, false);
    // Runs downwards, since deleting index 2 moves index 3 into its place, and that one has
    // already been checked. It calls the store's Delete, not this class's, which would also work
    // on the disk.
    for (int v = s->Get_FolderNum() - 1; v >= 0; --v)
        if (!folders.contains(s->Get_FolderName(v)))
            s->Delete(v, false);
    QStringList titles;
    QStringList urls;
    FavoritesDisk::Read_UrlFiles(dir, titles, urls);
    for (int i = 0; i < titles.size(); ++i) {
        int found = -1;
        // Starts after the folders, so a folder with the same name as a file is not taken for the
        // entry.
        for (int v = s->Get_FolderNum(); v < s->Get_Num() && found < 0; ++v)
            if (s->Get_(v, 0) == titles.at(i))
                found = v;
        if (found < 0)
            s->Add({titles.at(i), urls.at(i)}, false);
        else if (s->Get_(found, 1) != urls.at(i))
            s->Update(found, {titles.at(i), urls.at(i)}, false, false);
    }
    for (int v = s->Get_Num() - 1; v >= s->Get_FolderNum(); --v)
        if (!titles.contains(s->Get_(v, 0)))
            s->Delete(v, false);
    Resume_Mirroring();
}

void CFavoriteList2::Import_Favorites(const QString& dir, int depth)
{
    if (depth > kMaxImportDepth)
        return;
    // Counts the nested calls, so only the outermost one turns mirroring back on. If an inner call
    // did, the rest of the parent's entries would be treated as new and checked against their own
    // files. The depth test returns before the count, which keeps it balanced.
    ++m_importDepth;
    m_notLinked = true;
    for (const QString& name : FavoritesDisk::List_SubFolders(dir)) {
        Add_Folder(name, true);
        // Add_Folder may store an altered name, or none. The exact search then finds nothing and
        // the folder is skipped. Back is called only after a successful Go, so the position in the
        // list stays in step with dir.
        const int v = Find_FolderExactly(name);
        if (v < 0 || !Go(v))
            continue;
        Import_Favorites(dir + QLatin1Char('/') + name, depth + 1);
        Back(false, false, false);
    }
    QStringList titles;
    QStringList urls;
    FavoritesDisk::Read_UrlFiles(dir, titles, urls);
    for (int i = 0; i < titles.size(); ++i)
        Add2(titles.at(i), urls.at(i), true);
    if (--m_importDepth == 0)
        Resume_Mirroring();
}

// Runs from Build after the sync, with mirroring on, so what comes over from the unlinked list
// also gets its directories and .url files. m_merge is cleared even if there was no old list, so
// the merge is tried once.
void CFavoriteList2::Merge_OldList()
{
    CFolderItem old;
    const bool existed =
        old.InitInstance(unlinkedFilePath(), 2, 1, false, sortTypeOfSetting(Option::FavouritesOrder), 0, QString())
        == -1;
    if (existed) {
        Merge_OldFolder(old, 0);
        Back(true, false, false);
        m_store->Save();
    }
    old.ExitInstance();
    m_merge = false;
}

// Walks both trees together: each level enters the same-named folder in both lists and steps back
// out of both, or entries would land in the wrong folder.
void CFavoriteList2::Merge_OldFolder(CFolderItem& old, int depth)
{
    if (depth > kMaxImportDepth)
        return;
    for (int v = 0; v < old.Get_FolderNum(); ++v) {
        const QString name = old.Get_FolderName(v);
        if (!m_store->Exist_Folder(name))
            Add_Folder(name, true);
        const int mine = Find_FolderExactly(name);
        if (mine < 0)
            continue;
        Go(mine);
        if (old.Go(v)) {
            Merge_OldFolder(old, depth + 1);
            old.Back(false, false);
        }
        Back(false, false, false);
    }
    const int fn = old.Get_FolderNum();
    for (int v = fn; v < old.Get_Num(); ++v) {
        const QString title = old.Get_(v, 0);
        // A title already present keeps its own URL; only titles not found are added.
        if (m_store->Exist(title, 0, true) < 0)
            Add2(title, old.Get_(v, 1), true);
    }
}
