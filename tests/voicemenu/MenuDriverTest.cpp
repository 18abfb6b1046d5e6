// `ferlane-testdriver menu`: whole sessions of keys, as a user walks the menus.
#include "MenuTestSupport.h"

#include "collections/CScrapBook.h"
#include "core/Cp932.h"
#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "tests/support/FixtureWebServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// What one run of the driver left behind. status is the exit code, or -1 when the process did not
// finish in time, could not be started or crashed; errors holds everything it wrote to stderr,
// which the tests print when the status is not the one they want.
struct DriverRun {
    int status = -1;
    QStringList lines;
    QString errors;
};

// Runs the program named by FERLANE_TESTDRIVER as `menu --home <home> <args>` and waits for it to
// end. The locale picks the interface language, English unless the caller asks for another, so a
// test that needs Japanese passes "ja_JP.UTF-8".
DriverRun runDriver(const QString& home, const QStringList& args, const QByteArray& locale = "en_US.UTF-8")
{
    QProcess p;
    // The child gets a copy of this process's environment with two values replaced, so nothing set
    // here leaks into later tests. LC_ALL overrides LANG and the other LC_ variables, which keeps
    // the machine's own locale from changing the language.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("FERLANE_SPEECH_ENGINE"), QStringLiteral("recording"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
            QStringList{QStringLiteral("menu"), QStringLiteral("--home"), home} + args);
    DriverRun run;
    // On a timeout or a failed start the run goes back as it was made, with status -1 and no
    // lines. The tests therefore check status before they index into lines.
    if (!p.waitForFinished(60000))
        return run;
    // exitCode() means nothing after a crash, so a crash is folded into -1 and cannot pass for a
    // normal end with status 0.
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Dropping empty parts removes the piece after the final newline, so lines.last() is the last
    // line printed and lines[size - 2] the one before it. Blank output lines vanish too and cannot
    // be tested for.
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QStringList words(const char* actions)
{
    return QString::fromLatin1(actions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One step of a driver script: the driver's own words ("down enter back", several at once) or
// an action the dispatcher runs.
struct Step {
    // Both constructors are left implicit so that one braced list can mix strings and action
    // codes, as in {Action::FirstEntry, "down enter"}.
    Step(const char* driverWords) : keys(words(driverWords)) {}
    // The driver receives an action as its decimal number, one argument for each action.
    Step(Action::Code action) : keys{QString::number(action)} {}
    QStringList keys;
};

// Flattens the steps into the driver's arguments in their order: {Action::Find, "down down"}
// becomes three arguments, the number of Find and then "down" twice.
QStringList script(std::initializer_list<Step> steps)
{
    QStringList out;
    for (const Step& step : steps)
        out += step.keys;
    return out;
}

// The driver's last line: the menu it ended in and the cursor there.
QString endsIn(Menu::Number menu, int index)
{
    // The first number is the menu and the second the cursor, separated by tabs like the type and
    // text of a spoken line.
    return QStringLiteral("menu\t%1\t%2").arg(menu).arg(index);
}

// FirstEntry puts the cursor on entry 1 and four downs bring it to 5, Settings. The four enters
// are matched by four backs, so the session must end in the top menu with the cursor on 5 again.
TEST(MenuDriver, ChangesASettingAndWalksBackToTheTop)
{
    QTemporaryDir dir;
    const DriverRun run = runDriver(dir.path(), script({Action::FirstEntry, "down down down down enter down down down "
                                                        "enter down enter down down down enter back back back back"}));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines.first(), QStringLiteral("0\tFerlane Welcome."));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tSettings.")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tItem numbers.  now set to Always.")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tSet to When the list wraps.")));
    EXPECT_EQ(run.lines.last(), endsIn(Menu::Top, 5));
    QFile option(dir.filePath(QStringLiteral("option.ini")));
    ASSERT_TRUE(option.open(QIODevice::ReadOnly));
    // option.ini is one list of values separated by semicolons, and an Option number is the
    // position in it. value() gives an empty string when the list is too short, so a truncated
    // file fails the comparison instead of reading out of range.
    EXPECT_EQ(option.readAll().split(';').value(Option::ItemNumbers), QByteArray("3"));
}

TEST(MenuDriver, WalksIntoEverySubMenuOfTheTopAndBack)
{
    // The first down goes to entry 1. After the third back there are two downs in a row, which
    // step over entry 4, so the entries opened are 1, 2, 3, 5, 6 and 7.
    QTemporaryDir dir;
    // Entry 4 (favourites), 8 (update), 9 and 10 run commands of their own.
    const DriverRun run = runDriver(dir.path(), words("down enter back down enter back down enter back down "
                                                      "down enter back down enter back down enter back"));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    for (const char* title : {"0\tSearch sites.", "0\tSite bookmarks.", "0\tScrapbook.", "0\tSettings.",
                              "0\tHelp topics."})
        EXPECT_TRUE(run.lines.contains(QString::fromUtf8(title))) << title;
    // The module menu is looked for by part of its line, and exactly one line may contain it.
    EXPECT_TRUE(run.lines.filter(QStringLiteral("Search modules to download")).size() == 1);
    // Each of the six backs announces the top menu once. A count other than six means that a sub
    // menu did not open or that one back left more than one level.
    EXPECT_EQ(run.lines.filter(QStringLiteral("0\tTop menu. ")).size(), 6);
    EXPECT_EQ(run.lines.last(), endsIn(Menu::Top, 7));
}

TEST(MenuDriver, SettingsAndNamesApply)
{
    QTemporaryDir dir;
    // --setting takes <option number>=<value> and stands before the keys. The up from the starting
    // position wraps to the last entry, number 10.
    const DriverRun run = runDriver(dir.path(), QStringList{QStringLiteral("--setting"),
                                                            QStringLiteral("%1=1").arg(Option::ItemNumbers),
                                                            QStringLiteral("up"), QStringLiteral("top")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // With the item number setting at 1 the entry is expected without a leading number, unlike "1
    // Harbour..." in the scrap test, which leaves the setting alone.
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tExit Ferlane")));
    EXPECT_EQ(run.lines.last(), endsIn(Menu::Top, 10));
}

TEST(MenuDriver, ReadsAScrapToItsEnd)
{
    // InitInstance() of the scrapbook takes no path, so the TempHome is made before the book, and
    // the same folder is then handed to the driver.
    TempHome home;
    {
        // The inner block ends the book and puts LC_ALL back before the driver starts.
        ScopedEnv locale("LC_ALL", "en_US.UTF-8");
        CScrapBook scraps;
        scraps.InitInstance();
        scraps.Add2(QStringLiteral("Harbour\\notes"), QStringLiteral("Boats leave at six.\r\nTabs\there."));
    }
    // Three downs reach Scrapbook, entry 3 of the top menu; the next down and enter open its first
    // scrap.
    const DriverRun run = runDriver(home.path(), words("down down down enter down enter"));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // The stored name has one backslash and the driver prints two, which the C++ literal doubles
    // once more.
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Harbour\\\\notes")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\tBoats leave at six.")));
    // Every line stays one line: breaks and backslashes come escaped.
    EXPECT_EQ(run.lines.filter(QStringLiteral("Tabs")).size(), 1);
    for (const QString& line : run.lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << line.toStdString();
    // The last line is the driver's report of menu and cursor, so the last thing spoken is the
    // line before it.
    EXPECT_EQ(run.lines[run.lines.size() - 2], QStringLiteral("0\tEnd of text."));
    // Only the menu is checked here; the cursor inside the text is left open.
    EXPECT_TRUE(run.lines.last().startsWith(QStringLiteral("menu\t%1\t").arg(Menu::ScrapText)));
}

TEST(MenuDriver, SearchesAndOpensAResultFromTheFixtureServer)
{
    FixtureWebServer web;
    web.mount(QStringLiteral("/"), QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/www"));
    // The server is started before withPort() is applied to the module below.
    ASSERT_TRUE(web.start());
    QTemporaryDir dir;
    QFile module(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/fl_menu.pr1"));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    QDir().mkpath(dir.filePath(QStringLiteral("param")));
    QFile placed(dir.filePath(QStringLiteral("param/fl_menu.pr1")));
    ASSERT_TRUE(placed.open(QIODevice::WriteOnly));
    placed.write(web.withPort(module.readAll()));
    // Closing flushes the buffered bytes, so the driver process finds the whole module on disk.
    placed.close();
    ASSERT_TRUE(listOnlyTheFixtureModule(dir.path()));

    // The answer fills in the search form when the module asks. The keys open Search sites, then
    // module 1, which searches; two downs read hits 1 and 2, and the last enter opens the second,
    // Tide tables.
    const DriverRun run = runDriver(dir.path(), QStringList{QStringLiteral("--answer"), QStringLiteral("q=lighthouse")}
                                              + words("down enter down enter down down enter"));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Fixture search")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t2 items Search results.")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Lighthouses of the north")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t2  Tide tables")));
    EXPECT_TRUE(run.lines.contains(QStringLiteral("0\t1  Lighthouses of the north")));
    EXPECT_TRUE(run.lines.last().startsWith(QStringLiteral("menu\t%1\t").arg(Menu::ResultText)));
    EXPECT_EQ(run.lines[run.lines.size() - 2], QStringLiteral("0\tEnd of text."));
}

// The fixture search site on the fixture server, its results from fixtures/<results>, the pages
// under /pages from fixtures/reading/www, in the program folder `home`.
bool placeFixtureSite(FixtureWebServer& web, const QString& home, const QString& results)
{
    const QString fixtures = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/");
    // Two folders are mounted at the root: the results folder chosen by the caller, then the www
    // folder the search tests have in common.
    web.mount(QStringLiteral("/"), fixtures + results);
    web.mount(QStringLiteral("/"), fixtures + QStringLiteral("www"));
    web.mount(QStringLiteral("/pages"), fixtures + QStringLiteral("reading/www"));
    QFile module(fixtures + QStringLiteral("fl_menu.pr1"));
    // The conditions run from left to right: the server is started first, and the param folder
    // exists before the module is written into it. The caller only learns that some step failed.
    if (!web.start() || !module.open(QIODevice::ReadOnly) || !QDir().mkpath(home + QStringLiteral("/param")))
        return false;
    QFile placed(home + QStringLiteral("/param/fl_menu.pr1"));
    if (!placed.open(QIODevice::WriteOnly) || placed.write(web.withPort(module.readAll())) < 0)
        return false;
    placed.close();
    return listOnlyTheFixtureModule(home);
}

// Puts the dialog answers ahead of the steps, each behind its own --answer. They are used up in
// the order given: with {"tide", "o"} the first Find gets "tide" and the second "o".
QStringList withAnswers(const QStringList& answers, std::initializer_list<Step> steps)
{
    QStringList args;
    for (const QString& a : answers)
        args << QStringLiteral("--answer") << a;
    return args + script(steps);
}

// Whether every expected line comes in the output, each after the one before it.
::testing::AssertionResult saidInOrder(const QStringList& lines, const QStringList& expected)
{
    // Other lines may come between the expected ones; only the order counts. An empty expectation
    // succeeds.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = lines.indexOf(line, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "not said (in order): " << line.toStdString() << "\nsaid:\n"
                                                 << lines.join(QLatin1Char('\n')).toStdString();
        // Searching on from the line after the match means that a line expected twice must be said
        // twice: A, A is found in A, B, A at 0 and 2, but not in A, B.
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

// The text that stands for caption n in the fixture caption file, so N(7) is ≪7≫. Expected lines
// can then name a caption by its number and do not depend on its wording.
QString N(int n)
{
    return QStringLiteral("≪%1≫").arg(n);
}

// A small C/Migemo dictionary in the program folder, where the program looks first: "kigou"
// for the start test and "tou" for the lighthouse and the tower. libmigemo reads its romaji and
// kana tables from the dictionary's folder, so the system's are copied beside it; false when
// they are not installed.
bool placeFixtureMigemo(TempHome& home)
{
    const QDir system(QStringLiteral("/usr/share/cmigemo/cp932"));
    for (const char* table : {"roma2hira.dat", "hira2kata.dat", "han2zen.dat", "zen2han.dat"}) {
        QFile file(system.filePath(QLatin1String(table)));
        // A missing table and a failed copy both give false, which the callers turn into a skipped
        // test.
        if (!file.open(QIODevice::ReadOnly) || !home.writeFile(QLatin1String(table), file.readAll()))
            return false;
    }
    // Each line is a reading followed by its words, separated by tabs, and is written in CP932
    // like the tables. "tou" therefore matches names with 灯 as well as names with 塔.
    return home.writeFile(QStringLiteral("migemo-dict"),
                          Cp932::encode(QStringLiteral("きごう\t記号\nとう\t灯\t塔\n")));
}

// A program folder with the fixture captions and a scrapbook file holding the folder and scraps
// named, written as the program writes it.
void fillHome(TempHome& home, const QString& lang, const QStringList& folders, const QStringList& scraps)
{
    home.writeFixtureCaption(lang);
    CScrapBook book;
    book.InitInstance();
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded, but the caller runs on.
    for (const QString& name : folders)
        ASSERT_EQ(book.Add_Folder(name), 0);
    // The scraps are added in list order, which gives them the entry numbers the tests expect, and
    // each text derives from its name, such as "Text of tide one".
    for (const QString& name : scraps)
        ASSERT_EQ(book.Add2(name, QStringLiteral("Text of ") + name), 0);
}

// The names in a folder of the scrapbook as the program folder's file holds them now.
QStringList storedScraps(const QString& folder = QString())
{
    // A new book is loaded on every call, so the result shows what the driver process stored and
    // not something kept in memory here.
    CScrapBook book;
    book.InitInstance();
    if (!folder.isEmpty()) {
        // A name that matches no folder leaves the book at its top list.
        for (int v = 0; v < book.Get_FolderNum(); ++v)
            if (book.Get_(0, v) == folder)
                book.Go(v);
    }
    QStringList names;
    // In the top list folders count as entries beside the scraps, so "Archive" shows up among the
    // names.
    for (int v = 0; v < book.Get_Num(); ++v)
        names.append(book.Get_(0, v));
    return names;
}

// One long session in the Japanese interface, then a second one on the same folder to show that
// the moved scrap was stored. Search, link, scrapbook, find, cut and paste each depend on the
// state left by the step before.
TEST(MenuDriverWalk, SearchReadFollowKeepFindAndFileAScrapInAnotherFolder)
{
    TempHome home;
    fillHome(home, QStringLiteral("ja"), {QStringLiteral("Archive")}, {QStringLiteral("塔の写真")});
    FixtureWebServer web;
    ASSERT_TRUE(placeFixtureSite(web, home.path(), QStringLiteral("walk/www")));

    // Search sites, the module, the search; the first hit, read; back to its first line, the
    // next paragraph, the next link, followed; back to the hit, kept in the top folder of the
    // scrapbook; back to the list, every unread result read; the scrapbook, a romaji find, the
    // second hit cut; out of the find, into Archive, pasted.
    if (!placeFixtureMigemo(home))
        GTEST_SKIP() << "the cmigemo CP932 tables are not installed";
    // The first answer goes to the search form and the second, "tou", to the find in the
    // scrapbook.
    const DriverRun run = runDriver(home.path(),
                                    withAnswers({QStringLiteral("q=lighthouse"), QStringLiteral("tou")},
                                                {"down enter down enter down enter", Action::FirstEntry,
                                                 Action::NextParagraph, Action::NextLink, Action::FollowLineLink,
                                                 "back", Action::AddReadResultToScrapbook, "down", Action::Confirm,
                                                 "back", Action::ContinuousReading, Action::GoScrapbook, Action::Find,
                                                 "down down", Action::CutByKey, "back", Action::FirstEntry, "enter",
                                                 Action::PasteByKey}),
                                    "ja_JP.UTF-8");
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // The search gives three hits. The first has been opened by the time continuous reading
    // starts, so only Tide tables and Harbour lights are still unread and get read.
    EXPECT_TRUE(saidInOrder(run.lines, {
        // The count of the search.
        QStringLiteral("0\t1  Fixture search"),
        QStringLiteral("0\t3") + N(Caption::CountWord) + N(Caption::PartSeparator) + QStringLiteral("検索結果")
            + N(Caption::MenuNameEnd),
        // The hit, read to its end.
        QStringLiteral("0\t1  灯台の話"),
        QStringLiteral("0\t") + N(Caption::TextHeaderBefore) + QStringLiteral("10") + N(Caption::TextHeaderAfter),
        QStringLiteral("100\tThe first lamp was lit in 1820."), QStringLiteral("101\t〈The keeper's own page〉"),
        QStringLiteral("0\t") + N(Caption::EndOfText),
        // Paragraph and link jumps.
        QStringLiteral("0\t灯台の話"), QStringLiteral("100\tskipped 1 sentence, The first lamp was lit in 1820."),
        QStringLiteral("101\t〈The keeper's own page〉"),
        // The link's page, read.
        QStringLiteral("0\t") + N(Caption::PageHeaderBefore) + QStringLiteral("24") + N(Caption::PageHeaderLines)
            + QStringLiteral("3") + N(Caption::PageHeaderLinks) + N(Caption::InAll) + N(Caption::CommaSeparator),
        QStringLiteral("0\t最初の灯台は石で造られました。"), QStringLiteral("1\t〈潮の表〉"),
        QStringLiteral("0\tおしまい。"),
        // Back to the hit and kept through the folder chooser.
        QStringLiteral("0\t") + N(Caption::BackFromFirstPage) + QStringLiteral(" "),
        QStringLiteral("0\tフォルダーの選択") + N(Caption::MenuNameEnd),
        QStringLiteral("0\t1  ") + N(Caption::TopFolder), QStringLiteral("0\t1") + N(Caption::ScrapsAdded),
        // The unread results, one after the other.
        QStringLiteral("0\t") + N(Caption::ContinuousReadingStarts), QStringLiteral("0\tTide tables"),
        QStringLiteral("0\tHigh water at noon."),
        QStringLiteral("0\tHarbour lights"), QStringLiteral("0\t") + N(Caption::NothingMoreToRead),
        // The romaji find, the cut and the paste.
        QStringLiteral("0\tスクラップブック") + N(Caption::MenuNameEnd), QStringLiteral("0\t2") + N(Caption::HitCountWord),
        QStringLiteral("0\t1  塔の写真"),
    }));
    // The two downs after the find read hit 1 and hit 2, so the second hit is two lines after the
    // hit count.
    const qsizetype kept = run.lines.indexOf(QStringLiteral("0\t2") + N(Caption::HitCountWord)) + 2;
    ASSERT_LT(kept, run.lines.size());
    // Only the beginning of the name is compared, as the kept scrap's name goes on after the title
    // and the site.
    EXPECT_TRUE(run.lines[kept].startsWith(QStringLiteral("0\t2  灯台の話 Fixture search 20"))) << run.lines[kept].toStdString();
    // From here on the output must match line for line, so an extra announcement fails as well.
    // Archive is read with 0 items because the paste comes only after it is opened.
    EXPECT_EQ(run.lines.mid(kept + 1), (QStringList{
        QStringLiteral("0\t1") + N(Caption::ItemsCut),
        QStringLiteral("0\tスクラップブック") + N(Caption::MenuNameEnd) + QStringLiteral(" "),
        QStringLiteral("0\t1  Archive") + N(Caption::FolderInList) + QStringLiteral("(0") + N(Caption::CountWord)
            + QStringLiteral(")"),
        QStringLiteral("0\tArchive") + N(Caption::FolderPathEnd), QStringLiteral("0\t1") + N(Caption::ItemsPasted),
        endsIn(Menu::Scrapbook, 0)}));

    // The scrap moved into Archive, with the result's text and address.
    const QStringList archive = storedScraps(QStringLiteral("Archive"));
    // This has to stop the test when it fails, since the next line indexes the list.
    ASSERT_EQ(archive.size(), 1);
    EXPECT_TRUE(archive[0].startsWith(QStringLiteral("灯台の話 Fixture search ")));
    // The top list keeps the folder and the old scrap; the cut one is gone from it.
    EXPECT_EQ(storedScraps(), (QStringList{QStringLiteral("Archive"), QStringLiteral("塔の写真")}));

    // The next session finds it there and reads it.
    const DriverRun next =
        runDriver(home.path(), script({Action::GoScrapbook, Action::FirstEntry, "enter down enter"}), "ja_JP.UTF-8");
    ASSERT_EQ(next.status, 0) << next.errors.toStdString();
    // Archive now counts 1 where the first session read 0.
    EXPECT_TRUE(saidInOrder(next.lines, {
        QStringLiteral("0\t1  Archive") + N(Caption::FolderInList) + QStringLiteral("(1") + N(Caption::CountWord)
            + QStringLiteral(")"),
        QStringLiteral("0\tArchive") + N(Caption::FolderPathEnd), QStringLiteral("100\tThe first lamp was lit in 1820."),
        QStringLiteral("101\t〈The keeper's own page〉"), QStringLiteral("0\t") + N(Caption::EndOfText)}));
    EXPECT_TRUE(next.lines.filter(QStringLiteral("0\t1  灯台の話 Fixture search ")).size() == 1);
}

TEST(MenuDriverFind, RomajiGoesThroughMigemoOnlyInTheJapaneseInterface)
{
    // One find on the same three scraps: the locale and caption language, the answer typed into
    // the dialog, and the last line spoken.
    struct Case {
        const char* locale;
        const char* lang;
        const char* key;
        QString said;
    };
    // No name contains the letters "tou", so only Migemo can find the two Japanese ones, and the
    // English interface finds nothing. 塔 matches a single name directly, and a single hit is read
    // as the entry itself instead of a count. The answer "cancel" dismisses the dialog.
    const Case cases[] = {
        {"ja_JP.UTF-8", "ja", "tou", QStringLiteral("0\t2") + N(Caption::HitCountWord)},
        {"en_US.UTF-8", "en", "tou", QStringLiteral("0\t") + N(Caption::NotFound)},
        {"ja_JP.UTF-8", "ja", "塔", QStringLiteral("0\t1  塔の写真")},
        {"ja_JP.UTF-8", "ja", "cancel", QStringLiteral("0\t") + N(Caption::Cancelled)},
    };
    for (const Case& c : cases) {
        TempHome home;
        fillHome(home, QString::fromLatin1(c.lang), {}, {QStringLiteral("塔の写真"), QStringLiteral("灯台の話"),
                                                         QStringLiteral("Harbour notes")});
        if (!placeFixtureMigemo(home))
            GTEST_SKIP() << "the cmigemo CP932 tables are not installed";
        const DriverRun run = runDriver(
            home.path(), withAnswers({QString::fromUtf8(c.key)}, {Action::GoScrapbook, Action::Find}), c.locale);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        // value() yields an empty string if fewer than two lines came, which fails the comparison
        // without an invalid index.
        EXPECT_EQ(run.lines.value(run.lines.size() - 2), c.said) << c.locale << " " << c.key;
    }
}

TEST(MenuDriverFind, RomajiFindsJapaneseWithTheDebianDictionary)
{
    // No dictionary is placed in the program folder here, so the find has to fall back on the
    // installed one.
    if (!QFile::exists(QStringLiteral("/usr/share/cmigemo/cp932/migemo-dict")))
        GTEST_SKIP() << "the cmigemo CP932 dictionary is not installed";
    TempHome home;
    fillHome(home, QStringLiteral("ja"), {}, {QStringLiteral("塔の写真"), QStringLiteral("灯台の話"),
                                              QStringLiteral("Harbour notes")});
    const DriverRun run = runDriver(
        home.path(), withAnswers({QStringLiteral("toudai")}, {Action::GoScrapbook, Action::Find}), "ja_JP.UTF-8");
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // The single hit is read with its number in the whole scrapbook, 2, not its place among the
    // hits.
    EXPECT_EQ(run.lines.value(run.lines.size() - 2), QStringLiteral("0\t2  灯台の話"));
}

TEST(MenuDriverFind, DeletingUnderANarrowedFindCountsRightOnTheWayOut)
{
    TempHome home;
    fillHome(home, QStringLiteral("en"), {}, {QStringLiteral("tide one"), QStringLiteral("tide two"),
                                              QStringLiteral("tide three"), QStringLiteral("wind one")});
    // "tide" leaves three of the four scraps and "o" drops "tide three". The down stands on "tide
    // one", which is deleted. After the back the first down reads entry 2 of the remaining two,
    // and the second wraps to entry 1, where the session ends.
    const DriverRun run = runDriver(home.path(), withAnswers({QStringLiteral("tide"), QStringLiteral("o")},
                                                             {Action::GoScrapbook, Action::Find, Action::Find, "down",
                                                              Action::DeleteByKey, "back down down"}));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // "o" narrows the three tides to two; deleting one leaves one there and two a level up.
    EXPECT_EQ(run.lines.mid(2), (QStringList{
        QStringLiteral("0\t3") + N(Caption::HitCountWord), QStringLiteral("0\t2") + N(Caption::HitCountWord),
        QStringLiteral("0\t1  tide one"),
        QStringLiteral("0\t") + N(Caption::Deleted) + N(Caption::PartSeparator) + QStringLiteral("tide two"),
        QStringLiteral("0\ttide Find results - 2") + N(Caption::HitCountWord) + QStringLiteral("  "),
        QStringLiteral("0\t2  tide three"), QStringLiteral("0\t1  tide two"), endsIn(Menu::Scrapbook, 1)}));
    // Deleting from a list of hits must remove that very scrap from the file and leave the others
    // in their order, including "wind one", which was not among the hits.
    EXPECT_EQ(storedScraps(), (QStringList{QStringLiteral("tide two"), QStringLiteral("tide three"),
                                           QStringLiteral("wind one")}));
}

TEST(MenuDriver, DamagedMenuFilesEndStartUpWithTheirMessage)
{
    QStringList tooMany;
    // The <= makes one line more than kMenuCount. The remainder keeps the menu numbers between 0
    // and 99, so it is the number of lines that is too large.
    for (int n = 0; n <= CMenuData::kMenuCount; ++n)
        tooMany.append(QStringLiteral("%1,Menu").arg(n % 100));
    // The cases are a line whose first field is no number, one menu too many, and 100 bytes of
    // 0xFF, which are not valid UTF-8 and hold no line break.
    const QByteArray files[] = {QByteArray("0,Top\r\nnot,a,menu\r\n"), tooMany.join(QStringLiteral("\r\n")).toUtf8(),
                                QByteArray(100, '\xff')};
    for (const QByteArray& bytes : files) {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("lang/en")));
        // The driver runs with its default English locale and so reads menu.en; the file is in
        // place before the start.
        QFile menu(dir.filePath(QStringLiteral("lang/en/menu.en")));
        ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
        menu.write(bytes);
        menu.close();
        const DriverRun run = runDriver(dir.path(), words("down enter"));
        // Startup fails with 1, whereas arguments the driver refuses give 2. Nothing may reach
        // stdout, not even the welcome.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, QStringLiteral("Error: menu.en is not found.\n"));
        EXPECT_TRUE(run.lines.isEmpty());
    }
}

// Both an unknown word and the number of Action::Nothing are refused with status 2, so a numeric
// argument is not accepted merely for being a number.
TEST(MenuDriver, RefusesUnknownActions)
{
    QTemporaryDir dir;
    EXPECT_EQ(runDriver(dir.path(), words("sideways")).status, 2);
    EXPECT_EQ(runDriver(dir.path(), script({Action::Nothing})).status, 2);
}

}  // namespace
