#include "platform/AtomicFile.h"

#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(AtomicFile, ReplacesContentAndLeavesNoTemporaryFiles)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("option.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "old"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "new content"));
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), QByteArray("new content"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("option.ini")});
}

TEST(AtomicFile, ACrashBeforeTheRenameLeavesTheOldFileWhole)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("option.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "the user's settings"));
    platform::setAtomicWriteFailsBeforeRename(true);
    const bool written = platform::writeFileAtomically(path, "half");
    platform::setAtomicWriteFailsBeforeRename(false);
    EXPECT_FALSE(written);
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), QByteArray("the user's settings"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 1);
}

TEST(AtomicFile, FailsWithAReasonWhenTheFolderIsMissing)
{
    TempHome home;
    QString error;
    EXPECT_FALSE(platform::writeFileAtomically(home.path(QStringLiteral("no/such/folder/f")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("private.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "a"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(platform::writeFileAtomically(path, "b"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, DamagedFileIsKeptAsideBeforeAnOverwrite)
{
    TempHome home;
    home.writeFile(QStringLiteral("scrapbook.ini"), "damaged\x01bytes");
    ASSERT_TRUE(platform::keepDamagedFileAside(home.path(QStringLiteral("scrapbook.ini"))));
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini.broken")), QByteArray("damaged\x01bytes"));
    // A second damage never replaces the first copy.
    home.writeFile(QStringLiteral("scrapbook.ini"), "damaged again");
    ASSERT_TRUE(platform::keepDamagedFileAside(home.path(QStringLiteral("scrapbook.ini"))));
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini.broken")), QByteArray("damaged\x01bytes"));
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini.broken.1")), QByteArray("damaged again"));
    EXPECT_TRUE(platform::keepDamagedFileAside(home.path(QStringLiteral("missing.ini"))));
    EXPECT_FALSE(home.exists(QStringLiteral("missing.ini.broken")));
}
