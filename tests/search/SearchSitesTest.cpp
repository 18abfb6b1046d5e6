// The installed-module list: first start, installation, registration and per-module settings.
#include "SearchTestSupport.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The text still holds @PORT@ and has to go through withPort() before a search can reach the test
// server. The line FlVersion=0.1 must stay exactly like this, since the version test finds and
// replaces it.
QString validModule(const QString& name)
{
    return moduleText({"Comment=About " + name, "FlVersion=0.1", "[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
                       "URL=http://127.0.0.1:@PORT@/results1.html", "Hit=<ul class=\"hits\">", "Delimiter=<li>"},
                      name);
}

// Every test places its files first and calls InitInstance itself, because that call reads the
// folders and the list.
class SitesTest : public ::testing::Test {
protected:
    SitesTest()
    {
        sites.Set_Services(&rig.tagAdapter, &rig.chrefAdapter, &rig.host, &rig.dialog);
        GlobalDef::g_Lang = QStringLiteral("ja");
    }
    // The language is global, so it is cleared here for the tests that follow, also where a test
    // has changed it to another one.
    ~SitesTest() override { GlobalDef::g_Lang.clear(); }

    // The path decides the part a module plays: directly in the home folder it waits to be
    // installed, in param it is installed, in param/trash it was deleted.
    void putModule(const QString& relative, const QString& name)
    {
        rig.home.writeFile(relative, TextFile::encodeLines(TextFile::splitLines(rig.web.withPort(validModule(name)))));
    }

    // The list keeps pointers into the rig, so the rig is declared first and outlives it.
    SearchRig rig;
    CSearchSites sites;
};

TEST_F(SitesTest, FirstStartCopiesShippedListAndStopsWithoutNewFiles)
{
    // Without a module.ini the list of the current language, here ja, is taken. The module file
    // itself is not there, and the record is kept all the same, since no installation was asked
    // for.
    rig.home.writeFile(QStringLiteral("lang/ja/module.ja"), "fl_a.pr1,A,c,au,m,d,0,\r\n");
    sites.InitInstance(&rig.http, false);
    ASSERT_EQ(sites.Get_Num(), 1);
    EXPECT_EQ(sites.Get_ModuleName(1), QStringLiteral("A"));
    EXPECT_TRUE(rig.home.exists(QStringLiteral("module.ini")));
    // Written back in the binary form.
    EXPECT_EQ(rig.home.readFile(QStringLiteral("module.ini")).left(4), QByteArray("\x01\x00\x00\x00", 4));
    // A second object without any services reads the saved file, which shows that the binary form
    // can be read back and that loading a list needs no services.
    CSearchSites again;
    again.InitInstance(&rig.http, false);
    EXPECT_EQ(again.Get_ModuleFileName(1), QStringLiteral("fl_a.pr1"));
}

// With true the home folder's modules are moved into param, and then what lies in param is
// registered. The module without an input or a result part stays out of the list.
TEST_F(SitesTest, InstallsProgramFolderModulesAndRegistersWhatParses)
{
    putModule(QStringLiteral("fl_new.pr1"), QStringLiteral("New"));
    putModule(QStringLiteral("param/fl_old.pr1"), QStringLiteral("Old"));
    rig.home.writeFile(QStringLiteral("param/fl_bad.pr1"), "[Module]\r\nName=Bad\r\n");
    sites.InitInstance(&rig.http, true);
    EXPECT_FALSE(rig.home.exists(QStringLiteral("fl_new.pr1")));
    EXPECT_TRUE(rig.home.exists(QStringLiteral("param/fl_new.pr1")));
    EXPECT_TRUE(rig.home.exists(QStringLiteral("param/trash")));
    ASSERT_EQ(sites.Get_Num(), 2);
    QStringList names{sites.Get_ModuleName(1), sites.Get_ModuleName(2)};
    // Sorted because the order of registration is not what is tested here.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("New"), QStringLiteral("Old")}));
}

TEST_F(SitesTest, DeletedShippedModuleStaysDeletedAfterAnInstallation)
{
    putModule(QStringLiteral("fl_gone.pr1"), QStringLiteral("Gone"));
    // The copy in the trash is the record that the user deleted this module. The shipped one is
    // therefore removed instead of installed, and the Installed mark is used up, so it does not
    // count again at the next start.
    putModule(QStringLiteral("param/trash/fl_gone.pr1"), QStringLiteral("Gone"));
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Install"), QStringLiteral("Installed"), QStringLiteral("1"));
    sites.InitInstance(&rig.http, true);
    EXPECT_FALSE(rig.home.exists(QStringLiteral("fl_gone.pr1")));
    EXPECT_FALSE(rig.home.exists(QStringLiteral("param/fl_gone.pr1")));
    EXPECT_EQ(sites.Get_Num(), 0);
    EXPECT_TRUE(platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Install"), QStringLiteral("Installed")).isEmpty());
}

TEST_F(SitesTest, SearchAnswersMissingInvalidAndTooNew)
{
    putModule(QStringLiteral("param/fl_a.pr1"), QStringLiteral("A"));
    putModule(QStringLiteral("param/fl_b.pr1"), QStringLiteral("B"));
    sites.InitInstance(&rig.http, true);
    ASSERT_EQ(sites.Get_Num(), 2);
    QString err;
    rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
    EXPECT_EQ(sites.Search(1, false, err, QString(), false), SearchOk);
    // No title rule: the text before the first delimiter is a hit too.
    EXPECT_EQ(sites.Get_ResultNum(), 4);
    EXPECT_EQ(sites.Get_UnreadNum(0), 4);
    sites.Set_ReadState(1, true);
    // The search starts behind the given hit, or before it when going back: with hit 1 read, going
    // on from 0 and back from 3 both give 2. It does not wrap around, and 0 means that none was
    // found.
    EXPECT_EQ(sites.Get_NextUnread(0, false), 2);
    EXPECT_EQ(sites.Get_NextUnread(3, true), 2);
    EXPECT_EQ(sites.Get_UnreadNum(2), 3);
    EXPECT_EQ(sites.Get_NextUnread(5, false), 0);

    CSearchSites::SetProgramVersionForTesting(QStringLiteral("0.09"));
    EXPECT_EQ(sites.Search(1, false, err, QString(), false), SearchNeedsNewerProgram);
    // The version set for a test is static and holds for every list, so it must be taken back
    // before the next search. A module that needs a newer program keeps its place in the list.
    CSearchSites::SetProgramVersionForTesting(QString());
    EXPECT_EQ(sites.Get_Num(), 2);

    rig.home.writeFile(QStringLiteral("param/fl_b.pr1"), "garbage");
    EXPECT_EQ(sites.Search(2, false, err, QString(), false), SearchModuleInvalid);
    // An invalid or missing module is dropped by the search that finds it, and the later ones move
    // up; the next search therefore asks for number 1.
    EXPECT_EQ(sites.Get_Num(), 1);
    QFile::remove(rig.home.path(QStringLiteral("param/fl_a.pr1")));
    EXPECT_EQ(sites.Search(1, false, err, QString(), false), SearchModuleMissing);
    EXPECT_EQ(sites.Get_Num(), 0);
}

// The seventh field of a record is its function key: 5 is F5, while 0 and the unreadable "x" mean
// none.
TEST_F(SitesTest, FunctionKeysCommentSwitchAndTrash)
{
    rig.home.writeFile(QStringLiteral("module.ini"),
                       "fl_1.pr1,One,c1,a,m,d,5,\r\nfl_2.pr1,Two,c2,a,m,d,0,\r\nfl_3.pr1,Three,c3,a,m,d,x,\r\n");
    putModule(QStringLiteral("param/fl_2.pr1"), QStringLiteral("Two"));
    sites.InitInstance(&rig.http, false);
    ASSERT_EQ(sites.Get_Num(), 3);
    EXPECT_EQ(sites.Get_FunctionSiteIdx(5), 1);
    // A key belongs to one module at a time, so giving F5 to module 2 takes it from module 1. The
    // same call again releases the key and returns false, and then 0 is answered for it.
    EXPECT_TRUE(sites.Regist_FunctionKey(2, 5));
    EXPECT_EQ(sites.Get_FunctionSiteIdx(5), 2);
    EXPECT_FALSE(sites.Regist_FunctionKey(2, 5));
    EXPECT_EQ(sites.Get_FunctionSiteIdx(5), 0);
    sites.Regist_FunctionKey(1, 6);
    EXPECT_EQ(sites.Get_ModuleNames().value(1), QStringLiteral("One  F6"));
    QStringList captions, tips;
    sites.Get_ToolbarBtnInfo(captions, tips);
    // The button's place is the key's number less four: F5 is at 1, F6 at 2. A key without a
    // module shows its own name.
    ASSERT_EQ(captions.size(), 9);
    EXPECT_EQ(captions[2], QStringLiteral("One"));
    EXPECT_EQ(captions[1], QStringLiteral("   F5   "));
    // The switch starts ON, and the return value is the new state: first false, then true.
    EXPECT_FALSE(sites.Set_CommentOnOff(3));
    EXPECT_TRUE(sites.Set_CommentOnOff(3));

    sites.Delete(2, true);
    EXPECT_TRUE(rig.home.exists(QStringLiteral("param/trash/fl_2.pr1")));
    EXPECT_EQ(sites.Get_Num(), 2);
    // After the deletion One and Three are numbers 1 and 2, so this puts Three in front.
    sites.Move(2, 1);
    EXPECT_EQ(sites.Get_ModuleFileName(1), QStringLiteral("fl_3.pr1"));
}

TEST_F(SitesTest, ListNamesAreUsedAsOneFileNameOnly)
{
    rig.home.writeFile(QStringLiteral("module.ini"), "../fl_x.pr1,Evil,c,a,m,d,0,\r\n");
    // The file exists where the name would lead from param. The answer "missing" thus comes from
    // the name being refused, not from an absent file.
    rig.home.writeFile(QStringLiteral("fl_x.pr1"), "");
    sites.InitInstance(&rig.http, false);
    EXPECT_EQ(sites.Get_ModuleFileName(1), QStringLiteral("../fl_x.pr1"));
    EXPECT_EQ(sites.Get_ModulePath(1), QString());
    QString err;
    EXPECT_EQ(sites.Search(1, false, err, QString(), false), SearchModuleMissing);
    // The failed search has also dropped the record from the saved list, so reading it again gives
    // nothing.
    sites.InitInstance(&rig.http, false);
    EXPECT_EQ(sites.Get_Num(), 0);
}

}  // namespace

namespace {

TEST_F(SitesTest, RescanKeepsPlaceKeyAndSwitchAndDropsRecordsWithoutFiles)
{
    putModule(QStringLiteral("param/fl_a.pr1"), QStringLiteral("A"));
    putModule(QStringLiteral("param/fl_b.pr1"), QStringLiteral("B"));
    sites.InitInstance(&rig.http, true);
    ASSERT_EQ(sites.Get_Num(), 2);
    // The order of the two after registration is not relied on, so B's number is looked up.
    const int b = sites.Get_ModuleFileName(1) == QLatin1String("fl_b.pr1") ? 1 : 2;
    sites.Regist_FunctionKey(b, 7);
    sites.Set_CommentOnOff(b);
    // A new version of B, and A gone.
    putModule(QStringLiteral("fl_b.pr1"), QStringLiteral("B2"));
    QFile::remove(rig.home.path(QStringLiteral("param/fl_a.pr1")));
    // A new object knows only what is on disk, as after a program start, so the key and the switch
    // must have been saved when they were changed.
    CSearchSites rescanned;
    rescanned.Set_Services(&rig.tagAdapter, &rig.chrefAdapter, &rig.host, &rig.dialog);
    rescanned.InitInstance(&rig.http, true);
    ASSERT_EQ(rescanned.Get_Num(), 1);
    EXPECT_EQ(rescanned.Get_ModuleName(1), QStringLiteral("B2"));
    // B keeps its key but is now number 1, as the record of A went with its file.
    EXPECT_EQ(rescanned.Get_FunctionSiteIdx(7), 1);
    // The switch was kept OFF, so this turns it ON.
    EXPECT_TRUE(rescanned.Set_CommentOnOff(1));
}

// A module's lowest program version compares with the program's as numbers part by part, so
// minor version 10 (0.100) runs a module that needs 0.90.
TEST_F(SitesTest, AModulesNeededVersionComparesPartByPart)
{
    // The rows hold neither for decimal fractions nor for plain whole numbers: a single digit
    // after the point counts as tens. 0.1 is 10 and above 0.09 with 9, 1.3 is 30 and above 1.24
    // with 24, while 0.100 is 100 and above 0.90 with 90.
    const struct {
        const char* needed;
        const char* running;
        int code;
    } cases[] = {
        {"0.90", "0.100", SearchOk},
        {"0.100", "0.90", SearchNeedsNewerProgram},
        {"0.1", "0.09", SearchNeedsNewerProgram},
        {"1.3", "1.24", SearchNeedsNewerProgram},
        {"1.24", "1.3", SearchOk},
    };
    for (const auto& c : cases) {
        QString text = rig.web.withPort(validModule(QStringLiteral("V")));
        text.replace(QStringLiteral("FlVersion=0.1"), QStringLiteral("FlVersion=") + QString::fromLatin1(c.needed));
        rig.home.writeFile(QStringLiteral("param/fl_v.pr1"), TextFile::encodeLines(TextFile::splitLines(text)));
        CSearchSites list;
        list.Set_Services(&rig.tagAdapter, &rig.chrefAdapter, &rig.host, &rig.dialog);
        list.InitInstance(&rig.http, true);
        // Checked before the version is set: an ASSERT leaves the test at once and would otherwise
        // leave the static version behind.
        ASSERT_EQ(list.Get_Num(), 1) << c.needed;
        CSearchSites::SetProgramVersionForTesting(QString::fromLatin1(c.running));
        QString err;
        rig.dialog.setAnswer(QStringLiteral("q"), QStringLiteral("x"));
        EXPECT_EQ(list.Search(1, false, err, QString(), false), c.code) << c.needed << " " << c.running;
        CSearchSites::SetProgramVersionForTesting(QString());
    }
}

// A lost module list brings back the language's module versions only where the user has no
// module of their own: one they edited stays, one still as the program folder was seeded
// (or missing) takes the language's version.
TEST_F(SitesTest, ALostModuleListNeverOverwritesTheUsersModules)
{
    QTemporaryDir shipped;
    ASSERT_TRUE(shipped.isValid());
    // Declared after the folder, so the variable is restored before the folder is deleted.
    ScopedEnv data("FERLANE_DATA_DIR", QFile::encodeName(shipped.path()));
    const QByteArray seeded = "[Module]\r\nName=Seeded\r\n";
    QDir().mkpath(shipped.filePath(QStringLiteral("param")));
    QFile seed(shipped.filePath(QStringLiteral("param/fl_seeded.pr1")));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write(seeded);
    // Closed before the list is set up, or the bytes might still sit in the buffer and the
    // comparison would see an incomplete file.
    seed.close();

    GlobalDef::g_Lang = QStringLiteral("en");
    // Only one module is listed, yet the language's param folder is looked through for all three.
    rig.home.writeFile(QStringLiteral("lang/en/module.en"), "fl_edited.pr1,E,c,a,m,d,0,\r\n");
    const struct {
        const char* name;
        QByteArray before;  // null: the user has no such module
        QByteArray after;
    } cases[] = {
        {"fl_edited.pr1", "[Module]\r\nName=Mine\r\n", "[Module]\r\nName=Mine\r\n"},
        {"fl_seeded.pr1", seeded, "english seeded"},
        {"fl_missing.pr1", QByteArray(), "english missing"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Cutting "fl_" and ".pr1" off fl_seeded.pr1 leaves "seeded", which gives the "english
        // seeded" expected above.
        rig.home.writeFile(QStringLiteral("lang/en/param/") + name,
                           QByteArray("english ") + name.mid(3).chopped(4).toLatin1());
        // Null and not merely empty: an empty array would create an empty file, and the user would
        // then have a module of that name.
        if (!c.before.isNull())
            rig.home.writeFile(QStringLiteral("param/") + name, c.before);
    }
    // The language's modules are only brought in when the list is missing, so a leftover list
    // would make the rows below meaningless.
    ASSERT_FALSE(rig.home.exists(QStringLiteral("module.ini")));
    sites.InitInstance(&rig.http, false);
    for (const auto& c : cases)
        EXPECT_EQ(rig.home.readFile(QStringLiteral("param/") + QString::fromLatin1(c.name)), c.after) << c.name;
}

}  // namespace
