// Runs a fuzz target over saved inputs without libFuzzer, so the ordinary build and CI replay
// the corpus and every past finding:
//   fuzz_<target> [--timeout SECONDS] [--memory MB] FILE|FOLDER...
// An input that crashes, runs past the time limit or needs more memory than allowed fails the
// run, naming the input. The time limit counts the processor time of this process, so a loaded
// machine, which only makes it wait, never reaches it.
#include "FuzzSupport.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* g_current = "";

void onTimeUsed(int)
{
    static const char msg[] = "fuzz replay: time limit exceeded by ";
    (void)!write(2, msg, sizeof msg - 1);
    (void)!write(2, g_current, std::strlen(g_current));
    (void)!write(2, "\n", 1);
    _exit(3);
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned timeout = 10;
    long memoryMb = 2048;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--timeout" && i + 1 < argc)
            timeout = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--memory" && i + 1 < argc)
            memoryMb = std::strtol(argv[++i], nullptr, 10);
        else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    inputs.push_back(std::filesystem::absolute(entry.path()));
        } else {
            inputs.push_back(std::filesystem::absolute(arg));  // the targets change the current folder
        }
    }
    std::sort(inputs.begin(), inputs.end());

    // Under the sanitizers the shadow memory makes an address-space limit meaningless.
    if (memoryMb > 0 && !sanitized()) {
        const rlim_t bytes = static_cast<rlim_t>(memoryMb) * 1024 * 1024;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
    }
    std::signal(SIGPROF, onTimeUsed);
    fuzz::setUpOnce();

    int done = 0;
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", path.c_str());
            return 2;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = path.string();
        g_current = name.c_str();
        itimerval limit{};
        limit.it_value.tv_sec = static_cast<time_t>(sanitized() ? timeout * 5 : timeout);
        setitimer(ITIMER_PROF, &limit, nullptr);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const itimerval off{};
        setitimer(ITIMER_PROF, &off, nullptr);
        ++done;
    }
    std::printf("fuzz replay: %d inputs ran\n", done);
    return done > 0 ? 0 : 1;
}
