/*
 * Stands in for a voice engine by listing each text with the voice and parameters set at that
 * moment, and by sending the start and end signals a real one would. Each text gets a new
 * generation number, and queued or timed events carry the number they were made for. An event
 * whose number is out of date is dropped, so a new text silences the events of the one before.
 */
#include "speech/RecordingEngine.h"

#include <QMetaObject>
#include <QTimer>

RecordingEngine::RecordingEngine(int family, QObject* parent) : TtsEngine(parent), m_family(family)
{
    m_voices = {
        {QStringLiteral("Recording voice (Japanese)"), QStringLiteral("Recorder"),
         QStringLiteral("ja"), QStringLiteral("rec-ja")},
        {QStringLiteral("Recording voice (English)"), QStringLiteral("Recorder"),
         QStringLiteral("en-US"), QStringLiteral("rec-en")},
    };
    if (family == 5)
        m_ranges = {Range{0, 100}, Range{-10, 10}, Range{-10, 10}};
    else
        m_ranges = {Range{0, 100}, Range{80, 330}, Range{0, 100}};
}

void RecordingEngine::beginStart()
{
    if (!m_startDelayed)
        finishStart();
}

void RecordingEngine::finishStart()
{
    // startFinished is sent once, however often starting is asked for.
    if (m_started)
        return;
    m_started = true;
    emit startFinished(m_present);
}

bool RecordingEngine::start(int /*timeoutMs*/)
{
    if (!m_startDelayed)
        finishStart();
    // With a delayed start this does not wait: it returns false until finishStart has been called.
    return m_started && m_present;
}

bool RecordingEngine::selectVoice(int index)
{
    if (!m_present || index < 0 || index >= m_voices.size())
        return false;
    m_voice = index;
    return true;
}

void RecordingEngine::speak(const QString& text)
{
    m_spoken.append({text, m_voice, m_params[Volume], m_params[Speed], m_params[Pitch]});
    m_speaking = true;
    m_begun = false;
    const quint64 gen = ++m_gen;
    post(gen, true);
    if (!m_autoFinish)
        return;
    if (m_pace == 0) {
        post(gen, false);
        return;
    }
    // Twelve characters at a pace of 50 last 600 ms. The cap of 100000 characters, with the pace
    // held to 1000, keeps the product within an int.
    QTimer::singleShot(static_cast<int>(qMin<qsizetype>(text.size(), 100000)) * m_pace, this,
                       [this, gen] {
                           if (gen == m_gen && m_speaking)
                               finish();
                       });
}

void RecordingEngine::stop()
{
    ++m_stops;
    // The end comes at the next turn of the event loop; a speak before then makes it stale.
    if (m_speaking)
        post(m_gen, false);
}

void RecordingEngine::finish()
{
    if (!m_speaking)
        return;
    // The queued start may not have run yet, so it is sent here to keep the start before the end.
    if (!m_begun) {
        m_begun = true;
        emit audioStarted();
    }
    m_speaking = false;
    emit audioEnded();
}

void RecordingEngine::post(quint64 gen, bool start)
{
    QMetaObject::invokeMethod(
        this,
        [this, gen, start] {
            if (gen != m_gen || !m_speaking)
                return;
            if (start) {
                if (!m_begun) {
                    m_begun = true;
                    emit audioStarted();
                }
                return;
            }
            m_speaking = false;
            emit audioEnded();
        },
        Qt::QueuedConnection);
}
