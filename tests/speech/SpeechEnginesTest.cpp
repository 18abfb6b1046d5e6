// The real engines: espeak-ng in-process (synthesis to memory) and a private speech-dispatcher.
#include "tests/speech/PrivateSpeechDispatcher.h"
#include "tests/speech/SpeechFakes.h"
#include "tests/support/TempHome.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "speech/CSpeech.h"
#include "speech/CTtsSapi.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeechDispatcherEngine.h"

#include <libspeechd.h>

#include <atomic>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The other client's reports (a screen reader on the same daemon).
std::atomic<int> g_otherEnded{0};
std::atomic<int> g_otherCancelled{0};
std::atomic<int> g_otherBegun{0};
void otherEvent(size_t, size_t, SPDNotificationType type)
{
    if (type == SPD_EVENT_BEGIN)
        ++g_otherBegun;
    else if (type == SPD_EVENT_END)
        ++g_otherEnded;
    else if (type == SPD_EVENT_CANCEL)
        ++g_otherCancelled;
}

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

    QSignalSpy started(&engine, &TtsEngine::audioStarted);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.speak(QStringLiteral("Hello world"));
    EXPECT_TRUE(engine.isSpeaking());
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(engine.isSpeaking());
    EXPECT_GT(engine.samplesProduced(), 1000);
}

TEST(EspeakEngine, StopEndsALongText)
{
    EspeakEngine engine(EspeakEngine::Output::Memory);
    ASSERT_TRUE(engine.start(10000));
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    QString longText;
    for (int i = 0; i < 400; ++i)
        longText += QStringLiteral("This sentence is here to keep the synthesizer busy. ");
    engine.speak(longText);
    engine.stop();
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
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
    engine.speak(QStringLiteral("\x01" "0v\x01" "1000S hello there"));
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    EXPECT_GT(engine.samplesProduced() - before, 1000);
}

// The SAPI 4 road: a Japanese interface, the espeak-ng Japanese voice as the primary voice.
TEST(EspeakEngine, CSpeechSpeaksJapaneseThroughIt)
{
    TempHome home;
    CSettings settings;
    settings.InitInstance();
    settings.Set_(77, QStringLiteral("3"));
    GlobalDef::g_Settings = &settings;
    EspeakEngine* espeak = nullptr;
    CTtsSapi::setEngineFactory([&espeak] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        auto engine = std::make_unique<EspeakEngine>(EspeakEngine::Output::Memory);
        espeak = engine.get();
        engines.push_back(std::move(engine));
        return engines;
    });
    {
        CSpeech speech;
        ASSERT_TRUE(speech.InitInstance(nullptr, true));
        ASSERT_EQ(speech.Get_VoiceSourceID(), 3);
        EXPECT_TRUE(speech.Get_Name(1, false).startsWith(QStringLiteral("eSpeak NG ")));
        speech.Speak(QStringLiteral("こんにちは"), true, 0);
        EXPECT_TRUE(speech.Speaking(true));
        ASSERT_TRUE(waitFor([&] { return !speech.Speaking(false); }));
        EXPECT_FALSE(speech.IsBlockMode());
        EXPECT_GT(espeak->samplesProduced(), 1000);
    }
    CTtsSapi::setEngineFactory({});
    GlobalDef::g_Settings = nullptr;
}

TEST(SpeechDispatcherEngine, SpeaksThroughAPrivateDaemonAndReturnsToIdle)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();

    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(20000));
    const int english = indexOfLanguage(engine.voices(), QStringLiteral("en"));
    ASSERT_GE(english, 0);
    EXPECT_TRUE(engine.voices().at(english).name.endsWith(QStringLiteral(" (espeak-ng)")));
    for (const TtsVoice& voice : engine.voices())
        EXPECT_FALSE(voice.name.contains(QLatin1Char('+'))) << "variant listed: " << voice.name.toStdString();
    EXPECT_TRUE(engine.selectVoice(english));
    engine.setParam(TtsEngine::Speed, 10);

    QSignalSpy started(&engine, &TtsEngine::audioStarted);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.speak(QStringLiteral("<speak><prosody volume=\"0\">hello</prosody></speak>"));
    EXPECT_TRUE(engine.isSpeaking());
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }, 20000));
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(engine.isSpeaking());

    // A stop ends what plays; the next text is spoken again.
    QString longText;
    for (int i = 0; i < 50; ++i)
        longText += QStringLiteral("A long text for the daemon to chew on. ");
    engine.speak(longText);
    engine.stop();
    ASSERT_TRUE(waitFor([&] { return ended.count() == 2; }, 20000));
    engine.speak(QStringLiteral("again"));
    ASSERT_TRUE(waitFor([&] { return ended.count() == 3; }, 20000));
    EXPECT_TRUE(engine.isResponsive());
}

TEST(SpeechDispatcherEngine, ADaemonThatDoesNotAnswerCountsAsAbsent)
{
    TempHome home;
    // A socket that takes the connection and never says a word.
    const QByteArray path = QFile::encodeName(home.root() + QStringLiteral("/runtime/mute.sock"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + path);

    {
        SpeechDispatcherEngine engine;
        EXPECT_FALSE(engine.start(300));
        EXPECT_TRUE(engine.voices().isEmpty());
        QSignalSpy ended(&engine, &TtsEngine::audioEnded);
        engine.speak(QStringLiteral("nobody listens"));
        EXPECT_TRUE(waitFor([&] { return ended.count() == 1; }, 5000));
    }
    qunsetenv("SPEECHD_ADDRESS");
    close(listener);
}

TEST(SpeechDispatcherEngine, ADaemonWithoutSoundStillEndsTheSpeech)
{
    // Such a daemon takes every text, reports its start and never its end; a blocked program
    // would wait forever.
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"), true);
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(20000));
    engine.setBeginTimeout(300);
    engine.setEndTimeout(300, 0);
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.speak(QStringLiteral("into the void"));
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }, 20000));
    EXPECT_FALSE(engine.isSpeaking());
    EXPECT_TRUE(engine.isResponsive());
}

// The whole road: CSpeech chooses SAPI (setting 77 = 3), the engine wrapper hands the text to
// speech-dispatcher, and the speaking flag follows the daemon's reports.
TEST(SpeechDispatcherEngine, CSpeechSpeaksThroughTheDaemon)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    CSettings settings;
    settings.InitInstance();
    settings.Set_(77, QStringLiteral("3"));
    GlobalDef::g_Settings = &settings;
    CTtsSapi::setEngineFactory([] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        engines.push_back(std::make_unique<SpeechDispatcherEngine>());
        return engines;
    });
    CTtsSapi::setStartTimeout(20000);
    const QString logPath = home.path(QStringLiteral("speech.log"));
    qputenv("FERLANE_SPEECH_LOG", QFile::encodeName(logPath));
    {
        CSpeech speech;
        FakeWindow window;
        speech.Set_Window(&window);
        ASSERT_TRUE(speech.InitInstance(nullptr, false));
        ASSERT_EQ(speech.Get_VoiceSourceID(), 3);
        speech.Speak(QStringLiteral("Hello from the program"), true, 0);
        EXPECT_TRUE(speech.Speaking(false));
        EXPECT_TRUE(speech.IsBlockMode());
        ASSERT_TRUE(waitFor([&] { return !speech.Speaking(false); }, 20000));
        EXPECT_FALSE(speech.IsBlockMode());
        EXPECT_FALSE(speech.Speaking(true));
    }
    qunsetenv("FERLANE_SPEECH_LOG");
    CTtsSapi::setEngineFactory({});
    CTtsSapi::setStartTimeout(3000);
    GlobalDef::g_Settings = nullptr;
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("0\tHello from the program\n"));
}

TEST(SpeechDispatcherEngine, StoppingLeavesOtherClientsSpeechAlone)
{
    TempHome home;
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();

    SpeechDispatcherEngine engine;
    ASSERT_TRUE(engine.start(20000));

    char* error = nullptr;
    SPDConnection* reader = spd_open2("reader", "main", nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
    free(error);
    ASSERT_NE(reader, nullptr);
    reader->callback_begin = otherEvent;
    reader->callback_end = otherEvent;
    reader->callback_cancel = otherEvent;
    spd_set_notification_on(reader, SPD_BEGIN);
    spd_set_notification_on(reader, SPD_END);
    spd_set_notification_on(reader, SPD_CANCEL);
    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QStringLiteral("The screen reader keeps talking about something else. ");
    ASSERT_GT(spd_say(reader, SPD_MESSAGE, longText.toUtf8().constData()), 0);
    ASSERT_TRUE(waitFor([] { return g_otherBegun.load() > 0; }, 20000));

    // Our stop, then a text of ours: once the daemon has accepted that, it has had the stop.
    // Our text waits behind the reader's; it is no reason to give the daemon up.
    QSignalSpy ended(&engine, &TtsEngine::audioEnded);
    engine.setAnswerTimeout(200);
    engine.stop();
    engine.speak(QStringLiteral("mine"));
    ASSERT_TRUE(waitFor([&] { return engine.acceptedCount() == 1; }, 20000));
    waitFor([] { return g_otherCancelled.load() > 0; }, 400);
    EXPECT_TRUE(engine.isResponsive());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(g_otherCancelled.load(), 0) << "our stop silenced the screen reader";
    EXPECT_EQ(g_otherEnded.load(), 0) << "the reader's text ended too early to tell";
    // The reader stops itself.
    spd_cancel(reader);
    EXPECT_TRUE(waitFor([] { return g_otherCancelled.load() > 0; }, 5000));
    EXPECT_TRUE(waitFor([&] { return ended.count() == 1; }, 20000)) << "our text came after";
    spd_close(reader);
}
