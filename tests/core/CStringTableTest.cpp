/*
 * Checks CStringTable, which holds the numbered texts of the user interface. InitInstance picks
 * the language from the locale, puts eight built-in markers at 1 to 8 and appends the entries of
 * that language's caption file from 9 on. Get_ then looks texts up by number, and the focus
 * methods combine them with a control's caption into an announcement. JoinParts, CountForm and
 * Fill are static helpers that need no loaded table, so their tests use neither files nor a
 * locale.
 */
#include "core/CStringTable.h"

#include "core/TextFile.h"
#include "data/names/CaptionEntries.h"
#include "platform/SettingsStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class StringTable : public ::testing::Test {
protected:
    // The locale is set before a test body runs, because InitInstance reads it; otherwise the
    // language would depend on the machine running the tests.
    StringTable() : m_lang("LC_ALL", "ja_JP.UTF-8") {}

    void writeCaption(const QStringList& lines, const QString& lang = QStringLiteral("ja"))
    {
        // Both placeholders get the same language, so "ja" gives lang/ja/caption.ja.
        home.writeFile(QStringLiteral("lang/%1/caption.%1").arg(lang), TextFile::encodeLines(lines));
    }

    TempHome home;
    ScopedEnv m_lang;
};

// The first file entry gets number 9, so each text names the number under which it should be
// found, from "entry 9" on.
QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("entry %1").arg(i + 9));
    return lines;
}

}  // namespace

TEST_F(StringTable, BuiltInMarkersAndTheFileEntriesFollowingThem)
{
    // Comment lines and empty lines take no number. The seven lines therefore give four entries, 9
    // to 12.
    writeCaption({QStringLiteral("# comment"), QStringLiteral("フェルレーン"), QString(), QStringLiteral("、"),
                  QStringLiteral(" "), QStringLiteral("#another comment"), QStringLiteral("last")});
    CStringTable t;
    ASSERT_TRUE(t.InitInstance());
    EXPECT_EQ(t.Get_Lang(), QStringLiteral("ja"));
    EXPECT_EQ(t.Get_LangOS(), QStringLiteral("ja"));
    const QString markers = QStringLiteral("〈〉《》〔〕［］");
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(t.Get_(n), markers.mid(n - 1, 1)) << n;
    EXPECT_EQ(t.Get_(9), QStringLiteral("フェルレーン"));
    EXPECT_EQ(t.Get_(10), QStringLiteral("、"));
    EXPECT_EQ(t.Get_(11), QStringLiteral(" "));  // a line of one blank is an entry
    EXPECT_EQ(t.Get_(12), QStringLiteral("last"));
    // Number 13 is the first one without an entry, kMaxEntries is allowed but not filled here, and
    // the next one lies outside the table. All of them read as empty.
    for (int n : {0, -3, 13, CStringTable::kMaxEntries, CStringTable::kMaxEntries + 1})
        EXPECT_EQ(t.Get_(n), QString()) << n;
}

TEST_F(StringTable, TheLocaleChoosesTheLanguage)
{
    writeCaption({QStringLiteral("英語")}, QStringLiteral("en"));
    writeCaption({QStringLiteral("日本語")}, QStringLiteral("ja"));
    // This hides the fixture's Japanese locale for the rest of the test. Both caption files exist,
    // so only the locale can decide between them.
    ScopedEnv english("LC_ALL", "en_US.UTF-8");
    CStringTable t;
    ASSERT_TRUE(t.InitInstance());
    EXPECT_EQ(t.Get_Lang(), QStringLiteral("en"));
    EXPECT_EQ(t.Get_(9), QStringLiteral("英語"));
}

TEST_F(StringTable, FullTableLoadsAndOneEntryTooManyEmptiesIt)
{
    // Eight places belong to the markers, so this many entries fill the table exactly. The comment
    // and the empty line after them must not be taken for an overflow.
    QStringList lines = numbered(CStringTable::kMaxEntries - 8);
    lines.append(QStringLiteral("# a trailing comment does not count"));
    lines.append(QString());
    writeCaption(lines);
    CStringTable full;
    ASSERT_TRUE(full.InitInstance());
    EXPECT_EQ(full.Get_(CStringTable::kMaxEntries), QStringLiteral("entry %1").arg(CStringTable::kMaxEntries));

    // One entry more than fits. The load then fails as a whole and even the markers and the
    // language are gone, so a caller never works with a table that was cut off.
    writeCaption(numbered(CStringTable::kMaxEntries - 7));
    CStringTable over;
    EXPECT_FALSE(over.InitInstance());
    EXPECT_EQ(over.Get_Lang(), QString());
    EXPECT_EQ(over.Get_(1), QString());
    EXPECT_EQ(over.Get_(9), QString());
}

TEST_F(StringTable, MissingFileFailsButKeepsTheMarkers)
{
    CStringTable t;
    // Unlike an overflow, a missing file leaves the built-in markers usable although InitInstance
    // answers false.
    EXPECT_FALSE(t.InitInstance());
    EXPECT_EQ(t.Get_(1), QStringLiteral("〈"));
    EXPECT_EQ(t.Get_(9), QString());
}

TEST_F(StringTable, BackslashRIsALineBreakAndOtherEscapesStay)
{
    // The doubled backslashes are C++ escapes: the file holds a backslash and the letter r, which
    // become CR LF. Paths such as the second entry would be damaged if \n or \t were replaced as
    // well.
    writeCaption({QStringLiteral("one\\rtwo"), QStringLiteral("c:\\n\\temp")});
    CStringTable t;
    ASSERT_TRUE(t.InitInstance());
    EXPECT_EQ(t.Get_(9), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(t.Get_(10), QStringLiteral("c:\\n\\temp"));
}

TEST_F(StringTable, FontNameAndTheOldLanguageValueInTheSettingsStore)
{
    writeCaption({QStringLiteral("x")});
    platform::SettingsStore& store = platform::settingsStore();
    store.saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"), QStringLiteral("Lang"), QStringLiteral("en"));
    CStringTable t;
    ASSERT_TRUE(t.InitInstance());
    EXPECT_EQ(t.Get_FontName(), QStringLiteral("MS UI Gothic"));
    // The default passed here comes back only if the value is gone, so this shows that
    // InitInstance deleted the stored language. The locale alone decides.
    EXPECT_EQ(store.getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"), QStringLiteral("Lang"),
                               QStringLiteral("gone")),
              QStringLiteral("gone"));

    store.saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"), QStringLiteral("FontName"), QStringLiteral("IPAGothic"));
    // Loading again on the same object is allowed and picks up the changed font name.
    ASSERT_TRUE(t.InitInstance());
    EXPECT_EQ(t.Get_FontName(), QStringLiteral("IPAGothic"));
}

TEST_F(StringTable, FocusAnnouncementSplitsTheAccessKeyFromTheLabel)
{
    home.writeFixtureCaption();
    CStringTable t;
    ASSERT_TRUE(t.InitInstance());
    // The expected texts are built from the fixture's own entries, so other wording in that file
    // would not break the test.
    const QString sep = fixtureString(Caption::PartSeparator);
    struct Case {
        const char* what;
        QString caption;
        int kind;
        QString expected;
    };
    // The order is label, kind word, blank, access key, separator. "Open(&O)" as a button gives
    // "Open", the button word, " O" and the separator. Without a key the blank remains, but a
    // bracketed remark or an empty caption gets none.
    const Case cases[] = {
        {"label with access key", QStringLiteral("Open(&O)"), CStringTable::Button, QStringLiteral("Open") + fixtureString(Caption::ButtonWord) + QStringLiteral(" O") + sep},
        {"access key matched without regard to case", QStringLiteral("Find(&f)"), CStringTable::TextBox, QStringLiteral("Find") + fixtureString(Caption::EditWord) + QStringLiteral(" f") + sep},
        {"label without a key keeps the blank", QStringLiteral("Open"), CStringTable::List, QStringLiteral("Open") + fixtureString(Caption::ListWord) + QStringLiteral(" ") + sep},
        {"a bracketed remark is kept whole", QStringLiteral("Save (as)"), CStringTable::CheckBox, QStringLiteral("Save (as)") + fixtureString(Caption::CheckBoxWord) + sep},
        {"empty caption", QString(), CStringTable::Button, fixtureString(Caption::ButtonWord) + sep},
        {"unknown kind has no kind word", QStringLiteral("OK(&K)"), 9, QStringLiteral("OK K") + sep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Get_AtFocus2(c.caption, c.kind), c.expected) << c.what;
    // Get_AtFocus takes an entry number in place of a caption; the program name has no access key,
    // so the lone blank remains here too.
    EXPECT_EQ(t.Get_AtFocus(Caption::ProgramName, CStringTable::Button), fixtureString(Caption::ProgramName) + fixtureString(Caption::ButtonWord) + QStringLiteral(" ") + sep);
}

// Two parts of one message are heard apart: the separator between them, never after a part
// that ends in a stop or a separator of its own, and a sentence after a stop starts with a
// capital. The English and Japanese separators, and the blank of a table without one.
TEST(StringTableJoin, PartsAreHeardApartWithoutADoubledPause)
{
    const QString en = QStringLiteral(", ");
    const QString ja = QStringLiteral("、");
    // After a stop the separator is replaced by a blank and the second part gets a capital: "Item
    // numbers." and "now set to Always." give "Item numbers. Now set to Always." A Japanese stop
    // is followed directly by the next part. If one part is empty or only blanks, the other stands
    // alone.
    const struct {
        const char* first;
        const char* second;
        QString separator;
        const char* joined;
    } cases[] = {
        {"Nothing was found", "Search sites.", en, "Nothing was found, Search sites."},
        {"Nothing was found.", "Search sites.", en, "Nothing was found. Search sites."},
        {"Item numbers.", "now set to Always.", en, "Item numbers. Now set to Always."},
        {"The search failed, ", "Search sites.", en, "The search failed, Search sites."},
        {"Note: ", "Search sites.", en, "Note: Search sites."},
        {"Search sites", "", en, "Search sites"},
        {"", "Search sites.", en, "Search sites."},
        {"  ", "Search sites.", en, "Search sites."},
        {"Volume 10", "Speed 6", en, "Volume 10, Speed 6"},
        {"見つかりませんでした", "ネット検索。", ja, "見つかりませんでした、ネット検索。"},
        {"キャンセルしました。", "ネット検索。", ja, "キャンセルしました。ネット検索。"},
        {"項目番号、", "常にです。", ja, "項目番号、常にです。"},
        {"Nothing was found", "Search sites.", QStringLiteral(" "), "Nothing was found Search sites."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStringTable::JoinParts(QString::fromUtf8(c.first), QString::fromUtf8(c.second), c.separator),
                  QString::fromUtf8(c.joined))
            << c.first << " | " << c.second;
    }
}

TEST(StringTableCount, OneTakesTheFirstFormEveryOtherNumberTheSecond)
{
    const QString entry = QStringLiteral(" item| items");
    EXPECT_EQ(CStringTable::CountForm(1, entry), QStringLiteral(" item"));
    // 11 and 21 are included because some languages choose the form by the last digit; here only
    // the exact number 1 takes the first form.
    for (qint64 n : {0, 2, 11, 21, 1000000})
        EXPECT_EQ(CStringTable::CountForm(n, entry), QStringLiteral(" items")) << n;
    // A count word without forms (Japanese) serves every number.
    for (qint64 n : {0, 1, 2})
        EXPECT_EQ(CStringTable::CountForm(n, QStringLiteral("件")), QStringLiteral("件")) << n;
}

TEST(StringTableFill, PlaceholdersAreFilledOnceLeftToRight)
{
    // The number in a placeholder picks the value, not its place in the text: %2 comes first but
    // still takes the second value.
    EXPECT_EQ(CStringTable::Fill(QStringLiteral("%2番目の%1"), {QStringLiteral("Input"), QStringLiteral("2")}),
              QStringLiteral("2番目のInput"));
    // A value that holds a placeholder itself stays as it is; a placeholder without a value stays.
    EXPECT_EQ(CStringTable::Fill(QStringLiteral("Module %1, %2 section: %3"), {QStringLiteral("100%2"), QStringLiteral("Result")}),
              QStringLiteral("Module 100%2, Result section: %3"));
    // A percent sign without a digit after it is plain text.
    EXPECT_EQ(CStringTable::Fill(QStringLiteral("50% off"), {}), QStringLiteral("50% off"));
}
