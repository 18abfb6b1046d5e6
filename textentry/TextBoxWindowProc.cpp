// The frame of the speaking window procedure: every key, character and input-method event of
// the hooked box passes through here; the handler of the message works out what to say, the
// epilogue says it, and the event reaches the box unless a handler swallowed it.
#include "data/names/CaptionEntries.h"
#include "platform/InputMethodStatus.h"
#include "textentry/SpeakTextBoxState.h"
#include "textentry/TextBox.h"
#include "textentry/mSpeakTextBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>

namespace mSpeakTextBox::detail {

namespace {

// X11's Lock bit in the key event's native modifiers: Caps Lock as it was before this key.
constexpr quint32 kX11LockMask = 0x2;

// Keys with Ctrl that the box may act on itself: the moves, the clipboard keys, select all
// and undo. Qt's text boxes also take the line-editing keys of X11 terminals (Ctrl+D, Ctrl+K,
// Ctrl+U delete text, Ctrl+Backspace and Ctrl+Delete a word, Ctrl+Y redoes); a speaking box
// does none of that, so those keys never reach it.
bool boxTakesCtrlKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return true;
    default:
        return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut)
               || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Undo)
               || event.matches(QKeySequence::SelectAll);
    }
}

// A character the user typed: printable text and Enter's CR. Control characters that keys
// with Ctrl, Backspace, Tab or Esc make are commands, not text, and are not echoed.
bool typedCharacter(QChar ch)
{
    const char16_t c = ch.unicode();
    return c == '\r' || (c >= 0x20 && c != 0x7F);
}

// The character code an ANSI window would get: ASCII and half-width katakana as their CP932
// byte, anything else as a code of 256 or more, which has no single-byte reading.
int ansiCode(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= 0xFF61 && c <= 0xFF9F)
        return 0xA1 + (c - 0xFF61);
    return c;
}

// The deferred answer of a command, taken at the key-up of its key.
void pickUp(const Message& m, Call& call)
{
    State& st = state();
    const int vk = m.vk;
    const bool ctrlShift = st.ctrl && st.shift && !st.alt;
    bool take = false;
    if (vk == Vk::Left || vk == Vk::Right) {
        take = ctrlAltUp();
    } else if (vk == Vk::Up || vk == Vk::Down) {
        take = ctrlShift;
        if (noCtrlAlt() && !boxMultiLine() && st.historyKind != 0 && !st.deferred.isEmpty()) {
            call.echo = st.deferred;
            st.deferred.clear();
            st.tbc.Set_SelPos_char(static_cast<int>(boxText().size()), 0, false);
            return;
        }
    } else if (vk == Vk::Delete || vk == Vk::A || vk == Vk::P || (vk >= Vk::Key0 && vk <= Vk::Key9)
               || (vk >= Vk::Numpad0 && vk <= Vk::Numpad9)) {
        take = ctrlOnly();
    } else if (vk == Vk::C || vk == Vk::X) {
        take = vk == Vk::C ? ctrlAltUp() : st.ctrl && !st.alt;
        if (take && (vk == Vk::C || !st.shift)) {
            int start = 0;
            int length = 0;
            st.tbc.Get_SelPos_char(start, length);
            st.tbc.Set_SelPos_char(start + length, 0, false);
        }
    } else if (vk == Vk::V || vk == Vk::Z) {
        take = ctrlOnly() && !boxReadOnly();
    } else if (vk == Vk::OemPlus) {
        take = ctrlAltUp();
    }
    if (take) {
        call.command = st.deferred;
        st.deferred.clear();
    }
}

void keyDown(const Message& m, Call& call)
{
    State& st = state();
    st.resultSpoken = false;
    st.compositionSeen = false;
    if (st.converting)
        return;
    int start = 0;
    int length = 0;
    st.tbc.Get_SelPos_char(start, length);
    const int keyPos = length > 0 ? start + length - 1 : start;
    keyDownCaret(m, call, start, length);
    keyDownTyping(m, call);
    keyDownCommands(m, call, start, length, keyPos);
    if (m.vk != Vk::Back)
        st.firstBack = false;
    if (m.vk != Vk::Delete)
        st.firstDelete = false;
}

void keyUp(const Message& m, Call& call)
{
    State& st = state();
    const bool composing = IsImeComposing();
    if (!composing && st.converting) {
        st.converting = false;
    } else if (!composing) {
        SharedTextBoxCtrl().Initialize(st.box);
        int start = 0;
        int length = 0;
        st.tbc.Get_SelPos_char(start, length);
        if (length == 0 || st.prevSelStart != start || (start == 0 && m.vk == Vk::Up))
            st.caretPos = start;
        else if (m.vk == Vk::Up || m.vk == Vk::Down)
            st.caretPos = start + length;
        else
            st.caretPos = start + length - 1;
        pickUp(m, call);
        keyUpCaret(m, call, start, length);
        keyUpCommands(m, call);
        spaceRule(m, call);
        st.prevSelStart = start;
    }
    cleanUpAfterSwitch(m);
}

}  // namespace

bool ctrlOnly()
{
    const State& st = state();
    return st.ctrl && !st.shift && !st.alt;
}

bool ctrlAltUp()
{
    const State& st = state();
    return st.ctrl && !st.alt;
}

bool noCtrlAlt()
{
    const State& st = state();
    return !st.ctrl && !st.alt;
}

QString firstPressPrefix(const QString& word, const QString& reading, bool with_space)
{
    State& st = state();
    st.regexp.setPattern(QStringLiteral("(&&pitch;[0-9])(.)"));
    const QString gap = with_space ? QStringLiteral(" ") : QString();
    if (!st.regexp.Test(reading))
        return word + gap + reading;
    return st.regexp.Replace(reading, QStringLiteral("$1") + word + gap + QStringLiteral("$2"));
}

QString selectedText()
{
    const State& st = state();
    int start = 0;
    int length = 0;
    st.tbc.Get_SelPos_char(start, length);
    return boxText().mid(start, length);
}

bool process(const Message& m)
{
    State& st = state();
    if (!st.hooked || !st.box)
        return false;
    Call call;
    // Only the user's own switching in the focused box is told: an engine re-announcing its
    // remembered mode as a new context starts, or the program closing the method as a dialog
    // comes up, would cut off the box's prompt with words the user never caused.
    call.imeQuiet = m.type == Message::ImeStatus
                    && (platform::InputMethodStatus::Instance().LastChange() != platform::InputMethodChange::User
                        || !st.box->hasFocus());
    // Prologue: the input method's open state, told when it changed.
    st.ime.Initialize(st.box);
    const bool open = st.ime.IsOpen();
    if (open != st.openState) {
        if (call.imeQuiet) {
        } else if (st.speech->IsEditReadSR()) {
            stopSapi();
        } else {
            call.echo = entry(open ? Caption::ImeOn : Caption::ImeOff);
        }
        if (!open)
            st.compositionSeen = false;
        st.openState = open;
    }

    switch (m.type) {
    case Message::KeyDown:
        keyDown(m, call);
        break;
    case Message::KeyUp:
        keyUp(m, call);
        break;
    case Message::Char:
        onChar(m, call);
        break;
    case Message::Composition:
        onComposition(m, call);
        break;
    case Message::ImeStatus:
        onImeStatus(call);
        break;
    }

    // Epilogue.
    st.ime.End_();
    if (!langJa() && call.echo == QStringLiteral("\b"))
        call.echo.clear();
    const bool upDown = (m.type == Message::KeyDown || m.type == Message::KeyUp) && (m.vk == Vk::Up || m.vk == Vk::Down);
    if (!call.echo.isEmpty()) {
        if (upDown && st.historyIndex >= 1)
            speak(
                entry(Caption::HistoryPrefix) + QString::number(st.historyIndex - 1) + QLatin1Char(' ') + call.echo, 0);
        else
            speak(call.echo, 300);
    } else if (!call.command.isEmpty()) {
        if (m.type == Message::KeyDown && !st.speech->IsActive(102))
            st.deferred = call.command;
        else
            speak(call.command, 0);
    }
    return call.swallowed;
}

}  // namespace mSpeakTextBox::detail

using namespace mSpeakTextBox::detail;

bool TextBoxWindowProc::eventFilter(QObject* watched, QEvent* event)
{
    State& st = state();
    if (!st.hooked || watched != st.box)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        Message m;
        m.type = Message::KeyDown;
        m.vk = platform::virtualKeyOf(*key);
        // A modifier key counts itself as down at its own key-down.
        st.ctrl = (mods & Qt::ControlModifier) || m.vk == Vk::Control;
        st.shift = (mods & Qt::ShiftModifier) || m.vk == Vk::Shift;
        st.alt = (mods & Qt::AltModifier) || m.vk == Vk::Menu;
        if (m.vk > 0 && m.vk < 256)
            st.keysDown.set(static_cast<size_t>(m.vk));
        m.capsOn = !(key->nativeModifiers() & kX11LockMask);
        if (process(m))
            return true;
        if ((mods & Qt::ControlModifier) && !boxTakesCtrlKey(*key)) {
            // Ctrl+Delete takes the selection away, as an edit control does; without one it
            // deletes nothing.
            if (m.vk == Vk::Delete && !(mods & (Qt::ShiftModifier | Qt::AltModifier)) && !boxReadOnly()) {
                if (TextBox* box = st.tbc.Box(); box && box->selLength() > 0)
                    box->replaceSelection(QString());
            }
            return true;
        }
        // The characters the key types come after its key-down, as the box would get them.
        // Keys with Ctrl or Alt are commands and type nothing the echo tells.
        const QString text = key->text();
        for (qsizetype i = 0; i < text.size() && st.hooked && !st.ctrl && !st.alt; ++i) {
            if (!typedCharacter(text.at(i)))
                continue;
            Message c;
            c.type = Message::Char;
            c.code = ansiCode(text.at(i));
            process(c);
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats its key-down only, as an edit control sees it.
        if (key->isAutoRepeat())
            return false;
        Message m;
        m.type = Message::KeyUp;
        m.vk = platform::virtualKeyOf(*key);
        // A key the input method took arrives as its key-up alone: the modifiers held are
        // those of this key-up (Shift+Space with the input method open, say). Every other
        // key-up keeps the modifiers of the last key-down, whatever was let go before it.
        const bool seen = m.vk > 0 && m.vk < 256 && st.keysDown.test(static_cast<size_t>(m.vk));
        m.imeTook = !seen;
        if (seen) {
            st.keysDown.reset(static_cast<size_t>(m.vk));
        } else {
            const Qt::KeyboardModifiers mods = key->modifiers();
            st.ctrl = mods & Qt::ControlModifier;
            st.shift = mods & Qt::ShiftModifier;
            st.alt = mods & Qt::AltModifier;
        }
        process(m);
        return false;
    }
    case QEvent::InputMethod: {
        const auto* ime = static_cast<QInputMethodEvent*>(event);
        const bool hadComposition = !st.ime.Get_String(CImeManager::CompStr).isEmpty();
        // A result comes first, with the composition gone, as its own message; a composition
        // that goes on after it is a second message.
        if (!ime->commitString().isEmpty()) {
            st.compositionEmptied = false;
            st.ime.Set_State(QString(), 0, {}, -1, ime->commitString());
            Message m;
            m.type = Message::Composition;
            m.result = true;
            process(m);
        }
        if (!ime->preeditString().isEmpty()) {
            st.compositionEmptied = false;
            st.ime.Take_Event(*ime);
            Message m;
            m.type = Message::Composition;
            m.compStr = true;
            process(m);
        } else {
            st.ime.Set_State(QString(), 0, {}, -1, ime->commitString());
            // A composition that ends without a result; Qt also sends empty events when no
            // composition was open, which say nothing. ibus empties the composition before each
            // change of it, in the same burst of messages: the end is told only when no new
            // composition follows among the events already waiting.
            if (ime->commitString().isEmpty() && hadComposition) {
                st.compositionEmptied = true;
                QTimer::singleShot(0, this, [] {
                    State& now = state();
                    if (!now.compositionEmptied)
                        return;
                    now.compositionEmptied = false;
                    Message m;
                    m.type = Message::Composition;
                    process(m);
                });
            }
        }
        return false;
    }
    default:
        return false;
    }
}
