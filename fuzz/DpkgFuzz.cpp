// The system report's reading of dpkg's files under a root folder: the status file (installed
// packages and their versions) and a package's file list (which package installed a program).
// Input: the status file, NUL, the file list of "libqt6core6:amd64". The report holds one line
// per package and one answer per path asked.
#include "FuzzSupport.h"

#include "tools/sysreport/ProgramFacts.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QString root = fuzz::programFolder() + QStringLiteral("/root");
    const QList<QByteArray> pieces = fuzz::split(data, size, 2);
    fuzz::placeFile(root + QStringLiteral("/var/lib/dpkg/status"), pieces[0]);
    fuzz::placeFile(root + QStringLiteral("/var/lib/dpkg/info/libqt6core6:amd64.list"), pieces[1]);

    const ProgramFacts::Properties packages = ProgramFacts::Packages(root);
    if (packages.size() > 64)
        std::abort();  // the report names a fixed list of packages
    const QStringList paths{QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt6Core.so.6"), QStringLiteral("/usr/bin/ferlane"),
                            QStringLiteral("/bin/sh"), QString()};
    if (ProgramFacts::PackageVersionsOf(root, paths).size() != paths.size())
        std::abort();
    return 0;
}
