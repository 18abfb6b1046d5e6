#pragma once

#include <chrono>
#include <functional>

// Lets the event loop run during long work on the interface thread, but at most about every
// 20 ms: often enough that keys, timers and speech keep going, rarely enough that a page with
// thousands of tags or references, or a loop that reports its progress per item, is not
// slowed down by it.
//
// All pumps of a thread share one clock: a run made by any of them puts the next run of every
// other one 20 ms later, so a loop that pumps inside another loop that pumps does not add up
// to more runs. Each thread has its own clock, as it has its own event loop.
class EventPump {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{20};

    // Runs pending events when the interval has passed since the last run.
    void Pump_IfDue();
    // Runs pending events now.
    void Pump_Now();
    // Whether the interval has passed since the last run.
    bool Is_Due() const;
    // Counts a run of the event loop made elsewhere.
    void Mark_Pumped();

    // The pump; it keeps no state of its own beside the thread's clock.
    static EventPump& Shared();
    // How many times any pump ran events (tests).
    static long long Count();
    // How deep this thread is inside runs of the event loop that pumps made: 0 outside them,
    // 1 in what an event run by a pump does, and so on.
    static int Depth();
    // Tests: the time the pumps read; an empty function goes back to the steady clock.
    static void Set_ClockForTests(std::function<Clock::time_point()> now);

private:
    EventPump() = default;
};
