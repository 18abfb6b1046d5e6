#include "core/EventPump.h"

#include <QCoreApplication>

#include <atomic>

namespace {

std::atomic<long long> g_pumps{0};
std::function<EventPump::Clock::time_point()> g_clock;
thread_local int t_depth = 0;

EventPump::Clock::time_point now()
{
    return g_clock ? g_clock() : EventPump::Clock::now();
}

// The last run on this thread; the first check after the thread starts is not due at once,
// so a short piece of work runs through without a pause.
EventPump::Clock::time_point& lastRun()
{
    thread_local EventPump::Clock::time_point last = now();
    return last;
}

}  // namespace

void EventPump::Pump_IfDue()
{
    if (Is_Due())
        Pump_Now();
}

bool EventPump::Is_Due() const
{
    return now() - lastRun() >= kInterval;
}

void EventPump::Mark_Pumped()
{
    ++g_pumps;
    lastRun() = now();
}

void EventPump::Pump_Now()
{
    ++g_pumps;
    ++t_depth;
    QCoreApplication::processEvents();
    --t_depth;
    lastRun() = now();
}

EventPump& EventPump::Shared()
{
    static EventPump pump;
    return pump;
}

int EventPump::Depth()
{
    return t_depth;
}

long long EventPump::Count()
{
    return g_pumps.load();
}

void EventPump::Set_ClockForTests(std::function<Clock::time_point()> clock)
{
    g_clock = std::move(clock);
    lastRun() = now();
}
