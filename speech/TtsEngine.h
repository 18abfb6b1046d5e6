#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One voice an engine offers.
struct TtsVoice {
    QString name;      // mode name (SAPI 4 family) or description (SAPI 5 family)
    QString product;   // the engine's product name
    QString language;  // BCP 47 tag as the engine gives it ("ja", "en-US", "en-gb")
    QString id;        // the engine's own key of the voice
};

// A speech engine behind CTtsSapi. Family 4 engines stand where the SAPI 4 control stood,
// family 5 engines where the SAPI 5 voice object stood. Every call returns at once: engines
// do their work off the user-interface thread and report audio start and end as signals
// delivered on the thread that owns the engine.
class TtsEngine : public QObject {
    Q_OBJECT
public:
    enum Param { Volume, Speed, Pitch };
    struct Range {
        int level0 = 0;   // engine value at level 0
        int level10 = 0;  // engine value at level 10
    };

    using QObject::QObject;
    ~TtsEngine() override = default;

    virtual int family() const = 0;
    // Sets the engine coming up in the background and returns at once; startFinished follows
    // once, on the engine's thread (within this call for an engine that needs no time). An
    // engine never gives up on a slow start: it is ready whenever its start ends.
    virtual void beginStart() = 0;
    // Waits up to `timeoutMs` for the start (beginStart if that was not called); true when the
    // engine is present. Tools and tests only: the program never waits for an engine.
    virtual bool start(int timeoutMs) = 0;
    // Only voices with a name that the engine can speak.
    virtual QList<TtsVoice> voices() const = 0;
    // 0-based index into voices().
    virtual bool selectVoice(int index) = 0;
    // The selected voice (0-based), -1 before any.
    virtual int selectedVoice() const = 0;
    // Speaks plain text: nothing in it is taken as markup or as a command. What still plays is
    // cut at once. Conversions the synthesizer needs (kana for espeak-ng's Japanese voice) are
    // the engine's own.
    virtual void speak(const QString& text) = 0;
    // Stops this program's speech at once and drops what is queued, also what the sound device
    // still holds; other programs' speech is left.
    virtual void stop() = 0;
    // From speak() until the audio of that text has ended.
    virtual bool isSpeaking() const = 0;

    // Family 5: Volume 0..100, Speed -10..10, Pitch -10..10. Family 4: the engine's own units
    // between the range's ends.
    virtual Range range(Param param) const = 0;
    virtual void setParam(Param param, int value) = 0;
    virtual int param(Param param) const = 0;

signals:
    void startFinished(bool present);
    void audioStarted();
    void audioEnded();
};
