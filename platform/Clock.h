#pragma once

#include <QDateTime>

#include <functional>

namespace platform {

// Seconds on a clock that keeps running across midnight and never goes back.
double monotonicSeconds();
// The local date and time now.
QDateTime localNow();

// Test hooks: replace the clocks; an empty function restores the real one.
void setMonotonicClockForTesting(std::function<double()> clock);
void setLocalClockForTesting(std::function<QDateTime()> clock);

}  // namespace platform
