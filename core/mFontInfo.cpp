/*
 * Keeps one list of font faces for the whole program. Each enumeration replaces it, so the count
 * and the names describe the last collection only. Stepping through sizes uses none of that state,
 * but its lists follow the same layout, with real entries from index 1.
 */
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
    // The empty text moves the faces to 1..count, so Get_FontCount() is the last index here, not
    // the size of this list.
    return QStringList{QString()} + g_names;
}

QString Step_Size(const QStringList& sizes, const QString& current, bool larger)
{
    const int count = sizes.isEmpty() ? 0 : static_cast<int>(sizes.size()) - 1;
    // A size that is not listed counts as one past the end: with 5 sizes i stays 6, so smaller
    // gives entry 5, while larger asks for 7 and gets "".
    int i = count + 1;
    for (int k = 1; k <= count; ++k) {
        if (sizes[k].compare(current, Qt::CaseInsensitive) == 0) {
            i = k;
            break;
        }
    }
    const int next = larger ? i + 1 : i - 1;
    return next >= 1 && next <= count ? sizes[next] : QString();
}

}  // namespace mFontInfo
