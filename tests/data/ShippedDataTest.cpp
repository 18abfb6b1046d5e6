// What ships in the program folder: the search modules (validated, and run against fixture
// pages built like the sites' own result pages), the module lists and site bookmarks that name
// them, the first start that installs them, and the reading-conversion tables.
#include "SearchTestSupport.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "modules/CModuleParam.h"
#include "platform/ProgramFolder.h"
#include "search/CSearchSites.h"
#include "speech/ReadConv.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

// Keep the names in ascending order. The tests compare this list as a whole with a folder listing
// and with lists they have sorted, so a name put in the wrong place fails them even when the right
// files ship.
const QStringList kShippedModules = {QStringLiteral("fl_duckduckgo.pr1"), QStringLiteral("fl_wikipedia_en.pr1"),
                                     QStringLiteral("fl_wikipedia_ja.pr1")};

// Loops over this list pick up a new language by themselves, but several tests and
// everyStagedModule() spell out "ja" and "en" and need the new code added by hand.
const QStringList kLanguages = {QStringLiteral("ja"), QStringLiteral("en")};

// Gives the path of a file in the staged data, the copy laid out as it ships. FERLANE_DATA_DIR
// must be set: unset, it reads as an empty string and the path would start at the root of the file
// system.
QString stagedPath(const QString& relative)
{
    return qEnvironmentVariable("FERLANE_DATA_DIR") + QLatin1Char('/') + relative;
}

// The folder (under data/ or the staged data) of the module texts of a language: its own
// "lang/<code>/param" where it ships a module there, otherwise "param".
QString moduleFolder(const QString& root, const QString& lang, const QString& name)
{
    // The choice is made for each file, so one language can take one module from its own folder
    // and another from "param". For "en" and "fl_wikipedia_en.pr1" the path tried is
    // root/lang/en/param/fl_wikipedia_en.pr1.
    const QString own = QStringLiteral("lang/%1/param/").arg(lang);
    // The result is relative to root and ends in a slash, so callers put root before it and the
    // name straight after. A name that exists nowhere also gives "param/", and the mistake shows
    // only when the caller opens the file.
    return QFileInfo::exists(root + QLatin1Char('/') + own + name) ? own : QStringLiteral("param/");
}

// The staged module file that an interface language's list names.
QString shippedModule(const QString& lang, const QString& name)
{
    return stagedPath(moduleFolder(qEnvironmentVariable("FERLANE_DATA_DIR"), lang, name) + name);
}

// Every staged module file: the ones in "param" and each language's own versions.
QStringList everyStagedModule()
{
    // One file name can appear several times, once for each folder that holds a version of it. A
    // folder that does not exist lists nothing, so a language without modules of its own adds no
    // paths.
    QStringList paths;
    for (const QString& folder : {QStringLiteral("param"), QStringLiteral("lang/ja/param"), QStringLiteral("lang/en/param")})
        for (const QString& name : QDir(stagedPath(folder)).entryList({QStringLiteral("*.pr1")}, QDir::Files))
            paths.append(stagedPath(folder + QLatin1Char('/') + name));
    return paths;
}

// One matching character is enough, so mixed text such as "PDFの" counts as Japanese.
bool holdsJapanese(const QString& text)
{
    // The ranges cover kana, CJK ideographs and the full-width and half-width forms. The marks "。"
    // (U+3002), "、" (U+3001) and "…" (U+2026) lie outside them, so an English comment may end on
    // one of these and still count as free of Japanese.
    static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{3400}-\\x{9fff}\\x{ff01}-\\x{ff9f}]"));
    return text.contains(kana);
}

// Reads a staged text file as lines. A file that cannot be opened gives an empty list, which the
// tests comparing names with kShippedModules then report as a mismatch.
QStringList stagedLines(const QString& relative)
{
    QFile f(stagedPath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Staged files are decoded as code page 932, while moduleForFixture() reads the sources under
    // data/ as UTF-8. The two readers cannot be swapped without garbling the Japanese text.
    return TextFile::splitLines(Cp932::decode(f.readAll()));
}

// The module source as written in data/ for an interface language, with the site's own address
// replaced by the fixture server (plain http), as the search engine would meet it after the
// site moved.
QString moduleForFixture(const QString& name, const QString& site, const QString& lang = QStringLiteral("ja"))
{
    // This reads the source tree, not the staged data, but goes through the same moduleFolder()
    // rule, so a language gets its own version here too.
    const QString data = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/../data");
    QFile f(data + QLatin1Char('/') + moduleFolder(data, lang, name) + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(f.readAll());
    // Every occurrence of the address is replaced, not just the first, so other addresses the
    // module spells out with it lead to the fixture server as well. The port is not known here, so
    // the @PORT@ mark stays in the returned text.
    text.replace(site, QStringLiteral("http://127.0.0.1:@PORT@"));
    return text;
}

// Returns a fixture's bytes unchanged, ready to be a response body. A fixture that cannot be
// opened gives an empty string, so the handler then serves an empty page.
std::string fixturePage(const char* name)
{
    QFile f(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/data/fixtures/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Checks the set of files first, then hands each file to the test driver program for validation,
// and last looks at the addresses in it.
TEST(ShippedModules, EveryShippedModuleIsValid)
{
    const QStringList found = QDir(stagedPath(QStringLiteral("param"))).entryList({QStringLiteral("*.pr1")}, QDir::Files);
    EXPECT_EQ(found, kShippedModules);
    // "param" was just expected to hold exactly the shipped names, so a larger total means that at
    // least one language folder adds a version. Those versions must reuse a shipped name, which
    // the loop checks file by file.
    const QStringList every = everyStagedModule();
    EXPECT_GT(every.size(), kShippedModules.size()) << "the English texts ship as modules of their own";
    for (const QString& path : every) {
        const std::string name = path.toStdString();
        EXPECT_TRUE(kShippedModules.contains(QFileInfo(path).fileName())) << name;
        QProcess driver;
        // The module is judged in a separate process that gets the word "module" and the path as
        // arguments and answers on standard output.
        driver.start(qEnvironmentVariable("FERLANE_TESTDRIVER"), {QStringLiteral("module"), path});
        // However loaded the machine: a hang shows as the test's own time-out.
        ASSERT_TRUE(driver.waitForFinished(-1));
        // Trimming drops the line end after the answer, so the comparison holds whether it is
        // written as CR LF or LF.
        EXPECT_EQ(QString::fromUtf8(driver.readAllStandardOutput()).trimmed(), QStringLiteral("valid")) << name;
        // The shipped file points at the real site, over https only.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : TextFile::splitLines(Cp932::decode(f.readAll()))) {
            // "URL=" is four characters long, so a longer line carries an address and must use
            // https. A bare "URL=" names no address and is passed over.
            if (line.startsWith(QLatin1String("URL=")) && line.size() > 4) {
                EXPECT_TRUE(line.startsWith(QLatin1String("URL=https://"))) << line.toStdString();
            }
        }
    }
}

// The input dialog says a page's comment and then, with nothing between, the first field's
// name ("…look for" + "Search words edit"). A comment must therefore end on a mark that voices
// pause on even when a word follows without a space; "." and "," glued to the next word are
// read as "dot" or run on.
TEST(ShippedModules, EveryPageCommentEndsWhereAVoicePausesBeforeTheFieldIsNamed)
{
    // The match is made on the very last character and nothing is trimmed, so a space after the
    // mark fails the check.
    const QStringList pauses = {QStringLiteral("。"), QStringLiteral("、"), QStringLiteral("…")};
    for (const QString& path : everyStagedModule()) {
        const QString name = path;
        CModuleParam module;
        ASSERT_TRUE(module.InitInstance(path)) << name.toStdString();
        // Pages are numbered from 1. Without this check a module with no input pages would skip
        // the loop below and pass with nothing examined.
        ASSERT_GE(module.Get_InputNum(), 1) << name.toStdString();
        for (int page = 1; page <= module.Get_InputNum(); ++page) {
            const QString comment = module.Get_InputComment(page);
            if (comment.isEmpty())
                continue;
            const bool paused = std::any_of(pauses.cbegin(), pauses.cend(),
                                             [&](const QString& mark) { return comment.endsWith(mark); });
            EXPECT_TRUE(paused) << name.toStdString() << " page " << page << ": " << comment.toStdString();
        }
    }
}

// Each shipped list names exactly the shipped modules, with the values the modules themselves
// give, so the first start shows them as the registration would.
TEST(ShippedModules, ModuleListsNameExactlyTheShippedModules)
{
    // Reads each language's list line by line, loads the module each line names and compares the
    // fields with the module's getters. The file names are gathered on the way and compared as a
    // set of names at the end.
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        const QStringList lines = stagedLines(QStringLiteral("lang/") + lang + QStringLiteral("/module.") + lang);
        QStringList named;
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            const QStringList f = line.split(QLatin1Char(','));
            // The split knows no quoting, so a comma inside a description or a name would make a
            // ninth field and fail here. The check must also come before the indexing below, which
            // relies on the fields being there.
            ASSERT_EQ(f.size(), 8) << line.toStdString();
            named.append(f[0]);
            CModuleParam module;
            // The language's own version is loaded, because the same file name can carry a
            // different description in each language and the list has to match the one its users
            // get.
            ASSERT_TRUE(module.InitInstance(shippedModule(lang, f[0]))) << f[0].toStdString();
            EXPECT_EQ(f[1], module.Get_ModuleName());
            EXPECT_EQ(f[2], module.Get_ModuleComment());
            EXPECT_EQ(f[3], module.Get_Author());
            EXPECT_EQ(f[4], module.Get_Mail());
            EXPECT_EQ(f[5], module.Get_LastDate());
            EXPECT_EQ(f[6], QStringLiteral("0"));
        }
        // Sorting leaves the order of the lines free as far as this test goes. A module listed
        // twice still fails, since the duplicate makes the list longer than kShippedModules.
        named.sort();
        EXPECT_EQ(named, kShippedModules) << lang.toStdString();
    }
}

// Everything a module says (its description, page comments, field and choice names, error and
// help) is in the language of the list that names it: no Japanese reaches the English
// interface, and the Japanese interface hears Japanese prompts. Site names stay as they are.
TEST(ShippedModules, EachListsModulesSpeakTheListsLanguage)
{
    for (const QString& lang : kLanguages) {
        for (const QString& line : stagedLines(QStringLiteral("lang/") + lang + QStringLiteral("/module.") + lang)) {
            if (line.isEmpty())
                continue;
            const QString file = line.section(QLatin1Char(','), 0, 0);
            CModuleParam module;
            ASSERT_TRUE(module.InitInstance(shippedModule(lang, file))) << file.toStdString();
            // Everything to be judged is gathered into one list, so that a single comparison below
            // covers all of it. Pages and the entries within a page are both counted from 1.
            QStringList said{module.Get_ModuleComment(), module.Get_ErrorComment(), module.Get_Help()};
            for (int page = 1; page <= module.Get_InputNum(); ++page) {
                said.append(module.Get_InputComment(page));
                for (int k = 1; k <= module.Get_InputOrderNum(page); ++k)
                    said.append(module.Get_InputOrderLabel(page, k));
            }
            // The name is judged for English alone. Under "ja" the comparison below would demand
            // Japanese characters in it, and a site name written in Latin letters has none.
            if (lang == QLatin1String("en"))
                said.append(module.Get_ModuleName());
            for (const QString& text : said) {
                // An empty text holds no Japanese, so under "ja" it would count as wrong although
                // nothing is spoken.
                if (text.isEmpty())
                    continue;
                // The equality works in both directions: under "en" a single Japanese character
                // fails, and under "ja" a text without one fails.
                EXPECT_EQ(holdsJapanese(text), lang == QLatin1String("ja"))
                    << lang.toStdString() << " " << file.toStdString() << ": " << text.toStdString();
            }
        }
    }
}

// Lines starting with "I" are bookmarks and lines starting with "F" are folders; other lines are
// ignored. The test collects the IDs that bookmarks define and the IDs that folders refer to, then
// compares the two sets.
TEST(ShippedModules, SiteBookmarksNameExactlyTheShippedModules)
{
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        QSet<QString> ids;
        QSet<QString> used;
        QStringList named;
        for (const QString& line : stagedLines(QStringLiteral("lang/") + lang + QStringLiteral("/bookmark.") + lang)) {
            const QStringList f = line.split(QLatin1Char(','));
            if (line.startsWith(QLatin1Char('I'))) {
                ASSERT_EQ(f.size(), 5) << line.toStdString();
                // The leading letter is cut off so that the ID matches the form folders use: "I3"
                // is stored as "3", and a folder whose last field is "1;2;3" refers to it as "3".
                ids.insert(f[0].mid(1));
                named.append(f[4].trimmed());
            } else if (line.startsWith(QLatin1Char('F'))) {
                ASSERT_EQ(f.size(), 5) << line.toStdString();
                for (const QString& id : f[4].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                    used.insert(id);
            }
        }
        // The names are kept in a list rather than a set, so two bookmarks for the same module are
        // noticed here.
        named.sort();
        EXPECT_EQ(named, kShippedModules) << lang.toStdString();
        // Equal sets rule out both a bookmark that no folder holds and a folder entry without a
        // bookmark. An ID held by two folders counts once.
        EXPECT_EQ(used, ids) << "every bookmark sits in a folder and every folder entry exists";
    }
}

// First start in a fresh program folder seeded from the shipped data: the list comes from
// lang\<code>\module.<code> and every module is there to search with.
TEST(ShippedModules, FirstStartListsTheShippedModules)
{
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        SearchRig rig;
        // The program folder has to be filled before InitInstance() below, which builds the list
        // from what it finds there.
        ASSERT_TRUE(platform::prepareProgramFolder(platform::programFolder(), qEnvironmentVariable("FERLANE_DATA_DIR")));
        // The language is a global that must be set before InitInstance(). It is cleared again
        // ahead of the checks, because a failing ASSERT leaves the test at once and would
        // otherwise pass the language on to later tests.
        GlobalDef::g_Lang = lang;
        CSearchSites sites;
        sites.Set_Services(&rig.tagAdapter, &rig.chrefAdapter, &rig.host, &rig.dialog);
        sites.InitInstance(&rig.http, false);
        GlobalDef::g_Lang.clear();
        ASSERT_EQ(sites.Get_Num(), 3) << lang.toStdString();
        // Here the order does matter: the Wikipedia in the interface's own language comes first in
        // the list.
        EXPECT_EQ(sites.Get_ModuleFileName(1), lang == QLatin1String("ja") ? QStringLiteral("fl_wikipedia_ja.pr1")
                                                                           : QStringLiteral("fl_wikipedia_en.pr1"));
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(QFile::exists(sites.Get_ModulePath(i))) << i;
            // The module in the program folder is the language's own version.
            CModuleParam module;
            ASSERT_TRUE(module.InitInstance(sites.Get_ModulePath(i)));
            // The name shown in the list and the name inside the installed file must agree, which
            // ties the list to the file that a search will really load.
            EXPECT_EQ(module.Get_ModuleName(), sites.Get_ModuleName(i)) << lang.toStdString() << " " << i;
            EXPECT_EQ(holdsJapanese(module.Get_InputComment(1)), lang == QLatin1String("ja")) << i;
        }
    }
}

// Record of what the fixture server was asked. The handlers run on the server's threads while the
// test reads from its own, so both sides take the lock before touching the queries.
struct Served {
    std::mutex lock;
    QStringList queries;  // one per request: method, offset or body
};

// Runs the Japanese and the English Wikipedia module against the same two fixture pages, so both
// must read the same markup and give the same titles. Only the module file and the address
// replaced in it differ.
TEST(ShippedModules, WikipediaFindsHitsReadsThemAndTurnsThePage)
{
    for (const QString& site : {QStringLiteral("ja"), QStringLiteral("en")}) {
        SearchRig rig;
        Served served;
        rig.web.server().Get("/w/index.php", [&](const httplib::Request& req, httplib::Response& res) {
            const std::string offset = req.get_param_value("offset");
            {
                std::lock_guard<std::mutex> hold(served.lock);
                // A parameter that is absent reads as an empty string, so the first request is
                // noted as "日本|" and one for a later page as "日本|20". The same empty offset
                // decides below which page is served.
                served.queries.append(QString::fromStdString(req.get_param_value("search") + "|" + offset));
            }
            res.set_content(fixturePage(offset.empty() ? "wikipedia_ja_1.html" : "wikipedia_ja_2.html"),
                            "text/html; charset=UTF-8");
        });
        const QString name = QStringLiteral("fl_wikipedia_") + site + QStringLiteral(".pr1");
        ASSERT_TRUE(rig.loadText(moduleForFixture(name, QStringLiteral("https://") + site + QStringLiteral(".wikipedia.org")), name));
        // The answer is filed under the name of the module's input field and must be set before
        // run(), which asks the dialog for it.
        rig.dialog.setAnswer(QStringLiteral("search"), QStringLiteral("日本"));
        ASSERT_EQ(rig.run(), SearchOk) << site.toStdString();

        // The query goes out in UTF-8, as MediaWiki reads it.
        ASSERT_FALSE(rig.http.requests.isEmpty());
        // The address is taken from the client side, before the server decodes it, so the bytes
        // can be checked: 日本 is E6 97 A5 E6 9C AC in UTF-8 but would be 93 FA 96 7B in code page
        // 932.
        const QString first = rig.http.requests.first().url;
        EXPECT_TRUE(first.contains(QStringLiteral("search=%E6%97%A5%E6%9C%AC"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("fulltext=1")));

        EXPECT_EQ(rig.search.Get_MaxNum(), QStringLiteral("1234567"));
        ASSERT_EQ(rig.search.Get_ResultNum(), 3);
        EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("日本"));
        EXPECT_EQ(rig.search.Get_Title(2), QStringLiteral("日本語"));
        // Titles are plain text, so "&" and the quotation marks are expected as characters and not
        // as HTML entities.
        EXPECT_EQ(rig.search.Get_Title(3), QStringLiteral("AT&T \"日本\"法人"));
        const QString body = rig.search.Get_Body(1);
        EXPECT_TRUE(body.contains(QStringLiteral("日本国（にっぽんこく、にほんこく）は、東アジアに位置する民主制国家。"))) << body.toStdString();
        // The body keeps links but must lose the site's highlighting markup and its images. The
        // link is expected with the server's address in front, since a path such as /wiki/...
        // alone would lead nowhere outside the page.
        EXPECT_FALSE(body.contains(QStringLiteral("searchmatch")));
        EXPECT_FALSE(body.contains(QStringLiteral("<img")));
        EXPECT_TRUE(body.contains(QStringLiteral("<a href=\"") + rig.url(QStringLiteral("/wiki/%E6%97%A5%E6%9C%AC")) + QStringLiteral("\">日本</a>")))
            << body.toStdString();

        ASSERT_TRUE(rig.search.HasContinue());
        ASSERT_EQ(rig.search.Execute_Continue(false), SearchOk);
        // Continuing adds to the results instead of replacing them: three hits become four, and
        // the new one gets the next number.
        ASSERT_EQ(rig.search.Get_ResultNum(), 4);
        EXPECT_EQ(rig.search.Get_Title(4), QStringLiteral("日本列島"));
        EXPECT_FALSE(rig.search.HasContinue()) << "the last page has no next link";
        std::lock_guard<std::mutex> hold(served.lock);
        // Comparing the whole list also proves that exactly two requests were made, the second one
        // with offset 20.
        EXPECT_EQ(served.queries, (QStringList{QStringLiteral("日本|"), QStringLiteral("日本|20")}));
    }
}

// The English Wikipedia module on the page MediaWiki writes for hits of every kind.
TEST(ShippedModules, WikipediaReadsHitsWithoutSnippetsRedirectsAndSections)
{
    // The English site's module is run with the texts of both interface languages, because each
    // version carries its own copy of the rules that read the page.
    for (const QString& lang : kLanguages) {
        SearchRig rig;
        Served served;
        rig.web.server().Get("/w/index.php", [&](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> hold(served.lock);
                // Here the record holds the value of runsuggestion and not the words searched for.
                served.queries.append(QString::fromStdString(req.get_param_value("runsuggestion")));
            }
            // Asked without runsuggestion=0, the site searches a word of its own choosing.
            res.set_content(fixturePage(req.get_param_value("runsuggestion") == "0" ? "wikipedia_en_variants.html"
                                                                                       : "wikipedia_en_rewritten.html"),
                            "text/html; charset=UTF-8");
        });
        const QString name = QStringLiteral("fl_wikipedia_en.pr1");
        ASSERT_TRUE(rig.loadText(moduleForFixture(name, QStringLiteral("https://en.wikipedia.org"), lang), name));
        rig.dialog.setAnswer(QStringLiteral("search"), QStringLiteral("lighthouse"));
        ASSERT_EQ(rig.run(), SearchOk) << lang.toStdString();
        {
            std::lock_guard<std::mutex> hold(served.lock);
            // A list with the single entry "0" means one request was sent and it carried the
            // parameter.
            EXPECT_EQ(served.queries, QStringList{QStringLiteral("0")}) << "the site keeps to the words asked";
        }
        ASSERT_EQ(rig.search.Get_ResultNum(), 4);
        const QStringList titles{QStringLiteral("Lighthouse lamp"), QStringLiteral("Range light"),
                                 QStringLiteral("Pharos of Alexandria"), QStringLiteral("Eddystone Lighthouse")};
        // Results are numbered from 1 and the list of titles from 0, hence the shift by one.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(rig.search.Get_Title(i), titles[i - 1]);

        // A hit without a snippet reads its title and link, never the page's raw markup.
        const QString plain = rig.search.Get_Body(1);
        for (const char* raw : {"image layout", "KB", "searchResultImage", "<img", "<td"})
            EXPECT_FALSE(plain.contains(QLatin1String(raw))) << raw << " in " << plain.toStdString();
        EXPECT_TRUE(plain.contains(QStringLiteral("<a href=\"") + rig.url(QStringLiteral("/wiki/Lighthouse_lamp")) +
                                   QStringLiteral("\">Lighthouse lamp</a>")))
            << plain.toStdString();
        // A snippet is read whole, "<" and ">" included.
        const QString snippet = rig.search.Get_Body(2);
        EXPECT_TRUE(snippet.contains(QStringLiteral("The front light is lower"))) << snippet.toStdString();
        EXPECT_TRUE(snippet.contains(QStringLiteral("pair."))) << snippet.toStdString();
        // A redirect or section hit says how it was found; the section's own link leads there.
        const QString redirect = rig.search.Get_Body(3);
        EXPECT_TRUE(redirect.contains(QStringLiteral("(redirect from "))) << redirect.toStdString();
        EXPECT_TRUE(redirect.contains(QStringLiteral("Lighthouse of Alexandria</a>)"))) << redirect.toStdString();
        const QString section = rig.search.Get_Body(4);
        EXPECT_TRUE(section.contains(QStringLiteral("(section "))) << section.toStdString();
        // The fragment "#Smeaton" has to survive when the link is made absolute, or it would open
        // the article at its top.
        EXPECT_TRUE(section.contains(rig.url(QStringLiteral("/wiki/Eddystone_Lighthouse#Smeaton"))) ) << section.toStdString();
    }
}

TEST(ShippedModules, WikipediaWithoutHitsFailsWithTheModulesMessage)
{
    SearchRig rig;
    // This handler records nothing and captures nothing, so it needs no lock.
    rig.web.server().Get("/w/index.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(fixturePage("wikipedia_none.html"), "text/html; charset=UTF-8");
    });
    // "en" is passed because the default would load the version for the Japanese interface, whose
    // error message is not the English one expected below.
    ASSERT_TRUE(rig.loadText(moduleForFixture(QStringLiteral("fl_wikipedia_en.pr1"), QStringLiteral("https://en.wikipedia.org"),
                                              QStringLiteral("en")),
                             QStringLiteral("fl_wikipedia_en.pr1")));
    rig.dialog.setAnswer(QStringLiteral("search"), QStringLiteral("qzxqzx"));
    EXPECT_EQ(rig.run(), SearchFailed);
    EXPECT_EQ(rig.search.Get_ResultNum(), 0);
    // The module stays loaded after a failed search, so its message can still be fetched.
    EXPECT_EQ(rig.search.m_param->Get_ErrorComment(), QStringLiteral("No article was found. Try other words"));
}

// The first page is fetched with GET and the next one with POST at the same path, so each handler
// puts its method in front of what it records.
TEST(ShippedModules, DuckDuckGoSkipsAdsReadsHitsAndPostsTheNextPageForm)
{
    SearchRig rig;
    Served served;
    rig.web.server().Get("/html/", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> hold(served.lock);
            served.queries.append(QStringLiteral("GET ") + QString::fromStdString(req.get_param_value("q")));
        }
        res.set_content(fixturePage("duckduckgo_1.html"), "text/html; charset=UTF-8");
    });
    rig.web.server().Post("/html/", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> hold(served.lock);
            // The POST body is kept as it arrived, still encoded, while the GET handler records
            // the decoded parameter. That is why the same query is expected below once as "猫 food"
            // and once as "%E7%8C%AB+food".
            served.queries.append(QStringLiteral("POST ") + QString::fromStdString(req.body));
        }
        res.set_content(fixturePage("duckduckgo_2.html"), "text/html; charset=UTF-8");
    });
    ASSERT_TRUE(rig.loadText(moduleForFixture(QStringLiteral("fl_duckduckgo.pr1"), QStringLiteral("https://html.duckduckgo.com")),
                             QStringLiteral("fl_duckduckgo.pr1")));
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("猫 food"));
    ASSERT_EQ(rig.run(), SearchOk);
    EXPECT_TRUE(rig.http.requests.first().url.contains(QStringLiteral("q=%E7%8C%AB+food")))
        << rig.http.requests.first().url.toStdString();

    // Besides the count, the numbering matters: a skipped advertisement must not use up a number,
    // so the hits are 1 and 2.
    ASSERT_EQ(rig.search.Get_ResultNum(), 2) << "the advertisement is not a hit";
    EXPECT_EQ(rig.search.Get_Title(1), QStringLiteral("Cat food - Wikipedia & more"));
    EXPECT_EQ(rig.search.Get_Title(2), QStringLiteral("猫のごはんガイド"));
    const QString body = rig.search.Get_Body(2);
    EXPECT_TRUE(body.contains(QStringLiteral("毎日のごはんの選び方。"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("neko.example.jp")));
    // The body is read as HTML again, which decodes the link's "&amp;".
    EXPECT_TRUE(body.contains(QStringLiteral("<a href=\"https://duckduckgo.com/l/?uddg=https%3A%2F%2Fneko.example.jp%2F&amp;rut=def456\">")))
        << body.toStdString();

    ASSERT_TRUE(rig.search.HasContinue());
    ASSERT_EQ(rig.search.Execute_Continue(false), SearchOk);
    // The hit from the second page joins the two already read and becomes number 3.
    ASSERT_EQ(rig.search.Get_ResultNum(), 3);
    EXPECT_EQ(rig.search.Get_Title(3), QStringLiteral("Pet food shop"));
    EXPECT_FALSE(rig.search.HasContinue()) << "a page with only a Previous form has no next page";
    std::lock_guard<std::mutex> hold(served.lock);
    ASSERT_EQ(served.queries.size(), 2);
    EXPECT_EQ(served.queries[0], QStringLiteral("GET 猫 food"));
    // Each form field is looked for on its own, so the test does not depend on the order in which
    // they are sent.
    for (const char* field : {"q=%E7%8C%AB+food", "s=10", "dc=11", "vqd=4-123456789012345678901234567890", "api=d.js"})
        EXPECT_TRUE(served.queries[1].contains(QLatin1String(field))) << field << " in " << served.queries[1].toStdString();
}

// Loads each language's shipped table into a fresh home folder and converts whole sentences with
// it, so rules are tried together and not one at a time.
TEST(ShippedReadConv, TablesLoadAndConvertCommonText)
{
    struct Case {
        const char* lang;
        QString in, out;
    };
    // Some cases show what must stay as it is: "kg" with no number before it is left alone, while
    // "20 kg." becomes "20 kilograms." and keeps its full stop. The plain Japanese sentence must
    // come back unchanged.
    const Case cases[] = {
        {"ja", QStringLiteral("距離は5kmで重さ2kg"), QStringLiteral("距離は5キロメートルで重さ2キログラム")},
        {"ja", QStringLiteral("気温25℃、湿度60%"), QStringLiteral("気温25度、湿度60パーセント")},
        {"ja", QStringLiteral("10～20人"), QStringLiteral("10から20人")},
        {"ja", QStringLiteral("容量3GBのPDF"), QStringLiteral("容量3ギガバイトのピーディーエフ")},
        {"ja", QStringLiteral("日本語の文章"), QStringLiteral("日本語の文章")},
        {"en", QStringLiteral("It is 5 km away, approx. 20 kg."), QStringLiteral("It is 5 kilometres away, approximately 20 kilograms.")},
        {"en", QStringLiteral("Dr. Lee lives at No. 7"), QStringLiteral("Doctor Lee lives at number 7")},
        {"en", QStringLiteral("It was 30 °C today"), QStringLiteral("It was 30 degrees Celsius today")},
        {"en", QStringLiteral("Kilometres and kg alone stay"), QStringLiteral("Kilometres and kg alone stay")},
    };
    for (const Case& c : cases) {
        TempHome home;
        const QString lang = QLatin1String(c.lang);
        const QString relative = QStringLiteral("lang/") + lang + QStringLiteral("/readconv.") + lang;
        QFile shipped(stagedPath(relative));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        // InitInstance() is given only the language, so the table has to be in its place under the
        // home folder first. The bytes are copied undecoded, which leaves the reading of the
        // encoding to ReadConv.
        ASSERT_TRUE(home.writeFile(relative, shipped.readAll()));
        ReadConv conv;
        conv.InitInstance(lang);
        // A minimum count of rules reports a table that failed to load, or loaded only in small
        // part, separately from a wrong conversion.
        EXPECT_GT(conv.Get_RuleCount(), 20);
        EXPECT_EQ(conv.Convert(c.in), c.out) << c.in.toStdString();
    }
}

}  // namespace
