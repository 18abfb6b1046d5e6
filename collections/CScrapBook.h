#pragma once

#include "collections/StoreFolderList.h"

// The scrapbook: clippings {name, text} in folders, "scrapbook.ini" in the program folder,
// named uniquely per folder (ignoring case), kept in the order they were added or moved.
class CScrapBook : public StoreFolderList {
public:
    int InitInstance();

    int Add2(const QString& name, const QString& text, bool no_save = false) override;
    int Update2(int vidx, const QString& name, const QString& text, bool no_save = false,
                bool no_sort = false) override;
    bool Update(int vidx, const QStringList& params, bool no_save = false, bool no_sort = false) override;
    QStringList Get_DispLists() override;
    QString Get_FileName() const override { return QStringLiteral("scrapbook.ini"); }
    QString Get_OldFileName() const { return QStringLiteral("scrapbook.list"); }
};
