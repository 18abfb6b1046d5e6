#pragma once

#include <chrono>

// Lets the event loop run during long work on the interface thread, but at most about every
// 20 ms: often enough that keys, timers and speech keep going, rarely enough that a page with
// thousands of tags or references is not slowed down by it.
class EventPump {
public:
    static constexpr std::chrono::milliseconds kInterval{20};

    EventPump();
    // Runs pending events when the interval has passed since the last run.
    void Pump_IfDue();
    // Runs pending events now.
    void Pump_Now();
    // Whether the interval has passed since the last run.
    bool Is_Due() const;
    // Counts a run of the event loop made elsewhere (the progress report runs it).
    void Mark_Pumped();

    // How many times any pump ran events (tests).
    static long long Count();

private:
    std::chrono::steady_clock::time_point m_last;
};
