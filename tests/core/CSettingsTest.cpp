/*
 * Checks how CSettings keeps its settings in one line of option.ini: a separator before each
 * value, CP932 bytes and a CR LF end. Each test prepares the file in a temporary home, lets
 * InitInstance load or repair it, and then looks at both what Get_ answers and what bytes are on
 * disk. Set_ writes through at once, so a second CSettings on the same home shows what was really
 * stored. The interface language in GlobalDef::g_Lang is shared global state that decides which
 * voice settings a number means, so the fixture fixes it around each test.
 */
#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "platform/AtomicFile.h"

#include "tests/support/TempHome.h"
#include "tests/support/UnreadableFile.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // Under "ja" the main voice numbers match their file positions, so tests that don't care about
    // the language can compare numbers and positions directly.
    void SetUp() override { GlobalDef::g_Lang = QStringLiteral("ja"); }
    // The language is a global and outlives the fixture; without this a later test in the same
    // process would inherit it.
    void TearDown() override { GlobalDef::g_Lang.clear(); }

    // Gives the file content without its final CR LF. A file that holds more than one line comes
    // back with the inner line ends still in it, so comparing with a single line also proves that
    // nothing follows it.
    QString line() const
    {
        QByteArray bytes = home.readFile(QStringLiteral("option.ini"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        bytes.chop(2);
        // Latin-1 maps each byte to one character, so nothing is lost or replaced here, but CP932
        // text is not decoded. Comparisons through this method suit ASCII values.
        return QString::fromLatin1(bytes);
    }
    // The line end is added after the whole text, so a text with several lines must bring its
    // inner line ends and leave out the last one.
    void writeLine(const QByteArray& text) const { home.writeFile(QStringLiteral("option.ini"), text + "\r\n"); }

    // Google Test builds a new fixture for each test, so each one starts without an option.ini.
    TempHome home;
};

// The default line with some values replaced.
QString defaultsWith(std::initializer_list<std::pair<int, QString>> changes)
{
    // The line starts with a separator, so part 0 is the empty text before it and part n is
    // setting n. For example {3, "7"} turns ";10;6;5;..." into ";10;6;7;...".
    QStringList parts = CSettings::DefaultLine().split(QLatin1Char(';'));
    // The numbers index the list directly and are not checked, so they must lie in 1 to 92.
    for (const auto& [n, value] : changes)
        parts[n] = value;
    return parts.join(QLatin1Char(';'));
}

}  // namespace

// The file is compared before any Set_ call, which shows that InitInstance itself writes the
// defaults. The extension list also shows that commas are ordinary characters inside a value.
TEST_F(SettingsFile, MissingFileGivesTheDefaultsAndWritesThem)
{
    CSettings s;
    s.InitInstance();
    EXPECT_EQ(line(), CSettings::DefaultLine());
    EXPECT_EQ(s.Get_(Option::MainVolume), QStringLiteral("10"));
    EXPECT_EQ(s.Get_(Option::Font), QStringLiteral("MS UI Gothic"));
    EXPECT_EQ(s.Get_(Option::TextPageExtensions), QStringLiteral("html,htm,cgi,shtml,asp,aspx,mspx,php,php3,jsp,pl,txt"));
    EXPECT_EQ(s.Get_(Option::FileProgram), QString());
    EXPECT_EQ(s.Get_(Option::FocusTalkEditFieldDelay), QStringLiteral("9"));
}

TEST_F(SettingsFile, ACompleteLineIsUsedAsReadAndNotRewritten)
{
    // The leading blank and zero would vanish if the value were read as a number and written back,
    // so this proves that values are kept as text.
    const QString odd = defaultsWith({{Option::FontSize, QStringLiteral(" 011")}});
    const QByteArray written = odd.toLatin1() + "\r\nsecond line stays until the next change";
    writeLine(written);
    CSettings s;
    s.InitInstance();
    EXPECT_EQ(s.Get_(Option::FontSize), QStringLiteral(" 011"));
    // A rewrite would drop the second line.
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), written + "\r\n");

    // The next change rewrites the file: the odd value stays, the second line goes.
    s.Set_(Option::ExitCommand, QStringLiteral("2"));
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")),
              defaultsWith({{Option::FontSize, QStringLiteral(" 011")}, {Option::ExitCommand, QStringLiteral("2")}}).toLatin1() + "\r\n");
}

// The number of values decides the repair. Too few are filled up by position from the defaults,
// while too many make the whole line unusable, because nothing tells which value is the extra one.
TEST_F(SettingsFile, ShortLongAndBrokenLinesAreRepaired)
{
    struct Case {
        const char* what;
        QByteArray content;
        QString expectedLine;
    };
    // The default line splits into 93 parts, the empty one in front and 92 values. Dropping the
    // last leaves 91 values, and the changed third one shows that the values that were read
    // survive the filling up.
    QStringList ninetyOne = CSettings::DefaultLine().split(QLatin1Char(';'));
    ninetyOne.removeLast();
    ninetyOne[3] = QStringLiteral("7");
    const Case cases[] = {
        {"91 values get setting 92 from the defaults", ninetyOne.join(QLatin1Char(';')).toLatin1() + "\r\n",
         defaultsWith({{3, QStringLiteral("7")}})},
        {"93 values give the defaults", CSettings::DefaultLine().toLatin1() + ";extra\r\n", CSettings::DefaultLine()},
        {"no separator at all gives the defaults", "garbage\r\n", CSettings::DefaultLine()},
        {"an empty first line gives the defaults", "\r\n;1;2;3\r\n", CSettings::DefaultLine()},
        {"an empty file gives the defaults", "", CSettings::DefaultLine()},
        {"text before the first separator is dropped at the rewrite", "lead;10;6;5",
         CSettings::DefaultLine()},
        {"LF line ends read as well", ";3;4\n", defaultsWith({{1, QStringLiteral("3")}, {2, QStringLiteral("4")}})},
    };
    // The cases share one home, and each overwrites the option.ini that the previous case left. A
    // new CSettings per case keeps values from being carried over in memory.
    for (const Case& c : cases) {
        home.writeFile(QStringLiteral("option.ini"), c.content);
        CSettings s;
        s.InitInstance();
        EXPECT_EQ(line(), c.expectedLine) << c.what;
    }
}

// Valid numbers run from 1 to 92. Number 0 would be the text before the first separator and 93 is
// one past the end, so both edges are tried along with values far outside.
TEST_F(SettingsFile, OutOfRangeNumbersReadEmptyAndWriteNothing)
{
    CSettings s;
    s.InitInstance();
    const QByteArray before = home.readFile(QStringLiteral("option.ini"));
    for (int n : {0, -1, 93, 1000}) {
        EXPECT_EQ(s.Get_(n), QString()) << n;
        EXPECT_FALSE(s.Set_(n, QStringLiteral("x"))) << n;
    }
    // Comparing the whole file also catches a refused value that was stored under some other
    // number.
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), before);
}

// Volume and speed are stored per voice at fixed file positions, Japanese at 1 and 2, English at 5
// and 6. Main and second are only roles: under "en" the main numbers lead to the English positions
// and the second numbers to the Japanese ones.
TEST_F(SettingsFile, VoiceSettingsFollowTheInterfaceLanguage)
{
    CSettings s;
    s.InitInstance();
    s.Set_(Option::MainVolume, QStringLiteral("3"));  // Japanese voice volume under "ja"
    EXPECT_TRUE(line().startsWith(QStringLiteral(";3;6;5;1;10;5;5;1;")));

    // Only the global changes and InitInstance is not called again, so the exchange has to happen
    // at each Get_ and Set_ and not while loading.
    GlobalDef::g_Lang = QStringLiteral("en");
    EXPECT_EQ(s.Get_(Option::MainVolume), QStringLiteral("10"));  // the English voice is now the main one
    EXPECT_EQ(s.Get_(Option::SecondVolume), QStringLiteral("3"));
    EXPECT_EQ(s.Get_(Option::SecondSpeed), QStringLiteral("6"));
    s.Set_(Option::SecondVolume, QStringLiteral("4"));  // second voice = Japanese = file position 1
    s.Set_(Option::MainSpeed, QStringLiteral("9"));  // main voice speed = English = file position 6
    // Position 1 went from 3 to 4 and position 6 from 5 to 9; the other voice values are as
    // before.
    EXPECT_TRUE(line().startsWith(QStringLiteral(";4;6;5;1;10;9;5;1;")));
    EXPECT_EQ(s.Get_(Option::ExitCommand), QStringLiteral("1"));  // nothing else is exchanged
}

// A separator inside a value would move all later settings by one, and a line end would cut them
// off, since only the first line is read.
TEST_F(SettingsFile, AValueThatWouldBreakTheLineIsRefused)
{
    CSettings s;
    s.InitInstance();
    s.Set_(Option::WebProgram, QStringLiteral("browser %s"));
    for (const QString& bad : {QStringLiteral("a;b"), QStringLiteral("a\rb"), QStringLiteral("a\nb")}) {
        EXPECT_FALSE(s.Set_(Option::WebProgram, bad));
        EXPECT_EQ(s.Get_(Option::WebProgram), QStringLiteral("browser %s"));
    }
    // The first object could answer correctly from memory even if the file were damaged, so the
    // file is loaded afresh. The second value checked shows that the other settings did not shift.
    CSettings reread;
    reread.InitInstance();
    EXPECT_EQ(reread.Get_(Option::WebProgram), QStringLiteral("browser %s"));
    EXPECT_EQ(reread.Get_(Option::FocusTalkEditFieldDelay), QStringLiteral("9"));
}

TEST_F(SettingsFile, AValueCp932CannotHoldIsRefusedButMappedCharactersAreKept)
{
    CSettings s;
    s.InitInstance();
    ASSERT_TRUE(s.Set_(Option::FileProgram, QStringLiteral("/opt/viewer %s")));
    const QByteArray before = home.readFile(QStringLiteral("option.ini"));
    // An accented Latin letter, the euro sign and a lone surrogate have no CP932 form. Storing a
    // substitute would silently change a path, so the value is refused and the old one stays.
    for (const QString& bad : {QStringLiteral("/home/user/Téléchargements/viewer %s"), QStringLiteral("€"),
                               QStringLiteral("x") + QChar(0xDC00)}) {
        EXPECT_FALSE(s.Set_(Option::FileProgram, bad));
        EXPECT_EQ(s.Get_(Option::FileProgram), QStringLiteral("/opt/viewer %s"));
    }
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), before);
    // The wave dash of an input method has a CP932 form: it is kept, and reads back as the
    // character CP932 holds.
    EXPECT_TRUE(s.Set_(Option::FileProgram, QStringLiteral("東京\u301C大阪")));
    CSettings reread;
    reread.InitInstance();
    EXPECT_EQ(reread.Get_(Option::FileProgram), QStringLiteral("東京\uFF5E大阪"));
}

TEST_F(SettingsFile, AFileReplacedByTheDefaultsIsKeptAsideFirst)
{
    struct Case {
        const char* what;
        QByteArray content;
    };
    const Case cases[] = {
        {"an empty first line", "\r\n;1;2;3\r\n"},
        {"too many values", CSettings::DefaultLine().toLatin1() + ";extra\r\n"},
    };
    for (const Case& c : cases) {
        // Each case needs a home of its own: a copy left by the case before would already hold the
        // name option.ini.broken and push this one to a numbered name.
        TempHome own;
        own.writeFile(QStringLiteral("option.ini"), c.content);
        CSettings s;
        s.InitInstance();
        EXPECT_EQ(s.Get_(Option::FocusTalkEditFieldDelay), QStringLiteral("9")) << c.what;
        EXPECT_EQ(own.readFile(QStringLiteral("option.ini.broken")), c.content) << c.what;
        EXPECT_TRUE(own.readFile(QStringLiteral("option.ini")).startsWith(CSettings::DefaultLine().toLatin1()))
            << c.what;
        // A second damage keeps the first copy.
        own.writeFile(QStringLiteral("option.ini"), "\r\nsecond");
        CSettings again;
        again.InitInstance();
        EXPECT_EQ(own.readFile(QStringLiteral("option.ini.broken")), c.content) << c.what;
        EXPECT_EQ(own.readFile(QStringLiteral("option.ini.broken.1")), QByteArray("\r\nsecond")) << c.what;
    }
    // A missing or empty file has nothing to keep.
    {
        TempHome own;
        own.writeFile(QStringLiteral("option.ini"), "");
        CSettings s;
        s.InitInstance();
        EXPECT_FALSE(QFileInfo::exists(own.path(QStringLiteral("option.ini.broken"))));
    }
}

// A file that can't be read may still hold good settings. It is therefore neither repaired nor
// moved aside, and Set_ fails instead of writing defaults over it.
TEST_F(SettingsFile, AnUnreadableFileIsNeverReplaced)
{
    home.writeFile(QStringLiteral("option.ini"), ";4;4;4\r\n");
    {
        // The inner block ends the lock before the file is read below; the checks after it need
        // normal access again.
        UnreadableFile locked(home.path(QStringLiteral("option.ini")));
        CSettings s;
        s.InitInstance();
        EXPECT_EQ(s.Get_(Option::MainVolume), QStringLiteral("10"));  // the defaults in memory
        EXPECT_FALSE(s.Set_(Option::MainVolume, QStringLiteral("3")));
    }
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), QByteArray(";4;4;4\r\n"));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("option.ini.broken"))));
    // Once it can be read again, it is used.
    CSettings later;
    later.InitInstance();
    EXPECT_EQ(later.Get_(Option::MainVolume), QStringLiteral("4"));
}

TEST_F(SettingsFile, AWriteThatFailsHalfWayLeavesTheFileAsItWas)
{
    CSettings s;
    s.InitInstance();
    ASSERT_TRUE(s.Set_(Option::FontSize, QStringLiteral("14")));
    const QByteArray before = home.readFile(QStringLiteral("option.ini"));
    // The switch stays on until it is turned off, so the check in between is an EXPECT, which
    // continues on failure, and not an ASSERT, which would leave the switch on for later tests.
    platform::setAtomicWriteFailsBeforeRename(true);
    EXPECT_FALSE(s.Set_(Option::FontSize, QStringLiteral("20")));
    platform::setAtomicWriteFailsBeforeRename(false);
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), before);
    CSettings reread;
    reread.InitInstance();
    EXPECT_EQ(reread.Get_(Option::FontSize), QStringLiteral("14"));
    EXPECT_EQ(reread.Get_(Option::FocusTalkEditFieldDelay), QStringLiteral("9"));
}

TEST_F(SettingsFile, OnlyALineTheFileDoesNotHoldYetIsWritten)
{
    // Each write is flushed to the disk; the start sets several values to what they already
    // are, and none of those may cost a write. The marker line shows whether the file was
    // rewritten.
    const QByteArray defaults = CSettings::DefaultLine().toLatin1() + "\r\n";
    writeLine(CSettings::DefaultLine().toLatin1() + "\r\nmarker");
    CSettings s;
    s.InitInstance();
    // Set_ answers true although nothing is written: the result says that the file holds the
    // value, not that a write took place.
    EXPECT_TRUE(s.Set_(Option::FontSize, s.Get_(Option::FontSize)));
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), defaults + "marker\r\n");

    ASSERT_TRUE(s.Set_(Option::FontSize, QStringLiteral("14")));
    const QByteArray with14 = home.readFile(QStringLiteral("option.ini"));
    // The same check after a real change: the comparison has to use the line written last, not the
    // one loaded at the start.
    home.writeFile(QStringLiteral("option.ini"), with14 + "marker\r\n");
    EXPECT_TRUE(s.Set_(Option::FontSize, QStringLiteral("14")));
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), with14 + "marker\r\n");

    // A value that could not be written is written when it is set again.
    platform::setAtomicWriteFailsBeforeRename(true);
    EXPECT_FALSE(s.Set_(Option::FontSize, QStringLiteral("20")));
    platform::setAtomicWriteFailsBeforeRename(false);
    // If the failed value counted as stored, this call would see 20 as unchanged and skip the
    // write, and the reread below would find 14.
    EXPECT_TRUE(s.Set_(Option::FontSize, QStringLiteral("20")));
    CSettings reread;
    reread.InitInstance();
    EXPECT_EQ(reread.Get_(Option::FontSize), QStringLiteral("20"));
}

TEST_F(SettingsFile, NonAsciiValuesAreStoredInCp932)
{
    CSettings s;
    s.InitInstance();
    s.Set_(Option::Font, QStringLiteral("ＭＳ ゴシック"));
    // The raw bytes are checked because a round trip alone would also pass with another encoding,
    // as long as reading and writing agreed.
    EXPECT_TRUE(home.readFile(QStringLiteral("option.ini")).contains("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"));
    CSettings reread;
    reread.InitInstance();
    EXPECT_EQ(reread.Get_(Option::Font), QStringLiteral("ＭＳ ゴシック"));
}
