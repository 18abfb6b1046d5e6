// How long a request takes to end once Esc has asked it to: a page that trickles in a byte
// every 20 ms is requested, and the moment the first bytes are in, CHttp::Cancel_All is called
// from the event loop, as the main window does for Esc. The figure is the time from that call
// to the request's return (goal: under 100 ms).
#include "core/EventPump.h"
#include "tests/support/FixtureWebServer.h"
#include "web/CHttp.h"

#include <QCoreApplication>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A type the test server does not compress: each byte of a trickling page goes out as it is
// written (a compressor would hold it back, and a closed connection would go unnoticed).
constexpr const char* kUnpacked = "application/octet-stream";

void BM_CancelOfATricklingPage(benchmark::State& state)
{
    FixtureWebServer web;
    std::atomic<bool> done{false};
    web.server().Get("/trickle", [&done](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(kUnpacked, [&done](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !done && sink.write("x", 1);
        });
    });
    if (!web.start()) {
        state.SkipWithError("no server");
        return;
    }
    CHttp http;
    http.InitInstance(QStringLiteral("bench"), QString(), 5000, 0, 0);
    for (auto _ : state) {
        std::chrono::steady_clock::time_point cancelledAt{};
        QTimer esc;
        QObject::connect(&esc, &QTimer::timeout, [&] {
            if (cancelledAt == std::chrono::steady_clock::time_point{} && http.IsDownloading()) {
                cancelledAt = std::chrono::steady_clock::now();
                CHttp::Cancel_All();
            }
        });
        esc.start(5);
        QString loc;
        int size = 0;
        http.Get_Binary(web.url(QStringLiteral("/trickle")), QString(), loc, true, size);
        const auto ended = std::chrono::steady_clock::now();
        esc.stop();
        state.SetIterationTime(std::chrono::duration<double>(ended - cancelledAt).count());
    }
    done = true;
}
BENCHMARK(BM_CancelOfATricklingPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
