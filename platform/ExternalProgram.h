#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts a program detached with an argument vector, never through a shell. False when it
// cannot be started.
bool startProgram(const QString& program, const QStringList& arguments,
                  const QString& workingDirectory = QString());
// Opens a file or URL with the user's default handler (xdg-open), as one argument.
bool openWithDefaultHandler(const QString& target, const QString& workingDirectory = QString());

// Test hook: called instead of starting anything; an empty function starts programs again.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                          const QString& workingDirectory)>;
void setProgramStarterForTesting(ProgramStarter starter);

}  // namespace platform
