#pragma once

#include "collections/CFolderItem.h"
#include "collections/FolderList.h"

#include <memory>

// The folder list operations as all three collections share them: each forwards to the
// collection's store, and the entry texts are built here. A collection without an open store
// answers every query with its empty value.
class StoreFolderList : public FolderList {
public:
    void ExitInstance() override;

    bool Go(int vidx) override;
    void Back(bool top = false, bool no_sort = false) override;
    bool IsFolder(int vidx) override;
    int Get_Num() override;
    int Get_FolderNum() override;
    int Get_ItemNum() override;
    QString Get_(int get_type, int vidx) override;
    QStringList Get_DispLists() override;
    QString Get_Path() override;
    int Get_Depth() override;
    int Get_CurrentVidx() override;
    int Exist(const QString& param, int param_idx, bool same_level = true) override;
    int Exist2(const QStringList& params, const QList<int>& param_idx, int param_idx_num,
               bool same_level = true) override;
    bool Exist_Folder(const QString& name) override;

    int Add(const QStringList& params, bool no_save = false) override;
    int Add_Folder(const QString& name, bool no_save = false) override;
    int Duplicate(int item_idx, bool no_save = false) override;
    void Incriment(int vidx, bool no_save = false, bool no_sort = false) override;
    bool Update(int vidx, const QStringList& params, bool no_save = false, bool no_sort = false) override;
    bool Update_Folder(int vidx, const QString& name, bool no_save = false) override;
    void Delete(int vidx, bool no_save = false) override;
    void Move(int src, int dest) override;
    void Save() override;
    void MemoryVidx(int vidx) override;
    int RemmenberVidx() override;
    void Set_SortType(int sort_type) override;

    bool Push(int vidx, bool Move = false) override;
    int Get_PushedNum() override;
    int Pop(int vidx = -1, bool all_item = false, int* last_pop_vidx = nullptr) override;
    int Get_PasteErrorCode() override;

    CollectionError Get_LastError() const override;

    // The store (built first, for the favourites), for callers that need more of it; null
    // while the collection is not open.
    CFolderItem* Store() { return Ready(); }

protected:
    // Opens a new store in place of the one held so far; InitInstance's answer.
    int Open_Store(const QString& filepath, int param_num, int unique_param_idx, bool total_unique,
                   int sort_type);
    // The store once the collection is ready for use (the favourites build first); null when
    // none is open. Clears the last error when `editing`.
    CFolderItem* Ready(bool editing = false);
    virtual void Ensure_Ready() {}
    void Set_Error(CollectionError error) { m_error = error; }
    // The display text of a folder: its name and how many items its subtree holds.
    QString Folder_DisplayText(int vidx);

    std::unique_ptr<CFolderItem> m_store;

private:
    CollectionError m_error = CollectionError::None;
};

// A numbered setting as a sort type ("" and other non-numbers count as 0).
int sortTypeOfSetting(int setting);
// A string-table entry; "" before the string table is loaded.
QString stringTableEntry(int index);
