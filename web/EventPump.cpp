/*
 * Each pump measures its interval from its own m_last, set at construction, while all pumps add to
 * one shared count.
 */
#include "web/EventPump.h"

#include <QCoreApplication>

namespace {
long long g_pumps = 0;
}

EventPump::EventPump() : m_last(std::chrono::steady_clock::now()) {}

void EventPump::Pump_IfDue()
{
    if (Is_Due())
        Pump_Now();
}

bool EventPump::Is_Due() const
{
    return std::chrono::steady_clock::now() - m_last >= kInterval;
}

void EventPump::Mark_Pumped()
{
    ++g_pumps;
    m_last = std::chrono::steady_clock::now();
}

void EventPump::Pump_Now()
{
    ++g_pumps;
    QCoreApplication::processEvents();
    // Read again after the events ran, so time spent in their handlers does not shorten the next
    // interval.
    m_last = std::chrono::steady_clock::now();
}

long long EventPump::Count()
{
    return g_pumps;
}
