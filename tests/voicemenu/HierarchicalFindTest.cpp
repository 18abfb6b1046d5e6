// The narrowing find: finding, narrowing and stepping back out over the scrapbook, the result
// list and an open text, by literal keys and by romaji through C/Migemo.
#include "ReadingTestSupport.h"

#include "collections/CScrapBook.h"
#include "search/CSearchSites.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"
#include "web/CMessageData.h"

#include <gtest/gtest.h>

namespace {

QString S(int n)
{
    return fixtureString(n);
}

// The order matters, because the tests below expect fixed positions counted from 1: "a.b test" is
// 2, "axb" 3, "A.B upper" 5, "notes" 7 and the last entry 8. Add new scraps at the end, and check
// that they contain none of the keys searched for.
const QStringList kScraps = {
    QStringLiteral("柿の種"),   QStringLiteral("a.b test"), QStringLiteral("axb"),    QStringLiteral("牡蠣フライ"),
    QStringLiteral("A.B upper"), QStringLiteral("夏期講習"), QStringLiteral("notes"), QStringLiteral("笑い話"),
};

class HierarchicalFind : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startWithHost(s, host)); }

    // The scrapbook holding the scraps, open in the scrapbook menu.
    void openScrapbook(const QStringList& names = kScraps)
    {
        // The name becomes the entry's title, which the find searches. The menu is entered after
        // the entries are added, so its list includes them.
        for (const QString& name : names)
            s.vm->Scrapbook().Add2(name, name + QStringLiteral(" text.\r\nSecond line."));
        s.vm->Change_Menu(Menu::Scrapbook);
        s.settle();
        // Reading the spoken lines also empties them. Together with the clear below, this leaves a
        // test with what its own find says and calls.
        s.said();
        host.calls.clear();
    }
    void find(const QString& answer, bool body = false)
    {
        // The answer is queued first because Find_ opens the dialog and takes the answer within
        // the call. settle() then lets the work it started finish before the test looks at the
        // result.
        host.answers.append(answer);
        s.vm->HFind().Find_(body);
        s.settle();
    }
    CHierarchicalFind& hf() { return s.vm->HFind(); }
    QStringList hitTexts()
    {
        QStringList out;
        // Positions among the hits count from 1, like the menu items.
        for (int p = 1; p <= s.vm->Get_ItemNum(); ++p)
            out.append(hf().Get_Item(p));
        return out;
    }

    MenuSession s;
    ReadingHost host;
};

TEST_F(HierarchicalFind, AnEmptyListOpensNoDialog)
{
    s.vm->Change_Menu(Menu::Scrapbook);
    s.said();
    find(QStringLiteral("a"));
    // The recorded call ends in a space because the dialog's caption follows it, and a title find
    // has an empty caption. The body find further down records one.
    EXPECT_FALSE(host.calls.contains(QStringLiteral("FindDlg ")));
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(HierarchicalFind, ALiteralKeyMatchesItsCharactersAnyCaseAndTheHitsBecomeTheList)
{
    openScrapbook();
    // The dot stands for itself: as a pattern, a.b would also match "axb", which must not appear
    // among the hits. Case is ignored, so "A.B upper" is a hit.
    find(QStringLiteral("a.b"));
    EXPECT_EQ(host.calls.mid(0, 3),
              (QStringList{QStringLiteral("Open_Dlg"), QStringLiteral("FindDlg "), QStringLiteral("Close_Dlg")}));
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2") + S(Caption::HitCountWord))});
    EXPECT_EQ(hitTexts(), (QStringList{QStringLiteral("a.b test"), QStringLiteral("A.B upper")}));
    EXPECT_TRUE(hf().IsFindMode());
    // Index 0 means that no hit is selected yet; the first down moves to hit 1.
    EXPECT_EQ(s.vm->Get_Index(), 0);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_List")));

    s.down();
    s.down();
    EXPECT_EQ(s.said(), (QStringList{line0(QStringLiteral("1  a.b test")), line0(QStringLiteral("2  A.B upper"))}));
    // The cursor is on hit 2, but the entry behind it is number 5 of the scrapbook. Code that acts
    // on the entry has to go through this mapping.
    EXPECT_EQ(s.vm->Get_ScrapIdx(), 5);
    // Enter opens the entry under the cursor, not the fifth entry's position.
    s.enter();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    EXPECT_EQ(s.vm->Document().Get_Title(), QStringLiteral("A.B upper"));
    // Back in the scrapbook the find level is there again, the cursor on the same hit.
    s.back();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);
    EXPECT_TRUE(hf().IsFindMode());
    EXPECT_EQ(s.vm->Get_ItemNum(), 2);
    EXPECT_EQ(s.vm->Get_Index(), 2);
}

TEST_F(HierarchicalFind, ASingleHitMovesTheCursorThereWithoutAFindLevel)
{
    openScrapbook();
    find(QStringLiteral("NOTES"));
    // The spoken number 7 is the place in the full list, not place 1 among the hits, because no
    // hit list is made for a single match.
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("7  notes"))});
    EXPECT_EQ(hf().Get_Level(), 0);
    EXPECT_FALSE(hf().IsFindMode());
    EXPECT_EQ(s.vm->Get_Index(), 7);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update_CursorList 7 1")));
}

TEST_F(HierarchicalFind, CancelledOrEmptyAnswersChangeNothing)
{
    openScrapbook();
    struct Case {
        QString answer;
        QString spoken;
    };
    // The order counts. An empty answer repeats the last key once there has been a search, so that
    // case has to come before "zzz" to be treated as cancelled.
    const Case cases[] = {
        {QStringLiteral("__escape_cancel__"), S(Caption::Cancelled)},  // Esc
        {QString(), S(Caption::Cancelled)},                           // nothing typed and nothing searched before
        {QStringLiteral("zzz"), S(Caption::NotFound)},                 // no match
        {QStringLiteral("__escape_cancel__"), S(Caption::Cancelled)},  // Esc after a search
    };
    for (const Case& c : cases) {
        find(c.answer);
        EXPECT_EQ(s.said(), QStringList{line0(c.spoken)}) << c.answer.toStdString();
        EXPECT_EQ(hf().Get_Level(), 0);
        // The answer travels through a global that has to be emptied on every one of these paths,
        // or the next find could take it up again.
        EXPECT_TRUE(GlobalDef::g_FindResult.isEmpty());
    }
    EXPECT_EQ(s.vm->Get_ItemNum(), kScraps.size());
}

TEST_F(HierarchicalFind, NarrowingPushesLevelsAndBackStepsOutOneAtATime)
{
    openScrapbook();
    find(QStringLiteral("a"));
    EXPECT_EQ(hitTexts(),
              (QStringList{QStringLiteral("a.b test"), QStringLiteral("axb"), QStringLiteral("A.B upper")}));
    // Searches the three hits of "a" and not the whole scrapbook; "axb" has no dot and drops out.
    find(QStringLiteral("."));
    EXPECT_EQ(hf().Get_Level(), 2);
    EXPECT_EQ(hitTexts(), (QStringList{QStringLiteral("a.b test"), QStringLiteral("A.B upper")}));
    // Two steps down put the cursor on "A.B upper", the entry followed through the rest of the
    // test: hit 2 here, hit 3 one level out and entry 5 in the full list.
    s.down();
    s.down();
    s.said();

    // An empty answer repeats the last key on the same level: no new level, cursor cleared.
    find(QString());
    EXPECT_EQ(hf().Get_Level(), 2);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2") + S(Caption::HitCountWord))});
    EXPECT_EQ(s.vm->Get_Index(), 0);
    s.down();
    s.down();
    s.said();

    // Back: the same entry, now at its place among the wider level's hits.
    s.back();
    EXPECT_EQ(hf().Get_Level(), 1);
    EXPECT_EQ(s.vm->Get_ItemNum(), 3);
    EXPECT_EQ(s.vm->Get_Index(), 3);
    // The line names the key of the level returned to, then the result menu and that level's 3
    // hits.
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("a ") + s.menus.Get_MenuName(Menu::FindResults)
                                          + QStringLiteral(" - 3") + S(Caption::HitCountWord) + QStringLiteral("  "))});
    // Back again leaves find mode with the cursor on that entry in the full list.
    s.back();
    EXPECT_EQ(hf().Get_Level(), 0);
    EXPECT_FALSE(hf().IsFindMode());
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);
    EXPECT_EQ(s.vm->Get_ItemNum(), kScraps.size());
    EXPECT_EQ(s.vm->Get_Index(), 5);
}

TEST_F(HierarchicalFind, TopLeavesEveryLevelAtOnce)
{
    openScrapbook();
    find(QStringLiteral("a"));
    find(QStringLiteral("."));
    // One step down selects "a.b test", which is entry 2 of the full list. The cursor has to land
    // there below although two levels are dropped in one go.
    s.down();
    s.top();
    EXPECT_EQ(hf().Get_Level(), 0);
    // While a find is open, top ends the find and stays in the scrapbook; it does not go on to the
    // top menu.
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::Scrapbook);
    EXPECT_EQ(s.vm->Get_Index(), 2);
}

TEST_F(HierarchicalFind, DeletingAHitRenumbersTheLaterOnesInEveryLevel)
{
    QStringList names;
    // Entries 3, 7 and 9 are the ones containing an x, so the find below has hits at those
    // indexes.
    for (int k = 1; k <= 10; ++k)
        names.append(k == 3 || k == 7 || k == 9 ? QStringLiteral("x%1").arg(k) : QStringLiteral("item %1").arg(k));
    openScrapbook(names);
    find(QStringLiteral("x"));
    ASSERT_EQ(hf().Get_ItemNum(), 3);
    hf().Delete(2);  // the hit at index 7
    EXPECT_EQ(hf().Get_ItemNum(), 2);
    // Hit 1 lies before the deleted entry and keeps index 3. The hit at 9 lies after it and moves
    // down to 8.
    EXPECT_EQ(hf().Get_Index(1, true), 3);
    EXPECT_EQ(hf().Get_Index(2, true), 8);
    // get_vidx is the way back, from an index in the full list to a position among the hits. It
    // gives 0 for an entry that is no hit, as 9 is after the move.
    EXPECT_EQ(hf().get_vidx(8, true), 2);
    EXPECT_EQ(hf().get_vidx(9, true), 0);
}

TEST_F(HierarchicalFind, RomajiKeysAskMigemoAndOnlySingleByteKeysDo)
{
    FixtureMigemo migemo;
    host.migemo = &migemo;
    openScrapbook();

    find(QStringLiteral("kaki"));
    EXPECT_EQ(migemo.asked, QStringList{QStringLiteral("kaki")});
    // The three hits are different words read kaki, at entries 1, 4 and 6, and they come in list
    // order.
    EXPECT_EQ(hitTexts(), (QStringList{QStringLiteral("柿の種"), QStringLiteral("牡蠣フライ"), QStringLiteral("夏期講習")}));
    // Leaves the find level, so that the next key is searched for in the full scrapbook and not
    // within these three hits.
    s.back();

    // A key with a double-byte character is searched for literally.
    migemo.asked.clear();
    find(QStringLiteral("柿"));
    EXPECT_TRUE(migemo.asked.isEmpty());
    // A single match, so the cursor moves to entry 1 and no level is pushed. The next find
    // therefore covers the whole list again.
    EXPECT_EQ(s.vm->Get_Index(), 1);

    // Every "|:-)" of the answer is removed before the pattern is used.
    find(QStringLiteral("warai"));
    // Takes the last line, because what the find before it said has not been read off yet.
    EXPECT_EQ(s.said().last(), line0(QStringLiteral("8  笑い話")));

    // An answer that is no valid pattern finds nothing, and says so.
    find(QStringLiteral("broken"));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NotFound))});
}

TEST_F(HierarchicalFind, WithoutAnOpenMigemoRomajiIsLiteral)
{
    FixtureMigemo migemo;
    // The object is handed over but reports itself as not open, so it must not be asked. "kaki" is
    // then searched for as typed, and no title contains those letters.
    migemo.open = false;
    host.migemo = &migemo;
    openScrapbook();
    find(QStringLiteral("kaki"));
    EXPECT_TRUE(migemo.asked.isEmpty());
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NotFound))});
}

TEST_F(HierarchicalFind, RomajiFindsJapaneseWithTheDebianDictionary)
{
    LibMigemoQuery migemo;
    // The real dictionary may not be installed; GTEST_SKIP leaves the test at once and marks it as
    // skipped, not failed.
    if (!migemo.IsOpen())
        GTEST_SKIP() << "the cmigemo CP932 dictionary is not installed";
    host.migemo = &migemo;
    openScrapbook();
    find(QStringLiteral("kaki"));
    const QStringList hits = hitTexts();
    // Single hits are checked instead of the full list, because the dictionary decides which other
    // words match.
    EXPECT_TRUE(hits.contains(QStringLiteral("柿の種"))) << hits.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(hits.contains(QStringLiteral("牡蠣フライ")));
    EXPECT_FALSE(hits.contains(QStringLiteral("notes")));
}

TEST_F(HierarchicalFind, AFindInTheOpenTextListsTheHitLinesAndEnterReadsFromOne)
{
    // Each paragraph becomes a line of its own. Five of the eight contain "Tide", with other lines
    // between them, so a hit's position differs from its line in the text.
    const QString text = QStringLiteral("<p>Tide one.</p><p>Calm sea.</p><p>Tide two.</p><p>Wind.</p><p>Tide three.</p>"
                                        "<p>Tide four.</p><p>Rain.</p><p>Tide five.</p>");
    s.vm->Scrapbook().Add2(QStringLiteral("Sea log"), text);
    s.vm->Change_Menu(Menu::Scrapbook);
    s.choose(1);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    s.said();

    find(QStringLiteral("tide"));
    // A find in an open text moves to a menu of its own, unlike a find over a list, which stays in
    // that list's menu.
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::FindResults);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("5") + S(Caption::HitCountWord))});
    ASSERT_EQ(s.vm->Get_ItemNum(), 5);
    s.down();
    s.down();
    EXPECT_EQ(s.said().last(), line0(QStringLiteral("Tide two.")));  // the hit list speaks the lines plainly
    // Has to be read before Enter, which drops the find level and the hit list with it.
    const int line = hf().Get_Index(2, true);

    s.enter();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    EXPECT_EQ(hf().Get_Level(), 0);
    const QStringList said = s.said();
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said[0], line0(S(Caption::ReadingResumed)));
    EXPECT_EQ(said[1], QStringLiteral("100\tTide two."));
    EXPECT_GT(line, 1);

    // A further find from the hit list searches the whole text again.
    find(QStringLiteral("tide"));
    // "four" stands in one line, so reading resumes there directly, without a hit list and without
    // Enter.
    find(QStringLiteral("four"));
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::ScrapText);
    EXPECT_EQ(s.said().last(), QStringLiteral("100\tTide four."));
}

class ResultFind : public HierarchicalFind {
protected:
    // Replaces the base SetUp, which is not called, so the session and host are started here, this
    // time over the fixture web server. The second call needs the first to have succeeded.
    void SetUp() override
    {
        ASSERT_TRUE(startOverFixtureSearch(s, host, web, dialog, QStringLiteral("www")));
        ASSERT_TRUE(openFixtureResults(s, host, 2));
    }
    FixtureWebServer web;
    ScriptedInputDialog dialog;
};

TEST_F(ResultFind, TitlesAreSearchedAndTheListColumnsFollowTheHits)
{
    // One of the two titles matches, so the cursor moves to result 2 without a find level.
    find(QStringLiteral("TIDE"));
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2  Tide tables"))});
    // Both titles contain an l, "Lighthouses of the north" and "Tide tables", so a real hit list
    // is open for the column checks below.
    find(QStringLiteral("l"));
    ASSERT_EQ(s.vm->Get_ItemNum(), 2);
    find(QStringLiteral("north"));
    EXPECT_EQ(s.said().last(), line0(QStringLiteral("1  Lighthouses of the north")));
    // Once result 1 is set to read, its first column is empty while result 2 still shows the star,
    // so the star marks an unread result.
    s.vm->Sites().Set_ReadState(1, true);
    EXPECT_EQ(hf().Get_MessageParam(1, 1), QString());
    EXPECT_EQ(hf().Get_MessageParam(2, 1), QStringLiteral("*"));
    EXPECT_EQ(hf().Get_MessageParam(2, 2), QStringLiteral("Tide tables"));
    EXPECT_EQ(hf().Get_MessageParam(2, 3), QStringLiteral("Fixture search"));
    // Column 9 does not exist in the list; asking for it gives an empty text and no failure.
    EXPECT_EQ(hf().Get_MessageParam(2, 9), QString());
}

TEST_F(ResultFind, TheBodySearchLooksIntoEachResultsText)
{
    find(QStringLiteral("noon"), true);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("FindDlg ") + S(Caption::BodyFindCaption)));
    EXPECT_EQ(s.said().last(), line0(QStringLiteral("2  Tide tables")));
    // The body search must not leave the menu lock set, or later commands would be refused.
    EXPECT_FALSE(s.vm->IsMenuFixed());
    // Titles alone do not hold the word.
    find(QStringLiteral("noon"));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NotFound))});
    // Outside the result list the body search finds nothing.
    s.vm->Change_Menu(Menu::Scrapbook);
    s.vm->Scrapbook().Add2(QStringLiteral("noon"), QStringLiteral("noon"));
    // The menu is entered a second time so that its list takes in the entry just added; an empty
    // list would open no dialog at all.
    s.vm->Change_Menu(Menu::Scrapbook);
    s.said();
    // Both the title and the text of the entry are "noon", so the missing hit is due to the menu
    // and not to the key.
    find(QStringLiteral("noon"), true);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NotFound))});
}

}  // namespace
