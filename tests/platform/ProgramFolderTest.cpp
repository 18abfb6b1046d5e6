/*
 * Checks where the program folder lies, how it is filled from the shipped files, how stored paths
 * are joined to it, and which language id follows from the environment. TempHome and ScopedEnv set
 * the surroundings for each test, so the results do not depend on the account that runs them.
 */
#include "platform/ProgramFolder.h"
#include "platform/UserLocale.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramFolder, FerlaneHomeWinsElseXdgDataHome)
{
    TempHome home;
    EXPECT_EQ(platform::programFolder(), home.path());
    // The overrides last until the end of the test, so each step builds on the one before: first
    // FERLANE_HOME is taken away, then XDG_DATA_HOME gets a bad value.
    ScopedEnv noHome("FERLANE_HOME", QByteArray());
    EXPECT_EQ(platform::programFolder(), home.root() + QStringLiteral("/data/ferlane"));
    // The XDG rules accept absolute paths only, so a relative one is ignored and the default below
    // the home folder is used.
    ScopedEnv relativeXdg("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(platform::programFolder(), QDir::homePath() + QStringLiteral("/.local/share/ferlane"));
}

TEST(ProgramFolder, SeedingCopiesShippedFilesButNeverOverwritesTheUsers)
{
    TempHome home;
    QTemporaryDir shipped;
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(shipped.path() + QStringLiteral("/lang/ja/caption.ja"), "shipped caption");
    put(shipped.path() + QStringLiteral("/param/fl_x.pr1"), "shipped module");
    // The user's copy has to exist before the seeding, since the test is about keeping it.
    home.writeFile(QStringLiteral("param/fl_x.pr1"), "the user's module");

    const QString target = home.path(QStringLiteral("fresh"));
    ASSERT_TRUE(platform::prepareProgramFolder(home.path(), shipped.path()));
    EXPECT_EQ(home.readFile(QStringLiteral("lang/ja/caption.ja")), QByteArray("shipped caption"));
    EXPECT_EQ(home.readFile(QStringLiteral("param/fl_x.pr1")), QByteArray("the user's module"));

    // The second target has no user files, so here the shipped module does arrive.
    ASSERT_TRUE(platform::prepareProgramFolder(target, shipped.path()));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/param/fl_x.pr1")));
}

TEST(ProgramFolder, JoinPathTakesStoredBackslashPaths)
{
    EXPECT_EQ(platform::joinPath(QStringLiteral("/h"), QStringLiteral("lang\\ja\\caption.ja")),
              QStringLiteral("/h/lang/ja/caption.ja"));
    // The slash at the end of the folder and the backslash at the start of the stored path become
    // one separator. The path stays below the folder and is not taken as absolute.
    EXPECT_EQ(platform::joinPath(QStringLiteral("/h/"), QStringLiteral("\\param")), QStringLiteral("/h/param"));
}

TEST(UserLocale, JapaneseLocaleGives0411AndAnyOtherGives0409)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first variable that is set decides, in the order LC_ALL, LC_MESSAGES, LANG: en_GB in
    // LC_ALL gives 0409 although LANG is Japanese. Country and encoding do not matter, as ja alone
    // gives 0411.
    const Case cases[] = {
        {"ja_JP.UTF-8", nullptr, "en_US.UTF-8", "0411"},
        {nullptr, "ja_JP.eucJP", "en_US", "0411"},
        {nullptr, nullptr, "ja", "0411"},
        {"en_GB.UTF-8", nullptr, "ja_JP.UTF-8", "0409"},
        {nullptr, nullptr, "de_DE", "0409"},
        {nullptr, nullptr, nullptr, "0409"},
    };
    for (const Case& c : cases) {
        // All three variables are overridden in every round, with an empty QByteArray for a null
        // entry, so that the tester's own locale cannot decide a case.
        ScopedEnv a("LC_ALL", c.lcAll ? QByteArray(c.lcAll) : QByteArray());
        ScopedEnv m("LC_MESSAGES", c.lcMessages ? QByteArray(c.lcMessages) : QByteArray());
        ScopedEnv l("LANG", c.lang ? QByteArray(c.lang) : QByteArray());
        EXPECT_EQ(platform::userDefaultLanguageId(), QLatin1String(c.expected))
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
}
