/*
 * Starts the main form in a rig and checks where its controls lie, what they show, and which
 * colours, fonts and focus they get. Each test builds its own rig, stores settings or changes the
 * menu, then calls a layout step through the probe, such as switchFontSize(), formResize() or
 * tick(), and reads the result. Positions from twips() are in twips, while font metrics and widget
 * heights are in pixels, so checks that mix them convert with twipsPerPixel(). Entering and
 * leaving the reading view takes a tick() after the menu and the readable flag are set.
 */
#include "ShellViewTestSupport.h"

#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "web/CMessageData.h"

#include <QFontInfo>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(Layout, ControlsStartWhereTheyBelong)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    EXPECT_EQ(p.twips("Picture1"), QRect(45, 30, 2505, 345));
    EXPECT_EQ(p.twips("Label4"), QRect(2580, 30, 7200, 345));
    EXPECT_EQ(p.twips("DigitalD_Read"), QRect(3105, 75, 735, 240));
    EXPECT_EQ(p.twips("DigitalD_Total"), QRect(4470, 75, 735, 240));
    EXPECT_EQ(p.twips("Command_STD3"), QRect(8001, 75, 840, 270));
    // The button captions are consecutive entries of the string table, so button 0 shows entry 64
    // and button 4 entry 68.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.button(i)->text(), fixtureString(64 + i)) << i;
    EXPECT_EQ(p.button(3)->toolTip(), fixtureString(Caption::TipPreviousUnread));
    EXPECT_EQ(p.labelSel().text(), fixtureString(Caption::ItemColumn));
    EXPECT_EQ(p.labelTotal().text(), fixtureString(Caption::TotalColumn));
}

TEST(Layout, TheToolbarPushesTreeAndMessageBoxDown)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.setting(Option::TextToolbar, QStringLiteral("1"));
    rig.setting(Option::SiteTree, QStringLiteral("1"));
    p.switchFontSize();
    const QRect bar = p.twips("Sundrell");
    EXPECT_TRUE(p.toolbar().isVisibleTo(rig.form.get()));
    // The top row ends at 30 + 345 = 375 twips, and the bar starts 30 below that.
    EXPECT_EQ(bar.y(), 405);
    EXPECT_EQ(bar.x(), 45);
    EXPECT_EQ(bar.width(), p.innerWidth());
    EXPECT_EQ(p.toolbar().Get_Count(), 8) << "one button per function key";
    const int T = p.toolbar().HeightTwips();
    EXPECT_GT(T, 0);
    // The panes start 45 twips under the bar, whose height T is measured instead of fixed. With
    // the bar hidden T drops out, which leaves 405 + 45 = 450.
    EXPECT_EQ(p.twips("TreeView_Board").y(), 405 + T + 45);
    EXPECT_EQ(p.twips("Text_Msg").y(), 405 + T + 45);

    // Off: hidden, the buttons stay as they were, and the panes start below the bar's old top.
    rig.setting(Option::TextToolbar, QStringLiteral("0"));
    p.switchFontSize();
    EXPECT_FALSE(p.toolbar().isVisibleTo(rig.form.get()));
    EXPECT_EQ(p.toolbar().Get_Count(), 8);
    EXPECT_EQ(p.twips("TreeView_Board").y(), 405 + 45);
}

TEST(Layout, OutsideReadingTheMessageBoxIsOneLineAboveTheList)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.setting(Option::FontSize, QStringLiteral("26"));
    rig.setting(Option::TextToolbar, QStringLiteral("0"));
    rig.setting(Option::SiteTree, QStringLiteral("1"));
    p.switchFontSize();
    EXPECT_EQ(p.text().font().pointSize(), 26);
    EXPECT_EQ(p.list().font().pointSize(), 26);
    EXPECT_EQ(p.tree().font().pointSize(), 26);
    // One line in pixels at the new font size. The probe and the form's MenuHost side must both
    // report it, and the box height is the same value in twips: at 15 twips a pixel, a 40-pixel
    // line would make 600.
    const int line = QFontMetrics(p.text().font()).lineSpacing();
    EXPECT_EQ(p.textHeight(), line);
    EXPECT_EQ(static_cast<MenuHost&>(*rig.form).Get_TextHeight(), line);
    const QRect msg = p.twips("Text_Msg");
    const QRect frame = p.twips("Frame_List");
    const QRect tree = p.twips("TreeView_Board");
    EXPECT_EQ(msg.height(), qRound(p.twipsPerPixel() * line));
    EXPECT_EQ(frame.y(), msg.y() + msg.height() + 45);
    // Lower edges are worked out as y + height because QRect::bottom() gives one less than that.
    EXPECT_EQ(frame.y() + frame.height(), p.innerHeight() - 45);
    EXPECT_EQ(tree.y() + tree.height(), p.innerHeight() - 45);
    // The tree's left offset counts twice and the 45-twip gap three times: an inner width of 9000
    // with a tree 1000 wide at x 60 would leave 9000 - 1000 - 120 - 135 = 7745.
    EXPECT_EQ(msg.width(), p.innerWidth() - tree.width() - 2 * tree.x() - 3 * 45);
    EXPECT_EQ(frame.width(), msg.width());
    const QRect set = p.twips("Picture_Set");
    EXPECT_EQ(set.x() + set.width(), frame.x() + frame.width());
}

TEST(Layout, InReadingTheMessageBoxReachesTheBottomAndTheListStays)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.setting(Option::TextToolbar, QStringLiteral("0"));
    p.switchFontSize();
    const QRect frameBefore = p.twips("Frame_List");
    // Only the menu changes here, with no tick(), so this covers the font-size path alone: the box
    // grows to the bottom while the list's frame keeps its top.
    rig.vm().Change_Menu(Menu::WebPage);
    p.switchFontSize();
    const QRect msg = p.twips("Text_Msg");
    EXPECT_EQ(msg.y() + msg.height(), p.innerHeight() - 45);
    EXPECT_EQ(p.twips("Frame_List").y(), frameBefore.y());
}

// A text of a few lines open for reading, the caret left at its end with a selection.
void OpenReading(ShellRig& rig)
{
    // The document is filled before the menu changes, and its own text then goes into the message
    // box. The form enters the reading view only at the caller's next tick().
    VoiceMenu& vm = rig.vm();
    QString url;
    vm.Document().InitInstance(QStringLiteral("Title"), QStringLiteral("One\r\nTwo\r\nThree\r\nFour"), url, false);
    vm.Change_Menu(Menu::WebPage);
    vm.Set_Readable(true);
    rig.form->Set_MessageText(vm.Document().Get_OrgMessagesText(false));
    ShellViewsProbe p = rig.probe();
    QTextCursor c = p.text().textCursor();
    // The selection covers the last two characters, so a test can tell whether entering the view
    // moves the caret to 0 and drops the selection. textCursor() returns a copy, which is why it
    // has to be set back.
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 2);
    p.text().setTextCursor(c);
}

TEST(Layout, TheReadingViewTakesTheListsPlaceFromTheTopOfTheTextAndGivesItBack)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.setting(Option::TextToolbar, QStringLiteral("0"));
    rig.setting(Option::SiteTree, QStringLiteral("1"));
    p.switchFontSize();
    // Both places are noted before reading starts, since the reading view must span from the top
    // of the message box to the bottom of the list's frame.
    const QRect frameList = p.twips("Frame_List");
    const QRect msgList = p.twips("Text_Msg");

    OpenReading(rig);
    p.tick();
    ASSERT_TRUE(p.inReadView());
    EXPECT_FALSE(p.list().isVisibleTo(rig.form.get()));
    QRect msg = p.twips("Text_Msg");
    EXPECT_EQ(msg.y(), msgList.y());
    EXPECT_EQ(msg.y() + msg.height(), frameList.y() + frameList.height());
    EXPECT_EQ(p.text().textCursor().position(), 0);
    EXPECT_FALSE(p.text().textCursor().hasSelection());

    rig.vm().Change_Menu(Menu::Top);
    rig.vm().Set_Readable(false);
    p.tick();
    ASSERT_FALSE(p.inReadView());
    EXPECT_TRUE(p.list().isVisibleTo(rig.form.get()));
    msg = p.twips("Text_Msg");
    const QRect frame = p.twips("Frame_List");
    EXPECT_EQ(msg.height(), qRound(p.twipsPerPixel() * p.textHeight()));
    // The tree's left offset above the list, the logo's below it.
    EXPECT_EQ(frame.y(), 60 + msg.y() + msg.height());
    EXPECT_EQ(frame.y() + frame.height(), p.innerHeight() - 45);
    // Compared in pixels, widget to widget: the list must fill its frame again and not keep an
    // older height.
    EXPECT_EQ(p.list().height(), rig.form->findChild<QWidget*>(QStringLiteral("Frame_List"))->height());

    // A second round leaves everything where the first left it.
    OpenReading(rig);
    // This round is compared with the end of the first, not with the places before reading:
    // leaving the view puts 60 twips above the list, where switchFontSize() puts 45.
    p.tick();
    rig.vm().Change_Menu(Menu::Top);
    rig.vm().Set_Readable(false);
    p.tick();
    EXPECT_EQ(p.twips("Text_Msg"), msg);
    EXPECT_EQ(p.twips("Frame_List"), frame);
}

TEST(Layout, LeavingTheReadingViewTheListTakesTheFocusFromAWideTree)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.form->activateWindow();
    // A widget has the focus only in the active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(waitUntil([&] { return rig.form->isActiveWindow(); }));
    rig.setting(Option::SiteTree, QStringLiteral("3"));
    p.initTree();
    OpenReading(rig);
    p.tick();
    EXPECT_TRUE(p.text().hasFocus());
    p.tree().setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return p.tree().hasFocus(); }));
    // The tree has to be wider than 1000 at this point, or the last check could not show that it
    // shrank.
    ASSERT_GT(p.treeWidth(), 1000);
    EXPECT_EQ(p.twips("TreeView_Board").width(), p.treeWidth());
    rig.vm().Change_Menu(Menu::Top);
    rig.vm().Set_Readable(false);
    p.tick();
    // The tree only keeps its width while it has the focus, which goes to the list.
    EXPECT_TRUE(p.list().hasFocus());
    EXPECT_EQ(p.twips("TreeView_Board").width(), 1000);
}

TEST(Layout, MinimizingStoresNothingAndMaximizingStoresOne)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    // 7 is a value none of the window states below stores, so any write while minimized would
    // show.
    rig.setting(Option::WindowState, QStringLiteral("7"));
    const QRect msg = p.twips("Text_Msg");
    rig.form->showMinimized();
    rig.settle();
    // A platform may not carry out the minimizing, in which case this part is passed over and the
    // normal and maximized states are still checked.
    if (rig.form->isMinimized()) {
        p.formResize();
        EXPECT_EQ(GlobalDef::g_Settings->Get_(Option::WindowState), QStringLiteral("7"));
        EXPECT_EQ(p.twips("Text_Msg"), msg);
    }
    rig.form->showNormal();
    rig.settle();
    p.formResize();
    EXPECT_EQ(GlobalDef::g_Settings->Get_(Option::WindowState), QStringLiteral("0"));
    rig.form->showMaximized();
    rig.settle();
    ASSERT_TRUE(rig.form->isMaximized());
    p.formResize();
    EXPECT_EQ(GlobalDef::g_Settings->Get_(Option::WindowState), QStringLiteral("1"));
}

TEST(Layout, ColourSchemesColourMessageBoxListAndTree)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    p.initTree();
    rig.setting(Option::ColourScheme, QStringLiteral("1"));
    p.switchColor();
    EXPECT_EQ(p.text().palette().color(QPalette::Base), QColor(0, 0, 0x80));
    EXPECT_EQ(p.text().palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(p.list().palette().color(QPalette::Base), QColor(0, 0, 0x80));
    EXPECT_EQ(p.tree().palette().color(QPalette::Base), QColor(0, 0, 0x80));

    // Free colours: 0x00BBGGRR.
    rig.setting(Option::ColourScheme, QStringLiteral("3"));
    // The settings hold decimal text: 0xFF is stored as "255" and its low byte is red, while
    // 0xFF00 is stored as "65280" and gives green.
    rig.setting(Option::TextColour, QString::number(0x000000FF));
    rig.setting(Option::BackgroundColour, QString::number(0x0000FF00));
    p.switchColor();
    EXPECT_EQ(p.text().palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_EQ(p.list().palette().color(QPalette::Base), QColor(0, 0xFF, 0));

    // A colour type that is not a number leaves every colour as it was.
    rig.setting(Option::ColourScheme, QStringLiteral("blue"));
    p.switchColor();
    EXPECT_EQ(p.list().palette().color(QPalette::Base), QColor(0, 0xFF, 0));
}

TEST(Layout, TheFontNameGoesToMessageBoxListAndTree)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.setting(Option::Font, QStringLiteral("DejaVu Serif"));
    p.switchFont();
    // family() gives the name that was asked for, not the font Qt finds for it, so the check holds
    // even where this font is not installed.
    EXPECT_EQ(p.text().font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(p.list().font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(p.tree().font().family(), QStringLiteral("DejaVu Serif"));
}

TEST(Layout, AVerySmallWindowKeepsItsControlsUsable)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.form->resize(20, 20);
    rig.settle();
    p.formResize();
    EXPECT_GE(p.twips("Text_Msg").width(), 0);
    EXPECT_GE(p.twips("Frame_List").height(), 0);
    // The limit is converted to pixels and loosened by one for rounding: at 15 twips a pixel, 1000
    // twips round to 67, and 66 is accepted.
    EXPECT_GE(rig.form->width(), qRound(1000 / p.twipsPerPixel()) - 1) << "the window is at least 1000 twips wide";
}

}  // namespace
}  // namespace shell
