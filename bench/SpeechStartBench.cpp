// Program start to the first spoken word: a fresh process per round (loading the libraries,
// Qt, the settings, the speech engines) until espeak-ng hands the first samples of the first
// line to the sound device. The parent notes the time before it starts the child; the child
// writes the time of its first samples (both CLOCK_MONOTONIC). Scenarios: a speech-dispatcher
// that libspeechd starts on demand (seconds before it answers), one that accepts and never
// answers (the program used to wait up to 3 s for either), and the Japanese interface with
// kanji in the first line (MeCab's dictionary on the path).
//
//   speech_start_bench [ROUNDS]
#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "speech/CSpeech.h"
#include "speech/CTtsSapi.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeechDispatcherEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One start: prints the time main() was entered and the time of the first samples, or nothing
// after 10 s.
int child(int argc, char** argv, bool ja)
{
    const long long entered = nowNs();
    QTemporaryDir dir;
    for (const char* sub : {"home", "config", "data"})
        QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(sub));
    qputenv("FERLANE_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    // The program works in its program folder, where the settings file lives.
    QDir::setCurrent(dir.path() + QStringLiteral("/home"));
    QCoreApplication app(argc, argv);
    CSettings settings;
    settings.InitInstance();
    settings.Set_(Option::SpeechOutput, QStringLiteral("2"));
    GlobalDef::g_Settings = &settings;
    CTtsSapi::setEngineFactory([] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        engines.push_back(std::make_unique<EspeakEngine>(EspeakEngine::Output::Memory));
        engines.push_back(std::make_unique<SpeechDispatcherEngine>());
        return engines;
    });
    long long firstWord = 0;
    CSpeech speech;
    speech.InitInstance(nullptr, ja);
    QObject::connect(speech.Sapi()->engine(4), &TtsEngine::audioStarted, &app, [&] {
        firstWord = nowNs();
        app.quit();
    });
    speech.Speak(ja ? QStringLiteral("今日は東京で検索を始めます") : QStringLiteral("Ferlane is ready"),
                 false, 0);
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    if (firstWord)
        std::printf("%lld %lld\n", entered, firstWord);
    std::fflush(stdout);
    // Leave at once: a daemon that never answers holds its engine's thread.
    _exit(firstWord ? 0 : 1);
}

// A socket that accepts connections and never answers.
int muteSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 16) != 0)
        return -1;
    return fd;
}

struct Round {
    double total = -1;   // ms from starting the child to its first word; < 0 when none
    double inMain = -1;  // ms from main() to the first word
};

Round runOnce(const char* self, const char* mode, const std::string& address)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const long long started = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("SPEECHD_ADDRESS", address.c_str(), 1);
        execl(self, self, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buffer[128] = {};
    const ssize_t n = read(out[0], buffer, sizeof(buffer) - 1);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long entered = 0;
    long long firstWord = 0;
    if (n <= 0 || std::sscanf(buffer, "%lld %lld", &entered, &firstWord) != 2)
        return {};
    return {double(firstWord - started) / 1e6, double(firstWord - entered) / 1e6};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--child-en") == 0 || std::strcmp(argv[1], "--child-ja") == 0))
        return child(argc, argv, std::strcmp(argv[1], "--child-ja") == 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    char dirTemplate[] = "/tmp/speech-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate) ? dirTemplate : "/tmp";
    const std::string mutePath = dir + "/mute.sock";
    const int mute = muteSocket(mutePath);
    struct Scenario {
        const char* name;
        const char* mode;
        std::string address;
    };
    const Scenario scenarios[] = {
        // libspeechd starts a daemon of its own when none listens (the daemon quits again).
        {"English, speech-dispatcher started on demand", "--child-en", "unix_socket:" + dir + "/spawned.sock"},
        {"English, speech-dispatcher never answers", "--child-en", "unix_socket:" + mutePath},
        {"Japanese with kanji, daemon never answers", "--child-ja", "unix_socket:" + mutePath},
    };
    std::printf("%-45s %8s %8s %8s %10s  (ms, %d rounds)\n", "scenario", "median", "min", "max",
                "from main", rounds);
    for (const Scenario& s : scenarios) {
        std::vector<double> totals;
        std::vector<double> inMain;
        int failed = 0;
        for (int i = 0; i < rounds; ++i) {
            const Round r = runOnce(argv[0], s.mode, s.address);
            if (r.total < 0) {
                ++failed;
                continue;
            }
            totals.push_back(r.total);
            inMain.push_back(r.inMain);
        }
        if (totals.empty()) {
            std::printf("%-45s no word spoken\n", s.name);
            continue;
        }
        std::printf("%-45s %8.1f %8.1f %8.1f %10.1f%s\n", s.name, median(totals),
                    *std::min_element(totals.begin(), totals.end()),
                    *std::max_element(totals.begin(), totals.end()), median(inMain),
                    failed ? "  (some rounds said nothing)" : "");
    }
    if (mute >= 0)
        close(mute);
    unlink(mutePath.c_str());
    unlink((dir + "/spawned.sock").c_str());
    rmdir(dir.c_str());
    return 0;
}
