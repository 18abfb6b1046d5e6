#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// What a report for a bug needs about Ferlane itself on this machine: the versions of the
// program and the libraries it speaks, reads and fetches with, the speech engines and their
// voices, and the input method. Read from the files Linux keeps them in under a root folder
// ("/" on the machine, a fixture tree in tests).
namespace ProgramFacts {

using Properties = QList<QPair<QString, QString>>;

// One speech engine as the report shows it.
struct Engine {
    QString name;        // "espeak-ng", "speech-dispatcher"
    QString state;       // "present", "running", "not running", "absent"
    QStringList voices;  // "name (language)"
};

// The Debian packages the program relies on, "package" and "version", for those installed;
// from var/lib/dpkg/status under the root.
Properties Packages(const QString& root);

// "package_version" of the Debian package that installed a program file ("" when none did), from the
// file lists under var/lib/dpkg/info. Looks up all paths in one pass over the lists.
QList<QString> PackageVersionsOf(const QString& root, const QStringList& paths);

// The input method: the variables that choose it and the input-method daemons that run.
Properties InputMethod(const QStringList& environment, const QStringList& runningPrograms);

// The speech engines of this machine with their voices. speech-dispatcher is asked only when
// its socket is there, so the report never starts the daemon.
QList<Engine> MachineEngines();

}  // namespace ProgramFacts
