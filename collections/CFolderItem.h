#pragma once

#include "collections/CollectionError.h"
#include "collections/FolderTreeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class PasteHandler;

// The persistent folder tree under a collection: folders holding ordered lists of item
// records (which several folders may share), a current folder with its view (sub-folders
// first, then items, numbered from 0), a sort, a remembered entry, a cut/copy clipboard and
// one file. Loaded on first use; every change rewrites the whole file atomically unless the
// caller says no_save. A record that no folder links (and that is not on the clipboard) is
// dropped at the next save, so a deleted text does not stay in the file.
class CFolderItem {
public:
    CFolderItem() = default;
    CFolderItem(const CFolderItem&) = delete;
    CFolderItem& operator=(const CFolderItem&) = delete;

    // -1 when a file exists at filepath; 0 when it did not and an empty store was written.
    int InitInstance(const QString& filepath, int param_num, int unique_param_idx, bool total_unique,
                     int sort_type, int sort_param_idx, const QString& merge_fpath);
    void ExitInstance();

    // Navigation.
    bool Go(int vidx);
    void Back(bool top = false, bool no_sort = false);
    QString Get_Path();
    // The names of the folders from depth 1 to the current one.
    QStringList Get_PathNames();
    // The same for the folder with that id; empty for the root or a folder that is gone
    // (`found` tells them apart).
    QStringList Get_FolderPathNames(int folder_id, bool* found = nullptr);
    int Get_Depth() const { return static_cast<int>(m_path.size()) - 1; }
    int Get_CurrentVidx();
    void Make_CurrentIndex(bool no_sort = false);

    // Counts and tests.
    int Get_Num();
    int Get_FolderNum();
    int Get_ItemNum();
    bool IsFolder(int vidx);
    bool Exist_Folder(const QString& name);

    // Reading entries.
    QString Get_(int vidx, int param_idx);
    QString Get_FolderName(int vidx);
    QStringList Get_Params(int vidx);
    QStringList Get_Params2(int item_idx);
    int Get_RefCount(int vidx);
    int Get_RecordNum();
    // The id of the folder or record at vidx; 0 when none.
    int Get_Id(int vidx);

    // Lookups: the record's item index, or -1.
    int Exist(const QString& param, int param_idx, bool same_level = true);
    int Exist2(const QStringList& params, const QList<int>& param_idx, int param_idx_num,
               bool same_level = true);
    int Exist3(const QString& param, int param_idx);

    // Subtree contents.
    int Get_FolderItemListNum(int vidx, int& total_num);
    int Get_FolderItemList(int vidx, QStringList& list);

    // Remembered entry.
    void MemoryVidx(int vidx);
    int RemmenberVidx();

    void Set_SortType(int sort_type);
    int Get_SortType() const { return m_sortType; }

    // Editing.
    int Add(const QStringList& params, bool no_save = false);
    int Add_Folder(const QString& name, bool no_save = false);
    int Duplicate(int item_idx, bool no_save = false);
    void Incriment(int vidx, bool no_save = false, bool no_sort = false);
    bool Update(int vidx, const QStringList& params, bool no_save = false, bool no_sort = false);
    bool Update_Folder(int vidx, const QString& name, bool no_save = false);
    void Delete(int vidx, bool no_save = false);
    void Move(int src, int dest);

    // What Add, Update and Update_Folder would answer, without changing anything (callers
    // that mirror a change elsewhere ask first). They set Get_LastError when they refuse.
    bool Can_Add(const QStringList& params);
    bool Can_Update(int vidx, const QStringList& params);
    bool Can_Update_Folder(int vidx, const QString& name);

    // Cut, copy and paste.
    bool Push(int vidx, bool Move = false);
    int Get_PushedNum() const { return static_cast<int>(m_clipboard.size()); }
    void Get_Pushed(int idx, QString& path, int& item_idx, bool& is_move);
    int Get_PasteErrorCode() const { return m_pasteError; }
    int Pop(int vidx = -1, bool all_item = false, int* last_pop_vidx = nullptr);
    void Set_PasteHandler(PasteHandler* handler) { m_pasteHandler = handler; }

    // The file. False when it could not be written (the store keeps its state in memory).
    bool Save();
    QString Get_FilePath() const { return m_filepath; }
    bool IsLoaded() const { return m_loaded; }

    CollectionError Get_LastError() const { return m_lastError; }
    void Clear_LastError() { m_lastError = CollectionError::None; }
    void Set_LastError(CollectionError e) { m_lastError = e; }

private:
    using Entry = std::array<int32_t, 3>;  // folder id, item id (-1 for a folder), move flag

    void Ensure_Loaded();
    void Load();
    void Ensure_Top();
    void Merge_File();
    void Merge_Folder(const QList<FolderRec>& mfolders, const QList<ItemRec>& mitems,
                      const FolderRec& mfolder, int guard);
    void Save_Unless(bool no_save);
    void Drop_UnusedRecords();

    int Folder_Pos(int id) const;
    int Item_Pos(int id) const;
    int Current_FolderPos() const;
    int New_FolderId() const;
    int New_ItemId() const;
    bool Is_OnPath(int folder_id) const;
    int View_FolderIndex(int folder_id) const;
    int View_ItemIndex(int item_id) const;
    bool Key_InView(const QString& key, int except_vidx = -1) const;
    bool Folder_NameInView(const QString& name, int except_vidx = -1) const;
    bool Params_Fit(const QStringList& params);

    void Sort_View();
    void Swap_Positions(int a, int b);

    void Collect_Subtree(int folder_id, QList<int>& distinct, int& total) const;
    void Delete_FolderTree(int folder_id);
    int Paste_One(int& last_kind, int& last_item_id);
    int Copy_FolderTree(int folder_id, bool& complete, int guard);
    void Remove_MovedItem(int folder_id, int item_id);
    void Remove_MovedFolder(int folder_id, int guard);
    void Unlink(int item_id);

    QString m_filepath;
    int m_paramNum = 0;
    int m_uniqueIdx = 0;
    bool m_totalUnique = false;
    int m_sortType = 0;
    int m_sortParamIdx = 0;
    QString m_mergePath;

    QList<FolderRec> m_folders;
    QList<ItemRec> m_items;
    QList<int32_t> m_path{0};
    QList<int> m_viewFolders;  // positions in m_folders
    QList<int> m_viewItems;    // positions in m_items

    int m_memVidx = -1;
    int32_t m_memId = 0;
    bool m_memIsFolder = false;

    bool m_loaded = false;
    bool m_saveBlocked = false;  // a damaged file could not be kept aside
    int m_pasteError = 0;
    QList<Entry> m_clipboard;
    PasteHandler* m_pasteHandler = nullptr;
    CollectionError m_lastError = CollectionError::None;
};
