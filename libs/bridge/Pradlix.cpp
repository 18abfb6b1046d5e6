// The screen-reader bridge library. It knows nothing of KTOS's status numbers: it loads
// ktosusr.dll and hands every call through unchanged.
#include "libs/bridge/Pradlix.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#define PRADLIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using StatusFn = int32_t (*)();
using ValueFn = int32_t (*)(int32_t, int32_t, int32_t);

// Process-wide, as the host calls from one thread only.
void* g_library = nullptr;
StatusFn g_status = nullptr;
ValueFn g_get = nullptr;
ValueFn g_set = nullptr;

const char kLibraryName[] = "ktosusr.dll";

bool isFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&KtosInitialize), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The bridge's own folder, then the folders of LD_LIBRARY_PATH and PATH. Relative or empty
// entries are passed over, so the current folder is never searched.
std::string findLibrary()
{
    std::string folders = ownFolder();
    for (const char* variable : {"LD_LIBRARY_PATH", "PATH"}) {
        if (const char* value = std::getenv(variable))
            folders += std::string(":") + value;
    }
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + kLibraryName;
            if (isFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

void sayLine(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

PRADLIX_EXPORT int32_t KtosInitialize(void)
{
    // Every call loads the library again; the system counts the loads.
    const std::string path = findLibrary();
    g_library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_library) {
        sayLine("can't load ktosusr.dll");
        return 0;
    }
    // Addresses from an earlier load may point into a library freed since: a function this
    // load does not find forwards nothing (its forwarder gives 0).
    g_status = nullptr;
    g_get = nullptr;
    g_set = nullptr;
    const struct {
        const char* name;
        void** slot;
    } functions[] = {{"KtosStatus", reinterpret_cast<void**>(&g_status)},
                     {"KtosGetStatus", reinterpret_cast<void**>(&g_get)},
                     {"KtosSetStatus", reinterpret_cast<void**>(&g_set)}};
    for (const auto& function : functions) {
        void* address = dlsym(g_library, function.name);
        if (!address) {
            sayLine(std::string("can't get func pointer. (") + function.name + ")");
            return 0;
        }
        *function.slot = address;
    }
    return 1;
}

PRADLIX_EXPORT int32_t KtosStatus(void)
{
    if (!g_library && KtosInitialize() == 0)
        return 0;
    return g_status ? g_status() : 0;
}

PRADLIX_EXPORT int32_t KtosGetStatus(int32_t a, int32_t b, int32_t c)
{
    if (!g_library && KtosInitialize() == 0)
        return 0;
    return g_get ? g_get(a, b, c) : 0;
}

PRADLIX_EXPORT int32_t KtosSetStatus(int32_t a, int32_t b, int32_t c)
{
    if (!g_library && KtosInitialize() == 0)
        return 0;
    return g_set ? g_set(a, b, c) : 0;
}

PRADLIX_EXPORT int32_t KtosEnd(void)
{
    const int32_t freed = g_library && dlclose(g_library) == 0 ? 1 : 0;
    g_library = nullptr;
    return freed;
}
