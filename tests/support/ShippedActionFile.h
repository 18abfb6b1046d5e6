#pragma once

#include "core/TextFile.h"
#include "platform/ProgramFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

// The shipped menu and action files of a language as the tests read them, and the rule scan of
// the action dispatcher.
namespace shippedfiles {

inline QStringList stagedLines(const QString& relative)
{
    QStringList lines;
    TextFile::readLines(platform::shippedDataFolder() + QLatin1Char('/') + relative, lines);
    return lines;
}

// The menu file's IDs and names, in menu-number order.
struct Menus {
    QList<int> ids;
    QStringList names;
};

inline Menus menusOf(const QString& lang)
{
    Menus m;
    for (const QString& line : stagedLines(QStringLiteral("lang/") + lang + QStringLiteral("/menu.") + lang)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(','));
        m.ids.append(f[0].toInt());
        m.names.append(f.value(1));
    }
    return m;
}

// The action file's records, split into their fields, in action-number order.
inline QList<QStringList> actionsOf(const QString& lang)
{
    QList<QStringList> records;
    for (const QString& line : stagedLines(QStringLiteral("lang/") + lang + QStringLiteral("/action.") + lang)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        records.append(line.split(QLatin1Char('\t')));
    }
    return records;
}

// Whether a rule allows the menu with this ID (the scan of the dispatcher).
inline bool allows(const QString& rule, int id)
{
    bool negate = false;
    for (const QString& entry : rule.isEmpty() ? QStringList() : rule.split(QLatin1Char(';'))) {
        if (entry == QLatin1String("NOT"))
            negate = true;
        else if (entry == QString::number(id))
            return !negate;
    }
    return negate;
}

}  // namespace shippedfiles
