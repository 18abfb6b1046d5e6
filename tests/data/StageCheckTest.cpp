// The staging step refuses to ship broken data: each case breaks one file of a good copy of
// the shipped data and expects staging to fail naming the file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The shipped data itself. The broken cases work on copies and never write here.
const QString kData = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/../data");

// Copies files first, then goes down into each folder, and gives up at the first failure.
// QFile::copy does not overwrite, so the target has to be a fresh folder.
bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files)) {
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    }
    // Without NoDotAndDotDot the folder would list itself and its parent, and the recursion would
    // not end.
    for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!copyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

// Opening for append creates a file that is not there yet, so a case can also add a new fragment.
// The assertion ends only this helper; the calling test goes on.
void appendLine(const QString& path, const QString& line)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(line.toUtf8() + '\n');
}

struct Stage {
    int status;
    QString messages;
};

// Runs the staging program on a source and a target folder and waits up to a minute. The messages
// are what it wrote to standard error.
Stage stage(const QString& source, const QString& target)
{
    QProcess p;
    p.start(QStringLiteral(FERLANE_STAGE_PROGRAM), {source, target});
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// An entry number no fragment holds, so that a broken line added under it is that one fault.
constexpr const char* kUnusedEntry = "99999";

// Here lang is the path of a language folder, not its code; the code is taken from the last part
// of it. For .../lang/ja and "core" the result is .../lang/ja/caption.ja.d/core.numbered.
QString fragment(const QString& lang, const QString& name)
{
    return lang + "/caption." + QFileInfo(lang).fileName() + ".d/" + name + ".numbered";
}

// One fault: how to put it into the copy's language folder, and a piece of the message that
// staging must give for it.
struct BreakCase {
    const char* name;
    std::function<void(const QString& lang)> breakIt;
    const char* message;
};

}  // namespace

// The baseline for the broken cases: their failures mean something only while the untouched data
// passes.
TEST(StageCheck, TheShippedDataStagesCleanly)
{
    QTemporaryDir dir;
    const Stage result = stage(kData, dir.path() + QStringLiteral("/out"));
    EXPECT_EQ(result.status, 0) << result.messages.toStdString();
}

TEST(StageCheck, BrokenDataFailsTheBuildNamingWhatIsWrong)
{
    // In the last case 114 is one past the end, since the 114 shipped menus are counted from 0 and
    // end at 113.
    const QList<BreakCase> cases = {
        {"placeholder caption",
         [](const QString& l) { appendLine(fragment(l, "core"), kUnusedEntry + QStringLiteral("\tTODO")); },
         "blank or a placeholder"},
        {"blank caption",
         [](const QString& l) { appendLine(fragment(l, "core"), kUnusedEntry + QStringLiteral("\t   ")); },
         "blank or a placeholder"},
        {"text outside CP932",
         [](const QString& l) { appendLine(fragment(l, "core"), kUnusedEntry + QStringLiteral("\tcaf\u00e9 \U0001F600")); },
         "not representable in CP932"},
        // Two faults in two fragments: the one of the fragment first by name is named, whatever
        // order the file system lists them in.
        {"placeholder under a number a later fragment holds",
         [](const QString& l) {
             // The later fragment repeats the number, which is a fault of its own, so the expected
             // message shows which of the two was met first.
             appendLine(fragment(l, "zz-later"), kUnusedEntry + QStringLiteral("\tHeld here too."));
             appendLine(fragment(l, "core"), kUnusedEntry + QStringLiteral("\tTODO"));
         },
         "blank or a placeholder"},
        {"menu line with a bad ID",
         [](const QString& l) { appendLine(l + "/menu." + QFileInfo(l).fileName(), "abc,A menu"); },
         "bad menu line"},
        {"115 menus",
         [](const QString& l) { appendLine(l + "/menu." + QFileInfo(l).fileName(), "114,One too many"); },
         "bad menu line"},
    };
    for (const char* lang : {"ja", "en"}) {
        for (const BreakCase& c : cases) {
            SCOPED_TRACE(std::string(lang) + ": " + c.name);
            // Each case and language gets a new copy, so one fault cannot hide behind another left
            // from an earlier round.
            QTemporaryDir dir;
            const QString copy = dir.path() + QStringLiteral("/data");
            ASSERT_TRUE(copyTree(kData, copy));
            c.breakIt(copy + QStringLiteral("/lang/") + QLatin1String(lang));
            const Stage result = stage(copy, dir.path() + QStringLiteral("/out"));
            // A failure alone is not enough: the message has to name the expected fault and
            // contain the code of the language that was broken.
            EXPECT_NE(result.status, 0);
            EXPECT_TRUE(result.messages.contains(QLatin1String(c.message))) << result.messages.toStdString();
            EXPECT_TRUE(result.messages.contains(QLatin1String(lang))) << result.messages.toStdString();
        }
    }
}
