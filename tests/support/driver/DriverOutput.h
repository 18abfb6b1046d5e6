#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Shared output conventions of the driver's subcommands.
namespace driver {

// Escapes backslash as "\\", TAB as "\t", LF as "\n", CR as "\r".
QString escape(const QString& text);
// Writes one line (UTF-8, LF) to standard output.
void printLine(const QString& line);
// Joins escaped fields with TAB and prints them as one line.
void printFields(const QStringList& fields);
// All of standard input, bytes kept exactly.
QByteArray readStdin();

}  // namespace driver
