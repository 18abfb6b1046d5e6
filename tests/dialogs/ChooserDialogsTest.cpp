/*
 * Drives the file chooser and the path entry dialog with real keys and clicks, and checks what
 * they speak and what they leave in the GlobalDef result variables. A small folder tree is made
 * for every test; a dialog is initialized, then run modally while a callback sends the input. The
 * chooser works through timers, so each callback first waits for the introduction and then lets an
 * action finish before the next input. Results are mostly read after the modal run has ended,
 * since confirming or leaving is what settles them.
 */
#include "DialogFixture.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/FileSelectDlg.h"
#include "dialogs/MultiSelector.h"
#include "platform/SettingsStore.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Gives the tests a tree with one folder, docs, holding readme.txt, and one file, one.txt, beside
// it. The key sequences depend on this content: the first Down reaches docs and End reaches
// one.txt, so another entry here would shift them.
class ChooserDialogsTest : public DialogTest {
protected:
    ChooserDialogsTest()
    {
        home.writeFile(QStringLiteral("tree/docs/readme.txt"), "x");
        home.writeFile(QStringLiteral("tree/one.txt"), "x");
        root = home.path(QStringLiteral("tree"));
        settings.Set_(Option::ClickWait, QStringLiteral("1"));
    }
    // Waits until the chooser has listed its folder and said its introduction.
    static bool ready(MultiSelector& chooser)
    {
        // Called before the first input, because the list and its introduction are not there as
        // soon as the dialog shows.
        return waitUntil([&] { return chooser.Model().intro_spoken; });
    }
    // Waits until every key sent has done its work: no action, click or typed number is left
    // for the chooser's timers (a key pressed meanwhile would be passed over).
    static bool idle(MultiSelector& chooser)
    {
        const MultiSelectorModel& m = chooser.Model();
        // All three have to be clear together: the action under way, the actions still queued and
        // a number typed but not yet acted on. Checking one alone could let the next key through
        // too early.
        return waitUntil([&] { return m.action_code == 0 && m.Queue_Empty() && m.typed_number == 0; });
    }
    static bool closed(QWidget& dialog)
    {
        return waitUntil([&] { return !dialog.isVisible(); });
    }
    // The full path of the tree; expected results are put together from it.
    QString root;
};

// One run of keys and the result it must leave. An empty result differs from "-": empty means the
// user confirmed with nothing chosen, "-" means nothing was written. With a limit of 1 the first
// chosen file closes the chooser, while 0 lets it stay open.
struct ChooserCase {
    const char* name;
    std::vector<int> keys;  // Qt keys; negative: with Shift
    QString result;         // relative to the tree; "-" for untouched
    int count;
    int limit = 1;
};

TEST_F(ChooserDialogsTest, ChooserKeysChooseConfirmOrLeave)
{
    const std::vector<ChooserCase> cases = {
        {"Enter on a file chooses and confirms", {Qt::Key_End, Qt::Key_Return}, QStringLiteral("one.txt"), 1},
        {"Shift+Right chooses; the limit confirms", {Qt::Key_End, -Qt::Key_Right}, QStringLiteral("one.txt"), 1},
        {"Right into the folder, then Enter on its file", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return},
         QStringLiteral("docs/readme.txt"), 1},
        {"Esc writes nothing", {Qt::Key_End, Qt::Key_Escape}, QStringLiteral("-"), 0},
        {"Tab to the empty chosen list and Enter confirms empty", {Qt::Key_Tab, Qt::Key_Return}, QString(), 0, 0},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The result variables are global, so each case clears what the one before it left.
        GlobalDef::g_SelectResult.clear();
        GlobalDef::g_SelectCount = 0;
        MultiSelector chooser;
        chooser.Initialize(QStringLiteral("choose"), 0, root, 0, c.limit);
        // The mark is set after Initialize, so that whatever is found later was written while the
        // dialog ran. If it still stands at the end, the chooser wrote nothing.
        GlobalDef::g_SelectResult = QStringLiteral("-");
        runModal(chooser, [&] {
            // An assertion that fails in here leaves only this callback; the checks after runModal
            // are still made.
            ASSERT_TRUE(ready(chooser));
            for (int k : c.keys) {
                // A negative number carries Shift: -Qt::Key_Right is sent as Right with the Shift
                // modifier.
                key(std::abs(k), k < 0 ? Qt::ShiftModifier : Qt::NoModifier);
                ASSERT_TRUE(idle(chooser));
            }
            EXPECT_TRUE(closed(chooser));
        });
        // "docs/readme.txt" becomes the tree's path, a slash and that name, while "-" and the
        // empty result are compared as they are.
        const QString expected = c.result == QLatin1String("-") ? c.result
                                 : c.result.isEmpty()          ? QString()
                                                               : root + QLatin1Char('/') + c.result;
        EXPECT_EQ(GlobalDef::g_SelectResult, expected);
        // Leaving with Esc and confirming an empty list both give a count of 0; only the result
        // above tells them apart.
        EXPECT_EQ(GlobalDef::g_SelectCount, c.count);
    }
}

TEST_F(ChooserDialogsTest, ChooserSpeaksTheIntroductionAndTheEntries)
{
    MultiSelector chooser;
    chooser.Initialize(QStringLiteral("choose"), 0, root, 0, 0);
    runModal(chooser, [&] {
        ASSERT_TRUE(ready(chooser));
        const QStringList intro = spoken();
        ASSERT_FALSE(intro.isEmpty());
        // Only the last line is compared, so other lines may be spoken before the introduction.
        // The folder's full path is part of the sentence.
        EXPECT_EQ(intro.last(), QStringLiteral("choose") + e(Caption::FileWord) + e(Caption::ChoiceSuffix) + e(Caption::SelectorHelp) + e(Caption::FileWord) + e(Caption::CurrentFolderIs) + root + e(Caption::SelectorHelpEnd));
        key(Qt::Key_Down);
        // The introduction was taken by the earlier call of spoken(), so this list must hold the
        // one new line: the entry's number, its name and the word for a folder.
        EXPECT_EQ(spoken(), QStringList{QStringLiteral("1 docs") + e(Caption::FolderWord)});
        key(Qt::Key_3);
        // The typed digit waits for more digits until a timer acts on it, and Esc pressed in that
        // time would be passed over.
        ASSERT_TRUE(idle(chooser));
        key(Qt::Key_Escape);
        EXPECT_TRUE(closed(chooser));
    });
}

TEST_F(ChooserDialogsTest, TabAndShiftTabSpeakTheListTheyMoveToOnce)
{
    MultiSelector chooser;
    chooser.Initialize(QStringLiteral("choose"), 0, root, 0, 0);
    // Nothing has been chosen, so the list is announced with 0 entries.
    const QString chosenList = e(Caption::ChosenListComma) + QStringLiteral("0") + e(Caption::EntriesWord);
    QStringList heard;
    // Waits until a line starting with `text` has been heard and the key's action has run.
    const auto hear = [&](const QString& text) {
        // Lines are gathered into heard over all polls, not compared one poll at a time, so that
        // the counts at the end see everything that was said.
        return waitUntil([&] {
            heard += spoken();
            return chooser.Model().action_code == 0 &&
                   std::any_of(heard.cbegin(), heard.cend(), [&](const QString& s) { return s.startsWith(text); });
        });
    };
    runModal(chooser, [&] {
        ASSERT_TRUE(hear(QStringLiteral("choose")));
        // Drops the introduction, so that the counts below cover the two moves alone.
        heard.clear();
        key(Qt::Key_Tab);
        ASSERT_TRUE(hear(chosenList));
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(hear(e(Caption::CandidatePrefix)));
        // heard is not cleared between Tab and Shift+Tab, so an announcement repeated at either
        // move brings a count to 2 and fails here.
        EXPECT_EQ(heard.count(chosenList), 1) << heard.join(QLatin1Char('|')).toStdString();
        // The candidate line is matched by its beginning, because the rest of it depends on the
        // list.
        EXPECT_EQ(std::count_if(heard.cbegin(), heard.cend(), [&](const QString& s) { return s.startsWith(e(Caption::CandidatePrefix)); }), 1)
            << heard.join(QLatin1Char('|')).toStdString();
        key(Qt::Key_Escape);
        EXPECT_TRUE(closed(chooser));
    });
}

TEST_F(ChooserDialogsTest, ClickGoesIntoAFolderAndDoubleClickChooses)
{
    GlobalDef::g_SelectResult.clear();
    MultiSelector chooser;
    chooser.Initialize(QStringLiteral("choose"), 0, root, 0, 1);
    runModal(chooser, [&] {
        ASSERT_TRUE(ready(chooser));
        QListWidget* list = chooser.List_Candidate();
        // Entries are shown with a number in front, as in "1 docs", so the row is found by the end
        // of its text.
        auto rowOf = [list](const QString& name) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().endsWith(name))
                    return i;
            return -1;
        };
        // A double click is sent as two plain clicks on the same point with no wait between them.
        // The point is worked out once beforehand, so the second click does not follow a list that
        // has changed.
        auto click = [list](int row, int times) {
            const QPoint at = list->visualItemRect(list->item(row)).center();
            for (int i = 0; i < times; ++i)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        click(rowOf(QStringLiteral("docs")), 1);
        // Going into the folder happens only after the click's timer has run; reading the model at
        // once would still show the old folder.
        ASSERT_TRUE(idle(chooser));
        EXPECT_EQ(chooser.Model().current_folder, root + QStringLiteral("/docs"));
        // The list now shows the content of docs. The limit of 1 makes the chosen file close the
        // chooser without a further key.
        click(rowOf(QStringLiteral("readme.txt")), 2);
        EXPECT_TRUE(closed(chooser));
    });
    EXPECT_EQ(GlobalDef::g_SelectResult, root + QStringLiteral("/docs/readme.txt"));
}

TEST_F(ChooserDialogsTest, RightClickMenusSpeakTheirItemsAndActOnTheClickedEntry)
{
    // The text spoken for the first menu item, which the first Down reaches.
    const QString cancel = QStringLiteral("\uff77\uff6c\uff9d\uff7e\uff99");
    GlobalDef::g_SelectResult.clear();
    MultiSelector chooser;
    chooser.Initialize(QStringLiteral("choose"), 0, root, 0, 0);
    GlobalDef::g_SelectResult = QStringLiteral("-");
    runModal(chooser, [&] {
        ASSERT_TRUE(ready(chooser));
        // Right-clicks the row's line, then answers the menu that comes up with the keys;
        // gives the menu's name and whether the pull-down flag was up meanwhile.
        auto popup = [&](QListWidget* list, const QString& name, const std::vector<int>& keys) {
            int row = -1;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().endsWith(name))
                    row = i;
            EXPECT_GE(row, 0) << name.toStdString();
            // The empty name given back also fails the caller's comparison, and no click is sent
            // to a row that is not there.
            if (row < 0)
                return QString();
            QString shown;
            // The answer is queued before the click, because a menu can hold the click call until
            // it closes. The references stay valid since the wait further down keeps this function
            // from returning while the menu is up.
            QTimer::singleShot(0, [&] {
                QMenu* menu = nullptr;
                const bool up = waitUntil([&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && menu->isVisible();
                });
                if (!up || !menu)
                    return;
                // The suffix turns the flag into part of the compared name, so every call of popup
                // checks the pull-down flag without a line of its own.
                shown = menu->objectName() + (GlobalDef::g_PulldownOpen ? QString() : QStringLiteral(" (flag down)"));
                for (int k : keys)
                    QTest::keyClick(menu, static_cast<Qt::Key>(k));
                // A menu the keys did not close would keep the keyboard and make the wait below
                // run out.
                if (menu->isVisible())
                    menu->close();
            });
            QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                              list->visualItemRect(list->item(row)).center());
            EXPECT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); }));
            // The window manager gives the dialog its activation back once a menu has closed.
            QApplication::setActiveWindow(&chooser);
            list->setFocus(Qt::PopupFocusReason);
            // Later keys go to the focused widget of the active window, so the test goes on only
            // when the list has the focus again.
            EXPECT_TRUE(waitUntil([&] { return chooser.isActiveWindow() && list->hasFocus(); }));
            return shown;
        };
        QListWidget* candidates = chooser.List_Candidate();
        // Empties the list of spoken lines, so that what is read after the menu comes from the
        // menu.
        spoken();
        // A folder offers to go in; the items are spoken as the cursor moves over them.
        EXPECT_EQ(popup(candidates, QStringLiteral("docs"), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}),
                  QStringLiteral("menuCandidateGo"));
        // Taken once and kept, since a second call would no longer give these lines.
        const QStringList said = spoken();
        EXPECT_TRUE(said.contains(cancel));
        EXPECT_TRUE(said.contains(QStringLiteral("\u3053\u3053\u306b\u5165\u308b")));
        EXPECT_EQ(chooser.Model().current_folder, root + QStringLiteral("/docs"));
        // Together with the check inside popup this covers both sides: the flag is up while the
        // menu shows and down once it has gone.
        EXPECT_FALSE(GlobalDef::g_PulldownOpen);
        // Cancel and Esc leave the file unchosen; the second item chooses it.
        EXPECT_EQ(popup(candidates, QStringLiteral("readme.txt"), {Qt::Key_Down, Qt::Key_Return}),
                  QStringLiteral("menuCandidateSelect"));
        EXPECT_EQ(popup(candidates, QStringLiteral("readme.txt"), {Qt::Key_Escape}), QStringLiteral("menuCandidateSelect"));
        // Covers both menus before it, the one left through the cancel item and the one left with
        // Esc.
        EXPECT_TRUE(chooser.Model().paths.isEmpty());
        EXPECT_EQ(popup(candidates, QStringLiteral("readme.txt"), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}),
                  QStringLiteral("menuCandidateSelect"));
        EXPECT_TRUE(spoken().contains(QStringLiteral("\u9078\u629e")));
        // The limit is 0 here, so choosing the file adds it to the paths and the chooser stays
        // open for the next menu.
        EXPECT_EQ(chooser.Model().paths, QStringList{root + QStringLiteral("/docs/readme.txt")});
        // In the chosen list the menu removes the clicked line.
        EXPECT_EQ(popup(chooser.List_Selected(), QStringLiteral("readme.txt"), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}),
                  QStringLiteral("menuSelectedDelete"));
        EXPECT_TRUE(chooser.Model().paths.isEmpty());
        key(Qt::Key_Escape);
        EXPECT_TRUE(closed(chooser));
    });
    // A file was chosen and removed again before Esc, and still nothing may have been written to
    // the result.
    EXPECT_EQ(GlobalDef::g_SelectResult, QStringLiteral("-"));
}

// What is typed into the path entry, the key that ends the dialog and the result it must leave.
struct PathCase {
    const char* name;
    QString typed;
    int key;
    QString result;
};

TEST_F(ChooserDialogsTest, PathEntryTakesOffOneTrailingSeparatorAndArmsCancel)
{
    const std::vector<PathCase> cases = {
        {"C:\\temp\\ loses its backslash", QStringLiteral("C:\\temp\\"), Qt::Key_Return, QStringLiteral("C:\\temp")},
        {"C:\\ becomes C:", QStringLiteral("C:\\"), Qt::Key_Return, QStringLiteral("C:")},
        {"C:\\\\ keeps one", QStringLiteral("C:\\\\"), Qt::Key_Return, QStringLiteral("C:\\")},
        {"/usr/bin/ loses its slash", QStringLiteral("/usr/bin/"), Qt::Key_Return, QStringLiteral("/usr/bin")},
        {"the root stays the root", QStringLiteral("/"), Qt::Key_Return, QStringLiteral("/")},
        {"empty stays empty", QString(), Qt::Key_Return, QString()},
        {"cancel typed comes back as typed", QStringLiteral("Cancel"), Qt::Key_Return, QStringLiteral("Cancel")},
        {"Esc leaves cancel", QStringLiteral("/x"), Qt::Key_Escape, GlobalDef::kCancel},
    };
    // One dialog serves all cases, so this also checks that Initialize makes it ready for use
    // again after it was confirmed.
    FileSelectDlg dialog;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects this word, so a dialog that leaves the result alone is noticed.
        GlobalDef::g_FileSelectResult = QStringLiteral("before");
        dialog.Initialize(QStringLiteral("Viewer"), QStringLiteral("the program"), QStringLiteral("pick it"), 0);
        // The text is set before the dialog runs, because the announcement checked below ends with
        // the content of the box.
        dialog.Text_Msg()->setText(c.typed);
        runModal(dialog, [&] {
            EXPECT_EQ(spoken(), QStringList{QStringLiteral("Viewer") + e(Caption::PartSeparator) + QStringLiteral("the program") + e(Caption::PartSeparator) +
                                            table.Get_AtFocus(121, CStringTable::TextBox) + c.typed});
            key(c.key);
        });
        EXPECT_EQ(GlobalDef::g_FileSelectResult, c.result);
    }
}

TEST_F(ChooserDialogsTest, BrowseFetchesAPathAndALaterFocusDoesNotRearmCancel)
{
    // The saved path is where the chooser opened by the browse button starts, so that End and
    // Return in it give one.txt of this tree.
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"), QStringLiteral("CurrentPath"), root);
    FileSelectDlg dialog;
    dialog.Initialize(QStringLiteral("Viewer"), QStringLiteral("c"), QStringLiteral("pick"), 0);
    runModal(dialog, [&] {
        // Has to be set before Space is pressed, since the chooser then runs inside that key press
        // and nothing after it is reached until the chooser closes.
        onNextModal([&](DialogFrame& next) {
            auto* chooser = qobject_cast<MultiSelector*>(&next);
            ASSERT_TRUE(chooser);
            ASSERT_TRUE(ready(*chooser));
            key(Qt::Key_End);
            ASSERT_TRUE(idle(*chooser));
            key(Qt::Key_Return);
            EXPECT_TRUE(closed(*chooser));
        });
        key(Qt::Key_Tab);
        EXPECT_EQ(spoken().last(), table.Get_AtFocus(119, CStringTable::Button));
        key(Qt::Key_Space);
        EXPECT_EQ(dialog.Text_Msg()->text(), root + QStringLiteral("/one.txt"));
        // The chosen path has only been put into the text box. Until the entry itself is confirmed
        // the result stays at cancel, so leaving now would still count as leaving.
        EXPECT_EQ(GlobalDef::g_FileSelectResult, GlobalDef::kCancel);
        // The focus comes back to the text box after the chooser. Return is sent only then, and
        // the result checked at the end must be the path and not cancel.
        EXPECT_TRUE(waitUntil([&] { return dialog.Text_Msg()->hasFocus(); }));
        key(Qt::Key_Return);
    });
    EXPECT_EQ(GlobalDef::g_FileSelectResult, root + QStringLiteral("/one.txt"));
}

}  // namespace
