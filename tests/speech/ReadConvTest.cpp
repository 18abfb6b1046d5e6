// The reading dictionary: rule lines, rule order, conversion and reloading.
#include "tests/support/TempHome.h"

#include "core/Cp932.h"
#include "speech/ReadConv.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Stores the text as CP932, the encoding the dictionaries are kept in. An ASSERT inside a helper
// ends only the helper: after a failed write the calling test still runs on to its own checks.
void writeRules(const TempHome& home, const QString& relative, const QString& text)
{
    ASSERT_TRUE(home.writeFile(relative, Cp932::encode(text)));
}

void touch(const TempHome& home, const QString& relative, int secondsAhead)
{
    // ReadWrite keeps the content: setFileTime needs an open file, and WriteOnly alone would empty
    // it.
    QFile f(home.path(relative));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A time clearly ahead of now makes the change visible even when the file is written twice
    // within one tick of the file system's clock.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(secondsAhead),
                              QFileDevice::FileModificationTime));
}

const QString kLangFile = QStringLiteral("lang\\en\\readconv.en");
const QString kUserFile = QStringLiteral("readconv_user.txt");

}  // namespace

TEST(ReadConvRule, LinesThatAreRulesAndLinesThatAreNot)
{
    struct Case {
        QString line;
        bool rule;
        QString pattern, replacement;
    };
    // A rule line has exactly three unescaped slashes. In "/1\/2/half/" the escaped slash does not
    // separate and keeps its backslash in the pattern. Text after the third slash is dropped, but
    // a further slash there, as in "/a/b/c/d", makes the line no rule. Spaces belong to the
    // pattern and the replacement.
    const Case cases[] = {
        {QStringLiteral("/Mr\\./Mister/"), true, QStringLiteral("Mr\\."), QStringLiteral("Mister")},
        {QStringLiteral("/1\\/2/half/"), true, QStringLiteral("1\\/2"), QStringLiteral("half")},
        {QStringLiteral("/a/b/ a comment"), true, QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("/ x / y /"), true, QStringLiteral(" x "), QStringLiteral(" y ")},
        {QStringLiteral("/a/b"), false, {}, {}},
        {QStringLiteral("/a/b/c/d"), false, {}, {}},
        {QStringLiteral("# /a/b/"), false, {}, {}},
        {QString(), false, {}, {}},
    };
    for (const Case& c : cases) {
        QString pattern, replacement;
        EXPECT_EQ(ReadConv::SplitRule(c.line, pattern, replacement), c.rule) << c.line.toStdString();
        // The outputs are compared for accepted lines only, so what SplitRule leaves in them after
        // a refusal is not fixed here.
        if (c.rule) {
            EXPECT_EQ(pattern, c.pattern);
            EXPECT_EQ(replacement, c.replacement);
        }
    }
}

TEST(ReadConv, UserRulesRunFirstAndEachRuleSeesTheResultBefore)
{
    TempHome home;
    writeRules(home, kUserFile, QStringLiteral("; user\r\n/Mr\\./Mister/\r\n/1\\/2/half/\r\n"));
    // "Mr. Smith" becomes "Mister Smith" by the user rule and then "Mr Smith" by the first
    // language rule. With the files in the other order the result would be "Mister Smith".
    writeRules(home, kLangFile,
               QStringLiteral("/Mister/Mr/\r\n/mr\\./never/\r\n/(\\d+)kg/$1 kilograms/\r\n/[/x/\r\n"));
    ReadConv conv;
    conv.InitInstance(QStringLiteral("en"));
    // Two user rules and four language rules. The ";" line does not count, while "/[/x/" does,
    // although its pattern is no valid expression and changes nothing in the conversions below.
    EXPECT_EQ(conv.Get_RuleCount(), 6);
    EXPECT_EQ(conv.Convert(QStringLiteral("Mr. Smith")), QStringLiteral("Mr Smith"));
    EXPECT_EQ(conv.Convert(QStringLiteral("1/2 of 3kg")), QStringLiteral("half of 3 kilograms"));
    EXPECT_EQ(conv.Convert(QString()), QString());
}

TEST(ReadConv, AUserDefinedCharacterIsNoSlash)
{
    TempHome home;
    // F0 40 is the first user-defined character of CP932.
    ASSERT_TRUE(home.writeFile(kUserFile, QByteArray("/\xF0\x40/x/\r\n")));
    const QString userDefined = Cp932::decode(QByteArray("\xF0\x40"));
    // One UTF-16 unit, so the rule's pattern is a single character.
    ASSERT_EQ(userDefined.size(), 1);
    ReadConv conv;
    conv.InitInstance(QStringLiteral("en"));
    EXPECT_EQ(conv.Convert(userDefined + QStringLiteral("/")), QStringLiteral("x/"));
}

TEST(ReadConv, CaseMatters)
{
    TempHome home;
    writeRules(home, kLangFile, QStringLiteral("/mr\\./mister/\r\n"));
    ReadConv conv;
    conv.InitInstance(QStringLiteral("en"));
    EXPECT_EQ(conv.Convert(QStringLiteral("Mr. Smith")), QStringLiteral("Mr. Smith"));
}

TEST(ReadConv, NoFilesNoRules)
{
    TempHome home;
    ReadConv conv;
    conv.InitInstance(QStringLiteral("ja"));
    EXPECT_EQ(conv.Get_RuleCount(), 0);
    EXPECT_EQ(conv.Convert(QStringLiteral("abc")), QStringLiteral("abc"));
    // Files that are absent both at loading and now are no change.
    EXPECT_FALSE(conv.IsUpdate());
}

TEST(ReadConv, ChangedFilesAreReadAgain)
{
    TempHome home;
    writeRules(home, kLangFile, QStringLiteral("/a/b/\r\n"));
    writeRules(home, kUserFile, QStringLiteral("/c/d/\r\n"));
    ReadConv conv;
    conv.InitInstance(QStringLiteral("en"));
    EXPECT_FALSE(conv.IsUpdate());

    // The new text is as long as the old one, so the size cannot give the change away; the file
    // time has to.
    writeRules(home, kLangFile, QStringLiteral("/a/e/\r\n"));
    touch(home, kLangFile, 5);
    // The call that reports a change also takes it in, so the next one answers false again.
    EXPECT_TRUE(conv.IsUpdate());
    EXPECT_EQ(conv.Convert(QStringLiteral("ac")), QStringLiteral("ed"));
    EXPECT_FALSE(conv.IsUpdate());

    writeRules(home, kUserFile, QStringLiteral("/c/f/\r\n"));
    // 10 seconds rather than 5 puts this file later than the language file touched above.
    touch(home, kUserFile, 10);
    EXPECT_TRUE(conv.IsUpdate());
    EXPECT_EQ(conv.Convert(QStringLiteral("ac")), QStringLiteral("ef"));
}

TEST(ReadConv, AFileCreatedLaterCountsOnlyFromItsNextChange)
{
    TempHome home;
    writeRules(home, kUserFile, QStringLiteral("/c/d/\r\n"));
    ReadConv conv;
    conv.InitInstance(QStringLiteral("en"));
    // Without the language file, changes of the user file go unnoticed.
    writeRules(home, kUserFile, QStringLiteral("/c/x/\r\n"));
    touch(home, kUserFile, 5);
    EXPECT_FALSE(conv.IsUpdate());

    writeRules(home, kLangFile, QStringLiteral("/a/b/\r\n"));
    EXPECT_TRUE(conv.IsUpdate()) << "the user file changed since it was read";
    // The language file now exists, yet its appearance alone is not reported.
    EXPECT_FALSE(conv.IsUpdate());
    touch(home, kLangFile, 20);
    EXPECT_TRUE(conv.IsUpdate());
    // Both files are in force: the user rule turns "ac" into "ax", then the language rule gives
    // "bx".
    EXPECT_EQ(conv.Convert(QStringLiteral("ac")), QStringLiteral("bx"));
}

TEST(ReadConv, ShippedDictionariesLoad)
{
    TempHome home;
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        const QString shipped = qEnvironmentVariable("FERLANE_DATA_DIR") + QStringLiteral("/lang/") +
                                lang + QStringLiteral("/readconv.") + lang;
        QFile f(shipped);
        // An unset FERLANE_DATA_DIR leaves a path that starts at "/lang/", and the test stops here
        // with that path in its message.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << shipped.toStdString();
        writeRules(home, QStringLiteral("lang\\") + lang + QStringLiteral("\\readconv.") + lang,
                   Cp932::decode(f.readAll()));
        ReadConv conv;
        conv.InitInstance(lang);
        EXPECT_GT(conv.Get_RuleCount(), 0) << lang.toStdString();
    }
}
