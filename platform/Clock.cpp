/*
 * Supplies elapsed and calendar time, each from a replacement function when one is set and
 * otherwise from Qt.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>

namespace platform {

namespace {
std::function<double()> g_monotonic;
std::function<QDateTime()> g_local;
}  // namespace

double monotonicSeconds()
{
    if (g_monotonic)
        return g_monotonic();
    // Started by the first call that gets here, so only the difference between two readings has a
    // meaning.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

QDateTime localNow()
{
    return g_local ? g_local() : QDateTime::currentDateTime();
}

void setMonotonicClockForTesting(std::function<double()> clock)
{
    g_monotonic = std::move(clock);
}

void setLocalClockForTesting(std::function<QDateTime()> clock)
{
    g_local = std::move(clock);
}

}  // namespace platform
