/*
 * Launches detached programs; opening a target goes through startProgram as well, so one
 * replacement starter catches both.
 */
#include "platform/ExternalProgram.h"

#include <QProcess>

namespace platform {

namespace {
ProgramStarter& starter()
{
    // Built at first use, so it exists whenever a starter is set or looked up.
    static ProgramStarter instance;
    return instance;
}
}  // namespace

bool startProgram(const QString& program, const QStringList& arguments,
                  const QString& workingDirectory)
{
    // Checked before the replacement starter, which therefore never receives an empty program.
    if (program.isEmpty())
        return false;
    if (starter())
        return starter()(program, arguments, workingDirectory);
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool openWithDefaultHandler(const QString& target, const QString& workingDirectory)
{
    if (target.isEmpty())
        return false;
    return startProgram(QStringLiteral("xdg-open"), {target}, workingDirectory);
}

void setProgramStarterForTesting(ProgramStarter s)
{
    starter() = std::move(s);
}

}  // namespace platform
