#include "core/mFontInfo.h"

#include <QFontDatabase>

namespace mFontInfo {

namespace {
QStringList g_names;
}

int Collect_Names(const QStringList& faces)
{
    g_names.clear();
    for (const QString& f : faces)
        if (!f.startsWith(QLatin1Char('@')))
            g_names.append(f);
    return g_names.isEmpty() ? 0 : 1;
}

int Enum_Fonts(int charset, const QString& faceName)
{
    const QFontDatabase::WritingSystem system = charset == 128 ? QFontDatabase::Japanese
                                                : charset == 0 ? QFontDatabase::Latin
                                                               : QFontDatabase::Any;
    QStringList faces = QFontDatabase::families(system);
    if (!faceName.isEmpty()) {
        QStringList only;
        for (const QString& f : faces)
            if (f.compare(faceName, Qt::CaseInsensitive) == 0)
                only.append(f);
        faces = only;
    }
    return Collect_Names(faces);
}

int Get_FontCount()
{
    return static_cast<int>(g_names.size());
}

QStringList Get_FontNames()
{
    if (g_names.isEmpty())
        return QStringList();
    return QStringList{QString()} + g_names;
}

}  // namespace mFontInfo
