// Spoken keys and caret movement: the deleting keys, Home and End at their key-down, the
// arrows at their key-up, and the moves by clause, sentence and paragraph, which the procedure
// makes itself.
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "speech/ScriptRuns.h"
#include "textentry/SpeakTextBoxState.h"
#include "textentry/TextEntryReading.h"
#include "textentry/mSpeakTextBox.h"

namespace mSpeakTextBox::detail {

namespace {

const QChar kLF = QLatin1Char('\n');

bool noModifiers()
{
    const State& st = state();
    return !st.ctrl && !st.shift && !st.alt;
}

// The character at a 1-based position ("" outside the text).
QString charAt(const QString& text, int position)
{
    return position >= 1 && position <= text.size() ? text.mid(position - 1, 1) : QString();
}

void backspace(Call& call, int start)
{
    State& st = state();
    const QString text = boxText();
    if (text.isEmpty()) {
        call.echo = entry(Caption::Empty);
        return;
    }
    if (start < 1)
        return;
    call.echo = caretReading(charAt(text, start));
    if (!st.firstBack)
        call.echo = firstPressPrefix(entry(Caption::BackspaceKey), call.echo, true);
    st.firstBack = true;
    if (start == 1)
        call.echo += QLatin1Char(' ') + entry(boxMultiLine() ? 184 : 181);
    else if (text.at(start - 2) == kLF)
        call.echo += QLatin1Char(' ') + entry(Caption::StartOfLine);
}

void deleteKey(Call& call, int start)
{
    State& st = state();
    const QString text = boxText();
    if (text.isEmpty()) {
        call.echo = entry(Caption::Empty);
        return;
    }
    call.echo = caretReading(charAt(text, start + 1));
    if (!st.firstDelete)
        call.echo = firstPressPrefix(entry(Caption::DeleteKey), call.echo, true);
    st.firstDelete = true;
}

enum class Unit { Clause, Sentence, Paragraph };

bool blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == kLF
           || c == QChar(0x3000);
}

// A word of Latin text: a run of characters between blanks. Forward, the next
// word after the caret's own; backward, the word the caret stands in (after its first
// character) or else the one before, also from the end of the text. Gives the word and its
// 1-based start in `found`; "" and the position unchanged when there is none.
QString nextWord(const QString& text, int caret, bool backwards, int& found)
{
    const int n = static_cast<int>(text.size());
    int p = qBound(0, caret, n);
    if (backwards) {
        while (p > 0 && blank(text.at(p - 1)))
            --p;
        if (p == 0)
            return QString();
        while (p > 0 && !blank(text.at(p - 1)))
            --p;
    } else {
        while (p < n && !blank(text.at(p)))
            ++p;
        while (p < n && blank(text.at(p)))
            ++p;
        if (p == n)
            return QString();
    }
    int end = p;
    while (end < n && !blank(text.at(end)))
        ++end;
    found = p + 1;
    return text.mid(p, end - p);
}

bool holdsJapanese(QStringView text)
{
    for (const QChar c : text) {
        if (ScriptRuns::isJapanese(c))
            return true;
    }
    return false;
}

// Latin text moves by words in either interface: the Japanese clause rule would stop at every
// blank and say nothing of the last word. True when neither the word the caret stands in nor
// the word it moves to holds kana or kanji.
bool movesOverLatin(const QString& text, int caret, bool backwards)
{
    const int n = static_cast<int>(text.size());
    int from = qBound(0, caret, n);
    int to = from;
    while (from > 0 && !blank(text.at(from - 1)))
        --from;
    while (to < n && !blank(text.at(to)))
        ++to;
    if (holdsJapanese(QStringView(text).mid(from, to - from)))
        return false;
    int found = 0;
    return !holdsJapanese(nextWord(text, caret, backwards, found));
}

void move(Call& call, Unit unit, bool backwards)
{
    State& st = state();
    const QString text = boxText();
    int found = st.caretPos + 1;
    QString said;
    switch (unit) {
    case Unit::Clause:
        if (!langJa() || movesOverLatin(text, st.caretPos, backwards)) {
            said = nextWord(text, st.caretPos, backwards, found);
            if (st.reading && !said.isEmpty())
                said = st.reading->Get_NamerakaYomi(said, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
        } else if (st.reading) {
            said = st.reading->Get_NextClause(text, st.caretPos + 1, backwards, found);
        }
        break;
    case Unit::Sentence:
        said = Get_Sentence(st.caretPos + 1, backwards, found);
        break;
    case Unit::Paragraph:
        said = Get_Paragraph(st.caretPos + 1, backwards, found);
        break;
    }
    st.caretPos = found;
    st.deferred = said;
    if (st.caretPos > 0)
        --st.caretPos;
    st.tbc.Set_SelPos_char(st.caretPos, 0, false);
    call.swallowed = true;
}

void leftRight(const Message& m, Call& call, int start)
{
    State& st = state();
    if (st.speech->IsEditReadSR()) {
        stopSapi();
        return;
    }
    const QString text = boxText();
    call.echo = caretMoveReading(charAt(text, st.caretPos + 1));
    if (m.vk == Vk::Left) {
        if (start == 0)
            call.echo += QLatin1Char(' ') + entry(boxMultiLine() ? 184 : 181);
        else if (text.at(start - 1) == kLF)
            call.echo += QLatin1Char(' ') + entry(Caption::StartOfLine);
    } else if (start == text.size()) {
        call.echo += QLatin1Char(' ') + entry(boxMultiLine() ? 185 : 182);
    }
}

void upDown(const Message& m, Call& call, int start)
{
    State& st = state();
    if (st.speech->IsEditReadSR()) {
        stopSapi();
        return;
    }
    const QString text = boxText();
    const int caret = qBound(0, st.caretPos, static_cast<int>(text.size()));
    const qsizetype brk = text.indexOf(QLatin1String("\r\n"), caret);
    const QString rest = brk < 0 ? text.mid(caret) : text.mid(caret, brk + 2 - caret);
    call.echo = smoothReading(rest);
    if (call.echo.isEmpty() || call.echo == QLatin1String("\r\n"))
        call.echo = entry(caret == 0 || text.at(caret - 1) == kLF ? Caption::BlankLine : Caption::LineEnd);
    if (settingOn(Option::LineNumbers)) {
        call.echo
            = QString::number(SharedTextBoxCtrl().Get_LineNumber_byte(-1) + 1) + entry(Caption::RowSuffix) + call.echo;
    } else if (start == st.prevSelStart) {
        if (m.vk == Vk::Up && !text.left(caret).contains(kLF))
            call.echo = entry(Caption::FirstLine);
        else if (m.vk == Vk::Down && (caret == 0 || !text.mid(caret - 1).contains(QLatin1Char('\r'))))
            call.echo = entry(Caption::LastLine);
    }
}

}  // namespace

void keyDownCaret(const Message& m, Call& call, int start, int length)
{
    const State& st = state();
    const bool sr = st.speech->IsEditReadSR();
    const bool ctrlShift = st.ctrl && st.shift && !st.alt;
    switch (m.vk) {
    case Vk::Back:
        if (noModifiers() && !sr)
            backspace(call, start);
        break;
    case Vk::Delete:
        if (noModifiers() && !sr)
            deleteKey(call, start);
        else if (ctrlOnly())
            call.command = entry(length > 0 ? Caption::DeleteKey : Caption::NothingSelectedInBox);
        break;
    case Vk::Home:
    case Vk::End:
        if (!st.shift && !st.alt && !sr) {
            if (m.vk == Vk::Home)
                call.echo = entry(st.ctrl ? Caption::TopOfText : Caption::StartOfLine);
            else
                call.echo = entry(st.ctrl ? Caption::BottomOfText : Caption::EndOfLine);
        }
        break;
    case Vk::Left:
    case Vk::Right:
        if (ctrlOnly())
            move(call, Unit::Clause, m.vk == Vk::Left);
        else if (ctrlShift)
            move(call, Unit::Sentence, m.vk == Vk::Left);
        break;
    case Vk::Up:
    case Vk::Down:
        if (ctrlShift)
            move(call, Unit::Paragraph, m.vk == Vk::Up);
        break;
    default:
        break;
    }
}

void keyUpCaret(const Message& m, Call& call, int start, int length)
{
    switch (m.vk) {
    case Vk::Left:
    case Vk::Right:
        if (noCtrlAlt())
            leftRight(m, call, start);
        break;
    case Vk::Up:
    case Vk::Down:
        if (noCtrlAlt() && boxMultiLine())
            upDown(m, call, start);
        break;
    case Vk::Shift:
        // Only a Shift that went down in the box selected: one held for Shift+Tab into it lets go
        // over the text the focus selected, and the box's announcement must be heard out.
        if (length > 0 && !m.imeTook)
            call.command = boxText().mid(start, length);
        break;
    default:
        break;
    }
}

}  // namespace mSpeakTextBox::detail
