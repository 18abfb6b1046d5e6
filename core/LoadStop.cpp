#include "core/LoadStop.h"

#include "core/EventPump.h"
#include "core/GlobalDef.h"

#include <QByteArrayList>
#include <QThread>

#include <atomic>

namespace {

std::atomic<int> g_depth{0};
std::atomic<bool> g_requested{false};
// The scopes of this thread, and how deep in runs of the event loop the outermost one began:
// work at that depth is the load's own, work deeper down was started by events meanwhile.
thread_local int t_scopes = 0;
thread_local int t_eventDepth = 0;
std::function<void(const char*)> g_hook;

// The end-to-end tests' hold, in builds with the test hooks alone: FERLANE_TEST_HOLD_LOAD names
// steps ("line ends,tag scan"); a load that reaches one of them not held in before waits at that
// step's first look, running the event loop, until the user stops the load. A key is then sure
// to come while that step runs, whatever the machine's speed.
#ifdef FERLANE_TEST_HOOKS
QByteArrayList& stepsToHold()
{
    static QByteArrayList steps = [] {
        QByteArrayList named = qgetenv("FERLANE_TEST_HOLD_LOAD").split(',');
        named.removeAll(QByteArray());
        return named;
    }();
    return steps;
}

void holdIfAsked(const char* step)
{
    QByteArrayList& steps = stepsToHold();
    if (steps.isEmpty() || !steps.removeOne(QByteArray(step)))
        return;
    GlobalDef::Log(QStringLiteral("load: held in the step \"%1\" until the load is stopped").arg(QLatin1String(step)));
    while (!g_requested) {
        EventPump::Shared().Pump_Now();
        if (!g_requested)
            QThread::msleep(10);
    }
}
#else
void holdIfAsked(const char* /*step*/) {}
#endif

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
    holdIfAsked(m_step);
    EventPump::Shared().Pump_IfDue();
    m_stopped = g_requested;
    return m_stopped;
}

void LoadStop::Set_WatchHookForTests(std::function<void(const char* step)> hook)
{
    g_hook = std::move(hook);
}
