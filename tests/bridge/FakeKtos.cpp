// A stand-in for KTOS's control library: records every call and answers what the test set.
// Plain C buffers only, so that nothing keeps the library from being unloaded.
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
char g_log[4096];
int32_t g_status = 1;
int32_t g_value = 0;

void record(const char* name, int count, int32_t a = 0, int32_t b = 0, int32_t c = 0)
{
    const std::size_t used = std::strlen(g_log);
    if (count == 0)
        std::snprintf(g_log + used, sizeof g_log - used, "%s()\n", name);
    else
        std::snprintf(g_log + used, sizeof g_log - used, "%s(%d,%d,%d)\n", name, a, b, c);
}
}  // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT const char* FakeKtos_Log() { return g_log; }
FAKE_EXPORT void FakeKtos_Answer(int32_t status, int32_t value)
{
    g_status = status;
    g_value = value;
}

FAKE_EXPORT int32_t KtosStatus()
{
    record("KtosStatus", 0);
    return g_status;
}

FAKE_EXPORT int32_t KtosGetStatus(int32_t a, int32_t b, int32_t c)
{
    record("KtosGetStatus", 3, a, b, c);
    return g_value;
}

#ifndef FAKE_KTOS_WITHOUT_SET
FAKE_EXPORT int32_t KtosSetStatus(int32_t a, int32_t b, int32_t c)
{
    record("KtosSetStatus", 3, a, b, c);
    return g_value;
}
#endif
