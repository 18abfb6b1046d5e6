#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files in the ANSI code page (CP932): read with CR LF, LF or CR line ends, written with
// CR LF and atomically.
namespace TextFile {

// Splits text at CR LF, LF or a lone CR. A line end at the very end does not start another
// line; an empty text has no lines.
QStringList splitLines(const QString& text);

// Reads and decodes a whole file. False when it cannot be read.
bool readLines(const QString& path, QStringList& lines);
// Only the first line ("" for an empty file). False when the file cannot be read.
bool readFirstLine(const QString& path, QString& line);

// The lines, each ended by CR LF, encoded in CP932.
QByteArray encodeLines(const QStringList& lines);
// Writes the lines with CR LF through an atomic replace. False (old file intact) on failure.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);
// Appends one line with CR LF (logs).
bool appendLine(const QString& path, const QString& line);

}  // namespace TextFile
