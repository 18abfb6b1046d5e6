#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What the report tells about the operating system, the processors and the computer, read from
// the files Linux keeps them in, under a root folder ("/" on the machine, a fixture tree in
// tests). Each list holds "property name, value" in the report's order; a property that cannot
// be read is left out.
namespace SystemFacts {

using Properties = QList<QPair<QString, QString>>;

// /etc/os-release, /proc/sys/kernel/*, /proc/meminfo.
Properties OperatingSystem(const QString& root);
// One entry per physical processor, from /proc/cpuinfo and the cpufreq folders.
QList<Properties> Processors(const QString& root);
// /sys/class/dmi/id, /proc/sys/kernel/arch, /proc/meminfo.
Properties ComputerSystem(const QString& root);

}  // namespace SystemFacts
