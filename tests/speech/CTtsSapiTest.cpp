// The engine wrapper over recording engines of both families.
#include "tests/speech/SpeechFakes.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "speech/CSpeech.h"
#include "speech/CTtsSapi.h"
#include "speech/RecordingEngine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The language comes before the product here, unlike in TtsVoice itself. Without an id the name
// serves as one, so a voice with an empty name needs an explicit id to have any.
TtsVoice voice(const QString& name, const QString& lang, const QString& product = QStringLiteral("Rec"),
               const QString& id = QString())
{
    return {name, product, lang, id.isEmpty() ? name : id};
}

// A test fills modes for a family 4 engine and tokens for a family 5 engine, then calls
// InitInstance(). A list left unset means that the family has no engine at all, not one without
// voices.
class CTtsSapiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.InitInstance();
        GlobalDef::g_Settings = &settings;
        // Runs when the engines are created and copies the two lists then, so later changes to
        // modes or tokens do not reach an existing engine. The family 4 engine goes in first.
        CTtsSapi::setEngineFactory([this] {
            std::vector<std::unique_ptr<TtsEngine>> engines;
            if (modes) {
                auto e = std::make_unique<RecordingEngine>(4);
                e->setVoices(*modes);
                e->setAutoFinish(false);
                // The vector takes the engine over. This pointer serves the test for looking at
                // the engine and for ending its audio.
                sapi4 = e.get();
                engines.push_back(std::move(e));
            }
            if (tokens) {
                auto e = std::make_unique<RecordingEngine>(5);
                e->setVoices(*tokens);
                e->setAutoFinish(false);
                sapi5 = e.get();
                engines.push_back(std::move(e));
            }
            return engines;
        });
    }
    // The factory captures this fixture and is kept in a static place, so it is removed before the
    // fixture goes.
    void TearDown() override
    {
        CTtsSapi::setEngineFactory({});
        GlobalDef::g_Settings = nullptr;
    }

    TempHome home;
    CSettings settings;
    std::optional<QList<TtsVoice>> modes;
    std::optional<QList<TtsVoice>> tokens;
    RecordingEngine* sapi4 = nullptr;
    RecordingEngine* sapi5 = nullptr;
    CTtsSapi tts;
};

}  // namespace

TEST_F(CTtsSapiTest, NoEnginesGiveEmptyListsAndSpeakNothing)
{
    // In these tests the result tells whether the second list got a voice. It is false here, and
    // also where only the main list is filled.
    EXPECT_FALSE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    EXPECT_EQ(tts.Get_Num(0), 0);
    EXPECT_EQ(tts.Get_Num(1), 0);
    EXPECT_FALSE(tts.Speak(0, QStringLiteral("x"), 0, true, true));
    EXPECT_EQ(tts.Get_Name(0, 1), QString());
}

// List 0 is the main one and list 1 the second. Entries are numbered from 1, family 4 comes before
// family 5, and a family 4 name carries its product in front, as in "Rec ja4".
TEST_F(CTtsSapiTest, LanguageFiltersOfBothFamilies)
{
    modes = QList<TtsVoice>{voice(QStringLiteral("ja4"), QStringLiteral("ja")),
                            voice(QStringLiteral("us4"), QStringLiteral("en-us"))};
    tokens = QList<TtsVoice>{voice(QStringLiteral("Sample TTS Voice"), QStringLiteral("en-US")),
                             voice(QStringLiteral("jp5"), QStringLiteral("ja")),
                             voice(QStringLiteral("gb5"), QStringLiteral("en-gb-x-rp")),
                             voice(QStringLiteral("dt5"), QStringLiteral("ja"), QStringLiteral("Rec"),
                                   QStringLiteral("HKLM\\Tokens\\DTalker_1")),
                             voice(QStringLiteral("fr5"), QStringLiteral("fr"))};
    // Japanese interface: both families' voices are taken by their language, whichever form
    // of the identifier ("1041", "411", "409") the filter holds.
    EXPECT_TRUE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    // Of the Japanese voices, ja4 and jp5 are taken. dt5 is left out although its language fits,
    // so it is its id that keeps it off the filtered list.
    ASSERT_EQ(tts.Get_Num(0), 2);
    EXPECT_EQ(tts.Get_Name(0, 1), QStringLiteral("Rec ja4"));
    EXPECT_EQ(tts.Get_Name(0, 2), QStringLiteral("jp5"));
    // The sample voice is left out of the filtered English list. "en-gb-x-rp" is accepted as
    // British English in spite of its extra parts, and the French voice fits neither filter.
    ASSERT_EQ(tts.Get_Num(1), 2);
    EXPECT_EQ(tts.Get_Name(1, 1), QStringLiteral("Rec us4")) << "an English mode reaches the English list";
    EXPECT_EQ(tts.Get_Name(1, 2), QStringLiteral("gb5"));
    // A number past the end gives an empty name.
    EXPECT_EQ(tts.Get_Name(1, 3), QString());
    EXPECT_EQ(tts.Get_ProductName(0, 1), QStringLiteral("Rec"));
    EXPECT_EQ(tts.Get_ProductName(0, 2), QString()) << "a family 5 entry has no product name";

    // English interface: list 1 has no filter and takes everything, sample voice included;
    // it serves the Japanese lines, so its Japanese voices come first.
    EXPECT_TRUE(tts.InitInstance(CSpeech::kEnglishIds, QString(), false));
    ASSERT_EQ(tts.Get_Num(0), 2);
    EXPECT_EQ(tts.Get_Name(0, 1), QStringLiteral("Rec us4"));
    EXPECT_EQ(tts.Get_Name(0, 2), QStringLiteral("gb5"));
    // Two voices of family 4 and five of family 5 make seven. The Japanese ones lead within their
    // own family, not across both, so "Rec us4" still stands before "jp5".
    ASSERT_EQ(tts.Get_Num(1), 7);
    const QStringList second = {QStringLiteral("Rec ja4"), QStringLiteral("Rec us4"),
                                QStringLiteral("jp5"),     QStringLiteral("dt5"),
                                QStringLiteral("Sample TTS Voice"), QStringLiteral("gb5"),
                                QStringLiteral("fr5")};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(tts.Get_Name(1, i), second.at(i - 1)) << i;
}

TEST_F(CTtsSapiTest, VoicesWithoutANameAreNotListedAndTheFiltersFirstLanguageLeads)
{
    modes = QList<TtsVoice>{voice(QStringLiteral("caribbean"), QStringLiteral("en-029")),
                            voice(QString(), QStringLiteral("en-us"), QStringLiteral("Rec"),
                                  QStringLiteral("nameless")),
                            voice(QStringLiteral("scotland"), QStringLiteral("en-gb-scotland")),
                            voice(QStringLiteral("america"), QStringLiteral("en-us")),
                            voice(QStringLiteral("japanese"), QStringLiteral("ja"))};
    tokens = QList<TtsVoice>{voice(QString(), QStringLiteral("ja"), QStringLiteral("Rec"),
                                   QStringLiteral("nameless5")),
                             voice(QStringLiteral("gb"), QStringLiteral("en-gb")),
                             voice(QStringLiteral("us"), QStringLiteral("en-us"))};
    EXPECT_TRUE(tts.InitInstance(CSpeech::kEnglishIds, QString(), false));
    // "409" comes first in the English filter: the default voice speaks American English.
    const QStringList first = {QStringLiteral("Rec america"), QStringLiteral("Rec scotland"),
                               QStringLiteral("Rec caribbean"), QStringLiteral("us"),
                               QStringLiteral("gb")};
    // Within a family the order follows the filter rather than the engine: american, then British,
    // then Caribbean English. The families are not mixed, so the American family 5 voice comes
    // fourth.
    ASSERT_EQ(tts.Get_Num(0), first.size());
    for (int i = 1; i <= first.size(); ++i)
        EXPECT_EQ(tts.Get_Name(0, i), first.at(i - 1)) << i;
    // Four named voices of family 4 and two of family 5. The nameless ones are missing even from
    // the list without a filter.
    ASSERT_EQ(tts.Get_Num(1), 6);
    EXPECT_EQ(tts.Get_Name(1, 1), QStringLiteral("Rec japanese"));
    // A nameless family 4 voice would appear as its product followed by nothing, so trimming such
    // an entry would leave "Rec".
    for (int i = 1; i <= tts.Get_Num(1); ++i)
        EXPECT_FALSE(tts.Get_Name(1, i).trimmed() == QStringLiteral("Rec")) << i;
}

// The id is a number and the filter entries are texts: 0x411 is 1041 in decimal, so either
// spelling fits it. The result is the position in the filter, which also ranks the voices, or -1
// for no match.
TEST(CTtsSapiHelpers, FilterIndexComparesDecimalAndHexadecimalForms)
{
    const QStringList japanese = CSpeech::kJapaneseIds.split(QLatin1Char(','));
    const QStringList english = CSpeech::kEnglishIds.split(QLatin1Char(','));
    struct Case {
        int id;
        const QStringList* filter;
        int index;
    };
    for (const Case c : {Case{0x411, &japanese, 1}, Case{0x409, &english, 0},
                         Case{0xc09, &english, 2}, Case{0x2c09, &english, 10},
                         Case{0x409, &japanese, -1}, Case{0x411, &english, -1},
                         Case{0, &english, -1}}) {
        EXPECT_EQ(CTtsSapi::FilterIndex(c.id, *c.filter), c.index) << std::hex << c.id;
    }
}

// Selecting a main voice sets the product code and makes the second list choose its voice afresh.
// The code is 2 for the first product and 1 for the second.
TEST_F(CTtsSapiTest, SelectingAProductSetsItsCodeAndResetsTheSecondList)
{
    modes = QList<TtsVoice>{voice(QStringLiteral("a"), QStringLiteral("ja"), QStringLiteral("Document Talker")),
                            voice(QStringLiteral("b"), QStringLiteral("ja"), QStringLiteral("ProTALKER"))};
    tokens = QList<TtsVoice>{voice(QStringLiteral("e1"), QStringLiteral("en-US")),
                             voice(QStringLiteral("e2"), QStringLiteral("en-US"))};
    // List number 2 means e2, which is index 1 in the family 5 engine.
    settings.Set_(Option::SecondVoiceName, QStringLiteral("2"));
    ASSERT_TRUE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    tts.Select_(0, 1);
    EXPECT_EQ(tts.Get_TTSID(), 2);
    tts.Select_(0, 2);
    EXPECT_EQ(tts.Get_TTSID(), 1);
    tts.Select_(0, 3);  // outside the list: nothing
    EXPECT_EQ(tts.Get_TTSID(), 1);
    // The rejected number leaves the engine's own selection alone as well: entry 2 of the list is
    // index 1 there.
    EXPECT_EQ(sapi4->selected(), 1);

    // The next second-language text first selects the voice of the SecondVoiceName setting.
    ASSERT_TRUE(tts.Speak(1, QStringLiteral("hello"), 0, true, true));
    EXPECT_EQ(sapi5->selected(), 1);
    EXPECT_TRUE(tts.IsSapi5());
    EXPECT_TRUE(tts.Speaking(1, false)) << "speaking from Speak on, before the engine starts";
    sapi5->finish();
    EXPECT_FALSE(tts.Speaking(1, false));
}

TEST_F(CTtsSapiTest, LevelsMapOntoEachFamily)
{
    modes = QList<TtsVoice>{voice(QStringLiteral("a"), QStringLiteral("ja"))};
    tokens = QList<TtsVoice>{voice(QStringLiteral("b"), QStringLiteral("ja"))};
    // Both voices are Japanese, so the main list has two entries, one of each family, and the
    // second list is empty.
    ASSERT_FALSE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    sapi4->setRange(TtsEngine::Pitch, {50, 250});
    sapi4->setRange(TtsEngine::Speed, {0, 5});
    tts.Select_(0, 1);
    struct Case {
        int level, tone, pitch;
    };
    // Pitch runs from 50 to 250, so a level is worth 20. Tone 1 goes to level 1: 50 + 20 = 70.
    // Tone 2 takes level 9 to the top, 10: 250. Tone 0 keeps level 5: 50 + 100 = 150.
    for (const Case c : {Case{3, 1, 70}, Case{9, 2, 250}, Case{5, 0, 150}}) {
        tts.Set_Pitch(0, c.level, c.tone);
        EXPECT_EQ(sapi4->param(TtsEngine::Pitch), c.pitch) << c.level << "/" << c.tone;
        // What is read back is the level after the tone was applied, not the one passed in.
        EXPECT_EQ(tts.Get_Pitch(0), c.tone == 0 ? c.level : (c.tone == 1 ? 1 : 10));
    }
    // Halves round to even: 5 x 5 / 10 = 2.5 -> 2, 5 x 7 / 10 = 3.5 -> 4.
    tts.Set_Speed(0, 5);
    EXPECT_EQ(sapi4->param(TtsEngine::Speed), 2);
    tts.Set_Speed(0, 7);
    EXPECT_EQ(sapi4->param(TtsEngine::Speed), 4);

    // Entry 2 is the family 5 voice, so the same calls now reach the other engine.
    tts.Select_(0, 2);
    tts.Set_Volume(0, 7);
    tts.Set_Speed(0, 3);
    EXPECT_EQ(sapi5->param(TtsEngine::Volume), 70);
    // Level 3 gives 3 x 2 - 10 = -4, and reading back reverses it: (-4 + 10) / 2 = 3.
    EXPECT_EQ(sapi5->param(TtsEngine::Speed), -4);
    EXPECT_EQ(tts.Get_Speed(0), 3);
}

TEST_F(CTtsSapiTest, TheToneReachesFamily5AsPitchNeverAsMarkup)
{
    tokens = QList<TtsVoice>{voice(QStringLiteral("j"), QStringLiteral("ja")),
                             voice(QStringLiteral("e"), QStringLiteral("en-US"))};
    ASSERT_TRUE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    tts.Select_(0, 1);
    tts.Select_(1, 1);
    struct Case {
        int pitch, tone, engine;
    };
    // Level 5 gives 0. With tone 1 it drops to level 1, which gives -8. Level 8 with tone 2 would
    // pass the top, is held at level 10 and gives 10.
    for (const Case c : {Case{5, 0, 0}, Case{5, 1, -8}, Case{8, 2, 10}}) {
        // Sets the plain level before each text. The tone is then passed to Speak(), which must
        // apply it on top.
        tts.Set_Pitch(0, c.pitch, 0);
        const QString page = QStringLiteral("<silence msec='99999'/>a|b");
        tts.Speak(0, page, c.tone, true, true);
        EXPECT_EQ(sapi5->param(TtsEngine::Pitch), c.engine);
        // The tag from the page arrives letter for letter as text to be read, and only the "|" has
        // become a blank.
        EXPECT_EQ(sapi5->spoken().last().text, QStringLiteral("<silence msec='99999'/>a b"));
    }
}

TEST_F(CTtsSapiTest, EnglishListWordsAndAngleBrackets)
{
    tokens = QList<TtsVoice>{voice(QStringLiteral("e"), QStringLiteral("en-US"))};
    // The filter "999" fits no voice, which leaves the second list empty. The English voice is in
    // the main list, so the rules for English text are tested on list 0.
    ASSERT_FALSE(tts.InitInstance(CSpeech::kEnglishIds, QStringLiteral("999"), false));
    tts.Select_(0, 1);
    tts.Speak(0, QStringLiteral("<b>"), 0, true, true);
    // Each bracket is replaced by a word with a blank on either side. The Japanese list, in
    // contrast, leaves such brackets as they are.
    EXPECT_EQ(sapi5->spoken().last().text, QStringLiteral(" less-than b greater-than "));
    // Each word needs a delimiter of its own on both sides.
    tts.Speak(0, QStringLiteral("the (1th) and 2th 3th 1th 1th."), 0, true, true);
    // Parentheses count as delimiters just as blanks do, and they are kept: "(1th)" becomes
    // "(first)". The "1th." at the end stays unchanged.
    EXPECT_EQ(sapi5->spoken().last().text, QStringLiteral("the (first) and second third first 1th."));
}

TEST_F(CTtsSapiTest, StopReachesFamily5WhenItIsTheOnlyEngine)
{
    tokens = QList<TtsVoice>{voice(QStringLiteral("j"), QStringLiteral("ja"))};
    ASSERT_FALSE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    tts.Select_(0, 1);
    // No family 4 engine exists here, so the request must not depend on one being there.
    tts.SpeakStop(0, true);
    EXPECT_EQ(sapi5->stopCount(), 1);
    // The second list is empty, so stopping it must not reach the engine that serves the main
    // list.
    tts.SpeakStop(1, false);
    EXPECT_EQ(sapi5->stopCount(), 1);
}

// A language tag may have further parts after the region and may use "_" instead of "-". A
// language without an entry gives 0. Product names are compared with their case: "ProTALKER" has a
// code, but "protalker" gives 0.
TEST(CTtsSapiHelpers, LanguageIdsAndProductCodes)
{
    EXPECT_EQ(CTtsSapi::LanguageId(QStringLiteral("ja")), 0x411);
    EXPECT_EQ(CTtsSapi::LanguageId(QStringLiteral("en-US")), 0x409);
    EXPECT_EQ(CTtsSapi::LanguageId(QStringLiteral("en-gb-scotland")), 0x809);
    EXPECT_EQ(CTtsSapi::LanguageId(QStringLiteral("en_029")), 0x2409);
    EXPECT_EQ(CTtsSapi::LanguageId(QStringLiteral("de")), 0);
    EXPECT_EQ(CTtsSapi::ProductCode(QStringLiteral("DTalker for OSW")), 2);
    EXPECT_EQ(CTtsSapi::ProductCode(QStringLiteral("Toshiba Text-to-Speech")), 4);
    EXPECT_EQ(CTtsSapi::ProductCode(QStringLiteral("protalker")), 0);
}

// The value is level0 + (level10 - level0) x level / 10. From 80 to 330, level 3 gives 80 + 75 =
// 155. The range may also run downwards, as from 10 to 0.
TEST(CTtsSapiHelpers, LevelValueRoundsTheSumHalvesToEven)
{
    struct Case {
        int level0, level10, level, value;
    };
    // 1 + 2.5 = 3.5 gives 4, 3 - 2.5 = 0.5 gives 0: the sum is rounded, not the step.
    for (const Case c : {Case{1, 6, 5, 4}, Case{3, -2, 5, 0}, Case{0, 5, 5, 2}, Case{2, 7, 5, 4},
                         Case{80, 330, 3, 155}, Case{10, 0, 10, 0}}) {
        EXPECT_EQ(CTtsSapi::LevelValue(c.level0, c.level10, c.level), c.value)
            << c.level0 << ".." << c.level10 << " at " << c.level;
    }
}

// The engine can hold values that no level produces. Volume 55 is 5.5 and reads as 6, and 45 is
// 4.5 and reads as 4. A rate of 1 is (1 + 10) / 2 = 5.5, so 6, and -1 is 4.5, so 4.
TEST_F(CTtsSapiTest, Family5LevelsReadBackRoundedHalvesToEven)
{
    tokens = QList<TtsVoice>{voice(QStringLiteral("j"), QStringLiteral("ja"))};
    ASSERT_FALSE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    tts.Select_(0, 1);
    struct Case {
        int volume, volumeLevel, rate, speedLevel;
    };
    for (const Case c : {Case{55, 6, 1, 6}, Case{45, 4, -1, 4}, Case{70, 7, 4, 7}}) {
        // Written straight to the engine, past the wrapper, so that values between two levels can
        // occur.
        sapi5->setParam(TtsEngine::Volume, c.volume);
        sapi5->setParam(TtsEngine::Speed, c.rate);
        EXPECT_EQ(tts.Get_Volume(0), c.volumeLevel) << c.volume;
        EXPECT_EQ(tts.Get_Speed(0), c.speedLevel) << c.rate;
    }
}

TEST_F(CTtsSapiTest, CallsAfterExitInstanceDoNothing)
{
    modes = QList<TtsVoice>{voice(QStringLiteral("a"), QStringLiteral("ja"))};
    tokens = QList<TtsVoice>{voice(QStringLiteral("b"), QStringLiteral("en-US"))};
    ASSERT_TRUE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    // A voice is chosen on both lists before the exit, so the calls below would have a target if
    // the exit left any of it in place.
    tts.Select_(0, 1);
    tts.Select_(1, 1);
    tts.ExitInstance();
    for (int list : {0, 1}) {
        // After the exit the setters must do nothing, the getters give 0 and Speak() gives false,
        // with no call on an engine that is gone.
        EXPECT_FALSE(tts.Speak(list, QStringLiteral("x"), 1, true, true));
        EXPECT_FALSE(tts.Speaking(list, true));
        EXPECT_FALSE(tts.Speaking(list, false));
        tts.Set_Volume(list, 5);
        tts.Set_Speed(list, 5);
        tts.Set_Pitch(list, 5, 2);
        EXPECT_EQ(tts.Get_Volume(list), 0);
        EXPECT_EQ(tts.Get_Pitch(list), 0);
    }
    tts.SpeakStop(0, true);
    EXPECT_EQ(tts.Get_Num(0), 0);
}

TEST_F(CTtsSapiTest, ABlankTextNeverReachesAnEngine)
{
    modes = QList<TtsVoice>{voice(QStringLiteral("a"), QStringLiteral("ja"))};
    tokens = QList<TtsVoice>{voice(QStringLiteral("b"), QStringLiteral("en-US"))};
    ASSERT_TRUE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    tts.Select_(0, 1);
    tts.Select_(1, 1);
    struct Case {
        int list;
        QString text;
    };
    // "|" becomes a blank on the Japanese list.
    const Case cases[] = {{0, QStringLiteral(" \t ")}, {0, QStringLiteral("|")},
                          {1, QStringLiteral("  ")}, {1, QStringLiteral("\r\n\x01")}};
    for (const Case& c : cases)
        EXPECT_FALSE(tts.Speak(c.list, c.text, 0, true, true)) << c.text.toStdString();
    EXPECT_TRUE(sapi4->spoken().isEmpty());
    EXPECT_TRUE(sapi5->spoken().isEmpty());
    // Both blank texts on the second list stop what the engine was saying before they are refused,
    // which makes at least two stops.
    EXPECT_GE(sapi5->stopCount(), 2) << "the purge still happens";
    EXPECT_FALSE(tts.Speaking(1, false));
    // Blanks around a real letter do not make a text blank.
    EXPECT_TRUE(tts.Speak(1, QStringLiteral(" a "), 0, true, true));
}

namespace {

// An engine that notes when it was set coming up and when it was waited for.
class StartLogEngine final : public TtsEngine {
public:
    StartLogEngine(int family, QStringList& log) : m_family(family), m_log(log) {}
    int family() const override { return m_family; }
    void beginStart() override { m_log.append(QStringLiteral("begin %1").arg(m_family)); }
    // Being waited for is written to the log, so a wrapper that blocks on an engine shows up as an
    // extra "wait" entry.
    bool start(int) override
    {
        m_log.append(QStringLiteral("wait %1").arg(m_family));
        return true;
    }
    QList<TtsVoice> voices() const override { return {}; }
    bool selectVoice(int) override { return false; }
    int selectedVoice() const override { return -1; }
    void speak(const QString&) override {}
    void stop() override {}
    bool isSpeaking() const override { return false; }
    Range range(Param) const override { return {}; }
    void setParam(Param, int) override {}
    int param(Param) const override { return 0; }

private:
    int m_family;
    // A reference to the test's own list, shared by both engines, so that the order of their calls
    // can be read in one place.
    QStringList& m_log;
};

}  // namespace

// Checks that engines are started by family, not by their place in the vector: the factory puts
// family 5 first, yet family 4 begins first.
TEST_F(CTtsSapiTest, InitInstanceWaitsForNoEngineAndStartsTheDaemonAfterTheInProcessOne)
{
    QStringList log;
    CTtsSapi::setEngineFactory([&log] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        engines.push_back(std::make_unique<StartLogEngine>(5, log));
        engines.push_back(std::make_unique<StartLogEngine>(4, log));
        return engines;
    });
    tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true);
    // The whole list is compared, so this also shows that InitInstance() waited for neither engine
    // and has not begun family 5 yet.
    EXPECT_EQ(log, QStringList{QStringLiteral("begin 4")});
    EXPECT_TRUE(tts.IsStarting());
    // The family 4 engine never answers: the other starts all the same, a moment later.
    ASSERT_TRUE(waitUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log.last(), QStringLiteral("begin 5"));
}

// The lists grow as engines report ready, and each change is announced by VoicesChanged. A choice
// belongs to the voice and not to its number, so it survives a new entry in front of it.
TEST_F(CTtsSapiTest, AnEngineThatComesUpLaterJoinsTheListsAheadOfTheOther)
{
    modes = QList<TtsVoice>{voice(QStringLiteral("ja4"), QStringLiteral("ja")),
                            voice(QStringLiteral("us4"), QStringLiteral("en-us"))};
    tokens = QList<TtsVoice>{voice(QStringLiteral("jp5"), QStringLiteral("ja")),
                             voice(QStringLiteral("us5"), QStringLiteral("en-us"))};
    CTtsSapi::setEngineFactory([this] {
        std::vector<std::unique_ptr<TtsEngine>> engines;
        for (int family : {4, 5}) {
            auto e = std::make_unique<RecordingEngine>(family);
            e->setVoices(family == 4 ? *modes : *tokens);
            e->setAutoFinish(false);
            // Only family 4 is held back. It reports when the test calls finishStart().
            e->setStartDelayed(family == 4);
            (family == 4 ? sapi4 : sapi5) = e.get();
            engines.push_back(std::move(e));
        }
        return engines;
    });
    QSignalSpy changed(&tts, &CTtsSapi::VoicesChanged);
    // Neither engine has reported yet, so the lists are empty, the result is false and no signal
    // is sent.
    EXPECT_FALSE(tts.InitInstance(CSpeech::kJapaneseIds, CSpeech::kEnglishIds, true));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(tts.IsStarting());
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; })) << "family 5 began a moment later";
    // Just jp5 is there so far, so number 1 means the family 5 voice, and that is the one
    // selected.
    ASSERT_EQ(tts.Get_Num(0), 1);
    tts.Select_(0, 1);
    ASSERT_TRUE(tts.Speak(0, QStringLiteral("first"), 0, true, true));
    EXPECT_EQ(sapi5->spoken().last().voice, 0);
    sapi5->finish();

    sapi4->finishStart();
    // The signal comes within finishStart(), so the count can be checked without waiting.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(tts.IsStarting());
    ASSERT_EQ(tts.Get_Num(0), 2);
    EXPECT_EQ(tts.Get_Name(0, 1), QStringLiteral("Rec ja4"));
    EXPECT_EQ(tts.Get_Name(0, 2), QStringLiteral("jp5"));
    EXPECT_EQ(tts.Get_Name(1, 1), QStringLiteral("Rec us4"));
    // The voice chosen before keeps speaking: its entry moved down with it.
    ASSERT_TRUE(tts.Speak(0, QStringLiteral("second"), 0, true, true));
    EXPECT_EQ(sapi5->spoken().last().text, QStringLiteral("second"));
    EXPECT_TRUE(sapi4->spoken().isEmpty());
}
