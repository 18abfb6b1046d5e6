// ferlane-testdriver SUBCOMMAND ARGS...
#include "DriverCommand.h"

#include <QCoreApplication>
#include <QMap>

#include <cstdio>

#ifdef FERLANE_DRIVER_OTHERS
#include <unistd.h>

#include <climits>
#include <string>
#endif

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

#ifdef FERLANE_DRIVER_OTHERS
namespace {
// Runs the program that holds the other subcommands, from this program's folder, in this
// process with the same arguments. Returns only when it cannot be run.
int runOthers(char** argv)
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::perror("ferlane-testdriver: /proc/self/exe");
        return 2;
    }
    std::string path(self, static_cast<size_t>(n));
    path.erase(path.find_last_of('/') + 1);
    path += FERLANE_DRIVER_OTHERS;
    execv(path.c_str(), argv);
    std::perror(path.c_str());
    return 2;
}
}  // namespace
#endif

int main(int argc, char** argv)
{
#ifdef FERLANE_DRIVER_OTHERS
    // Before Qt starts, so that the other program's memory starts from nothing of this one's.
    if (argc < 2 || !findDriverCommand(QString::fromLocal8Bit(argv[1])))
        return runOthers(argv);
#endif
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
