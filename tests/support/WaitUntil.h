#pragma once

#include <QTest>

// Lets the event loop run until `condition` holds, and says whether it came to hold. A test
// waits this way for the thing it checks next, never for a fixed time. The bound counts rounds
// of the event loop (each lets it run a few milliseconds) and lies far past what any condition
// needs: it only stops a test that would otherwise hang, so a busy machine makes a test slower,
// never wrong.
inline constexpr int kWaitRounds = 4000;

template <typename Condition>
bool waitUntil(Condition&& condition, int rounds = kWaitRounds)
{
    for (int i = 0; i < rounds; ++i) {
        if (condition())
            return true;
        QTest::qWait(5);
    }
    return condition();
}
