/*
 * Turns keystrokes into commands for the program. KeyTableRow is a plain lookup: from a key, its
 * modifiers and two settings it builds a KeyRow with action codes, a click code or a special mark,
 * plus flags for the caller. DigitOfKey and TypedNumber gather typed digits into a number whose
 * length is bounded by the item count, and ClickQueue counts pushed codes while keeping the first
 * two. The lookup holds no state, so it can be called at any time and gives the same row for the
 * same input.
 */
#include "data/names/ActionCodes.h"
#include "shell/KeyInput.h"

#include <QString>

#include <limits>

namespace shell {

// The digit row and the number pad give the same 0 to 9. Other keys give -1, which
// TypedNumber::Add ignores.
int DigitOfKey(int vk)
{
    if (vk >= Vk::Key0 && vk <= Vk::Key9)
        return vk - Vk::Key0;
    if (vk >= Vk::Numpad0 && vk <= Vk::Numpad9)
        return vk - Vk::Numpad0;
    return -1;
}

// Takes as many digits as the item count has: with 250 items, 4, 2 and 7 give 4, 42 and 427, and a
// fourth digit is dropped. Only the length is bounded here, so the number can exceed the count. An
// item count of 0 or less takes no digit.
void TypedNumber::Add(int digit, int itemCount)
{
    const int maxDigits = itemCount > 0 ? static_cast<int>(QString::number(itemCount).size()) : 0;
    // Digits are counted apart from the value, so leading zeros use up places too: 0, 0, 5 fills
    // all three for 250 items.
    if (digit < 0 || digit > 9 || m_digits >= maxDigits)
        return;
    // The largest counts have as many digits as the largest number itself.
    const qint64 next = qint64(m_value) * 10 + digit;
    // With 2000000000 items, 999999999 leaves room for a tenth digit, but another 9 would pass
    // 2147483647. That digit is dropped and the number stays as it was.
    if (next > std::numeric_limits<int>::max())
        return;
    m_value = static_cast<int>(next);
    ++m_digits;
}

bool TypedNumber::IsComplete(int itemCount) const
{
    // Compares the length of the value, not the digits typed: with 250 items 427 is complete,
    // while 042 counts as 42 and is not. The first test is needed because a value of 0 is one
    // digit long and would match a list of up to nine items before a key is typed.
    return m_digits > 0 && QString::number(m_value).size() == QString::number(itemCount).size();
}

void ClickQueue::Push(int code)
{
    // When full, further codes are dropped and the count stays at kCapacity.
    if (m_count >= kCapacity)
        return;
    // From the third code on, only the number of codes is kept, not which they were.
    if (m_count < 2)
        m_first[m_count] = code;
    ++m_count;
}

}  // namespace shell

namespace shell {

namespace {

// The modifier columns of the key table.
enum Column { None, Ctrl, Shift, Alt, CtrlShift, CtrlAlt, ShiftAlt, CtrlShiftAlt };

// The larger combinations must be tested first, since Ctrl+Shift would also pass the test for Ctrl
// alone.
Column ColumnOf(bool ctrl, bool shift, bool alt)
{
    if (ctrl && shift && alt)
        return CtrlShiftAlt;
    if (ctrl && shift)
        return CtrlShift;
    if (ctrl && alt)
        return CtrlAlt;
    if (shift && alt)
        return ShiftAlt;
    if (ctrl)
        return Ctrl;
    if (shift)
        return Shift;
    if (alt)
        return Alt;
    return None;
}

// Several codes are handed on in the order written, without choosing among them here. The click
// code and the special mark keep KeyRow's defaults.
KeyRow Actions(QList<int> actions, bool nowGo = false, bool swallow = false)
{
    KeyRow row;
    row.actions = std::move(actions);
    row.nowGo = nowGo;
    row.swallow = swallow;
    return row;
}

// A click row is swallowed in each case, whereas Actions leaves that to its caller.
KeyRow Click(int code)
{
    KeyRow row;
    row.click = code;
    row.swallow = true;
    return row;
}

}  // namespace

// Keys are settled in stages: Backspace and Insert whatever the modifiers, then the cut-off for
// Ctrl+Shift+Alt, then F5 to F12, then the switch. A key that is to react to all three modifiers
// has to stand before the cut-off. A combination without an entry gives a default KeyRow.
KeyRow KeyTableRow(int vk, bool ctrl, bool shift, bool alt, bool reversed, const QString& setting32,
                   const QString& setting34)
{
    const Column c = ColumnOf(ctrl, shift, alt);
    // Backspace and Insert are the only keys with a Ctrl+Shift+Alt cell.
    if (vk == Vk::Back)
        return Actions({Action::SearchAgain});
    if (vk == Vk::Insert) {
        KeyRow row;
        row.special = KeyRow::InsertHeld;
        return row;
    }
    if (c == CtrlShiftAlt)
        return {};
    const bool none = c == None;
    if (vk >= Vk::F1 + 4 && vk <= Vk::F12) {  // F5 to F12
        // F7 gives n = 2 and so FunctionKeyF5 + 2. The codes from FunctionKeyF5 and from AssignF5
        // must therefore each run on for eight values in the order of the keys.
        const int n = vk - (Vk::F1 + 4);
        if (none)
            return Actions({Action::FunctionKeyF5 + n});
        if (c == Ctrl)
            return Actions({Action::AssignF5 + n});
        return {};
    }
    switch (vk) {
    case Vk::Tab:
        return none ? Actions({Action::NextLink}) : c == Shift ? Actions({Action::PreviousLink}) : KeyRow{};
    case Vk::Return:
        return none ? Click(ClickCode::Enter) : c == Shift ? Click(ClickCode::ShiftEnter) : c == CtrlShift ? Click(ClickCode::CtrlShiftEnter) : KeyRow{};
    case Vk::Escape:
        return none ? Click(ClickCode::Escape) : KeyRow{};
    case Vk::Space: {
        KeyRow row = none ? Actions({Action::NextParagraph}, false, true) : c == Shift ? Actions({Action::PreviousParagraph}, false, true) : KeyRow{};
        // Set apart from the actions: Ctrl+Space has no action but still carries the flag, while
        // with Alt it is off.
        row.letterSearch = !alt;
        return row;
    }
    case Vk::Prior:
        return none ? Actions({Action::JumpUp}) : c == Alt ? Actions({Action::LargerText}) : KeyRow{};
    case Vk::Next:
        return none ? Actions({Action::JumpDown}) : c == Alt ? Actions({Action::SmallerText}) : KeyRow{};
    case Vk::End:
        return none ? Actions({Action::LastEntry}) : KeyRow{};
    case Vk::Home:
        return none ? Actions({Action::FirstEntry}) : KeyRow{};
    // `reversed` swaps the plain and the Shift meaning with those of Right; moving by character
    // with Ctrl keeps its direction.
    case Vk::Left:
    case 'H':
        if (none)
            return Click(reversed ? ClickCode::Back : ClickCode::Forward);
        if (c == Ctrl)
            return Actions({Action::PreviousCharacterInDetail}, true, true);
        if (c == Shift)
            return Actions({reversed ? Action::TopMenu : Action::Special}, true);
        return {};
    case Vk::Right:
    case 'L':
        if (none)
            return Click(reversed ? ClickCode::Forward : ClickCode::Back);
        if (c == Ctrl)
            return Actions({Action::NextCharacterInDetail}, true, true);
        if (c == Shift)
            return Actions({reversed ? Action::Special : Action::TopMenu}, true);
        return {};
    // K stands in for the arrow except with Ctrl+Alt and Shift+Alt, which work on the arrow alone.
    // The plain key is a special mark and not an action code.
    case Vk::Up:
    case 'K':
        switch (c) {
        case None: { KeyRow row; row.special = KeyRow::CursorUp; row.swallow = true; return row; }
        case Ctrl: return Actions({Action::PreviousResult, Action::Up100});
        case Shift: return Actions({Action::Up10});
        case Alt: return Actions({Action::MoveEntryUp});
        case CtrlShift: return Actions({Action::PreviousUnreadResult, Action::PreviousHeadline});
        case CtrlAlt: return vk == Vk::Up ? Actions({Action::MoveEntryUp100}) : KeyRow{};
        case ShiftAlt: return vk == Vk::Up ? Actions({Action::MoveEntryUp10}) : KeyRow{};
        default: return {};
        }
    // Mirrors Up, with J bound by the same two exceptions.
    case Vk::Down:
    case 'J':
        switch (c) {
        case None: { KeyRow row; row.special = KeyRow::CursorDown; row.swallow = true; return row; }
        case Ctrl: return Actions({Action::NextResult, Action::Down100});
        case Shift: return Actions({Action::Down10});
        case Alt: return Actions({Action::MoveEntryDown});
        case CtrlShift: return Actions({Action::NextUnreadResult, Action::NextHeadline});
        case CtrlAlt: return vk == Vk::Down ? Actions({Action::MoveEntryDown100}) : KeyRow{};
        case ShiftAlt: return vk == Vk::Down ? Actions({Action::MoveEntryDown10}) : KeyRow{};
        default: return {};
        }
    case Vk::Delete:
    case 'D': {
        // "2" lets both keys delete, "1" only Delete and "0" only D; with another value neither
        // does.
        const bool deletes = setting34 == QLatin1String("2")
                             || setting34 == QLatin1String(vk == Vk::Delete ? "1" : "0");
        // Combinations with Alt do not delete, whatever the setting.
        const bool column = none || c == Ctrl || c == Shift || c == CtrlShift;
        return deletes && column ? Actions({Action::DeleteByKey}) : KeyRow{};
    }
    case 'A':
        return none ? Actions({Action::ContinuousReading}) : c == Ctrl ? Actions({Action::NewScrapFolder, Action::NewSiteBookmarkFolder, Action::NewFavouriteFolder, Action::DownloadAll}) : KeyRow{};
    case 'B':
        return none ? Actions({Action::GoSiteBookmarks}) : c == Ctrl ? Actions({Action::OpenPageInWebProgram, Action::OpenResultInWebProgram}) : c == CtrlShift ? Actions({Action::OpenPageInMailProgram, Action::OpenResultInMailProgram}) : KeyRow{};
    case 'C':
        // Ctrl+Shift and Ctrl+Alt both carry CopyAll, but InputComments comes with Ctrl+Shift
        // alone.
        switch (c) {
        case None: return Actions({Action::MoreResults});
        case Ctrl: return Actions({Action::CopyByKey, Action::CopyLine, Action::CopyEntry, Action::Copy});
        case Shift: return Actions({Action::AllFurtherResults});
        case CtrlShift: return Actions({Action::CopyAll, Action::InputComments});
        case CtrlAlt: return Actions({Action::CopyAll});
        default: return {};
        }
    case 'E':
        return none ? Actions({Action::EditModule, Action::EditText, Action::EditWebPage}) : KeyRow{};
    case 'F':
        return none ? Actions({Action::GoScrapbook}) : c == Ctrl ? Actions({Action::FindInTexts}) : c == CtrlShift ? Actions({Action::AnalyseForms}) : KeyRow{};
    case 'G':
        return none ? Actions({Action::FirstEntry}) : c == Shift ? Actions({Action::LastEntry}) : KeyRow{};
    case 'I':
        return c == Ctrl ? Actions({Action::ReadEntryInFull, Action::ReadLineInFull}) : KeyRow{};
    case 'M':
        return none ? Actions({Action::GoFavourites}) : KeyRow{};
    case 'N':
        return none ? Actions({Action::GoSearchSites}) : c == Ctrl ? Actions({Action::RenameSiteBookmark, Action::RenameFavourite, Action::RenameScrap}) : KeyRow{};
    case 'O':
        return none ? Actions({Action::GoSettings}) : KeyRow{};
    case 'P':
        return none ? Actions({Action::Pitch}) : KeyRow{};
    // With setting32 at "1" the plain key does nothing yet is still swallowed. Ctrl+Shift+Q does
    // not look at the setting.
    case 'Q':
        if (none)
            return setting32 == QLatin1String("1") ? Actions({}, false, true) : Actions({Action::Exit}, false, true);
        return c == CtrlShift ? Actions({Action::ExitAtOnce}, false, true) : KeyRow{};
    case 'R':
        return none ? Actions({Action::Reload, Action::ReloadByKey}) : c == Ctrl ? Actions({Action::MarkRead, Action::MarkReadByKey}) : KeyRow{};
    case 'S':
        switch (c) {
        case None: return Actions({Action::Speed});
        case Ctrl:
        case Alt: return Actions({Action::AddResultToScrapbook, Action::AddReadResultToScrapbook});
        case CtrlShift: return Actions({Action::AddAllToScrapbook});
        default: return {};
        }
    case 'U':
        return none ? Actions({Action::OpenAddress}) : c == Ctrl ? Actions({Action::CopyTitleAndAddress}) : KeyRow{};
    case 'V':
        switch (c) {
        case None: return Actions({Action::Volume});
        case Ctrl: return Actions({Action::PasteByKey});
        case CtrlShift:
        case CtrlAlt: return Actions({Action::PasteAll});
        default: return {};
        }
    case 'W':
        return none ? Actions({Action::MailAuthor}) : KeyRow{};
    case 'X':
        return c == Ctrl ? Actions({Action::CutByKey}) : (c == CtrlShift || c == CtrlAlt) ? Actions({Action::CutAll}) : KeyRow{};
    case 'Y':
        return none ? Actions({Action::ShowResultInViewer, Action::ShowPageInViewer, Action::ShowScrapInViewer}) : KeyRow{};
    // Plus and Minus on the number pad move an entry as Alt with Down and Up does, without needing
    // Alt: Ctrl gives the step of 100, Shift that of 10.
    case Vk::Add:
        return none ? Actions({Action::MoveEntryDown}) : c == Ctrl ? Actions({Action::MoveEntryDown100}) : c == Shift ? Actions({Action::MoveEntryDown10}) : KeyRow{};
    case Vk::Subtract:
        return none ? Actions({Action::MoveEntryUp}) : c == Ctrl ? Actions({Action::MoveEntryUp100}) : c == Shift ? Actions({Action::MoveEntryUp10}) : KeyRow{};
    case Vk::F1:
        return none ? Actions({Action::Help}) : KeyRow{};
    // The same pair as Alt with Page Up and Page Down.
    case Vk::F1 + 2:  // F3
        return none ? Actions({Action::LargerText}) : c == Shift ? Actions({Action::SmallerText}) : KeyRow{};
    // Comma and period are single-key forms of Ctrl+Shift+Up and Ctrl+Shift+Down.
    case Vk::OemComma:
        return none ? Actions({Action::PreviousUnreadResult, Action::PreviousHeadline}) : KeyRow{};
    case Vk::OemPeriod:
        return none ? Actions({Action::NextUnreadResult, Action::NextHeadline}) : KeyRow{};
    case Vk::Oem2:
        return none ? Actions({Action::Find}) : KeyRow{};
    // Digits end here too and get an empty row; DigitOfKey is what recognises them.
    default:
        return {};
    }
}

}  // namespace shell
