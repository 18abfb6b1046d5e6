#include "core/LoadStop.h"

#include "core/EventPump.h"

#include <atomic>

namespace {

std::atomic<int> g_depth{0};
std::atomic<bool> g_requested{false};
// The scopes of this thread, and how deep in runs of the event loop the outermost one began:
// work at that depth is the load's own, work deeper down was started by events meanwhile.
thread_local int t_scopes = 0;
thread_local int t_eventDepth = 0;
std::function<void(const char*)> g_hook;

}  // namespace

LoadStop::Scope::Scope()
{
    ++g_depth;
    if (t_scopes++ == 0)
        t_eventDepth = EventPump::Depth();
}

LoadStop::Scope::~Scope()
{
    --t_scopes;
    if (--g_depth == 0)
        g_requested = false;
}

void LoadStop::Request()
{
    if (g_depth > 0)
        g_requested = true;
}

bool LoadStop::Requested()
{
    return g_requested;
}

bool LoadStop::Running()
{
    return g_depth > 0;
}

bool LoadStop::Watch::Look(long long position)
{
    m_from = position;
    if (m_stopped)
        return true;
    if (t_scopes == 0 || EventPump::Depth() != t_eventDepth)
        return false;
    if (g_hook)
        g_hook(m_step);
    EventPump::Shared().Pump_IfDue();
    m_stopped = g_requested;
    return m_stopped;
}

void LoadStop::Set_WatchHookForTests(std::function<void(const char* step)> hook)
{
    g_hook = std::move(hook);
}
