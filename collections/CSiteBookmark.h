#pragma once

#include "collections/StoreFolderList.h"

// The site bookmarks: {name, module file name} in folders, "bookmark.ini" in the program
// folder. The module file name is the key, and one record may sit in several folders.
class CSiteBookmark : public StoreFolderList {
public:
    // The shipped default list of an interface language ("ja", "en"), copied to "bookmark.ini"
    // when that is missing.
    static QString DefaultFile(const QString& lang)
    {
        return QStringLiteral("lang\\%1\\bookmark.%1").arg(lang);
    }

    int InitInstance();

    int Add2(const QString& name, const QString& FName, bool no_save = false) override;
    int Update2(int vidx, const QString& name, const QString& FName, bool no_save = false,
                bool no_sort = false) override;
    // Removes every bookmark of that module file from the current folder and all below it.
    void Delete_specified_fname_bookmark(const QString& FName);
    QString Get_FileName() const override { return QStringLiteral("bookmark.ini"); }

private:
    void Delete_InFolder(const QString& FName, int guard);
};
