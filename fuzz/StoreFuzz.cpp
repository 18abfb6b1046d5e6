// Stored lists: the folder tree file (binary and text forms: load, walk, edit, sort, cut and
// paste, save) and the record-list file (load, edit, sort, save). The first byte chooses the
// store and its options; the rest is the file as found on disk.
#include "FuzzSupport.h"

#include "collections/CFolderItem.h"
#include "core/BookmarkList.h"

#include <QDir>
#include <QFile>

namespace {

QString placeFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString folder = fuzz::programFolder() + QStringLiteral("/store");
    QDir(folder).removeRecursively();  // no kept-aside copies pile up between inputs
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        file.close();
    }
    return path;
}

void exerciseFolderTree(uint8_t flags, const QString& path)
{
    const int sortType = 1 + (flags >> 2) % 3;  // by name, by use, unsorted
    CFolderItem store;
    store.InitInstance(path, 3, 1, flags & 8, sortType, 1, QString());
    // Walk into the first folders, then back to the top.
    for (int depth = 0; depth < 8 && store.Get_FolderNum() > 0; ++depth)
        store.Go(1);
    store.Get_Path();
    store.Back(true);
    const int n = store.Get_Num();
    for (int v = 1; v <= n && v <= 256; ++v) {
        store.Get_Params(v);
        store.Get_RefCount(v);
    }
    store.Set_SortType(1);
    store.Set_SortType(2);
    store.Add({QString(), QStringLiteral("fuzz"), QStringLiteral("http://127.0.0.1/"), QString()});
    store.Add_Folder(QStringLiteral("fuzz folder"));
    if (n > 0) {
        store.Push(1, true);
        store.Pop(store.Get_Num());
        store.Delete(1);
    }
    store.Save();
    store.ExitInstance();
}

void exerciseRecordList(uint8_t flags, const QString& path)
{
    BookmarkList list;
    const int params = 1 + (flags >> 2) % 4;
    list.InitInstance(path, params, QStringLiteral("\t"), flags & 2);
    const int n = list.Get_Num();
    for (int i = 1; i <= n && i <= 256; ++i)
        list.Get_Params(i);
    list.Sort(1, flags & 16, flags & 32);
    QStringList record(params + 1);
    record[1] = QStringLiteral("fuzz");
    list.Add(record);
    if (n > 1)
        list.Move(1, n);
    list.Remove(1);
    list.Save();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    if (flags & 1)
        exerciseRecordList(flags, placeFile(QStringLiteral("list.ini"), data + 1, size - 1));
    else
        exerciseFolderTree(flags, placeFile(QStringLiteral("store.ini"), data + 1, size - 1));
    return 0;
}
