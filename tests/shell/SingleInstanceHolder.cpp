// A running copy in a process of its own: listens on the socket named by its argument, holding
// the lock, prints "listening" once it does and "request" for every request it answers.
#include "shell/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    shell::SingleInstance copy(QString::fromLocal8Bit(argv[1]));
    QObject::connect(&copy, &shell::SingleInstance::bringForwardRequested, [] {
        std::puts("request");
        std::fflush(stdout);
    });
    if (!copy.Listen())
        return 1;
    std::puts("listening");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
