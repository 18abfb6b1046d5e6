// Other processes' entries in /proc, which the program reads to find screen readers, input
// methods and its own copies: the command line, the environment and the memory map. Input:
// two bytes, the cmdline file's length (modulo what is left), two bytes, the environ file's,
// then the three files one after the other (both hold NULs, so lengths cut them); served from
// a fake /proc with one process whose program link points at a file of the run.
#include "FuzzSupport.h"

#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QString root = fuzz::programFolder() + QStringLiteral("/proc");
    static const bool made = [&] {
        QDir().mkpath(root + QStringLiteral("/4242"));
        const QString program = fuzz::placeFile(root + QStringLiteral("/program"), "program");
        return ::symlink(QFile::encodeName(program).constData(), QFile::encodeName(root + QStringLiteral("/4242/exe")).constData()) == 0 &&
               ::symlink(QFile::encodeName(root).constData(), QFile::encodeName(root + QStringLiteral("/4242/cwd")).constData()) == 0;
    }();
    if (!made)
        std::abort();
    if (size < 4)
        return 0;
    const QByteArray rest = fuzz::bytes(data + 4, size - 4);
    const qsizetype cmdline = rest.isEmpty() ? 0 : ((data[0] << 8) | data[1]) % (rest.size() + 1);
    const qsizetype environment = (rest.size() - cmdline) == 0 ? 0 : ((data[2] << 8) | data[3]) % (rest.size() - cmdline + 1);
    const QByteArray pieces[] = {rest.left(cmdline), rest.mid(cmdline, environment), rest.mid(cmdline + environment)};
    fuzz::placeFile(root + QStringLiteral("/4242/cmdline"), pieces[0]);
    fuzz::placeFile(root + QStringLiteral("/4242/environ"), pieces[1]);
    fuzz::placeFile(root + QStringLiteral("/4242/maps"), pieces[2]);

    platform::ProcProcessSource proc(root);
    const QList<platform::ProcessInfo> list = proc.processes();
    if (list.size() != 1 || list.first().pid != 4242)
        std::abort();
    for (const QString& argument : proc.arguments(4242))
        if (argument.isEmpty())
            std::abort();  // empty pieces between NULs are no arguments
    for (const char* name : {"DISPLAY", "GTK_IM_MODULE", "XMODIFIERS", "QT_IM_MODULE", "LANG", ""})
        proc.environmentValue(4242, QString::fromLatin1(name));
    proc.currentFolder(4242);
    return 0;
}
