/*
 * Checks how queued mouse presses, held as small integer codes, turn into menu actions, first on
 * bare functions and then through the main window. The early tests hand ClickActions and
 * InterpretClicks a FakeContext, so the outcome depends on the menu, previous menu and line type
 * set there. The window tests start a ShellRig, send Qt mouse events to the list or text viewport,
 * read the queued count and row through the probe, and call interpretClicks by hand instead of
 * waiting for the timer. Calling rig.said() empties the collected speech, so tests call it once
 * just before the step they listen to. Tests on reading text need OpenText first, and a settled
 * layout before a pointer position is computed.
 */
#include "ShellViewTestSupport.h"

#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "shell/ClickInterpreter.h"
#include "shell/KeyInput.h"
#include "web/CMessageData.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace shell {
namespace {

// The voice menu and the action table as the interpreter sees them; only the listed actions are
// allowed.
class FakeContext final : public ClickContext {
public:
    // Menus 13 to 15 are the reading ones here; menu 16, used below for finds, falls outside and
    // behaves as a list.
    bool InReadMenu() const override { return menu >= 13 && menu <= 15; }
    int MenuNo() const override { return menu; }
    int PrevMenuNo() const override { return prev; }
    int RefreshCurrentLine() override
    {
        // Counted so that a test can show one interpretation reads the line once, however many
        // candidates it tries.
        ++lineReads;
        return lineType;
    }
    void ResetDetailedReading() override { ++resets; }
    void SelectRow(int row, bool speak) override { selected.append(QStringLiteral("%1%2").arg(row).arg(speak ? "+speak" : "")); }
    bool EntryAction(int action) override
    {
        // Recorded before the check, so refused candidates show up in the list too, in the order
        // they were tried.
        tried.push_back(action);
        // An empty list allows everything. With {8}, action 11 is refused and 8 is entered.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), action) == allowed.end())
            return false;
        entered = action;
        return true;
    }

    // Menu 0 lies outside the reading range, so an unchanged context acts as a list with no
    // special line under the cursor.
    int menu = 0;
    int prev = 0;
    int lineType = 0;
    int lineReads = 0;
    int resets = 0;
    std::vector<int> allowed;
    std::vector<int> tried;
    int entered = 0;
    QStringList selected;
};

// One row of the table: the codes in the order they were pressed, the state they meet, and the
// candidate actions in the order they are to be tried.
struct PressCase {
    const char* name;
    std::vector<int> codes;
    int menu;
    int prev;
    int lineType;
    std::vector<int> actions;
};

TEST(ClickInterpreter, PressesBecomeTheirActions)
{
    // The last digit of a code is the key or button, 10 is added for Shift and 100 for Ctrl, so
    // 115 is Ctrl+Shift with key 5. The same code can give different actions by menu and line
    // type: 15 opens a link on line type 101, but is a plain Enter on line type 2.
    const PressCase cases[] = {
        {"Enter twice is the special command", {5, 5}, 0, 0, 0, {7}},
        {"Esc twice goes to the top", {6, 6}, 0, 0, 0, {6}},
        {"Left twice, not reversed, is the special command", {1, 1}, 0, 0, 0, {7}},
        {"Left twice, reversed, goes to the top", {2, 2}, 0, 0, 0, {6}},
        {"Esc then Enter is the Esc alone", {6, 5}, 0, 0, 0, {5}},
        {"Enter then Esc is Enter alone", {5, 6}, 3, 0, 0, {3}},
        {"Enter on a link line reads its action", {5}, 14, 0, 1, {11, 8}},
        {"Enter on an attachment line", {5}, 13, 0, 200, {11, 8}},
        {"Enter on a plain line enters", {5}, 14, 0, 0, {3}},
        {"Forward key on a link line enters", {1}, 14, 0, 1, {1}},
        {"Shift+Enter on a link opens it", {15}, 15, 0, 101, {12}},
        {"Ctrl+Shift+Enter on a link opens it outside", {115}, 14, 0, 1, {13}},
        {"Shift+Enter on a mail line is Enter", {15}, 14, 0, 2, {3}},
        {"Shift+Enter in the site list searches all", {15}, 1, 0, 0, {34}},
        {"Shift+Enter in the bookmarks searches all", {15}, 2, 0, 0, {34}},
        {"Shift+Enter in finds over the sites searches all", {15}, 16, 1, 0, {34}},
        {"Shift+Enter in the favourites opens the bookmark", {15}, 4, 0, 0, {53}},
        {"Shift+Enter in finds over the favourites", {15}, 16, 4, 0, {53}},
        {"Ctrl+Shift+Enter in the favourites", {115}, 4, 0, 0, {54}},
        {"Ctrl+Enter elsewhere is Enter", {105}, 0, 0, 0, {3}},
        {"Forward key outside reading enters", {1}, 0, 0, 0, {1}},
        {"Back key goes back", {2}, 14, 0, 1, {5}},
        {"Middle click goes back", {6}, 0, 0, 0, {5}},
        {"A code of another digit means nothing", {3}, 0, 0, 0, {}},
        {"Nothing queued means nothing", {}, 0, 0, 0, {}},
    };
    for (const PressCase& c : cases) {
        FakeContext context;
        context.menu = c.menu;
        context.prev = c.prev;
        context.lineType = c.lineType;
        // ClickActions takes two codes and a count, so an absent code goes in as 0 and the count
        // says how many are real: {5} becomes 5, 0 and count 1.
        const int first = c.codes.size() > 0 ? c.codes[0] : 0;
        const int second = c.codes.size() > 1 ? c.codes[1] : 0;
        EXPECT_EQ(ClickActions(first, second, int(c.codes.size()), context), c.actions) << c.name;
    }
}

TEST(ClickInterpreter, TheFirstAllowedCandidateIsEnteredAndTheQueueEmptied)
{
    // Code 5 in menu 14 on line type 1 has the candidates 11 and 8, as in the table above.
    // Allowing 8 alone forces the interpreter past a refusal.
    FakeContext context;
    context.menu = 14;
    context.lineType = 1;
    context.allowed = {8};
    ClickQueue queue;
    queue.Push(5);
    // Row 0 means that no row was clicked, because items count from 1.
    int row = 0;
    InterpretClicks(queue, row, context);
    EXPECT_EQ(context.tried, (std::vector<int>{11, 8}));
    EXPECT_EQ(context.entered, 8);
    EXPECT_EQ(queue.Count(), 0);
    // Two candidates were tried, yet the reset and the line read happen once per interpretation,
    // not once per candidate.
    EXPECT_EQ(context.resets, 1);
    EXPECT_EQ(context.lineReads, 1);
}

TEST(ClickInterpreter, TheClickedRowIsSelectedSilentlyInListsAndSpokenInTexts)
{
    // Menu 0 stands for a list and 14 for a text; the press and the row are the same, so the menu
    // alone decides whether the row is spoken.
    for (int menu : {0, 14}) {
        FakeContext context;
        context.menu = menu;
        ClickQueue queue;
        queue.Push(5);
        int row = 3;
        InterpretClicks(queue, row, context);
        // The row is passed by reference and cleared after use, so a later press that names no row
        // does not select this one again.
        EXPECT_EQ(row, 0);
        EXPECT_EQ(context.selected, QStringList{menu == 14 ? QStringLiteral("3+speak") : QStringLiteral("3")});
    }
}

TEST(ClickInterpreter, AFloodOfClicksStopsTheCountAtTheQueueSize)
{
    // The count once rose past 32767 and wrapped; now it stops at the queue's size and the
    // press still reads as a double one.
    ClickQueue queue;
    // 70000 is beyond the range of both a signed and an unsigned 16-bit counter, so a count that
    // wrapped could not end at the capacity by luck.
    for (int i = 0; i < 70000; ++i)
        queue.Push(5);
    EXPECT_EQ(queue.Count(), ClickQueue::kCapacity);
    FakeContext context;
    int row = 0;
    InterpretClicks(queue, row, context);
    // Action 7 is what two presses of code 5 mean in the table, so a full queue is read like a
    // pair.
    EXPECT_EQ(context.entered, 7);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(ClickInterpreter, InitialLetterSearchWrapsAndTakesDigitsAndThePad)
{
    // Items count from 1; the empty entry at index 0 only fills the place so that list positions
    // equal item numbers.
    const QStringList letters = {QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                                 QStringLiteral("3"), QStringLiteral("c")};
    // QStringList::value gives an empty string for an index out of range, so a search running past
    // the end would find no match rather than crash.
    auto of = [&](int i) { return letters.value(i); };
    // The second argument is the current item and the search begins after it: from 1 the next "a"
    // is item 3, although item 1 matches as well.
    EXPECT_EQ(FindItemByInitial(Vk::A, 1, 5, of), 3);
    EXPECT_EQ(FindItemByInitial(Vk::A, 3, 5, of), 1) << "the second pass starts at item 1";
    EXPECT_EQ(FindItemByInitial(Vk::A + 2, 5, 5, of), 5) << "past the last item the search starts at 1";
    // The digit row and the number pad have different key codes but must both reach the item
    // starting with "3".
    EXPECT_EQ(FindItemByInitial(Vk::Key0 + 3, 0, 5, of), 4);
    EXPECT_EQ(FindItemByInitial(Vk::Numpad0 + 3, 0, 5, of), 4);
    EXPECT_EQ(FindItemByInitial(Vk::A + 25, 0, 5, of), 0) << "no item has z";
    EXPECT_EQ(FindItemByInitial(Vk::Space, 0, 5, of), 0) << "a key without a character";
    EXPECT_EQ(FindItemByInitial(Vk::A, 0, 0, of), 0) << "an empty list";
}

TEST(ClickInterpreter, PulldownItemTextsAreSpoken)
{
    // The ampersand is dropped in the bracketed form "(&C)" but kept in "Save &As", and each plus
    // sign becomes the word Plus so that a shortcut can be heard.
    EXPECT_EQ(PulldownSpeechText(QStringLiteral("Copy(&C)")), QStringLiteral("Copy(C)"));
    EXPECT_EQ(PulldownSpeechText(QStringLiteral("Ctrl++")), QStringLiteral("CtrlPlusPlus"));
    EXPECT_EQ(PulldownSpeechText(QStringLiteral("Save &As")), QStringLiteral("Save &As"));
}

// ---- the main window ------------------------------------------------------------------------

QPoint RowCentre(ItemListView& list, int row)
{
    // Model rows count from 0 while clickRow and the menu count from 1, so row 2 here is item 3
    // there. The rectangle is in viewport coordinates, which is why the clicks are sent to the
    // viewport and not to the list itself.
    return list.visualRect(list.model()->index(row, 1)).center();
}

TEST(ClickInterpreter, ALeftClickOnTheListSelectsTheRowThenEntersIt)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    // Row 2 is clicked below, so a third item has to exist.
    ASSERT_GE(rig.vm().Get_ItemNum(), 3);
    const int menu = rig.vm().Get_MenuNo();
    rig.said();
    // The click just queues its code and notes the row; the menu stays where it is until
    // interpretClicks runs.
    QTest::mouseClick(p.list().viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(p.list(), 2));
    EXPECT_EQ(p.clickCount(), 1);
    EXPECT_EQ(p.clickRow(), 3);
    p.interpretClicks();
    // Entering an item has to finish before the menu number and the speech can be compared.
    ASSERT_TRUE(rig.settleAction());
    EXPECT_EQ(p.clickCount(), 0);
    EXPECT_EQ(p.clickRow(), 0);
    // Item 3 was entered: the menu moved on and what was said came from the new place.
    EXPECT_NE(rig.vm().Get_MenuNo(), menu);
    EXPECT_FALSE(rig.said().isEmpty());
}

TEST(ClickInterpreter, ADoubleClickOnTheListSelectsTheRowOnceAndAsksTheSpecialCommand)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    const int menu = rig.vm().Get_MenuNo();
    // A double click is a press and release, then the double-click press and its release.
    QTest::mouseClick(p.list().viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(p.list(), 2));
    QTest::mouseDClick(p.list().viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(p.list(), 2));
    // Both presses are counted, but they share one remembered row.
    EXPECT_EQ(p.clickCount(), 2);
    EXPECT_EQ(p.clickRow(), 3);
    rig.said();
    p.interpretClicks();
    rig.settle();
    // Selecting the row is separate from entering it: the index moves to 3 while the menu number
    // stays the same.
    EXPECT_EQ(rig.vm().Get_Index(), 3);
    EXPECT_EQ(rig.vm().Get_MenuNo(), menu) << "the item is not entered";
    EXPECT_EQ(p.clickCount(), 0);
}

TEST(ClickInterpreter, ModifiersAndTheMiddleButtonQueueTheirCodes)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    // The timer would take the first code away; the queue is read before it fires.
    QTest::mouseClick(p.list().viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      RowCentre(p.list(), 1));
    QTest::mouseClick(p.list().viewport(), Qt::MiddleButton, Qt::NoModifier, RowCentre(p.list(), 1));
    // Nothing may process events between the clicks and this check, or the count could already be
    // smaller.
    EXPECT_EQ(p.clickCount(), 2);
    EXPECT_EQ(p.clickRow(), 2);
}

TEST(ClickInterpreter, ARightClickSelectsSilentlyAndOpensTheActionMenu)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.said();
    QStringList shown;
    ASSERT_TRUE(WithPopup(
        [&] { QTest::mouseClick(p.list().viewport(), Qt::RightButton, Qt::NoModifier, RowCentre(p.list(), 2)); },
        [&](QMenu& menu) {
            // The texts are copied while the menu is open, since the checks run after it has
            // closed.
            for (QAction* a : menu.actions())
                shown.append(a->text());
            // Closing without triggering an entry is what leads to the second spoken line below,
            // the row the user returns to.
            menu.close();
        }));
    EXPECT_EQ(rig.vm().Get_Index(), 3);
    EXPECT_EQ(p.counterRead().DisplayGlyph(0) >= 0, true);
    // The row is selected without speech; the pop-up menu opens on its first action, and closed
    // without a choice it says the row the user is back on.
    ASSERT_GE(shown.size(), 2);
    // What is said carries its line type and a tab in front; the item itself is its number, two
    // spaces and its text.
    EXPECT_EQ(rig.said(), (QStringList{QStringLiteral("0\t") + shown.first(),
                                       QStringLiteral("0\t3  ") + rig.vm().Get_Item(3)}));
    // The actions the action table offers in this menu, each with its key, then the cancel item:
    // the exit is offered everywhere, the first-entry jump only to the keys.
    EXPECT_NE(shown.first(), fixtureString(Caption::CancelMenuEntry));
    EXPECT_EQ(shown.last(), fixtureString(Caption::CancelMenuEntry));
    // Menu entries are built as the action's name followed by its key in brackets, so the expected
    // texts are put together from parameters 1 and 7 in the same way.
    const CAction& action = p.action();
    EXPECT_TRUE(shown.contains(action.Get_Param(Action::Exit, 1) + QLatin1Char('(') + action.Get_Param(Action::Exit, 7) + QLatin1Char(')')))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shown.contains(action.Get_Param(Action::FirstEntry, 1) + QLatin1Char('(') + action.Get_Param(Action::FirstEntry, 7) + QLatin1Char(')')));
    // A right click must not queue a code, or a later interpretation would act on the row as
    // though it had been pressed with the left button.
    EXPECT_EQ(p.clickCount(), 0);
}

TEST(ClickInterpreter, ClicksAreIgnoredWhileTheMenuIsBusy)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    // The flag has to be set before the click, because a busy menu drops the press at once instead
    // of queueing it for later.
    rig.vm().Set_MenuFix(true);
    QTest::mouseClick(p.list().viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(p.list(), 1));
    EXPECT_EQ(p.clickCount(), 0);
    // Put back so that the rig ends in its normal state.
    rig.vm().Set_MenuFix(false);
}

TEST(ClickInterpreter, PulldownHookEventsAreSpokenWithTheirLineType)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.said();
    // The flag in the second argument turns line type 0 into 5. An empty text is not spoken at
    // all, so three calls leave two lines.
    p.pulldown(QStringLiteral("Copy(&C)"), false);
    p.pulldown(QStringLiteral("Ctrl++"), true);
    p.pulldown(QString(), false);
    EXPECT_EQ(rig.said(), (QStringList{QStringLiteral("0\tCopy(C)"), QStringLiteral("5\tCtrlPlusPlus")}));
}

TEST(ClickInterpreter, TheLetterSearchOfTheWindowFindsTheNextItemByItsReading)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    rig.vm().Change_Menu(Menu::SearchSites);
    rig.vm().Set_Index(1);
    // Alpha, Beta search, Gamma.
    EXPECT_EQ(p.findByInitial(Vk::A + ('g' - 'a')), 3);
    EXPECT_EQ(p.findByInitial(Vk::A + ('b' - 'a')), 2);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// A plain text open for reading in the message box.
void OpenText(ShellRig& rig,
              const QString& text = QStringLiteral("First line here\r\nSecond line here\r\nThird line here\r\nFourth line"))
{
    // The document must be filled first, because the text box is loaded from it. The menu change
    // and the readable flag put the window in reading state, and the tick at the end brings up the
    // reading view.
    VoiceMenu& vm = rig.vm();
    QString url;
    vm.Document().InitInstance(QStringLiteral("Title"), text, url, false);
    vm.Change_Menu(Menu::WebPage);
    vm.Set_Readable(true);
    rig.form->Set_MessageText(vm.Document().Get_OrgMessagesText(false));
    // The window shows it in the reading view from the next main tick on.
    rig.probe().tick();
}

// A page's document goes into the text view a piece at a time; what the view holds is what the
// whole text gives it: the same text and blocks, every block where the text has it, the cursor
// at the start and no undo step.
TEST(TextView, ADocumentShownInPiecesIsTheDocumentShownWhole)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    QString text;
    // Every seventh line is followed by an empty one, so blocks without text are compared too. A
    // line takes about 50 characters, so 200000 of them make roughly 4000 lines and over 500 empty
    // ones, which is why more than 4000 blocks are required below.
    for (int i = 1; text.size() < 200000; ++i)
        text += QStringLiteral("Line %1 of a long page, with a few more words.\r\n%2").arg(i).arg(i % 7 == 0 ? QStringLiteral("\r\n") : QString());
    OpenText(rig, text);
    const CMessageData& doc = rig.vm().Document();
    const QString whole = doc.Get_OrgMessagesText(false);
    // Setting the whole text in one call gives the reference that the piecewise version is
    // measured against.
    rig.form->Set_MessageText(whole);
    const QString shownWhole = p.text().toPlainText();
    const int blocks = p.text().document()->blockCount();
    ASSERT_GT(blocks, 4000);
    QList<int> offsets;
    // The offset is taken one character into each block. A block's length includes its separator,
    // so an empty block has length 1 and is measured at its start instead.
    for (QTextBlock b = p.text().document()->begin(); b.isValid(); b = b.next())
        offsets.append(p.documentOffset(b.position() + (b.length() > 1 ? 1 : 0)));
    // Other text goes in between, so the second half cannot pass on content left over from the
    // first.
    rig.form->Set_MessageText(QStringLiteral("Something else"));
    rig.form->Set_MessageDocument(doc);
    EXPECT_EQ(p.text().toPlainText(), shownWhole);
    // This has to stop the test on a mismatch, because the loop below uses the block number as an
    // index into offsets.
    ASSERT_EQ(p.text().document()->blockCount(), blocks);
    int k = 0;
    for (QTextBlock b = p.text().document()->begin(); b.isValid(); b = b.next(), ++k)
        ASSERT_EQ(p.documentOffset(b.position() + (b.length() > 1 ? 1 : 0)), offsets[k]) << "block " << k;
    EXPECT_EQ(p.text().textCursor().position(), 0);
    EXPECT_FALSE(p.text().document()->isUndoAvailable());
    EXPECT_FALSE(p.text().document()->isRedoAvailable());
}

TEST(ClickInterpreter, ALeftClickInTheTextMakesTheClickedLineCurrentAndSpeaksIt)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    OpenText(rig);
    // The font size changes the layout, so it is applied and settled before cursorRect is asked
    // where a line lies.
    p.switchFontSize();
    rig.settle();
    QTextCursor c = p.text().textCursor();
    c.movePosition(QTextCursor::Start);
    // Down moves by laid-out lines, which match the lines of the text as long as none of them
    // wraps.
    c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 2);
    const QPoint at = p.text().cursorRect(c).center();
    const int expected = rig.vm().Document().Get_Index_fromPos(c.position(), false);
    rig.said();
    QTest::mouseClick(p.text().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(p.clickCount(), 1);
    EXPECT_EQ(p.clickRow(), expected);
    // The click leaves a bare caret; a selection would have two different ends.
    EXPECT_EQ(p.text().textCursor().selectionStart(), p.text().textCursor().selectionEnd());
    p.interpretClicks();
    rig.settle();
    EXPECT_EQ(rig.vm().Get_Index(), expected);
    const QStringList said = rig.said();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.first().contains(QStringLiteral("Third line here"))) << said.first().toStdString();
}

// The text box keeps a line break as one character where the document counts CR LF as two:
// a click far down a long text must still land on the line under the pointer.
TEST(ClickInterpreter, AClickFarDownALongTextLandsOnTheLineUnderThePointer)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    VoiceMenu& vm = rig.vm();
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("Line number %1 of the text.").arg(i);
    OpenText(rig, lines.join(QStringLiteral("\r\n")));
    p.switchFontSize();
    rig.settle();
    // Each line of the document is one block of the text box.
    ASSERT_EQ(p.text().document()->blockCount(), vm.Document().Get_MessageMaxNum());
    // Reading a box position as a document offset would land one character early for each line
    // break before it. At block 3 that is 3 characters, and the caret 3 into the line would still
    // hit it; at blocks 24 and 41 it would fall on an earlier line.
    for (const int block : {3, 24, 41}) {
        const QTextBlock shown = p.text().document()->findBlockByNumber(block);
        ASSERT_TRUE(shown.text().startsWith(QStringLiteral("Line number"))) << shown.text().toStdString();
        QTextCursor c(shown);
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        p.text().setTextCursor(c);
        // cursorRect is relative to the viewport, so a line far down must be scrolled into view
        // first or the click would miss the widget's visible part.
        p.text().ensureCursorVisible();
        rig.settle();
        const QPoint at = p.text().cursorRect(c).center();
        rig.said();
        QTest::mouseClick(p.text().viewport(), Qt::LeftButton, Qt::NoModifier, at);
        p.interpretClicks();
        rig.settle();
        EXPECT_EQ(vm.Document().Get_Index(), block + 1);
        const QString said = rig.said().join(QStringLiteral("|"));
        EXPECT_TRUE(said.contains(shown.text())) << block << ": " << said.toStdString();
    }
}

TEST(ClickInterpreter, ARightClickInTheTextSelectsTheLineAndOpensTheActionMenu)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    OpenText(rig);
    p.switchFontSize();
    rig.settle();
    QTextCursor c = p.text().textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 1);
    const QPoint at = p.text().cursorRect(c).center();
    rig.said();
    EXPECT_TRUE(WithPopup([&] { QTest::mouseClick(p.text().viewport(), Qt::RightButton, Qt::NoModifier, at); },
                          [](QMenu& menu) { menu.close(); }));
    // The caret went where the pointer was, and its line became the current one.
    const int caret = p.text().textCursor().position();
    // The click hits the middle of the caret's rectangle, on the border between two characters, so
    // the position on either side of it is accepted.
    EXPECT_GE(caret, c.position());
    EXPECT_LE(caret, c.position() + 1);
    EXPECT_GE(rig.vm().Get_Index(), rig.vm().Document().Get_Index_fromPos(caret, true));
    // The action menu's rules see the clicked line.
    EXPECT_TRUE(GlobalDef::g_LineText.contains(QStringLiteral("Second line here"))) << GlobalDef::g_LineText.toStdString();
    // As in the list, the right click leaves nothing in the queue.
    EXPECT_EQ(p.clickCount(), 0);
    EXPECT_TRUE(p.text().isEnabled());
}

TEST(ClickInterpreter, OutsideReadingTheTextTakesNoClicks)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    // The box gets text, but unlike in OpenText neither the menu nor the readable flag is set, so
    // the click has no line to refer to.
    rig.form->Set_MessageText(QStringLiteral("Some text"));
    QTest::mouseClick(p.text().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(p.clickCount(), 0);
}

}  // namespace
}  // namespace shell
