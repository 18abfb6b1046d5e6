/*
 * Converts between CP932 files and lists of lines. Reading decodes the bytes first and then splits
 * the text, whereas writing encodes each line and adds its line end. A whole file is replaced
 * atomically, but appendLine writes to the existing file directly.
 */
#include "core/TextFile.h"

#include "core/Cp932.h"
#include "platform/AtomicFile.h"

#include <QFile>

namespace TextFile {

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // In "a\r\nb" the CR ends "a" and the LF is stepped over; otherwise an empty line would
        // appear between "a" and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool readLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Assigned only after a successful open, so on failure the caller's list is unchanged.
    lines = splitLines(Cp932::decode(file.readAll()));
    return true;
}

bool readFirstLine(const QString& path, QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Logs can be long; read only until the first line end shows up.
    QByteArray bytes;
    // Stays -1 until a line end is found, which also ends the outer loop.
    qsizetype cut = -1;
    while (cut < 0 && !file.atEnd()) {
        const QByteArray block = file.read(4096);
        if (block.isEmpty())
            break;
        const qsizetype from = bytes.size();
        bytes += block;
        for (qsizetype i = from; i < bytes.size() && cut < 0; ++i)
            if (bytes[i] == '\r' || bytes[i] == '\n')
                cut = i;
    }
    // Decoding waits until the blocks are joined, since a two-byte character may straddle a block
    // boundary. Searching the raw bytes works because CR and LF are never second bytes in CP932.
    line = Cp932::decode(cut < 0 ? bytes : bytes.left(cut));
    return true;
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += Cp932::encode(line);
        out += "\r\n";
    }
    return out;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    return platform::writeFileAtomically(path, encodeLines(lines), error);
}

bool appendLine(const QString& path, const QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = Cp932::encode(line) + "\r\n";
    // A partial write counts as failure, though the part written may remain in the file.
    return file.write(bytes) == bytes.size();
}

}  // namespace TextFile
