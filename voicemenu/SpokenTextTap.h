#pragma once

#include "core/HostServices.h"

#include <functional>

// Passes every text on to the speech output and tells a listener what was said, as
// "<line type>, <text>". The headless driver prints what the voice menu says through it.
class SpokenTextTap final : public SpeechOutput {
public:
    using Listener = std::function<void(int line_type, const QString& text)>;
    SpokenTextTap(SpeechOutput& next, Listener listener) : m_next(next), m_listener(std::move(listener)) {}

    void Speak(const QString& text, bool block_mode, int line_type, bool vc_enable, bool purge,
               bool focus_move) override
    {
        if (!text.isEmpty())
            m_listener(line_type, text);
        m_next.Speak(text, block_mode, line_type, vc_enable, purge, focus_move);
    }
    void SpeakStop(bool sync, int vsource) override { m_next.SpeakStop(sync, vsource); }
    bool Speaking(bool real_state) override { return m_next.Speaking(real_state); }

private:
    SpeechOutput& m_next;
    Listener m_listener;
};
