// mirrafel: appends a report on this machine to debug.log in the program folder, for support.

#include "tools/sysreport/SubMain.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = platform::programFolder();
    QDir().mkpath(folder);
    return SubMain::Main(SubMain::MachineSources(), QDir(folder).filePath(QStringLiteral("debug.log"))) ? 0 : 1;
}
