#pragma once

#include "collections/CollectionError.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one operation set that the site bookmarks, the favourites and the scrapbook offer and
// that the voice menu calls on whichever is current. An entry is addressed by its view index:
// from 0, the sub-folders of the current folder first, then its items. Items are {name,
// payload}: field 0 is shown and spoken, field 1 is the scrap's text, the module file name or
// the URL. Nothing here speaks; the caller speaks the results.
class FolderList {
public:
    virtual ~FolderList() = default;

    virtual void ExitInstance() = 0;

    // Navigation and queries.
    virtual bool Go(int vidx) = 0;
    virtual void Back(bool top = false, bool no_sort = false) = 0;
    virtual bool IsFolder(int vidx) = 0;
    virtual int Get_Num() = 0;
    virtual int Get_FolderNum() = 0;
    virtual int Get_ItemNum() = 0;
    // get_type 0 field 0, 1 field 1 (a folder's name for both), 2 the display text.
    virtual QString Get_(int get_type, int vidx) = 0;
    // Element 0 empty, element k the display text of view index k - 1; no elements at all
    // when the folder is empty.
    virtual QStringList Get_DispLists() = 0;
    virtual QString Get_Path() = 0;
    virtual int Get_Depth() = 0;
    virtual int Get_CurrentVidx() = 0;
    virtual QString Get_FileName() const = 0;
    virtual int Exist(const QString& param, int param_idx, bool same_level = true) = 0;
    virtual int Exist2(const QStringList& params, const QList<int>& param_idx, int param_idx_num,
                       bool same_level = true) = 0;
    virtual bool Exist_Folder(const QString& name) = 0;

    // Editing. Refusals answer -1 (Add_Folder also -2 for a blank name) or false; the reason
    // of the last refusal or failure is Get_LastError.
    virtual int Add(const QStringList& params, bool no_save = false) = 0;
    virtual int Add2(const QString& name, const QString& payload, bool no_save = false) = 0;
    virtual int Add_Folder(const QString& name, bool no_save = false) = 0;
    virtual int Duplicate(int item_idx, bool no_save = false) = 0;
    virtual void Incriment(int vidx, bool no_save = false, bool no_sort = false) = 0;
    virtual bool Update(int vidx, const QStringList& params, bool no_save = false, bool no_sort = false) = 0;
    virtual int Update2(int vidx, const QString& name, const QString& payload, bool no_save = false,
                        bool no_sort = false) = 0;
    virtual bool Update_Folder(int vidx, const QString& name, bool no_save = false) = 0;
    virtual void Delete(int vidx, bool no_save = false) = 0;
    virtual void Move(int src, int dest) = 0;
    virtual void Save() = 0;
    virtual void MemoryVidx(int vidx) = 0;
    virtual int RemmenberVidx() = 0;
    virtual void Set_SortType(int sort_type) = 0;

    // Cut, copy and paste. last_pop_vidx: the caller's cursor (a view index) in, the view
    // index for the cursor out; null counts as a cursor of 0 whose answer is not wanted.
    virtual bool Push(int vidx, bool Move = false) = 0;
    virtual int Get_PushedNum() = 0;
    virtual int Pop(int vidx = -1, bool all_item = false, int* last_pop_vidx = nullptr) = 0;
    virtual int Get_PasteErrorCode() = 0;

    // Why the last editing operation refused or failed (None when it did not).
    virtual CollectionError Get_LastError() const = 0;
};
