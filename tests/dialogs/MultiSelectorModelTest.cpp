/*
 * Drives the chooser's model directly, with no window, and compares its lists, cursor, speech and
 * results. The fixture builds a small folder tree and brings the model to first focus, so a test
 * begins with four entries listed and two announcements waiting. A test then places a cursor by
 * plain assignment, calls an action and reads spoken(), which hands over what was said since it
 * was last read. Bare calls to spoken() therefore discard earlier speech before an exact
 * comparison. Choices and search keys also pass through the GlobalDef slots, which outlive a
 * single model.
 */
#include "DialogFixture.h"

#include "core/GlobalDef.h"
#include "core/MigemoQuery.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/MultiSelectorModel.h"
#include "platform/SettingsStore.h"

#include <vector>

namespace {

// A folder tree: docs/ (readme.txt, a.b, axb), src/, notes.txt, zeta.txt.
class MultiSelectorModelTest : public DialogTest {
protected:
    MultiSelectorModelTest()
    {
        // The folder src is made only by the file inside it. The root thus lists four entries: two
        // folders and two files.
        for (const char* f : {"tree/docs/readme.txt", "tree/docs/a.b", "tree/docs/axb", "tree/src/main.cpp",
                              "tree/notes.txt", "tree/zeta.txt"})
            home.writeFile(QString::fromLatin1(f), "x");
        root = home.path(QStringLiteral("tree"));
        // The words are set before the model starts because the caption and the spoken
        // introduction are built from them.
        model.text1 = e(Caption::FileWord);
        model.text2 = e(Caption::FolderWord);
        // The fourth argument is true for a chooser of folders only. The last is the limit of
        // choices: with 0 several can be collected, with 1 the first choice confirms at once.
        model.Initialize(QStringLiteral("pick"), 0, root, false, 0);
        model.Load();
        model.First_Focus();
    }
    // The view's names in order.
    QStringList names() const
    {
        QStringList out;
        // Positions in the view count from 1, not 0.
        for (int n = 1; n <= model.Get_EntryNum(); ++n)
            out.append(model.Get_Entry(n).name);
        return out;
    }
    // A name that is not listed gives 0, since indexOf returns -1; 0 is no valid position. The
    // first entry has index 0 and gives 1.
    int at(const QString& name) const { return static_cast<int>(names().indexOf(name)) + 1; }
    void findWith(const QString& key)
    {
        // Replaces the question to the user with a fixed answer. The key is captured by value
        // because the function stays in the model after this helper has returned.
        model.askFindKey = [key] { return key; };
        model.Find_Entries();
    }

    QString root;
    MultiSelectorModel model;
};

TEST_F(MultiSelectorModelTest, FirstFocusListsFoldersFirstAndSpeaksTheIntroduction)
{
    QStringList n = names();
    ASSERT_EQ(n.size(), 4);
    EXPECT_TRUE(model.Get_Entry(1).folder && model.Get_Entry(2).folder);
    // The order of the two folders is left open: docs and src each count once among the first two
    // names, so the sum is 2 either way.
    EXPECT_EQ(QStringList(n.mid(0, 2)).count(QStringLiteral("docs")) + QStringList(n.mid(0, 2)).count(QStringLiteral("src")), 2);
    const QStringList said = spoken();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said.at(0), QStringLiteral("tree") + e(Caption::InFolderSuffix));
    EXPECT_EQ(said.at(1), QStringLiteral("pick") + e(Caption::FileWord) + e(Caption::ChoiceSuffix) + e(Caption::SelectorHelp) + e(Caption::FileWord) + e(Caption::CurrentFolderIs) + root + e(Caption::SelectorHelpEnd))
        << "a file chooser says it chooses files";
    EXPECT_EQ(model.caption, e(Caption::FileWord) + e(Caption::ChoiceSuffix));
    // Opening the chooser also stores its folder in the settings.
    EXPECT_EQ(platform::settingsStore().getSetting(QStringLiteral("ferlane"), QStringLiteral("Config"), QStringLiteral("CurrentPath")),
              root);
}

TEST_F(MultiSelectorModelTest, AFolderChooserIsNamedAfterFoldersWithoutTheBlanksOfItsWord)
{
    spoken();
    model.text1 = QStringLiteral(" file ");
    model.text2 = QStringLiteral(" folder");
    // Load is not called again: Initialize and First_Focus are expected to be enough to replace
    // the four entries with the two folders.
    model.Initialize(QStringLiteral("pick"), 0, root, true, 0);
    model.First_Focus();
    EXPECT_EQ(model.caption, QStringLiteral("folder") + e(Caption::ChoiceSuffix));
    EXPECT_EQ(spoken().last(),
              QStringLiteral("pick") + QStringLiteral("folder") + e(Caption::ChoiceSuffix) + e(Caption::SelectorHelp) + QStringLiteral("folder") + e(Caption::CurrentFolderIs) +
                  root + e(Caption::SelectorHelpEnd));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("docs"), QStringLiteral("src")})) << "folders only";
}

TEST_F(MultiSelectorModelTest, CursorWrapsOnSingleStepsAndStopsOnLongOnes)
{
    struct Case {
        const char* name;
        QString setting29;
        int start;
        int step;
        int cursor;
        QString number;  // spoken before the name
    };
    // With four entries, a step of -1 from 1 wraps to 4, while -10 from 3 would reach -7 and stops
    // at 1. A step of 2 from 2 lands on the last entry without wrapping, which shows that
    // ItemNumbers 2 speaks the number for the place itself.
    const std::vector<Case> cases = {
        {"Up at the first wraps to the last with its number", QStringLiteral("0"), 1, -1, 4, QStringLiteral("4 ")},
        {"wrap number also with ItemNumbers 3", QStringLiteral("3"), 1, -1, 4, QStringLiteral("4 ")},
        {"ItemNumbers 3 speaks no number inside", QStringLiteral("3"), 1, 1, 2, QString()},
        {"Page Up from 3 stops at 1", QStringLiteral("0"), 3, -10, 1, QStringLiteral("1 ")},
        {"Down at the last wraps to 1", QStringLiteral("0"), 4, 1, 1, QStringLiteral("1 ")},
        {"ItemNumbers 1 never speaks numbers", QStringLiteral("1"), 1, -1, 4, QString()},
        {"ItemNumbers 2 speaks the number on the last", QStringLiteral("2"), 2, 2, 4, QStringLiteral("4 ")},
        {"ItemNumbers 2 no number in between", QStringLiteral("2"), 1, 1, 2, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Set_(Option::ItemNumbers, c.setting29);
        model.candidate_cursor = c.start;
        spoken();
        model.Move_Cursor(c.step, false, false);
        EXPECT_EQ(model.candidate_cursor, c.cursor);
        const MultiSelectorModel::Entry& entry = model.Get_Entry(c.cursor);
        // The number, the name and, for a folder, its word must arrive as one utterance. An empty
        // number adds nothing in front.
        EXPECT_EQ(spoken(), QStringList{c.number + entry.name + (entry.folder ? e(Caption::FolderWord) : QString())});
    }
}

TEST_F(MultiSelectorModelTest, GoingInAndUpPutsTheCursorOnTheFolderLeft)
{
    model.candidate_cursor = at(QStringLiteral("docs"));
    model.Go_In();
    EXPECT_EQ(model.current_folder, root + QStringLiteral("/docs"));
    EXPECT_EQ(model.Get_EntryNum(), 3);
    // Only the last utterance is compared, as the fixture's announcements are still waiting.
    // Reading them here also empties the list for the exact comparisons that follow.
    EXPECT_EQ(spoken().last(), QStringLiteral("docs") + e(Caption::InFolderSuffix));
    model.Go_Up();
    EXPECT_EQ(model.current_folder, root);
    EXPECT_EQ(model.candidate_cursor, at(QStringLiteral("docs")));
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("tree") + e(Caption::InFolderSuffix)});
    // Outside find mode this climbs above the tree to depth 0, the level of drives, where "/" is
    // the single entry.
    model.Go_Top();
    EXPECT_EQ(model.depth(), 0);
    EXPECT_EQ(names(), QStringList{QStringLiteral("/")});
    EXPECT_EQ(model.candidate_cursor, 1);
    EXPECT_EQ(spoken(), QStringList{e(Caption::DrivesLabel)});
    model.Go_In();
    EXPECT_EQ(model.depth(), 1);
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("/") + e(Caption::InDriveSuffix)});
}

TEST_F(MultiSelectorModelTest, FindKeysMatchAsPlainTextAndStackLevels)
{
    model.candidate_cursor = at(QStringLiteral("docs"));
    model.Go_In();
    spoken();
    // As a pattern, the dot would also match axb and give two hits. Landing on a.b without a new
    // level shows that the key is taken literally.
    findWith(QStringLiteral("a.b"));
    EXPECT_FALSE(model.is_find_mode()) << "one match makes no level";
    EXPECT_EQ(model.Get_Entry(model.candidate_cursor).name, QStringLiteral("a.b"));
    // The key is in capitals and the file name is not, so case must be ignored.
    findWith(QStringLiteral("README"));
    EXPECT_EQ(model.Get_Entry(model.candidate_cursor).name, QStringLiteral("readme.txt"));
    spoken();
    findWith(QStringLiteral("a"));
    ASSERT_TRUE(model.is_find_mode());
    EXPECT_EQ(model.Get_EntryNum(), 3);
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("3") + e(Caption::HitCountWord)});
    EXPECT_EQ(model.candidate_lines.first(), QStringLiteral("1") + QChar(0x3000) + model.Get_Entry(1).name);
    // The search runs within the three hits of "a" and leaves a.b and axb. The levels are now the
    // folder, the first hits and the second hits.
    findWith(QStringLiteral("b"));
    EXPECT_EQ(model.Get_EntryNum(), 2);
    EXPECT_EQ(model.levels.size(), 3);
    // Neither a key without hits nor a cancelled search may add or drop a level: Go_Up below still
    // goes from three levels to two.
    findWith(QStringLiteral("zzz"));
    EXPECT_EQ(spoken().last(), e(Caption::NotFound));
    findWith(GlobalDef::kEscapeCancel);
    EXPECT_EQ(spoken().last(), e(Caption::Cancelled));
    EXPECT_EQ(GlobalDef::g_FindResult, QString());
    model.candidate_cursor = 2;
    // The level keeps a cursor of its own, so both are set to keep them in step when the model's
    // cursor is assigned directly.
    model.levels.last().cursor = 2;
    const QString name = model.Get_Entry(2).name;
    model.Go_Up();
    EXPECT_EQ(model.levels.size(), 2);
    EXPECT_EQ(model.Get_Entry(model.candidate_cursor).name, name) << "the cursor stays on the same entry";
    // In find mode this drops the hit levels and returns to the folder's own list, not to the
    // drives.
    model.Go_Top();
    EXPECT_FALSE(model.is_find_mode());
    EXPECT_EQ(model.Get_Entry(model.candidate_cursor).name, name);
}

TEST_F(MultiSelectorModelTest, ChosenListKeepsPathsInOrderAndConfirmsJoinedByTab)
{
    spoken();
    model.candidate_cursor = at(QStringLiteral("notes.txt"));
    model.Select_Entry();
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("notes.txt") + e(Caption::ChosenSuffix)});
    model.Select_Entry();
    EXPECT_EQ(spoken(), QStringList{e(Caption::AlreadyChosen)});
    model.candidate_cursor = at(QStringLiteral("zeta.txt"));
    model.Select_Entry();
    model.candidate_cursor = at(QStringLiteral("docs"));
    model.Select_Entry();
    EXPECT_EQ(model.paths.size(), 2) << "a folder is not chosen while folders are not chosen";
    // From here the actions work on the chosen list and its cursor instead of the folder's
    // entries.
    model.candidate_active = false;
    model.chosen_cursor = 2;
    spoken();
    model.Move_Selected(-1);
    EXPECT_EQ(spoken(), QStringList{e(Caption::MovedToStart)});
    // The entry is already first, so nothing moves and nothing is said. The cursor has followed
    // it, as the copied path below shows.
    model.Move_Selected(-1);
    EXPECT_EQ(spoken(), QStringList{});
    EXPECT_EQ(model.Copy_Entry(), root + QStringLiteral("/zeta.txt"));
    model.Confirm();
    EXPECT_EQ(GlobalDef::g_SelectResult, root + QStringLiteral("/zeta.txt\t") + root + QStringLiteral("/notes.txt"));
    EXPECT_EQ(GlobalDef::g_SelectCount, 2);
    EXPECT_TRUE(model.end_due);
    // The first removal takes the second of two paths and the next takes the one left. An empty
    // list has cursor 0.
    model.chosen_cursor = 2;
    model.Remove_Selected();
    model.Remove_Selected();
    EXPECT_EQ(model.chosen_cursor, 0);
    EXPECT_EQ(spoken().last(), e(Caption::Removed));
}

TEST_F(MultiSelectorModelTest, MovingAmongFiveSpeaksEachPlace)
{
    model.paths = QStringList{"/a", "/b", "/c", "/d", "/e"};
    model.candidate_active = false;
    model.chosen_cursor = 1;
    spoken();
    model.Move_Selected(1);
    EXPECT_EQ(spoken(), QStringList{e(Caption::MovedToNumber) + QStringLiteral("2") + e(Caption::MovedToNumberAfter)});
    // The list is now b, a, c, d, e, so the cursor is on /b again. A step of 10 stops at the end
    // and gives a, c, d, e, b.
    model.chosen_cursor = 1;
    model.Move_Selected(10);
    EXPECT_EQ(spoken(), QStringList{e(Caption::MovedToEnd)});
    EXPECT_EQ(model.paths.last(), QStringLiteral("/b"));
}

TEST_F(MultiSelectorModelTest, LimitOfOneConfirmsAtOnceAndPresetResultFillsTheChosenList)
{
    // Initialize reads an earlier result, split at tabs, as the starting choice.
    GlobalDef::g_SelectResult = QStringLiteral("/x/a\t/x/b");
    MultiSelectorModel preset;
    preset.Initialize(QString(), 0, root, false, 0);
    EXPECT_EQ(preset.paths, (QStringList{"/x/a", "/x/b"}));
    EXPECT_EQ(GlobalDef::g_SelectCount, 2);

    // Without this the old result would fill this model's chosen list as well.
    GlobalDef::g_SelectResult.clear();
    model.Initialize(QString(), 0, root, false, 1);
    model.First_Focus();
    model.candidate_cursor = at(QStringLiteral("zeta.txt"));
    spoken();
    model.Select_Entry();
    EXPECT_EQ(spoken(), QStringList{});
    EXPECT_EQ(GlobalDef::g_SelectResult, root + QStringLiteral("/zeta.txt"));
    EXPECT_TRUE(model.end_due);
}

TEST_F(MultiSelectorModelTest, TypedNumbersJumpAndInitialsSearchPastTheEnd)
{
    spoken();
    model.Add_Digit(3);
    EXPECT_EQ(model.Number_Wait(500), 1) << "one digit for four entries jumps at once";
    // The test calls the tick itself, and this turns the waiting digit into the cursor position.
    model.Number_Tick();
    EXPECT_EQ(model.candidate_cursor, 3);
    // From the last entry the search has to go round to the start to find docs. A letter without a
    // match then leaves the cursor where it is.
    model.candidate_cursor = 4;
    model.Find_ByInitial(QLatin1Char('d'));
    EXPECT_EQ(model.Get_Entry(model.candidate_cursor).name, QStringLiteral("docs"));
    model.Find_ByInitial(QLatin1Char('q'));
    EXPECT_EQ(model.Get_Entry(model.candidate_cursor).name, QStringLiteral("docs"));
}

// Migemo's pattern is used for single-byte keys.
class FakeMigemo : public MigemoQuery {
public:
    bool IsOpen() const override { return true; }
    // The closing parenthesis at the end has no partner, so the text is not a valid regular
    // expression as it stands. The test still expects the two names in it to match.
    QString Query(const QString& key) override { return key == QLatin1String("nt") ? QStringLiteral("(notes|zeta)|:-)") : key; }
};

TEST_F(MultiSelectorModelTest, SingleByteKeysGoThroughMigemo)
{
    struct MigemoServices : FakeDialogServices {
        MigemoQuery* Migemo() override { return &migemo; }
        FakeMigemo migemo;
    } withMigemo;
    Dialogs::Set_Services(&withMigemo);
    QVector<int> indices;
    // No entry contains "nt" itself, so the two hits, notes.txt and zeta.txt, can come only from
    // the pattern.
    EXPECT_EQ(model.Match_Entries(QStringLiteral("nt"), indices), 2);
    // The fixture's services are put back before the local object goes out of scope. The check
    // above is an EXPECT, so this line is reached even when it fails.
    Dialogs::Set_Services(&services);
}

}  // namespace
