#pragma once

#include <QString>
#include <QStringList>

// Fills a sub-match template: "$n" stands for sub-match n (1 to 100), the longest number that
// names a group winning ("$12" is group 12 when there are twelve, else group 1 and a "2"). A
// number beyond the match's groups stays as written. The template is read once, so "$n" inside
// an inserted sub-match is page text and stays as it is.
inline QString fillSubMatchTemplate(const QString& text, const QStringList& subMatches)
{
    const qsizetype groups = std::min<qsizetype>(subMatches.size(), 100);
    if (groups == 0 || !text.contains(QLatin1Char('$')))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('$') || i + 1 >= size || text.at(i + 1) < QLatin1Char('1')
            || text.at(i + 1) > QLatin1Char('9')) {
            out += c;
            continue;
        }
        int digits = 0;
        while (digits < 3 && i + 1 + digits < size && text.at(i + 1 + digits).isDigit()
               && text.at(i + 1 + digits).unicode() < 128)
            ++digits;
        for (; digits >= 1; --digits) {
            const int n = QStringView(text).mid(i + 1, digits).toInt();
            if (n >= 1 && n <= groups)
                break;
        }
        if (digits == 0) {
            out += c;
            continue;
        }
        out += subMatches.at(QStringView(text).mid(i + 1, digits).toInt() - 1);
        i += digits;
    }
    return out;
}
