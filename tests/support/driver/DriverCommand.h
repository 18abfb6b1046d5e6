#pragma once

#include <QStringList>

// A subcommand of ferlane-testdriver registers itself from its own source file:
//   static const DriverCommand registered("regex", runRegex);
// and is then run as `ferlane-testdriver regex ARGS...`; its result is the exit status.
struct DriverCommand {
    using Run = int (*)(const QStringList& args);
    DriverCommand(const char* name, Run run);
};

// The registered subcommand of that name, or null.
DriverCommand::Run findDriverCommand(const QString& name);
QStringList driverCommandNames();
