/*
 * Checks how text is cut into lines and how lines go to a file and come back. Splitting is tested
 * on text in memory; the file tests work in a temporary folder and compare raw bytes, so the
 * encoding and the line ends are both pinned down.
 */
#include "core/TextFile.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

TEST(TextFile, SplitsAtEveryKindOfLineEnd)
{
    struct Case {
        const char* what;
        QString text;
        QStringList lines;
    };
    // A line end closes a line and opens none: "a\r\nb\r\n" is two lines, a lone line end is one
    // empty line, and empty text is none. CR LF counts once, but LF CR twice.
    const Case cases[] = {
        {"CR LF", QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"LF", QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"CR", QStringLiteral("a\rb\r"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"mixed with empty lines", QStringLiteral("a\r\n\nb\r\rc"),
         {QStringLiteral("a"), QString(), QStringLiteral("b"), QString(), QStringLiteral("c")}},
        {"LF CR is two line ends", QStringLiteral("a\n\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"empty text", QString(), {}},
        {"only a line end", QStringLiteral("\r\n"), {QString()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFile::splitLines(c.text), c.lines) << c.what;
}

TEST(TextFile, WritesCp932WithCrLfAndReadsItBack)
{
    TempHome home;
    const QStringList lines = {QStringLiteral("日本語"), QString(), QStringLiteral("c:\\path")};
    ASSERT_TRUE(TextFile::writeLines(home.path(QStringLiteral("t.txt")), lines));
    // Each of the three characters takes two bytes, and every line gets CR LF, the empty and the
    // last one too.
    EXPECT_EQ(home.readFile(QStringLiteral("t.txt")), QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\n\r\nc:\\path\r\n"));
    QStringList back;
    ASSERT_TRUE(TextFile::readLines(home.path(QStringLiteral("t.txt")), back));
    EXPECT_EQ(back, lines);
}

TEST(TextFile, FirstLineStopsAtAnyLineEnd)
{
    TempHome home;
    home.writeFile(QStringLiteral("a"), QByteArray("first\rsecond\r\n"));
    // An empty file is read with success and gives an empty line, replacing the "first" left from
    // the call before; only the missing file fails.
    home.writeFile(QStringLiteral("b"), QByteArray());
    // A line this long must come back whole, without the text after it.
    home.writeFile(QStringLiteral("c"), QByteArray(10000, 'x') + "\nrest");
    QString line;
    ASSERT_TRUE(TextFile::readFirstLine(home.path(QStringLiteral("a")), line));
    EXPECT_EQ(line, QStringLiteral("first"));
    ASSERT_TRUE(TextFile::readFirstLine(home.path(QStringLiteral("b")), line));
    EXPECT_EQ(line, QString());
    ASSERT_TRUE(TextFile::readFirstLine(home.path(QStringLiteral("c")), line));
    EXPECT_EQ(line.size(), 10000);
    EXPECT_FALSE(TextFile::readFirstLine(home.path(QStringLiteral("missing")), line));
}
