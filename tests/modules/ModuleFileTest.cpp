// The module file as a whole: reading, line kinds, sections, keys, [FileInfo], [Module], [Help].
#include "ModuleTestSupport.h"

#include "core/Cp932.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows the full path directly, without a space, when a load ends without a module name. Files
// that cannot be read are reported with the same words.
const QString kNoName = QStringLiteral("にモジュール名がありません。");

TEST(ModuleFile, ReadsEveryKeyOfFileInfoModuleAndHelp)
{
    TempHome home;
    CModuleParam m;
    ASSERT_TRUE(m.InitInstance(placeFixture(home, QStringLiteral("fl_all_keys.pr1"))));
    EXPECT_EQ(m.Get_FileName(), QStringLiteral("fl_all_keys.pr1"));
    // The fixture is copied byte for byte, so its @PORT@ mark reaches the getter unreplaced.
    EXPECT_EQ(m.Get_Download(), QStringLiteral("http://127.0.0.1:@PORT@/fl_all_keys.pr1"));
    EXPECT_EQ(m.Get_Author(), QStringLiteral("Taro Yamada"));
    EXPECT_EQ(m.Get_Mail(), QStringLiteral("taro@example.com"));
    EXPECT_EQ(m.Get_LastDate(), QStringLiteral("2006/04/01"));
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("All Keys"));
    EXPECT_EQ(m.Get_ModuleComment(), QStringLiteral("Every key once"));
    EXPECT_FALSE(m.IsDebug());
    EXPECT_EQ(m.Get_Charset(), QStringLiteral("shift_jis"));
    EXPECT_EQ(m.Get_FlVersion(), QStringLiteral("2.17"));
    // The getter gives the words "True" or "False" as text, not a bool, so comparisons with it
    // depend on the exact spelling.
    EXPECT_EQ(m.Get_IsGzip(), QStringLiteral("True"));
    // Each help line is stored with its CR LF in front, so the text begins with a line break and
    // does not end with one.
    EXPECT_EQ(m.Get_Help(), QStringLiteral("\r\nSearch the whole site."));
    EXPECT_EQ(m.Get_InputNum(), 2);
}

TEST(ModuleFile, MissingFileFailsWithThePathInItsMessageAndLeavesEverythingEmpty)
{
    TempHome home;
    // The host must be registered before the load, since the message is shown during InitInstance.
    RecordingHost host;
    GlobalDef::g_DebugMode = true;
    const QString path = home.path(QStringLiteral("param/fl_missing.pr1"));
    CModuleParam m;
    EXPECT_FALSE(m.InitInstance(path));
    // The flag is global to the process. Left on, it would make later tests show messages they
    // expect to be silent.
    GlobalDef::g_DebugMode = false;
    EXPECT_EQ(host.messages, QStringList{path + kNoName});
    // The file name comes from the path and not from the file, so it is set even though the load
    // failed.
    EXPECT_EQ(m.Get_FileName(), QStringLiteral("fl_missing.pr1"));
    EXPECT_EQ(m.Get_ModuleName(), QString());
    EXPECT_EQ(m.Get_InputNum(), 0);
    // Gzip has a default of its own: without a key it reads "False", not an empty text.
    EXPECT_EQ(m.Get_IsGzip(), QStringLiteral("False"));
    EXPECT_EQ(m.Get_Help(), QString());
}

TEST(ModuleFile, FileNameIsWhatFollowsTheLastSeparator)
{
    TempHome home;
    home.writeFile(QStringLiteral("param/fl_x.pr1"), "[Module]\r\nName=Back\r\n");
    const struct {
        QString path;
        QString fileName;
    } cases[] = {
        {QStringLiteral("/nowhere/param/fl_a.pr1"), QStringLiteral("fl_a.pr1")},
        {QStringLiteral("fl_b.pr1"), QStringLiteral("fl_b.pr1")},
        {QStringLiteral("C:\\Ferlane\\param\\fl_c.pr1"), QStringLiteral("fl_c.pr1")},
        {QStringLiteral("param\\fl_x.pr1"), QStringLiteral("fl_x.pr1")},
    };
    // The result of InitInstance is ignored here, because the file name must be right whether or
    // not the file exists. Both "/" and "\" count as separators, and a path without either is the
    // file name itself.
    for (const auto& c : cases) {
        CModuleParam m;
        m.InitInstance(c.path);
        EXPECT_EQ(m.Get_FileName(), c.fileName) << c.path.toStdString();
    }
    // A path written with "\" is found like one written with "/".
    CModuleParam m;
    m.InitInstance(QStringLiteral("param\\fl_x.pr1"));
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("Back"));
}

TEST(ModuleFile, HeadersAreCaseBlindAndUnknownHeadersKeepTheSectionBeforeThem)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_before_header.pr1")));
    // Lines before the first known header are ignored, so is " [Input]" (a key line) and
    // "[ Input ]" (no section): the [Module] keys after them still count.
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("Module"));
    EXPECT_EQ(m.Get_ModuleComment(), QStringLiteral("module again"));
    ASSERT_EQ(m.Get_InputNum(), 1);  // "[INPUT]  " only
    EXPECT_EQ(m.Get_InputTextNum(1), 1);
    // Pages and the controls within them are numbered from 1, so (1, 1) is the first text field of
    // the first page.
    EXPECT_EQ(m.Get_InputTextTag(1, 1), QStringLiteral("q"));
    EXPECT_EQ(m.Get_InputHiddenNum(1), 1);  // after [Unknown], still the page
    EXPECT_EQ(m.Get_InputHiddenValue(1, 1), QStringLiteral("1"));
}

TEST(ModuleFile, KeysAreCaseSensitiveAndUntrimmed)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_wrong_case.pr1")));
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("Right"));
    ASSERT_EQ(m.Get_InputNum(), 1);
    EXPECT_EQ(m.Get_InputTextNum(1), 1);
    EXPECT_EQ(m.Get_InputTextLabel(1, 1), QStringLiteral("Kept"));
    EXPECT_EQ(m.Get_InputOrderNum(1), 1);
    // An empty text is what a key that was never matched leaves behind, so these three show that
    // near misses in the file set nothing.
    EXPECT_EQ(m.Get_InputURL(1), QString());
    EXPECT_EQ(m.Get_HitRegExp(), QString());
    EXPECT_EQ(m.Get_TitleRegExp(), QString());
}

TEST(ModuleFile, RepeatedSectionsContinueWhereTheyLeftOff)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_repeated.pr1")));
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("Repeated"));
    // The page count is asserted, not just expected, because the getters below ask for pages 2 and
    // 3 by number.
    ASSERT_EQ(m.Get_InputNum(), 3);
    EXPECT_EQ(m.Get_InputTextTag(1, 1), QStringLiteral("q1"));
    EXPECT_EQ(m.Get_InputTextTag(2, 1), QStringLiteral("q2"));
    // One text field on page 2 shows that a new [Input] header starts a fresh page instead of
    // adding to the controls of page 1.
    EXPECT_EQ(m.Get_InputTextNum(2), 1);
    // A later Submit line replaces the form and method, but not the button it does not name.
    EXPECT_EQ(m.Get_InputFormIdx(2), 2);
    EXPECT_TRUE(m.IsPost(3, false));
    EXPECT_EQ(m.Get_SubmitTag(2), QStringLiteral("btn"));
    EXPECT_EQ(m.Get_SubmitValue(2), QStringLiteral("go"));
    // An empty value overwrites too.
    EXPECT_EQ(m.Get_InputURL(3), QString());
    // Single values and lists behave differently when [Title] comes again: the later Title
    // replaces the earlier one, while the parts and the T1 entries go on counting, here to 2.
    EXPECT_EQ(m.Get_Title(), QStringLiteral("two"));
    EXPECT_EQ(m.Get_TitlePartNum(), 2);
    EXPECT_EQ(m.Get_T1Num(), 2);
    EXPECT_EQ(m.Get_T1From(2), QStringLiteral("c"));
}

TEST(ModuleFile, HelpBlockKeepsItsLinesExactlyAndStaysOpenAcrossSections)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_help.pr1")));
    // Indentation and the blank line survive: "  second" keeps its two spaces, and the empty line
    // shows as two CR LF in a row.
    EXPECT_EQ(m.Get_Help(), QStringLiteral("\r\nfirst\r\n  second\r\n\r\nstill open\r\nthird"));
    // The Hit and Name lines of the same file are read as keys of their own sections and leave no
    // trace in the help text above.
    EXPECT_EQ(m.Get_HitRegExp(), QStringLiteral("not help"));
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("Help"));
}

TEST(ModuleFile, EveryModuleKeyReadsItsValue)
{
    TempHome home;
    // The value is compared as a number with 1, so "1.0" and " 1" switch debugging on while 2 and
    // -1 do not. A value that is no number, such as "yes" or nothing, leaves the earlier line in
    // force: Debug=1 then Debug=yes stays on, but Debug=1 then Debug=0 ends off.
    const struct {
        QStringList lines;
        bool debug;
    } debugCases[] = {
        {{QStringLiteral("Debug=1")}, true},
        {{QStringLiteral("Debug=1.0")}, true},
        {{QStringLiteral("Debug= 1")}, true},
        {{QStringLiteral("Debug=2")}, false},
        {{QStringLiteral("Debug=-1")}, false},
        {{QStringLiteral("Debug=1"), QStringLiteral("Debug=yes")}, true},
        {{QStringLiteral("Debug=1"), QStringLiteral("Debug=")}, true},
        {{QStringLiteral("Debug=1"), QStringLiteral("Debug=0")}, false},
    };
    for (const auto& c : debugCases) {
        CModuleParam m;
        // The file has the same default name in each round, so a case replaces the module of the
        // one before.
        m.InitInstance(placeModule(home, QStringList{QStringLiteral("[Module]")} + c.lines));
        EXPECT_EQ(m.IsDebug(), c.debug) << c.lines.join(QLatin1Char('|')).toStdString();
    }
    CModuleParam m;
    // Spaces around a name are trimmed and those inside it kept. The character set is trimmed and
    // lower-cased too, but Gzip is compared with its case: "true" does not count as "True".
    m.InitInstance(placeModule(home, {QStringLiteral("[Module]"), QStringLiteral("Name=  Foo Bar  "),
                                      QStringLiteral("Gzip=true"), QStringLiteral("Charset= EUC-JP ")}));
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("Foo Bar"));
    EXPECT_EQ(m.Get_IsGzip(), QStringLiteral("False"));
    EXPECT_EQ(m.Get_Charset(), QStringLiteral("euc-jp"));
}

TEST(ModuleFile, AnEmptyLaterNameWinsAndTheLoadFails)
{
    TempHome home;
    RecordingHost host;
    GlobalDef::g_DebugMode = true;
    // Unlike an empty Debug, an empty Name replaces the value before it. Foo is gone by the time
    // the check runs, so the message has to fall back on the path.
    const QString path = placeModule(home, {QStringLiteral("[Module]"), QStringLiteral("Name=Foo"),
                                            QStringLiteral("Name=")});
    CModuleParam m;
    EXPECT_FALSE(m.InitInstance(path));
    GlobalDef::g_DebugMode = false;
    EXPECT_EQ(host.messages, QStringList{path + kNoName});
}

TEST(ModuleFile, ReadsCp932WithLfAndOldCrLineEnds)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_cp932.pr1")));
    EXPECT_EQ(m.Get_ModuleName(), QStringLiteral("日本語検索"));
    // The full-width tilde tells CP932 from plain Shift_JIS tables, which turn the same two bytes
    // into the wave dash U+301C.
    EXPECT_EQ(m.Get_InputComment(1), QStringLiteral("～表示～"));
    EXPECT_EQ(m.Get_InputTextLabel(1, 1), QStringLiteral("キーワード"));
    // The second bytes of 表, ソ and 能 are 0x5C: they must not read as "\," escapes.
    EXPECT_EQ(m.Get_InputSelectLabel(1, 1), QStringLiteral("予定表"));
    ASSERT_EQ(m.Get_InputSelectOptionNum(1, 1), 2);
    EXPECT_EQ(m.Get_InputSelectOptionLabel(1, 1, 1), QStringLiteral("ソ"));
    EXPECT_EQ(m.Get_InputSelectOptionLabel(1, 1, 2), QStringLiteral("能"));

    CModuleParam old;
    // This file ends its lines with a lone CR. A reader that splits at LF alone would see one long
    // line and find neither the name nor the page.
    old.InitInstance(placeFixture(home, QStringLiteral("fl_cr_only.pr1")));
    EXPECT_EQ(old.Get_ModuleName(), QStringLiteral("Old Mac"));
    EXPECT_EQ(old.Get_InputTextTag(1, 1), QStringLiteral("q"));
}

TEST(ModuleFile, EveryLoadStartsFromEmpty)
{
    TempHome home;
    CModuleParam m;
    m.InitInstance(placeFixture(home, QStringLiteral("fl_all_keys.pr1")));
    // The same object loads a second, smaller module. The first one had two pages, an author and a
    // help text, so whatever is not cleared between the loads shows up below.
    m.InitInstance(placeFixture(home, QStringLiteral("fl_cr_only.pr1")));
    EXPECT_EQ(m.Get_InputNum(), 1);
    EXPECT_EQ(m.Get_Author(), QString());
    EXPECT_EQ(m.Get_Help(), QString());
    EXPECT_EQ(m.Get_HitRegExp(), QString());
    EXPECT_EQ(m.Get_TitlePartNum(), 0);
    EXPECT_EQ(m.Get_IsGzip(), QStringLiteral("False"));
    // ExitInstance clears the file name as well, which a failed load keeps.
    m.ExitInstance();
    EXPECT_EQ(m.Get_FileName(), QString());
    EXPECT_EQ(m.Get_ModuleName(), QString());
    EXPECT_EQ(m.Get_InputNum(), 0);
}

TEST(ModuleFile, AnOversizedFileIsRefusedUnread)
{
    // Module files are a few kilobytes; a huge one would take memory many times its size.
    TempHome home;
    RecordingHost host;
    GlobalDef::g_DebugMode = true;
    const QByteArray valid = fixtureBytes(QStringLiteral("fl_valid.pr1"));
    QByteArray padded = valid;
    // The filler is one comment line that brings the file to exactly 1 MiB: "# " and CR LF take
    // the 4 bytes subtracted. With a valid module of 200 bytes it would be 1048372 times x, and
    // 200 + 2 + 1048372 + 2 = 1048576.
    padded += QByteArray("# ") + QByteArray(1024 * 1024 - valid.size() - 4, 'x') + "\r\n";
    ASSERT_EQ(padded.size(), 1024 * 1024);
    home.writeFile(QStringLiteral("param/fl_limit.pr1"), padded);
    CModuleParam atLimit;
    // The limit is inclusive: a file of exactly 1048576 bytes still loads.
    EXPECT_TRUE(atLimit.InitInstance(home.path(QStringLiteral("param/fl_limit.pr1"))));

    // Two more bytes, an empty line that changes nothing in the module, put the file over the
    // limit, so its size is the one reason left to refuse it.
    home.writeFile(QStringLiteral("param/fl_huge.pr1"), padded + "\r\n");
    const QString path = home.path(QStringLiteral("param/fl_huge.pr1"));
    CModuleParam m;
    EXPECT_FALSE(m.InitInstance(path));
    GlobalDef::g_DebugMode = false;
    // The list holds the message of the large file alone, so the load at the limit was silent. The
    // path in it shows that not even the name was read.
    EXPECT_EQ(host.messages, QStringList{path + kNoName});
    EXPECT_EQ(m.Get_InputNum(), 0);
}

TEST(ModuleFile, HostileFilesAreReadToTheEndWithoutHarm)
{
    const QByteArray head = "[Module]\r\nName=H\r\n";
    const QByteArray page = "[Input]\r\nSubmit=1,post\r\n";
    const QByteArray result = "[Result]\r\nHit=x\r\n";
    QByteArray noise(64 * 1024, '\0');
    quint32 seed = 7;
    // A linear congruential generator with a fixed seed gives the same 64 KiB on each run, so a
    // failure can be repeated. The top byte is taken because the low bits of such a generator
    // repeat after short periods; the unsigned product wraps by definition. The first byte is
    // 0xCC: 7 * 1103515245 + 12345 is 3429651764 modulo 2^32, and shifted right by 24 that is 204.
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    // Each file stays below the 1 MiB limit, the largest at about 900000 bytes, so it is parsed
    // and not refused for its size. The 50000 empty pages are faulted at the last one, because a
    // page without Submit is allowed before the last. The 10000 controls break the limit on page
    // 1.
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;  // after the name (the path without one); "" when the module loads
    } cases[] = {
        {"binary bytes", noise, kNoName},
        {"50000 pages", head + QByteArray("[Input]\r\n").repeated(50000) + result,
         QStringLiteral("モジュールの50000番目のInputセクションのSubmitが正しくありません。")},
        {"10000 controls", head + "[Input]\r\n" + QByteArray("Text=a,b\r\n").repeated(10000) + "Submit=1,post\r\n" + result,
         QStringLiteral("モジュールの1番目のInputセクションの入力項目数が上限を超えています。")},
        {"100000 options", head + "[Input]\r\nSelect=L,t;" + QByteArray("a,b;").repeated(100000) + "\r\nSubmit=1,post\r\n" + result,
         QString()},
        {"20000 times five sections", head + page + result + QByteArray("[Title]\r\n[Body]\r\n[Help]\r\n<help>\r\n[Module]\r\n").repeated(20000),
         QString()},
        {"300000 nested groups", head + page + "[Result]\r\nHit=" + QByteArray(300000, '(') + QByteArray(300000, ')') + "\r\n",
         QStringLiteral("モジュールのResultセクションのHitの正規表現に文法エラーがあります。")},
        {"a line without end", head + page + result + "[Title]\r\nStartEnd=" + QByteArray(900000, ','), QString()},
    };
    TempHome home;
    RecordingHost host;
    GlobalDef::g_DebugMode = true;
    for (const auto& c : cases) {
        // The host outlives the loop, so the messages of the case before must go first.
        host.messages.clear();
        home.writeFile(QStringLiteral("param/fl_hostile.pr1"), c.bytes);
        const QString path = home.path(QStringLiteral("param/fl_hostile.pr1"));
        CModuleParam m;
        EXPECT_EQ(m.InitInstance(path), c.message.isEmpty()) << c.what;
        // The random bytes yield no module name and are reported by path; the other files start
        // with Name=H and are reported by that name.
        const QString name = c.message == kNoName ? path : QStringLiteral("H");
        EXPECT_EQ(host.messages, c.message.isEmpty() ? QStringList() : QStringList{name + c.message}) << c.what;
    }
    GlobalDef::g_DebugMode = false;
}

// Every file under the folder with its bytes, to show that a load changed nothing.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // QMap keeps its keys sorted, so two snapshots compare equal whatever order the folder is
    // listed in.
    QMap<QString, QByteArray> files;
    // Hidden brings in names that start with a dot, and System brings in pipes, which QDir leaves
    // out by default on Unix.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Opening a pipe for reading blocks until something opens it for writing, which would hang
        // the test.
        const bool regular = it.fileInfo().isFile();  // never open the pipe
        // Folders, pipes and files that cannot be opened are entered as "-", so their appearing or
        // vanishing still shows in the comparison.
        files.insert(path, regular && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-"));
    }
    return files;
}

TEST(ModuleFile, AModuleThatCannotBeReadIsRefusedWithItsMessageAndChangesNothing)
{
    TempHome home;
    RecordingHost host;
    GlobalDef::g_DebugMode = true;
    QDir().mkpath(home.path(QStringLiteral("param/fl_folder.pr1")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.path(QStringLiteral("param/fl_pipe.pr1"))).constData(), 0600), 0);
    // The content is that of a valid module, so the refusal comes from the dot at the start of the
    // name. The locked file below differs from a valid module in its permissions alone.
    home.writeFile(QStringLiteral("param/.fl_hidden.pr1"), fixtureBytes(QStringLiteral("fl_valid.pr1")));
    home.writeFile(QStringLiteral("param/fl_locked.pr1"), fixtureBytes(QStringLiteral("fl_valid.pr1")));
    const QString locked = home.path(QStringLiteral("param/fl_locked.pr1"));
    ::chmod(QFile::encodeName(locked).constData(), 0);
    QStringList names{QStringLiteral("fl_folder.pr1"), QStringLiteral("fl_pipe.pr1"),
                      QStringLiteral(".fl_hidden.pr1")};
    if (::geteuid() != 0)  // root reads it anyway
        names.append(QStringLiteral("fl_locked.pr1"));
    // Taken after the last file is in place and before the first load, so a difference at the end
    // can only come from the loads.
    const auto before = snapshot(home.root());
    for (const QString& name : names) {
        host.messages.clear();
        const QString path = home.path(QStringLiteral("param/") + name);
        CModuleParam m;
        EXPECT_FALSE(m.InitInstance(path)) << name.toStdString();
        // What cannot be read counts as a module without a name: the message is the one for a
        // missing name, with the path in front.
        EXPECT_EQ(host.messages, QStringList{path + kNoName});
        EXPECT_EQ(m.Get_InputNum(), 0);
    }
    GlobalDef::g_DebugMode = false;
    EXPECT_EQ(snapshot(home.root()), before);
    ::chmod(QFile::encodeName(locked).constData(), 0600);
}

// Only the character sets the search encodes for are known; another name sends values
// unencoded, which debug mode tells the module's author.
TEST(ModuleFile, UnknownCharsetIsWrittenToTheDebugLogInDebugMode)
{
    // The log entry is about spelling: utf8 is known and utf-8 is not, sjis is known and shift_jis
    // is not. Upper case does no harm, since the name is lower-cased on loading, and an empty
    // value is no unknown name.
    const struct {
        const char* charset;
        bool logged;
    } cases[] = {{"", false}, {"SJIS", false}, {"utf8", false}, {"unicode", false}, {"euc", false},
                 {"utf-8", true}, {"shift_jis", true}};
    for (const auto& c : cases) {
        // A new home for each case starts a new debug.log, so lines of an earlier case cannot be
        // found by mistake.
        TempHome home;
        DebugLog log;
        log.Initialize(home.path(), true, 7);
        // The global holds a plain pointer to this local log. It must be set back to null before
        // the round ends and the log is destroyed.
        GlobalDef::g_DebugLog = &log;
        GlobalDef::g_DebugMode = true;
        CModuleParam m;
        // The rest of the module is complete, so the character set is the one thing that varies.
        const bool loaded = m.InitInstance(placeModule(
            home, {"[Module]", "Name=N", QStringLiteral("Charset=") + QLatin1String(c.charset), "[Input]",
                   "Text=Word,q,", "Submit=1,get", "[Result]", "URL=http://h.example/r", "Hit=x"}));
        GlobalDef::g_DebugMode = false;
        GlobalDef::g_DebugLog = nullptr;
        // An unknown character set is worth a log entry but is no fault: the module loads either
        // way.
        EXPECT_TRUE(loaded) << c.charset;
        // The log is written in CP932, so it is decoded before the search.
        const QString text = Cp932::decode(home.readFile(QStringLiteral("debug.log")));
        EXPECT_EQ(text.contains(QStringLiteral("unknown Charset=") + QLatin1String(c.charset)), c.logged)
            << c.charset << text.toStdString();
    }
}

}  // namespace
