// How soon a page load stops once the user asks for it. Each page is opened through the text
// browser as the program opens a page the user asked for (read, decoded, body cut out, built
// into the document), and the stop is asked for as Esc asks for it: a key posted to the event
// loop, whose handler calls LoadStop::Request. The key is posted at one look of the load's
// stop watches (LoadStop::Watch) in each whole-page step the page reaches (reading, decoding,
// building), the middle look of that step, so every step is hit while it runs.
//
//   stop_bench FILE...
//
// Per page, a first build runs to its end and gives the steps, their looks, the whole time and
// the longest stretch without a look (any key pressed during the build waits at most that long
// plus the event loop's 20 ms before it is seen). Then one line per step: the time from the key
// to its handler, from the key to the load's return, and whether the document the user had
// was kept. Goal: from the key to the return under 100 ms at every point.
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/EventPump.h"
#include "core/LoadStop.h"
#include "tests/support/driver/PrivateHome.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Look {
    std::string step;
    Clock::time_point at;
};

struct Run {
    int result = 0;
    bool kept = false;  // the document is the small page opened before
    Clock::time_point start, end, key, handled;
    std::vector<Look> looks;
};

// Opens a small page, then the large one; the hook sees every look of the large one's build.
Run open(const QString& small, const QString& large, const std::function<void(Run&, const char*)>& onLook)
{
    CHttp http;
    http.InitInstance(QStringLiteral("Ferlane"), QString(), 10000, 600000, 60000);
    CMessageData doc;
    CSimpleBrowser browser;
    browser.InitInstance(&http, &doc);
    Run run;
    browser.Go(small, QStringLiteral("Small"), true);
    const QString before = doc.Get_OrgMessagesText(false);
    LoadStop::Set_WatchHookForTests([&](const char* step) { onLook(run, step); });
    run.start = Clock::now();
    run.result = browser.Go(large, QStringLiteral("Large"), true);
    run.end = Clock::now();
    LoadStop::Set_WatchHookForTests({});
    run.kept = doc.Get_OrgMessagesText(false) == before;
    return run;
}

QString address(const QString& file)
{
    return QStringLiteral("file://") + QFileInfo(file).absoluteFilePath();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: stop_bench FILE...\n", stderr);
        return 2;
    }
    PrivateHome home;
    if (!home.ok())
        return 1;
    CSettings options;
    options.InitInstance();
    CStringTable strings;
    useProgramTexts(options, strings);
    QFile smallFile(QStringLiteral("small.html"));
    if (!smallFile.open(QIODevice::WriteOnly))
        return 1;
    smallFile.write("<html><head><title>Small</title></head><body><p>The page the user had.</p></body></html>\n");
    smallFile.close();
    const QString small = address(smallFile.fileName());

    bool allMet = true;
    for (int a = 1; a < argc; ++a) {
        const QString file = QString::fromLocal8Bit(argv[a]);
        const std::string name = QFileInfo(file).fileName().toStdString();
        // 1. The whole build, every look timed.
        const Run whole = open(small, address(file), [](Run& run, const char* step) {
            run.looks.push_back({step, Clock::now()});
        });
        std::vector<std::pair<std::string, int>> steps;  // in the order first seen, with their looks
        double longest = 0;
        std::string longestWhere = "start";
        Clock::time_point last = whole.start;
        std::string lastStep = "start";
        for (const Look& look : whole.looks) {
            if (steps.empty() || std::none_of(steps.begin(), steps.end(), [&](const auto& s) { return s.first == look.step; }))
                steps.push_back({look.step, 0});
            for (auto& s : steps)
                if (s.first == look.step)
                    ++s.second;
            if (ms(look.at - last) > longest) {
                longest = ms(look.at - last);
                longestWhere = lastStep + " -> " + look.step;
            }
            last = look.at;
            lastStep = look.step;
        }
        if (ms(whole.end - last) > longest) {
            longest = ms(whole.end - last);
            longestWhere = lastStep + " -> end";
        }
        std::printf("%s: %.1f MB, built in %.0f ms (result %d), %zu looks; longest stretch without a look "
                    "%.1f ms (%s)\n",
                    name.c_str(), static_cast<double>(QFileInfo(file).size()) / 1e6, ms(whole.end - whole.start),
                    whole.result, whole.looks.size(), longest, longestWhere.c_str());
        std::printf("  %-18s %7s %12s %12s %6s\n", "step", "looks", "key->seen", "key->stopped", "kept");
        // 2. The key at the middle look of each step.
        for (const auto& [step, looks] : steps) {
            const int target = (looks + 1) / 2;
            int seen = 0;
            const Run run = open(small, address(file), [&, step = step](Run& r, const char* at) {
                if (step != at || ++seen != target)
                    return;
                r.key = Clock::now();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [&r] {
                        r.handled = Clock::now();
                        LoadStop::Request();
                    },
                    Qt::QueuedConnection);
            });
            const bool stopped = run.result < 0 && run.key != Clock::time_point{} && run.handled != Clock::time_point{};
            const double toStop = ms(run.end - run.key);
            allMet = allMet && stopped && run.kept && toStop < 100.0;
            std::printf("  %-18s %7d %9.1f ms %9.1f ms %6s%s\n", step.c_str(), looks, ms(run.handled - run.key), toStop,
                        run.kept ? "yes" : "NO", stopped ? "" : "  (not stopped)");
        }
        // Let the keys posted too late go.
        QCoreApplication::processEvents();
    }
    std::printf("%s\n", allMet ? "goal met: every stop under 100 ms, the document kept" : "goal NOT met");
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    return allMet ? 0 : 1;
}
