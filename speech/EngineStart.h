#pragma once

#include "speech/EngineWorker.h"
#include "speech/TtsEngine.h"

#include <functional>
#include <memory>

// How an engine comes up, the same for every engine that starts on its worker: the probe runs
// there once and says whether the engine is present and which voices it offers; the outcome
// reaches the engine's thread once, through whichever comes first, a caller waiting in
// finishWithin() or the worker's report. When a Japanese voice is offered, the reading
// dictionary is loaded on the worker right after, so that the first Japanese text does not
// wait for it.
class EngineStart {
public:
    // On the worker; false when there is no engine to speak with.
    using Probe = std::function<bool(QList<TtsVoice>& voices)>;
    // On the engine's thread, once.
    using Finished = std::function<void(bool present, const QList<TtsVoice>& voices)>;

    explicit EngineStart(Finished finished);
    ~EngineStart();
    EngineStart(const EngineStart&) = delete;
    EngineStart& operator=(const EngineStart&) = delete;

    // Posts the probe, the first time only.
    void begin(EngineWorker& worker, Probe probe);
    // begin(), then waits up to `timeoutMs` for the outcome; false when it did not come in
    // time (it still comes later through the worker's report).
    bool finishWithin(EngineWorker& worker, Probe probe, int timeoutMs);

private:
    struct State;
    void deliver();

    std::shared_ptr<State> m_state;
    Finished m_finished;
    bool m_posted = false;
    bool m_delivered = false;
};
