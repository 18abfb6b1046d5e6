// Takes a named mutex, says "owned" (or "busy"), then waits until its input closes or it is
// killed, without ever releasing the mutex: a crashing owner.
#include "platform/NamedMutex.h"

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    platform::FlockMutexService service;
    auto handle = service.create(QString::fromUtf8(argv[1]));
    if (!handle || !handle->lock(0)) {
        std::puts("busy");
        std::fflush(stdout);
        return 1;
    }
    std::puts("owned");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    ::_exit(0);
}
