/*
 * Checks that a typed key becomes a regular expression that finds the right text. Each pattern
 * from Query goes into a VbRegExp, which is tried on texts that should and should not match. Tests
 * that need the installed dictionary are skipped without it, and a query object that could not
 * open its dictionary must answer with an empty pattern.
 */
#include "core/MigemoQuery.h"
#include "core/VbRegExp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The folder around this file also supplies the tables that the last test copies.
const QString kDictionary = QStringLiteral("/usr/share/cmigemo/cp932/migemo-dict");

class LibMigemoQueryTest : public ::testing::Test {
protected:
    // The migemo member is built before SetUp runs. A missing dictionary skips the test, but one
    // that is there and does not open is a failure.
    void SetUp() override
    {
        if (!QFile::exists(kDictionary))
            GTEST_SKIP() << "the cmigemo dictionary is not installed";
        ASSERT_TRUE(migemo.IsOpen());
    }
    LibMigemoQuery migemo;
};

// The misses are mostly texts that the key would match if its characters kept their regex meaning,
// such as "axb" for "a.b", "aa" for "a{2}" or the empty text for "$^".
struct KeyCase {
    const char* key;
    std::vector<const char*> matches;
    std::vector<const char*> misses;
};

TEST_F(LibMigemoQueryTest, KeysWithRegexCharactersGiveValidPatternsThatStandForThemselves)
{
    const std::vector<KeyCase> cases = {
        {"c++", {"c++", "learn c++ now"}, {"cc", "c"}},
        {"a.b", {"a.b"}, {"axb"}},
        {"[x]", {"[x]"}, {"x"}},
        {"(a", {"(a"}, {"a"}},
        {"a)", {"a)"}, {"a"}},
        {"a|b", {"a|b"}, {"a", "b"}},
        {"\\", {"\\"}, {"a"}},
        {"$^", {"$^"}, {""}},
        {"x?", {"x?"}, {"x"}},
        {"*", {"*"}, {"a"}},
        {"a{2}", {"a{2}"}, {"aa"}},
        {"-", {"-"}, {"a"}},
        {"]", {"]"}, {"a"}},
        {"/", {"/"}, {"a"}},
        {"#1", {"#1"}, {"1"}},
    };
    for (const KeyCase& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(c.key);
        const QString pattern = migemo.Query(key);
        // An empty pattern would match any text, so it is ruled out before the matches are tried.
        ASSERT_FALSE(pattern.isEmpty());
        VbRegExp re(pattern, true);
        ASSERT_TRUE(re.isValid()) << pattern.toStdString();
        for (const char* text : c.matches)
            EXPECT_TRUE(re.Test(QString::fromLatin1(text))) << text << " / " << pattern.toStdString();
        for (const char* text : c.misses)
            EXPECT_FALSE(re.Test(QString::fromLatin1(text))) << text << " / " << pattern.toStdString();
    }
}

TEST_F(LibMigemoQueryTest, RomajiFindsKanaAndKanjiAndTheKeyItself)
{
    struct Case {
        const char* key;
        QString text;
    };
    // One key has to find several scripts: "kana" must match in katakana, in hiragana and as the
    // typed letters.
    const std::vector<Case> cases = {
        {"nihon", QStringLiteral("日本語の文書")},
        {"kanji", QStringLiteral("常用漢字表")},
        {"kana", QStringLiteral("カタカナ")},
        {"kana", QStringLiteral("ひらがなとかな")},
        {"kana", QStringLiteral("kana")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        VbRegExp re(migemo.Query(QString::fromLatin1(c.key)), true);
        ASSERT_TRUE(re.isValid());
        EXPECT_TRUE(re.Test(c.text)) << c.text.toStdString();
    }
    // This text shares its last character with 日本語, which must not be enough for "nihon".
    VbRegExp re(migemo.Query(QStringLiteral("nihon")), true);
    EXPECT_FALSE(re.Test(QStringLiteral("中国語")));
}

TEST(LibMigemoQueryMissing, AMissingDictionaryAnswersNothing)
{
    LibMigemoQuery migemo(QStringLiteral("/nonexistent/migemo-dict"));
    EXPECT_FALSE(migemo.IsOpen());
    // Query may be called on an object that is not open; it returns an empty string.
    EXPECT_EQ(migemo.Query(QStringLiteral("kanji")), QString());
}

}  // namespace

namespace {

// A dictionary the user put in the program folder is outside input: one whose line holds a NUL
// byte (libmigemo reads lines as C strings and crashes on it) is not opened, and the program
// runs on without the romaji find.
TEST(LibMigemoDictionary, ADictionaryOrTableWithANulByteIsNotOpened)
{
    const QDir system = QFileInfo(kDictionary).dir();
    if (!QFile::exists(kDictionary))
        GTEST_SKIP() << "the cmigemo dictionary is not installed";
    // The first round damages the dictionary and leaves the tables whole; the second does the
    // reverse.
    for (const QString& damaged : {QStringLiteral("migemo-dict"), QStringLiteral("roma2hira.dat")}) {
        QTemporaryDir folder;
        for (const QString& table : system.entryList({QStringLiteral("*.dat")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(system.filePath(table), folder.filePath(table)));
        QFile dictionary(folder.filePath(QStringLiteral("migemo-dict")));
        ASSERT_TRUE(dictionary.open(QIODevice::WriteOnly));
        // The length is given because a QByteArray made from the bare literal would stop at the
        // NUL and be empty. A well-formed line comes first, so the file is not bad from its first
        // byte.
        dictionary.write(QByteArray("kyou\t\x8b\x9e\n") + QByteArray("\0\t", 2) + "\n");
        dictionary.close();
        if (damaged != QLatin1String("migemo-dict")) {
            // QFile::copy does not overwrite, so the damaged dictionary must go before the good
            // one can take its place.
            QFile::remove(folder.filePath(QStringLiteral("migemo-dict")));
            ASSERT_TRUE(QFile::copy(kDictionary, folder.filePath(QStringLiteral("migemo-dict"))));
            QFile table(folder.filePath(damaged));
            // Appending keeps the table's own content, so the two added bytes are the only
            // difference from the installed one.
            ASSERT_TRUE(table.open(QIODevice::Append));
            table.write(QByteArray("\0\t", 2));
        }
        LibMigemoQuery migemo(folder.filePath(QStringLiteral("migemo-dict")));
        EXPECT_FALSE(migemo.IsOpen()) << damaged.toStdString();
        EXPECT_TRUE(migemo.Query(QStringLiteral("kyou")).isEmpty());
    }
}

}  // namespace
