/*
 * Checks how the catalogue of search modules is fetched, filtered, counted and installed, against
 * a local server whose answers each test can change. The fixture writes caption files that name
 * this server as the update site, so CSearchSites asks it for the catalogue and then for the
 * module a test chooses. Results are read from three places: the return values, the stored module
 * count and the files in the private "param" folder. The order of setup matters, because the
 * captions need the server's port and the tables need the caption files.
 */
#include "../search/RecordingHttp.h"
#include "../search/SearchTestSupport.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "data/names/CaptionEntries.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"

#include <QDir>
#include <QFile>

#include <httplib.h>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The update site on the fixture server: a catalogue and module files, both changeable.
class CatalogTest : public ::testing::Test {
protected:
    CatalogTest()
    {
        // The handler reads catalog when a request comes in, so a test may assign a new text
        // between two calls.
        web.server().Get("/fl_param/param.txt", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(catalog.toStdString(), "text/plain");
        });
        // The part of the path after /mods/ is the key into modules. A name that was not inserted
        // gets a 404 with no body, which serves as the empty reply.
        web.server().Get(R"(/mods/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const QString name = QString::fromStdString(req.matches[1]);
            if (!modules.contains(name)) {
                res.status = 404;
                return;
            }
            res.set_content(modules.value(name).toStdString(), "text/plain");
        });
        web.start();
        // Both languages get the same lines, so the outcome does not depend on which one is in
        // use. After the heading the lines start with entry 9, so the line at list index 1 is
        // entry 9 and index 2 is entry 10. Leaving one out would shift all later captions.
        QStringList captions{QStringLiteral("# captions")};
        for (int n = 9; n <= CStringTable::kMaxEntries; ++n)
            captions.append(n == Caption::UpdateSiteBase ? web.url(QStringLiteral("/")) : fixtureString(n));
        home.writeFile(QStringLiteral("lang/ja/caption.ja"), TextFile::encodeLines(captions));
        home.writeFile(QStringLiteral("lang/en/caption.en"), TextFile::encodeLines(captions));
        settings.InitInstance();
        table.InitInstance();
        GlobalDef::g_Settings = &settings;
        GlobalDef::g_StringTable = &table;
        chttp.InitInstance(QStringLiteral("ferlane-test"), QString(), 5000, 5000, 5000);
        // A fixed version makes the limits in the catalogue lines predictable: 2.1 is met and 9.99
        // is not.
        CSearchSites::SetProgramVersionForTesting(QStringLiteral("2.17"));
        // One module is installed before the sites are set up, so there is a file name for the
        // catalogue to collide with.
        placeSearchModule(home, moduleText({"[Input]", "Text=W,q,", "Submit=1,get", "[Result]", "Hit=x"}, "Have"),
                          QStringLiteral("fl_have.pr1"));
        sites.Set_Services(&tagAdapter, &chrefAdapter, &host, &dialog);
        sites.InitInstance(&http, true);
    }
    // The globals point at members and are cleared before those go. The server is stopped here
    // because its handlers read catalog and modules, which are declared after web and so destroyed
    // before it. Tests that already stopped the server make this a second stop.
    ~CatalogTest() override
    {
        CSearchSites::SetProgramVersionForTesting(QString());
        GlobalDef::g_Settings = nullptr;
        GlobalDef::g_StringTable = nullptr;
        web.stop();
    }

    QString line(const QString& name, const QString& file, const QString& tail = QString()) const
    {
        // Gives name,file,address; tail can add a fourth field such as ",9.99" for the version a
        // module needs.
        return name + QLatin1Char(',') + file + QLatin1Char(',') + web.url(QStringLiteral("/mods/") + file) + tail;
    }
    QString storedCount() const
    {
        // The default means that a missing count and a stored 0 look the same here.
        return platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                                    QStringLiteral("ModuleListNum"), QStringLiteral("0"));
    }
    QStringList paramFiles() const
    {
        // Sorted by name, so two listings can be compared directly.
        return QDir(home.path(QStringLiteral("param"))).entryList(QDir::Files, QDir::Name);
    }
    static QString module(const QString& name)
    {
        return moduleText({"[Input]", "Text=W,q,", "Submit=1,get", "[Result]", "Hit=x"}, name);
    }

    TempHome home;
    FixtureWebServer web;
    CSettings settings;
    CStringTable table;
    CHttp chttp;
    CHttpSearchAdapter httpAdapter{chttp};
    RecordingHttp http{httpAdapter};
    CCharRef chref;
    CHtmlTag2 tag;
    CCharRefSearchAdapter chrefAdapter{chref};
    CHtmlTag2SearchAdapter tagAdapter{tag};
    RecordingSearchHost host;
    ScriptedInputDialog dialog;
    CSearchSites sites;
    QString catalog;
    QMap<QString, QString> modules;
};

// Gives n well-formed catalogue lines, each ended by CR LF. They are only counted, never
// downloaded.
QString lines(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QStringLiteral("M%1,fl_m%1.pr1,http://127.0.0.1:1/m%1").arg(i));
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

TEST_F(CatalogTest, GrowthIsReportedOnlyAgainstAStoredCount)
{
    struct Step {
        int modules;
        bool answer;
    };
    // The steps share one store, so each is judged against the count left by the one before. 12
    // has nothing to compare with, 13 is growth over 12, a second 13 is not, and 11 is a drop that
    // is still stored.
    for (const Step s : {Step{12, false}, Step{13, true}, Step{13, false}, Step{11, false}}) {
        // The blank line and the line with two fields must not count: 12 good lines have to store
        // 12.
        catalog = lines(s.modules) + QStringLiteral("\r\nshort,line\r\n");
        EXPECT_EQ(sites.IsModuleAdd(), s.answer) << s.modules;
        EXPECT_EQ(storedCount(), QString::number(s.modules));
        EXPECT_FALSE(GlobalDef::g_Inactive);
    }
    // A failed fetch keeps the stored count.
    web.stop();
    EXPECT_FALSE(sites.IsModuleAdd());
    EXPECT_EQ(storedCount(), QStringLiteral("11"));
}

TEST_F(CatalogTest, OffersNewModulesAndNeverAHostileOrUnfitLine)
{
    // Three of the twelve lines qualify. The others fail for a file already installed, a version
    // above 2.17, an empty name or file, a path that leads out of or below "param", or a file that
    // is no module.
    catalog = QStringList{line("New", "fl_new.pr1"),
                          line("Installed", "fl_have.pr1"),
                          line("TooNew", "fl_future.pr1", ",9.99"),
                          line("OldEnough", "fl_old.pr1", ",2.1"),
                          line("Blank", ""),
                          line("", "fl_noname.pr1"),
                          line("Up", "../fl_evil.pr1"),
                          line("Abs", "/tmp/fl_abs.pr1"),
                          line("Sub", "sub/fl_sub.pr1"),
                          line("Back", "..\\fl_back.pr1"),
                          line("NotModule", "option.ini"),
                          line("Broken", "fl_broken.pr1")}
                  .join(QStringLiteral("\r\n"));
    // The list starts with an empty entry, so the numbers given to Download_WebModule() begin at
    // 1: New is 1, OldEnough 2 and Broken 3. That makes 0 and 4 the nearest invalid numbers.
    EXPECT_EQ(sites.Make_WebModuleList(),
              (QStringList{QString(), QStringLiteral("New"), QStringLiteral("OldEnough"), QStringLiteral("Broken")}));

    // Index checks come before any request.
    const auto requests = http.requests.size();
    EXPECT_FALSE(sites.Download_WebModule(0));
    EXPECT_FALSE(sites.Download_WebModule(4));
    EXPECT_EQ(http.requests.size(), requests);

    // The module calls itself Fresh while the catalogue says New, which shows that the installed
    // name comes from the file's own text.
    modules.insert(QStringLiteral("fl_new.pr1"), module(QStringLiteral("Fresh")));
    // Broken passes the catalogue's checks and fails only once its text has been fetched.
    modules.insert(QStringLiteral("fl_broken.pr1"), QStringLiteral("this is no module"));
    const int before = sites.Get_Num();
    ASSERT_TRUE(sites.Download_WebModule(1));
    EXPECT_EQ(sites.Get_Num(), before + 1);
    EXPECT_TRUE(sites.Get_ModuleNames().contains(QStringLiteral("Fresh")));
    EXPECT_TRUE(home.exists(QStringLiteral("param/fl_new.pr1")));
    EXPECT_TRUE(http.requests.last().url.startsWith(QStringLiteral("http://")));

    // A module that does not parse is removed and nothing else is touched.
    const QStringList files = paramFiles();
    const QByteArray have = home.readFile(QStringLiteral("param/fl_have.pr1"));
    EXPECT_FALSE(sites.Download_WebModule(3));
    EXPECT_EQ(paramFiles(), files);
    EXPECT_EQ(home.readFile(QStringLiteral("param/fl_have.pr1")), have);
    // An empty reply writes nothing.
    EXPECT_FALSE(sites.Download_WebModule(2));
    EXPECT_FALSE(home.exists(QStringLiteral("param/fl_old.pr1")));

    // Once installed, a module is no longer offered; deleted again, it is.
    EXPECT_FALSE(sites.Make_WebModuleList().contains(QStringLiteral("New")));
    // The file is removed behind the back of sites, so the new offer shows that the list looks at
    // the folder again.
    QFile::remove(home.path(QStringLiteral("param/fl_new.pr1")));
    EXPECT_TRUE(sites.Make_WebModuleList().contains(QStringLiteral("New")));
}

TEST_F(CatalogTest, NothingFetchedOffersNothing)
{
    // Stopped before the first fetch, so there is no earlier list that number 1 could refer to.
    web.stop();
    EXPECT_TRUE(sites.Make_WebModuleList().isEmpty());
    EXPECT_FALSE(sites.Download_WebModule(1));
}
