/*
 * Checks what happens when a text box is hooked and let go: who speaks, how wide the caret is,
 * which history applies and whether the context menu hook runs. One box is hooked at a time, so
 * hooking a second one first releases the other and gives back what was changed on it. The
 * fixture's speech object counts hooks and unhooks, which lets the tests see that each release
 * happens once. The last test needs no box and checks the shipped caption files.
 */
#include "TextEntryFixture.h"

#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "textentry/CImeManager.h"
#include "textentry/TextEntryShell.h"
#include "textentry/mSpeakTextBox.h"

#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QInputMethodEvent>
#include <QStyle>
#include <QTest>

using namespace mSpeakTextBox;

namespace {

class HookTest : public TextEntryTest {};

// Notes the calls the text entry makes to its shell. The pointers in started are only compared,
// never followed.
struct RecordingShell : TextEntryShell {
    void Start_PulldownMenuHook(QWidget* box) override { started.append(box); }
    void End_PulldownMenuHook() override { ++ended; }
    QList<QWidget*> started;
    int ended = 0;
};

// QLineEdit has no caret width of its own to ask for; it takes the width from its style, so the
// style is asked on behalf of this very box.
int lineEditCaretWidth(QLineEdit* edit)
{
    return edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, edit);
}

}  // namespace

TEST_F(HookTest, InitLoadsTheReadingTables)
{
    EXPECT_EQ(reading.inits, 1);
}

TEST_F(HookTest, HookingSpeaksTheBoxAndUnhookingLetsGoExactlyOnce)
{
    EXPECT_FALSE(IsTextBoxHooked());
    Unhook_TextBox();  // nothing hooked: nothing happens
    // A release without a hooked box must not reach the speech side, or its count would run ahead.
    EXPECT_EQ(srSpeech.unhooks, 0);

    QLineEdit* edit = lineEdit(QStringLiteral("ab"));
    EXPECT_TRUE(IsTextBoxHooked());
    EXPECT_EQ(srSpeech.hooks, 1);
    // The caret stands behind "ab", so Left takes it before the b, and the letter to the right of
    // the caret is spoken.
    press(Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("300\tb")});

    Unhook_TextBox();
    Unhook_TextBox();  // the dialog's unload after the focus left: harmless
    EXPECT_FALSE(IsTextBoxHooked());
    EXPECT_EQ(srSpeech.unhooks, 1);
    press(Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList());
    EXPECT_EQ(edit->cursorPosition(), 0);  // the box itself still works
}

TEST_F(HookTest, HookingAnotherBoxReleasesTheFirst)
{
    // The keys below are sent to each box directly, because the test needs both: the first must
    // now be silent and the second must speak.
    QLineEdit* first = lineEdit(QStringLiteral("one"));
    auto* second = new QLineEdit(QStringLiteral("two"), window.get());
    Hook_TextBox(second, 0, QString());
    EXPECT_EQ(srSpeech.unhooks, 1);
    QTest::keyClick(first, Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList());
    QTest::keyClick(second, Qt::Key_Left);
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("300\to")});
}

TEST_F(HookTest, ABoxThatGoesAwayWhileHookedIsForgotten)
{
    lineEdit(QStringLiteral("x"));
    // Deletes the box along with its window while the hook is still on. The hook still counts as
    // set until Unhook_TextBox, which must then manage without the box.
    window.reset();
    EXPECT_TRUE(IsTextBoxHooked());
    Unhook_TextBox();
    EXPECT_FALSE(IsTextBoxHooked());
    EXPECT_EQ(srSpeech.unhooks, 1);
}

// The width is the height of the font divided by three and rounded to the nearest whole number: 17
// gives 5.67 and so 6, 16 gives 5.33 and so 5. The sizes in the table are font sizes; the height
// itself comes from QFontMetrics.
TEST_F(HookTest, TheWideCaretIsAThirdOfTheTextHeightAndIsGivenBack)
{
    struct Case {
        int pixels;
    } cases[] = {{17}, {16}, {30}};
    for (const Case& c : cases) {
        window = std::make_unique<QWidget>();
        auto* line = new QLineEdit(window.get());
        auto* plain = new QPlainTextEdit(window.get());
        QFont font = line->font();
        font.setPixelSize(c.pixels);
        line->setFont(font);
        plain->setFont(font);
        const int height = QFontMetrics(font).height();
        const int wide = static_cast<int>(std::lround(height / 3.0));
        // The boxes' own widths are read before hooking, as hooking changes them.
        const int lineOwn = lineEditCaretWidth(line);
        const int plainOwn = plain->cursorWidth();

        Hook_TextBox(line, 0, QString());
        EXPECT_EQ(lineEditCaretWidth(line), wide) << c.pixels;
        Hook_TextBox(plain, 0, QString());
        EXPECT_EQ(plain->cursorWidth(), wide) << c.pixels;
        // Hooking the second box has already given the first one its width back.
        EXPECT_EQ(lineEditCaretWidth(line), lineOwn);
        // A new font takes effect at Reset_Caret.
        font.setPixelSize(c.pixels * 2);
        plain->setFont(font);
        Reset_Caret();
        EXPECT_EQ(plain->cursorWidth(), static_cast<int>(std::lround(QFontMetrics(font).height() / 3.0)));
        Unhook_TextBox();
        EXPECT_EQ(plain->cursorWidth(), plainOwn);
    }
    EXPECT_EQ(std::lround(17 / 3.0), 6);
    EXPECT_EQ(std::lround(16 / 3.0), 5);
}

// The setting is looked at while hooking, so it is set before each new box. With the setting off
// the box has kind 0, that is, no history. A named history does not depend on this setting.
TEST_F(HookTest, HistoryKindFollowsItsSetting)
{
    set(Option::FindHistory, QStringLiteral("0"));
    lineEdit(QString(), -1, FindHistory);
    EXPECT_EQ(History_Kind(), 0);
    set(Option::FindHistory, QStringLiteral("1"));
    lineEdit(QString(), -1, FindHistory);
    EXPECT_EQ(History_Kind(), FindHistory);
    lineEdit(QString(), -1, NamedHistory, QStringLiteral("m.1.q"));
    EXPECT_EQ(History_Kind(), NamedHistory);
}

TEST_F(HookTest, TheContextMenuHookRunsOnlyWithASpeechEngineVoice)
{
    RecordingShell shell;
    Set_Shell(&shell);
    QLineEdit* edit = lineEdit();
    Unhook_TextBox();
    EXPECT_TRUE(shell.started.isEmpty());
    srSpeech.sapi = true;
    edit = lineEdit();
    Unhook_TextBox();
    // The list holds only the second box, and ended is 1, so the box hooked without such a voice
    // caused neither a start nor an end.
    EXPECT_EQ(shell.started, QList<QWidget*>{edit});
    EXPECT_EQ(shell.ended, 1);
}

TEST_F(HookTest, ComposingAndTheDialogState)
{
    QLineEdit* edit = lineEdit();
    EXPECT_FALSE(IsImeComposing());
    // Text in the preedit is what counts as composing. The commit event further down has no
    // preedit, which ends the state.
    QInputMethodEvent preedit(QStringLiteral("か"), {});
    QCoreApplication::sendEvent(edit, &preedit);
    EXPECT_TRUE(IsImeComposing());
    Close_Ime();  // Qt cannot close the input method: the composition stays
    EXPECT_TRUE(IsImeComposing());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("化"));
    QCoreApplication::sendEvent(edit, &commit);
    EXPECT_FALSE(IsImeComposing());

    struct Host : WindowlessHost {
        bool IsDialogOpen() const override { return open; }
        bool open = true;
    } host;
    EXPECT_TRUE(IsDialogClosed());
    GlobalDef::Set_Host(&host);
    EXPECT_FALSE(IsDialogClosed());
    // The host is a local object, so it is taken out before it goes out of scope.
    GlobalDef::Set_Host(nullptr);
}

TEST_F(HookTest, TheCaretPositionStartsAtTheSelectionStart)
{
    // Right after the hook the first Up or Down reads the line from the selection's start.
    plainEdit(QStringLiteral("abc\ndef"), 1);
    set(Option::LineNumbers, QStringLiteral("0"));
    // There is no line above, so the caret stays at 1 and the line is read from there: BC and the
    // line break.
    press(Qt::Key_Up);
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("300\tBC\r\n")});
}

TEST(TextEntryCaptions, ShippedCaptionsHoldEveryEntryTheTextEntrySpeaks)
{
    // The numbers 176 to 215 are 40 entries, and the 14 single ones make 54, to be looked up in
    // each language.
    const QList<int> used = [] {
        QList<int> out;
        for (int n = 176; n <= 215; ++n)
            out.append(n);
        out << 219 << 220 << 221 << 223 << 224 << 225 << 226 << 227 << 230 << 231 << 232 << 233 << 234 << 235;
        return out;
    }();
    for (const char* lang : {"ja", "en"}) {
        TempHome home;
        // The leading slash joins the name to the data folder; mid(1) removes it for the path
        // inside the home.
        const QString name = QStringLiteral("/lang/%1/caption.%1").arg(QLatin1String(lang));
        QFile shipped(qEnvironmentVariable("FERLANE_DATA_DIR") + name);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << lang;
        ASSERT_TRUE(home.writeFile(name.mid(1), shipped.readAll()));
        // The table picks its language from the locale, so this must be set before InitInstance.
        ScopedEnv locale("LC_ALL", QByteArray(lang) == "ja" ? "ja_JP.UTF-8" : "en_US.UTF-8");
        CStringTable table;
        ASSERT_TRUE(table.InitInstance()) << lang;
        // Without this check a table that had loaded another language could pass the test for this
        // one.
        ASSERT_EQ(table.Get_Lang(), QLatin1String(lang));
        for (int n : used)
            EXPECT_FALSE(table.Get_(n).trimmed().isEmpty()) << lang << " entry " << n;
    }
}
