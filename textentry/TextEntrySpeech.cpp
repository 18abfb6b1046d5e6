/*
 * Forwards the three voice-source questions to the CSpeech reference; the hook notices keep their
 * empty defaults.
 */
#include "textentry/TextEntrySpeech.h"

#include "speech/CSpeech.h"

bool CSpeechTextEntry::IsEditReadSR() const
{
    return m_speech.IsEditReadSR();
}

bool CSpeechTextEntry::IsAllSpeakSR() const
{
    return m_speech.IsAllSpeakSR();
}

bool CSpeechTextEntry::IsActive(int id) const
{
    return m_speech.IsActive(id);
}
