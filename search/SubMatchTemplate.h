#pragma once

#include <QString>
#include <QStringList>

// Fills a sub-match template: "$n" stands for sub-match n, replaced from the highest number
// down wherever it occurs. A number beyond the match's groups stays as written.
inline QString fillSubMatchTemplate(QString text, const QStringList& subMatches)
{
    for (qsizetype n = std::min<qsizetype>(subMatches.size(), 100); n >= 1; --n)
        text.replace(QLatin1Char('$') + QString::number(n), subMatches.at(n - 1));
    return text;
}
