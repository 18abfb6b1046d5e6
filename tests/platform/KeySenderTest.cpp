// The key-name table, key texts, the order of synthetic key events, and posted key events for
// the program's own windows.
#include "platform/CKeyTable.h"
#include "platform/KeySender.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Gives each test a filled key table and a recorder in place of the real key sender, so emitted
// keys end up as texts such as "17 down" and no key is really pressed.
class KeyTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.InitInstance();
        platform::setKeySender(&recorder);
    }
    // The sender is set for the whole process and points into this fixture. It must be reset here,
    // before the recorder is destroyed, or later code could reach a dead object.
    void TearDown() override { platform::setKeySender(nullptr); }

    CKeyTable table;
    platform::RecordingKeySender recorder;
};

TEST_F(KeyTableTest, HoldsFiftyTwoNamesWithTheirCodes)
{
    EXPECT_EQ(table.Get_Count(), 52);
    const struct {
        const char* name;
        quint32 code;
    } cases[] = {{"CTRL", 17}, {"SHIFT", 16}, {"ALT", 18}, {"PAUSE", 19}, {"A", 65}, {"Z", 90},
                 {"F1", 112},  {"F12", 123},  {"0", 48},   {"9", 57}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.Get_VtKey(QLatin1String(c.name)), c.code) << c.name;
        EXPECT_EQ(table.Get_Command(c.code), QLatin1String(c.name)) << c.name;
    }
    // Code 13 can be sent as a key but has no name in the table, so the lookup gives an empty
    // string.
    EXPECT_EQ(table.Get_Command(13), QString());
}

TEST_F(KeyTableTest, NamesAreComparedInCapitalsWithoutTrimming)
{
    EXPECT_EQ(table.Get_VtKey(QStringLiteral("ctrl")), 17u);
    EXPECT_EQ(table.Get_VtKey(QStringLiteral("CTRL")), 17u);
    // The trailing space makes this an unknown name, and 0 is the answer for those.
    EXPECT_EQ(table.Get_VtKey(QStringLiteral("Ctrl ")), 0u);
    EXPECT_EQ(table.Get_VtKey(QStringLiteral("f5")), 116u);
}

TEST_F(KeyTableTest, KeyTextsBecomeCodeListsUpToTheFirstUnknownName)
{
    int num = 0;
    QList<quint32> codes;
    EXPECT_TRUE(table.Get_VtKeys(QStringLiteral("CTRL+SHIFT+A"), num, codes));
    EXPECT_EQ(num, 3);
    EXPECT_EQ(codes, (QList<quint32>{17, 16, 65}));

    num = 0;
    codes.clear();
    // A failed call still hands back the codes found before the unknown name, here 17 for CTRL.
    // Callers must therefore look at the result before they use the list.
    EXPECT_FALSE(table.Get_VtKeys(QStringLiteral("CTRL+ENTER"), num, codes));
    EXPECT_EQ(num, 1);
    EXPECT_EQ(codes, (QList<quint32>{17}));

    num = 0;
    codes.clear();
    EXPECT_FALSE(table.Get_VtKeys(QString(), num, codes));
    // The two plus signs enclose an empty name, which counts as unknown: reading stops after CTRL,
    // so num is 1 and A is not reached.
    EXPECT_FALSE(table.Get_VtKeys(QStringLiteral("CTRL++A"), num, codes));
    EXPECT_EQ(num, 1);
}

TEST_F(KeyTableTest, CodeListsBecomeKeyTexts)
{
    EXPECT_EQ(table.Get_Commands(2, {17, 13}), QStringLiteral("CTRL+??"));
    EXPECT_EQ(table.Get_Commands(0, {}), QString());
    EXPECT_EQ(table.Get_Commands(1, {90}), QStringLiteral("Z"));
    // The flags stand for Ctrl, Shift and Alt in that order: true, false, true with 112 gives
    // CTRL+ALT+F1.
    EXPECT_EQ(table.Get_Commands2(true, false, true, 112), QStringLiteral("CTRL+ALT+F1"));
    EXPECT_EQ(table.Get_Commands2(false, true, false, 13), QStringLiteral("SHIFT+??"));
}

TEST_F(KeyTableTest, KeyTextsArePressedInOrderAndReleasedInReverse)
{
    // The reverse release keeps both modifiers down for as long as A is down.
    table.Emit_Command(QStringLiteral("CTRL+SHIFT+A"));
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("17 down"), QStringLiteral("16 down"),
                                            QStringLiteral("65 down"), QStringLiteral("65 up"),
                                            QStringLiteral("16 up"), QStringLiteral("17 up")}));
}

TEST_F(KeyTableTest, AKeyTextWithAnUnknownNameSendsNothing)
{
    // CTRL is a known name, yet no "17 down" may go out: the whole text has to be resolved before
    // the first key is sent, or Ctrl would stay pressed with nothing to release it.
    table.Emit_Command(QStringLiteral("CTRL+ENTER"));
    table.Emit_Command(QString());
    EXPECT_TRUE(recorder.events.isEmpty());
}

TEST_F(KeyTableTest, ModifiedKeyStrokesWrapTheKeyInTheirModifiers)
{
    // The flags after the key code are Ctrl, Shift, Alt and the key with code 91. The function is
    // static and needs no table, only the sender that SetUp installed.
    CKeyTable::Emit_Command2(112, true, false, false, true);
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("17 down"), QStringLiteral("91 down"),
                                            QStringLiteral("112 down"), QStringLiteral("112 up"),
                                            QStringLiteral("91 up"), QStringLiteral("17 up")}));
    // The recorder keeps adding to its list, so the first stroke has to be cleared before the
    // second is compared.
    recorder.events.clear();
    CKeyTable::Emit_Command2(9, false, true, true, false);
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("16 down"), QStringLiteral("18 down"),
                                            QStringLiteral("9 down"), QStringLiteral("9 up"),
                                            QStringLiteral("18 up"), QStringLiteral("16 up")}));
}

TEST(KeySender, EveryKeyWeSendHasAQtKeyAndAnXKeysym)
{
    // Ctrl, Shift, Alt, Pause and the keys the program sends besides the named ones.
    QList<quint32> codes = {16, 17, 18, 19, 8, 9, 13, 27, 32, 37, 38, 39, 40, 91};
    // Letters and digits have their ASCII values as key codes, so the characters can be appended
    // as they are.
    for (char c = 'A'; c <= 'Z'; ++c)
        codes.append(static_cast<quint32>(c));
    for (char c = '0'; c <= '9'; ++c)
        codes.append(static_cast<quint32>(c));
    // Codes 112 to 123 are F1 to F12.
    for (quint32 f = 112; f <= 123; ++f)
        codes.append(f);
    for (quint32 code : codes) {
        EXPECT_NE(platform::qtKeyOfVirtualKey(code), 0) << code;
        EXPECT_NE(platform::keysymOfVirtualKey(code), 0u) << code;
    }
    EXPECT_EQ(platform::qtKeyOfVirtualKey(40), int(Qt::Key_Down));
    EXPECT_EQ(platform::qtKeyOfVirtualKey(116), int(Qt::Key_F5));
    // An unmapped code gives 0, which is why the loop above compares with 0.
    EXPECT_EQ(platform::qtKeyOfVirtualKey(255), 0);
}

// Records the key events that reach a line edit.
class KeyLog : public QLineEdit {
public:
    QStringList seen;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        seen.append(QStringLiteral("press %1 %2").arg(e->key()).arg(int(e->modifiers())));
        // Passing the event on lets the line edit insert its text, which the test reads at the
        // end.
        QLineEdit::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        seen.append(QStringLiteral("release %1 %2").arg(e->key()).arg(int(e->modifiers())));
        QLineEdit::keyReleaseEvent(e);
    }
};

TEST(KeySender, KeysForOurOwnFocusedWindowArePostedAsQtKeyEvents)
{
    KeyLog edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    // Focus arrives through the event loop, so up to 50 rounds are given to it. Some platforms
    // never report a focus window, and the test is skipped there.
    for (int i = 0; i < 50 && !QGuiApplication::focusWindow(); ++i)
        QApplication::processEvents();
    if (!QGuiApplication::focusWindow())
        GTEST_SKIP() << "this platform gives no window the focus";

    platform::SystemKeySender sender;
    sender.Send(16, true);
    sender.Send(65, true);
    sender.Send(65, false);
    sender.Send(16, false);
    sender.Send(66, true);
    sender.Send(66, false);
    // The sender only posts the events; they reach the line edit when the loop runs here.
    QApplication::processEvents();

    const int shift = int(Qt::ShiftModifier);
    // The press of Shift already carries the Shift modifier and its release no longer does. B
    // follows that release, so it arrives without a modifier and the text becomes Ab.
    EXPECT_EQ(edit.seen, (QStringList{QStringLiteral("press %1 %2").arg(int(Qt::Key_Shift)).arg(shift),
                                      QStringLiteral("press %1 %2").arg(int(Qt::Key_A)).arg(shift),
                                      QStringLiteral("release %1 %2").arg(int(Qt::Key_A)).arg(shift),
                                      QStringLiteral("release %1 0").arg(int(Qt::Key_Shift)),
                                      QStringLiteral("press %1 0").arg(int(Qt::Key_B)),
                                      QStringLiteral("release %1 0").arg(int(Qt::Key_B))}));
    EXPECT_EQ(edit.text(), QStringLiteral("Ab"));
}

}  // namespace

namespace {

// Whether the X server holds the key down, as XQueryKeymap reports it.
bool xKeyIsDown(unsigned long keysym);
// Both helpers are only declared here and defined at the end, after Xlib.h. That header defines
// macros with common names such as None and Bool, which would break Qt and gtest code that comes
// after it.
bool xServerAnswers();

TEST(KeySender, KeysForOtherProgramsGoThroughXTest)
{
    // With a window of our own in focus the sender would post Qt events instead, and the X server
    // would see no key.
    if (!xServerAnswers() || QGuiApplication::focusWindow())
        GTEST_SKIP() << "needs an X display (run the test under xvfb-run)";
    platform::SystemKeySender sender;
    sender.Send(65, true);
    // The state has to be read while the key is held. It is kept in a variable so that the release
    // follows at once and the server is not left with A pressed.
    const bool down = xKeyIsDown(platform::keysymOfVirtualKey(65));
    sender.Send(65, false);
    EXPECT_TRUE(down);
    EXPECT_FALSE(xKeyIsDown(platform::keysymOfVirtualKey(65)));
}

}  // namespace

#include <X11/Xlib.h>

namespace {

bool xServerAnswers()
{
    // Without DISPLAY there is no server to try. Otherwise a connection is opened and closed again
    // just to see whether one answers.
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return false;
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy)
        XCloseDisplay(dpy);
    return dpy != nullptr;
}

bool xKeyIsDown(unsigned long keysym)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XSync(dpy, 0);
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    // The key map has one bit for each key code: code 38 is bit 6 of byte 4. A keysym that is on
    // no key gives code 0 and counts as not pressed.
    const unsigned code = XKeysymToKeycode(dpy, keysym);
    XCloseDisplay(dpy);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

}  // namespace
