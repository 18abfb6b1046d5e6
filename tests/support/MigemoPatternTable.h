#pragma once

// C/Migemo stood in for by a small table of keys and the patterns a dictionary would answer for
// them: a UTF-8 text of "key<TAB>pattern" lines, "#" starting a comment. It records the keys it
// was asked. Tests use it where the real dictionary is not wanted.
#include "core/MigemoQuery.h"

#include <QFile>
#include <QHash>
#include <QStringList>

class MigemoPatternTable : public MigemoQuery {
public:
    explicit MigemoPatternTable(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (!line.startsWith(QLatin1Char('#')) && tab > 0)
                m_patterns.insert(line.left(tab), line.mid(tab + 1).trimmed());
        }
    }
    bool IsOpen() const override { return open && !m_patterns.isEmpty(); }
    QString Query(const QString& key) override
    {
        asked.append(key);
        return m_patterns.value(key);
    }

    bool open = true;
    QStringList asked;

private:
    QHash<QString, QString> m_patterns;
};
