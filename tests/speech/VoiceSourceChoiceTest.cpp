// The choice of the voice source and the coordination of the screen readers, with fake
// readers that record every call in one journal, a fake KTOS mutex and a recording engine.
#include "tests/speech/ReaderTestSupport.h"
#include "tests/speech/SpeechFakes.h"
#include "tests/support/WaitUntil.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/DebugLog.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/LibraryLoader.h"
#include "platform/NamedMutex.h"
#include "speech/CSpeech.h"
#include "speech/CTtsSapi.h"
#include "speech/PcTalkerSource.h"
#include "speech/RecordingEngine.h"
#include "speech/VoiceSourceHost.h"

#include <QFile>
#include <QTimer>

#include <map>

namespace {

// One journal is shared by all the fakes of a test, so the order of calls between different
// readers can be checked, not just the calls of each.
struct Journal {
    QStringList lines;
    // Hands over the lines and empties the journal, so the next expectation sees only the calls
    // made since this one. A bare take() therefore serves to throw away the calls of a preparing
    // step.
    QStringList take()
    {
        QStringList out = lines;
        lines.clear();
        return out;
    }
};

QString b(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// The recording part is a template over its base, so plain readers and the wider PC-Talker
// interface share it. Actions go into the journal; questions such as IsActive are answered from
// the fields without a line, so a change in how often they are asked breaks no expectation. The
// journal pointer must be set before the first recorded action, because rec uses it unchecked.
template <typename Base>
struct Recorder : Base {
    QString name;
    Journal* journal = nullptr;
    bool active = false;
    bool pindisp = false;
    int version = 0;
    QString versionText;
    bool failing = false;

    // The throw comes before the append, so a failing call leaves no line in the journal. Only
    // recorded actions fail this way; the questions still answer while failing is set.
    void rec(const QString& what)
    {
        if (failing)
            throw platform::LibraryError("broken library");
        journal->lines.append(name + QLatin1Char('.') + what);
    }
    bool IsActive() override { return active; }
    bool IsSpeaking() override { return false; }
    bool IsActivePindisp() override { return pindisp; }
    void VoiceReset() override { rec(QStringLiteral("reset")); }
    void Speak(const QString& text, int tone, bool shosai) override
    {
        rec(QStringLiteral("speak(%1,%2,%3)").arg(text).arg(tone).arg(b(shosai)));
    }
    int Get_VersionNo() override { return version; }
    QString Get_Version() override { return versionText; }
};

struct FakeReader : Recorder<VoiceSourceAdapter> {
    void Set_ApplicationReadable(bool enable) override { rec(QStringLiteral("readable(%1)").arg(b(enable))); }
};

struct FakePcTalker : Recorder<PcTalkerSource> {
    bool ktos = false;
    // Three different values, so that a mix-up of volume, pitch and speed shows when the initial
    // setting copies them into the options.
    int volume = 4, pitch = 6, speed = 7;
    bool volumeControl = true;
    using PcTalkerSource::Set_ApplicationReadable;
    // The using-declaration above keeps the base's overloads of this name visible; declaring this
    // one alone would hide them.
    void Set_ApplicationReadable(bool e, bool menu) override
    {
        rec(QStringLiteral("readable(%1,%2)").arg(b(e), b(menu)));
    }
    void Set_ExceptEditReadable(bool e, bool menu) override
    {
        rec(QStringLiteral("exceptEdit(%1,%2)").arg(b(e), b(menu)));
    }
    void Set_Subkey(bool e) override { rec(QStringLiteral("subkey(%1)").arg(b(e))); }
    void Set_ClipRead(bool e) override { rec(QStringLiteral("clipread(%1)").arg(b(e))); }
    void Set_BasePitch() override { rec(QStringLiteral("basePitch")); }
    bool IsActiveKtos() override { return ktos; }
    void Set_KtosFullkeyMode(bool e) override { rec(QStringLiteral("fullkey(%1)").arg(b(e))); }
    bool IsKtosFullkeyMode() override { return false; }
    bool IsVolumeControl() override { return volumeControl; }
    int Get_Volume() override { return volume; }
    int Get_Pitch() override { return pitch; }
    int Get_Speed() override { return speed; }
    // The fixed answers from here to the end of the struct are mixed, not all alike, so the
    // initial-setting test, which expects its six options to read 101010, cannot pass when every
    // option gets the same value.
    bool IsShosaiMove() override { return true; }
    bool IsPhoneticMove() override { return false; }
    bool IsShosaiIME() override { return true; }
    bool IsPhoneticIME() override { return true; }
    bool IsNamerakaKakko() override { return false; }
    bool IsNamerakaKigou() override { return true; }
    bool IsNamerakaKuten() override { return false; }
};

// Hook changes go into the same journal as the reader calls, which lets a test prove that the
// hooks go off before a reader is activated and on again after it.
struct FakeVsHost : VoiceSourceHost {
    Journal* journal = nullptr;
    bool hooked = false;
    bool dialogClosed = true;
    void SetEnable_Hook(bool enable) override { journal->lines.append(QStringLiteral("hooks(%1)").arg(b(enable))); }
    bool IsTextBoxHooked() const override { return hooked; }
    bool IsDialogClosed() const override { return dialogClosed; }
};

// Fixture with one CSpeech wired to fake readers, a fake mutex service and a recording engine.
// SetUp publishes the members through global pointers and factories but does not start speech: a
// test first says which readers run, then calls start, or builds a CSpeech of its own and calls
// attach.
class VoiceSourceChoiceTest : public ReaderTestBase {
protected:
    void SetUp() override
    {
        ReaderTestBase::SetUp();
        home.writeFixtureCaption(QStringLiteral("ja"));
        home.writeFixtureCaption(QStringLiteral("en"));
        settings.InitInstance();
        GlobalDef::g_Settings = &settings;
        ASSERT_TRUE(strings.InitInstance());
        GlobalDef::g_StringTable = &strings;
        // The lambda reads enginePresent each time it is called, so a test decides before
        // InitInstance whether an engine is there. The engine pointer is only borrowed: the
        // returned list owns the object, and each further call of the factory points it at the
        // newest engine.
        CTtsSapi::setEngineFactory([this] {
            std::vector<std::unique_ptr<TtsEngine>> engines;
            auto e = std::make_unique<RecordingEngine>(5);
            e->setPresent(enginePresent);
            engine = e.get();
            engines.push_back(std::move(e));
            return engines;
        });
        auto m = std::make_unique<platform::FakeMutexService>();
        // The raw pointer is taken before ownership moves to the platform layer; it must not be
        // used after TearDown replaces the service.
        mutexes = m.get();
        platform::setMutexService(std::move(m));
        log.Initialize(home.path(), true, 7);
        GlobalDef::g_DebugLog = &log;
        // The names carry the reader ids, so a journal line such as r10.reset tells which reader
        // was called. The PC-Talker fake is not in this map and is set up separately below.
        for (auto& [id, r] : readers) {
            r.journal = &journal;
            r.name = QStringLiteral("r%1").arg(id);
        }
        pc.journal = &journal;
        pc.name = QStringLiteral("pc");
        vsHost.journal = &journal;
    }
    void TearDown() override
    {
        // Speech ends first, while the settings, strings, log, mutex service and readers it may
        // still call are in place. Then the factory, which captures this fixture, and the global
        // pointers to its members are cleared, so nothing keeps pointing at a destroyed test
        // object.
        speech.ExitInstance();
        CTtsSapi::setEngineFactory({});
        platform::setMutexService(nullptr);
        GlobalDef::g_Settings = nullptr;
        GlobalDef::g_StringTable = nullptr;
        GlobalDef::g_DebugLog = nullptr;
        GlobalDef::g_DebugMode = false;
        ReaderTestBase::TearDown();
    }
    // Must run before InitInstance, since the voice source is already chosen there by asking the
    // adapters. The adapters are passed as plain pointers into the fixture, which has to outlive
    // the CSpeech.
    void attach(CSpeech& s)
    {
        s.Set_VoiceSourceHost(&vsHost);
        for (auto& [id, r] : readers)
            s.Set_Adapter(id, &r);
        s.Set_Adapter(5, &pc);
    }
    // Running readers must be marked active before this call. The journal is emptied at the end,
    // so tests see only what they trigger themselves. A failed assertion here leaves only this
    // helper, not the calling test, and then the journal is not emptied.
    void start(const QString& source)
    {
        settings.Set_(Option::SpeechOutput, source);
        attach(speech);
        ASSERT_TRUE(speech.InitInstance(&timer, true));
        journal.take();
    }
    // Reads the hand-over states back from the log file in the order written. Each line is cut
    // from the mark onward and trimmed, so whatever the log puts before it does not matter. A file
    // that cannot be opened gives an empty list.
    QStringList ktcLines() const
    {
        QStringList lines;
        QFile f(log.LogPath());
        if (f.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n')))
                if (line.contains(QLatin1String("ktc_full=")))
                    lines.append(line.mid(line.indexOf(QLatin1String("ktc_full="))).trimmed());
        return lines;
    }

    CSettings settings;
    CStringTable strings;
    DebugLog log;
    bool enginePresent = true;
    RecordingEngine* engine = nullptr;
    platform::FakeMutexService* mutexes = nullptr;
    Journal journal;
    // A map keeps its elements at fixed addresses, so the pointers given to CSpeech stay good, and
    // it is walked in rising id order.
    std::map<int, FakeReader> readers{{4, {}}, {7, {}}, {8, {}}, {9, {}}, {10, {}}};
    FakePcTalker pc;
    FakeVsHost vsHost;
    QTimer timer;
    // Declared last so that it is destroyed first, before the timer, readers and journal that it
    // has been given pointers to.
    CSpeech speech;
};

// Each row starts a fresh CSpeech. Setting 2 is the automatic choice, 3 the speech engine, and 1
// the result when no source can be used. The automatic rows fix an order: 4 wins over 5, 5 over 7,
// and 7 over 10. A reader chosen by hand that is not running gives 1 even with the engine present:
// setting 8 with nothing running does not fall back to 3.
TEST_F(VoiceSourceChoiceTest, ChoiceTable)
{
    const struct {
        const char* setting;
        std::map<int, int> running;  // reader id -> version (PC-Talker)
        bool engine;
        int expected;
    } cases[] = {
        {"2", {}, true, 3},
        {"2", {}, false, 1},
        {"2", {{4, 0}, {10, 0}, {5, 6}}, true, 4},
        {"2", {{5, 5}}, true, 3},  // PC-Talker 5 is not chosen automatically
        {"2", {{5, 5}}, false, 1},
        {"2", {{5, 6}, {7, 0}}, true, 5},
        {"2", {{7, 0}, {10, 0}}, true, 7},
        {"2", {{10, 0}}, false, 10},
        {"2", {{8, 0}, {9, 0}}, true, 3},  // Catwalk and xpNavo never automatically
        {"5", {{5, 5}}, true, 5},  // chosen by hand: no version test
        {"8", {}, true, 1},
        {"8", {{8, 0}}, true, 8},
        {"9", {{9, 0}}, false, 9},
        {"10", {{4, 0}}, true, 1},
        {"3", {{4, 0}}, true, 3},
        {"3", {}, false, 1},
        {"6", {}, true, 3},  // a stored 6 is read as automatic
        {"11", {{4, 0}}, true, 1},
        {"x", {{4, 0}}, true, 1},  // not a number: nothing changes
    };
    for (const auto& c : cases) {
        // Every reader is set again for every row, so none stays active from the row before.
        for (auto& [id, r] : readers)
            r.active = c.running.count(id) > 0;
        pc.active = c.running.count(5) > 0;
        // The version is looked up only when id 5 is in the row, because at() throws on a missing
        // key.
        pc.version = pc.active ? c.running.at(5) : 0;
        enginePresent = c.engine;
        settings.Set_(Option::SpeechOutput, QLatin1String(c.setting));
        CSpeech s;
        attach(s);
        ASSERT_TRUE(s.InitInstance(nullptr, true));
        EXPECT_EQ(s.Get_VoiceSourceID(), c.expected) << "setting " << c.setting << " engine " << c.engine;
        s.ExitInstance();
    }
    // The last row's value is still stored: a setting that is not a number is passed over but not
    // overwritten.
    EXPECT_EQ(settings.Get_(Option::SpeechOutput), QStringLiteral("x"));
}

TEST_F(VoiceSourceChoiceTest, ChangeLetsTheOldSourceGoAndTakesTheNewOne)
{
    // The reader has to run before it is chosen by hand, otherwise the change would end at source
    // 1.
    readers[10].active = true;
    start(QStringLiteral("3"));
    ASSERT_EQ(speech.Get_VoiceSourceID(), 3);
    settings.Set_(Option::SpeechOutput, QStringLiteral("10"));
    speech.Change_VoiceSource();
    EXPECT_EQ(speech.Get_VoiceSourceID(), 10);
    // The old source's release check, the hooks rebuilt around the new source's activation
    // with its KTOS hand-over.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("r10.readable(1)"), QStringLiteral("pc.fullkey(0)"),
                                           QStringLiteral("hooks(0)"), QStringLiteral("r10.reset"),
                                           QStringLiteral("r10.readable(0)"), QStringLiteral("pc.fullkey(1)"),
                                           QStringLiteral("hooks(1)")}));
    EXPECT_TRUE(speech.IsAllSpeakSR());
    EXPECT_TRUE(speech.IsEditReadSR());
    EXPECT_EQ(settings.Get_(Option::SpeechOutput), QStringLiteral("10"));

    speech.Change_VoiceSource();  // the same outcome: no reader is touched, the hooks stay
    EXPECT_TRUE(journal.take().isEmpty());
}

TEST_F(VoiceSourceChoiceTest, ActivationWithADialogTitleSpeaksItAndLeavesTheMutexAlone)
{
    pc.active = true;
    pc.version = 6;
    start(QStringLiteral("3"));
    speech.Do_ReadTimer();
    speech.Do_ReadTimer();  // the hand-over of the start is over
    ASSERT_FALSE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    // Drops what was spoken during the start, so the check below can only be met by the
    // activation.
    engine->clearSpoken();
    speech.Do_Active(QStringLiteral("検索"));
    // PC-Talker runs but is not the source, so activation silences it: it is stopped first and
    // then told not to read. No fullkey line follows, because an activation with a title starts no
    // KTOS hand-over.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("pc.subkey(0)"), QStringLiteral("pc.clipread(0)"),
                                           QStringLiteral("pc.reset"), QStringLiteral("pc.readable(0,0)")}));
    ASSERT_FALSE(engine->spoken().isEmpty());
    EXPECT_EQ(engine->spoken().last().text, fixtureString(Caption::ProgramName) + QStringLiteral(", 検索"));
    EXPECT_EQ(speech.KtcState(), 0);
    EXPECT_FALSE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
}

TEST_F(VoiceSourceChoiceTest, KtosHandOverHoldsTheMutexForTwoTicks)
{
    pc.active = true;
    pc.version = 6;
    start(QStringLiteral("5"));
    // An empty title is what makes this activation start the hand-over; compare the test above,
    // where a title leaves the state at 0.
    speech.Do_Active(QString());
    EXPECT_EQ(speech.KtcState(), 1);
    EXPECT_TRUE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    EXPECT_EQ(journal.take().last(), QStringLiteral("pc.fullkey(1)"));
    speech.Do_ReadTimer();
    EXPECT_TRUE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    speech.Do_ReadTimer();
    EXPECT_FALSE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    EXPECT_EQ(speech.KtcState(), 0);
    speech.Do_ReadTimer();
    // State 1 is logged when the mutex is taken and state 2 on the second tick, when it is
    // released. The third tick finds nothing pending and adds no line.
    EXPECT_EQ(ktcLines(), (QStringList{QStringLiteral("ktc_full=1"), QStringLiteral("ktc_full=2")}));
}

TEST_F(VoiceSourceChoiceTest, ReactivationWhileAHandOverIsPendingReleasesFirst)
{
    pc.active = true;
    pc.version = 6;
    start(QStringLiteral("5"));
    speech.Do_Active(QString());
    speech.Do_ReadTimer();
    // One tick of the first hand-over has passed. If its count were carried on, the next tick
    // would already free the mutex; the check after that tick shows that it is still held.
    speech.Do_Active(QString());
    EXPECT_EQ(speech.KtcState(), 1);
    speech.Do_ReadTimer();  // the new hand-over counts from its own start
    EXPECT_TRUE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    speech.Do_ReadTimer();
    EXPECT_FALSE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    // The first hand-over was cut short after one tick, so it leaves a 1 with no 2; only the
    // second runs to its end.
    EXPECT_EQ(ktcLines(),
              (QStringList{QStringLiteral("ktc_full=1"), QStringLiteral("ktc_full=1"), QStringLiteral("ktc_full=2")}));
    // A later release check finds the mutex free again.
    journal.take();
    speech.Do_NonActive(false, QString(), false);
    EXPECT_EQ(journal.take().last(), QStringLiteral("pc.fullkey(0)"));
    EXPECT_FALSE(mutexes->isOwned(QStringLiteral("_ROVIRI_KTC_")));
}

TEST_F(VoiceSourceChoiceTest, MutexHeldElsewhereLeavesFullKeyModeAsItIs)
{
    pc.active = true;
    pc.version = 6;
    start(QStringLiteral("5"));
    // Set after the start, so that only the calls below meet the taken mutex.
    mutexes->setHeldElsewhere(QStringLiteral("_ROVIRI_KTC_"), true);
    speech.Do_Active(QString());
    EXPECT_EQ(speech.KtcState(), 0);
    EXPECT_FALSE(journal.take().contains(QStringLiteral("pc.fullkey(1)")));
    // With false as the last argument the release needs the mutex as well, so full-key mode is not
    // touched while someone else holds it.
    speech.Do_NonActive(false, QString(), false);
    EXPECT_FALSE(journal.take().contains(QStringLiteral("pc.fullkey(0)")));
    // At the program's end full-key mode goes back without the mutex.
    speech.Do_NonActive(false, QString(), true);
    EXPECT_EQ(journal.take().last(), QStringLiteral("pc.fullkey(0)"));
}

TEST_F(VoiceSourceChoiceTest, LeavingTheProgramLetsEveryRunningReaderReadAgain)
{
    readers[4].active = readers[7].active = readers[9].active = true;
    pc.active = true;
    start(QStringLiteral("3"));
    speech.Do_NonActive(true, QStringLiteral("Editor"), true);
    // Readers come in id order with PC-Talker last. 4 and 7 also speak the title, 7 is reset after
    // it, and 9 is only allowed to read again. 8 and 10 are not running and get no call.
    // PC-Talker's version is 0 here, so running is enough for it to be released.
    EXPECT_EQ(journal.take(),
              (QStringList{QStringLiteral("r4.readable(1)"), QStringLiteral("r4.speak(Editor,0,0)"),
                           QStringLiteral("r7.readable(1)"), QStringLiteral("r7.speak(Editor,0,0)"),
                           QStringLiteral("r7.reset"), QStringLiteral("r9.readable(1)"),
                           QStringLiteral("pc.basePitch"), QStringLiteral("pc.subkey(1)"),
                           QStringLiteral("pc.clipread(1)"), QStringLiteral("pc.reset"),
                           QStringLiteral("pc.readable(1,1)"), QStringLiteral("pc.speak(Editor,0,0)"),
                           QStringLiteral("pc.fullkey(0)")}));
}

TEST_F(VoiceSourceChoiceTest, AltTabAndAltRelease)
{
    readers[4].active = readers[8].active = true;
    start(QStringLiteral("4"));
    speech.Do_OnAltTab();
    // Only the other running reader is let read; the source itself, 4, gets no call.
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("r8.readable(1)")});

    readers[4].active = readers[8].active = false;
    pc.active = true;
    // The state goes in by reference and is changed only when a reader that counts is running: it
    // stays 1 with PC-Talker alone and becomes 0 once reader 7 runs too.
    int state = 1;
    speech.Do_OnAltRelease(state);
    EXPECT_EQ(state, 1);  // PC-Talker alone does not count
    readers[7].active = true;
    speech.Do_OnAltRelease(state);
    EXPECT_EQ(state, 0);
}

TEST_F(VoiceSourceChoiceTest, TextBoxHookLetsEditReadingReadersReadAndSwitchesFullKeyMode)
{
    readers[7].active = readers[10].active = true;
    start(QStringLiteral("3"));
    speech.Do_HookTextBox();
    // With the speech engine as source, both readers are stopped and silenced. Full-key mode is
    // switched off last, even though PC-Talker is not marked as running.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("r7.reset"), QStringLiteral("r7.readable(0)"),
                                           QStringLiteral("r10.reset"), QStringLiteral("r10.readable(0)"),
                                           QStringLiteral("pc.fullkey(0)")}));
    speech.Do_UnhookTextBox();
    EXPECT_EQ(journal.take().last(), QStringLiteral("pc.fullkey(1)"));

    settings.Set_(Option::SpeechOutput, QStringLiteral("10"));
    speech.Change_VoiceSource();
    journal.take();
    speech.Do_HookTextBox();
    // With reader 10 as source the same hook does the opposite: both running readers are allowed
    // to read, and neither is reset.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("r7.readable(1)"), QStringLiteral("r10.readable(1)"),
                                           QStringLiteral("pc.fullkey(0)")}));
    // While a box is hooked, activation lets the edit-reading reader read.
    vsHost.hooked = true;
    vsHost.dialogClosed = false;
    speech.Do_Active(QStringLiteral("x"));
    // The journal is kept in a variable because take() empties it and two lines are looked for.
    // Their order is left open.
    const QStringList calls = journal.take();
    EXPECT_TRUE(calls.contains(QStringLiteral("r10.readable(1)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("r7.readable(1)")));
}

TEST_F(VoiceSourceChoiceTest, MessageBoxFocusSilencesPcTalkerUnlessItIsTheSource)
{
    pc.active = true;
    pc.version = 6;
    readers[10].active = true;
    start(QStringLiteral("3"));
    speech.Do_GotFocus();
    speech.Do_LostFocus();
    // Both focus calls are checked as one list. The running reader 10 does not appear, so the
    // message box concerns PC-Talker alone.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("pc.reset"), QStringLiteral("pc.readable(0,0)"),
                                           QStringLiteral("pc.readable(0,0)")}));
    settings.Set_(Option::SpeechOutput, QStringLiteral("10"));
    speech.Change_VoiceSource();
    journal.take();
    speech.Do_LostFocus();
    // With a reader as source, losing the focus uses the call that excepts edit fields instead of
    // silencing PC-Talker altogether.
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("pc.exceptEdit(0,1)")});
    settings.Set_(Option::SpeechOutput, QStringLiteral("5"));
    speech.Change_VoiceSource();
    journal.take();
    speech.Do_GotFocus();
    speech.Do_LostFocus();
    // When PC-Talker is the source itself, neither focus change may touch it, or it would be
    // silenced while it has to speak.
    EXPECT_TRUE(journal.take().isEmpty());
}

TEST_F(VoiceSourceChoiceTest, BlockingSilencesPcTalkerElseFocusTalkAndPassesOverFailures)
{
    readers[7].active = true;
    pc.active = true;
    start(QStringLiteral("3"));
    speech.Block_SRVoice();
    // Reader 7 runs too but is not reset: it is turned to only when PC-Talker is not running, as
    // the next step shows.
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("pc.reset")});
    pc.active = false;
    speech.Block_SRVoice();
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("r7.reset")});
    readers[7].failing = true;
    speech.Block_SRVoice();  // a broken library is passed over
    // Switched back before reader 7 becomes the source, so that the change below meets a working
    // library.
    readers[7].failing = false;

    settings.Set_(Option::SpeechOutput, QStringLiteral("7"));
    speech.Change_VoiceSource();
    journal.take();
    speech.Block_SRVoice();
    // The reader is now the source, so blocking must leave it alone.
    EXPECT_TRUE(journal.take().isEmpty());
}

TEST_F(VoiceSourceChoiceTest, InitialSettingTakesPcTalkersOwnSettings)
{
    pc.active = true;
    pc.version = 5;
    start(QStringLiteral("2"));
    speech.Do_InitialSetting();
    // PC-Talker 5 is never picked automatically, so the initial setting stores the speech engine,
    // 3, and takes over PC-Talker's values for it.
    EXPECT_EQ(settings.Get_(Option::SpeechOutput), QStringLiteral("3"));
    EXPECT_EQ(speech.Get_VoiceSourceID(), 3);
    EXPECT_EQ(settings.Get_(Option::MainVolume), QStringLiteral("4"));
    EXPECT_EQ(settings.Get_(Option::MainPitch), QStringLiteral("6"));
    EXPECT_EQ(settings.Get_(Option::MainSpeed), QStringLiteral("7"));
    // The six options are joined into one string, so a single comparison covers them and a failure
    // shows which place is wrong.
    EXPECT_EQ(settings.Get_(Option::CaretReadingStyle) + settings.Get_(Option::CaretDetail) + settings.Get_(Option::InputTextDetail) + settings.Get_(Option::Brackets) + settings.Get_(Option::OtherSymbols) +
                  settings.Get_(Option::Punctuation),
              QStringLiteral("101010"));

    pc.version = 6;
    speech.Do_InitialSetting();
    // For version 6 the automatic setting is stored, not 5; the source still becomes 5, because
    // the automatic choice accepts this version.
    EXPECT_EQ(settings.Get_(Option::SpeechOutput), QStringLiteral("2"));
    EXPECT_EQ(speech.Get_VoiceSourceID(), 5);
}

TEST_F(VoiceSourceChoiceTest, InitialSettingForOtherReaders)
{
    const struct {
        int reader;
        const char* setting15;
    } cases[] = {{4, "2"}, {7, "2"}, {10, "2"}, {8, "1"}, {9, "1"}};
    for (const auto& c : cases) {
        for (auto& [id, r] : readers)
            r.active = id == c.reader;
        // Put back before each case, so that a value written by the case before cannot make this
        // one pass.
        settings.Set_(Option::EchoMode, QStringLiteral("0"));
        CSpeech s;
        attach(s);
        ASSERT_TRUE(s.InitInstance(nullptr, true));
        s.Do_InitialSetting();
        EXPECT_EQ(settings.Get_(Option::EchoMode), QLatin1String(c.setting15)) << c.reader;
        s.ExitInstance();
    }
}

TEST_F(VoiceSourceChoiceTest, ReaderNameAndJaws)
{
    start(QStringLiteral("3"));
    EXPECT_EQ(speech.Get_SR_Name(), QString());
    // A window of this class is enough for JAWS to count as running. Its version cannot be found
    // out, so question marks take the place of the numbers.
    windows->windows = {{QStringLiteral("JFWUI2"), {}}};
    EXPECT_TRUE(speech.IsActive_JAWS());
    EXPECT_EQ(speech.Get_SR_Name(), QStringLiteral("JAWS ?.?.?.?"));
    // A process whose program file gives no version leads to the same question marks, not to an
    // empty name.
    processes({QStringLiteral("/x/JFW.exe")});
    EXPECT_EQ(speech.Get_Version_JAWS(), QStringLiteral("JAWS ?.?.?.?"));

    readers[7].active = true;
    readers[7].versionText = QStringLiteral("FocusTalk3.21");
    pc.active = true;
    pc.versionText = QStringLiteral("PC-Talker7 (6.13)");
    pc.ktos = true;
    // Reader 7 is running and the JAWS window is still listed, yet PC-Talker's name is the one
    // returned, with the KTOS note added because ktos is set.
    EXPECT_EQ(speech.Get_SR_Name(), QStringLiteral("PC-Talker7 (6.13) with KTOS"));
    EXPECT_TRUE(speech.IsActive(102));
}

TEST_F(VoiceSourceChoiceTest, BrailleQuestionFollowsOnlyASpeakAllSource)
{
    readers[10].active = true;
    readers[10].pindisp = true;
    start(QStringLiteral("3"));
    // Reader 10 reports a braille display, but the answer stays false while the speech engine is
    // the source. It turns true below without any change to the reader, only by making it the
    // source.
    EXPECT_FALSE(speech.IsActive(101));
    EXPECT_FALSE(speech.IsActive(55));
    EXPECT_EQ(speech.Get_ListMaxLength(), 255);
    settings.Set_(Option::SpeechOutput, QStringLiteral("10"));
    speech.Change_VoiceSource();
    EXPECT_TRUE(speech.IsActive(101));
}

TEST_F(VoiceSourceChoiceTest, RealAdaptersWithoutTheirLibrariesLeaveTheSpeechEngine)
{
    ScopedEnv path("LD_LIBRARY_PATH", "/nonexistent");
    settings.Set_(Option::SpeechOutput, QStringLiteral("2"));
    // No attach here: this CSpeech keeps its own adapters instead of the fakes. The engine still
    // comes from the fixture's factory, so the automatic choice ends at 3.
    CSpeech s;
    ASSERT_TRUE(s.InitInstance(nullptr, true));
    EXPECT_EQ(s.Get_VoiceSourceID(), 3);
    EXPECT_FALSE(s.IsActive(5));
    EXPECT_FALSE(s.IsActive(102));
    EXPECT_EQ(s.Get_SR_Name(), QString());
    s.ExitInstance();
}

}  // namespace

namespace {

TEST_F(VoiceSourceChoiceTest, ABrokenReaderLibraryDoesNotStopTheSpeakingPoll)
{
    readers[10].active = true;
    start(QStringLiteral("10"));
    speech.Speak(QStringLiteral("text"), false, 0);
    // Speaking is reported right after Speak although the fake's IsSpeaking returns false: the
    // state stays set until a poll clears it.
    EXPECT_TRUE(speech.Speaking(false));
    struct Throwing : FakeReader {
        bool IsSpeaking() override { throw platform::LibraryError("gone"); }
    };
    Throwing broken;
    broken.journal = &journal;
    broken.active = true;
    // Swapped in while speech counts as running, so the next poll meets the throwing IsSpeaking.
    // The error must be caught inside the poll and end the speaking state, or the wait below would
    // not succeed.
    speech.Set_Adapter(10, &broken);
    timer.start(1);
    EXPECT_TRUE(waitUntil([&] { return !speech.Speaking(false); }));
    // The throwing reader is a local object, and TearDown calls ExitInstance after it is gone, so
    // the fixture's own reader has to be put back first.
    speech.Set_Adapter(10, &readers[10]);
}

}  // namespace
