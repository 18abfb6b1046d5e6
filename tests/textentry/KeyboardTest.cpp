// Keys as a Linux keyboard delivers them: the line-editing keys of X11 text boxes change
// nothing in a speaking box, commands echo no control characters, and the Shift combinations of
// the commands work by the physical key on US and Japanese keyboards.
#include "TextEntryFixture.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/InputMethodStatus.h"
#include "textentry/mSpeakTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

namespace {

QString echo(const QString& text)
{
    return QStringLiteral("300\t") + text;
}

QString command(const QString& text)
{
    return QStringLiteral("0\t") + text;
}

class KeyboardTest : public TextEntryTest {
protected:
    explicit KeyboardTest(const QString& lang = QStringLiteral("ja")) : TextEntryTest(lang) {}

    QString boxText() const
    {
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            return edit->text();
        return static_cast<QPlainTextEdit*>(box)->toPlainText();
    }

    void qtPress(int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(box, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(box, &up);
    }
};

class EnglishKeyboardTest : public KeyboardTest {
protected:
    EnglishKeyboardTest() : KeyboardTest(QStringLiteral("en")) {}
};

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

TEST_F(KeyboardTest, LineEditingKeysOfX11BoxesChangeNoText)
{
    const struct {
        const char* name;
        quint32 code;  // a key of the US keyboard, or 0 for a Qt key
        int qt;
        Qt::KeyboardModifiers mods;
    } cases[] = {
        {"Ctrl+D", X11Keyboard::D, 0, kCtrl},          {"Ctrl+K", X11Keyboard::K, 0, kCtrl},
        {"Ctrl+U", X11Keyboard::U, 0, kCtrl},          {"Ctrl+H", X11Keyboard::H, 0, kCtrl},
        {"Ctrl+Shift+Z", X11Keyboard::Z, 0, kCtrlShift}, {"Ctrl+Y", X11Keyboard::Y, 0, kCtrl},
        {"Ctrl+Backspace", 0, Qt::Key_Backspace, kCtrl}, {"Ctrl+Delete", 0, Qt::Key_Delete, kCtrl},
        {"Ctrl+Shift+Delete", 0, Qt::Key_Delete, kCtrlShift},
    };
    for (bool multiLine : {false, true}) {
        for (const auto& c : cases) {
            if (multiLine)
                plainEdit(QStringLiteral("hello world"), 9);
            else
                lineEdit(QStringLiteral("hello world"), 9);
            // Typed and taken back, so that a redo would have something to do.
            type(QStringLiteral("x"));
            press(Qt::Key_Z, kCtrl);
            if (c.code)
                x11Press(X11Keyboard::us(), c.code, c.mods);
            else
                qtPress(c.qt, c.mods);
            EXPECT_EQ(boxText(), QStringLiteral("hello world")) << c.name << " multi-line " << multiLine;
        }
    }
}

TEST_F(KeyboardTest, TheClipboardKeysSelectAllAndUndoStillReachTheBox)
{
    QLineEdit* edit = lineEdit(QStringLiteral("hello world"));
    x11Press(X11Keyboard::us(), X11Keyboard::A, kCtrl);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("hello world"));
    x11Press(X11Keyboard::us(), X11Keyboard::C, kCtrl);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello world"));
    x11Press(X11Keyboard::us(), X11Keyboard::A, kCtrl);
    x11Press(X11Keyboard::us(), X11Keyboard::X, kCtrl);
    EXPECT_EQ(edit->text(), QString());
    x11Press(X11Keyboard::us(), X11Keyboard::V, kCtrl);
    x11Press(X11Keyboard::us(), X11Keyboard::V, kCtrl);
    EXPECT_EQ(edit->text(), QStringLiteral("hello worldhello world"));
    x11Press(X11Keyboard::us(), X11Keyboard::Z, kCtrl);
    EXPECT_EQ(edit->text(), QStringLiteral("hello world"));
    // Ctrl+Delete takes a selection away, and only a selection.
    edit->setSelection(5, 6);
    qtPress(Qt::Key_Delete, kCtrl);
    EXPECT_EQ(edit->text(), QStringLiteral("hello"));
}

TEST_F(EnglishKeyboardTest, CommandKeysAndFocusKeysEchoNoControlCharacters)
{
    set(Option::EnglishTypingEcho, QStringLiteral("1"));
    const struct {
        const char* name;
        quint32 code;
        int qt;
        Qt::KeyboardModifiers mods;
        QStringList said;
    } cases[] = {
        {"Ctrl+Z", X11Keyboard::Z, 0, kCtrl, {command(e(Caption::Undo))}},
        {"Ctrl+K", X11Keyboard::K, 0, kCtrl, {}},
        {"Ctrl+U", X11Keyboard::U, 0, kCtrl, {}},
        {"Ctrl+E", X11Keyboard::E, 0, kCtrl, {}},
        {"Ctrl+S", X11Keyboard::S, 0, kCtrl, {}},
        {"Tab", 0, Qt::Key_Tab, Qt::NoModifier, {}},
        {"Esc", 0, Qt::Key_Escape, Qt::NoModifier, {}},
    };
    for (const auto& c : cases) {
        lineEdit(QStringLiteral("hello"));
        if (c.code) {
            x11Press(X11Keyboard::us(), c.code, c.mods);
        } else {
            // The text these keys carry under X11.
            const QString text = c.qt == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\x1b");
            QKeyEvent down(QEvent::KeyPress, c.qt, c.mods, text);
            QApplication::sendEvent(box, &down);
            QKeyEvent up(QEvent::KeyRelease, c.qt, c.mods, text);
            QApplication::sendEvent(box, &up);
        }
        EXPECT_EQ(spoken(), c.said) << c.name;
    }
    // Typed text and Enter are still echoed.
    lineEdit();
    x11Press(X11Keyboard::us(), X11Keyboard::K1, Qt::ShiftModifier);
    type(QStringLiteral("\r"));
    EXPECT_EQ(spoken(), (QStringList{echo(QStringLiteral("!")), echo(QStringLiteral("enter"))}));
}

TEST_F(KeyboardTest, SettingSwitchesWorkByThePhysicalDigitKeyOnUsAndJapaneseKeyboards)
{
    const struct {
        bool jp;
        quint32 code;
        int setting;
        int off;
        int on;
    } cases[] = {
        {false, X11Keyboard::K1, 12, 191, 192}, {true, X11Keyboard::K1, 12, 191, 192},
        {false, X11Keyboard::K2, 14, 193, 194}, {true, X11Keyboard::K2, 14, 193, 194},
        {false, X11Keyboard::K9, 19, 209, 210}, {true, X11Keyboard::K9, 19, 209, 210},
    };
    for (const auto& c : cases) {
        const X11Keyboard& keyboard = c.jp ? X11Keyboard::jp106() : X11Keyboard::us();
        lineEdit(QStringLiteral("abc"));
        set(c.setting, QStringLiteral("1"));
        x11Press(keyboard, c.code, kCtrlShift);
        EXPECT_EQ(settings.Get_(c.setting), QStringLiteral("0")) << c.setting << (c.jp ? " jp106" : " us");
        EXPECT_EQ(spoken(), QStringList{echo(e(c.off))}) << c.setting;
        x11Press(keyboard, c.code, kCtrlShift);
        EXPECT_EQ(settings.Get_(c.setting), QStringLiteral("1")) << c.setting;
        EXPECT_EQ(spoken(), QStringList{echo(e(c.on))}) << c.setting;
        // The shifted symbol was not typed into the box.
        EXPECT_EQ(boxText(), QStringLiteral("abc"));
    }
}

TEST_F(KeyboardTest, TheKeyOfPlusRepeatsTheFieldAnnouncementOnBothKeyboards)
{
    for (bool jp : {false, true}) {
        lineEdit(QStringLiteral("abc"));
        mSpeakTextBox::Set_FieldAnnouncement(QStringLiteral("Address, enter an address"));
        x11Press(jp ? X11Keyboard::jp106() : X11Keyboard::us(), jp ? X11Keyboard::Semicolon : X11Keyboard::AE12, kCtrl);
        EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("Address, enter an address"))}) << jp;
        EXPECT_EQ(boxText(), QStringLiteral("abc"));
    }
}

TEST_F(EnglishKeyboardTest, CtrlArrowsMoveByWordsAndNameTheWordReached)
{
    QLineEdit* edit = lineEdit(QStringLiteral("one two  three"), 0);
    const struct {
        int key;
        QString said;  // "" for silence
        int caret;
    } steps[] = {
        {Qt::Key_Right, QStringLiteral("TWO"), 4},   {Qt::Key_Right, QStringLiteral("THREE"), 9},
        {Qt::Key_Right, QString(), 9},               {Qt::Key_Left, QStringLiteral("TWO"), 4},
        {Qt::Key_Left, QStringLiteral("ONE"), 0},    {Qt::Key_Left, QString(), 0},
    };
    for (const auto& s : steps) {
        press(s.key, kCtrl);
        EXPECT_EQ(spoken(), s.said.isEmpty() ? QStringList() : QStringList{command(s.said)}) << s.caret;
        EXPECT_EQ(edit->cursorPosition(), s.caret);
    }
    // From the end of the text, and from inside a word, Ctrl+Left goes to that word's start.
    press(Qt::Key_End);
    spoken();
    press(Qt::Key_Left, kCtrl);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("THREE"))});
    EXPECT_EQ(edit->cursorPosition(), 9);
    press(Qt::Key_Right);
    spoken();
    press(Qt::Key_Right);
    spoken();
    press(Qt::Key_Left, kCtrl);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("THREE"))});
    EXPECT_EQ(edit->cursorPosition(), 9);
    // Across lines, line breaks are blanks.
    QPlainTextEdit* plain = plainEdit(QStringLiteral("alpha\nbeta"), 0);
    press(Qt::Key_Right, kCtrl);
    EXPECT_EQ(spoken(), QStringList{command(QStringLiteral("BETA"))});
    EXPECT_EQ(plain->textCursor().position(), 6);
}

}  // namespace

namespace {

using Mode = platform::InputMethodMode;

class InputMethodStateTest : public KeyboardTest {
protected:
    ~InputMethodStateTest() override { platform::InputMethodStatus::Instance().Set_ModeForTesting({}); }
    static void announce(const Mode& mode) { platform::InputMethodStatus::Instance().Set_ModeForTesting(mode); }
    // A hooked box with the keyboard focus: only there is the user's switching told.
    void focusedLineEdit()
    {
        lineEdit(QStringLiteral("abc"));
        window->show();
        window->activateWindow();
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }));
        spoken();
    }
};

TEST_F(InputMethodStateTest, OpeningClosingAndNewModesAreSpokenInTheHookedBox)
{
    focusedLineEdit();
    announce({true, Mode::Native | Mode::FullShape | Mode::Roman});
    EXPECT_EQ(spoken(), QStringList{echo(e(Caption::ImeOn))});
    announce({true, Mode::Native | Mode::Katakana | Mode::FullShape | Mode::Roman});
    EXPECT_EQ(spoken(), QStringList{echo(QStringLiteral("ｾﾞﾝｶｸ ｶﾀｶﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"))});
    announce({});
    EXPECT_EQ(spoken(), QStringList{echo(e(Caption::ImeOff))});
    // With a screen reader that reads boxes itself, only the voice is stopped.
    srSpeech.editReadSR = true;
    announce({true, Mode::Native | Mode::FullShape});
    EXPECT_EQ(spoken(), QStringList());
}

TEST_F(InputMethodStateTest, ChangesTheUserDidNotMakeInTheBoxAreTakenInSilently)
{
    using Why = platform::InputMethodChange;
    const Mode hiragana{true, Mode::Native | Mode::FullShape | Mode::Roman};
    const Mode katakana{true, Mode::Native | Mode::Katakana | Mode::FullShape | Mode::Roman};
    auto say = [](const Mode& mode, Why why) {
        platform::InputMethodStatus::Instance().Set_ModeForTesting(mode, why);
    };
    focusedLineEdit();
    // The engine's remembered mode as the box's context starts, then the program's own close.
    say(hiragana, Why::ContextStart);
    EXPECT_EQ(spoken(), QStringList());
    say(katakana, Why::ContextStart);
    EXPECT_EQ(spoken(), QStringList());
    say({}, Why::Program);
    EXPECT_EQ(spoken(), QStringList());
    // The user's own switching after them is told against the state taken in.
    say(hiragana, Why::User);
    EXPECT_EQ(spoken(), QStringList{echo(e(Caption::ImeOn))});
    say(katakana, Why::ContextStart);
    EXPECT_EQ(spoken(), QStringList());
    say(hiragana, Why::User);
    EXPECT_EQ(spoken(), QStringList{echo(QStringLiteral("ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"))});
    say({}, Why::User);
    EXPECT_EQ(spoken(), QStringList{echo(e(Caption::ImeOff))});
    // A change while the box has not the focus is not the user's doing in it.
    box->clearFocus();
    say(hiragana, Why::User);
    EXPECT_EQ(spoken(), QStringList());
}

// fcitx5 tells its panel a new mode by registering all its properties anew, then updating its
// input method's: as it does when a context takes the focus.
TEST_F(InputMethodStateTest, FcitxModesTheUserPicksAreSpokenAndAContextsRememberedOneIsNot)
{
    const QString hiragana = QStringLiteral("/Fcitx/im:Anthy:fcitx-anthy:Hiragana:menu,label=あ");
    const QString katakana = QStringLiteral("/Fcitx/im:Anthy:fcitx-anthy:Katakana:menu,label=ア");
    const QString keyboard = QStringLiteral("/Fcitx/im:Keyboard - English (US):input-keyboard-symbolic::menu,label=en");
    const QString menu = QStringLiteral("/Fcitx/anthy-input-mode:あ - Hiragana::Hiragana:menu");
    platform::InputMethodStatus& ime = platform::InputMethodStatus::Instance();
    auto registration = [&](const QString& im) { ime.Take_PanelSignalForTesting(true, {menu, im}); };
    auto update = [&](const QString& im) { ime.Take_PanelSignalForTesting(false, {im}); };
    focusedLineEdit();
    // The box's context starts with the method on, as the engine remembers it.
    registration(hiragana);
    update(hiragana);
    EXPECT_EQ(spoken(), QStringList());
    // Ctrl+comma in the focused box.
    registration(katakana);
    update(katakana);
    EXPECT_EQ(spoken(), QStringList{echo(QStringLiteral("ｾﾞﾝｶｸ ｶﾀｶﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"))});
    // Ctrl+Space, off and on again.
    update(keyboard);
    registration(keyboard);
    EXPECT_EQ(spoken(), QStringList{echo(e(Caption::ImeOff))});
    update(katakana);
    registration(katakana);
    EXPECT_EQ(spoken(), QStringList{echo(e(Caption::ImeOn))});
    // The focus leaves the box and comes back: the context's registration is no news, what
    // the user picks after it is.
    QLineEdit other(window.get());
    other.show();
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }));
    registration(hiragana);
    update(hiragana);
    EXPECT_EQ(spoken(), QStringList());
    registration(katakana);
    EXPECT_EQ(spoken(), QStringList{echo(QStringLiteral("ｾﾞﾝｶｸ ｶﾀｶﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"))});
}

// fcitx5 takes Ctrl+Space's key-down to switch itself; the box gets Ctrl's key-down and
// key-up, then Space's key-up alone, without modifiers.
TEST_F(InputMethodStateTest, ASpaceThatTypedNothingIsNotTold)
{
    lineEdit();
    announce({true, Mode::Native | Mode::FullShape | Mode::Roman});
    spoken();
    keyDown(Qt::Key_Control, kCtrl);
    keyUp(Qt::Key_Control);
    keyUp(Qt::Key_Space);
    EXPECT_EQ(spoken(), QStringList());
    // Space with Ctrl or Alt that reaches the box is a command.
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::AltModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        press(Qt::Key_Space, mods);
        EXPECT_EQ(spoken(), QStringList()) << mods.toInt();
    }
}

TEST_F(InputMethodStateTest, SpacesTypedWithTheMethodOpenAreToldByTheirWidth)
{
    lineEdit();
    announce({true, Mode::Native | Mode::FullShape | Mode::Roman});
    spoken();
    // The input method types the space: its own width is told, once.
    for (const QString& space : {QStringLiteral("　"), QStringLiteral(" ")}) {
        QInputMethodEvent commit;
        commit.setCommitString(space);
        QApplication::sendEvent(box, &commit);
        keyUp(Qt::Key_Space);
        EXPECT_EQ(spoken(), QStringList{echo(space)}) << space.toStdString();
    }
    // A Space the method does not type ends with its width: full-width, half-width with Shift.
    press(Qt::Key_Space);
    EXPECT_EQ(spoken().value(1), echo(QStringLiteral("　")));
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(spoken().value(1), echo(QStringLiteral(" ")));
}

}  // namespace
