/*
 * Turns results into lines of tab-separated fields on standard output, escaping each field first
 * so that tabs and line ends inside it cannot split a record, and reads standard input whole.
 */
#include "DriverOutput.h"

#include <cstdio>
#include <iostream>
#include <iterator>

namespace driver {

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Backslash is escaped too, so a literal \t in the text stays distinct from a real TAB.
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void printFields(const QStringList& fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString& f : fields)
        escaped.append(escape(f));
    printLine(escaped.join(QLatin1Char('\t')));
}

QByteArray readStdin()
{
    // Stream buffer iterators do not skip whitespace, as formatted reading would.
    std::string data((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

}  // namespace driver
