#pragma once

#include <QString>
#include <QStringList>

// The address with the values of the named query fields (passwords) replaced by "***", for
// log lines.
inline QString redactQuery(const QString& url, const QStringList& secretNames)
{
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    if (secretNames.isEmpty() || q < 0)
        return url;
    QStringList parts = url.mid(q + 1).split(QLatin1Char('&'));
    for (QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && eq + 1 < part.size() && secretNames.contains(part.left(eq)))
            part = part.left(eq + 1) + QStringLiteral("***");
    }
    return url.left(q + 1) + parts.join(QLatin1Char('&'));
}
