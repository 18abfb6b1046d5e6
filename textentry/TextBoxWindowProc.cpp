// The frame of the speaking window procedure: every key, character and input-method event of
// the hooked box passes through here; the handler of the message works out what to say, the
// epilogue says it, and the event reaches the box unless a handler swallowed it.
#include "textentry/SpeakTextBoxState.h"
#include "textentry/mSpeakTextBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace mSpeakTextBox::detail {

namespace {

// X11's Lock bit in the key event's native modifiers: Caps Lock as it was before this key.
constexpr quint32 kX11LockMask = 0x2;

int virtualKey(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (event.modifiers() & Qt::KeypadModifier) ? VK_NUMPAD0 + (key - Qt::Key_0) : VK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return VK_A + (key - Qt::Key_A);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Kana_Lock: return VK_KANA;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    // The input-method keys of a Japanese keyboard.
    case Qt::Key_Henkan:
    case Qt::Key_Muhenkan:
    case Qt::Key_Hiragana_Katakana: return VK_PROCESSKEY;
    default: return 0;
    }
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
    if (vk == VK_LEFT || vk == VK_RIGHT) {
        take = ctrlAltUp();
    } else if (vk == VK_UP || vk == VK_DOWN) {
        take = ctrlShift;
        if (noCtrlAlt() && !boxMultiLine() && st.historyKind != 0 && !st.deferred.isEmpty()) {
            call.echo = st.deferred;
            st.deferred.clear();
            st.tbc.Set_SelPos_char(static_cast<int>(boxText().size()), 0, false);
            return;
        }
    } else if (vk == VK_DELETE || vk == VK_A || vk == VK_P || (vk >= VK_0 && vk <= VK_9)
               || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)) {
        take = ctrlOnly();
    } else if (vk == VK_C || vk == VK_X) {
        take = vk == VK_C ? ctrlAltUp() : st.ctrl && !st.alt;
        if (take && (vk == VK_C || !st.shift)) {
            int start = 0;
            int length = 0;
            st.tbc.Get_SelPos_char(start, length);
            st.tbc.Set_SelPos_char(start + length, 0, false);
        }
    } else if (vk == VK_V || vk == VK_Z) {
        take = ctrlOnly() && !boxReadOnly();
    } else if (vk == VK_OEM_PLUS) {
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
    if (m.vk != VK_BACK)
        st.firstBack = false;
    if (m.vk != VK_DELETE)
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
        if (length == 0 || st.prevSelStart != start || (start == 0 && m.vk == VK_UP))
            st.caretPos = start;
        else if (m.vk == VK_UP || m.vk == VK_DOWN)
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
    // Prologue: the input method's open state, told when it changed.
    st.ime.Initialize(st.box);
    const bool open = st.ime.IsOpen();
    if (open != st.openState) {
        if (st.speech->IsEditReadSR()) {
            stopSapi();
        } else if (open) {
            call.echo = entry(176);
        } else {
            call.echo = entry(177);
            st.compositionSeen = false;
        }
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
    }

    // Epilogue.
    st.ime.End_();
    if (!langJa() && call.echo == QStringLiteral("\b"))
        call.echo.clear();
    const bool upDown = (m.type == Message::KeyDown || m.type == Message::KeyUp) && (m.vk == VK_UP || m.vk == VK_DOWN);
    if (!call.echo.isEmpty()) {
        if (upDown && st.historyIndex >= 1)
            speak(entry(231) + QString::number(st.historyIndex - 1) + QLatin1Char(' ') + call.echo, 0);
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
        m.vk = virtualKey(*key);
        // A modifier key counts itself as down at its own key-down.
        st.ctrl = (mods & Qt::ControlModifier) || m.vk == VK_CONTROL;
        st.shift = (mods & Qt::ShiftModifier) || m.vk == VK_SHIFT;
        st.alt = (mods & Qt::AltModifier) || m.vk == VK_MENU;
        m.capsOn = !(key->nativeModifiers() & kX11LockMask);
        if (process(m))
            return true;
        // The characters the key types come after its key-down, as the box would get them.
        // With Ctrl or Alt down only control characters are typed; the box takes no others.
        // Delete types nothing.
        const QString text = key->text();
        for (qsizetype i = 0; i < text.size() && st.hooked; ++i) {
            if (((st.ctrl || st.alt) && text.at(i).unicode() >= 0x20) || text.at(i).unicode() == 0x7F)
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
        m.vk = virtualKey(*key);
        process(m);
        return false;
    }
    case QEvent::InputMethod: {
        const auto* ime = static_cast<QInputMethodEvent*>(event);
        const bool hadComposition = !st.ime.Get_String(CImeManager::CompStr).isEmpty();
        // A result comes first, with the composition gone, as its own message; a composition
        // that goes on after it is a second message.
        if (!ime->commitString().isEmpty()) {
            st.ime.Set_State(QString(), 0, {}, -1, ime->commitString());
            Message m;
            m.type = Message::Composition;
            m.result = true;
            process(m);
        }
        if (!ime->preeditString().isEmpty()) {
            st.ime.Take_Event(*ime);
            Message m;
            m.type = Message::Composition;
            m.compStr = true;
            process(m);
        } else {
            st.ime.Set_State(QString(), 0, {}, -1, ime->commitString());
            // A composition that ends without a result; Qt also sends empty events when no
            // composition was open, which say nothing.
            if (ime->commitString().isEmpty() && hadComposition) {
                Message m;
                m.type = Message::Composition;
                process(m);
            }
        }
        return false;
    }
    default:
        return false;
    }
}
