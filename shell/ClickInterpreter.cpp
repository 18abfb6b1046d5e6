/*
 * Turns queued press codes into numbered actions for the main window. InterpretClicks runs one
 * round: it selects a clicked row, gets candidate actions from ClickActions, empties the queue and
 * offers the candidates in order until the context accepts one. The row must come first, since the
 * choice depends on the line under the cursor. The text helpers at the end share no state with
 * this path.
 */
#include "shell/ClickInterpreter.h"

#include "shell/KeyInput.h"

namespace shell {

namespace {

bool IsLinkLine(int lineType)
{
    return lineType == 1 || lineType == 101;
}

// Lines on which Enter runs the line's reading action: a link, a mail address, their
// second-language forms, an attachment and a link stop.
bool HasReadingAction(int lineType)
{
    switch (lineType) {
    case 1: case 2: case 101: case 102: case 200: case 301:
        return true;
    default:
        return false;
    }
}

std::vector<int> ForwardInReading(int code, ClickContext& context)
{
    // Read afresh because InterpretClicks may just have moved the cursor; the type of the former
    // line would pick the wrong action.
    const int lineType = context.RefreshCurrentLine();
    if (code == ClickCode::Enter && HasReadingAction(lineType))
        return {11, 8};
    if (code == ClickCode::ShiftEnter && IsLinkLine(lineType))
        return {12};
    if (code == ClickCode::CtrlShiftEnter && IsLinkLine(lineType))
        return {13};
    return {code == ClickCode::Forward ? 1 : 3};
}

std::vector<int> ForwardInList(int code, ClickContext& context)
{
    const int m = context.MenuNo();
    const int p = context.PrevMenuNo();
    // Has to be tested before the general menu 16 case: Shift+Enter there gives 34 when the
    // previous menu is 1 or 2, but 53 when it is 4.
    const bool sites = m == 1 || m == 2 || (m == 16 && (p == 1 || p == 2));
    if (code == ClickCode::ShiftEnter && sites)
        return {34};
    if (code == ClickCode::ShiftEnter && (m == 4 || m == 16))
        return {53};
    if (code == ClickCode::CtrlShiftEnter && (m == 4 || m == 16))
        return {54};
    return {code == ClickCode::Forward ? 1 : 3};
}

}  // namespace

std::vector<int> ClickActions(int first, int second, int count, ClickContext& context)
{
    if (count <= 0)
        return {};
    const int digit = first % 10;
    const bool forward = digit == 1 || digit == 5;
    const bool back = digit == 2 || digit == 6;
    // Equal codes give 7 or 6 in whatever menu; when the first two differ, the second is ignored
    // and the first decides alone.
    if (count > 1 && first == second) {
        if (forward)
            return {7};
        if (back)
            return {6};
        return {};
    }
    if (back)
        return {5};
    if (!forward)
        return {};
    return context.InReadMenu() ? ForwardInReading(first, context) : ForwardInList(first, context);
}

void InterpretClicks(ClickQueue& queue, int& clickRow, ClickContext& context)
{
    context.ResetDetailedReading();
    if (clickRow > 0) {
        // A click in the text says where the reading goes on; a click on the list moves silently
        // and the press that follows speaks.
        context.SelectRow(clickRow, context.InReadMenu());
        clickRow = 0;
    }
    const std::vector<int> actions = ClickActions(queue.At(0), queue.At(1), queue.Count(), context);
    // Emptied before an action is tried, so a code queued while one starts is kept for the next
    // round.
    queue.Clear();
    for (int action : actions)
        if (context.EntryAction(action))
            break;
}

QString PulldownSpeechText(const QString& text)
{
    QString spoken = text;
    spoken.replace(QLatin1Char('+'), QStringLiteral("Plus"));
    spoken.replace(QStringLiteral("(&"), QStringLiteral("("));
    return spoken;
}

int FindItemByInitial(int vk, int index, int count, const std::function<QString(int)>& searchLetters)
{
    QChar wanted;
    // The match is case-sensitive, so searchLetters has to supply lower-case letters.
    if (vk >= Vk::A && vk <= Vk::Z)
        wanted = QChar('a' + (vk - Vk::A));
    else if (vk >= Vk::Key0 && vk <= Vk::Key9)
        wanted = QChar('0' + (vk - Vk::Key0));
    else if (vk >= Vk::Numpad0 && vk <= Vk::Numpad9)
        wanted = QChar('0' + (vk - Vk::Numpad0));
    else
        return 0;
    if (count <= 0)
        return 0;
    // From index 3 of 5 the search takes 4 and 5, then 1 to 4, so the current item is found again
    // if no other matches. Index 5 would start at 6 and wraps to 1.
    int start = index + 1;
    if (start > count || start < 1)
        start = 1;
    for (int i = start; i <= count; ++i)
        if (searchLetters(i).contains(wanted))
            return i;
    for (int i = 1; i <= start && i <= count; ++i)
        if (searchLetters(i).contains(wanted))
            return i;
    return 0;
}

}  // namespace shell
