#pragma once

#include "collections/PasteHandler.h"
#include "collections/StoreFolderList.h"

// The favourites: {title, URL} in folders. Linked to the Favorites folder while setting
// LinkFavouritesFolder is "1": every folder is the directory of the same place below it and every
// favourite a ".url" file named by its title, kept in step both ways; the list file "bbookmark.ini"
// then lives in "vum" under the documents folder. Otherwise the list lives in "bbookmark.ini" in
// the program folder only. Built on first use.
class CFavoriteList2 : public StoreFolderList, private PasteHandler {
public:
    void InitInstance(bool is_merge = false, bool now_init = false);
    void ExitInstance() override;

    bool Go(int vidx) override;
    void Back(bool top = false, bool no_sort = false) override;
    // ie_check: bring the new current folder into line with its directory.
    void Back(bool top, bool no_sort, bool ie_check);
    int Add(const QStringList& params, bool no_save = false) override;
    int Add2(const QString& name, const QString& url, bool no_save = false) override;
    int Add_Folder(const QString& name, bool no_save = false) override;
    int Duplicate(int item_idx, bool no_save = false) override;
    bool Update(int vidx, const QStringList& params, bool no_save = false, bool no_sort = false) override;
    int Update2(int vidx, const QString& name, const QString& url, bool no_save = false,
                bool no_sort = false) override;
    bool Update_Folder(int vidx, const QString& name, bool no_save = false) override;
    void Delete(int vidx, bool no_save = false) override;
    int Pop(int vidx = -1, bool all_item = false, int* last_pop_vidx = nullptr) override;
    QString Get_FileName() const override { return QStringLiteral("bbookmark.ini"); }

    bool IsBuilt() const { return m_built; }
    bool IsLinked() const { return m_built && !m_notLinked; }
    QString Get_FavoritesPath() const { return m_favoritesPath; }
    // Where the linked list is kept: "<documents>/vum/bbookmark.ini".
    static QString LinkedFilePath();

protected:
    void Ensure_Ready() override;

private:
    void Build();
    bool Setting_Linked() const;
    void Resume_Mirroring();
    QString Current_Dir();
    // The directory of the folder with that id; "" when it is gone or its path is unsafe.
    QString Folder_Dir(int folderId);
    void Sync_CurrentFolder(bool force);
    void Import_Favorites(const QString& dir, int depth);
    void Merge_OldList();
    void Merge_OldFolder(CFolderItem& old, int depth);
    int Find_FolderExactly(const QString& name);

    bool Paste_Folder(int folderId, bool& complete) override;
    bool Paste_Item(int fromFolderId, const QStringList& params) override;
    void Remove_Folder(int folderId) override;
    void Remove_Item(int fromFolderId, const QStringList& params) override;

    bool m_built = false;
    bool m_notLinked = true;
    bool m_merge = false;
    int m_importDepth = 0;
    QString m_favoritesPath;
};
