/*
 * Shows the one-line dialogs modally, acts as the user from inside the modal run and then checks
 * the global slot that carries the answer back. Each callback has to leave its dialog closed, so a
 * case whose key is ignored unloads the dialog itself. The slot is filled with a known text
 * beforehand, which tells an untouched slot from one that was emptied. The two dialogs differ
 * here: the find dialog keeps blanks and leaves the slot alone when its window is closed, while
 * the line editor trims spaces and empties it.
 */
#include "DialogFixture.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FindDlg.h"
#include "dialogs/LineEditDlg.h"
#include "tests/support/WaitUntil.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

namespace {

// What the user does in a one-line dialog and what the slot holds afterwards.
struct Step {
    const char* name;
    QString prefill;
    QString typed;
    int key;
    Qt::KeyboardModifiers mods;
    // Whether the key itself closes the dialog, read before the test unloads one that stayed open.
    bool closes;
    QString result;
};

// Stands in the slot before a showing; finding it afterwards means that the dialog wrote nothing.
const QString kBefore = QStringLiteral("before");

class FindDlgTest : public DialogTest {};

TEST_F(FindDlgTest, KeyComesBackAsTypedOrAsTheEscapeMarker)
{
    const std::vector<Step> steps = {
        {"Enter returns the key as typed", {}, QStringLiteral(" ab c "), Qt::Key_Return, {}, true, QStringLiteral(" ab c ")},
        {"Enter on an empty box returns empty", {}, {}, Qt::Key_Return, {}, true, QString()},
        {"Esc returns the marker", {}, QStringLiteral("x"), Qt::Key_Escape, {}, true, GlobalDef::kEscapeCancel},
        {"Ctrl+Esc does nothing", {}, {}, Qt::Key_Escape, Qt::ControlModifier, false, kBefore},
        {"Shift+Esc does nothing", {}, {}, Qt::Key_Escape, Qt::ShiftModifier, false, kBefore},
        {"Alt+Esc does nothing", {}, {}, Qt::Key_Escape, Qt::AltModifier, false, kBefore},
    };
    // One dialog serves all the steps, so the check for an empty box also proves that the text of
    // the step before is gone.
    FindDlg dialog;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        GlobalDef::g_FindResult = kBefore;
        bool open = true;
        runModal(dialog, [&] {
            EXPECT_EQ(dialog.Text_Key()->text(), QString()) << "the box opens empty";
            EXPECT_EQ(spoken(), QStringList{e(Caption::FindCaption)});
            type(s.typed);
            key(s.key, s.mods);
            // Must be read before Unload, or an ignored key would look like one that closed the
            // dialog.
            open = dialog.isVisible();
            if (open)
                dialog.Unload();
        });
        EXPECT_EQ(open, !s.closes);
        EXPECT_EQ(GlobalDef::g_FindResult, s.result);
    }
    EXPECT_EQ(sounds.played, QStringList{}) << "the find dialog plays no sound";
}

TEST_F(FindDlgTest, CloseBoxWritesNothingAndAnOpenersCaptionIsSpoken)
{
    FindDlg dialog;
    // The dialog is loaded before its title is changed, and the changed title is the one that has
    // to be spoken at showing.
    dialog.Ensure_Loaded();
    dialog.setWindowTitle(e(Caption::BodyFindCaption));
    GlobalDef::g_FindResult = kBefore;
    runModal(dialog, [&] {
        EXPECT_EQ(spoken(), QStringList{e(Caption::BodyFindCaption)});
        dialog.close();
    });
    EXPECT_EQ(GlobalDef::g_FindResult, kBefore);
    // Closing the window still takes the dialog off the stack: one push, one pop.
    EXPECT_EQ(services.log, (QStringList{QStringLiteral("push FindDlg"), QStringLiteral("block"), QStringLiteral("pop")}));
}

TEST_F(FindDlgTest, F1ShowsTheHelpOverTheDialogAndTheCaptionIsSpokenAgain)
{
    FindDlg dialog;
    runModal(dialog, [&] {
        spoken();
        QString helpText;
        QString helpCaption;
        // Registered before F1 is pressed, because the viewer runs modally inside that key press
        // and must be closed from within. The cast relies on the next modal dialog being the
        // viewer.
        onNextModal([&](DialogFrame& viewer) {
            auto& v = static_cast<EditModeViewer&>(viewer);
            helpText = v.Text_View()->toPlainText();
            helpCaption = v.windowTitle();
            key(Qt::Key_Escape);
        });
        key(Qt::Key_F1);
        EXPECT_TRUE(helpText.startsWith(QStringLiteral("help(") + e(Caption::FindCaption) + QStringLiteral(")\n"))) << helpText.toStdString();
        EXPECT_EQ(helpCaption, e(Caption::FindCaption) + e(Caption::DialogHelpSuffix));
        // The window system may hand activation back with a delay, and the caption is spoken again
        // only after that.
        EXPECT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
        const QStringList said = spoken();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), e(Caption::FindCaption));
        type(QStringLiteral("go"));
        key(Qt::Key_Return);
    });
    EXPECT_EQ(GlobalDef::g_FindResult, QStringLiteral("go"));
    // The viewer is pushed while the find dialog is still on the stack, with no pop between them.
    EXPECT_EQ(services.log.mid(0, 4), (QStringList{QStringLiteral("push FindDlg"), QStringLiteral("block"),
                                                   QStringLiteral("push EditModeViewer"), QStringLiteral("block")}));
}

class LineEditDlgTest : public DialogTest {};

TEST_F(LineEditDlgTest, OkTrimsSpacesOnlyAndEscOrCloseGiveTheirValues)
{
    const QString ideo = QString(QChar(0x3000));
    // Only ordinary spaces are trimmed: "  hello  " gives "hello", but a leading tab and a
    // trailing ideographic space survive. In the last row the key is ignored and the slot is still
    // empty, because activation has already cleared the earlier text.
    const std::vector<Step> steps = {
        {"spaces around the text go", {}, QStringLiteral("  hello  "), Qt::Key_Return, {}, true, QStringLiteral("hello")},
        {"spaces only give empty", {}, QStringLiteral("   "), Qt::Key_Return, {}, true, QString()},
        {"the pre-filled text comes back trimmed", QStringLiteral(" old "), {}, Qt::Key_Return, {}, true, QStringLiteral("old")},
        {"tabs and ideographic spaces stay", QStringLiteral("\tx") + ideo, {}, Qt::Key_Return, {}, true,
         QStringLiteral("\tx") + ideo},
        {"Esc gives the marker", {}, QStringLiteral("abc"), Qt::Key_Escape, {}, true, GlobalDef::kEscapeCancel},
        {"Alt+Esc does nothing; the slot was cleared at activation", {}, {}, Qt::Key_Escape, Qt::AltModifier, false, QString()},
    };
    LineEditDlg dialog;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        GlobalDef::g_LineEditResult = kBefore;
        dialog.Initialize(QStringLiteral("Name"), QStringLiteral("type a name"), 0);
        // The text is put in after Initialize and before the showing, as an opener does to offer
        // an old value.
        dialog.Text_Msg()->setText(s.prefill);
        bool open = true;
        runModal(dialog, [&] {
            EXPECT_EQ(spoken(), QStringList{QStringLiteral("Name") + e(Caption::PartSeparator) + QStringLiteral("type a name")});
            type(s.typed);
            key(s.key, s.mods);
            open = dialog.isVisible();
            if (open)
                dialog.Unload();
        });
        EXPECT_EQ(open, !s.closes);
        EXPECT_EQ(GlobalDef::g_LineEditResult, s.result);
    }
}

TEST_F(LineEditDlgTest, CloseBoxGivesEmptyAndAcceptedTextEntersTheHistory)
{
    // Turns the history on before the dialog is used, so that the accepted address can be looked
    // for in the file.
    settings.Set_(Option::UrlHistory, QStringLiteral("1"));
    LineEditDlg dialog;
    GlobalDef::g_LineEditResult = kBefore;
    dialog.Initialize(QStringLiteral("URL"), QStringLiteral("c"), 4);
    // Closing the window must empty the slot, so the earlier text may not come back as an answer.
    runModal(dialog, [&] { dialog.close(); });
    EXPECT_EQ(GlobalDef::g_LineEditResult, QString());

    dialog.Initialize(QStringLiteral("URL"), QStringLiteral("c"), 4);
    runModal(dialog, [&] {
        type(QStringLiteral("http://a.example/"));
        key(Qt::Key_Return);
    });
    EXPECT_EQ(GlobalDef::g_LineEditResult, QStringLiteral("http://a.example/"));
    const QByteArray history = home.readFile(QStringLiteral("hist/urlinp.hst"));
    EXPECT_TRUE(history.contains("http://a.example/")) << history.constData();
    // Each of the two showings plays both sounds once, the cancelled one included.
    EXPECT_EQ(sounds.played.count(QStringLiteral("chimes.wav")), 2);
    EXPECT_EQ(sounds.played.count(QStringLiteral("ir_end.wav")), 2);
}

}  // namespace
