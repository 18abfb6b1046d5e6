/*
 * Checks how PulldownSpeech reads out the menus of the dialogs on its stack: a push puts a dialog
 * on top, only the top one is listened to, and a pop hands over to the one below. The tests open
 * menus, emit hovered signals in place of a mouse and compare the recorded lines, each made of a
 * number, a tab and the text. PulldownSpeech is a single shared instance and works with the global
 * speech, string-table and g_PulldownOpen variables, so the fixture sets these up and clears them
 * around each test.
 */
#include "shell/PulldownSpeech.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "tests/support/RecordingSpeech.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this through the argument's type, so it must stand in the global namespace
// beside QString and not inside shell. Failed comparisons then show readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace shell {
namespace {

// Two dialogs with a menu each, speech recorded, the fixture caption ("≪N≫") loaded.
class PulldownSpeechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The caption file must exist before InitInstance() loads the table, and its language has
        // to agree with the locale member, which is already set when SetUp() runs.
        home.writeFixtureCaption(QStringLiteral("ja"));
        strings.InitInstance();
        GlobalDef::g_StringTable = &strings;
        GlobalDef::g_Speech = &speech;
        GlobalDef::g_PulldownOpen = false;
        for (QDialog* d : {&a, &b}) {
            auto* menu = new QMenu(d);
            // The entries cover different cases: an access key in brackets, a checked item, a
            // disabled one, a separator and an item without text.
            menu->addAction(QStringLiteral("Copy(&C)"));
            QAction* checked = menu->addAction(QStringLiteral("Word wrap"));
            checked->setCheckable(true);
            checked->setChecked(true);
            menu->addAction(QStringLiteral("Ctrl++"))->setEnabled(false);
            menu->addSeparator();
            menu->addAction(QString());
            menus.append(menu);
        }
    }
    void TearDown() override
    {
        // The shared instance outlives the fixture, so dialogs left on its stack would be dangling
        // pointers in the next test.
        while (PulldownSpeech::Instance().Count() > 0)
            PulldownSpeech::Instance().Pop_DialogHook();
        // The globals point at members of this fixture and have to be cleared before those are
        // destroyed.
        GlobalDef::g_Speech = nullptr;
        GlobalDef::g_StringTable = nullptr;
        GlobalDef::g_PulldownOpen = false;
    }
    // Opens the dialog's menu (which highlights its first item), moves over every further
    // item, and closes it.
    void walk(int dialog)
    {
        QMenu* menu = menus[dialog];
        // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        // Sampled here because closing the menu clears the flag again.
        openWhileShown = GlobalDef::g_PulldownOpen;
        // The first item is left out because opening the menu has already spoken it.
        for (QAction* action : menu->actions().mid(1))
            emit menu->hovered(action);
        menu->close();
        QApplication::processEvents();
    }
    QStringList said()
    {
        // Hands out the lines and empties the recorder, so each call returns only what was said
        // since the one before.
        QStringList out = speech.spoken;
        speech.spoken.clear();
        return out;
    }

    TempHome home;
    ScopedEnv locale{"LC_ALL", QByteArray("ja_JP.UTF-8")};
    CStringTable strings;
    RecordingSpeech speech;
    QDialog a;
    QDialog b;
    QList<QMenu*> menus;
    bool openWhileShown = false;
};

TEST_F(PulldownSpeechTest, TheTopDialogsMenuItemsAreSpokenAndTheFlagKept)
{
    PulldownSpeech::Instance().Push_DialogHook(&a);
    walk(0);
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(GlobalDef::g_PulldownOpen) << "closing the menu clears the flag";
    // Five actions give four lines, as the separator and the item without text yield just one
    // between them. "Copy(&C)" loses its mark, the checked item gains the caption for checked, and
    // the disabled "Ctrl++" is spelled out and starts with 5 instead of 0.
    EXPECT_EQ(said(), (QStringList{QStringLiteral("0\tCopy(C)"), QStringLiteral("0\tWord wrap ") + fixtureString(Caption::Checked),
                                   QStringLiteral("5\tCtrlPlusPlus"), QStringLiteral("0\tMenu")}));
}

TEST_F(PulldownSpeechTest, OnlyTheTopDialogSpeaksUntilItGoes)
{
    PulldownSpeech& hook = PulldownSpeech::Instance();
    hook.Push_DialogHook(&a);
    hook.Push_DialogHook(&b);
    EXPECT_EQ(hook.Count(), 2);
    EXPECT_EQ(hook.Top(), &b);
    walk(0);
    EXPECT_TRUE(said().isEmpty()) << "the dialog below is not listened to";
    // For a dialog below the top even the open flag stays down, not just the speech.
    EXPECT_FALSE(openWhileShown);
    walk(1);
    EXPECT_EQ(said().size(), 4);
    hook.Pop_DialogHook();
    EXPECT_EQ(hook.Top(), &a);
    walk(0);
    EXPECT_EQ(said().size(), 4) << "A speaks again once B is gone";
    hook.Pop_DialogHook();
    EXPECT_EQ(hook.Count(), 0);
    walk(0);
    EXPECT_TRUE(said().isEmpty());
    hook.Pop_DialogHook();
    EXPECT_EQ(hook.Count(), 0) << "a pop with an empty stack does nothing";
}

TEST_F(PulldownSpeechTest, SubMenusAndMenuBarsOfTheDialogSpeakToo)
{
    auto* bar = new QMenuBar(&a);
    QMenu* file = bar->addMenu(QStringLiteral("File(&F)"));
    // This sub-menu has no title, so its entry in the File menu is announced as "PopupMenu".
    QMenu* sub = file->addMenu(QString());
    QAction* deep = sub->addAction(QStringLiteral("Deep"));
    PulldownSpeech::Instance().Push_DialogHook(&a);
    emit bar->hovered(file->menuAction());
    file->popup(QPoint(5, 5));
    sub->popup(QPoint(50, 5));
    QApplication::processEvents();
    EXPECT_TRUE(GlobalDef::g_PulldownOpen);
    emit sub->hovered(deep);
    emit file->hovered(sub->menuAction());
    // Closed from the inside out: the flag must hold until the last open menu has gone, not fall
    // with the first one that closes.
    sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(GlobalDef::g_PulldownOpen) << "the first menu is still open";
    file->close();
    QApplication::processEvents();
    EXPECT_FALSE(GlobalDef::g_PulldownOpen);
    // Each menu opens on its first item: the sub-menu's item (left closed), then "Deep"; the
    // items moved to after that are spoken as they are highlighted.
    const QStringList heard = said();
    ASSERT_GE(heard.size(), 4);
    // The bar gives "File(F)", the File menu opens on its untitled sub-menu, and that opens on
    // "Deep". Later lines may vary in number, so beyond these only the last is compared.
    EXPECT_EQ(heard.mid(0, 3), (QStringList{QStringLiteral("0\tFile(F)"), QStringLiteral("0\tPopupMenu"),
                                            QStringLiteral("0\tDeep")}));
    EXPECT_EQ(heard.last(), QStringLiteral("0\tPopupMenu"));
}

TEST_F(PulldownSpeechTest, AMenuOpensOnItsFirstEnabledItemReadWithoutAccessKeyMarksOrShortcuts)
{
    // A text box's own menu, as Qt builds it: "&" marks, a tab and the shortcut.
    auto* menu = new QMenu(&a);
    // Disabled and followed by a separator, so opening the menu has to pass over both and start at
    // "Select All". A disabled item is still spoken when it is hovered, as the fixture's menu
    // shows.
    menu->addAction(QStringLiteral("&Undo\tCtrl+Z"))->setEnabled(false);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select &All\tCtrl+A"));
    // A doubled mark stands for a real ampersand, so one of the two must remain in the spoken
    // text.
    QAction* amp = menu->addAction(QStringLiteral("Fish && chips"));
    QAction* caption = menu->addAction(QStringLiteral("Copy(&C)"));
    PulldownSpeech::Instance().Push_DialogHook(&a);
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(said(), QStringList{QStringLiteral("0\tSelect All")});
    emit menu->hovered(amp);
    emit menu->hovered(caption);
    menu->close();
    QApplication::processEvents();
    EXPECT_EQ(said(), (QStringList{QStringLiteral("0\tFish & chips"), QStringLiteral("0\tCopy(C)")}));
}

}  // namespace
}  // namespace shell
