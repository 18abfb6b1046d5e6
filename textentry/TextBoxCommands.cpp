// Reading commands (Ctrl with a digit or P), the reading-setting switches (Ctrl with Shift or
// Alt and a digit), the clipboard and editing keys, and the walk through the input history
// with Up and Down in a one-line box.
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "textentry/SpeakTextBoxState.h"
#include "textentry/TextEntryReading.h"
#include "textentry/mSpeakTextBox.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mSpeakTextBox::detail {

namespace {

// Longest piece of copied, cut or pasted text spoken after its byte count, in UTF-16 units.
constexpr int kExcerpt = 50;

// The digit of a digit key, P counting as 7; -1 for other keys.
int digitOf(int vk)
{
    if (vk >= Vk::Key0 && vk <= Vk::Key9)
        return vk - Vk::Key0;
    if (vk >= Vk::Numpad0 && vk <= Vk::Numpad9)
        return vk - Vk::Numpad0;
    // P therefore follows 7 everywhere: the position with Ctrl alone, the punctuation switch when
    // Shift or Alt is added.
    if (vk == Vk::P)
        return 7;
    return -1;
}

QString number(int n)
{
    return QString::number(n);
}

// A number with its count word (one or many).
QString counted(int n, int index)
{
    return number(n) + CStringTable::CountForm(n, entry(index));
}

void readingCommand(Call& call, int digit, int keyPos)
{
    State& st = state();
    const QString text = boxText();
    CTextBoxCtrl& shared = SharedTextBoxCtrl();
    switch (digit) {
    case 1:
        call.command = smoothReading(text);
        break;
    case 2:
        if (keyPos >= 1)
            call.command = smoothReading(text.left(keyPos));
        break;
    case 3:
        if (keyPos < text.size())
            call.command = smoothReading(text.mid(keyPos));
        break;
    case 4:
    case 5:
    case 6:
        if (!text.isEmpty())
            call.command = smoothReading(Get_LineText(keyPos, digit - 4));
        break;
    case 7:
        // The shared control must be set on this box before it is asked. Both figures are spoken
        // one higher than it returns them.
        shared.Initialize(st.box);
        call.command = number(shared.Get_LineNumber_byte(-1) + 1) + entry(Caption::RowSuffix)
            + number(shared.Get_CaretCol_byte() + 1) + entry(Caption::ColumnSuffix);
        break;
    case 8:
        if (!text.isEmpty()) {
            const QString line = Get_LineText(keyPos, 0);
            call.command = entry(Caption::LineHasPrefix) + counted(static_cast<int>(line.size()), Caption::CharactersWord)
                + counted(Get_ByteLength(line), Caption::LineBytesWord);
        }
        break;
    case 9:
        if (!text.isEmpty())
            call.command = shosai(text.mid(keyPos, 1), true, false, false, true);
        break;
    default:
        break;
    }
}

// Stores the opposite of the present state and speaks the entry for the new one. Without a
// settings object nothing changes and nothing is said.
void toggle(Call& call, int n, int off_entry, int on_entry)
{
    if (!GlobalDef::g_Settings)
        return;
    if (settingOn(n)) {
        GlobalDef::g_Settings->Set_(n, QStringLiteral("0"));
        call.echo = entry(off_entry);
    } else {
        GlobalDef::g_Settings->Set_(n, QStringLiteral("1"));
        call.echo = entry(on_entry);
    }
}

void settingSwitch(Call& call, int digit)
{
    switch (digit) {
    case 1:
        toggle(call, Option::CaretDetail, Caption::CaretDetailOff, Caption::CaretDetailOn);
        break;
    case 2:
        toggle(call, Option::CaretPitchMarks, Caption::CaretPitchMarksOff, Caption::CaretPitchMarksOn);
        break;
    case 3:
        toggle(call, Option::CaretReadingStyle, Caption::CaretReadingStyleOff, Caption::CaretReadingStyleOn);
        break;
    case 4:
        toggle(call, Option::InputTextDetail, Caption::InputTextDetailOff, Caption::InputTextDetailOn);
        break;
    case 5:
        toggle(call, Option::InputTextPitchMarks, Caption::InputTextPitchMarksOff, Caption::InputTextPitchMarksOn);
        break;
    case 6: {
        // What is read while converting goes round 0, 1, 2, 3.
        static const QStringList order = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3")};
        // A stored value outside these four gives -1 and is left alone. From "3" the next is (3 +
        // 1) % 4, so "0" is stored.
        const int at = static_cast<int>(order.indexOf(setting(Option::EchoMode)));
        if (at < 0 || !GlobalDef::g_Settings)
            break;
        GlobalDef::g_Settings->Set_(Option::EchoMode, order.at((at + 1) % 4));
        call.echo = entry(Caption::EchoMode0 + at);
        break;
    }
    case 7:
        toggle(call, Option::Punctuation, Caption::PunctuationOff, Caption::PunctuationOn);
        break;
    case 8:
        toggle(call, Option::Brackets, Caption::BracketsOff, Caption::BracketsOn);
        break;
    case 9:
        toggle(call, Option::OtherSymbols, Caption::OtherSymbolsOff, Caption::OtherSymbolsOn);
        break;
    default: break;
    }
}

void selectAll()
{
    state().tbc.Set_SelPos_byte(0, -1, false);
}

// Index 0 means the box holds the user's own text, not a history entry. Down goes into the list
// and Up comes back. With three entries, the first Down puts the user's text in as entry 1 and
// shows entry 2; the list now has four, so two more Downs reach the end. Three Ups lead to entry
// 1, which gives the text back and is removed, leaving the three entries and index 0.
void historyWalk(const Message& m, Call& call)
{
    State& st = state();
    BookmarkList& list = st.history;
    const bool down = m.vk == Vk::Down;
    const bool canMove = down ? st.historyIndex < list.Get_Num() : st.historyIndex > 0;
    TextBox* box = st.tbc.Box();
    if (st.historyKind != 0 && canMove && box) {
        if (!down) {
            --st.historyIndex;
            box->setText(list.Get_Param(st.historyIndex, 1));
            if (st.historyIndex == 1) {
                list.Remove(1, true);
                st.historyIndex = 0;
            }
        } else {
            if (st.historyIndex == 0) {
                list.Add({QString(), box->text()}, true, true);
                // The count is taken after the Add, so it names the entry just added.
                list.Move(list.Get_Num(), 1, true);
                st.historyIndex = 2;
            } else {
                ++st.historyIndex;
            }
            box->setText(list.Get_Param(st.historyIndex, 1));
        }
        const QString text = box->text();
        st.deferred = text.isEmpty() ? entry(Caption::BlankLine) : text;
        if (st.historyIndex > 0)
            st.tbc.Set_SelPos_char(static_cast<int>(text.size()), 0, false);
        return;
    }
    // Reached when no step was made: history off, no box, or already at that end of the list. The
    // box's text is then read instead, unless IsEditReadSR holds, when speech is only stopped.
    if (st.speech->IsEditReadSR()) {
        stopSapi();
        return;
    }
    call.echo = smoothReading(boxText());
    if (call.echo.isEmpty())
        call.echo = entry(down ? Caption::EndOfLine : Caption::StartOfLine);
}

}  // namespace

// Digits are settled first and return; the other keys go to the switch. The start and length give
// the selection as it is before the box acts on the key, which a cut needs, since its text is gone
// afterwards.
void keyDownCommands(const Message& m, Call& call, int start, int length, int keyPos)
{
    State& st = state();
    const int vk = m.vk;
    const int digit = digitOf(vk);
    const QString text = boxText();
    const QString selected = text.mid(start, length);
    if (digit == 0) {
        if (ctrlOnly() && !text.isEmpty()) {
            CTextBoxCtrl& shared = SharedTextBoxCtrl();
            shared.Initialize(st.box);
            call.command = entry(Caption::TextHasPrefix) + counted(shared.Get_LineCount(), Caption::LinesWord)
                + counted(Get_ByteLength(text), Caption::TextBytesWord);
        }
        return;
    }
    // A digit without Ctrl is plain typing and gets no answer here. Ctrl alone reads; with Shift
    // or Alt added it changes a setting, but not while IsEditReadSR holds.
    if (digit > 0) {
        if (!st.ctrl)
            return;
        if (!st.shift && !st.alt)
            readingCommand(call, digit, keyPos);
        else if (!st.speech->IsEditReadSR())
            settingSwitch(call, digit);
        return;
    }
    // Silences the two copy answers only; cut and paste are still spoken.
    const bool silentCopy = st.speech->IsEditReadSR() && !st.speech->IsAllSpeakSR();
    switch (vk) {
    case Vk::A:
        if (ctrlOnly()) {
            selectAll();
            call.command = entry(Caption::SelectAll);
        }
        break;
    case Vk::C:
        if (st.ctrl && !st.alt && st.shift) {
            // The quotation only waits here; the clipboard receives it at the next Ctrl+V.
            st.quoted = Make_QuotedText(selected);
            call.command
                = silentCopy ? QString() : counted(Get_ByteLength(selected), Caption::BytesCopiedAsQuote) + QLatin1Char(' ');
        } else if (ctrlOnly()) {
            call.command = silentCopy
                ? QString()
                : counted(Get_ByteLength(selected), Caption::BytesCopied) + QLatin1Char(' ') + selected.left(kExcerpt);
        }
        break;
    case Vk::X:
        if (ctrlOnly() && !boxReadOnly()) {
            call.command = counted(Get_ByteLength(selected), Caption::BytesCut) + QLatin1Char(' ') + selected.left(kExcerpt);
        } else if (st.ctrl && st.shift && !st.alt) {
            selectAll();
            call.command = entry(Caption::SelectAllText);
        }
        break;
    case Vk::V:
        if (ctrlOnly() && !boxReadOnly()) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            // The waiting quotation must be on the clipboard before the text is read back below,
            // so that the spoken count and excerpt are those of what gets pasted. It is cleared so
            // that it is placed only once.
            if (!st.quoted.isEmpty() && clipboard) {
                clipboard->clear();
                clipboard->setText(st.quoted);
                st.quoted.clear();
            }
            const QString pasted = clipboard ? clipboard->text() : QString();
            call.command = counted(Get_ByteLength(pasted), Caption::BytesPasted) + QLatin1Char(' ') + pasted.left(kExcerpt);
        }
        break;
    case Vk::Z:
        if (ctrlOnly() && !boxReadOnly())
            call.command = entry(Caption::Undo);
        break;
    case Vk::OemPlus:
        if (ctrlAltUp())
            call.command = st.announcement;
        break;
    // In a box of several lines these keys move the caret, and keyUpCaret answers them at the
    // key-up.
    case Vk::Up:
    case Vk::Down:
        if (noCtrlAlt() && !boxMultiLine())
            historyWalk(m, call);
        break;
    default:
        break;
    }
}

// Ctrl+D is answered at the key-up, and only in a box that has a history.
void keyUpCommands(const Message& m, Call& call)
{
    State& st = state();
    if (m.vk == Vk::D && ctrlOnly() && st.historyKind > 0) {
        Clear_History();
        call.command = entry(Caption::HistoryCleared);
    }
}

void cleanUpAfterSwitch(const Message& m)
{
    State& st = state();
    if ((m.vk != Vk::Key0 + 6 && m.vk != Vk::Numpad0 + 6) || !st.ctrl || !st.shift || st.alt)
        return;
    // Ctrl+Shift+6 types a record separator (U+001E) into a box that takes control
    // characters; a box that did not take one loses nothing.
    TextBox* box = st.tbc.Box();
    const QString text = boxText();
    const int at = st.caretPos;
    // The separator must stand right before the caret. With "ab", U+001E, "cd" and the caret at 3,
    // the character at 2 is taken out, leaving "abcd".
    if (!box || at < 1 || at > text.size() || text.at(at - 1) != QChar(0x1E))
        return;
    box->setText(text.left(at - 1) + text.mid(at));
    // setText has sent the caret to the end, so it is put back where the separator stood, at 2 in
    // that example.
    st.tbc.Set_SelPos_char(at - 1, 0, false);
}

}  // namespace mSpeakTextBox::detail
