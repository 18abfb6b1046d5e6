// The speech interface over a recording engine, fake screen readers and a fake main window.
#include "tests/speech/SpeechFakes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/SettingsStore.h"
#include "speech/CSpeech.h"
#include "speech/CTtsSapi.h"
#include "speech/DetailedReading.h"
#include "speech/RecordingEngine.h"
#include "speech/SpeechLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Puts the text under a tone 0 marker and an exclamation mark under a tone 2 marker, so that a
// text read in detail comes back as two pitch-marked parts: "k" gives "&&pitch;0k&&pitch;2!".
struct FakeDetailed : DetailedReading {
    QString Get_ShosaiYomi(const QString& text, bool, bool, bool, bool) override
    {
        return QStringLiteral("&&pitch;0") + text + QStringLiteral("&&pitch;2!");
    }
};

// The speech object gets pointers to the other members, and members are destroyed in reverse
// order. It is therefore declared last, so that it goes before the window, the menu, the readers
// and the timer it was given.
class CSpeechTest : public ::testing::Test {
protected:
    // Leaves the speech object wired but not started. A test can still change settings, the
    // readers' active flags or the engine flags, and then calls start().
    void SetUp() override
    {
        home.writeFixtureCaption(QStringLiteral("ja"));
        home.writeFixtureCaption(QStringLiteral("en"));
        settings.InitInstance();
        settings.Set_(Option::SpeechOutput, QStringLiteral("3"));
        GlobalDef::g_Settings = &settings;
        ASSERT_TRUE(strings.InitInstance());
        GlobalDef::g_StringTable = &strings;
        // The factory reads enginePresent and engineDelayed when it runs, not here, so a test sets
        // them before start(). Ownership of the engine goes to the caller with the vector, and the
        // member engine remains a plain pointer to look through.
        CTtsSapi::setEngineFactory([this] {
            std::vector<std::unique_ptr<TtsEngine>> engines;
            auto e = std::make_unique<RecordingEngine>(5);
            // Without automatic finishing a text goes on playing until the test calls finish(),
            // which lets the tests look at the state between the start and the end of the audio.
            e->setAutoFinish(false);
            e->setPresent(enginePresent);
            e->setStartDelayed(engineDelayed);
            engine = e.get();
            engines.push_back(std::move(e));
            return engines;
        });
        speech.Set_Window(&window);
        speech.Set_VoiceMenu(&menu);
        speech.Set_DetailedReading(&detailed);
        // The addresses stay good because std::map does not move its elements.
        for (int id : {4, 5, 7, 10})
            speech.Set_Adapter(id, &readers[id]);
        // No reader counts as running unless a test says so, which leaves the program's own voice,
        // source 3, as the starting point.
        for (auto& [id, reader] : readers)
            reader.active = false;
    }
    // The speech object is shut down while the global settings and strings still exist. The
    // factory is cleared too, because it captures this fixture and would otherwise outlive it in a
    // static place.
    void TearDown() override
    {
        speech.ExitInstance();
        CTtsSapi::setEngineFactory({});
        GlobalDef::g_Settings = nullptr;
        GlobalDef::g_StringTable = nullptr;
    }

    // The flag ja chooses between the Japanese and the English interface, and with it which
    // language the main voice list holds. An ASSERT in a helper leaves only the helper: after a
    // failure here the calling test still runs on.
    void start(const QString& source = QStringLiteral("3"), bool ja = true)
    {
        settings.Set_(Option::SpeechOutput, source);
        ASSERT_TRUE(speech.InitInstance(&timer, ja));
    }
    // Starts with a running reader as the source.
    void startWithReader(int id)
    {
        // The reader has to run before start(), because a source that is not running at that
        // moment is replaced by another one.
        readers[id].active = true;
        start(QString::number(id));
        ASSERT_EQ(speech.Get_VoiceSourceID(), id);
    }
    // Reads through the engine pointer, so the factory must have run before. Tests with a screen
    // reader as the source check the pointer for null instead of calling this.
    QStringList spokenTexts() const
    {
        QStringList out;
        for (const auto& u : engine->spoken())
            out.append(u.text);
        return out;
    }

    TempHome home;
    CSettings settings;
    CStringTable strings;
    bool enginePresent = true;
    bool engineDelayed = false;
    // Null until the factory has run. It does not own the engine.
    RecordingEngine* engine = nullptr;
    FakeWindow window;
    FakeMenu menu;
    FakeDetailed detailed;
    // The keys are the voice source ids that the SpeechOutput setting and Get_VoiceSourceID() use.
    // Ids 1 and 3 are absent because they stand for no voice and the program's own voice.
    std::map<int, FakeAdapter> readers{{4, {}}, {5, {}}, {7, {}}, {10, {}}};
    QTimer timer;
    CSpeech speech;
};

}  // namespace

TEST_F(CSpeechTest, EmptyTextDoesNothingAndNulOnlyTextStartsAndEndsAtOnce)
{
    start();
    speech.Speak(QString(), false, 0);
    EXPECT_TRUE(window.indicator.isEmpty());
    // Two NUL characters make a string that is not empty but holds nothing to say. The indicator
    // goes on and off within the call, and the requested block is gone again, since no audio end
    // will come to lift it.
    speech.Speak(QString(2, QChar(0)), true, 0);
    EXPECT_EQ(window.indicator, (QList<bool>{true, false}));
    EXPECT_FALSE(speech.Speaking(false));
    EXPECT_FALSE(speech.IsBlockMode());
}

TEST_F(CSpeechTest, PitchMarkedPartsAreSpokenOnePerAudioEnd)
{
    start();
    // The "x" before the first marker belongs to no part and is dropped. "A" with tone 2 is spoken
    // at once, and "B" with tone 0 waits for the end of "A".
    speech.Speak(QStringLiteral("x&&pitch;2A&&pitch;0B"), false, 300);
    ASSERT_EQ(spokenTexts(), QStringList{QStringLiteral("A")});
    // Level 8 on the engine's scale from -10 to 10 is 8 x 2 - 10 = 6. The unraised level 5 gives
    // 0, as the second part shows.
    EXPECT_EQ(engine->spoken().last().pitch, 6) << "tone 2 raises pitch 5 to 8";
    engine->finish();
    ASSERT_EQ(spokenTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(engine->spoken().last().pitch, 0);
    // The queue is empty now, so this audio end brings no third text and the speaking state ends.
    engine->finish();
    EXPECT_EQ(engine->spoken().size(), 2);
    EXPECT_FALSE(speech.Speaking(false));
}

TEST_F(CSpeechTest, PitchMarkedTextWaitsForSpeechThatPlays)
{
    start();
    speech.Speak(QStringLiteral("now"), false, 0);
    // An ordinary text would cut the one that plays. This one has two parts, so it is queued, and
    // the audio end of "now" brings out its first part.
    speech.Speak(QStringLiteral("&&pitch;2A&&pitch;0B"), false, 300);
    EXPECT_EQ(spokenTexts(), QStringList{QStringLiteral("now")});
    engine->finish();
    EXPECT_EQ(spokenTexts().last(), QStringLiteral("A"));

    // One marker only: spoken at once, in the lowered voice.
    speech.Speak(QStringLiteral("&&pitch;1C"), false, 300);
    EXPECT_EQ(spokenTexts().last(), QStringLiteral("C"));
    // Tone 1 lowers the pitch to level 1, and 1 x 2 - 10 = -8.
    EXPECT_EQ(engine->spoken().last().pitch, -8);
}

TEST_F(CSpeechTest, APartWithAnUnknownDigitStallsTheQueue)
{
    start();
    // Digit 3 is no known tone, so "bad" is not spoken. Because the queue moves on at an audio end
    // and a skipped part causes none, "next" stays behind although nothing plays.
    speech.Speak(QStringLiteral("&&pitch;3bad&&pitch;0next"), false, 300);
    EXPECT_TRUE(engine->spoken().isEmpty());
    EXPECT_FALSE(speech.Speaking(false));
    // The next audio end with the queue enabled goes on.
    speech.Speak(QStringLiteral("other"), false, 0, true);
    engine->finish();
    EXPECT_EQ(spokenTexts().last(), QStringLiteral("next"));
}

TEST_F(CSpeechTest, ABlankPartStallsTheQueueWithoutStrayAudio)
{
    start();
    // The first part is a single blank, which gives the engine nothing to play. The indicator must
    // still go off again inside the call, and "B" stays in the queue.
    speech.Speak(QStringLiteral("&&pitch;0 &&pitch;0B"), false, 300);
    EXPECT_EQ(window.indicator, (QList<bool>{true, false}));
    // Gives an audio start that might have been posted to the event loop the chance to arrive.
    // Without this the last check would pass even if one were pending.
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine->spoken().isEmpty());
    EXPECT_FALSE(speech.Speaking(false));
    EXPECT_EQ(window.indicator, (QList<bool>{true, false})) << "no late audio start";
}

TEST_F(CSpeechTest, PitchMarkedTextWithoutMarkersIsSpokenWhole)
{
    start();
    // Line type 300 is split at the markers. A text without any yields no parts, and it must not
    // be lost for that reason.
    speech.Speak(QStringLiteral("plain"), false, 300);
    EXPECT_EQ(spokenTexts(), QStringList{QStringLiteral("plain")});
}

TEST_F(CSpeechTest, DetailedReadingIsSpokenAsPitchMarkedParts)
{
    start();
    // Line type 302 first goes through the detailed reading, which turns "k" into two parts. "k"
    // is heard at once, while the exclamation mark waits for an audio end that this test does not
    // give.
    speech.Speak(QStringLiteral("k"), false, 302);
    EXPECT_EQ(spokenTexts(), QStringList{QStringLiteral("k")});
}

TEST_F(CSpeechTest, BlockModeHoldsUntilTheEngineEnds)
{
    start();
    speech.Speak(QStringLiteral("first"), true, 0);
    // While a blocking text plays, a further text neither cuts it nor is spoken beside it.
    speech.Speak(QStringLiteral("ignored"), false, 0);
    EXPECT_EQ(spokenTexts(), QStringList{QStringLiteral("first")});
    engine->finish();
    EXPECT_FALSE(speech.IsBlockMode());
    speech.Speak(QStringLiteral("then"), false, 0);
    EXPECT_EQ(spokenTexts().last(), QStringLiteral("then"));
}

// The block is lifted by the end of the engine's audio. Each case asks for a block on a path where
// the engine plays nothing, so the call itself has to lift it, or the following text would be
// ignored.
TEST_F(CSpeechTest, BlockModeNeverOutlivesACallThatSpeaksNothing)
{
    struct Case {
        const char* what;
        int source;
        QString text;
        int lineType;
    };
    const Case cases[] = {
        {"pitch-marked text under a speak-all reader", 5, QStringLiteral("&&pitch;0a"), 300},
        {"FocusTalk text that becomes empty", 7, QStringLiteral(" ( ) "), 0},
        {"screen reader path", 10, QStringLiteral("hello"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On the first pass nothing has been started yet, so ExitInstance() must also cope with a
        // speech object that is idle.
        speech.ExitInstance();
        for (auto& [id, reader] : readers)
            reader.active = false;
        startWithReader(c.source);
        speech.Speak(c.text, true, c.lineType);
        EXPECT_FALSE(speech.IsBlockMode());
        speech.Speak(QStringLiteral("after"), false, 0);
        // Guards the call of last() below, which needs a list that is not empty. In the FocusTalk
        // case "after" is the first text that reaches the reader at all.
        ASSERT_FALSE(readers[c.source].said.isEmpty());
        EXPECT_EQ(readers[c.source].said.last().text, QStringLiteral("after"));
    }
}

TEST_F(CSpeechTest, BlockModeWithAPitchMarkedTextEndsWithItsPart)
{
    start();
    // The only part has an unknown digit, so nothing plays. The second text has a known one and
    // keeps the block until its audio ends.
    speech.Speak(QStringLiteral("&&pitch;3dropped"), true, 300);
    EXPECT_FALSE(speech.IsBlockMode()) << "nothing plays, so nothing may stay blocked";
    speech.Speak(QStringLiteral("&&pitch;0a"), true, 300);
    EXPECT_TRUE(speech.IsBlockMode());
    engine->finish();
    EXPECT_FALSE(speech.IsBlockMode());
}

TEST_F(CSpeechTest, ASecondLanguageLineWithoutASecondVoiceUsesThePrimaryVoice)
{
    // With the recording engine's own voices the second list has entries here, which gives the
    // contrast to the restart below.
    start(QStringLiteral("3"), false);  // English interface: list 1 takes every voice
    EXPECT_TRUE(speech.IsEnable_2ndLang());
    speech.ExitInstance();
    // Forgets the engine of the first run, so that the checks below can only look at the one the
    // new factory makes.
    engine = nullptr;
    CTtsSapi::setEngineFactory([this] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        auto e = std::make_unique<RecordingEngine>(5);
        // The fields are name, product, language and id. With one Japanese voice and the Japanese
        // interface, the main list has an entry and the second list has none.
        e->setVoices({{QStringLiteral("jp"), QStringLiteral("R"), QStringLiteral("ja"), QStringLiteral("jp")}});
        e->setAutoFinish(false);
        engine = e.get();
        engines.push_back(std::move(e));
        return engines;
    });
    start(QStringLiteral("3"), true);
    EXPECT_FALSE(speech.IsEnable_2ndLang());
    // Type 100 marks a second-language line. With no second voice it goes to the main one, and the
    // block must still end with that audio.
    speech.Speak(QStringLiteral("english line"), true, 100);
    EXPECT_EQ(spokenTexts(), QStringList{QStringLiteral("english line")});
    engine->finish();
    EXPECT_FALSE(speech.IsBlockMode());
}

// With a braille display in use the kind of line is put into the text itself: type 1 gets the link
// word, type 6 ">> " and type 105 "> ". Type 0 gets no prefix, but its "|" turns into a blank.
TEST_F(CSpeechTest, BrailleDisplayPrefixes)
{
    startWithReader(5);
    readers[5].pindisp = true;
    struct Case {
        int type;
        QString text, heard;
    };
    const Case cases[] = {
        {1, QStringLiteral("abc"), fixtureString(Caption::LinkWord) + QStringLiteral(" abc")},
        {6, QStringLiteral("q"), QStringLiteral(">> q")},
        {105, QStringLiteral("r"), QStringLiteral("> r")},
        {0, QStringLiteral("a|b"), QStringLiteral("a b")},
    };
    for (const Case& c : cases) {
        speech.Speak(c.text, false, c.type);
        EXPECT_EQ(readers[5].said.last().text, c.heard) << c.type;
    }
}

TEST_F(CSpeechTest, ScreenReaderGetsToneAndDetailedFlag)
{
    startWithReader(5);
    speech.Speak(QStringLiteral("link"), false, 1);
    // Without a braille display the link is told by tone 2, and the text gets no link word.
    EXPECT_EQ(readers[5].said.last().tone, 2);
    speech.Speak(QStringLiteral("k|x"), false, 302);
    // The "|" reaches the reader unchanged here, and the detailed reading is left to the reader
    // through the shosai flag rather than turned into pitch-marked parts.
    EXPECT_EQ(readers[5].said.last().text, QStringLiteral("k|x"));
    EXPECT_TRUE(readers[5].said.last().shosai);
    // Two texts were spoken and the reader was reset twice, once for each.
    EXPECT_EQ(readers[5].resets, 2);
    // Whether the engine factory runs for a reader source is left open: no engine and a silent
    // engine are both accepted.
    EXPECT_TRUE(engine == nullptr || engine->spoken().isEmpty());
}

// A screen reader sends no audio end, so a timer asks it whether it still speaks. The speaking
// state, the timer and the indicator must all go back together once it answers no.
TEST_F(CSpeechTest, ThePollClearsTheFlagOnceTheReaderIsSilent)
{
    startWithReader(4);
    // Set before Speak(), so that the first poll finds the reader talking and does not end the
    // speech at once.
    readers[4].speaking = true;
    speech.Speak(QStringLiteral("hi"), false, 0);
    EXPECT_TRUE(speech.Speaking(false));
    EXPECT_TRUE(timer.isActive());
    readers[4].speaking = false;
    // The timer fires only while events are processed, so the state cannot change before this
    // wait.
    ASSERT_TRUE(waitUntil([&] { return !speech.Speaking(false); }));
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(window.indicator.last());
}

TEST_F(CSpeechTest, FocusTalkGetsNoParenthesesAndNothingWhenEmpty)
{
    startWithReader(7);
    // Without its parentheses the text is nothing but blanks. The reader is not called, and no
    // speaking state is left behind.
    speech.Speak(QStringLiteral(" ( ) "), false, 0);
    EXPECT_TRUE(readers[7].said.isEmpty());
    EXPECT_FALSE(speech.Speaking(false));
    speech.Speak(QStringLiteral("f(x)\r\ny"), false, 0);
    // The opening parenthesis becomes one blank, and the closing one together with the line break
    // leaves two: "f(x)", CR, LF, "y" is heard as "f x  y".
    EXPECT_EQ(readers[7].said.last().text, QStringLiteral("f x  y"));
}

TEST_F(CSpeechTest, StoppingActsOnlyOnTheCurrentSource)
{
    startWithReader(5);
    // Source 3 is not the current one, so the request is ignored and the reader is not reset. The
    // same call with 5 resets it once.
    speech.SpeakStop(false, 3);
    EXPECT_EQ(readers[5].resets, 0);
    speech.SpeakStop(false, 5);
    EXPECT_EQ(readers[5].resets, 1);
}

TEST_F(CSpeechTest, NoVoiceSourceSpeaksNothingButShowsTheMenuText)
{
    start(QStringLiteral("1"));
    // With source 1 nothing is voiced. The menu's text goes to the window as a message instead,
    // and the requested block must not stay, because no audio end will follow.
    speech.Speak(QStringLiteral("text"), true, 0);
    EXPECT_TRUE(engine == nullptr || engine->spoken().isEmpty());
    EXPECT_EQ(window.messages, QStringList{QStringLiteral(" menu text")});
    EXPECT_FALSE(speech.IsBlockMode());
}

TEST_F(CSpeechTest, AudioStartInAReadingMenuSelectsTheLine)
{
    start();
    menu.menuNo = 14;
    window.prevKey = 38;
    // The last argument is focus_move. It lets the start of the audio select the line in the menu,
    // using the menu number and the previous key set above.
    speech.Speak(QStringLiteral("line"), false, 0, false, false, true);
    // The selection follows the audio start, which comes after Speak() has returned, so it has to
    // be waited for.
    ASSERT_TRUE(waitUntil([&] { return !window.selection.calls.isEmpty(); }));
    EXPECT_EQ(window.selection.calls.last().start, 40);
    EXPECT_EQ(window.selection.calls.last().length, 7);
    EXPECT_TRUE(window.selection.calls.last().caretLeft);
    // The menu text goes to the window as a message when there is no voice, as with source 1. Here
    // the engine speaks, so none is sent.
    EXPECT_TRUE(window.messages.isEmpty());

    // Without focus_move nothing is selected.
    engine->finish();
    window.selection.calls.clear();
    speech.Speak(QStringLiteral("line"), false, 0);
    EXPECT_TRUE(window.selection.calls.isEmpty());
}

TEST_F(CSpeechTest, TtsIdIsZeroOutsideJapanese)
{
    start(QStringLiteral("3"), false);
    EXPECT_EQ(speech.TTS_ID(), 0);
}

// Setting 2 takes a running reader first, then the program's own voice, then none: 10 with that
// reader active, otherwise 3, and 1 without an engine. Setting 8 with no such reader gives 1,
// whereas setting 6 gives 3.
TEST_F(CSpeechTest, VoiceSourceFallsBackWhenNothingRuns)
{
    struct Case {
        QString setting;
        int active;  // reader that runs, 0 none
        bool engine;
        int expected;
    };
    const Case cases[] = {
        {QStringLiteral("2"), 0, true, 3},  {QStringLiteral("2"), 0, false, 1},
        {QStringLiteral("2"), 10, true, 10}, {QStringLiteral("8"), 0, true, 1},
        {QStringLiteral("3"), 0, false, 1}, {QStringLiteral("7"), 7, true, 7},
        {QStringLiteral("6"), 0, true, 3},
    };
    for (const Case& c : cases) {
        speech.ExitInstance();
        for (auto& [id, reader] : readers)
            reader.active = id == c.active;
        // The factory reads this flag while start() runs, so it has to be set before.
        enginePresent = c.engine;
        start(c.setting);
        EXPECT_EQ(speech.Get_VoiceSourceID(), c.expected) << c.setting.toStdString();
    }
    // This looks at what the last case left in the settings, so the case with setting 6 must stay
    // the last in the table.
    EXPECT_EQ(settings.Get_(Option::SpeechOutput), QStringLiteral("2")) << "a stored 6 becomes 2";
}

TEST_F(CSpeechTest, StoredVoiceNameIsSelectedAndLevelsComeFromSettings)
{
    // No voice has this name and no engine is still coming up, so the first voice is taken. Both
    // the list number in the settings and the stored name are rewritten to match it.
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                          QStringLiteral("TTS_Name"), QStringLiteral("gone"));
    settings.Set_(Option::MainVolume, QStringLiteral("4"));
    settings.Set_(Option::MainSpeed, QStringLiteral("8"));
    start();
    EXPECT_EQ(settings.Get_(Option::MainVoiceName), QStringLiteral("1"));
    EXPECT_EQ(platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                                   QStringLiteral("TTS_Name")),
              QStringLiteral("Recording voice (Japanese)"));
    speech.Speak(QStringLiteral("x"), false, 0);
    // Level 4 becomes volume 4 x 10 = 40, and level 8 becomes speed 8 x 2 - 10 = 6.
    EXPECT_EQ(engine->spoken().last().volume, 40);
    EXPECT_EQ(engine->spoken().last().speed, 6);
    // The engine counts its voices from 0, whereas the MainVoiceName setting counts from 1. Both
    // mean the same voice here.
    EXPECT_EQ(engine->selected(), 0);
}

// The blocker is needed when the source is 3 and reader 5 or 7 runs beside it. Reader 10 does not
// call for it, nor does any reader while the program itself has no voice or a reader does the
// speaking.
TEST_F(CSpeechTest, TheVoiceBlockerIsNeededOnlyWhileAReaderCouldTalkOverTheProgramsVoice)
{
    struct Case {
        const char* name;
        QString source;
        QList<int> running;
        bool needed;
    };
    const Case cases[] = {
        {"own voice, no reader", QStringLiteral("3"), {}, false},
        {"own voice beside PC-Talker", QStringLiteral("3"), {5}, true},
        {"own voice beside FocusTalk", QStringLiteral("3"), {7}, true},
        {"own voice beside NVDA", QStringLiteral("3"), {10}, false},
        {"no voice beside PC-Talker", QStringLiteral("1"), {5}, false},
        {"NVDA speaking beside PC-Talker", QStringLiteral("10"), {10, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        speech.ExitInstance();
        for (auto& [id, reader] : readers)
            reader.active = c.running.contains(id);
        start(c.source);
        EXPECT_EQ(speech.IsSRVoiceBlockNeeded(), c.needed);
    }
}

// The setting holds a number in the second list and the store holds a name. A stored name that
// still exists wins. Otherwise voice 1 is taken, and its name is stored if a main or second name
// was there before; with neither, the store stays empty.
TEST_F(CSpeechTest, TheSecondLanguageVoiceChosenBeforeIsKeptAtStart)
{
    // English interface: the second-language list holds every voice, the Japanese one first.
    const QString japanese = QStringLiteral("Recording voice (Japanese)");
    const QString english = QStringLiteral("Recording voice (English)");
    struct Case {
        const char* name;
        QString mainName;
        QString secondName;
        QString setting8;
        QString storedSecond;
    };
    const Case cases[] = {
        {"second voice chosen, main voice never", QString(), english, QStringLiteral("2"), english},
        {"both chosen", english, english, QStringLiteral("2"), english},
        {"nothing chosen", QString(), QString(), QStringLiteral("1"), QString()},
        {"main voice chosen only", english, QString(), QStringLiteral("1"), japanese},
        {"second voice gone", QString(), QStringLiteral("gone"), QStringLiteral("1"), japanese},
    };
    platform::SettingsStore& store = platform::settingsStore();
    const QString app = QStringLiteral("ferlane");
    const QString config = QStringLiteral("Config");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        speech.ExitInstance();
        // Both names are deleted first, because the start in the previous case may have written
        // them.
        store.deleteSetting(app, config, QStringLiteral("TTS_Name"));
        store.deleteSetting(app, config, QStringLiteral("TTS_Name_S"));
        if (!c.mainName.isEmpty())
            store.saveSetting(app, config, QStringLiteral("TTS_Name"), c.mainName);
        if (!c.secondName.isEmpty())
            store.saveSetting(app, config, QStringLiteral("TTS_Name_S"), c.secondName);
        // The number 7 is not among the expected results, so a case passes only if the start has
        // really written the setting.
        settings.Set_(Option::SecondVoiceName, QStringLiteral("7"));
        start(QStringLiteral("3"), false);
        ASSERT_TRUE(speech.IsEnable_2ndLang());
        EXPECT_EQ(settings.Get_(Option::SecondVoiceName), c.setting8);
        EXPECT_EQ(store.getSetting(app, config, QStringLiteral("TTS_Name_S")), c.storedSecond);
    }
}

// Each entry begins with the line type, and its outcome follows under a running number that goes
// on across the restart. The part with tone 2 is logged under type 1, the type of a link, and
// without its marker.
TEST_F(CSpeechTest, SpeechLogHasOneLinePerTextThatReachedAVoice)
{
    const QString path = home.path(QStringLiteral("spoken.log"));
    qputenv("FERLANE_SPEECH_LOG", QFile::encodeName(path));
    SpeechLog::ResetForTests();
    start();
    speech.Speak(QStringLiteral("two\r\nlines"), false, 3);
    engine->finish();
    speech.Speak(QStringLiteral("&&pitch;2A"), false, 300);
    engine->finish();
    speech.ExitInstance();
    // The end of a reader's speech is not known to the log, so the outcome is "passed on" instead
    // of "finished".
    startWithReader(10);
    speech.Speak(QStringLiteral("漢字"), false, 0);
    qunsetenv("FERLANE_SPEECH_LOG");
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              QStringLiteral("3\ttwo\\nlines\n#1\tfinished\n1\tA\n#2\tfinished\n0\t漢字\n#3\tpassed on\n"));
}

// Tells the three endings apart: audio that ran out, a text replaced by a later one, which is
// named by its number, and a text stopped without a successor.
TEST_F(CSpeechTest, SpeechLogSaysWhetherEachTextWasHeardToItsEndOrWhatCutIt)
{
    const QString path = home.path(QStringLiteral("outcomes.log"));
    ScopedEnv log("FERLANE_SPEECH_LOG", QFile::encodeName(path));
    SpeechLog::ResetForTests();
    start();
    speech.Speak(QStringLiteral("heard out"), false, 0);
    engine->finish();
    speech.Speak(QStringLiteral("cut by the next"), false, 0);
    speech.Speak(QStringLiteral("stopped"), false, 1);
    speech.SpeakStop(false, 3);
    // Lets the stop take effect before the next text is spoken, so that this text meets a silent
    // engine and the stopped one is logged as plainly cut.
    ASSERT_TRUE(waitUntil([this] { return !engine->isSpeaking(); }));
    speech.Speak(QStringLiteral("after the stop"), false, 0);
    engine->finish();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"0\theard out", "#1\tfinished", "0\tcut by the next", "#2\tcut by #3",
                           "1\tstopped", "#3\tcut", "0\tafter the stop", "#4\tfinished"}));
}

TEST(RecordingEnginePace, ATextLastsItsLengthTimesThePaceAndAStopEndsItAtOnce)
{
    RecordingEngine engine;
    ASSERT_TRUE(engine.start(0));
    engine.setPace(1000);
    // Two characters at 1000 milliseconds each would last two seconds, so one round of events
    // cannot end the text.
    engine.speak(QStringLiteral("ab"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.isSpeaking()) << "two characters at a second each";
    engine.stop();
    ASSERT_TRUE(waitUntil([&] { return !engine.isSpeaking(); }));
    engine.setPace(1);
    // Three characters at 1 millisecond each run out by themselves.
    engine.speak(QStringLiteral("abc"));
    ASSERT_TRUE(waitUntil([&] { return !engine.isSpeaking(); })) << "it ends by itself";
    // The one explicit stop is counted. The second text ended on its own and adds nothing.
    EXPECT_EQ(engine.stopCount(), 1);
}

TEST_F(CSpeechTest, ATextSpokenBeforeAnyEngineIsReadyGoesToTheFirstThatComesUp)
{
    const QString path = home.path(QStringLiteral("spoken.log"));
    ScopedEnv log("FERLANE_SPEECH_LOG", QFile::encodeName(path));
    SpeechLog::ResetForTests();
    engineDelayed = true;
    // The engine exists after this but has not reported ready, so the source stays 1 while texts
    // are held instead of dropped.
    start(QStringLiteral("2"), false);
    EXPECT_EQ(speech.Get_VoiceSourceID(), 1) << "no voice yet, and nothing waited for one";
    speech.Speak(QStringLiteral("first"), false, 0);
    EXPECT_TRUE(speech.Speaking(false));
    EXPECT_EQ(window.indicator, QList<bool>{true});
    // A later text takes the place of the first, as it would have cut it.
    speech.Speak(QStringLiteral("second"), true, 100);
    EXPECT_TRUE(engine->spoken().isEmpty());
    EXPECT_TRUE(speech.IsBlockMode());
    speech.Speak(QStringLiteral("ignored while blocked"), false, 0);

    // Reporting ready changes the source from 1 to 3 and hands over the one held text. The block
    // and the speaking state carry over to the audio and end with it.
    engine->finishStart();
    EXPECT_EQ(speech.Get_VoiceSourceID(), 3);
    EXPECT_EQ(spokenTexts(), QStringList{QStringLiteral("second")});
    EXPECT_EQ(engine->spoken().last().voice, 0) << "the second-language (Japanese) voice says it";
    EXPECT_TRUE(speech.IsBlockMode());
    engine->finish();
    EXPECT_FALSE(speech.IsBlockMode());
    EXPECT_FALSE(speech.Speaking(false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text that was replaced while waiting leaves no entry, and the numbering begins with the
    // one that was spoken.
    EXPECT_EQ(file.readAll(), QByteArray("100\tsecond\n#1\tfinished\n")) << "logged when an engine took it";
}

TEST_F(CSpeechTest, ATextHeldForAnEngineThatIsAbsentEndsItsSpeech)
{
    engineDelayed = true;
    enginePresent = false;
    start(QStringLiteral("3"), true);
    speech.Speak(QStringLiteral("nobody"), true, 0);
    EXPECT_TRUE(speech.IsBlockMode());
    // The delayed start ends with no engine present, so nobody will speak the held text. The
    // speech has to be ended here, or the block would stay with no audio end to lift it.
    engine->finishStart();
    EXPECT_EQ(speech.Get_VoiceSourceID(), 1);
    EXPECT_FALSE(speech.IsBlockMode());
    EXPECT_FALSE(speech.Speaking(false));
    EXPECT_EQ(window.indicator, (QList<bool>{true, false}));
}

TEST_F(CSpeechTest, StoppingDropsATextStillWaitingForAnEngine)
{
    engineDelayed = true;
    start(QStringLiteral("2"), true);
    speech.Speak(QStringLiteral("never heard"), true, 0);
    // Stopping acts on the current source, which is still 1 before the engine is ready. Passing 3
    // would not match it.
    speech.SpeakStop(false, speech.Get_VoiceSourceID());
    EXPECT_FALSE(speech.IsBlockMode());
    EXPECT_FALSE(speech.Speaking(false));
    // The engine comes up as usual and becomes the source, but the dropped text must not be spoken
    // late.
    engine->finishStart();
    EXPECT_EQ(speech.Get_VoiceSourceID(), 3);
    EXPECT_TRUE(engine->spoken().isEmpty());
}

// The stored voice belongs to the slow engine, while the quick one already offers another voice of
// the right language. That voice may be used for now, but it must not overwrite the stored name.
TEST_F(CSpeechTest, AStoredVoiceOfAnEngineStillComingUpIsKeptAndChosenWhenItComes)
{
    const QString stored = QStringLiteral("Recording voice (English)");
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                          QStringLiteral("TTS_Name"), stored);
    RecordingEngine* quick = nullptr;
    CTtsSapi::setEngineFactory([this, &quick] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        auto fast = std::make_unique<RecordingEngine>(4);
        fast->setVoices({{QStringLiteral("fast"), QStringLiteral("Rec"), QStringLiteral("en-us"),
                          QStringLiteral("fast")}});
        fast->setAutoFinish(false);
        quick = fast.get();
        auto slow = std::make_unique<RecordingEngine>(5);
        slow->setAutoFinish(false);
        slow->setStartDelayed(true);
        engine = slow.get();
        engines.push_back(std::move(fast));
        engines.push_back(std::move(slow));
        return engines;
    });
    start(QStringLiteral("3"), false);
    ASSERT_EQ(speech.Get_VoiceSourceID(), 3);
    // The quick engine's voice serves meanwhile. Its name is made of the product and the voice
    // name.
    EXPECT_EQ(speech.Get_Name(1, false), QStringLiteral("Rec fast"));
    const auto storedName = [] {
        return platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                                    QStringLiteral("TTS_Name"));
    };
    // A name that no voice has is overwritten at the start when every engine has reported. Here
    // one is still pending, so it is kept.
    EXPECT_EQ(storedName(), stored) << "the stored voice may still come";

    engine->finishStart();
    speech.Speak(QStringLiteral("hello"), false, 0);
    EXPECT_EQ(spokenTexts(), QStringList{QStringLiteral("hello")});
    // Index 1 is the English voice of the slow engine. It takes over from the quick engine without
    // the user choosing again.
    EXPECT_EQ(engine->spoken().last().voice, 1);
    EXPECT_TRUE(quick->spoken().isEmpty());
    EXPECT_EQ(storedName(), stored);
}

TEST(SpeechLog, FormatShowsLineBreaks)
{
    // A CR with an LF counts as one break, and a CR or LF alone as one each, so the three breaks
    // give three "\n" marks and the entry stays on one line.
    EXPECT_EQ(SpeechLog::Format(105, QStringLiteral("a\rb\nc\r\nd")), QStringLiteral("105\ta\\nb\\nc\\nd"));
}
