// The action dispatcher: which command each action number runs, the allow rules of the action
// file, pending and deferred running, the action menu, the toolbar, key training and the Alt tap.
#include "ActionTestSupport.h"

#include "collections/CScrapBook.h"
#include "core/GlobalDef.h"
#include "voicemenu/HelpMenu.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Every action allowed everywhere, also with nothing selected.
QStringList everythingAllowed()
{
    QStringList records;
    for (int n = 1; n <= 126; ++n)
        records.append(actionRecord(QStringLiteral("Action %1").arg(n), QStringLiteral("NOT"), QStringLiteral("NOT")));
    return records;
}

QString calls(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* c : list)
        out.append(QString::fromUtf8(c));
    return out.join(QLatin1Char('|'));
}

struct DispatchCase {
    int action;
    QString expected;  // the calls made, joined by "|"
};

std::vector<DispatchCase> dispatchTable()
{
    std::vector<DispatchCase> t = {
        {1, calls({"Entry(false,false,false)"})},
        {2, calls({"Entry(false,true,false)"})},
        {3, calls({"Entry(false,false,true)"})},
        {4, calls({"Entry(false,true,true)"})},
        {5, calls({"GoBack()"})},
        {6, calls({"GoMain()"})},
        {7, calls({"Special()"})},
        {62, calls({"Special()"})},
        {63, calls({"Special()"})},
        // Outside a text the current line is the past-the-end text.
        {8, calls({"Do_ReadingAction(*,0,false)"})},
        {11, calls({"Do_ReadingAction(*,0,false)"})},
        {12, calls({"Open_Link(1)"})},
        {13, calls({"Open_Link(2)"})},
        {17, calls({"Rename_SearchBookmark()"})},
        {18, calls({"Rename_Bookmark()"})},
        {19, calls({"Rename_Scrapbook()"})},
        {20, calls({"Delete()"})},
        {105, calls({"Delete()"})},
        {21, calls({"Change_ReadState()"})},
        {22, calls({"Change_ReadState()"})},
        {26, calls({"Jump_NextUnread(false,false)"})},
        {28, calls({"Jump_NextUnread(false,false)"})},
        {27, calls({"Jump_NextUnread(true,false)"})},
        {29, calls({"Jump_NextUnread(true,false)"})},
        {30, calls({"Jump_NextUnread(false,true)"})},
        {31, calls({"Jump_NextUnread(true,true)"})},
        {32, calls({"Do_ContinueResult(false)"})},
        {33, calls({"Do_ContinueResult(true)"})},
        {34, calls({"Do_SearchAllResult()"})},
        {38, calls({"Find_(true)"})},
        {84, calls({"Find_(false)"})},
        {39, calls({"reload()"})},
        {40, calls({"reload()"})},
        {43, calls({"Make_Mailto_author()"})},
        {44, calls({"Do_AllDownload()"})},
        {47, calls({"Start_AllRead(false)"})},
        {48, calls({"Clip_TitleURL()"})},
        {49, calls({"Open_CurrentURL(1)"})},
        {50, calls({"Open_CurrentURL(1)"})},
        {51, calls({"Open_CurrentURL(2)"})},
        {52, calls({"Open_CurrentURL(2)"})},
        {53, calls({"Open_Bookmark(1)"})},
        {54, calls({"Open_Bookmark(2)"})},
        {55, QString()},
        {56, calls({"Add_FI_Item(3,false,false)"})},
        {57, calls({"Add_FI_Item(3,false,false)"})},
        {58, calls({"Add_FI_Item(3,false,true)"})},
        {59, calls({"Do_BackFromResult()"})},
        {60, calls({"Do_CommentOnOff()"})},
        {61, calls({"Edit_HtmlFormInfo()"})},
        {64, calls({"Set_AutoShosai(1)"})},
        {65, calls({"Set_AutoShosai(2)"})},
        {66, calls({"Stop_AutoRead(false)", "Select_(100,false,false,false)"})},
        {67, calls({"Stop_AutoRead(false)", "Select_(10,false,false,false)"})},
        {68, calls({"Stop_AutoRead(false)", "Select_(1,false,false,false)"})},
        {69, calls({"Stop_AutoRead(true)", "Select_(-100,false,false,false)"})},
        {70, calls({"Stop_AutoRead(true)", "Select_(-10,false,false,false)"})},
        {71, calls({"Stop_AutoRead(true)", "Select_(-1,false,false,false)"})},
        {74, calls({"Move_MenuItem(100)"})},
        {75, calls({"Move_MenuItem(10)"})},
        {76, calls({"Move_MenuItem(1)"})},
        {77, calls({"Move_MenuItem(-100)"})},
        {78, calls({"Move_MenuItem(-10)"})},
        {79, calls({"Move_MenuItem(-1)"})},
        {80, calls({"JumpAudioConfig(59)"})},
        {81, calls({"JumpAudioConfig(60)"})},
        {82, calls({"JumpAudioConfig(61)"})},
        {83, calls({"Help()"})},
        {85, calls({"Jump_SearchSites(false)"})},
        {86, calls({"Jump_Bookmark()"})},
        {87, calls({"JumpBBookMark()"})},
        {88, calls({"Jump_Scrapbook()"})},
        {89, calls({"Jump_URLInput()"})},
        {90, calls({"JumpConfig()"})},
        {94, calls({"Jump_NextLink(false)"})},
        {95, calls({"Jump_NextLink(true)"})},
        {96, calls({"Jump_NextParagraph(false)"})},
        {97, calls({"Jump_NextParagraph(true)"})},
        {98, calls({"Go_First()"})},
        {99, calls({"Go_Bottom()"})},
        {100, calls({"Go_ContextMenu()"})},
        {106, calls({"JumpExit(false)"})},
        {107, calls({"JumpEmergencyExit()"})},
        {125, calls({"Zoom_UpDown(true)"})},
        {126, calls({"Zoom_UpDown(false)"})},
    };
    for (int n : {9, 10, 14, 101})
        t.push_back({n, calls({"Copy(false)"})});
    t.push_back({91, calls({"Copy(true)"})});
    for (int n : {15, 102})
        t.push_back({n, calls({"Cut(false)"})});
    t.push_back({92, calls({"Cut(true)"})});
    for (int n : {16, 103})
        t.push_back({n, calls({"Paste(false)"})});
    t.push_back({93, calls({"Paste(true)"})});
    for (int n : {23, 24, 25, 104})
        t.push_back({n, calls({"Add()"})});
    for (int n : {35, 36, 37})
        t.push_back({n, calls({"Open_EditModeViewer()"})});
    for (int n : {41, 45, 46})
        t.push_back({n, calls({"Edit()"})});
    for (int n : {42, 108})
        t.push_back({n, calls({"Read_AllInfo()"})});
    for (int f = 1; f <= 8; ++f) {
        t.push_back({108 + f, QStringLiteral("Do_Function(%1,)").arg(f)});
        t.push_back({116 + f, QStringLiteral("Regist_Function(%1)").arg(f)});
    }
    return t;
}

TEST(CAction, EveryActionNumberRunsItsCommandWithItsArguments)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.s.settings.Set_(79, QStringLiteral("2"));  // the second jump size of menu 41: 10
    std::vector<DispatchCase> table = dispatchTable();
    table.push_back({72, calls({"Stop_AutoRead(true)", "Select_(-10,false,false,false)"})});
    table.push_back({73, calls({"Stop_AutoRead(true)", "Select_(10,false,false,false)"})});
    std::set<int> covered;
    for (const DispatchCase& c : table) {
        a.s.vm->GoMain();
        a.s.settle();
        a.takeCalls();
        a.run(c.action);
        const QString made = a.takeCalls().join(QLatin1Char('|'));
        const qsizetype star = c.expected.indexOf(QLatin1Char('*'));
        if (star >= 0)
            EXPECT_TRUE(made.startsWith(c.expected.left(star)) && made.endsWith(c.expected.mid(star + 1)))
                << "action " << c.action << ": " << made.toStdString();
        else
            EXPECT_EQ(made, c.expected) << "action " << c.action;
        EXPECT_FALSE(a.action.IsBusy()) << c.action;
        EXPECT_FALSE(a.action.IsEntried(false)) << c.action;
        EXPECT_EQ(a.action.Get_EntriedAction(), c.action);
        covered.insert(c.action);
    }
    EXPECT_EQ(covered.size(), 126u);
    EXPECT_EQ(a.beeps, 0);
}

TEST(CAction, JumpsBySizeOnlyWithANumericJumpSetting)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.s.settings.Set_(79, QStringLiteral("x"));
    a.run(72);
    a.run(73);
    EXPECT_TRUE(a.takeCalls().isEmpty());
    a.s.settings.Set_(79, QStringLiteral("1"));
    a.run(73);
    EXPECT_EQ(a.takeCalls().join(QLatin1Char('|')), calls({"Stop_AutoRead(true)", "Select_(5,false,false,false)"}));
    EXPECT_EQ(a.s.vm->Get_Index(), 5);
}

TEST(CAction, CursorActionsMoveAndSpeakThroughTheVoiceMenu)
{
    ActionSession a(QStringLiteral("en"), true);
    ASSERT_TRUE(a.start());
    a.s.said();
    a.run(68);
    a.run(68);
    EXPECT_EQ(a.s.vm->Get_Index(), 2);
    a.run(71);
    EXPECT_EQ(a.s.vm->Get_Index(), 1);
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
    a.run(68);
    EXPECT_EQ(a.host.calls, (QStringList{QStringLiteral("Update_CursorList -1 0"), QStringLiteral("Update_CursorTree 0 1")}));
    a.host.calls.clear();
    a.run(3);  // Enter on the first entry of the top menu: the search sites
    EXPECT_EQ(a.s.vm->Get_MenuNo(), 1);
    ASSERT_GE(a.host.calls.size(), 2);
    EXPECT_EQ(a.host.calls.mid(a.host.calls.size() - 2),
              (QStringList{QStringLiteral("Update_List 0"),
                           QStringLiteral("Set_Counter %1 %2").arg(a.s.vm->Get_Index()).arg(a.s.vm->Get_ItemNum())}));
    a.host.calls.clear();
    a.run(98);  // not one of the menu changes
    EXPECT_FALSE(a.host.calls.contains(QStringLiteral("Update_List 0")));
}

// The driver's menu command runs every action through the dispatcher and its rules.
TEST(CAction, TheDriverRunsActionsByNumberAndRefusesWhatTheRulesRefuse)
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("FERLANE_SPEECH_ENGINE"), QStringLiteral("recording"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
            {QStringLiteral("menu"), QStringLiteral("--home"), dir.path(), QStringLiteral("down"), QStringLiteral("68"),
             QStringLiteral("71"), QStringLiteral("99"), QStringLiteral("21"), QStringLiteral("up")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    // 21 (mark read) is no action of the top menu: nothing is said for it.
    EXPECT_EQ(lines.filter(QStringLiteral("0\t1  ")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("0\t2  ")).size(), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("menu\t0\t9"));
    for (const char* bad : {"0", "55", "127", "help"}) {
        QProcess q;
        q.setProcessEnvironment(env);
        q.start(qEnvironmentVariable("FERLANE_TESTDRIVER"),
                {QStringLiteral("menu"), QStringLiteral("--home"), dir.path(), QString::fromLatin1(bad)});
        ASSERT_TRUE(q.waitForFinished(60000));
        EXPECT_EQ(q.exitCode(), 2) << bad;
    }
}

TEST(CAction, NumbersOutsideTheTableAndRefusedActionsStayIdle)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    for (int n : {0, -1, 127, 1000}) {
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
    a.action.Entry(68, false);
    a.action.Entry(98, false);
    EXPECT_TRUE(a.action.IsEntried(false));
    EXPECT_EQ(a.action.Get_EntriedAction(), 68);
    EXPECT_FALSE(a.timer.isActive());  // nothing runs before Go
    a.action.Go();
    EXPECT_TRUE(a.action.IsBusy());
    EXPECT_TRUE(a.timer.isActive());
    a.drain();
    EXPECT_EQ(a.takeCalls().join(QLatin1Char('|')), calls({"Stop_AutoRead(false)", "Select_(1,false,false,false)"}));
    // The number stays readable after the run.
    EXPECT_EQ(a.action.Get_EntriedAction(), 68);
}

TEST(CAction, FunctionKeyActionsDoNotCountAsPendingForKeys)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.action.Entry(111, false);
    EXPECT_TRUE(a.action.IsEntried(false));
    EXPECT_FALSE(a.action.IsEntried(true));
    a.action.Go();
    a.drain();
    a.action.Entry(108, false);
    EXPECT_TRUE(a.action.IsEntried(true));
}

TEST(CAction, ToolbarButtonsRequestTheFunctionKeyActions)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.action.Entry_Toolbar(3);
    a.drain();
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Do_Function(3,)")});
    EXPECT_EQ(a.action.Get_EntriedAction(), 111);
    for (int idx : {0, 9}) {
        a.action.Entry_Toolbar(idx);
        a.drain();
    }
    EXPECT_TRUE(a.takeCalls().isEmpty());
    EXPECT_EQ(a.beeps, 0);
}

// Rules are tried in the top menu (ID 0) and the site bookmarks (menu 2, ID 2).
TEST(CAction, KeyRulesFollowTheMenuIdsWithNot)
{
    ActionSession a;
    a.writeActionFile({
        actionRecord(QStringLiteral("empty"), QString()),
        actionRecord(QStringLiteral("not alone"), QStringLiteral("NOT")),
        actionRecord(QStringLiteral("not before"), QStringLiteral("NOT;2")),
        actionRecord(QStringLiteral("not after"), QStringLiteral("2;NOT")),
        actionRecord(QStringLiteral("listed"), QStringLiteral("5;2")),
        actionRecord(QStringLiteral("needs a selection"), QStringLiteral("NOT"), QString(), QString(), QString(), QString()),
        actionRecord(QStringLiteral("case"), QStringLiteral("not;0")),
        actionRecord(QStringLiteral("blanks"), QStringLiteral(" 0;2 ")),
    });
    ASSERT_TRUE(a.start());
    struct Expect {
        int action;
        bool top;
        bool bookmarks;
    };
    // "NOT" after an ID still negates when that ID does not match: the scan reaches it.
    const Expect expect[] = {{1, false, false}, {2, true, true},  {3, true, false}, {4, true, true},
                             {5, false, true},  {6, false, false}, {7, true, false}, {8, false, false}};
    for (const Expect& e : expect)
        EXPECT_EQ(a.action.IsActionEnable(e.action, false), e.top) << "top, action " << e.action;
    a.s.vm->Change_Menu(2);
    ASSERT_EQ(a.s.vm->Get_Index(), 0);
    for (const Expect& e : expect)
        EXPECT_EQ(a.action.IsActionEnable(e.action, false), e.bookmarks) << "bookmarks, action " << e.action;
    // A refused action never becomes pending.
    a.action.Entry(1, false);
    EXPECT_FALSE(a.action.IsEntried(false));
    // The menu rule (field 5) is a rule of its own.
    EXPECT_FALSE(a.action.IsActionEnable(2, true));
}

TEST(CAction, ActionsThatNeedASelectionWaitForTheCursor)
{
    ActionSession a;
    a.writeActionFile({actionRecord(QStringLiteral("selected"), QStringLiteral("0"), QString(), QString(), QString(),
                                    QString())});
    ASSERT_TRUE(a.start());
    EXPECT_FALSE(a.action.IsActionEnable(1, false));
    a.s.vm->Select_(1, false, true, false);
    EXPECT_TRUE(a.action.IsActionEnable(1, false));
}

TEST(CAction, LineTypesCountOnlyInsideTheReadingMenus)
{
    ActionSession a;
    a.writeActionFile({actionRecord(QStringLiteral("link"), QStringLiteral("15;0"), QString(), QStringLiteral("1;101"))});
    {
        CScrapBook scraps;
        scraps.InitInstance();
        scraps.Add2(QStringLiteral("Harbour"), QStringLiteral("Boats leave at six.\r\nTide tables."));
    }
    ASSERT_TRUE(a.start());
    GlobalDef::g_LineType = 0;
    EXPECT_TRUE(a.action.IsActionEnable(1, false));  // the top menu ignores line types
    a.s.choose(3);
    a.s.choose(1);
    ASSERT_EQ(a.s.vm->Get_MenuNo(), 15);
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
    ASSERT_EQ(a.s.vm->Get_MenuNo(), 15);
    int line = 0;
    for (int k = 1; k <= a.s.vm->Get_ItemNum() && line == 0; ++k)
        if (a.s.vm->Get_Item(k).contains(QStringLiteral("Boats")))
            line = k;
    ASSERT_GT(line, 0);
    a.s.vm->Select_(line, true, true, false);
    a.takeCalls();
    a.run(8);
    // English text in the Japanese interface: the line type carries 100.
    EXPECT_EQ(GlobalDef::g_LineType, 100);
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Do_ReadingAction(Boats leave at six.,100,false)")});
    EXPECT_EQ(GlobalDef::g_LineText.trimmed(), QStringLiteral("Boats leave at six."));
}

TEST(CAction, TheActionMenuListsWhatItsRuleAllowsHere)
{
    ActionSession a;
    a.writeActionFile({
        actionRecord(QStringLiteral("Back"), QStringLiteral("NOT"), QStringLiteral("NOT;0")),
        actionRecord(QStringLiteral("Find"), QStringLiteral("NOT"), QStringLiteral("NOT"), QString(),
                     QStringLiteral("Slash"), QStringLiteral("1"), QStringLiteral("Narrows the list.")),
        actionRecord(QStringLiteral("Offered only"), QStringLiteral("2"), QStringLiteral("0")),
        actionRecord(QStringLiteral("Exit"), QStringLiteral("NOT"), QStringLiteral("NOT"), QString(), QString(),
                     QStringLiteral("1"), QStringLiteral("Ends the program.")),
    });
    ASSERT_TRUE(a.start());
    a.action.Make_ActionMenu();
    ASSERT_EQ(a.action.Get_ActionMenuNum(), 3);
    EXPECT_EQ(a.action.Get_ActionMenuParam(1, 1), QStringLiteral("Find"));
    EXPECT_EQ(a.action.Get_ActionMenuParam(3, 9), QStringLiteral("Ends the program."));
    EXPECT_EQ(a.action.Get_ActionMenuParam(0, 1), QString());
    EXPECT_EQ(a.action.Get_ActionMenuParam(4, 1), QString());
    EXPECT_EQ(a.action.Get_ActionMenuParam(1, 10), QString());

    a.s.said();
    a.s.vm->Change_Menu(19);
    EXPECT_EQ(a.s.vm->Get_MenuNo(), 19);
    EXPECT_EQ(a.s.vm->Get_ItemNum(), 3);
    EXPECT_EQ(a.s.vm->Get_Item(1), QStringLiteral("Find(Slash)"));
    EXPECT_EQ(a.s.vm->Get_Item(2), QStringLiteral("Offered only"));

    // F1 on an entry reads what the action does.
    a.s.vm->Select_(3, true, true, false);
    a.s.vm->Help();
    EXPECT_EQ(a.s.said(), QStringList{line0(QStringLiteral("Ends the program."))});
    EXPECT_TRUE(a.viewer.viewers.isEmpty());

    // Enter runs the chosen action in the menu the action menu was opened from.
    a.s.vm->Select_(2, true, true, false);
    a.action.Entry(1, false);  // Enter itself is pending while the menu runs it
    a.s.vm->Entry(false, false, false);
    a.drain();
    EXPECT_EQ(a.s.vm->Get_MenuNo(), 0);
    EXPECT_EQ(a.beeps, 1);  // "Offered only" is not allowed by keys in the top menu
    EXPECT_FALSE(a.action.IsEntried(false));
    a.s.vm->Change_Menu(19);
    a.s.vm->Select_(1, true, true, false);
    a.action.Entry(1, false);
    a.s.vm->Entry(false, false, false);
    a.drain();
    EXPECT_EQ(a.s.vm->Get_MenuNo(), 0);
    EXPECT_EQ(a.action.Get_EntriedAction(), 2);
    EXPECT_EQ(a.takeCalls().last(), QStringLiteral("Entry(false,true,false)"));
}

TEST(CAction, AnEmptyActionMenuGoesBackAtOnce)
{
    ActionSession a;
    a.writeActionFile({actionRecord(QStringLiteral("Back"), QStringLiteral("NOT"), QStringLiteral("NOT;0"))});
    ASSERT_TRUE(a.start());
    a.action.Make_ActionMenu();
    EXPECT_EQ(a.action.Get_ActionMenuNum(), 0);
    a.s.vm->Change_Menu(19);
    EXPECT_EQ(a.s.vm->Get_MenuNo(), 0);
}

TEST(CAction, WithoutAnActionFileNothingIsAllowed)
{
    ActionSession a;
    QFile::remove(a.s.home.path(QStringLiteral("lang/ja/action.ja")));
    ASSERT_TRUE(a.start());
    for (int n = 1; n <= 126; ++n)
        EXPECT_FALSE(a.action.IsActionEnable(n, false)) << n;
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
    a.s.settings.Set_(61, QStringLiteral("1"));
    a.s.said();
    const auto press = [&](quint32 key) {
        a.action.Entry(98, false);
        a.action.Set_KeyInput(key, false, false, false);
        a.action.Go();
        a.drain();
    };
    press(36);  // Home: explained, not run
    EXPECT_TRUE(a.takeCalls().isEmpty());
    EXPECT_EQ(a.s.said(), QStringList{QStringLiteral("5\tAction 98≪11≫Action 98 does it")});
    EXPECT_TRUE(a.training.isActive());

    a.now += 4.875;
    press(36);
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Go_First()")});
    EXPECT_FALSE(a.training.isActive());

    a.now += 1.0;
    press(36);  // the repeat above cleared the last key: explained again
    EXPECT_TRUE(a.takeCalls().isEmpty());
    a.now += 5.0;
    press(36);  // too late for a repeat
    EXPECT_TRUE(a.takeCalls().isEmpty());
    EXPECT_EQ(a.s.said().filter(QRegularExpression(QStringLiteral("^5\t"))).size(), 2);
}

TEST(CAction, NavigationKeysRunAtOnceWhileTraining)
{
    ActionSession a;
    a.writeActionFile(everythingAllowed());
    ASSERT_TRUE(a.start());
    a.s.settings.Set_(61, QStringLiteral("1"));
    a.action.Entry(68, false);
    a.action.Set_KeyInput(40, false, false, false);  // Down
    a.action.Go();
    a.drain();
    EXPECT_EQ(a.takeCalls().size(), 2);
    EXPECT_FALSE(a.action.IsTrainingMarked());
    // Training off: every key runs at once.
    a.s.settings.Set_(61, QStringLiteral("0"));
    a.action.Entry(98, false);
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
    EXPECT_TRUE(a.action.Set_KeyInput(18, false, false, true));
    a.now += 0.1875;
    EXPECT_TRUE(a.action.IsContextMenuEnable(18, false, false));
    EXPECT_EQ(a.keys.events, (QStringList{QStringLiteral("9 down"), QStringLiteral("9 up")}));
    EXPECT_EQ(a.action.Get_EntriedAction(), 100);
    EXPECT_TRUE(a.action.IsBusy());
    a.drain();
    EXPECT_EQ(a.takeCalls(), QStringList{QStringLiteral("Go_ContextMenu()")});
    EXPECT_TRUE(a.action.IsContextDo());
    EXPECT_FALSE(a.action.IsContextDo());

    // A slow release, Alt with Ctrl, or a release without a press does nothing.
    a.keys.events.clear();
    a.now = 1002.0;
    a.action.Set_KeyInput(18, false, false, true);
    a.now = 1002.25;
    EXPECT_FALSE(a.action.IsContextMenuEnable(18, false, false));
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
    a.action.Set_KeyInput(70, false, false, true);  // Alt+F
    a.now += 0.05;
    EXPECT_FALSE(a.action.IsContextMenuEnable(18, false, false));
    EXPECT_TRUE(a.keys.events.isEmpty());
}

}  // namespace
