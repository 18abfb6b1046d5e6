/*
 * Tries the GlobalDef procedures for folders, outside programs and dialling inside a temporary
 * home. Folder tests build small trees, run one procedure and compare what is then on disk.
 * Command tests store a program setting, check the command built from it and, with a recorder in
 * place of the program starter, see what would be started. Settings, strings, starter, registry
 * and dial-up objects are reached through globals or hooks, so they must be in place before a call
 * and removed before their owners are destroyed.
 */
#include "core/GlobalDefFiles.h"

#include "core/CRegistry.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/DialUpService.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/ExternalProgram.h"
#include "platform/Registry.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Creates missing parent folders and replaces an existing file. A write that stores fewer bytes
// than given counts as a failure.
bool makeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Lists everything below root as sorted relative paths, so a whole tree can be compared at once. A
// folder ends in "/" and comes before its contents; a link ends in "@".
QStringList tree(const QString& root)
{
    QStringList out;
    std::function<void(const QString&, const QString&)> walk = [&](const QString& dir, const QString& rel) {
        // Hidden and System bring in dot files and broken links, which would otherwise be missing
        // from the comparison unnoticed.
        for (const QFileInfo& e : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot,
                                                          QDir::Name)) {
            const QString name = rel + e.fileName();
            // Has to come before isDir, which is also true for a link to a folder; the walk would
            // then follow the link out of the tree.
            if (e.isSymLink())
                out.append(name + QStringLiteral("@"));
            else if (e.isDir()) {
                out.append(name + QLatin1Char('/'));
                walk(e.filePath(), name + QLatin1Char('/'));
            } else
                out.append(name);
        }
    };
    walk(root, QString());
    return out;
}

// Settings and strings for the procedures that read them.
struct Globals {
    // Declared first, so the home exists before the settings and strings are built and is removed
    // after them.
    TempHome home;
    CSettings settings;
    CStringTable strings;
    Globals()
    {
        home.writeFixtureCaption(QStringLiteral("ja"));
        home.writeFixtureCaption(QStringLiteral("en"));
        settings.InitInstance();
        strings.InitInstance();
        GlobalDef::g_Settings = &settings;
        GlobalDef::g_StringTable = &strings;
    }
    ~Globals()
    {
        // The objects are about to be destroyed, so the globals must no longer point to them.
        GlobalDef::g_Settings = nullptr;
        GlobalDef::g_StringTable = nullptr;
    }
};

}  // namespace

TEST(GlobalDefFolders, MakeFoldersCreatesEveryLevelAndDropsOneTrailingSeparator)
{
    TempHome home;
    // The second round asks for folders that are already there, which counts as success too.
    for (const QString& sep : {QStringLiteral("\\"), QStringLiteral("/")}) {
        QString path = home.path() + QStringLiteral("/made") + sep + QStringLiteral("one") + sep +
                       QStringLiteral("two") + sep;
        // Only the last character goes. The caller's text keeps its inner separators as written,
        // even where they are backslashes.
        const QString expected = path.left(path.size() - 1);
        ASSERT_TRUE(GlobalDef::Make_Folders(path));
        EXPECT_EQ(path, expected);
        EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/made/one/two")).isDir());
    }
    // Relative paths hang below the current folder.
    QString relative = QStringLiteral("rel\\sub\\");
    ASSERT_TRUE(GlobalDef::Make_Folders(relative));
    EXPECT_EQ(relative, QStringLiteral("rel\\sub"));
    EXPECT_TRUE(home.exists("rel/sub"));
    // A file in the way is a fault for the caller.
    ASSERT_TRUE(makeFile(home.path("blocker")));
    QString blocked = home.path() + QStringLiteral("/blocker/x");
    EXPECT_FALSE(GlobalDef::Make_Folders(blocked));
}

TEST(GlobalDefFolders, FileListFiltersByKindAndPattern)
{
    TempHome home;
    // Starts at -1, so a call that leaves the count untouched is told from one that finds nothing.
    int count = -1;
    QDir().mkpath(home.path("empty"));
    // Kind 1 lists files, 2 lists folders and 0 lists both.
    for (int kind : {1, 2, 0}) {
        EXPECT_TRUE(GlobalDef::Get_FileList(home.path() + QStringLiteral("\\empty\\"), kind, count, false, false).isEmpty());
        EXPECT_EQ(count, 0);
    }
    for (const char* f : {"Fav/b.url", "Fav/A.URL", "Fav/note.txt", "Fav/README", "Fav/.hidden.url", "Fav/sub/c.url"})
        makeFile(home.path(QString::fromUtf8(f)));
    const QString fav = home.path() + QStringLiteral("\\Fav\\");
    // Results begin at index 1, after an empty entry at index 0 that the count leaves out: five
    // files give a list of six. The order goes by character code, so capitals come before small
    // letters. When nothing is found the list is empty, without even the first entry.
    EXPECT_EQ(GlobalDef::Get_FileList(fav, 1, count, false, false),
              (QStringList{QString(), QStringLiteral(".hidden.url"), QStringLiteral("A.URL"), QStringLiteral("README"),
                           QStringLiteral("b.url"), QStringLiteral("note.txt")}));
    EXPECT_EQ(count, 5);
    // The fourth argument asks for full paths instead of bare names; they come back with "/"
    // although the search text used backslashes.
    EXPECT_EQ(GlobalDef::Get_FileList(fav, 2, count, true, false),
              (QStringList{QString(), home.path() + QStringLiteral("/Fav/sub")}));
    EXPECT_EQ(count, 1);
    // Letter case does not matter, so "*.url" also finds A.URL.
    EXPECT_EQ(GlobalDef::Get_FileList(fav + QStringLiteral("*.url"), 1, count, false, false),
              (QStringList{QString(), QStringLiteral(".hidden.url"), QStringLiteral("A.URL"), QStringLiteral("b.url")}));
    // "*.*" takes names without a dot as well: five files, one folder and the empty first entry
    // make seven.
    EXPECT_EQ(GlobalDef::Get_FileList(fav + QStringLiteral("*.*"), 0, count, false, false).size(), 7);
    EXPECT_TRUE(GlobalDef::Get_FileList(home.path() + QStringLiteral("\\nothere\\"), 0, count, false, false).isEmpty());
    EXPECT_EQ(count, 0);
    // An empty search text finds nothing (not the current folder).
    makeFile(home.path("in-current-folder.txt"));
    EXPECT_TRUE(GlobalDef::Get_FileList(QString(), 0, count, false, false).isEmpty());
    EXPECT_EQ(count, 0);
    // Only "*" and "?" are wildcards; brackets and the like are part of the name.
    for (const char* f : {"Br/[a].txt", "Br/a.txt", "Br/{b}.txt", "Br/b.txt", "Br/c+.txt"})
        makeFile(home.path(QString::fromUtf8(f)));
    const QString br = home.path() + QStringLiteral("/Br/");
    // Read as a character class, "[a].txt" would find a.txt instead.
    EXPECT_EQ(GlobalDef::Get_FileList(br + QStringLiteral("[a].txt"), 0, count, false, false),
              (QStringList{QString(), QStringLiteral("[a].txt")}));
    EXPECT_EQ(GlobalDef::Get_FileList(br + QStringLiteral("{b}.*"), 0, count, false, false),
              (QStringList{QString(), QStringLiteral("{b}.txt")}));
    // The "?" stands for the "c", while the "+" is an ordinary character and the ending matches in
    // either case.
    EXPECT_EQ(GlobalDef::Get_FileList(br + QStringLiteral("?+.TXT"), 0, count, false, false),
              (QStringList{QString(), QStringLiteral("c+.txt")}));
    // Names CP932 cannot hold come back as they are, so they can be opened.
    makeFile(home.path(QStringLiteral("Uni/한국.txt")));
    const QStringList uni = GlobalDef::Get_FileList(home.path() + QStringLiteral("/Uni/"), 1, count, true, false);
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(QFileInfo::exists(uni[1]));
}

TEST(GlobalDefFolders, CopyAndMoveTheWholeTreeBelowTheDestination)
{
    TempHome home;
    for (const char* f : {"x/a.txt", "x/b.dat", "x/sub/c.txt", "x/sub/deeper/d.txt"})
        makeFile(home.path(QString::fromUtf8(f)), f);
    QDir().mkpath(home.path("y"));
    // Already lies where the copy will go, to see that it is overwritten.
    makeFile(home.path("y/x/a.txt"), "old");
    // The source folder itself is placed below the destination, so x ends up as y/x.
    ASSERT_TRUE(GlobalDef::Copy_Folder(home.path() + QStringLiteral("\\x\\"), home.path() + QStringLiteral("\\y"),
                                       false, QStringLiteral("*.*")));
    EXPECT_EQ(tree(home.path("y")), (QStringList{"x/", "x/a.txt", "x/b.dat", "x/sub/", "x/sub/c.txt",
                                                 "x/sub/deeper/", "x/sub/deeper/d.txt"}));
    EXPECT_EQ(home.readFile("y/x/a.txt"), QByteArray("x/a.txt"));

    // A pattern copies only matching files, but every folder.
    QDir().mkpath(home.path("p"));
    // The pattern is applied to files alone: b.dat stays behind, while sub and deeper are made
    // regardless.
    GlobalDef::Copy_Folder(home.path("x"), home.path("p"), false, QStringLiteral("*.TXT"));
    EXPECT_EQ(tree(home.path("p")), (QStringList{"x/", "x/a.txt", "x/sub/", "x/sub/c.txt", "x/sub/deeper/",
                                                 "x/sub/deeper/d.txt"}));

    QDir().mkpath(home.path("m"));
    // The third argument turns the copy into a move, which removes the source once all of it has
    // been copied.
    ASSERT_TRUE(GlobalDef::Copy_Folder(home.path("x"), home.path("m"), true, QStringLiteral("*.*")));
    EXPECT_FALSE(home.exists("x"));
    // The same seven entries as in the full listing of y above.
    EXPECT_EQ(tree(home.path("m")).size(), 7);

    // Nothing happens when a folder is missing or a text holds no separator.
    EXPECT_FALSE(GlobalDef::Copy_Folder(home.path("missing"), home.path("m"), true, QStringLiteral("*.*")));
    // The folder "m" does exist below the current folder, but a name without a separator is
    // refused.
    EXPECT_FALSE(GlobalDef::Copy_Folder(QStringLiteral("m"), home.path("y"), true, QStringLiteral("*.*")));
    EXPECT_TRUE(home.exists("m"));
    // A destination inside the source is refused instead of copying itself without end.
    EXPECT_FALSE(GlobalDef::Copy_Folder(home.path("m"), home.path("m/x/sub"), false, QStringLiteral("*.*")));
    EXPECT_FALSE(home.exists("m/x/sub/m"));
}

TEST(GlobalDefFolders, MoveKeepsTheSourceWhenACopyFails)
{
    TempHome home;
    makeFile(home.path("src/a.txt"));
    makeFile(home.path("src/b.txt"));
    QDir().mkpath(home.path("dst/src/b.txt"));  // a folder where a file must go
    // The blocked b.txt makes the move fail, and then nothing is removed from the source. What was
    // copied before stays in the destination, so a.txt exists in both places.
    EXPECT_FALSE(GlobalDef::Copy_Folder(home.path("src"), home.path("dst"), true, QStringLiteral("*.*")));
    EXPECT_TRUE(home.exists("src/a.txt"));
    EXPECT_TRUE(home.exists("src/b.txt"));
    EXPECT_TRUE(home.exists("dst/src/a.txt"));
}

TEST(GlobalDefFolders, MoveIntoItsOwnParentLosesNothing)
{
    TempHome home;
    makeFile(home.path("parent/src/a.txt"), "keep");
    makeFile(home.path("parent/src/sub/b.txt"), "keep too");
    // Another path to the same folder, which comparing the two texts would not reveal.
    ASSERT_TRUE(QFile::link(home.path("parent"), home.path("alias")));
    // The target would be the source itself; the move must not delete what it "copied".
    for (const QString& destination : {home.path("parent"), home.path("parent/"), home.path("alias")}) {
        // The result is not checked; what matters is that both files keep their contents.
        GlobalDef::Copy_Folder(home.path("parent/src"), destination, true, QStringLiteral("*.*"));
        EXPECT_EQ(home.readFile("parent/src/a.txt"), QByteArray("keep")) << destination.toStdString();
        EXPECT_EQ(home.readFile("parent/src/sub/b.txt"), QByteArray("keep too")) << destination.toStdString();
    }
}

TEST(GlobalDefFolders, SymbolicLinksAreNeverFollowedOutOfTheTree)
{
    TempHome home;
    makeFile(home.path("outside/precious.txt"), "keep me");
    makeFile(home.path("tree/own.txt"));
    ASSERT_TRUE(QFile::link(home.path("outside"), home.path("tree/linkdir")));
    ASSERT_TRUE(QFile::link(home.path("outside/precious.txt"), home.path("tree/linkfile.txt")));

    QDir().mkpath(home.path("copy"));
    GlobalDef::Copy_Folder(home.path("tree"), home.path("copy"), false, QStringLiteral("*.*"));
    // Links are copied as links, even with a pattern given, and nothing from behind linkdir
    // appears in the copy.
    EXPECT_EQ(tree(home.path("copy")), (QStringList{"tree/", "tree/linkdir@", "tree/linkfile.txt@", "tree/own.txt"}));
    EXPECT_EQ(QFileInfo(home.path("copy/tree/linkdir")).symLinkTarget(), home.path("outside"));

    // Deleting must remove the links themselves. Following linkdir would empty the folder
    // "outside", which is checked below.
    GlobalDef::Delete_Folder(home.path("copy"));
    GlobalDef::Delete_Folder(home.path() + QStringLiteral("\\tree\\"));
    EXPECT_FALSE(home.exists("tree"));
    EXPECT_FALSE(home.exists("copy"));
    EXPECT_EQ(home.readFile("outside/precious.txt"), QByteArray("keep me"));

    // A link given as the folder itself is removed as a link.
    ASSERT_TRUE(QFile::link(home.path("outside"), home.path("toplink")));
    GlobalDef::Delete_Folder(home.path("toplink"));
    EXPECT_FALSE(QFileInfo(home.path("toplink")).isSymLink());
    EXPECT_EQ(home.readFile("outside/precious.txt"), QByteArray("keep me"));
    GlobalDef::Delete_Folder(QString());
}

TEST(GlobalDefFolders, ACopyNeverWritesThroughOrIntoALinkInTheDestination)
{
    TempHome home;
    makeFile(home.path("src/x/file"), "copied");
    makeFile(home.path("src/x/other"), "copied too");
    makeFile(home.path("src/x/sub/inner"), "inner");
    makeFile(home.path("victim"), "the victim's text");
    makeFile(home.path("elsewhere/keep"), "keep");
    QDir().mkpath(home.path("dst/x"));
    // A relative target is resolved from the folder that holds the link, so from dst/x this leads
    // to the victim in the home. Opening dst/x/file for writing would change the victim.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../victim"), home.path("dst/x/file")));
    // Stands where the copy needs a real folder; writing into it would put "inner" into elsewhere.
    ASSERT_TRUE(QFile::link(home.path("elsewhere"), home.path("dst/x/sub")));

    for (const bool move : {false, true}) {
        // The two links are left alone and make the call report failure, yet the rest is still
        // copied, as "other" shows. For a move, that failure also means the source stays.
        EXPECT_FALSE(GlobalDef::Copy_Folder(home.path("src/x"), home.path("dst"), move, QStringLiteral("*")));
        EXPECT_EQ(home.readFile("victim"), QByteArray("the victim's text")) << move;
        EXPECT_TRUE(QFileInfo(home.path("dst/x/file")).isSymLink()) << move;
        EXPECT_EQ(tree(home.path("elsewhere")), QStringList{"keep"}) << move;
        EXPECT_EQ(home.readFile("dst/x/other"), QByteArray("copied too")) << move;
        EXPECT_EQ(home.readFile("src/x/file"), QByteArray("copied")) << move << ": a move keeps its source";
    }

    // The folder itself as a link in the destination is not written into either.
    makeFile(home.path("src2/y/file"), "copied");
    QDir().mkpath(home.path("dst2"));
    ASSERT_TRUE(QFile::link(home.path("elsewhere"), home.path("dst2/y")));
    EXPECT_FALSE(GlobalDef::Copy_Folder(home.path("src2/y"), home.path("dst2"), true, QStringLiteral("*")));
    EXPECT_EQ(tree(home.path("elsewhere")), QStringList{"keep"});
    EXPECT_TRUE(home.exists("src2/y/file"));
}

namespace {

struct Started {
    QString program;
    QStringList arguments;
    QString folder;
};

// Records what would have been started instead of starting it.
struct Recorder {
    QList<Started> calls;
    QList<bool> answers;  // per call; true once they run out
    Recorder()
    {
        // The starter captures `this`, so a Recorder must stay where it was built, and its
        // destructor takes the starter out again.
        platform::setProgramStarterForTesting([this](const QString& p, const QStringList& a, const QString& w) {
            calls.append({p, a, w});
            // Answers are used up in order: {false, true} lets the first start fail and the second
            // succeed.
            return answers.isEmpty() ? true : answers.takeFirst();
        });
    }
    ~Recorder() { platform::setProgramStarterForTesting({}); }
};

// Makes a real file with the execute bit for its owner; it serves as the program named in a
// setting and is not started.
QString executable(const TempHome& home, const QString& name)
{
    const QString path = home.path(name);
    makeFile(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}  // namespace

TEST(GlobalDefCommands, ViewerCommandFromTheFileProgramSetting)
{
    Globals g;
    // The space in the name tests that the program's path is not split at it.
    const QString viewer = executable(g.home, QStringLiteral("bin/my viewer"));
    struct Case {
        const char* what;
        QString setting;
        bool ok;
        QString program;
        QStringList arguments;
    };
    const QString file = g.home.path("scrap/a b.txt");
    // "%S" works like "%s", and without either the file is added at the end. The program has to
    // exist here, so an unknown path is refused and is not replaced by the default handler.
    const QList<Case> cases = {
        {"empty: the default handler", QString(), true, QString(), {file}},
        {"quoted program with %s", QLatin1Char('"') + viewer + QStringLiteral("\" -r \"%S\""), true, viewer,
         {QStringLiteral("-r"), file}},
        {"program path alone", QStringLiteral("  ") + viewer + QStringLiteral(" "), true, viewer, {file}},
        {"%s without a program", QStringLiteral("%s"), false, {}, {}},
        {"missing program", QStringLiteral("/no/such/viewer %s"), false, {}, {}},
        {"windows program that is not there", QStringLiteral("C:\\Program Files\\v.exe %s"), false, {}, {}},
    };
    for (const Case& c : cases) {
        g.settings.Set_(Option::FileProgram, c.setting);
        GlobalDef::ExternalCommand cmd;
        // The relative name is placed below the home and its backslash becomes "/", which gives
        // the path in `file`.
        EXPECT_EQ(GlobalDef::Get_ViewerCommand(QStringLiteral("scrap\\a b.txt"), cmd), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(cmd.program, c.program) << c.what;
            EXPECT_EQ(cmd.arguments, c.arguments) << c.what;
        }
    }
    GlobalDef::ExternalCommand cmd;
    EXPECT_FALSE(GlobalDef::Get_ViewerCommand(QString(), cmd));
    g.settings.Set_(Option::FileProgram, QString());
    // An absolute path is passed on unchanged.
    ASSERT_TRUE(GlobalDef::Get_ViewerCommand(QStringLiteral("/abs/file.txt"), cmd));
    EXPECT_EQ(cmd.arguments, QStringList{QStringLiteral("/abs/file.txt")});
}

TEST(GlobalDefCommands, UrlsFromOutsideAreOneArgumentAndOnlyOfTheirKind)
{
    Globals g;
    struct Case {
        const char* what;
        int kind;
        QString setting;
        QString url;
        bool ok;
        QString program;
        QStringList arguments;
    };
    // Spaces, quotes and shell signs together: the URL must arrive as one argument, character for
    // character.
    const QString evil = QStringLiteral("http://x.example/a b;rm -rf ~ $(id) \"q\"");
    // Kind 1 takes web addresses in either letter case, kind 2 takes mailto links and plain
    // addresses. The program is not looked up at this stage, so the Windows path passes, and it
    // needs no quotes although it contains a space. A leading dash is refused because the program
    // could read it as an option.
    const QList<Case> cases = {
        {"program, switch and %s", 1, QStringLiteral("C:\\Program Files\\Web\\browser.exe -new %s"),
         QStringLiteral("https://example.com/?q=a&b=c"), true, QStringLiteral("C:\\Program Files\\Web\\browser.exe"),
         {QStringLiteral("-new"), QStringLiteral("https://example.com/?q=a&b=c")}},
        {"shell characters stay inside the one argument", 1, QStringLiteral("firefox %s"), evil, true,
         QStringLiteral("firefox"), {evil}},
        {"no %s: the URL is appended", 1, QStringLiteral("firefox"), QStringLiteral("http://a/"), true,
         QStringLiteral("firefox"), {QStringLiteral("http://a/")}},
        {"empty: default handler", 1, QString(), QStringLiteral("HTTP://A/"), true, QString(), {QStringLiteral("HTTP://A/")}},
        {"javascript refused", 1, QString(), QStringLiteral("javascript:alert(1)"), false, {}, {}},
        {"file refused from a page", 1, QString(), QStringLiteral("file:///etc/passwd"), false, {}, {}},
        {"option-looking text refused", 1, QStringLiteral("firefox %s"), QStringLiteral("--new-instance"), false, {}, {}},
        {"line break refused", 1, QString(), QStringLiteral("http://a/\r\nb"), false, {}, {}},
        {"mailto for mail", 2, QStringLiteral("thunderbird -compose %s"), QStringLiteral("mailto:a@b.example"), true,
         QStringLiteral("thunderbird"), {QStringLiteral("-compose"), QStringLiteral("mailto:a@b.example")}},
        {"plain address for mail", 2, QString(), QStringLiteral("a@b.example"), true, QString(),
         {QStringLiteral("a@b.example")}},
        {"http refused for mail", 2, QString(), QStringLiteral("http://a/"), false, {}, {}},
        {"address starting with a dash refused", 2, QString(), QStringLiteral("-x@b.example"), false, {}, {}},
        {"empty URL", 1, QString(), QString(), false, {}, {}},
    };
    for (const Case& c : cases) {
        // Kind 1 reads its program from setting 80, kind 2 from setting 81.
        g.settings.Set_(c.kind == 1 ? 80 : 81, c.setting);
        GlobalDef::ExternalCommand cmd;
        EXPECT_EQ(GlobalDef::Get_ExternalCommand(c.kind, c.url, cmd), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(cmd.program, c.program) << c.what;
            EXPECT_EQ(cmd.arguments, c.arguments) << c.what;
        }
    }
    // A local file passes only when the user chose it; other kinds take the given template.
    GlobalDef::ExternalCommand cmd;
    // The last argument says that the user chose the file; without it the same scheme is refused
    // in the table above.
    EXPECT_TRUE(GlobalDef::Get_ExternalCommand(1, QStringLiteral("file:///home/u/a.html"), cmd, QString(), true));
    // Kind 5 has no setting of its own in this test and takes its template from the fourth
    // argument.
    EXPECT_TRUE(GlobalDef::Get_ExternalCommand(5, QStringLiteral("https://a/"), cmd, QStringLiteral("lynx %s")));
    EXPECT_EQ(cmd.program, QStringLiteral("lynx"));
}

TEST(GlobalDefCommands, OpenExternalStartsWithoutAShellAndFallsBackToTheStoredHandler)
{
    Globals g;
    // An empty registry in memory, so the fallback finds just the handler this test stores.
    platform::setRegistry(std::make_unique<platform::MemoryRegistry>());
    Recorder rec;

    GlobalDef::ExternalCommand cmd{QStringLiteral("firefox"), {QStringLiteral("https://a/")}};
    EXPECT_TRUE(GlobalDef::Open_External(cmd, 1));
    ASSERT_EQ(rec.calls.size(), 1);
    EXPECT_EQ(rec.calls[0].program, QStringLiteral("firefox"));
    // Programs are started with the home as their working folder.
    EXPECT_EQ(rec.calls[0].folder, g.home.path());

    // The default handler is xdg-open with the target as its one argument.
    rec.calls.clear();
    // An empty program name stands for the default handler.
    cmd = {QString(), {QStringLiteral("https://a/?x=1&y=2")}};
    EXPECT_TRUE(GlobalDef::Open_External(cmd, 1));
    ASSERT_EQ(rec.calls.size(), 1);
    EXPECT_EQ(rec.calls[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(rec.calls[0].arguments, QStringList{QStringLiteral("https://a/?x=1&y=2")});

    // When the default handler fails, the stored http command is used, "%1" replaced.
    CRegistry reg;
    reg.SetClassKey(CRegistry::HKEY_CLASSES_ROOT);
    // The root and section chosen here decide where SetValue writes, so they have to come first.
    reg.SetSectionKey(QStringLiteral("http\\shell\\open\\command"));
    reg.SetValueType(CRegistry::REG_SZ);
    reg.SetValue(QStringLiteral("\"/opt/web browser/run\" --url \"%1\""));
    rec.calls.clear();
    // The default handler fails and the stored command then succeeds.
    rec.answers = {false, true};
    cmd = {QString(), {QStringLiteral("https://a/ b")}};
    EXPECT_TRUE(GlobalDef::Open_External(cmd, 1));
    ASSERT_EQ(rec.calls.size(), 2);
    EXPECT_EQ(rec.calls[1].program, QStringLiteral("/opt/web browser/run"));
    // The stored command is split into words before "%1" is filled in, or at least with the same
    // effect: the space in the URL does not make a further argument.
    EXPECT_EQ(rec.calls[1].arguments, (QStringList{QStringLiteral("--url"), QStringLiteral("https://a/ b")}));
    // The caller's command is updated to the one that was started in the end.
    EXPECT_EQ(cmd.program, QStringLiteral("/opt/web browser/run"));

    // Kind 3 never falls back; no mailto handler stored means nothing opens.
    for (int kind : {3, 2}) {
        rec.calls.clear();
        // Only the first start is answered with failure. A second one would succeed, so an
        // unwanted fallback shows in both checks below.
        rec.answers = {false};
        cmd = {QString(), {QStringLiteral("x@y.example")}};
        EXPECT_FALSE(GlobalDef::Open_External(cmd, kind));
        EXPECT_EQ(rec.calls.size(), 1);
    }
    // Removes the registry in memory, so the stored handler does not reach later tests.
    platform::setRegistry(nullptr);
}

namespace {

// Plays both the dial-up service and the listener. Dial returns whatever `result` a test has set,
// and the calls and messages are recorded for comparison.
struct FakeDialUp : DialUpService, DialUpListener {
    int result = 0;
    int dials = 0;
    int hangUps = 0;
    QString entry;
    QStringList messages;
    QList<bool> noSpeak;
    int Dial(const QString& entryName, bool autoDial) override
    {
        ++dials;
        entry = entryName;
        EXPECT_TRUE(autoDial);
        return result;
    }
    // The comma operator counts the call and then returns 0.
    int HangUp() override { return ++hangUps, 0; }
    void Disp_Msg(const QString& message, bool error) override
    {
        // Failures must arrive marked as errors, not as plain notes.
        EXPECT_TRUE(error);
        messages.append(message);
    }
    void Set_NoSpeak(bool v) override { noSpeak.append(v); }
};

}  // namespace

TEST(GlobalDefDialUp, DialsOnlyWhenAskedAndSpeaksEachFailure)
{
    Globals g;
    FakeDialUp fake;
    GlobalDef::Set_DialUpService(&fake);
    GlobalDef::Set_DialUpListener(&fake);

    g.settings.Set_(Option::UseDialUp, QStringLiteral("1"));
    g.settings.Set_(Option::DialAutomatically, QStringLiteral("0"));
    // Dial-up is in use but not automatic: nothing is dialled, and the caller may still go on.
    EXPECT_TRUE(GlobalDef::Connect_DialUp());
    EXPECT_EQ(fake.dials, 0);

    g.settings.Set_(Option::DialAutomatically, QStringLiteral("1"));
    g.settings.Set_(Option::DialUpEntry, QStringLiteral("Office"));
    struct Case {
        int result;
        bool goesOn;
        QString message;
    };
    // The result decides whether the caller goes on. Zero, 40000 and the negative values other
    // than -3 let it continue in silence. -3, 631, 668 and 692 have messages of their own; other
    // failures share one text with the number added, so 1 gives that text followed by "1".
    const QList<Case> cases = {
        {0, true, {}}, {-1, true, {}}, {-2, true, {}}, {-7, true, {}}, {40000, true, {}},
        {-3, false, fixtureString(Caption::NoDialUpConnection)}, {631, false, fixtureString(Caption::DialUpCancelled)}, {668, false, fixtureString(Caption::DialUpCutOff)},
        {692, false, fixtureString(Caption::ModemNoAnswer)}, {1, false, fixtureString(Caption::DialUpFailed) + QStringLiteral("1")},
        {32767, false, fixtureString(Caption::DialUpFailed) + QStringLiteral("32767")},
    };
    for (const Case& c : cases) {
        // The whole list is compared for each case, so messages of the case before must not
        // remain.
        fake.messages.clear();
        fake.result = c.result;
        EXPECT_EQ(GlobalDef::Connect_DialUp(), c.goesOn) << c.result;
        EXPECT_EQ(fake.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.result;
    }
    EXPECT_EQ(fake.entry, QStringLiteral("Office"));
    EXPECT_EQ(fake.noSpeak.first(), false);

    // Hanging up depends on this setting alone here: "0" leaves the count at 0, and "1" raises it
    // to 1.
    g.settings.Set_(Option::HangUpAtExit, QStringLiteral("0"));
    GlobalDef::Disconnect_DialUp();
    EXPECT_EQ(fake.hangUps, 0);
    g.settings.Set_(Option::HangUpAtExit, QStringLiteral("1"));
    GlobalDef::Disconnect_DialUp();
    EXPECT_EQ(fake.hangUps, 1);

    // Both globals point to the local fake, so they are cleared before it is destroyed.
    GlobalDef::Set_DialUpService(nullptr);
    GlobalDef::Set_DialUpListener(nullptr);
    // Without a service the caller may go on, although the settings still ask for automatic
    // dialling.
    EXPECT_TRUE(GlobalDef::Connect_DialUp());
}
