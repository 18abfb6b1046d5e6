#include "core/MigemoQuery.h"
#include "core/VbRegExp.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kDictionary = QStringLiteral("/usr/share/cmigemo/cp932/migemo-dict");

class LibMigemoQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(kDictionary))
            GTEST_SKIP() << "the cmigemo dictionary is not installed";
        ASSERT_TRUE(migemo.IsOpen());
    }
    LibMigemoQuery migemo;
};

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
    VbRegExp re(migemo.Query(QStringLiteral("nihon")), true);
    EXPECT_FALSE(re.Test(QStringLiteral("中国語")));
}

TEST(LibMigemoQueryMissing, AMissingDictionaryAnswersNothing)
{
    LibMigemoQuery migemo(QStringLiteral("/nonexistent/migemo-dict"));
    EXPECT_FALSE(migemo.IsOpen());
    EXPECT_EQ(migemo.Query(QStringLiteral("kanji")), QString());
}

}  // namespace
