#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

// Lets the event loop run until `condition` holds, and says whether it came to hold. A test
// waits this way for the thing it checks next, never for a fixed time. The bound counts rounds
// of the event loop (each lets it run a few milliseconds) and lies far past what any condition
// needs: it only stops a test that would otherwise hang, so a busy machine makes a test slower,
// never wrong. It needs Qt Core alone, so test programs without Qt Test wait the same way.
inline constexpr int kWaitRounds = 4000;

// One round: the events that are there run, objects whose deletion was asked for go, then a
// pause of 5 ms lets other threads and processes move on.
inline void letEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(5);
}

template <typename Condition>
bool waitUntil(Condition&& condition, int rounds = kWaitRounds)
{
    for (int i = 0; i < rounds; ++i) {
        if (condition())
            return true;
        letEventsRun();
    }
    return condition();
}
