#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace shell {

class ClickQueue;

// What the click interpreter needs of the main window and the voice menu.
class ClickContext {
public:
    virtual ~ClickContext() = default;
    // A text (result, page or scrap) is shown for reading: IsReadingMenu.
    virtual bool InReadMenu() const = 0;
    virtual int MenuNo() const = 0;
    // The menu one level back in the menu history.
    virtual int PrevMenuNo() const = 0;
    // Reads the current line again into the shared line text and line type; its line type.
    virtual int RefreshCurrentLine() = 0;
    // Puts the detailed character reading of the open text back to its start.
    virtual void ResetDetailedReading() = 0;
    // Moves the menu's cursor to `row` (1-based), speaking only when `speak`, and shows it on the
    // counters.
    virtual void SelectRow(int row, bool speak) = 0;
    // Requests an action to be entered and started at once; false when it is not allowed now.
    virtual bool EntryAction(int action) = 0;
};

// The actions a press asks for, the first allowed one to be entered: from the first two codes of
// the queue and how many codes came, in the context's menu and on its current line. Empty when
// the press means nothing. The forward group is a last digit 1 or 5, the back group 2 or 6.
std::vector<int> ClickActions(int first, int second, int count, ClickContext& context);

// One tick of the click wait: selects the row a click landed on, turns the queued press into
// its action and empties the queue. `clickRow` (0 = none) is cleared.
void InterpretClicks(ClickQueue& queue, int& clickRow, ClickContext& context);

// The pull-down-menu item text as it is spoken: every "+" read as "Plus", then "(&" as "(".
QString PulldownSpeechText(const QString& text);

// The initial-letter search: the first item after `index` (wrapping to 1) whose search letters
// contain the letter or digit of key code `vk`; 0 when none does or the key has no character.
// `searchLetters(i)` gives the search letters of item i.
int FindItemByInitial(int vk, int index, int count, const std::function<QString(int)>& searchLetters);

}  // namespace shell
