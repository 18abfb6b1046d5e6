// ferlane-e2e-server FOLDER: serves FOLDER on 127.0.0.1 at an ephemeral port, prints the port
// on one line and runs until its standard input closes (the harness holds it open). Each
// request is written to standard error as "<method> <target>", the target as the client sent it.
#include "tests/support/FixtureWebServer.h"

#include <httplib.h>

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: ferlane-e2e-server FOLDER\n", stderr);
        return 2;
    }
    FixtureWebServer web;
    web.server().set_logger([](const httplib::Request& request, const httplib::Response&) {
        std::fprintf(stderr, "%s %s\n", request.method.c_str(), request.target.c_str());
        std::fflush(stderr);
    });
    if (!web.mount(QStringLiteral("/"), QString::fromLocal8Bit(argv[1])) || !web.start()) {
        std::fputs("ferlane-e2e-server: cannot serve the folder\n", stderr);
        return 1;
    }
    std::printf("%d\n", web.port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
