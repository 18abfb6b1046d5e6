// Favourites: an Internet Shortcut file (".url") of the Favorites folder, read alone and with
// the folder's listing. Input: the file's bytes.
#include "FuzzSupport.h"

#include "collections/FavoritesDisk.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QString folder = fuzz::programFolder() + QStringLiteral("/Favorites");
    QDir(folder).removeRecursively();
    const QString path = fuzz::placeFile(folder + QStringLiteral("/Fuzz.url"), fuzz::bytes(data, size));
    FavoritesDisk::Read_UrlFile(path);
    QStringList titles;
    QStringList urls;
    FavoritesDisk::Read_UrlFiles(folder, titles, urls);
    return 0;
}
