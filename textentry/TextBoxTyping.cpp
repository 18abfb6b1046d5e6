// Typed characters and the input method's composition: the echo of each character, of the
// reading as it is typed, of the clause being converted and of the result.
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/InputMethodStatus.h"
#include "textentry/SpeakTextBoxState.h"
#include "textentry/TextEntryReading.h"
#include "textentry/mSpeakTextBox.h"

namespace mSpeakTextBox::detail {

namespace {

bool wordEnd(int code)
{
    return code == ',' || code == Vk::Return || code == '.';
}

bool isSpace(const QString& text)
{
    return text == QLatin1String(" ") || text == QStringLiteral("　");
}

// A space with its width: half-width or full-width (U+3000).
QString spaceReading(const QString& space)
{
    return shosai(space, settingOn(Option::InputTextDetail), true, settingOn(Option::InputTextPitchMarks), false);
}

void forgetComposition()
{
    State& st = state();
    st.converting = false;
    st.prevComposition.clear();
    st.prevCompositionCursor = 0;
    st.prevClauseNo = 0;
    st.prevClauseInfo.clear();
}

void converted(Call& call)
{
    State& st = state();
    CImeManager& ime = st.ime;
    int clauseNo = 0;
    QString clauseInfo;
    if (!st.speech->IsEditReadSR()) {
        const QString mode = setting(Option::EchoMode);
        const QString whole = ime.Get_String(CImeManager::CompStr);
        if (mode == QLatin1String("0")) {
            call.echo = imeReading(ime.Get_TargetClause(CImeManager::CompStr));
        } else if (mode == QLatin1String("1")) {
            clauseInfo = ime.Get_TargetClauseInfo(clauseNo);
            const bool same = clauseInfo == st.prevClauseInfo && clauseNo == st.prevClauseNo;
            call.echo = imeReading(same || !st.converting ? whole : ime.Get_TargetClause(CImeManager::CompStr));
        } else if (mode == QLatin1String("2")) {
            call.echo = imeReading(st.converting ? ime.Get_TargetClause(CImeManager::CompStr) : whole);
        } else if (mode == QLatin1String("3")) {
            call.echo = imeReading(whole);
        }
    }
    st.converting = true;
    st.compositionSeen = true;
    st.prevComposition.clear();
    st.prevCompositionCursor = 0;
    st.prevClauseNo = clauseNo;
    st.prevClauseInfo = clauseInfo;
}

void readingInput(Call& call)
{
    State& st = state();
    CImeManager& ime = st.ime;
    st.compositionSeen = true;
    const QString composition = ime.Get_String(CImeManager::CompStr);
    const int cursor = ime.Get_CurPos();
    if (st.speech->IsEditReadSR()) {
        stopSapi();
    } else if (composition == st.prevComposition) {
        call.echo = caretReading(ime.Get_Char(CImeManager::CompStr, cursor));
    } else {
        QString added;
        QString removed;
        Diff_String(composition, st.prevComposition, added, removed);
        if (!added.isEmpty()) {
            call.echo = shosai(added, false, true, true, false);
        } else {
            const int word = cursor == st.prevCompositionCursor ? 178 : 179;
            call.echo = firstPressPrefix(entry(word), caretReading(removed), false);
        }
    }
    st.prevComposition = composition;
    st.prevCompositionCursor = cursor;
    st.prevClauseNo = 0;
    st.prevClauseInfo.clear();
}

}  // namespace

void keyDownTyping(const Message& m, Call& call)
{
    State& st = state();
    if (m.vk == Vk::ProcessKey || m.vk == Vk::Kana) {
        if (st.speech->IsEditReadSR())
            stopSapi();
        else
            call.echo = st.ime.Get_ConversionMode();
    } else if (m.vk == Vk::Capital) {
        if (st.speech->IsEditReadSR())
            stopSapi();
        else
            call.echo = entry(m.capsOn ? Caption::CapsLockOn : Caption::CapsLockOff);
    }
}

void onImeStatus(Call& call)
{
    State& st = state();
    const quint32 conversion = platform::InputMethodStatus::Instance().Mode().conversion;
    // A new mode while the method stays open is told as the mode keys tell it; opening and
    // closing were told by the prologue.
    if (call.echo.isEmpty() && !call.imeQuiet && st.openState && conversion != st.imeConversion) {
        if (st.speech->IsEditReadSR())
            stopSapi();
        else
            call.echo = st.ime.Get_ConversionMode();
    }
    st.imeConversion = conversion;
}

void spaceRule(const Message& m, Call& call)
{
    State& st = state();
    if (m.vk != Vk::Space)
        return;
    // A space the input method has just typed was told with its own width.
    const bool typed = st.spaceTyped;
    st.spaceTyped = false;
    // A Space the input method took typed nothing of the box's own: a space it typed was told
    // at its result, and one it took for itself (converting, fcitx5's Ctrl+Space switching it)
    // typed none. Space with Ctrl or Alt is a command and types none either.
    if (!st.openState || st.converting || typed || m.imeTook || st.ctrl || st.alt)
        return;
    if (st.speech->IsEditReadSR())
        stopSapi();
    else
        call.echo = spaceReading(st.shift ? QStringLiteral(" ") : QStringLiteral("　"));
}

void onChar(const Message& m, Call& call)
{
    State& st = state();
    // Ctrl+A and Ctrl+D reach an edit control as characters it must not take; a Qt box never
    // takes control characters, so there is nothing to change on the way.
    const int code = (m.code == 1 || m.code == 4) ? 0 : m.code;
    if (boxReadOnly() || st.resultSpoken || !(code == Vk::Return || !st.compositionSeen))
        return;
    if (st.speech->IsEditReadSR()) {
        stopSapi();
        return;
    }
    if (langJa()) {
        call.echo = asciiReading(code);
        return;
    }
    const QString echo = setting(Option::EnglishTypingEcho);
    const auto lastWord = [] {
        int start = 0;
        int length = 0;
        state().tbc.Get_SelPos_char(start, length);
        return Get_LastWord(start);
    };
    if (echo == QLatin1String("1")) {
        call.echo = asciiReading(code);
    } else if (echo == QLatin1String("2")) {
        if (code == Vk::Space || wordEnd(code))
            call.echo = lastWord();
    } else if (echo == QLatin1String("3")) {
        if (code == Vk::Space)
            call.echo = lastWord();
        else if (wordEnd(code))
            call.echo = lastWord() + QLatin1Char(' ') + asciiReading(code);
        else
            call.echo = asciiReading(code);
    }
}

void onComposition(const Message& m, Call& call)
{
    State& st = state();
    CImeManager& ime = st.ime;
    if (m.result && ime.Get_Length(CImeManager::CompStr) == 0) {
        const QString result = ime.Get_String(CImeManager::ResultStr);
        // A space the input method types is told by its width, as the Space rule tells it;
        // the smooth reading says the same for both.
        st.spaceTyped = isSpace(result);
        if (!st.speech->IsEditReadSR() && !boxReadOnly())
            call.echo = st.spaceTyped ? spaceReading(result) : smoothReading(result);
        st.compositionSeen = false;
        forgetComposition();
        st.resultSpoken = true;
    } else if (m.compStr) {
        if (ime.IsConverted())
            converted(call);
        else
            readingInput(call);
    } else {
        if (!st.speech->IsEditReadSR())
            call.echo = entry(Caption::InputCancelled);
        forgetComposition();
    }
}

}  // namespace mSpeakTextBox::detail
