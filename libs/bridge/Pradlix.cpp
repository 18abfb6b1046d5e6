// The screen-reader bridge library. It knows nothing of KTOS's status numbers: it loads
// ktosusr.dll and hands every call through unchanged.
#include "libs/bridge/Pradlix.h"

#include "platform/LibraryFolders.h"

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

std::string ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&KtosInitialize), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Beside the bridge, in the private LD_LIBRARY_PATH folders or the system's library folders;
// never through PATH or the current folder.
std::string findLibrary()
{
    return platform::findLibraryFile(ownFolder(), kLibraryName);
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
