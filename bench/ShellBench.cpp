// shell_bench: the main window's speed and size.
//   shell_bench start ROUNDS FERLANE [PEER ARGS...]
//                                      program start to the first spoken word (a process a
//                                      round), the welcome of a start after the first;
//                                      BENCH_START=first: the first-run wizard's first page
//                                      instead; with PEER, each round also times PEER ARGS from
//                                      its start to its end (lynx -dump PAGE: a page shown) and
//                                      prints the ratio of the medians
//   shell_bench keys ROUNDS            key event to the speech engine call, in-process
//   shell_bench memory [ADDRESS]       resident memory with a 1 MB page open; with ADDRESS
//                                      (a web address or file), the page opened as a typed
//                                      address and the process's peak with it open
//   shell_bench reopen ADDRESS [TIMES] the page opened and left again TIMES times (6): resident
//                                      memory after each, and how far the last ends above the
//                                      first
// Every run uses a temporary program folder and the recording speech engine with a speech log
// (BENCH_SPEECH=engines: the real engines); the window runs offscreen (BENCH_QPA=xcb: on the
// display).
#include "platform/SettingsStore.h"
#include "shell/MainForm.h"
#include "tests/support/ScriptedMenuDialogs.h"
#include "voicemenu/VoiceMenu.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

namespace {

QTemporaryDir* g_dir = nullptr;

QString LogPath()
{
    return g_dir->path() + QStringLiteral("/speech.log");
}

void SetEnvironment()
{
    const QString root = g_dir->path();
    qputenv("FERLANE_HOME", (root + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8());
    QDir().mkpath(root + QStringLiteral("/run"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!qEnvironmentVariableIsSet("FERLANE_DATA_DIR"))
        qputenv("FERLANE_DATA_DIR", QByteArray(FERLANE_STAGED_DATA));
    // BENCH_SPEECH=engines starts espeak-ng and speech-dispatcher as users run them (their
    // libraries load on the speech worker); else the recording engine stands in.
    if (qgetenv("BENCH_SPEECH") == "engines")
        qunsetenv("FERLANE_SPEECH_ENGINE");
    else
        qputenv("FERLANE_SPEECH_ENGINE", "recording");
    qputenv("FERLANE_SPEECH_LOG", LogPath().toUtf8());
    qputenv("LC_ALL", "C.UTF-8");
    // BENCH_QPA=xcb (under a display) measures the window as users run it.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("BENCH_QPA") ? qgetenv("BENCH_QPA") : QByteArray("offscreen"));
}

qint64 LogSize()
{
    return QFileInfo(LogPath()).size();
}

struct Stats {
    double median, min, max;
};

Stats Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// Waits, letting events run, until the speech log has grown past `size`; false after 5 s.
bool WaitForSpeech(qint64 size, QElapsedTimer& clock, double& ms)
{
    while (clock.elapsed() < 5000) {
        if (LogSize() > size) {
            ms = clock.nsecsElapsed() / 1e6;
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return false;
}

// The main thread's time on a processor and its time waiting for one, in ms, from the
// scheduler's figures of the process; both -1 when the system keeps none.
std::pair<double, double> MainThreadTimes(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {-1, -1};
    const QList<QByteArray> parts = f.readAll().simplified().split(' ');
    if (parts.size() < 2)
        return {-1, -1};
    return {parts[0].toDouble() / 1e6, parts[1].toDouble() / 1e6};
}

// A start is a first start (the first-run wizard speaks first) until the update-site address
// is stored, which the wizard's end does; each round ends the program at its first word.
void MarkFirstRunDone(bool done)
{
    platform::SettingsStore& store = platform::settingsStore();
    const QString app = QStringLiteral("ferlane");
    const QString section = QStringLiteral("Update");
    if (done)
        store.saveSetting(app, section, QStringLiteral("URL"), QStringLiteral("https://update.example.invalid/fl/updurl.txt"));
    else
        store.deleteSetting(app, section, QStringLiteral("URL"));
}

int RunStart(int rounds, const QString& ferlane, const QStringList& peer)
{
    const bool firstStarts = qgetenv("BENCH_START") == "first";
    std::vector<double> peerTimes;
    std::vector<double> times;
    std::vector<double> cpu;
    std::vector<double> waits;
    for (int i = 0; i <= rounds; ++i) {
        QFile::remove(LogPath());
        if (i > 0)
            MarkFirstRunDone(!firstStarts);
        QProcess p;
        p.setProgram(ferlane);
        QElapsedTimer clock;
        clock.start();
        p.start();
        double ms = 0;
        bool spoke = false;
        while (clock.elapsed() < 10000) {
            if (LogSize() > 0) {
                ms = clock.nsecsElapsed() / 1e6;
                spoke = true;
                if (i > 0) {
                    const auto [run, wait] = MainThreadTimes(p.processId());
                    if (run >= 0) {
                        cpu.push_back(run);
                        waits.push_back(wait);
                    }
                }
                break;
            }
            QThread::usleep(200);
        }
        p.terminate();
        p.waitForFinished(5000);
        if (!spoke) {
            std::fprintf(stderr, "round %d: nothing was spoken\n", i);
            return 1;
        }
        // The first round seeds the program folder and runs the first start; it is not counted.
        if (i > 0)
            times.push_back(ms);
        if (i > 0 && !peer.isEmpty()) {
            QProcess other;
            other.setProgram(peer.first());
            other.setArguments(peer.mid(1));
            other.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer peerClock;
            peerClock.start();
            other.start();
            if (!other.waitForFinished(10000)) {
                std::fprintf(stderr, "%s did not end\n", qPrintable(peer.first()));
                return 1;
            }
            peerTimes.push_back(peerClock.nsecsElapsed() / 1e6);
        }
    }
    const Stats s = Summary(times);
    std::printf("%s: median %.1f ms, min %.1f ms, max %.1f ms (%d rounds)\n",
                firstStarts ? "first start to the first-run wizard's first word" : "start to the welcome's first word",
                s.median, s.min, s.max, rounds);
    if (!peerTimes.empty()) {
        const Stats o = Summary(peerTimes);
        std::printf("%s: median %.1f ms, min %.1f ms, max %.1f ms; ratio of the medians %.2f (goal: at most 2)\n",
                    qPrintable(peer.join(QLatin1Char(' '))), o.median, o.min, o.max, s.median / o.median);
    }
    // How much of it was the program's own work and how much only waiting for a processor.
    if (cpu.size() == times.size()) {
        const Stats c = Summary(cpu);
        const Stats w = Summary(waits);
        std::printf("  main thread until then: on a processor median %.1f ms (min %.1f), waiting for one median %.1f ms\n",
                    c.median, c.min, w.median);
    }
    return 0;
}

// The main window started (the first-run wizard answered, cancelled, from a script, never
// modally) and given half a second to settle; false when it does not start.
bool StartSettled(shell::MainForm& form)
{
    if (!form.Start())
        return false;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents();
    return true;
}

// A page file as the file: address that opens it, anything else as it stands.
QString TypedAddress(const QString& address)
{
    return QFileInfo::exists(address) ? QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath()).toString()
                                      : address;
}

int RunKeys(int rounds)
{
    ScriptedMenuDialogs dialogs;
    shell::MainForm form(&dialogs);
    if (!StartSettled(form))
        return 1;
    struct Key {
        const char* name;
        int key;
    } keys[] = {{"Down (moves at once)", Qt::Key_Down}, {"End (through the 20 ms action timer)", Qt::Key_End}};
    for (const Key& k : keys) {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            if (k.key == Qt::Key_End) {
                // Back to the top first, so that End moves.
                form.Menu()->Select_(1, true, true, false);
            }
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
            const qint64 size = LogSize();
            QElapsedTimer clock;
            clock.start();
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            double ms = 0;
            if (!WaitForSpeech(size, clock, ms)) {
                std::fprintf(stderr, "%s: nothing was spoken\n", k.name);
                return 1;
            }
            times.push_back(ms);
            QElapsedTimer rest;
            rest.start();
            while (rest.elapsed() < 30)
                QCoreApplication::processEvents();
        }
        const Stats s = Summary(times);
        std::printf("key to speech, %s: median %.2f ms, min %.2f ms, max %.2f ms (%d rounds)\n", k.name, s.median,
                    s.min, s.max, rounds);
    }
    return 0;
}

// A figure of /proc/self/status in kB ("VmRSS:" now, "VmHWM:" the peak so far).
long StatusKb(const char* field = "VmRSS:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

long ResidentKb()
{
    return StatusKb();
}

// Without an address: a 1 MB page built into the document and shown in the text view. With
// one: ADDRESS opened as the user's typed address opens it (text browser, history, the reading
// menu's list and the text view), and the process's peak printed as well.
int RunMemory(const QString& address)
{
    ScriptedMenuDialogs dialogs;
    shell::MainForm form(&dialogs);
    if (!StartSettled(form))
        return 1;
    const long before = ResidentKb();
    if (!address.isEmpty()) {
        const QString target = TypedAddress(address);
        VoiceMenu* menu = form.Menu();
        // The reading menu the page opens in shows the document in the text view.
        menu->Open_URL(target, 0);
        QCoreApplication::processEvents();
        const int lines = menu->Document().Get_MessageMaxNum();
        if (lines <= 0 || !menu->Document().IsDataDisp()) {
            std::fprintf(stderr, "%s was not opened\n", qPrintable(address));
            return 1;
        }
        std::printf("resident memory: %.1f MiB started, %.1f MiB with the page of %d lines open, peak %.1f MiB\n",
                    before / 1024.0, ResidentKb() / 1024.0, lines, StatusKb("VmHWM:") / 1024.0);
        return 0;
    }
    // About 1 MB of page: paragraphs with links, as a long article is.
    QString html = QStringLiteral("<html><head><title>Big page</title></head><body>\n");
    int n = 0;
    while (html.size() < 1024 * 1024) {
        html += QStringLiteral("<h2>Section %1</h2><p>Lighthouses stand on the coast and warn ships of rocks; "
                               "this is paragraph %1 with <a href=\"/page%1.html\">a link to page %1</a> and more "
                               "text that goes on for a while so that the line wraps.</p>\n")
                    .arg(++n);
    }
    html += QStringLiteral("</body></html>\n");
    QString location = QStringLiteral("http://127.0.0.1/big.html");
    form.Menu()->Document().InitInstance(QStringLiteral("Big page"), html, location, true);
    form.Set_MessageText(form.Menu()->Document().Get_OrgMessagesText(false));
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 500)
        QCoreApplication::processEvents();
    const long after = ResidentKb();
    std::printf("resident memory: %.1f MB started, %.1f MB with a %.1f MB page of %d lines open\n", before / 1024.0,
                after / 1024.0, html.size() / 1048576.0, form.Menu()->Document().Get_MessageMaxNum());
    return 0;
}

// ADDRESS opened as a typed address and left again with Back, TIMES times; the resident memory
// after each round shows whether what a page took goes back when it is closed.
int RunReopen(const QString& address, int times)
{
    ScriptedMenuDialogs dialogs;
    shell::MainForm form(&dialogs);
    if (!StartSettled(form))
        return 1;
    const QString target = TypedAddress(address);
    VoiceMenu* menu = form.Menu();
    std::printf("started: %.1f MiB\n", ResidentKb() / 1024.0);
    std::vector<long> closed;
    for (int round = 1; round <= times; ++round) {
        menu->Open_URL(target, 0);
        QCoreApplication::processEvents();
        const int lines = menu->Document().Get_MessageMaxNum();
        if (lines <= 0 || menu->Browser().Get_Depth() == 0) {
            std::fprintf(stderr, "%s was not opened\n", qPrintable(address));
            return 1;
        }
        const long open = ResidentKb();
        // Back until the page is left (the first Back may only stop the reading).
        for (int k = 0; k < 4 && menu->Browser().Get_Depth() > 0; ++k) {
            menu->GoBack();
            QCoreApplication::processEvents();
        }
        if (menu->Browser().Get_Depth() > 0) {
            std::fprintf(stderr, "the page could not be left\n");
            return 1;
        }
        closed.push_back(ResidentKb());
        std::printf("round %d: %.1f MiB with the page of %d lines open, %.1f MiB after Back\n", round, open / 1024.0,
                    lines, closed.back() / 1024.0);
    }
    const double growth = (closed.back() - closed.front()) / 1024.0;
    std::printf("after Back: first %.1f MiB, last %.1f MiB, growth %.1f MiB (goal: at most 20 MiB) %s\n",
                closed.front() / 1024.0, closed.back() / 1024.0, growth, growth <= 20.0 ? "met" : "NOT MET");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    g_dir = &dir;
    SetEnvironment();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int rounds = args.value(2).toInt() > 0 ? args.value(2).toInt() : 20;
    if (mode == QLatin1String("start") && args.size() > 3)
        return RunStart(rounds, args.value(3), args.mid(4));
    if (mode == QLatin1String("keys"))
        return RunKeys(rounds);
    if (mode == QLatin1String("memory"))
        return RunMemory(args.value(2));
    if (mode == QLatin1String("reopen") && args.size() > 2)
        return RunReopen(args.value(2), args.value(3).toInt() > 0 ? args.value(3).toInt() : 6);
    std::fputs("usage: shell_bench start ROUNDS FERLANE [PEER ARGS...] | keys ROUNDS | memory [ADDRESS] | reopen ADDRESS [TIMES]\n",
               stderr);
    return 2;
}
