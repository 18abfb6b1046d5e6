// The dictionaries a user can put in the program folder: the C/Migemo dictionary ("migemo-dict",
// with the system's romaji tables beside it) and the reading dictionaries (the user's
// "readconv_user.txt" and the language's "readconv"). Input: flags byte (1 migemo, else
// reading), then the file.
#include "FuzzSupport.h"

#include "core/MigemoQuery.h"
#include "speech/ReadConv.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const QByteArray file = fuzz::bytes(data + 1, size - 1);
    if (data[0] & 1) {
        const QString folder = fuzz::programFolder() + QStringLiteral("/migemo");
        const QString dictionary = fuzz::placeFile(folder + QStringLiteral("/migemo-dict"), file);
        // The tables that turn romaji into kana come from the system, as the program finds them.
        const QDir system = QFileInfo(LibMigemoQuery::SystemDictionary()).dir();
        for (const QString& table : system.entryList({QStringLiteral("*.dat")}, QDir::Files))
            if (!QFile::exists(folder + QLatin1Char('/') + table))
                QFile::copy(system.filePath(table), folder + QLatin1Char('/') + table);
        LibMigemoQuery migemo(dictionary);
        if (migemo.IsOpen())
            for (const char* key : {"a", "kyou", "toukyou", "n", "xtu", "Zz"})
                migemo.Query(QString::fromLatin1(key));
        return 0;
    }
    const bool user = data[0] & 2;
    fuzz::placeFile(user ? QStringLiteral("readconv_user.txt") : QStringLiteral("lang/en/readconv.en"), file);
    ReadConv conv;
    conv.InitInstance(QStringLiteral("en"));
    conv.Convert(QStringLiteral("Ferlane reads 3 pages at 10:30, http://example.org/a?b=1 (JIS) 東京へ"));
    return 0;
}
