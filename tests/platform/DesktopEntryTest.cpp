/*
 * Pins down the text of a desktop entry and the folders behind specialFolder's numbers. An
 * argument is escaped twice on its way into the file: desktopExecLine quotes it for the Exec
 * value, then desktopEntryText escapes that value again for the key file. The tests cover the
 * first step alone, then both together.
 */
#include "platform/DesktopEntry.h"
#include "platform/SpecialFolders.h"

#include "tests/support/TempHome.h"

#include <QProcess>

#include <gtest/gtest.h>

TEST(DesktopEntry, ExecLineKeepsEveryArgumentWhole)
{
    struct Case {
        QString program;
        QStringList arguments;
        QString line;
    };
    // Quotes appear only where the argument needs them: 50% just gets its percent sign doubled,
    // while a space, dollar sign, quote or backslash brings quotes. An empty argument must come
    // out as "", or it would vanish from the line.
    const QList<Case> cases = {
        {QStringLiteral("/usr/bin/ferlane"), {QStringLiteral("-STARTUP")}, QStringLiteral("/usr/bin/ferlane -STARTUP")},
        {QStringLiteral("/opt/a b/ferlane"), {}, QStringLiteral("\"/opt/a b/ferlane\"")},
        {QStringLiteral("/x"), {QStringLiteral("50%")}, QStringLiteral("/x 50%%")},
        {QStringLiteral("/x"), {QStringLiteral("$(rm -rf ~)")}, QStringLiteral("/x \"\\$(rm -rf ~)\"")},
        {QStringLiteral("/x"), {QStringLiteral("a\"b\\c")}, QStringLiteral("/x \"a\\\"b\\\\c\"")},
        {QStringLiteral("/x"), {QString()}, QStringLiteral("/x \"\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::desktopExecLine(c.program, c.arguments), c.line) << c.line.toStdString();
}

TEST(DesktopEntry, FileTextEscapesBackslashesOfTheKeyFile)
{
    platform::DesktopEntry e;
    e.name = QStringLiteral("Ferlane");
    e.comment = QStringLiteral("line\nbreak");
    e.program = QStringLiteral("/x");
    e.arguments = {QStringLiteral("a\\b")};
    const QString text = QString::fromUtf8(platform::desktopEntryText(e));
    // The line breaks at both ends of the searched text make it match a whole line.
    EXPECT_TRUE(text.contains(QStringLiteral("\nComment=line\\nbreak\n")));
    // The Exec value "/x \"a\\\\b\"" with every backslash doubled once more for the key file.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=/x \"a\\\\\\\\b\"\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
}

TEST(SpecialFolders, StartupIsTheAutostartFolderOfTheUsersConfiguration)
{
    TempHome home;
    EXPECT_EQ(platform::specialFolder(1), home.root() + QStringLiteral("/config/autostart"));
    EXPECT_EQ(platform::specialFolder(3), home.root() + QStringLiteral("/Favorites"));
    EXPECT_TRUE(platform::specialFolder(4).endsWith(QStringLiteral("/applications")));
    // Numbers without a folder here give an empty string.
    EXPECT_EQ(platform::specialFolder(2), QString());
    EXPECT_EQ(platform::specialFolder(9), QString());
}
