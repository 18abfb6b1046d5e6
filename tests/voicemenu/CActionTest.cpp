// The action dispatcher: which command each action number runs, the allow rules of the action
// file, pending and deferred running, the action menu, the toolbar, key training and the Alt tap.
#include "ActionTestSupport.h"

#include "collections/CScrapBook.h"
#include "core/GlobalDef.h"
#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "voicemenu/HelpMenu.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

// Every action allowed everywhere, also with nothing selected.
QStringList everythingAllowed()
{
    // Record n describes action n, so there must be one for each number. A rule of NOT alone
    // excludes no menu, and the default selection flag "1" lets the action run with the cursor on
    // no entry. The key training test relies on the names made here.
    QStringList records;
    for (int n = 1; n <= CAction::kActionCount; ++n)
        records.append(actionRecord(QStringLiteral("Action %1").arg(n), QStringLiteral("NOT"), QStringLiteral("NOT")));
    return records;
}

// A menu's ID as the rules of the action file write it.
QString id(Menu::Number menu)
{
    return QString::number(menu);
}

// Joins the expected calls the way the tests join takeCalls(), so that one string comparison
// checks names, arguments, order and count together.
QString calls(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* c : list)
        out.append(QString::fromUtf8(c));
    return out.join(QLatin1Char('|'));
}

// An empty expectation means that the action makes no call. One "*" may stand for text that is not
// compared.
struct DispatchCase {
    int action;
    QString expected;  // the calls made, joined by "|"
};

// One row per action number, even where several numbers run the same command, because the test
// counts the numbers covered. The two jump actions are left to the test, as their step depends on
// a setting.
std::vector<DispatchCase> dispatchTable()
{
    std::vector<DispatchCase> t = {
        {Action::Open, calls({"Entry(false,false,false)"})},
        {Action::OpenQuietly, calls({"Entry(false,true,false)"})},
        {Action::Confirm, calls({"Entry(false,false,true)"})},
        {Action::ConfirmQuietly, calls({"Entry(false,true,true)"})},
        {Action::Back, calls({"GoBack()"})},
        {Action::TopMenu, calls({"GoMain()"})},
        {Action::Special, calls({"Special()"})},
        {Action::AddToSiteBookmarks, calls({"Special()"})},
        {Action::AddToFavourites, calls({"Special()"})},
        // Outside a text the current line is the past-the-end text.
        {Action::OpenLineLink, calls({"Do_ReadingAction(*,0,false)"})},
        {Action::FollowLineLink, calls({"Do_ReadingAction(*,0,false)"})},
        {Action::OpenLinkInWebProgram, calls({"Open_Link(1)"})},
        {Action::OpenLinkInMailProgram, calls({"Open_Link(2)"})},
        {Action::RenameSiteBookmark, calls({"Rename_SearchBookmark()"})},
        {Action::RenameFavourite, calls({"Rename_Bookmark()"})},
        {Action::RenameScrap, calls({"Rename_Scrapbook()"})},
        {Action::DeleteByKey, calls({"Delete()"})},
        {Action::Delete, calls({"Delete()"})},
        {Action::MarkRead, calls({"Change_ReadState()"})},
        {Action::MarkReadByKey, calls({"Change_ReadState()"})},
        {Action::NextUnreadResult, calls({"Jump_NextUnread(false,false)"})},
        {Action::NextHeadline, calls({"Jump_NextUnread(false,false)"})},
        {Action::PreviousUnreadResult, calls({"Jump_NextUnread(true,false)"})},
        {Action::PreviousHeadline, calls({"Jump_NextUnread(true,false)"})},
        {Action::NextResult, calls({"Jump_NextUnread(false,true)"})},
        {Action::PreviousResult, calls({"Jump_NextUnread(true,true)"})},
        {Action::MoreResults, calls({"Do_ContinueResult(false)"})},
        {Action::AllFurtherResults, calls({"Do_ContinueResult(true)"})},
        {Action::SearchAllResults, calls({"Do_SearchAllResult()"})},
        {Action::FindInTexts, calls({"Find_(true)"})},
        {Action::Find, calls({"Find_(false)"})},
        {Action::Reload, calls({"reload()"})},
        {Action::ReloadByKey, calls({"reload()"})},
        {Action::MailAuthor, calls({"Make_Mailto_author()"})},
        {Action::DownloadAll, calls({"Do_AllDownload()"})},
        {Action::ContinuousReading, calls({"Start_AllRead(false)"})},
        {Action::CopyTitleAndAddress, calls({"Clip_TitleURL()"})},
        {Action::OpenResultInWebProgram, calls({"Open_CurrentURL(1)"})},
        {Action::OpenPageInWebProgram, calls({"Open_CurrentURL(1)"})},
        {Action::OpenResultInMailProgram, calls({"Open_CurrentURL(2)"})},
        {Action::OpenPageInMailProgram, calls({"Open_CurrentURL(2)"})},
        {Action::OpenFavouriteInWebProgram, calls({"Open_Bookmark(1)"})},
        {Action::OpenFavouriteInMailProgram, calls({"Open_Bookmark(2)"})},
        {Action::Nothing, QString()},
        {Action::AddReadResultToScrapbook, calls({"Add_FI_Item(3,false,false)"})},
        {Action::AddResultToScrapbook, calls({"Add_FI_Item(3,false,false)"})},
        {Action::AddAllToScrapbook, calls({"Add_FI_Item(3,false,true)"})},
        {Action::SearchAgain, calls({"Do_BackFromResult()"})},
        {Action::InputComments, calls({"Do_CommentOnOff()"})},
        {Action::AnalyseForms, calls({"Edit_HtmlFormInfo()"})},
        {Action::NextCharacterInDetail, calls({"Set_AutoShosai(1)"})},
        {Action::PreviousCharacterInDetail, calls({"Set_AutoShosai(2)"})},
        {Action::Down100, calls({"Stop_AutoRead(false)", "Select_(100,false,false,false)"})},
        {Action::Down10, calls({"Stop_AutoRead(false)", "Select_(10,false,false,false)"})},
        {Action::Down, calls({"Stop_AutoRead(false)", "Select_(1,false,false,false)"})},
        {Action::Up100, calls({"Stop_AutoRead(true)", "Select_(-100,false,false,false)"})},
        {Action::Up10, calls({"Stop_AutoRead(true)", "Select_(-10,false,false,false)"})},
        {Action::Up, calls({"Stop_AutoRead(true)", "Select_(-1,false,false,false)"})},
        {Action::MoveEntryDown100, calls({"Move_MenuItem(100)"})},
        {Action::MoveEntryDown10, calls({"Move_MenuItem(10)"})},
        {Action::MoveEntryDown, calls({"Move_MenuItem(1)"})},
        {Action::MoveEntryUp100, calls({"Move_MenuItem(-100)"})},
        {Action::MoveEntryUp10, calls({"Move_MenuItem(-10)"})},
        {Action::MoveEntryUp, calls({"Move_MenuItem(-1)"})},
        {Action::Volume, QStringLiteral("JumpAudioConfig(%1)").arg(Menu::MainVolume)},
        {Action::Speed, QStringLiteral("JumpAudioConfig(%1)").arg(Menu::MainSpeed)},
        {Action::Pitch, QStringLiteral("JumpAudioConfig(%1)").arg(Menu::MainPitch)},
        {Action::Help, calls({"Help()"})},
        {Action::GoSearchSites, calls({"Jump_SearchSites(false)"})},
        {Action::GoSiteBookmarks, calls({"Jump_Bookmark()"})},
        {Action::GoFavourites, calls({"JumpBBookMark()"})},
        {Action::GoScrapbook, calls({"Jump_Scrapbook()"})},
        {Action::OpenAddress, calls({"Jump_URLInput()"})},
        {Action::GoSettings, calls({"JumpConfig()"})},
        {Action::NextLink, calls({"Jump_NextLink(false)"})},
        {Action::PreviousLink, calls({"Jump_NextLink(true)"})},
        {Action::NextParagraph, calls({"Jump_NextParagraph(false)"})},
        {Action::PreviousParagraph, calls({"Jump_NextParagraph(true)"})},
        {Action::FirstEntry, calls({"Go_First()"})},
        {Action::LastEntry, calls({"Go_Bottom()"})},
        {Action::ActionMenu, calls({"Go_ContextMenu()"})},
        {Action::Exit, calls({"JumpExit(false)"})},
        {Action::ExitAtOnce, calls({"JumpEmergencyExit()"})},
        {Action::LargerText, calls({"Zoom_UpDown(true)"})},
        {Action::SmallerText, calls({"Zoom_UpDown(false)"})},
    };
    // These numbers differ in where they are offered or how they are reached, not in what they
    // run, so they share one expectation; the "All" form is a row of its own with true as
    // argument.
    for (int n : {Action::CopyLine, Action::CopyEntry, Action::CopyByKey, Action::Copy})
        t.push_back({n, calls({"Copy(false)"})});
    t.push_back({Action::CopyAll, calls({"Copy(true)"})});
    for (int n : {Action::CutByKey, Action::Cut})
        t.push_back({n, calls({"Cut(false)"})});
    t.push_back({Action::CutAll, calls({"Cut(true)"})});
    for (int n : {Action::PasteByKey, Action::Paste})
        t.push_back({n, calls({"Paste(false)"})});
    t.push_back({Action::PasteAll, calls({"Paste(true)"})});
    for (int n : {Action::NewSiteBookmarkFolder, Action::NewScrapFolder, Action::NewFavouriteFolder, Action::NewFolder})
        t.push_back({n, calls({"Add()"})});
    for (int n : {Action::ShowResultInViewer, Action::ShowPageInViewer, Action::ShowScrapInViewer})
        t.push_back({n, calls({"Open_EditModeViewer()"})});
    for (int n : {Action::EditModule, Action::EditText, Action::EditWebPage})
        t.push_back({n, calls({"Edit()"})});
    for (int n : {Action::ReadLineInFull, Action::ReadEntryInFull})
        t.push_back({n, calls({"Read_AllInfo()"})});
    // The eight function-key actions have consecutive numbers, and so do the eight that assign
    // them. For f = 3 the rows are FunctionKeyF5 + 2, which is FunctionKeyF7, with
    // "Do_Function(3,)", and AssignF5 + 2 with "Regist_Function(3)". The second argument of
    // Do_Function is empty, hence the trailing comma.
    for (int f = 1; f <= 8; ++f) {
        t.push_back({Action::FunctionKeyF5 + f - 1, QStringLiteral("Do_Function(%1,)").arg(f)});
        t.push_back({Action::AssignF5 + f - 1, QStringLiteral("Regist_Function(%1)").arg(f)});
    }
    return t;
}

TEST(CAction, EveryActionNumberRunsItsCommandWithItsArguments)
{
    ActionSession a;
    // With every rule open, a missing call can only come from the dispatch itself and not from a
    // refusal in the top menu.
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.s.settings.Set_(Option::JumpSize, QStringLiteral("2"));  // the second size of the jump-size menu: 10
    std::vector<DispatchCase> table = dispatchTable();
    // With the setting at 2 both jumps move by 10 entries, given as -10 upwards and 10 downwards.
    table.push_back({Action::JumpUp, calls({"Stop_AutoRead(true)", "Select_(-10,false,false,false)"})});
    table.push_back({Action::JumpDown, calls({"Stop_AutoRead(true)", "Select_(10,false,false,false)"})});
    std::set<int> covered;
    for (const DispatchCase& c : table) {
        // Some actions leave the top menu, so each case goes back there first. takeCalls() then
        // throws away whatever the return recorded, and "made" holds the calls of this action
        // alone.
        a.s.vm->GoMain();
        a.s.settle();
        a.takeCalls();
        a.run(c.action);
        const QString made = a.takeCalls().join(QLatin1Char('|'));
        // The text around the star is compared and the text in its place is not:
        // "Do_ReadingAction(*,0,false)" needs the start "Do_ReadingAction(" and the end
        // ",0,false)".
        const qsizetype star = c.expected.indexOf(QLatin1Char('*'));
        if (star >= 0)
            EXPECT_TRUE(made.startsWith(c.expected.left(star)) && made.endsWith(c.expected.mid(star + 1)))
                << "action " << c.action << ": " << made.toStdString();
        else
            EXPECT_EQ(made, c.expected) << "action " << c.action;
        // The request must be finished before the next case, since a request that is still pending
        // makes Entry() ignore the next one. The number itself stays readable.
        EXPECT_FALSE(a.action.IsBusy()) << c.action;
        EXPECT_FALSE(a.action.IsEntried(false)) << c.action;
        EXPECT_EQ(a.action.Get_EntriedAction(), c.action);
        covered.insert(c.action);
    }
    // The set holds distinct numbers, so a row listed twice cannot hide a missing one. A new
    // action without a row in the table fails here.
    EXPECT_EQ(covered.size(), static_cast<size_t>(CAction::kActionCount));
    EXPECT_EQ(a.beeps, 0);
}

TEST(CAction, JumpsBySizeOnlyWithANumericJumpSetting)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    // A setting that is no number gives no step, and the jump then does nothing at all: not even
    // Stop_AutoRead is called.
    a.s.settings.Set_(Option::JumpSize, QStringLiteral("x"));
    a.run(Action::JumpUp);
    a.run(Action::JumpDown);
    EXPECT_TRUE(a.takeCalls().isEmpty());
    // The setting is a place in the list of jump sizes and not a size: 1 gives a step of 5, as 2
    // gives 10 in the test above. From index 0 the cursor therefore lands on 5.
    a.s.settings.Set_(Option::JumpSize, QStringLiteral("1"));
    a.run(Action::JumpDown);
    EXPECT_EQ(a.takeCalls().join(QLatin1Char('|')), calls({"Stop_AutoRead(true)", "Select_(5,false,false,false)"}));
    EXPECT_EQ(a.s.vm->Get_Index(), 5);
}

TEST(CAction, CursorActionsMoveAndSpeakThroughTheVoiceMenu)
{
    ActionSession a(QStringLiteral("en"), true);
    ASSERT_TRUE(a.start());
    // Empties the record of what the start said, so that exactly the three lines of the three
    // moves remain.
    a.s.said();
    a.run(Action::Down);
    a.run(Action::Down);
    EXPECT_EQ(a.s.vm->Get_Index(), 2);
    a.run(Action::Up);
    EXPECT_EQ(a.s.vm->Get_Index(), 1);
    // The cursor goes 1, 2, 1. Each spoken line is its line type, a tab, the entry's number, two
    // blanks and the text.
    const QStringList said = a.s.said();
    ASSERT_EQ(said.size(), 3);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("0\t1  Search sites"))) << said[0].toStdString();
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("0\t2  Site bookmarks"))) << said[1].toStdString();
    EXPECT_TRUE(said[2].startsWith(QStringLiteral("0\t1  Search sites"))) << said[2].toStdString();
}

TEST(CAction, TheMainWindowFollowsMenuChangesAndCursorMoves)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.host.calls.clear();
    a.run(Action::Down);
    // The whole list is compared: a cursor move updates the two cursors and must not rebuild the
    // list. The flags are written as 0 and 1, so "-1 0" is index -1 without centring.
    EXPECT_EQ(a.host.calls,
              (QStringList{QStringLiteral("Update_CursorList -1 0"), QStringLiteral("Update_CursorTree 0 1")}));
    a.host.calls.clear();
    a.run(Action::Confirm);  // Enter on the first entry of the top menu: the search sites
    EXPECT_EQ(a.s.vm->Get_MenuNo(), Menu::SearchSites);
    // Guards the mid() below, whose start would be negative with fewer than two calls.
    ASSERT_GE(a.host.calls.size(), 2);
    // Only the end of the sequence is fixed: the list is refreshed first and the counter set after
    // it, from the index and the item count of the new menu.
    EXPECT_EQ(a.host.calls.mid(a.host.calls.size() - 2),
              (QStringList{QStringLiteral("Update_List 0"),
                           QStringLiteral("Set_Counter %1 %2").arg(a.s.vm->Get_Index()).arg(a.s.vm->Get_ItemNum())}));
    a.host.calls.clear();
    a.run(Action::FirstEntry);  // not one of the menu changes
    EXPECT_FALSE(a.host.calls.contains(QStringLiteral("Update_List 0")));
}

TEST(CAction, NumbersOutsideTheTableAndRefusedActionsStayIdle)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    // The values lie just below the table, below zero, just past its end and far outside. None of
    // them may become pending, start the timer or be remembered, so Get_EntriedAction() still
    // gives its starting value 0 after the loop.
    for (int n : {0, -1, CAction::kActionCount + 1, 1000}) {
        a.action.Entry(n, true);
        EXPECT_FALSE(a.action.IsEntried(false)) << n;
        EXPECT_FALSE(a.timer.isActive()) << n;
    }
    EXPECT_EQ(a.action.Get_EntriedAction(), 0);
    // Go with nothing pending is the only feedback of a refusal: the beep.
    a.action.Go();
    EXPECT_EQ(a.beeps, 1);
    EXPECT_FALSE(a.action.IsBusy());
}

TEST(CAction, ASecondRequestWaitsForNothingWhileOneIsPending)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    // While Down is pending the request for FirstEntry is dropped, not queued: after the run only
    // the two calls of Down are there.
    a.action.Entry(Action::Down, false);
    a.action.Entry(Action::FirstEntry, false);
    EXPECT_TRUE(a.action.IsEntried(false));
    EXPECT_EQ(a.action.Get_EntriedAction(), Action::Down);
    EXPECT_FALSE(a.timer.isActive());  // nothing runs before Go
    a.action.Go();
    // Go() only starts the timer. The command runs in the ticks that drain() plays, and until then
    // the dispatcher counts as busy.
    EXPECT_TRUE(a.action.IsBusy());
    EXPECT_TRUE(a.timer.isActive());
    a.drain();
    EXPECT_EQ(a.takeCalls().join(QLatin1Char('|')), calls({"Stop_AutoRead(false)", "Select_(1,false,false,false)"}));
    // The number stays readable after the run.
    EXPECT_EQ(a.action.Get_EntriedAction(), Action::Down);
}

TEST(CAction, FunctionKeyActionsDoNotCountAsPendingForKeys)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.action.Entry(Action::FunctionKeyF7, false);
    // The argument true leaves function-key actions out of the question, so a pending F7 action
    // shows up with false and not with true.
    EXPECT_TRUE(a.action.IsEntried(false));
    EXPECT_FALSE(a.action.IsEntried(true));
    // The first action has to run to its end here; otherwise the next Entry() would be ignored and
    // the check after it would still see the F7 action.
    a.action.Go();
    a.drain();
    a.action.Entry(Action::ReadEntryInFull, false);
    EXPECT_TRUE(a.action.IsEntried(true));
}

TEST(CAction, ToolbarButtonsRequestTheFunctionKeyActions)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    // Entry_Toolbar() requests and starts the action by itself, so no Go() follows. Button 3 is
    // the third function key counted from F5, which is F7.
    a.action.Entry_Toolbar(3);
    a.drain();
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Do_Function(3,)")});
    EXPECT_EQ(a.action.Get_EntriedAction(), Action::FunctionKeyF7);
    // The buttons count from 1 to 8. The numbers on either side are ignored in silence, without
    // the beep that a refused action gives.
    for (int idx : {0, 9}) {
        a.action.Entry_Toolbar(idx);
        a.drain();
    }
    EXPECT_TRUE(a.takeCalls().isEmpty());
    EXPECT_EQ(a.beeps, 0);
}

// Rules are tried in the top menu and the site bookmarks. The actions are the records of this
// test's own action file, by their place in it.
TEST(CAction, KeyRulesFollowTheMenuIdsWithNot)
{
    const QString top = id(Menu::Top);
    const QString bookmarks = id(Menu::SiteBookmarks);
    ActionSession a;
    // The entries of a rule are compared as written. In record 7 the lower-case "not" is no
    // negation, which leaves a plain list with the top menu in it. The blanks in record 8 keep
    // both IDs from matching. Record 6 has an empty selection flag, so it is refused wherever the
    // cursor is on no entry.
    a.writeActionFile({
        actionRecord(QStringLiteral("empty"), QString()),
        actionRecord(QStringLiteral("not alone"), QStringLiteral("NOT")),
        actionRecord(QStringLiteral("not before"), QStringLiteral("NOT;") + bookmarks),
        actionRecord(QStringLiteral("not after"), bookmarks + QStringLiteral(";NOT")),
        actionRecord(QStringLiteral("listed"), id(Menu::Settings) + QLatin1Char(';') + bookmarks),
        actionRecord(QStringLiteral("needs a selection"), QStringLiteral("NOT"), QString(), QString(), QString(), QString()),
        actionRecord(QStringLiteral("case"), QStringLiteral("not;") + top),
        actionRecord(QStringLiteral("blanks"),
                     QLatin1Char(' ') + top + QLatin1Char(';') + bookmarks + QLatin1Char(' ')),
    });
    ASSERT_TRUE(a.start());
    // Holds, for one record of the file above, whether a key may run it in the top menu and in the
    // site bookmarks.
    struct Expect {
        int action;
        bool top;
        bool bookmarks;
    };
    // "NOT" after an ID still negates when that ID does not match: the scan reaches it.
    const Expect expect[] = {{1, false, false}, {2, true, true},  {3, true, false}, {4, true, true},
                             {5, false, true},  {6, false, false}, {7, true, false}, {8, false, false}};
    // Record 4, the bookmarks' ID followed by NOT, is allowed in both menus by different ways. In
    // the top menu the ID does not match, the scan goes on to NOT and the result is turned round;
    // in the bookmarks the ID matches before NOT is reached.
    for (const Expect& e : expect)
        EXPECT_EQ(a.action.IsActionEnable(e.action, false), e.top) << "top, action " << e.action;
    a.s.vm->Change_Menu(Menu::SiteBookmarks);
    // The expectation for record 6 depends on this: with index 0 nothing is selected in this menu
    // either.
    ASSERT_EQ(a.s.vm->Get_Index(), 0);
    for (const Expect& e : expect)
        EXPECT_EQ(a.action.IsActionEnable(e.action, false), e.bookmarks) << "bookmarks, action " << e.action;
    // A refused action never becomes pending.
    a.action.Entry(1, false);
    // Entry() checks the rule itself, so a caller need not ask IsActionEnable() first.
    EXPECT_FALSE(a.action.IsEntried(false));
    // The menu rule (field 5) is a rule of its own.
    EXPECT_FALSE(a.action.IsActionEnable(2, true));
}

TEST(CAction, ActionsThatNeedASelectionWaitForTheCursor)
{
    ActionSession a;
    // The key rule names the top menu, but the selection flag is empty. Index 0 after the start
    // means that no entry is chosen, so the action is refused until Select_() moves to entry 1.
    a.writeActionFile({actionRecord(QStringLiteral("selected"), id(Menu::Top), QString(), QString(), QString(),
                                    QString())});
    ASSERT_TRUE(a.start());
    EXPECT_FALSE(a.action.IsActionEnable(1, false));
    a.s.vm->Select_(1, false, true, false);
    EXPECT_TRUE(a.action.IsActionEnable(1, false));
}

TEST(CAction, LineTypesCountOnlyInsideTheReadingMenus)
{
    ActionSession a;
    // The key rule covers one reading menu and the top menu, so a difference in the result between
    // the two comes from the line types alone.
    a.writeActionFile({actionRecord(QStringLiteral("link"), id(Menu::ScrapText) + QLatin1Char(';') + id(Menu::Top),
                                    QString(), QStringLiteral("1;101"))});
    {
        // The scrap is added before start(), through a book of its own that goes out of scope
        // first. The session then finds it as entry 1 of its scrapbook.
        CScrapBook scraps;
        scraps.InitInstance();
        scraps.Add2(QStringLiteral("Harbour"), QStringLiteral("Boats leave at six.\r\nTide tables."));
    }
    ASSERT_TRUE(a.start());
    // Type 0 is not in the list "1;101", yet the action is allowed here and refused with the same
    // type in the scrap's text below.
    GlobalDef::g_LineType = 0;
    EXPECT_TRUE(a.action.IsActionEnable(1, false));  // the top menu ignores line types
    a.s.choose(3);
    a.s.choose(1);
    ASSERT_EQ(a.s.vm->Get_MenuNo(), Menu::ScrapText);
    // The test writes the global line type itself in place of moving the cursor. Type 10 shows
    // that whole numbers are compared: it shares digits with 1 and 101 but matches neither.
    for (const auto& [type, allowed] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {101, true}, {10, false}}) {
        GlobalDef::g_LineType = type;
        EXPECT_EQ(a.action.IsActionEnable(1, false), allowed) << type;
    }
}

TEST(CAction, ReadingActionsGetTheCurrentLineTrimmed)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    {
        CScrapBook scraps;
        scraps.InitInstance();
        scraps.Add2(QStringLiteral("Harbour"), QStringLiteral("  Boats leave at six.  \r\nTide tables."));
    }
    ASSERT_TRUE(a.start());
    a.s.choose(3);
    a.s.choose(1);
    ASSERT_EQ(a.s.vm->Get_MenuNo(), Menu::ScrapText);
    int line = 0;
    // The line is searched by its words because the test does not fix where in the text it stands.
    // The loop ends at the first hit, and line stays 0 if there is none.
    for (int k = 1; k <= a.s.vm->Get_ItemNum() && line == 0; ++k)
        if (a.s.vm->Get_Item(k).contains(QStringLiteral("Boats")))
            line = k;
    ASSERT_GT(line, 0);
    a.s.vm->Select_(line, true, true, false);
    a.takeCalls();
    a.run(Action::OpenLineLink);
    // English text in the Japanese interface: the line type carries 100.
    EXPECT_EQ(GlobalDef::g_LineType, 100);
    // The two blanks on either side of the sentence in the scrap are gone from the first argument.
    // The second is the line type set by the cursor move.
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Do_ReadingAction(Boats leave at six.,100,false)")});
    EXPECT_EQ(GlobalDef::g_LineText.trimmed(), QStringLiteral("Boats leave at six."));
}

TEST(CAction, TheActionMenuListsWhatItsRuleAllowsHere)
{
    ActionSession a;
    // Back is kept out of the top menu by its menu rule, so three of the four records are offered.
    // "Offered only" has rules that disagree on purpose: the menu rule allows the top menu, the
    // key rule only the site bookmarks.
    a.writeActionFile({
        actionRecord(QStringLiteral("Back"), QStringLiteral("NOT"), QStringLiteral("NOT;") + id(Menu::Top)),
        actionRecord(QStringLiteral("Find"), QStringLiteral("NOT"), QStringLiteral("NOT"), QString(),
                     QStringLiteral("Slash"), QStringLiteral("1"), QStringLiteral("Narrows the list.")),
        actionRecord(QStringLiteral("Offered only"), id(Menu::SiteBookmarks), id(Menu::Top)),
        actionRecord(QStringLiteral("Exit"), QStringLiteral("NOT"), QStringLiteral("NOT"), QString(), QString(),
                     QStringLiteral("1"), QStringLiteral("Ends the program.")),
    });
    ASSERT_TRUE(a.start());
    // Called while the top menu is still current, so that the menu rules are judged for the menu
    // the action menu is opened from.
    a.action.Make_ActionMenu();
    ASSERT_EQ(a.action.Get_ActionMenuNum(), 3);
    // Entries and fields both count from 1: field 1 is the name and field 9 the description. Entry
    // 1 is the second record, because Back was left out. A number outside either range gives an
    // empty string.
    EXPECT_EQ(a.action.Get_ActionMenuParam(1, 1), QStringLiteral("Find"));
    EXPECT_EQ(a.action.Get_ActionMenuParam(3, 9), QStringLiteral("Ends the program."));
    EXPECT_EQ(a.action.Get_ActionMenuParam(0, 1), QString());
    EXPECT_EQ(a.action.Get_ActionMenuParam(4, 1), QString());
    EXPECT_EQ(a.action.Get_ActionMenuParam(1, 10), QString());

    a.s.said();
    a.s.vm->Change_Menu(Menu::ActionMenu);
    EXPECT_EQ(a.s.vm->Get_MenuNo(), Menu::ActionMenu);
    EXPECT_EQ(a.s.vm->Get_ItemNum(), 3);
    // The key name follows in brackets when the record has one; otherwise the entry is the name
    // alone.
    EXPECT_EQ(a.s.vm->Get_Item(1), QStringLiteral("Find(Slash)"));
    EXPECT_EQ(a.s.vm->Get_Item(2), QStringLiteral("Offered only"));

    // F1 on an entry reads what the action does.
    a.s.vm->Select_(3, true, true, false);
    a.s.vm->Help();
    EXPECT_EQ(a.s.said(), QStringList{line0(QStringLiteral("Ends the program."))});
    // The description is spoken and no text viewer is opened for it.
    EXPECT_TRUE(a.viewer.viewers.isEmpty());

    // Enter runs the chosen action in the menu the action menu was opened from.
    a.s.vm->Select_(2, true, true, false);
    a.action.Entry(Action::Open, false);  // Enter itself is pending while the menu runs it
    a.s.vm->Entry(false, false, false);
    a.drain();
    EXPECT_EQ(a.s.vm->Get_MenuNo(), Menu::Top);
    EXPECT_EQ(a.beeps, 1);  // "Offered only" is not allowed by keys in the top menu
    EXPECT_FALSE(a.action.IsEntried(false));
    a.s.vm->Change_Menu(Menu::ActionMenu);
    a.s.vm->Select_(1, true, true, false);
    a.action.Entry(Action::Open, false);
    a.s.vm->Entry(false, false, false);
    a.drain();
    EXPECT_EQ(a.s.vm->Get_MenuNo(), Menu::Top);
    // An entry stands for the action with its record's number in the file, not its place in the
    // menu: entry 1 is record 2, so action 2 runs.
    EXPECT_EQ(a.action.Get_EntriedAction(), Action::OpenQuietly);  // the second record, here named "Find"
    // The list has grown since the start of the test, so only its last call is compared, the one
    // made by the chosen action.
    EXPECT_EQ(a.takeCalls().last(), QStringLiteral("Entry(false,true,false)"));
}

TEST(CAction, AnEmptyActionMenuGoesBackAtOnce)
{
    ActionSession a;
    // The one record is excluded from the top menu, which leaves the action menu with no entry to
    // stand on.
    a.writeActionFile(
        {actionRecord(QStringLiteral("Back"), QStringLiteral("NOT"), QStringLiteral("NOT;") + id(Menu::Top))});
    ASSERT_TRUE(a.start());
    a.action.Make_ActionMenu();
    EXPECT_EQ(a.action.Get_ActionMenuNum(), 0);
    a.s.vm->Change_Menu(Menu::ActionMenu);
    // The change to the action menu still succeeds as a call, but ends in the menu it was asked
    // from.
    EXPECT_EQ(a.s.vm->Get_MenuNo(), Menu::Top);
}

TEST(CAction, WithoutAnActionFileNothingIsAllowed)
{
    ActionSession a;
    // start() must still succeed after this. A missing action file takes away the rules, not the
    // menus.
    QFile::remove(a.s.home.path(QStringLiteral("lang/ja/action.ja")));
    ASSERT_TRUE(a.start());
    // An action without a record is refused like one whose rule is empty.
    for (int n = 1; n <= CAction::kActionCount; ++n)
        EXPECT_FALSE(a.action.IsActionEnable(n, false)) << n;
    // Button 1 is a valid button, so its action is requested, refused for want of a record and
    // answered with a beep. A button number outside the range stays silent.
    a.action.Entry_Toolbar(1);
    EXPECT_EQ(a.beeps, 1);
    a.action.Make_ActionMenu();
    EXPECT_EQ(a.action.Get_ActionMenuNum(), 0);
}

TEST(CAction, KeyTrainingExplainsFirstAndRunsOnAQuickRepeat)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.s.settings.Set_(Option::KeyTraining, QStringLiteral("1"));
    a.s.said();
    // Follows the order of a real key press: the action is requested, the key is noted for the
    // training, and Go() decides between explaining and running. The request is the same each
    // time, so only the key and the clock make the difference.
    const auto press = [&](quint32 key) {
        a.action.Entry(Action::FirstEntry, false);
        a.action.Set_KeyInput(key, false, false, false);
        a.action.Go();
        a.drain();
    };
    press(36);  // Home: explained, not run
    EXPECT_TRUE(a.takeCalls().isEmpty());
    const QString name = QStringLiteral("Action %1").arg(Action::FirstEntry);  // as everythingAllowed() names it
    // An explanation is spoken with line type 5 and joins the action's name and description. Here
    // the description is the name with " does it" after it, the default of actionRecord().
    EXPECT_EQ(a.s.said(),
              QStringList{QStringLiteral("5\t") + name + fixtureString(Caption::CommaSeparator) + name
                          + QStringLiteral(" does it")});
    EXPECT_TRUE(a.training.isActive());

    // A repeat after 4.875 seconds still runs the action, while 5.0 seconds further down is too
    // late. These steps are exact in binary, so no rounding can move them across the limit.
    a.now += 4.875;
    press(36);
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Go_First()")});
    // Running the action also stops the training timer that the explanation had started.
    EXPECT_FALSE(a.training.isActive());

    a.now += 1.0;
    press(36);  // the repeat above cleared the last key: explained again
    EXPECT_TRUE(a.takeCalls().isEmpty());
    a.now += 5.0;
    press(36);  // too late for a repeat
    EXPECT_TRUE(a.takeCalls().isEmpty());
    // The first explanation was already taken by the check above, so these two belong to the third
    // and fourth press.
    EXPECT_EQ(a.s.said().filter(QRegularExpression(QStringLiteral("^5\t"))).size(), 2);
}

TEST(CAction, NavigationKeysRunAtOnceWhileTraining)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.s.settings.Set_(Option::KeyTraining, QStringLiteral("1"));
    a.action.Entry(Action::Down, false);
    a.action.Set_KeyInput(40, false, false, false);  // Down
    a.action.Go();
    a.drain();
    // The two calls are the Stop_AutoRead and Select_ of one move down: the key was run on its
    // first press and not explained.
    EXPECT_EQ(a.takeCalls().size(), 2);
    EXPECT_FALSE(a.action.IsTrainingMarked());
    // Training off: every key runs at once.
    a.s.settings.Set_(Option::KeyTraining, QStringLiteral("0"));
    // With training on, this same key was explained on its first press in the test above; now it
    // runs at once.
    a.action.Entry(Action::FirstEntry, false);
    a.action.Set_KeyInput(36, false, false, false);
    a.action.Go();
    a.drain();
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Go_First()")});
}

TEST(CAction, AQuickAltTapSendsTabAndOpensTheActionMenu)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    // The press is noted with its time, and the tap is decided on release. The last argument says
    // that Alt is held.
    EXPECT_TRUE(a.action.Set_KeyInput(18, false, false, true));
    a.now += 0.1875;
    // More than a question: on a quick release it sends Tab down and up, requests the action menu
    // and starts it without a Go(). After 0.1875 seconds it is still a tap; the 0.25 seconds tried
    // below are too long.
    EXPECT_TRUE(a.action.IsContextMenuEnable(18, false, false));
    EXPECT_EQ(a.keys.events, (QStringList{QStringLiteral("9 down"), QStringLiteral("9 up")}));
    EXPECT_EQ(a.action.Get_EntriedAction(), Action::ActionMenu);
    EXPECT_TRUE(a.action.IsBusy());
    a.drain();
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Go_ContextMenu()")});
    // Reading the mark clears it, so the second call in a row gives false.
    EXPECT_TRUE(a.action.IsContextDo());
    EXPECT_FALSE(a.action.IsContextDo());

    // A slow release, Alt with Ctrl, or a release without a press does nothing.
    a.keys.events.clear();
    // The clock is set to whole and quarter seconds here, so the gap is exactly 0.25.
    a.now = 1002.0;
    a.action.Set_KeyInput(18, false, false, true);
    a.now = 1002.25;
    EXPECT_FALSE(a.action.IsContextMenuEnable(18, false, false));
    // Alt pressed together with Ctrl is not taken as the start of a tap. Neither the release with
    // Ctrl nor the plain one after it then finds a press to complete.
    EXPECT_FALSE(a.action.Set_KeyInput(18, true, false, true));
    EXPECT_FALSE(a.action.IsContextMenuEnable(18, true, false));
    EXPECT_FALSE(a.action.IsContextMenuEnable(18, false, false));
    EXPECT_TRUE(a.keys.events.isEmpty());
    EXPECT_FALSE(a.action.IsEntried(false));
}

TEST(CAction, AnotherKeyBetweenAltDownAndUpIsNoTap)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.action.Set_KeyInput(18, false, false, true);
    // The second key cancels the noted Alt press. The release comes only 0.05 seconds later, well
    // within the time of a tap, so it is the key in between that makes the difference.
    a.action.Set_KeyInput(70, false, false, true);  // Alt+F
    a.now += 0.05;
    EXPECT_FALSE(a.action.IsContextMenuEnable(18, false, false));
    EXPECT_TRUE(a.keys.events.isEmpty());
}

}  // namespace
