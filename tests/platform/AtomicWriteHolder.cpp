// Starts an atomic save of FILE and stops just before its rename, says "ready" and waits there
// until it is killed: a save killed half-way, as a crash or a power cut would end it.
#include "platform/AtomicFile.h"

#include <QString>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    platform::setAtomicWriteHookBeforeRename([] {
        std::puts("ready");
        std::fflush(stdout);
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        ::_exit(0);  // input closed: leave as a crash would, without renaming
    });
    platform::writeFileAtomically(QString::fromLocal8Bit(argv[1]), QByteArray(64 * 1024, 'h'));
    return 1;
}
