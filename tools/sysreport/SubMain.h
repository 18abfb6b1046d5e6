#pragma once

#include "tools/sysreport/ProgramFacts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Mirrafel: appends a support report on the machine to "debug.log": what starts
// automatically, which programs run, and what the system says about itself.
namespace SubMain {

// Where the report looks; the machine's folders unless a test gives fixture trees.
struct Sources {
    // Root of the system files (/etc, /proc, /sys).
    QString root = QStringLiteral("/");
    // The autostart folders: the system's, then the user's.
    QString systemAutostart = QStringLiteral("/etc/xdg/autostart");
    QString userAutostart;
    // The folder of the programs (ferlane, zelmark, mirrafel), and the program folder whose
    // option.ini tells the voice in use.
    QString programs;
    QString programFolder;
    // The environment ("NAME=value") that chooses the input method.
    QStringList environment;
    // The speech engines with their voices; the machine's when not set.
    std::function<QList<ProgramFacts::Engine>()> engines;
};

// The machine's sources, the user's autostart folder included.
Sources MachineSources();

// The entries of one autostart folder: "[" name "]", TAB "Command=" and the program path
// alone (its arguments can hold secrets), and a Version line when the program has a version
// resource. "" when the folder has none.
QString Dump_RunKey(const QString& folder);
// "[" folder "/" launcher name "]" for each launcher of the folder, without the final line end.
QString List_StartupLinks(const QString& folder);

// The whole report as text, CR LF line ends.
QString Report(const Sources& sources, const QDateTime& now);
// Appends the report to `logPath` in CP932; false when the file cannot be written.
bool Main(const Sources& sources, const QString& logPath);

}  // namespace SubMain
