// ferlane-e2e-stall-server EVENTS: a web server on 127.0.0.1 that behaves like a slow or broken
// site. Prints its port on one line and runs until its standard input closes.
//   /trickle/...    a page that never ends: one byte every 50 ms
//   /slow/...       a page of 100,000 bytes, as its length says, of which 3,000 come at once
//                   and then one byte every 200 ms
//   /status/N...    answers with status N
//   /results.html   a result page with one hit, whose text links to a trickling page and to
//                   a missing one
// Each trickling request writes "open PATH" to EVENTS when it starts and "closed PATH" once
// the client has let go of it, so a scenario can tell that a cancel really closed the
// connection.
#include "tests/support/FixtureWebServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A type the test server does not compress: each byte of a trickling page goes out as it is
// written (a compressor would hold it back, and a closed connection would go unnoticed).
constexpr const char* kUnpacked = "application/octet-stream";

std::mutex g_eventsLock;
std::string g_events;

void note(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(g_eventsLock);
    std::ofstream out(g_events, std::ios::app);
    out << line << '\n';
}

const char* kResults = R"(<html><head><title>Results</title></head><body>
<ul class="hits">
<li><a href="/doc/slow.html">Slow harbour guide</a><p>The harbour is slow today.</p>
<p><a href="/trickle/page.html">Tide page</a></p>
<p><a href="/status/404">Gone page</a></p>
<p>End of the guide.</p>
</ul>
</body></html>
)";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: ferlane-e2e-stall-server EVENTS\n", stderr);
        return 2;
    }
    g_events = argv[1];
    FixtureWebServer web;
    httplib::Server& s = web.server();
    s.Get(R"(/trickle/.*)", [](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.path;
        note("open " + path);
        res.set_chunked_content_provider(
            kUnpacked,
            [](size_t offset, httplib::DataSink& sink) {
                if (offset > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return sink.write(offset == 0 ? "<" : "x", 1);
            },
            [path](bool) { note("closed " + path); });
    });
    s.Get(R"(/slow/.*)", [](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.path;
        note("open " + path);
        res.set_content_provider(
            100000, kUnpacked,
            [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0)
                    return sink.write(std::string(3000, 'x').data(), 3000);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return sink.write("x", 1);
            },
            [path](bool) { note("closed " + path); });
    });
    s.Get(R"(/status/(\d+).*)", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::atoi(req.matches[1].str().c_str());
        res.set_content("<html><body><p>Something went wrong.</p></body></html>", "text/html");
    });
    s.Get("/results.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kResults, "text/html; charset=utf-8");
    });
    if (!web.start()) {
        std::fputs("ferlane-e2e-stall-server: cannot start\n", stderr);
        return 1;
    }
    std::printf("%d\n", web.port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    // A trickling page may still be held open: end without waiting for it.
    std::fflush(nullptr);
    std::_Exit(0);
}
