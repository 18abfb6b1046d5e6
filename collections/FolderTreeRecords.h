#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// One folder of a folder and item store. The item count is the length of `items`.
struct FolderRec {
    int32_t id = 0;
    QString name;
    int32_t depth = 0;
    int32_t parent = -1;
    QList<int32_t> items;
};

// One item record; several folders may link it.
struct ItemRec {
    int32_t id = 0;
    int32_t refCount = 1;
    int32_t useCount = 0;
    QStringList params;
};
