/*
 * Checks that CShortCut turns the fields of a Windows style shortcut into a desktop entry file.
 * InitInstance picks the folder by number and the file name, the setters only collect values, and
 * Save writes the file once or refuses with an error text. The folders lie below a temporary home,
 * so no real autostart entry is touched.
 */
#include "core/CShortCut.h"

#include "tests/support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(CShortCut, StartupShortcutBecomesAnAutostartEntryOnlyOnSave)
{
    TempHome home;
    CShortCut s;
    s.InitInstance(1, QStringLiteral("Ferlane"));
    s.SetTargetPath(QStringLiteral("/opt/ferlane dir/bin/ferlane"));
    s.SetArguments(QStringLiteral("-STARTUP"));
    s.SetWorkingDirectory(home.path());
    s.SetDescription(QStringLiteral("Ferlane"));
    // The icon index after the comma has no place in a desktop entry, so only the path is expected
    // in the file.
    s.SetIconLocation(QStringLiteral("/opt/ferlane dir/bin/ferlane,0"));
    s.SetWindowStyle(1);
    const QString file = home.root() + QStringLiteral("/config/autostart/Ferlane.desktop");
    EXPECT_EQ(s.FilePath(), file);
    EXPECT_FALSE(QFile::exists(file));
    QString error;
    ASSERT_TRUE(s.Save(&error)) << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The program path holds a blank and has to be quoted, or it would be split into two
    // arguments. The line breaks around the text make sure it is a whole line.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/ferlane dir/bin/ferlane\" -STARTUP\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nPath=") + home.path() + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=/opt/ferlane dir/bin/ferlane\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Ferlane\n")));
    // Saving again without a new InitInstance writes nothing.
    EXPECT_FALSE(s.Save());
}

TEST(CShortCut, UnknownFolderOrUnsafeNameIsRefused)
{
    TempHome home;
    struct Case {
        int folder;
        const char* name;
    };
    // Folder numbers 9 and 2 are refused even with a good name; the other cases use the valid
    // folder 1, so there the name alone is the reason.
    for (const Case& c : {Case{9, "Ferlane"}, Case{2, "Ferlane"}, Case{1, "../escape"}, Case{1, ""}, Case{1, "a\\b"}}) {
        CShortCut s;
        s.InitInstance(c.folder, QString::fromUtf8(c.name));
        s.SetTargetPath(QStringLiteral("/bin/true"));
        QString error;
        EXPECT_FALSE(s.Save(&error)) << c.folder << c.name;
        EXPECT_FALSE(error.isEmpty());
    }
    // From the autostart folder, "../escape" would end up one level higher, in config, so that is
    // where a stray file would appear.
    EXPECT_FALSE(QFile::exists(home.root() + QStringLiteral("/config/escape.desktop")));
}

TEST(CShortCut, FavoritesFolderFollowsTheEnvironment)
{
    TempHome home;
    CShortCut s;
    s.InitInstance(3, QStringLiteral("Link"));
    s.SetTargetPath(QStringLiteral("C:\\odd\\path"));
    ASSERT_TRUE(s.Save());
    QFile f(home.root() + QStringLiteral("/Favorites/Link.desktop"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Backslashes become slashes. Without blanks the path needs no quotes, and without arguments
    // nothing follows it.
    EXPECT_TRUE(f.readAll().contains("Exec=C:/odd/path\n"));
}
