/*
 * Shows the yes/no question and the message box modally, presses keys from inside the modal run
 * and checks the answer, the speech, the sounds and the clipboard. The question's answer is a
 * global flag that Initialize sets to false, so any way out other than a yes leaves it false.
 * Initialize has to come before each showing, since it also supplies the text. Where a key is
 * expected to do nothing, the test unloads the dialog itself to end the run.
 */
#include "DialogFixture.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/ConfirmYN.h"
#include "dialogs/MesBox.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace {

// A key with no modifiers unless they are given, so {Qt::Key_Y} is a plain Y.
struct Press {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

struct YesNoCase {
    const char* name;
    std::vector<Press> keys;
    // False means that the keys must leave the dialog open; the answer is then the false set by
    // Initialize.
    bool closes;
    bool answer;
};

class ConfirmYNTest : public DialogTest {};

TEST_F(ConfirmYNTest, YNEnterAndEscAnswerAndModifiedKeysDoNothing)
{
    // Focus starts on NO, so Enter alone refuses and one Tab is needed before Enter accepts. The
    // letters answer wherever the focus is: Y after Tab is still a yes.
    const std::vector<YesNoCase> cases = {
        {"Enter at once answers NO", {{Qt::Key_Return}}, true, false},
        {"Y answers YES", {{Qt::Key_Y}}, true, true},
        {"N answers NO", {{Qt::Key_N}}, true, false},
        {"Tab to YES and Enter", {{Qt::Key_Tab}, {Qt::Key_Return}}, true, true},
        {"Y on YES after Tab", {{Qt::Key_Tab}, {Qt::Key_Y}}, true, true},
        {"Esc leaves False", {{Qt::Key_Escape}}, true, false},
        {"Ctrl+Y does nothing", {{Qt::Key_Y, Qt::ControlModifier}}, false, false},
        {"Shift+N does nothing", {{Qt::Key_N, Qt::ShiftModifier}}, false, false},
        {"Shift+Esc does nothing", {{Qt::Key_Escape, Qt::ShiftModifier}}, false, false},
    };
    for (const YesNoCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfirmYN dialog;
        // Starts from true so that the check after Initialize proves the reset. Otherwise a yes
        // left from an earlier question could pass for an answer to this one.
        GlobalDef::g_ConfirmResult = true;
        dialog.Initialize(QStringLiteral("Delete?"));
        EXPECT_FALSE(GlobalDef::g_ConfirmResult);
        bool open = true;
        runModal(dialog, [&] {
            for (const Press& p : c.keys)
                key(p.key, p.mods);
            open = dialog.isVisible();
            if (open)
                dialog.Unload();
        });
        EXPECT_EQ(open, !c.closes);
        EXPECT_EQ(GlobalDef::g_ConfirmResult, c.answer);
    }
}

TEST_F(ConfirmYNTest, SpeaksTheQuestionOncePerShowingThenOnlyTheButtons)
{
    ConfirmYN dialog;
    // The same dialog is shown twice, so the full question must be spoken again at the second
    // showing and not only at the first.
    for (int showing = 0; showing < 2; ++showing) {
        dialog.Initialize(QStringLiteral("Paste here?"));
        runModal(dialog, [&] {
            // The question ends in its own stop: no separator after it.
            EXPECT_EQ(spoken(), QStringList{e(Caption::ConfirmCaption) + e(Caption::PartSeparator) + QStringLiteral("Paste here? ") + focusText(Caption::NoButton)});
            key(Qt::Key_Tab);
            EXPECT_EQ(spoken(), QStringList{focusText(Caption::YesButton)});
            // With QuietButtons on, the focus still moves, here back to NO, but nothing is said.
            settings.Set_(Option::QuietButtons, QStringLiteral("1"));
            key(Qt::Key_Tab);
            EXPECT_EQ(spoken(), QStringList{});
            settings.Set_(Option::QuietButtons, QStringLiteral("0"));
            // Help belongs to F1 alone. It is spoken in place and opens no viewer, so the dialog
            // stays on top for the Esc below.
            key(Qt::Key_F1, Qt::ShiftModifier);
            EXPECT_EQ(spoken(), QStringList{});
            key(Qt::Key_F1);
            EXPECT_EQ(spoken(), QStringList{e(Caption::ConfirmCaption) + e(Caption::ConfirmHelp)});
            key(Qt::Key_Escape);
        });
    }
    EXPECT_EQ(services.log.count(QStringLiteral("push ConfirmYN")), 2);
    EXPECT_EQ(services.log.count(QStringLiteral("pop")), 2);
    EXPECT_GE(services.log.count(QStringLiteral("block")), 2);
}

TEST_F(ConfirmYNTest, SoundsFollowTheDialogSoundsSetting)
{
    // Value 1 plays only ir_end.wav, 2 only chimes.wav, and 3 both, chimes first. A value that is
    // no number is silent like 0.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("0"), {}},
        {QStringLiteral("1"), {QStringLiteral("ir_end.wav")}},
        {QStringLiteral("2"), {QStringLiteral("chimes.wav")}},
        {QStringLiteral("3"), {QStringLiteral("chimes.wav"), QStringLiteral("ir_end.wav")}},
        {QStringLiteral("x"), {}},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.toStdString());
        settings.Set_(Option::DialogSounds, value);
        // The record of sounds is shared by the rounds, so it is emptied before the dialog is even
        // made.
        sounds.played.clear();
        ConfirmYN dialog;
        dialog.Initialize(QStringLiteral("?"));
        runModal(dialog, [&] { key(Qt::Key_N); });
        EXPECT_EQ(sounds.played, expected);
    }
}

TEST_F(ConfirmYNTest, CloseBoxLeavesFalse)
{
    ConfirmYN dialog;
    dialog.Initialize(QStringLiteral("?"));
    runModal(dialog, [&] { dialog.close(); });
    EXPECT_FALSE(GlobalDef::g_ConfirmResult);
    // Closing by the window's own box must take the dialog off the stack exactly once.
    EXPECT_EQ(services.log.count(QStringLiteral("pop")), 1);
}

class MesBoxTest : public DialogTest {};

TEST_F(MesBoxTest, SpeaksTheMessageAndClosesOnItsKeysOnly)
{
    struct Case {
        const char* name;
        Press press;
        bool closes;
    };
    // Space works because OK has the focus. Esc closes only without modifiers.
    const std::vector<Case> cases = {
        {"Enter", {Qt::Key_Return}, true},
        {"Space on OK", {Qt::Key_Space}, true},
        {"Esc", {Qt::Key_Escape}, true},
        {"Ctrl+Esc", {Qt::Key_Escape, Qt::ControlModifier}, false},
        {"Alt+Esc", {Qt::Key_Escape, Qt::AltModifier}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MesBox box;
        box.Initialize(QStringLiteral("Module fault in line 3"));
        bool open = true;
        runModal(box, [&] {
            // This message has no closing punctuation, so a separator stands between it and the
            // button. The question "Paste here?" above gets only a blank there.
            EXPECT_EQ(spoken(), QStringList{e(Caption::MessageCaption) + e(Caption::PartSeparator) + QStringLiteral("Module fault in line 3") + e(Caption::PartSeparator) + focusText(Caption::MessageOk)});
            key(c.press.key, c.press.mods);
            open = box.isVisible();
            if (open)
                box.Unload();
        });
        EXPECT_EQ(open, !c.closes);
    }
}

TEST_F(MesBoxTest, CtrlCCopiesTheWholeMessageSilently)
{
    MesBox box;
    box.Initialize(QStringLiteral("line one\nline two"));
    runModal(box, [&] {
        // Discards the opening announcement, so the empty list checked after the copy proves that
        // copying is silent.
        spoken();
        // A known text on the clipboard shows that Ctrl+C with Shift or Alt added copies nothing.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
        key(Qt::Key_C, Qt::ControlModifier);
        // Both lines must arrive with the line break between them, whatever part of the text is
        // selected.
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
        EXPECT_EQ(spoken(), QStringList{});
        key(Qt::Key_F1);
        EXPECT_EQ(spoken(), QStringList{e(Caption::MessageCaption) + e(Caption::MessageHelp)});
        key(Qt::Key_Return);
    });
}

}  // namespace
