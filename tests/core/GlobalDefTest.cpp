/*
 * Pins the observable behaviour of the GlobalDef helpers: text clean-up, progress and count
 * announcements, speech stopping, clause splitting and centring. The text and layout tests are
 * plain input/output checks. The others share a fixture whose recorder stands in as both speech
 * output and host window, so a call to a helper ends up as entries in the recorder's lists. The
 * helpers keep state between calls, so the fixture resets it around each test, and time moves only
 * when a test advances the clock. Event loop pacing reads a separate clock, which its own test
 * replaces.
 */
#include "core/GlobalDef.h"

#include "core/CStringTable.h"
#include "core/EventPump.h"
#include "data/names/CaptionEntries.h"
#include "platform/Clock.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <limits>

using namespace GlobalDef;

// Month, day, hour, minute and second always take two digits, while the year 812 stays three
// digits long.
TEST(GlobalText, NowStringPadsAllButTheYear)
{
    EXPECT_EQ(Format_NowString(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2))), QStringLiteral("2024/03/05 09:07:02"));
    EXPECT_EQ(Format_NowString(QDateTime(QDate(812, 12, 31), QTime(23, 59, 59))), QStringLiteral("812/12/31 23:59:59"));
}

TEST(GlobalText, TrimSpaceRemovesEveryKindOfBlankAtTheEndsOnly)
{
    const QString nul(QChar(0));
    EXPECT_EQ(Trim_Space(QStringLiteral("\x3000\t") + nul + QStringLiteral("\r\n ")), QString());
    // Blanks go only until the first other character from each end, so the ideographic space
    // between a and b survives.
    EXPECT_EQ(Trim_Space(QStringLiteral("\x3000 a \x3000 b\t") + nul), QStringLiteral("a \x3000 b"));
    EXPECT_EQ(Trim_Space(QString()), QString());
    EXPECT_EQ(Trim_Space(QStringLiteral("x")), QStringLiteral("x"));
}

TEST(GlobalText, TrimAsciiSpacesKeepsEveryOtherBlank)
{
    EXPECT_EQ(Trim_AsciiSpaces(QStringLiteral("  \u3000a b\t  ")), QStringLiteral("\u3000a b\t"));
    EXPECT_EQ(Trim_AsciiSpaces(QStringLiteral("   ")), QString());
}

// The function edits its argument in place. Forbidden characters are replaced one for one, but
// line breaks and tabs are dropped, and spaces at the ends are trimmed: the second case loses its
// four spaces and turns its six symbols into six underscores.
TEST(GlobalText, SafeFileNameHasNoSeparatorsOrLineBreaks)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("a:b/c?"), QStringLiteral("a_b_c_")},
        {QStringLiteral("  \\*\"<>|  "), QStringLiteral("______")},
        {QStringLiteral("x€y"), QStringLiteral("x_y")},  // outside CP932
        {QStringLiteral("line\r\nbreak\tand tab"), QStringLiteral("linebreakand tab")},
        {QStringLiteral("日本語の題"), QStringLiteral("日本語の題")},
        {QStringLiteral(".."), QStringLiteral("..")},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        Make_SafeFileName(text);
        EXPECT_EQ(text, c.out) << qPrintable(c.in);
    }
}

// A kana and the mark after it must be looked at together, since two code units may become one:
// the eight units of the last case give six characters. A mark that cannot combine with the kana
// before it is converted on its own.
TEST(GlobalText, HalfWidthKatakanaBecomeFullWidthWithTheirMarks)
{
    struct Case {
        const char* what;
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"KA with voiced mark is GA", QStringLiteral("\xFF76\xFF9E"), QStringLiteral("ガ")},
        {"HA with semi-voiced mark is PA", QStringLiteral("\xFF8A\xFF9F"), QStringLiteral("パ")},
        {"U with voiced mark is VU", QStringLiteral("\xFF73\xFF9E"), QStringLiteral("ヴ")},
        {"a lone voiced mark", QStringLiteral("\xFF9E"), QStringLiteral("゛")},
        {"a mark that does not combine stays separate", QStringLiteral("\xFF71\xFF9E"), QStringLiteral("ア゛")},
        {"KA with semi-voiced mark does not combine", QStringLiteral("\xFF76\xFF9F"), QStringLiteral("カ゜")},
        {"TSU voices, small TSU does not", QStringLiteral("\xFF82\xFF9E\xFF6F"), QStringLiteral("ヅッ")},
        {"WO, long mark and N", QStringLiteral("\xFF66\xFF70\xFF9D"), QStringLiteral("ヲーン")},
        {"half-width punctuation stays", QStringLiteral("\xFF61\xFF62\xFF63\xFF64\xFF65"), QStringLiteral("\xFF61\xFF62\xFF63\xFF64\xFF65")},
        {"other text stays", QStringLiteral("abc あ ア"), QStringLiteral("abc あ ア")},
        {"a word", QStringLiteral("\xFF83\xFF9E\xFF70\xFF80\xFF8D\xFF9E\xFF70\xFF7D"), QStringLiteral("データベース")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Conv_ZenkakuKana(c.in), c.out) << c.what;
}

namespace {

// Records what is spoken and what the progress bar shows.
struct Recorder : SpeechOutput, WindowlessHost {
    void Speak(const QString& text, bool, int line_type, bool, bool, bool focus_move) override
    {
        spoken.append(text);
        lineTypes.append(line_type);
        focusMoves.append(focus_move);
    }
    void SpeakStop(bool sync, int vsource) override { stops.append({sync, vsource}); }
    bool Speaking(bool) override { return speaking; }
    // A width of 2000 makes the expected bar twice the position when the total is 1000.
    int ProgressAreaWidth() const override { return 2000; }
    void SetProgressBar(bool visible, int width) override { bar = visible ? width : -1; }
    bool IsDialogOpen() const override { return dialogOpen; }
    // Marks a boundary after the third character and at the end, so a test can see that a piece
    // was passed through here. Returning nullopt plays the part of a missing IME.
    std::optional<QString> DelimitReadingClauses(const QString& text) override
    {
        if (!imePresent)
            return std::nullopt;
        pieces.append(text);
        return text.left(3) + QStringLiteral("|") + text.mid(3) + QStringLiteral("|");
    }

    QStringList spoken;
    QList<int> lineTypes;
    QList<bool> focusMoves;
    QList<QPair<bool, int>> stops;
    bool speaking = false;
    bool dialogOpen = false;
    bool imePresent = true;
    // -2 means SetProgressBar was never called and -1 that the bar was hidden; any other value is
    // the width last shown.
    int bar = -2;
    QStringList pieces;
};

class Progress : public ::testing::Test {
protected:
    // If the table fails to load, the assertion leaves before the globals are set and the test
    // body is skipped. TearDown still runs, so it must cope with a half-finished set-up.
    void SetUp() override
    {
        home.writeFixtureCaption();
        ASSERT_TRUE(table.InitInstance());
        g_StringTable = &table;
        g_Speech = &rec;
        Set_Host(&rec);
        platform::setMonotonicClockForTesting([this] { return clock; });
        Reset_ProgressState();
        g_Inactive = g_SilentProgress = false;
    }
    // The globals and the clock callback point into this fixture object, so they have to be
    // cleared before it is destroyed.
    void TearDown() override
    {
        g_StringTable = nullptr;
        g_Speech = nullptr;
        Set_Host(nullptr);
        platform::setMonotonicClockForTesting({});
        Reset_ProgressState();
    }

    // Members are constructed in this order, so the locale and the temporary home are in place
    // before the string table exists.
    ScopedEnv japanese{"LC_ALL", "ja_JP.UTF-8"};
    TempHome home;
    CStringTable table;
    Recorder rec;
    double clock = 100.0;
    const QString unit = fixtureString(Caption::PercentWord);
};

}  // namespace

TEST_F(Progress, NothingHappensWithoutATotal)
{
    Speak_Progress(5, 0, 0);
    EXPECT_TRUE(rec.spoken.isEmpty());
    EXPECT_EQ(rec.bar, -2);
}

// Percentages are cut off, not rounded: 125 of 1000 is 12.5 and 126 is 12.6, yet both are spoken
// as 12. The same number is repeated because the interval has passed, even though the percentage
// has not changed.
TEST_F(Progress, ATaskSaysWholePercentOnceItHasRunPastTheFirstWaitAndRepeatsItWhileSlow)
{
    Speak_Progress(120, 1000, 0);
    EXPECT_TRUE(rec.spoken.isEmpty()) << "a task that ends soon says no progress before its result";
    EXPECT_EQ(rec.bar, 240);
    clock += 3;
    Speak_Progress(125, 1000, 0);
    EXPECT_EQ(rec.spoken, QStringList{QStringLiteral("12") + unit});
    clock += 3;
    Speak_Progress(126, 1000, 0);
    EXPECT_EQ(rec.spoken.last(), QStringLiteral("12") + unit) << "a slow load is never long silent";
    EXPECT_EQ(rec.lineTypes, (QList<int>{0, 0}));
    EXPECT_EQ(rec.focusMoves, (QList<bool>{false, false}));
}

TEST_F(Progress, SpeaksAtMostEveryTwoAndAHalfSecondsAndNeverOverSpeech)
{
    Speak_Progress(0, 1000, 0);
    clock += 3;
    Speak_Progress(100, 1000, 0);
    clock += 2.4;
    Speak_Progress(300, 1000, 0);
    EXPECT_EQ(rec.spoken.size(), 1);
    EXPECT_EQ(rec.bar, 600);  // the bar moves all the same
    // This makes 2.6 s since the last announcement, so only the running speech holds the next one
    // back. The held-back call does not restart the interval: 500 is spoken as soon as speech
    // ends, with no further wait.
    clock += 0.2;
    rec.speaking = true;
    Speak_Progress(400, 1000, 0);
    EXPECT_EQ(rec.spoken.size(), 1);
    rec.speaking = false;
    Speak_Progress(500, 1000, 0);
    EXPECT_EQ(rec.spoken.last(), QStringLiteral("50") + unit);
}

// In the third case 500 starts the wait, 600 is spoken 3 s later, 100 is lower and so starts a new
// wait, and 150 is spoken as 15. In the fourth, 700 comes after End_Progress and is therefore the
// silent first report of a new task.
TEST_F(Progress, ProgressNeverFallsAndIsNeverSaidAfterItsTaskEnded)
{
    // Each case: the per mille of 1000 reported 3 s apart (-1: End_Progress), what is heard.
    struct Case {
        const char* what;
        QList<int> reports;
        QStringList heard;
    };
    const Case cases[] = {
        {"the end is said by the result, not as 100 percent", {500, 900, 1000}, {"90"}},
        {"a task after a finished one waits again", {500, 900, 1000, 10, 20}, {"90", "2"}},
        {"a fall is a new task, which waits again", {500, 600, 100, 150}, {"60", "15"}},
        {"a task that ended early says nothing more", {500, 600, -1, 700}, {"60"}},
        {"a small share is a whole percent", {1, 1, 2}, {"0", "0"}},
    };
    for (const Case& c : cases) {
        // The clock runs on from case to case, so the reset is what gives each one a fresh first
        // wait.
        Reset_ProgressState();
        rec.spoken.clear();
        for (int report : c.reports) {
            if (report < 0) {
                End_Progress();
                EXPECT_EQ(rec.bar, -1) << "End_Progress hides the bar";
            } else {
                Speak_Progress(report, 1000, 0);
            }
            clock += 3;
        }
        QStringList heard;
        for (const QString& h : c.heard)
            heard.append(h + unit);
        EXPECT_EQ(rec.spoken, heard) << c.what;
    }
}

// Multiplying this position by a percentage or by the bar width would overflow an int. Completion
// hides the bar, hence -1.
TEST_F(Progress, APositionFarBeyondTheTotalCountsAsComplete)
{
    Speak_Progress(std::numeric_limits<int>::max(), 1, 0);
    EXPECT_TRUE(rec.spoken.isEmpty());
    EXPECT_EQ(rec.bar, -1);
}

TEST_F(Progress, SilentOrInactiveMovesOnlyTheBar)
{
    g_SilentProgress = true;
    Speak_Progress(200, 1000, 0);
    g_SilentProgress = false;
    g_Inactive = true;
    clock += 3;
    Speak_Progress(400, 1000, 0);
    g_Inactive = false;
    EXPECT_TRUE(rec.spoken.isEmpty());
    EXPECT_EQ(rec.bar, 800);
}

// Bytes are divided by 1024 and cut off: 1500 gives 1 and 409600 gives 400. Unlike a fall in
// Speak_Progress, the drop from 300000 to 1500 does not start a new wait.
TEST_F(Progress, ABodyOfUnknownLengthSaysHowMuchHasComeAfterTheFirstWaitAndAgainWhileItStalls)
{
    const QString kilobytes = fixtureString(Caption::KilobytesWord);
    Speak_Received(300000);
    EXPECT_TRUE(rec.spoken.isEmpty()) << "a body that comes soon says nothing before its page";
    clock += 3;
    Speak_Received(1500);
    clock += 3;
    Speak_Received(1500);
    clock += 1;
    // Only 1 s after the last announcement, so this is silent; the 400000 that follows is due but
    // meets running speech.
    Speak_Received(300000);
    rec.speaking = true;
    clock += 3;
    Speak_Received(400000);
    rec.speaking = false;
    Speak_Received(409600);
    EXPECT_EQ(rec.spoken, (QStringList{QStringLiteral("1") + kilobytes, QStringLiteral("1") + kilobytes,
                                       QStringLiteral("400") + kilobytes}));
    EXPECT_EQ(rec.bar, -2) << "without a length there is no share for the bar";
    // The next body starts from rest: its first wait is silent again.
    End_Progress();
    Speak_Received(500000);
    EXPECT_EQ(rec.spoken.size(), 3);
    g_Inactive = true;
    clock += 3;
    Speak_Received(600000);
    EXPECT_EQ(rec.spoken.size(), 3);
}

TEST_F(Progress, ThinningLetsOnlyEveryNthCallThrough)
{
    // total 100 in 10 steps: a call gets through once 10 have been passed over.
    int through = 0;
    for (int i = 1; i <= 30; ++i) {
        const int before = rec.bar;
        // A marker that no call produces, so a changed bar proves that this call got past the
        // thinning. The old value is put back when it did not.
        rec.bar = -5;
        Speak_Progress(i, 100, 10);
        if (rec.bar != -5)
            ++through;
        else
            rec.bar = before;
    }
    EXPECT_EQ(through, 3);
}

// Counts have no silent first wait: 10 is spoken at once. The 20 that comes too early is still
// remembered, so its repetition after 2.1 s is skipped although it was never spoken, and 30 is the
// next one heard.
TEST_F(Progress, CountsAreSpokenAtMostEveryTwoSecondsWithTheCaretMoved)
{
    Speak_Count(10);
    Speak_Count(20);
    clock += 2.1;
    Speak_Count(20);  // same as the last count
    Speak_Count(30);
    EXPECT_EQ(rec.spoken, (QStringList{QStringLiteral("10"), QStringLiteral("30")}));
    EXPECT_EQ(rec.focusMoves, (QList<bool>{true, true}));
}

// The pump may run once per 20 ms. At one item per millisecond, 5000 items allow 250 runs; with
// 100000 in 1000 steps, one call in 100 gets through, which leaves about 50. The limits allow one
// run either way for where the counting starts.
TEST_F(Progress, ReportsPerItemLetTheEventLoopRunByElapsedTimeOnly)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    constexpr int kItems = 5000;
    struct Case {
        const char* what;
        std::function<void(int)> report;
        long long fewestRuns;
    };
    const Case cases[] = {
        {"progress", [](int i) { Speak_Progress(i, 100000, -1); }, kItems / 20 - 1},
        // One call in a hundred gets past the thinning, 100 ms apart.
        {"thinned progress", [](int i) { Speak_Progress(i, 100000, 1000); }, kItems / 100 - 1},
        {"count", [](int i) { Speak_Count(i); }, kItems / 20 - 1},
    };
    EventPump::Clock::time_point now{};
    EventPump::Set_ClockForTests([&now] { return now; });
    for (const Case& c : cases) {
        Reset_ProgressState();
        // The clock stands still: however many items, the loop is not run.
        const long long before = EventPump::Count();
        for (int i = 1; i <= kItems; ++i)
            c.report(i);
        EXPECT_EQ(EventPump::Count() - before, 0) << c.what;

        // A millisecond per item: once per 20 items, and what waits in the loop is delivered.
        bool delivered = false;
        // A zero timer fires only when the event loop is processed, so it shows that the pump
        // really delivers events and does not merely count.
        QTimer::singleShot(0, [&delivered] { delivered = true; });
        const long long start = EventPump::Count();
        for (int i = 1; i <= kItems; ++i) {
            now += std::chrono::milliseconds(1);
            c.report(i);
        }
        const long long runs = EventPump::Count() - start;
        EXPECT_GE(runs, c.fewestRuns) << c.what;
        EXPECT_LE(runs, kItems / 20 + 1) << c.what;
        EXPECT_TRUE(delivered) << c.what;
    }
    // The installed clock refers to a local variable, so it must be removed before the test
    // returns.
    EventPump::Set_ClockForTests({});
}

TEST_F(Progress, StopSpeechStopsTheEnginesWithoutWaiting)
{
    Stop_Speech();
    ASSERT_EQ(rec.stops.size(), 1);
    EXPECT_EQ(rec.stops.first(), qMakePair(false, 3));
}

// A run of 21 hiragana is left alone and one of 22 is split. With a dialog open, or when the host
// returns nullopt, the text comes back unchanged.
TEST_F(Progress, LongHiraganaRunsAreSplitIntoReadingClauses)
{
    const QString run21 = QString(21, QChar(u'あ'));
    const QString run22 = QString(22, QChar(u'い'));
    EXPECT_EQ(Delimit_LongHiragana(run21 + QStringLiteral("漢")), run21 + QStringLiteral("漢"));
    EXPECT_EQ(Delimit_LongHiragana(run22), QStringLiteral("いいい|") + QString(19, QChar(u'い')) + QStringLiteral("|"));

    // Longer texts go in pieces of 90.
    rec.pieces.clear();
    const QString long200 = QString(200, QChar(u'う'));
    Delimit_LongHiragana(long200);
    EXPECT_EQ(rec.pieces.size(), 3);
    EXPECT_EQ(rec.pieces.last().size(), 20);

    rec.dialogOpen = true;
    EXPECT_EQ(Delimit_LongHiragana(run22), run22);
    rec.dialogOpen = false;
    rec.imePresent = false;
    EXPECT_EQ(Delimit_LongHiragana(long200), long200);
}

TEST(GlobalLayout, CentresOnTheReference)
{
    // An extent of 100 centred in one of 300 that begins at 1000 leaves 100 on either side: 1000 +
    // (300 - 100) / 2 = 1100.
    EXPECT_EQ(Center_Vertical(100, 1000, 300), 1100);
}
