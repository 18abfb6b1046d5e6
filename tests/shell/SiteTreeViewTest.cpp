/*
 * Drives the site tree as a bare SiteTreeView and then inside a started form, where ShellRig owns
 * the form and ShellViewsProbe reaches its panes and handlers. A test changes a setting, the menu
 * or the selected site, calls the handler through the probe, and then compares selection, texts,
 * geometry or speech. Pane positions are compared in twips, so the expected sums hold whatever the
 * pixel density. Spoken lines come from rig.said(), which empties its collection, so a call before
 * the action under test discards what the setup said.
 */
#include "ShellViewTestSupport.h"

#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/SettingsStore.h"

#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(SiteTree, KeysNameTheSitesInOrder)
{
    SiteTreeView tree;
    tree.Set_Nodes({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    EXPECT_EQ(tree.NodeCount(), 2);
    // NodeKeyAt counts from 0 while the keys count from 1, so position 0 holds "n1" and the last
    // key of two nodes is "n2". That makes "n3" and "n0" below the nearest keys outside either
    // end, and both are refused with false.
    EXPECT_EQ(tree.NodeKeyAt(0), QStringLiteral("n1"));
    EXPECT_EQ(tree.NodeText(QStringLiteral("n2")), QStringLiteral("Beta"));
    EXPECT_FALSE(tree.Set_NodeText(QStringLiteral("n3"), QStringLiteral("x")));
    EXPECT_FALSE(tree.Select_Node(QStringLiteral("n0")));
    // The number is read as a whole, so "n12" is site 12 and not site 1. 0 stands for no site: a
    // wrong prefix and a prefix without digits both give it, which works because site numbers
    // start at 1.
    EXPECT_EQ(SiteTreeView::SiteOfKey(QStringLiteral("n12")), 12);
    EXPECT_EQ(SiteTreeView::SiteOfKey(QStringLiteral("x1")), 0);
    EXPECT_EQ(SiteTreeView::SiteOfKey(QStringLiteral("n")), 0);
    // Colours are given with red in the lowest byte and blue in the third, the reverse of QRgb.
    // 0x00800000 is therefore a half-bright blue, and 0x000000FF below is full red.
    // SetNodeForeColor takes the site number, so 1 colours topLevelItem(0).
    tree.SetBackground(0x00800000);
    EXPECT_EQ(tree.palette().color(QPalette::Base), QColor(0, 0, 0x80));
    tree.SetNodeForeColor(1, 0x000000FF);
    EXPECT_EQ(tree.topLevelItem(0)->foreground(0).color(), QColor(0xFF, 0, 0));
}

TEST(SiteTree, InitTreeBuildsOneNodePerSiteAndItsWidth)
{
    ShellRig rig({QStringLiteral("Alpha"), QStringLiteral("A much longer site name"), QStringLiteral("Gamma")});
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    p.initTree();
    EXPECT_EQ(p.tree().NodeCount(), 3);
    EXPECT_EQ(p.tree().NodeText(QStringLiteral("n2")), QStringLiteral("A much longer site name"));
    EXPECT_TRUE(p.tree().isVisibleTo(rig.form.get()));
    const int startWidth = p.treeWidth();
    ASSERT_GT(startWidth, 1000) << "the longest name measures more than the narrow tree";

    // The first site change through the tree's follow-up adds 1000 to the measured width.
    rig.vm().Change_Menu(Menu::SearchSites);
    // The selection moves in the view model alone; the tree catches up in updateTree, which is
    // what the next lines observe.
    rig.vm().Select_(2, true, true, false);
    p.updateTree(false);
    EXPECT_EQ(p.tree().SelectedKey(), QStringLiteral("n2"));
    EXPECT_EQ(p.treeWidth(), startWidth + 1000);
    // Comparing the key could not show a repeated selection, since it would stay "n2" either way.
    // The count does: unchanged after updateTree(false) on the same site, and up by two after two
    // calls with true.
    const int selects = p.tree().SelectCount();
    p.updateTree(false);
    EXPECT_EQ(p.tree().SelectCount(), selects) << "the same site is not selected again";
    p.updateTree(true);
    p.updateTree(true);
    EXPECT_EQ(p.tree().SelectCount(), selects + 2) << "renaming selects every time";
}

TEST(SiteTree, NoSitesLeaveAnEmptyTreeOfTheNarrowWidth)
{
    ShellRig rig(QStringList{});
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    p.initTree();
    EXPECT_EQ(p.tree().NodeCount(), 0);
    EXPECT_EQ(p.treeWidth(), 1000);
    // Site 0 must be harmless here, as an empty tree has no node that could be selected.
    p.updateCursorTree(0, true);
    EXPECT_TRUE(p.tree().SelectedKey().isEmpty());
}

TEST(SiteTree, VisibilityFollowsTheSiteTreeSettingAndTheReadingView)
{
    // "2" differs from "1" and "3" only in the reading view, where it hides the tree. Text that is
    // no known mode, such as "x", acts like "0" and hides it in both.
    struct Case {
        const char* mode;
        bool listShown;
        bool readingShown;
    } cases[] = {{"1", true, true}, {"2", true, false}, {"3", true, true}, {"0", false, false}, {"x", false, false}};
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    for (const Case& c : cases) {
        rig.setting(Option::SiteTree, QString::fromLatin1(c.mode));
        rig.vm().Change_Menu(Menu::SearchSites);
        // initTree runs again after each change of menu, because the expected visibility depends
        // on the setting and the menu together.
        p.initTree();
        EXPECT_EQ(p.tree().isVisibleTo(rig.form.get()), c.listShown) << c.mode;
        p.switchTreeView(0);
        EXPECT_EQ(p.splitter().isVisibleTo(rig.form.get()), c.listShown) << c.mode;
        rig.vm().Change_Menu(Menu::WebPage);
        p.initTree();
        EXPECT_EQ(p.tree().isVisibleTo(rig.form.get()), c.readingShown) << c.mode;
        if (!c.readingShown) {
            // A hidden tree takes neither new texts nor a new selection.
            p.tree().Set_NodeText(QStringLiteral("n1"), QStringLiteral("old"));
            // Both ways of updating are tried, for one site and with 0, and then a selection.
            // "old" differs from the site's real name, so it would be overwritten if any of these
            // calls still wrote to the hidden tree.
            p.updateNode(1, false);
            p.updateNode(0, true);
            p.updateCursorTree(1, true);
            EXPECT_EQ(p.tree().NodeText(QStringLiteral("n1")), QStringLiteral("old"));
            EXPECT_TRUE(p.tree().SelectedKey().isEmpty());
            // The message box spans the window but for two left offsets.
            p.switchTreeView(0);
            EXPECT_EQ(p.twips("Text_Msg").x(), 60);
            EXPECT_EQ(p.twips("Text_Msg").width(), p.innerWidth() - 120);
        }
        // Each mode starts from the top menu, so the reading view of the previous case does not
        // carry over.
        rig.vm().Change_Menu(Menu::Top);
    }
}

TEST(SiteTree, SwitchTreeViewLaysOutTreeSplitterAndPanes)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    // The form is made about 10000 twips wide so that the 8000 asked for below exceeds seven
    // tenths of it. The inner width is read only after this resize, since all the expected sums
    // are built on it.
    rig.form->resize(qRound(10000 / p.twipsPerPixel()), rig.form->height());
    const int S = p.innerWidth();
    p.switchTreeView(8000);
    // With S = 10000, W is 7000. The tree starts at 60 and ends at 7060, the splitter takes 120 up
    // to 7180, which is W + 180, and the right pane is 10000 - 7000 - 240 = 2760 wide. It ends at
    // 9940, leaving 60 free on the right as on the left.
    const int W = qRound(0.7 * S);
    EXPECT_EQ(p.twips("TreeView_Board").width(), W) << "a tree wider than 7/10 of the window is cut";
    EXPECT_EQ(p.twips("Text_Msg").x(), W + 180);
    EXPECT_EQ(p.twips("Text_Msg").width(), S - W - 240);
    EXPECT_EQ(p.twips("Frame_List").x(), W + 180);
    EXPECT_EQ(p.twips("Frame_List").width(), S - W - 240);
    EXPECT_EQ(p.twips("Image_Splitter"), QRect(60 + W, p.twips("TreeView_Board").y(), 120, p.twips("TreeView_Board").height()));
    const QRect set = p.twips("Picture_Set");
    // Picture_Set is aligned by its right edge, so its own width does not enter the comparison.
    EXPECT_EQ(set.x() + set.width(), p.twips("Frame_List").x() + p.twips("Frame_List").width());
    p.switchTreeView(2000);
    EXPECT_EQ(p.twips("TreeView_Board").width(), 2000);
    p.switchTreeView(0);
    EXPECT_EQ(p.twips("TreeView_Board").width(), 2000) << "0 keeps the width";
    // The list fills its frame.
    EXPECT_EQ(p.list().geometry(), QRect(QPoint(0, 0), p.list().parentWidget()->size()));
}

TEST(SiteTree, ANarrowTreeWidensWhileItHasTheFocus)
{
    ShellRig rig({QStringLiteral("A rather long site name for the tree")});
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    for (const char* mode : {"3", "1"}) {
        rig.setting(Option::SiteTree, QString::fromLatin1(mode));
        p.initTree();
        // The width is set back to 1000 for each mode, so that losing the focus has a known narrow
        // width to return to.
        p.switchTreeView(1000);
        p.treeFocus(true);
        // The widened tree takes its measured width but stays under the same seven-tenths limit
        // that switchTreeView applies. Only mode "3" widens; in mode "1" the focus changes
        // nothing.
        const int wide = qMin(p.treeWidth(), qRound(0.7 * p.innerWidth()));
        EXPECT_EQ(p.twips("TreeView_Board").width(), mode[0] == '3' ? wide : 1000) << mode;
        p.treeFocus(false);
        EXPECT_EQ(p.twips("TreeView_Board").width(), 1000) << mode;
    }
    // While the splitter is dragged the focus changes leave the width alone.
    rig.setting(Option::SiteTree, QStringLiteral("3"));
    p.splitterDown();
    p.treeFocus(true);
    EXPECT_EQ(p.twips("TreeView_Board").width(), 1000);
    p.splitterUp();
}

TEST(SiteTree, DraggingTheSplitterStopsAThousandTwipsFromEitherSide)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    p.switchTreeView(2000);
    // Moves are counted from where the splitter stood when pressed, not from the bar's latest
    // place. With the tree at 2000 the splitter lies at 60 + 2000 = 2060, so a move of 3000 - 2060
    // = 940 puts the bar at 3000 even after it has been at the far right.
    const int left = p.twips("Image_Splitter").x();
    p.splitterDown();
    EXPECT_TRUE(p.dragBar().isVisibleTo(rig.form.get()));
    EXPECT_TRUE(p.splitterDrag());
    // Unlimited, this would put the bar at -5000; it stops at 1000 instead.
    p.splitterMove(-left - 5000);
    EXPECT_EQ(p.twips("Picture_Splitter").x(), 1000);
    p.splitterMove(100000);
    EXPECT_EQ(p.twips("Picture_Splitter").x(), p.innerWidth() - 1000);
    p.splitterMove(3000 - left);
    EXPECT_EQ(p.twips("Picture_Splitter").x(), 3000);
    p.splitterUp();
    EXPECT_FALSE(p.dragBar().isVisibleTo(rig.form.get()));
    EXPECT_FALSE(p.splitterDrag());
    // The tree's width changes on release, and it takes the bar's x as it is, without subtracting
    // the 60 of the left margin.
    EXPECT_EQ(p.twips("TreeView_Board").width(), 3000);
}

TEST(SiteTree, TheTreesPlaceIsKeptAtExitAndComesBackAtTheNextStart)
{
    int exits = 0;
    const auto oldExit = MainForm::s_exit;
    // The exit is counted instead of ending the test process. The guard is declared before the
    // rig, so the rig is destroyed first and its form still finds the counting function if it
    // exits on the way down.
    MainForm::s_exit = [&exits](int) { ++exits; };
    const auto restore = qScopeGuard([&] { MainForm::s_exit = oldExit; });
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.setting(Option::SiteTree, QStringLiteral("1"));
    p.switchTreeView(3000);
    const QRect tree = p.twips("TreeView_Board");
    ASSERT_EQ(tree.width(), 3000);
    // The flag is set first and the tick then carries the end through; exactly one exit must
    // result before the stored values are looked at.
    rig.form->Set_EmergencyEnd();
    p.tick();
    ASSERT_EQ(exits, 1);
    platform::SettingsStore& store = platform::settingsStore();
    const QString section = QStringLiteral("FormLocation\\TreeView");
    EXPECT_EQ(store.getSetting(QStringLiteral("ferlane"), section, QStringLiteral("Width")), QStringLiteral("3000"));
    EXPECT_EQ(store.getSetting(QStringLiteral("ferlane"), section, QStringLiteral("Left")), QString::number(tree.x()));

    ASSERT_TRUE(rig.restart());
    // The probe is fetched anew after a restart, because p was taken from the rig before it.
    EXPECT_EQ(rig.probe().twips("TreeView_Board").width(), 3000);
    // A width that is no size at all is not taken.
    store.saveSetting(QStringLiteral("ferlane"), section, QStringLiteral("Width"), QStringLiteral("-20"));
    ASSERT_TRUE(rig.restart());
    EXPECT_GT(rig.probe().twips("TreeView_Board").width(), 0);
}

TEST(SiteTree, ARightClickOnANodeSpeaksTheSiteAndOpensTheActionMenu)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    p.initTree();
    rig.vm().Change_Menu(Menu::SearchSites);
    rig.said();
    // nodeClick is given only the node's key, so the right button has to be reported beforehand
    // for the click to open the menu.
    p.treeRightDown();
    EXPECT_TRUE(WithPopup([&] { p.nodeClick(QStringLiteral("n2")); }, [](QMenu& menu) { menu.close(); }));
    EXPECT_EQ(rig.vm().Get_SiteIdx(), 2);
    EXPECT_EQ(rig.vm().Get_MenuNo(), Menu::SearchSites) << "the site is not entered";
    EXPECT_EQ(p.tree().SelectedKey(), QStringLiteral("n2"));
    // The site's name, then the pop-up menu opening on its first action (not the cancel item),
    // and closed without a choice, the site the user is back on.
    const QStringList said = rig.said();
    // The checks below count back from the end, which would run out of range with fewer than three
    // lines.
    ASSERT_GE(said.size(), 3);
    EXPECT_EQ(said.at(said.size() - 3), QStringLiteral("0\tBeta search"));
    // The first action's own caption is left open; it is enough that neither the cancel entry nor
    // the cancelled message was spoken there.
    EXPECT_NE(said.at(said.size() - 2), QStringLiteral("0\t") + fixtureString(Caption::CancelMenuEntry));
    EXPECT_NE(said.at(said.size() - 2), QStringLiteral("0\t") + fixtureString(Caption::Cancelled));
    EXPECT_EQ(said.last(), QStringLiteral("0\t2  Beta search"));
}

TEST(SiteTree, ALeftClickOnANodeEntersTheSiteAndSpeaksWhereItWent)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    p.initTree();
    rig.vm().Change_Menu(Menu::SearchSites);
    rig.said();
    // The click goes to the viewport because visualItemRect gives viewport coordinates. Item 2 is
    // the third node, hence site 3 below.
    QTest::mouseClick(p.tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                      p.tree().visualItemRect(p.tree().topLevelItem(2)).center());
    rig.settle();
    const QStringList said = rig.said();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last(), QStringLiteral("0\t") + rig.vm().Get_Text());
    EXPECT_EQ(rig.vm().Get_SiteIdx(), 3);
    // A busy menu ignores the click.
    rig.vm().Set_MenuFix(true);
    p.nodeClick(QStringLiteral("n1"));
    // The lines of the first click were already taken above, so silence here belongs to the
    // ignored click alone.
    EXPECT_TRUE(rig.said().isEmpty());
    rig.vm().Set_MenuFix(false);
}

}  // namespace
}  // namespace shell
