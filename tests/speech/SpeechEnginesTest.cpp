// The real engines: espeak-ng in-process (synthesis to memory) and a private speech-dispatcher.
#include "tests/speech/FakeAudioDevice.h"
#include "tests/speech/PrivateSpeechDispatcher.h"
#include "tests/speech/SpeechFakes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "speech/CSpeech.h"
#include "speech/CTtsSapi.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeechDispatcherEngine.h"
#include "speech/SpeechLog.h"

#include <libspeechd.h>

#include <atomic>
#include <QFile>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The other client's reports (a screen reader on the same daemon).
std::atomic<int> g_otherEnded{0};
// The counters are atomic because a threaded libspeechd connection runs its callbacks on a thread
// of its own while the test polls them. They outlive a single test, so a test that needs exact
// counts must zero them before its client speaks.
std::atomic<int> g_otherCancelled{0};
std::atomic<int> g_otherBegun{0};
// One callback serves all three events. It ignores the message and client ids, so the counts are
// totals for whatever connection has it installed, not per message.
void otherEvent(size_t, size_t, SPDNotificationType type)
{
    if (type == SPD_EVENT_BEGIN)
        ++g_otherBegun;
    else if (type == SPD_EVENT_END)
        ++g_otherEnded;
    else if (type == SPD_EVENT_CANCEL)
        ++g_otherCancelled;
}

// Another client of the daemon (a screen reader) whose reports land in the counters above.
SPDConnection* openOtherClient(const char* name)
{
    // libspeechd fills this in with an allocated text when the connection fails, and it then
    // belongs to the caller. On success it stays null, and freeing null does nothing, so one free
    // covers both outcomes.
    char* error = nullptr;
    // The threaded mode is needed for the callbacks: in single mode nobody reads the daemon's
    // event reports. The null address leaves the choice to libspeechd, which looks at
    // SPEECHD_ADDRESS, and the 0 keeps it from starting a daemon itself.
    SPDConnection* other = spd_open2(name, "main", nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
    free(error);
    if (!other)
        return nullptr;
    // The callbacks go in before the notifications are switched on, so even the first report finds
    // its receiver.
    other->callback_begin = otherEvent;
    other->callback_end = otherEvent;
    other->callback_cancel = otherEvent;
    spd_set_notification_on(other, SPD_BEGIN);
    spd_set_notification_on(other, SPD_END);
    spd_set_notification_on(other, SPD_CANCEL);
    return other;
}

// Gives the first voice whose tag begins with the prefix, or -1 when there is none. With the tags
// "de", "en-gb", "en-us" the prefix "en" gives 1. The comparison is case-sensitive, and the result
// depends on the order in which the engine lists its voices.
int indexOfLanguage(const QList<TtsVoice>& voices, const QString& prefix)
{
    for (int i = 0; i < voices.size(); ++i) {
        if (voices.at(i).language.startsWith(prefix))
            return i;
    }
    return -1;
}

}  // namespace

TEST(EspeakEngine, SynthesizesToMemoryAndReportsStartAndEnd)
{
    EspeakEngine engine(EspeakEngine::Output::Memory);
    ASSERT_TRUE(engine.start(10000));
    const int english = indexOfLanguage(engine.voices(), QStringLiteral("en"));
    ASSERT_GE(english, 0);
    EXPECT_GE(indexOfLanguage(engine.voices(), QStringLiteral("ja")), 0) << "Japanese voice";
    ASSERT_TRUE(engine.selectVoice(english));

    // Both spies are attached before speak, so a signal sent early in the synthesis is counted
    // too.
    QSignalSpy started(&engine, &TtsEngine::audioStarted);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.speak(QStringLiteral("Hello world"));
    // The engine must count as speaking as soon as speak returns, before any sound exists; callers
    // that poll the flag would otherwise take the text for finished.
    EXPECT_TRUE(engine.isSpeaking());
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    // Checked after the end has arrived: the start must have been reported by then, and once only.
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(engine.isSpeaking());
    // The two signals alone would also fit an engine that reports without synthesizing; the sample
    // count shows that sound was really made.
    EXPECT_GT(engine.samplesProduced(), 1000);
}

TEST(EspeakEngine, StopEndsALongText)
{
    EspeakEngine engine(EspeakEngine::Output::Memory);
    ASSERT_TRUE(engine.start(10000));
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    // 400 times 52 characters make 20800, far more than can be synthesized between the two calls
    // below, so the stop meets unfinished work.
    QString longText;
    for (int i = 0; i < 400; ++i)
        longText += QStringLiteral("This sentence is here to keep the synthesizer busy. ");
    engine.speak(longText);
    // The stop follows at once, possibly before the synthesis has begun. The text must still
    // report its end in that case, or whoever waits for it would wait forever.
    engine.stop();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(engine.isSpeaking());
}

TEST(EspeakEngine, ControlCharactersOfATextAreNotCommands)
{
    // Ctrl+A starts an embedded command in espeak ("\x01" "0v" would be volume 0): the text
    // must still be spoken.
    EspeakEngine engine(EspeakEngine::Output::Memory);
    ASSERT_TRUE(engine.start(10000));
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    const qint64 before = engine.samplesProduced();
    // The literals are split because a hex escape takes every hex digit that follows: "\x010v"
    // would be read as the character 0x10 and a "v", not as Ctrl+A followed by "0v".
    engine.speak(QStringLiteral("\x01" "0v\x01" "1000S hello there"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_GT(engine.samplesProduced() - before, 1000);
}

TEST(EspeakEngine, AJapaneseVoiceGetsKanjiAsKana)
{
    EspeakEngine engine(EspeakEngine::Output::Memory);
    ASSERT_TRUE(engine.start(10000));
    const int japanese = indexOfLanguage(engine.voices(), QStringLiteral("ja"));
    const int english = indexOfLanguage(engine.voices(), QStringLiteral("en"));
    ASSERT_GE(japanese, 0);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    // One line to speak: the index of the voice to select, the text handed to speak, and the text
    // the synthesizer must finally receive.
    struct Case {
        int voice;
        QString text, synthesized;
    };
    // The expected kana follow the pronunciation, not the spelling: in the first case 今日 becomes
    // キョー, the particle は becomes ワ, 東京 becomes トーキョー and the particle へ becomes エ, while the full
    // stop is kept.
    const Case cases[] = {
        {japanese, QStringLiteral("今日は東京へ。"), QStringLiteral("キョーワトーキョーエ。")},
        // Kana alone is read through MeCab too, its particles as spoken.
        {japanese, QStringLiteral("ひらがなは"), QStringLiteral("ヒラガナワ")},
        // An English voice hands kanji to the Japanese voice, which gets them as kana.
        {english, QStringLiteral("東京"), QStringLiteral("トーキョー")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine.selectVoice(c.voice));
        // The spy lives through all the cases, so each one waits for one end more than it found:
        // the second case starts at 1 and waits for 2.
        const int before = static_cast<int>(ended.count());
        engine.speak(c.text);
        ASSERT_TRUE(waitUntil([&] { return ended.count() == before + 1; }));
        // The loop goes on after a mismatch, so one wrong reading does not hide the others; the
        // text is printed to tell which case it was.
        EXPECT_EQ(engine.lastSynthesized(), c.synthesized) << c.text.toStdString();
    }
}

namespace {

// An espeak-ng engine whose sound goes to a fake device of two seconds.
struct EspeakWithDevice {
    // The state is shared by the test and the device that the engine owns, so the test can look
    // into the device and play from it. The member order matters: the engine's factory copies this
    // pointer and the spy needs the engine, so they are built in this order and destroyed in
    // reverse.
    std::shared_ptr<FakeAudioDevice::State> device = std::make_shared<FakeAudioDevice::State>();
    // The factory holds its own copy of the shared pointer rather than a pointer to this struct.
    // Each device it makes works on that same state.
    EspeakEngine engine{AudioDeviceFactory([d = device] {
        return std::unique_ptr<AudioDevice>(std::make_unique<FakeAudioDevice>(d));
    })};
    QSignalSpy ended{&engine, &TtsEngine::audioEnded};

    // Starts the engine with an English voice. A test that needs another voice starts the engine
    // directly instead.
    bool start()
    {
        if (!engine.start(10000))
            return false;
        return engine.selectVoice(indexOfLanguage(engine.voices(), QStringLiteral("en")));
    }
    // Speaks a text longer than the device holds and waits until the device is full.
    bool fill()
    {
        // 40 sentences of 55 characters are 2200 characters, minutes of speech against the two
        // seconds that the device holds.
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("This sentence keeps the sound device busy for a while. ");
        engine.speak(text);
        // Both conditions are needed: a full queue shows that no more sound fits, and the waiting
        // writer shows that the engine is really held up in the device. That is the state a stop
        // has to break.
        return waitUntil([&] {
            return device->read([](auto& d) { return d.writerWaiting && d.queued == d.capacity(); });
        });
    }
};

}  // namespace

TEST(EspeakEngine, StopSilencesAFullSoundDeviceAtOnce)
{
    EspeakWithDevice e;
    ASSERT_TRUE(e.start());
    ASSERT_TRUE(e.fill()) << "the device never filled";
    // The device holds two seconds and plays nothing more until told: the speech must end
    // without any of it being heard.
    e.engine.stop();
    // The device plays nothing by itself, so this end can only come if the stop frees the writer
    // that waits for room.
    ASSERT_TRUE(waitUntil([&] { return e.ended.count() == 1; }));
    EXPECT_FALSE(e.engine.isSpeaking());
    // Nothing queued and nothing played together mean that the sound was thrown away, not played
    // out quickly; the flush count shows that the device was told to drop it.
    e.device->read([](auto& d) {
        EXPECT_EQ(d.queued, 0) << "the held sound was not dropped";
        EXPECT_EQ(d.played, 0);
        EXPECT_GE(d.flushes, 1);
        return 0;
    });
}

TEST(EspeakEngine, AStopCutsEveryStretchOfAMixedText)
{
    EspeakWithDevice e;
    // The engine is started directly because the struct's own start would choose an English voice,
    // and the text below is to be read by a Japanese one.
    ASSERT_TRUE(e.engine.start(10000));
    ASSERT_TRUE(e.engine.selectVoice(indexOfLanguage(e.engine.voices(), QStringLiteral("ja"))));
    QSignalSpy started(&e.engine, &TtsEngine::audioStarted);
    QString text;
    // Each sentence switches four times between Latin and Japanese script: Wikipedia, の記事を,
    // Ferlane, で読みます。 Thirty of them give far more stretches than the ten asked for below, so many
    // are still unsaid when the device is full.
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("Wikipediaの記事をFerlaneで読みます。");
    e.engine.speak(text);
    ASSERT_TRUE(waitUntil([&] {
        return e.device->read([](auto& d) { return d.writerWaiting && d.queued == d.capacity(); });
    })) << "the device never filled";
    // Makes sure that the text was really split; with a single run the rest of the test would
    // prove nothing about stretches.
    EXPECT_GT(e.engine.lastRuns().size(), 10);
    e.engine.stop();
    ASSERT_TRUE(waitUntil([&] { return e.ended.count() == 1; }));
    EXPECT_EQ(started.count(), 1) << "one utterance, however many stretches";
    // What comes next reaches the device alone: no stretch of the old text was left to say.
    e.engine.speak(QStringLiteral("次"));
    // Draining means that the engine has handed over all its sound and only waits for the device
    // to play it. From here on the amount written no longer grows and can be measured.
    ASSERT_TRUE(waitUntil([&] { return e.device->read([](auto& d) { return d.draining; }); }));
    // The written amount counts from the last flush, so it leaves out the two seconds of the old
    // text that the stop dropped.
    const auto [played, queued] = e.device->read([](auto& d) { return std::pair(d.played, d.writtenSinceFlush); });
    EXPECT_EQ(played, 0);
    // The rate is the number of samples in one second. A single short word stays below that; a
    // leftover stretch of the old text would add to it.
    EXPECT_LT(queued, e.device->read([](auto& d) { return d.rate; })) << "more than the one word";
    // Playing exactly what is queued lets the drain finish, which is what brings the second end.
    e.device->play(queued);
    ASSERT_TRUE(waitUntil([&] { return e.ended.count() == 2; }));
}

TEST(EspeakEngine, ANewTextCutsTheOldOneInsteadOfWaitingBehindIt)
{
    EspeakWithDevice e;
    ASSERT_TRUE(e.start());
    ASSERT_TRUE(e.fill());
    // There is no stop here: speak itself has to drop the old text, though the engine's writer is
    // held up in the full device.
    e.engine.speak(QStringLiteral("Next line"));
    // The new text's sound reaches the device while nothing of the old one has played.
    ASSERT_TRUE(waitUntil([&] {
        // The flush must come first in this condition: before it, the written amount would still
        // be that of the old text. Draining then shows that the new line has been handed over
        // completely.
        return e.device->read([](auto& d) { return d.flushes >= 1 && d.writtenSinceFlush > 0 && d.draining; });
    }));
    const auto [played, queued] = e.device->read([](auto& d) { return std::pair(d.played, d.queued); });
    EXPECT_EQ(played, 0);
    // The device was full with two seconds of the old text, so less than one second in the queue
    // shows that none of it stayed in front of the new line.
    EXPECT_LT(queued, e.device->read([](auto& d) { return d.rate; })) << "more than the short line";
    EXPECT_EQ(e.ended.count(), 0) << "the old text's end is not reported for the new one";
    e.device->play(queued);
    // Two texts were spoken but a single end is reported, the one of the text that was heard out.
    ASSERT_TRUE(waitUntil([&] { return e.ended.count() == 1; }));
    EXPECT_FALSE(e.engine.isSpeaking());
}

TEST(EspeakEngine, ATextEndsOnlyOnceTheDeviceHasPlayedIt)
{
    EspeakWithDevice e;
    ASSERT_TRUE(e.start());
    // This word fits into the device, so the engine can hand over all of it without waiting for
    // room. Only the wait for playing is left.
    e.engine.speak(QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([&] { return e.device->read([](auto& d) { return d.draining; }); }));
    // The condition never holds, so this is a plain pause whose result is ignored. It gives an end
    // that is reported too early the time to show up before the checks below.
    waitUntil([] { return false; }, 10);
    EXPECT_TRUE(e.engine.isSpeaking());
    EXPECT_EQ(e.ended.count(), 0);
    const qint64 queued = e.device->read([](auto& d) { return d.queued; });
    EXPECT_GT(queued, 0);
    // Only this lets the device play. The end that follows is therefore caused by the playing and
    // not by the handing over.
    e.device->play(queued);
    ASSERT_TRUE(waitUntil([&] { return e.ended.count() == 1; }));
    // A text that is heard out must end by draining; a flush here would mean that its last sound
    // could be dropped.
    EXPECT_EQ(e.device->read([](auto& d) { return d.flushes; }), 0) << "nothing was cut";
}

namespace {

// One interface language over one kind of engine: lines of both languages, and every voice
// that the two lists offer.
struct InterfaceRun {
    // The home is the first member because the log path is made from it, and so it is also the
    // last to be destroyed.
    TempHome home;
    CSettings settings;
    QString logPath = home.path(QStringLiteral("speech.log"));
    ScopedEnv log{"FERLANE_SPEECH_LOG", QFile::encodeName(logPath)};
    // Points to the engine but does not own it. It is null until the factory below has run, and it
    // is valid only as long as the speech object that received the engines, so tests read it while
    // their CSpeech is alive.
    TtsEngine* engine = nullptr;

    // Prepares the global settings and the engine factory, so it must run before a CSpeech is set
    // up. The factory keeps a pointer to this object, which therefore has to stay where it is and
    // outlive that CSpeech.
    explicit InterfaceRun(std::function<std::unique_ptr<TtsEngine>()> make)
    {
        settings.InitInstance();
        settings.Set_(Option::SpeechOutput, QStringLiteral("2"));
        GlobalDef::g_Settings = &settings;
        CTtsSapi::setEngineFactory([this, make] {
            std::vector<std::unique_ptr<TtsEngine>> engines;
            engines.push_back(make());
            // The address is taken before the vector is handed over. Moving the vector moves only
            // the owning pointers and leaves the engine in place, so this pointer stays good.
            engine = engines.back().get();
            return engines;
        });
    }
    ~InterfaceRun()
    {
        // The factory refers to this object and the global pointer to its settings; both are
        // cleared here so that a later test cannot reach a destroyed object through them.
        CTtsSapi::setEngineFactory({});
        GlobalDef::g_Settings = nullptr;
    }
    // "ja" or "en" for the voice that spoke last, else its tag.
    QString voiceLanguage() const
    {
        // A negative index means that no voice is selected; the tag is then empty instead of being
        // read from outside the list.
        const int v = engine->selectedVoice();
        const QString tag = v >= 0 ? engine->voices().at(v).language : QString();
        // The low ten bits of a Windows language id are the language, the bits above them the
        // region. American 0x409 and British 0x809 both give 0x09, and Japanese 0x411 gives 0x11,
        // so a regional voice counts as its language.
        switch (CTtsSapi::LanguageId(tag) & 0x3ff) {
        case 0x11:
            return QStringLiteral("ja");
        case 0x09:
            return QStringLiteral("en");
        }
        return tag;
    }
    // The log's text lines; what became of each (lines starting with "#") depends on how far
    // the voice got.
    QByteArray logText() const
    {
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray texts;
        // Splitting at the line feeds leaves an empty piece after the last one, which is skipped.
        // A log of "0\tHello\n#1\tfinished\n" thus comes back as "0\tHello\n".
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith('#'))
                texts += line + '\n';
        return texts;
    }
};

// Says `line` as `type` and answers the language of the voice that said it.
QString say(CSpeech& speech, InterfaceRun& run, const QString& line, int type)
{
    speech.Speak(line, false, type);
    // A text that does not end yields an answer that equals no language, so the caller's
    // comparison fails and shows the reason. The wait relies on the speaking flag being set when
    // Speak returns, even for a text that is held until the engine is up.
    if (!waitUntil([&] { return !speech.Speaking(false); }))
        return QStringLiteral("(never ended)");
    return run.voiceLanguage();
}

// Every voice of both lists speaks a line; the voices that did not.
QStringList silentVoices(CTtsSapi& tts, TtsEngine& engine)
{
    // The same engine voice may be offered in both lists; remembering the engine's index makes it
    // speak only once.
    QSet<int> seen;
    QStringList silent;
    QSignalSpy started(&engine, &TtsEngine::audioStarted);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    for (int list = 0; list < 2; ++list) {
        // The positions in a list count from 1, unlike the engine's own voice indices, which count
        // from 0.
        for (int i = 1; i <= tts.Get_Num(list); ++i) {
            tts.Select_(list, i);
            // The engine is asked which voice the list entry led to, as a list position says
            // nothing about the index in the engine.
            const int v = engine.selectedVoice();
            if (v < 0 || seen.contains(v))
                continue;
            seen.insert(v);
            const int before = static_cast<int>(started.count());
            const int endedBefore = static_cast<int>(ended.count());
            // The engine is called directly, past CSpeech, because only the voice is tried here.
            engine.speak(QStringLiteral("1"));
            // A voice counts as silent in two cases: its end does not come in time, or the end
            // comes without a start having been reported. The start is compared after the wait,
            // when it must have arrived.
            if (!waitUntil([&] { return ended.count() > endedBefore; }) ||
                started.count() == before)
                silent.append(engine.voices().at(v).name);
        }
    }
    return silent;
}

}  // namespace

// The first text comes before the engine is up and is said once it is; both interfaces say
// both languages with the default voice of each list.
TEST(EspeakEngine, WithOnlyEspeakBothInterfacesSpeakBothLanguages)
{
    for (const bool ja : {true, false}) {
        SCOPED_TRACE(ja ? "Japanese interface" : "English interface");
        InterfaceRun run([] { return std::make_unique<EspeakEngine>(EspeakEngine::Output::Memory); });
        // A function rather than a stored pointer, because run.engine is still null here and is
        // set once the factory has run. The cast holds because the factory above makes nothing but
        // an EspeakEngine.
        const auto espeak = [&run] { return static_cast<EspeakEngine*>(run.engine); };
        // Declared after run and so destroyed before it; the engines and the settings in use are
        // gone before run clears the globals.
        CSpeech speech;
        ASSERT_TRUE(speech.InitInstance(nullptr, ja));
        const QString japanese = QStringLiteral("今日は東京へ");
        const QString english = QStringLiteral("Hello there");
        // A Japanese line with kanji reaches the engine as kana; the log keeps the text.
        EXPECT_EQ(say(speech, run, ja ? japanese : english, 0),
                  ja ? QStringLiteral("ja") : QStringLiteral("en"));
        // Asked only after the first line has been said, since the engine may still be starting
        // when InitInstance returns.
        EXPECT_EQ(speech.Get_VoiceSourceID(), 3);
        EXPECT_EQ(speech.Get_Name(1, false), ja ? QStringLiteral("eSpeak NG Japanese")
                                                : QStringLiteral("eSpeak NG English (America)"));
        // The engine remembers only the latest text, so the kana are checked right after the
        // Japanese line: that is the first line in the Japanese interface and the second in the
        // English one.
        if (ja) {
            EXPECT_EQ(espeak()->lastSynthesized(), QStringLiteral("キョーワトーキョーエ"));
        }
        EXPECT_EQ(say(speech, run, ja ? english : japanese, 100),
                  ja ? QStringLiteral("en") : QStringLiteral("ja"));
        if (!ja) {
            EXPECT_EQ(espeak()->lastSynthesized(), QStringLiteral("キョーワトーキョーエ"));
        }
        EXPECT_EQ(QString::fromUtf8(run.logText()),
                  ja ? QStringLiteral("0\t今日は東京へ\n100\tHello there\n")
                     : QStringLiteral("0\tHello there\n100\t今日は東京へ\n"));
        EXPECT_GT(speech.Get_Num(false, false), 0);
        EXPECT_GT(speech.Get_Num(true, false), 0);
        // Compared with an empty list rather than by its size, so a failure names the voices that
        // did not speak.
        EXPECT_EQ(silentVoices(*speech.Sapi(), *run.engine), QStringList());
    }
}

// How long a private daemon may take to answer the engine's first questions: its synthesis
// module starts then, beside the other tests' daemons on a machine that may be busy.
constexpr int kDaemonAnswerMs = 120000;

TEST(SpeechDispatcherEngine, SpeaksThroughAPrivateDaemonAndReturnsToIdle)
{
    TempHome home;
    // The daemon lives below the temporary home, so the test does not depend on a
    // speech-dispatcher that the user has running.
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();

    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(kDaemonAnswerMs));
    const int english = indexOfLanguage(engine.voices(), QStringLiteral("en"));
    ASSERT_GE(english, 0);
    EXPECT_TRUE(engine.voices().at(english).name.endsWith(QStringLiteral(" (espeak-ng)")));
    // espeak-ng writes a variant of a voice as the voice's name, a plus sign and the variant's
    // name. Listing them all would repeat each voice many times over.
    for (const TtsVoice& voice : engine.voices())
        EXPECT_FALSE(voice.name.contains(QLatin1Char('+'))) << "variant listed: " << voice.name.toStdString();
    EXPECT_TRUE(engine.selectVoice(english));
    engine.setParam(TtsEngine::Speed, 10);

    QSignalSpy started(&engine, &TtsEngine::audioStarted);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    // The text looks like markup that turns the volume to zero. It is handed over like any other
    // text and must run through the usual start and end.
    engine.speak(QStringLiteral("<speak><prosody volume=\"0\">hello</prosody></speak>"));
    EXPECT_TRUE(engine.isSpeaking());
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(engine.isSpeaking());

    // A stop ends what plays; the next text is spoken again.
    QString longText;
    for (int i = 0; i < 50; ++i)
        longText += QStringLiteral("A long text for the daemon to chew on. ");
    engine.speak(longText);
    engine.stop();
    // The count must go from 1 to 2 for the stopped text, whether or not the daemon had begun to
    // speak it when the stop came.
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    engine.speak(QStringLiteral("again"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 3; }));
    EXPECT_TRUE(engine.isResponsive());
}

TEST(SpeechDispatcherEngine, AMixedTextIsOneUtteranceThatEndsWithItsLastStretch)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(kDaemonAnswerMs));
    ASSERT_TRUE(engine.selectVoice(indexOfLanguage(engine.voices(), QStringLiteral("ja"))));
    engine.setParam(TtsEngine::Speed, 10);
    QSignalSpy started(&engine, &TtsEngine::audioStarted);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);

    engine.speak(QStringLiteral("一つ目はFerlane、二つ目はWikipedia"));
    // The text is sent in four stretches, and the daemon reports on each of them; the engine has
    // to fold these reports into one start and one end.
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    QStringList languages;
    for (const VoiceRun& run : engine.lastRuns())
        languages.append(run.language);
    // The split follows the script: 一つ目は, Ferlane, 、二つ目は and Wikipedia, so the languages alternate
    // and the last stretch is English.
    EXPECT_EQ(languages, QStringList({QStringLiteral("ja"), QStringLiteral("en"), QStringLiteral("ja"),
                                      QStringLiteral("en")}));
    // No end of a stretch before the last arrives late and ends the next text early.
    engine.speak(QStringLiteral("ヒトツ"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    // This is what exposes a late report: an end left over from the first text would bring the
    // count to 2 before the second text has started, and only one start would be seen here.
    EXPECT_EQ(started.count(), 2);

    // A stop drops every stretch: the speech ends once, and the next text is said.
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("長い文をFerlaneが読みます。");
    engine.speak(text);
    // Waiting for the start makes the stop hit a text that is under way, with most of its forty
    // stretches still to come.
    ASSERT_TRUE(waitUntil([&] { return started.count() == 3; }));
    engine.stop();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 3; }));
    engine.speak(QStringLiteral("again"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 4; }));
    // Four starts for four texts: no stretch of the stopped text has come back as a speech of its
    // own.
    EXPECT_EQ(started.count(), 4);
    EXPECT_EQ(engine.lastSent(), QStringLiteral("again"));
}

TEST(SpeechDispatcherEngine, ADaemonThatNeverAnswersHoldsNothingUp)
{
    TempHome home;
    // A socket that takes the connection and never says a word.
    const QByteArray path = QFile::encodeName(home.root() + QStringLiteral("/runtime/mute.sock"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The comparison is strict to leave room for the terminating zero, which the zeroed structure
    // supplies. With the 108 bytes that Linux gives sun_path, a path may have at most 107.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // Nobody calls accept. The kernel still completes the connections that wait in the queue, so a
    // client connects successfully and then waits for a reply that does not come.
    ASSERT_EQ(listen(listener, 4), 0);
    {
        // libspeechd takes the daemon's address from this variable. The scope restores it at the
        // end of the block, before the socket is closed.
        ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:" + path);
        {
            SpeechDispatcherEngine engine;
            // The start has to give up after the given time and say so, although the connection
            // itself was made.
            EXPECT_FALSE(engine.start(300));
            EXPECT_TRUE(engine.voices().isEmpty());
            QSignalSpy ended(&engine, &TtsEngine::audioEnded);
            // A text for an engine that never came up must still report an end, or the speaking
            // state of its caller would never clear.
            engine.speak(QStringLiteral("nobody listens"));
            EXPECT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        }
        // Beside espeak-ng the first text is said at once.
        CSettings settings;
        settings.InitInstance();
        settings.Set_(Option::SpeechOutput, QStringLiteral("3"));
        GlobalDef::g_Settings = &settings;
        EspeakEngine* espeak = nullptr;
        CTtsSapi::setEngineFactory([&espeak] {
            std::vector<std::unique_ptr<TtsEngine>> engines;
            engines.push_back(std::make_unique<SpeechDispatcherEngine>());
            engines.push_back(std::make_unique<EspeakEngine>(EspeakEngine::Output::Memory));
            // Kept for the check below. The vector owns the engine, and handing it over does not
            // move the engine itself.
            espeak = static_cast<EspeakEngine*>(engines.back().get());
            return engines;
        });
        {
            CSpeech speech;
            ASSERT_TRUE(speech.InitInstance(nullptr, true));
            speech.Speak(QStringLiteral("こんにちは"), true, 0);
            ASSERT_TRUE(waitUntil([&] { return !speech.Speaking(false); }));
            // The samples show that espeak-ng said the text; the silent daemon cannot have
            // produced them.
            EXPECT_GT(espeak->samplesProduced(), 1000);
            // One engine is still starting although the text has already been said, so the first
            // words did not wait for every engine to settle.
            EXPECT_TRUE(speech.Sapi()->IsStarting()) << "the daemon is still waited for";
        }
        // Done after the inner block, when the CSpeech is gone: the factory refers to a local
        // variable, and the global pointer to local settings.
        CTtsSapi::setEngineFactory({});
        GlobalDef::g_Settings = nullptr;
    }
    close(listener);
}

TEST(SpeechDispatcherEngine, ADaemonThatStallsIsSpokenToAgainOnceItAnswers)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(kDaemonAnswerMs));
    // Shortened only after the start, so the daemon gets its full time to come up and the stall
    // below is noticed quickly.
    engine.setAnswerTimeout(300);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    // SIGSTOP freezes the daemon without closing its socket. The connection looks intact and texts
    // can still be written to it, but no answer comes, which is different from a daemon that has
    // died.
    ASSERT_EQ(kill(static_cast<pid_t>(daemon.pid()), SIGSTOP), 0);
    engine.speak(QStringLiteral("while it sleeps"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; })) << "the speech must end";
    EXPECT_FALSE(engine.isResponsive());
    ASSERT_EQ(kill(static_cast<pid_t>(daemon.pid()), SIGCONT), 0);
    // No new text is needed for this: the engine has to notice by itself that the daemon answers
    // again.
    ASSERT_TRUE(waitUntil([&] { return engine.isResponsive(); })) << "taken for gone for good";
    engine.speak(QStringLiteral("awake again"));
    // The count is 2 because the first text was already on its way when the daemon was frozen, and
    // it is accepted as well once the daemon runs again.
    EXPECT_TRUE(waitUntil([&] { return engine.acceptedCount() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return ended.count() == 2; }));
}

TEST(SpeechDispatcherEngine, ADaemonWithoutSoundStillEndsTheSpeech)
{
    // Such a daemon takes every text, reports its start and never its end; a blocked program
    // would wait forever.
    TempHome home;
    // The second argument asks for the daemon without sound that is described above.
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"), true);
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(kDaemonAnswerMs));
    // Both limits are shortened to keep the test quick. They concern the reports about a text, not
    // the daemon's answers to commands, which have their own limit.
    engine.setBeginTimeout(300);
    engine.setEndTimeout(300, 0);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.speak(QStringLiteral("into the void"));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(engine.isSpeaking());
    // The missing end must not be taken for a dead daemon: it still answers commands, so later
    // texts go to it as before.
    EXPECT_TRUE(engine.isResponsive());
}

// The whole road: CSpeech chooses SAPI (SpeechOutput 3), the engine wrapper hands the text to
// speech-dispatcher, and the speaking flag follows the daemon's reports.
TEST(SpeechDispatcherEngine, CSpeechSpeaksThroughTheDaemon)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    CSettings settings;
    settings.InitInstance();
    settings.Set_(Option::SpeechOutput, QStringLiteral("3"));
    GlobalDef::g_Settings = &settings;
    CTtsSapi::setEngineFactory([] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        engines.push_back(std::make_unique<SpeechDispatcherEngine>());
        return engines;
    });
    const QString logPath = home.path(QStringLiteral("speech.log"));
    // The variable is set before the reset and before the CSpeech exists, so the text spoken below
    // is written to this file.
    qputenv("FERLANE_SPEECH_LOG", QFile::encodeName(logPath));
    SpeechLog::ResetForTests();
    {
        CSpeech speech;
        FakeWindow window;
        speech.Set_Window(&window);
        ASSERT_TRUE(speech.InitInstance(nullptr, false));
        // The daemon's voices come without the program waiting for them.
        ASSERT_TRUE(waitUntil([&] { return speech.Get_VoiceSourceID() == 3; }));
        speech.Speak(QStringLiteral("Hello from the program"), true, 0);
        // Both flags are checked straight after Speak returns: a program that asks at this moment
        // must already be told to wait. The true passed to Speak is what asks for the block mode.
        EXPECT_TRUE(speech.Speaking(false));
        EXPECT_TRUE(speech.IsBlockMode());
        ASSERT_TRUE(waitUntil([&] { return !speech.Speaking(false); }));
        EXPECT_FALSE(speech.IsBlockMode());
        EXPECT_FALSE(speech.Speaking(true));
    }
    qunsetenv("FERLANE_SPEECH_LOG");
    CTtsSapi::setEngineFactory({});
    GlobalDef::g_Settings = nullptr;
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole log is compared: the text with its type 0 in front, then the line with its
    // outcome. A speech that was cut or given up would not read "finished", even though the
    // speaking flag would have cleared in the same way.
    EXPECT_EQ(log.readAll(), QByteArray("0\tHello from the program\n#1\tfinished\n")) << "heard to its end";
}

TEST(SpeechDispatcherEngine, StoppingLeavesOtherClientsSpeechAlone)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();

    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(kDaemonAnswerMs));

    SPDConnection* reader = openOtherClient("reader");
    ASSERT_NE(reader, nullptr);
    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QStringLiteral("The screen reader keeps talking about something else. ");
    // spd_say returns the number of the message, which is positive, or -1 when it fails.
    ASSERT_GT(spd_say(reader, SPD_MESSAGE, longText.toUtf8().constData()), 0);
    // The reader must be speaking before our stop is sent; otherwise there would be nothing that
    // the stop could wrongly silence.
    ASSERT_TRUE(waitUntil([] { return g_otherBegun.load() > 0; }));

    // Our stop, then a text of ours: once the daemon has accepted that, it has had the stop.
    // Our text waits behind the reader's; it is no reason to give the daemon up.
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.setAnswerTimeout(200);
    // The engine has said nothing yet, so this stop has no text of its own to end, and it must not
    // reach beyond its own connection.
    engine.stop();
    engine.speak(QStringLiteral("mine"));
    ASSERT_TRUE(waitUntil([&] { return engine.acceptedCount() == 1; }));
    // Waits for something that must not happen, so the result is ignored. The pause lets a late
    // cancel arrive before the counters are read.
    waitUntil([] { return g_otherCancelled.load() > 0; }, 80);
    EXPECT_TRUE(engine.isResponsive());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(g_otherCancelled.load(), 0) << "our stop silenced the screen reader";
    // Guards the check above: had the reader's text run out by itself, the absence of a cancel
    // would say nothing about our stop.
    EXPECT_EQ(g_otherEnded.load(), 0) << "the reader's text ended too early to tell";
    // The reader stops itself.
    spd_cancel(reader);
    EXPECT_TRUE(waitUntil([] { return g_otherCancelled.load() > 0; }));
    // Our text was held behind the reader's all this time, and it must be spoken once the way is
    // clear, not lost.
    EXPECT_TRUE(waitUntil([&] { return ended.count() == 1; })) << "our text came after";
    spd_close(reader);
}

TEST(SpeechDispatcherEngine, AScreenReadersMessageWaitsBehindOurTextInsteadOfCuttingIt)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(kDaemonAnswerMs));

    // Orca speaks at message priority on the same daemon.
    SPDConnection* reader = openOtherClient("Orca");
    ASSERT_NE(reader, nullptr);
    // The counters may still hold the reports of an earlier test's client. They are zeroed before
    // this reader speaks, since the checks below compare exact counts.
    g_otherBegun = 0;
    g_otherEnded = 0;
    g_otherCancelled = 0;

    QSignalSpy started(&engine, &TtsEngine::audioStarted);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.speak(QStringLiteral("Two  Site bookmarks. The program says this. It is not cut. Nobody cuts it."));
    // The reader's message has to arrive while our text is being spoken; sent earlier, it could
    // simply go first and show nothing about cutting.
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    ASSERT_GT(spd_say(reader, SPD_MESSAGE, "Site bookmarks, table"), 0);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 6000));
    EXPECT_EQ(engine.cutCount(), 0) << "the screen reader's message cut our text";
    // The reader's message is spoken after ours, whole.
    EXPECT_TRUE(waitUntil([] { return g_otherEnded.load() == 1; }));
    EXPECT_EQ(g_otherCancelled.load(), 0);

    // Our own next text and our stop still end ours at once, and neither counts as a cut.
    QString longText;
    for (int i = 0; i < 50; ++i)
        longText += QStringLiteral("A long text for the daemon to chew on. ");
    engine.speak(longText);
    ASSERT_TRUE(waitUntil([&] { return started.count() == 2; }));
    engine.speak(QStringLiteral("A new text."));
    // The old text has fifty sentences, so this start comes in time only if the new text replaced
    // it.
    ASSERT_TRUE(waitUntil([&] { return started.count() == 3; })) << "the new text waited behind the old";
    engine.speak(longText);
    ASSERT_TRUE(waitUntil([&] { return started.count() == 4; }));
    engine.stop();
    ASSERT_TRUE(waitUntil([&] { return !engine.isSpeaking(); }));
    // Three texts of ours have been begun since the reader's message and two of them were ended
    // early by ourselves. The count stays at 0 because it is kept for cuts that come from
    // elsewhere.
    EXPECT_EQ(engine.cutCount(), 0);
    spd_close(reader);
}

TEST(SpeechDispatcherEngine, WithOnlySpeechDispatcherBothInterfacesSpeakBothLanguages)
{
    for (const bool ja : {true, false}) {
        SCOPED_TRACE(ja ? "Japanese interface" : "English interface");
        InterfaceRun run([] { return std::make_unique<SpeechDispatcherEngine>(); });
        // Declared after run, whose home it uses, and before the CSpeech, so the client is gone
        // before the daemon is taken down.
        PrivateSpeechDispatcher daemon(run.home.root() + QStringLiteral("/runtime"));
        ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
        CSpeech speech;
        ASSERT_TRUE(speech.InitInstance(nullptr, ja));
        ASSERT_TRUE(waitUntil([&] { return speech.Get_VoiceSourceID() == 3; }));
        // Read only after the wait above: by then the factory has run and the pointer is set.
        auto* sd = static_cast<SpeechDispatcherEngine*>(run.engine);
        const QString japanese = QStringLiteral("今日は東京へ");
        const QString english = QStringLiteral("Hello there");
        EXPECT_EQ(say(speech, run, ja ? japanese : english, 0),
                  ja ? QStringLiteral("ja") : QStringLiteral("en"));
        EXPECT_EQ(say(speech, run, ja ? english : japanese, 100),
                  ja ? QStringLiteral("en") : QStringLiteral("ja"));
        // The daemon's espeak-ng module gets the kanji as kana too; the log keeps the text.
        EXPECT_EQ(sd->lastSent(), ja ? english : QStringLiteral("キョーワトーキョーエ"));
        EXPECT_EQ(QString::fromUtf8(run.logText()),
                  ja ? QStringLiteral("0\t今日は東京へ\n100\tHello there\n")
                     : QStringLiteral("0\tHello there\n100\t今日は東京へ\n"));
        EXPECT_EQ(silentVoices(*speech.Sapi(), *run.engine), QStringList());
    }
}

TEST(SpeechDispatcherEngine, ASlowDaemonIsUsedOnceItAnswersWhileEspeakSaysTheFirstWords)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    // The relay stands between the engine and the real daemon and holds the talk back until it is
    // released. This gives a daemon that is slow to answer for exactly as long as the test wants.
    SlowRelay relay(home.root() + QStringLiteral("/runtime/slow.sock"), daemon.socketPath());
    ASSERT_TRUE(relay.listening());
    // From here on clients are led to the relay's socket instead of the daemon's own, so it has to
    // be set before the engines are made.
    ScopedEnv address("SPEECHD_ADDRESS", QFile::encodeName(QStringLiteral("unix_socket:") + relay.path()));
    CSettings settings;
    settings.InitInstance();
    settings.Set_(Option::SpeechOutput, QStringLiteral("2"));
    GlobalDef::g_Settings = &settings;
    EspeakEngine* espeak = nullptr;
    SpeechDispatcherEngine* sd = nullptr;
    // espeak-ng comes first in the list, and its voices stay in front when the daemon's voices are
    // added later. Both pointers are kept so that the test can tell which engine said a text.
    CTtsSapi::setEngineFactory([&] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        engines.push_back(std::make_unique<EspeakEngine>(EspeakEngine::Output::Memory));
        espeak = static_cast<EspeakEngine*>(engines.back().get());
        engines.push_back(std::make_unique<SpeechDispatcherEngine>());
        sd = static_cast<SpeechDispatcherEngine*>(engines.back().get());
        // Slow to come up is what is tried here, not slow to take a text.
        sd->setAnswerTimeout(60000);
        return engines;
    });
    {
        CSpeech speech;
        ASSERT_TRUE(speech.InitInstance(nullptr, false));
        speech.Speak(QStringLiteral("First words"), false, 0);
        ASSERT_TRUE(waitUntil([&] { return !speech.Speaking(false); }));
        EXPECT_GT(espeak->samplesProduced(), 1000) << "the engine that came first said them";
        // The first words must not be sent to the daemon as well, or they would be said a second
        // time once it answers.
        EXPECT_EQ(sd->acceptedCount(), 0);
        EXPECT_TRUE(speech.Sapi()->IsStarting()) << "the daemon has not answered yet";

        // The daemon answers late and is not taken for absent: its voices join the lists.
        relay.release();
        ASSERT_TRUE(waitUntil([&] { return !speech.Sapi()->IsStarting(); }));
        // List positions start at 1, so 0 can stand for "not found"; it also ends the search at
        // the first match.
        int daemonVoice = 0;
        for (int i = 1; i <= speech.Get_Num(false, false) && daemonVoice == 0; ++i) {
            if (speech.Get_Name(i, false).endsWith(QStringLiteral(" (espeak-ng)")))
                daemonVoice = i;
        }
        ASSERT_GT(daemonVoice, 0);
        // The late voices may not push the default from its place: a user would otherwise hear the
        // voice change in the middle of a session.
        EXPECT_TRUE(speech.Get_Name(1, false).startsWith(QStringLiteral("eSpeak NG "))) << "the default stays";
        speech.Select_(daemonVoice, false);
        speech.Speak(QStringLiteral("Now the daemon"), false, 0);
        // The count goes from 0 to 1 with this text, which shows that choosing a daemon voice
        // sends the speech to the daemon.
        EXPECT_TRUE(waitUntil([&] { return sd->acceptedCount() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return !speech.Speaking(false); }));
    }
    CTtsSapi::setEngineFactory({});
    GlobalDef::g_Settings = nullptr;
}
