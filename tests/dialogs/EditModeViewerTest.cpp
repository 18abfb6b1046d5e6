/*
 * Checks the text viewer: where the caret opens, when it reads by itself or offers idle help, how
 * F3 changes the font size, and whether its window size is remembered. Each test first calls
 * Initialize with the text, the opener's offset and a wish for automatic reading, then looks at
 * the viewer directly or runs a script in its modal loop. The interval of Timer_Help tells the two
 * modes apart, and tests that shorten it do so after Initialize.
 */
#include "DialogFixture.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/EditModeViewer.h"
#include "tests/support/WaitUntil.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

class EditModeViewerTest : public DialogTest {};

TEST_F(EditModeViewerTest, TextEndsWithOneLineBreak)
{
    EditModeViewer viewer;
    // A break at the end opens an empty last block, so "a" and a break count as two. A missing
    // break is added and an existing one is not doubled.
    viewer.Initialize(QStringLiteral("a"), 0, false);
    EXPECT_EQ(viewer.Text_View()->blockCount(), 2);
    viewer.Initialize(QStringLiteral("a\r\n"), 0, false);
    EXPECT_EQ(viewer.Text_View()->blockCount(), 2);
    viewer.Unload();
}

TEST_F(EditModeViewerTest, OpensOnTheCallersPlaceThoughTheCallerCountsALineEndAsTwo)
{
    // The opener's offsets count CR LF as two characters; the box holds one break per line.
    const QString text = QStringLiteral("one\r\ntwo\r\nthree four\r\nfive");
    struct Case {
        int offset;
        int block;
        int column;
    };
    // The box position is the offset less one for each line end before it. Offset 16 lies behind
    // two line ends, so it becomes 14; "three four" starts at 8 in the box, which gives block 2,
    // column 6. Offset 26 is the end of the text, behind "five".
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{5, 1, 0}, Case{10, 2, 0}, Case{16, 2, 6}, Case{22, 3, 0},
                          Case{26, 3, 4}}) {
        SCOPED_TRACE(c.offset);
        EditModeViewer viewer;
        viewer.Initialize(text, c.offset, false);
        QTextCursor cursor;
        runModal(viewer, [&] {
            // The cursor is taken while the viewer is still open, since runModal returns only
            // after it has closed.
            cursor = viewer.Text_View()->textCursor();
            viewer.Unload();
        });
        EXPECT_EQ(cursor.blockNumber(), c.block);
        EXPECT_EQ(cursor.positionInBlock(), c.column);
    }
}

TEST_F(EditModeViewerTest, AutomaticReadingRunsWithTheProgramsOwnVoiceOnly)
{
    struct Case {
        const char* name;
        int vsource;
        bool allSpeak;
        bool editRead;
        bool autoRead;
    };
    // Every row asks for automatic reading, but only source 3 with both reader flags off gets it.
    // The others fall back to the 5000 ms wait of the idle help.
    for (const Case& c : {Case{"own voice", 3, false, false, true}, Case{"no voice", 1, false, false, false},
                          Case{"reader that reads the box", 8, false, true, false},
                          Case{"speak-all reader", 5, true, false, false}}) {
        SCOPED_TRACE(c.name);
        services.vsource = c.vsource;
        services.allSpeak = c.allSpeak;
        services.editRead = c.editRead;
        EditModeViewer viewer;
        viewer.Initialize(QStringLiteral("x"), 0, true);
        EXPECT_EQ(viewer.AutoRead(), c.autoRead);
        EXPECT_EQ(viewer.Timer_Help()->interval(), c.autoRead ? 100 : 5000);
        viewer.Unload();
    }
}

TEST_F(EditModeViewerTest, AutomaticReadingGoesToTheEndSaysSoAndCloses)
{
    EditModeViewer viewer;
    viewer.Initialize(QStringLiteral("one\r\ntwo\r\nthree"), 0, true);
    // Set after Initialize, so the speech must start with this title.
    viewer.setWindowTitle(QStringLiteral("Find") + e(Caption::DialogHelpSuffix));
    // The script sends no key: the viewer has to close by itself while the wait lets its timers
    // run.
    runModal(viewer, [&] { EXPECT_TRUE(waitUntil([&] { return !viewer.isVisible(); })); });
    const QStringList said = spoken();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), QStringLiteral("Find") + e(Caption::DialogHelpSuffix));
    EXPECT_EQ(said.last(), e(Caption::EndOfText));
    // Three lines and the added final break make four blocks, so the caret ends in the empty block
    // 3.
    EXPECT_EQ(viewer.Text_View()->textCursor().blockNumber(), 3);
}

TEST_F(EditModeViewerTest, IdleHelpComesOnceWhenNotReadingAutomatically)
{
    EditModeViewer viewer;
    viewer.Initialize(QStringLiteral("text being read"), 5, false);
    // Cuts the wait from 5000 ms so that the help comes within the test's own waiting time.
    viewer.Timer_Help()->setInterval(30);
    runModal(viewer, [&] {
        EXPECT_EQ(viewer.Text_View()->textCursor().position(), 5) << "the caret stands where the opener put it";
        QStringList heard;
        // spoken() empties the record at each call, so the pieces are added up until both the
        // caption and the help have come.
        ASSERT_TRUE(waitUntil([&] {
            heard += spoken();
            return heard.size() >= 2;
        }));
        EXPECT_EQ(heard, (QStringList{e(Caption::ViewerCaption), QStringLiteral("help(") + e(Caption::ViewerHelpTopic) + QLatin1Char(')')}));
        // Only the next focus starts the wait for the help again.
        EXPECT_FALSE(viewer.Timer_Help()->isActive());
        // F1 asks for help under the viewer's caption, while the idle help above uses its own
        // topic.
        key(Qt::Key_F1);
        EXPECT_EQ(spoken(), QStringList{e(Caption::ViewerCaption) + e(Caption::DialogHelpSuffix) + e(Caption::CommaSeparator) + QStringLiteral("help(") + e(Caption::ViewerCaption) + QLatin1Char(')')});
        key(Qt::Key_Menu, Qt::ShiftModifier);
        EXPECT_EQ(spoken(), QStringList{e(Caption::NoDialogMenu)});
        key(Qt::Key_Escape);
    });
}

TEST_F(EditModeViewerTest, UsersKeyStopsTheIdleHelp)
{
    EditModeViewer viewer;
    viewer.Initialize(QStringLiteral("a\r\nb"), 0, false);
    viewer.Timer_Help()->setInterval(100);
    runModal(viewer, [&] {
        key(Qt::Key_Right);
        // Checked straight after the key, without waiting: the key itself has to stop the timer.
        EXPECT_FALSE(viewer.Timer_Help()->isActive());
        key(Qt::Key_Escape);
    });
}

TEST_F(EditModeViewerTest, F3StepsThroughTheListedSizes)
{
    struct Case {
        const char* name;
        QString before;
        bool shift;
        QString after;
        bool speaks;
        bool maximized;
    };
    // The listed sizes are 9, 11, 14 and 28. Size 12 is not among them and acts as if it stood
    // just past the end: Shift+F3 steps back to 28, and plain F3 has nowhere to go.
    const std::vector<Case> cases = {
        {"up one size", QStringLiteral("11"), false, QStringLiteral("14"), true, false},
        {"28 maximizes", QStringLiteral("14"), false, QStringLiteral("28"), true, true},
        {"nothing above the largest", QStringLiteral("28"), false, QStringLiteral("28"), false, false},
        {"nothing below the smallest", QStringLiteral("9"), true, QStringLiteral("9"), false, false},
        {"an unlisted size goes down to the last", QStringLiteral("12"), true, QStringLiteral("28"), true, true},
        {"an unlisted size does not go up", QStringLiteral("12"), false, QStringLiteral("12"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Set_(Option::FontSize, c.before);
        EditModeViewer viewer;
        viewer.Initialize(QStringLiteral("t"), 0, false);
        runModal(viewer, [&] {
            // Throws away the opening speech so that only the answer to F3 is compared.
            spoken();
            key(Qt::Key_F3, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(spoken(), c.speaks ? QStringList{c.after + e(Caption::PointSuffix)} : QStringList{});
            // The window state is compared only where a step took place; the other rows leave it
            // open.
            if (c.speaks) {
                EXPECT_EQ(viewer.isMaximized(), c.maximized);
            }
            EXPECT_EQ(viewer.Text_View()->font().pointSize(), c.after.toInt());
            key(Qt::Key_Escape);
        });
        EXPECT_EQ(settings.Get_(Option::FontSize), c.after);
    }
}

TEST_F(EditModeViewerTest, WindowPlaceComesBack)
{
    {
        // The first viewer is destroyed at the end of this block, so the second can get the size
        // only from what was stored.
        EditModeViewer viewer;
        viewer.Initialize(QStringLiteral("t"), 0, false);
        runModal(viewer, [&] {
            viewer.setGeometry(40, 50, 400, 300);
            key(Qt::Key_Escape);
        });
    }
    EditModeViewer viewer;
    viewer.Initialize(QStringLiteral("t"), 0, false);
    runModal(viewer, [&] {
        // Only the size is compared, with two pixels of tolerance; the position set above is not.
        EXPECT_NEAR(viewer.width(), 400, 2);
        EXPECT_NEAR(viewer.height(), 300, 2);
        key(Qt::Key_Escape);
    });
}

}  // namespace
