// ferlane-testdriver SUBCOMMAND ARGS...
#include "DriverCommand.h"

#include <QCoreApplication>
#include <QMap>

#include <cstdio>

namespace {
QMap<QString, DriverCommand::Run>& registry()
{
    static QMap<QString, DriverCommand::Run> commands;
    return commands;
}
}  // namespace

DriverCommand::DriverCommand(const char* name, Run run)
{
    registry().insert(QString::fromLatin1(name), run);
}

DriverCommand::Run findDriverCommand(const QString& name)
{
    return registry().value(name, nullptr);
}

QStringList driverCommandNames()
{
    return registry().keys();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const DriverCommand::Run run = args.isEmpty() ? nullptr : findDriverCommand(args.takeFirst());
    if (!run) {
        std::fprintf(stderr, "usage: ferlane-testdriver SUBCOMMAND ARGS...\nsubcommands: %s\n",
                     qPrintable(driverCommandNames().join(QLatin1Char(' '))));
        return 2;
    }
    return run(args);
}
