/*
 * Drives the colour dialog with keys and slider changes, then checks what was spoken, what the
 * main window's message box shows as a preview, and what the settings hold after the dialog
 * closes. The fixture swaps in services whose message box is a plain line edit, so the preview can
 * be read from its palette. Stored colours are decimal strings of a number with red in the lowest
 * byte.
 */
#include "DialogFixture.h"

#include "core/CAppColor.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/ColorSelect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <vector>

namespace {

// The main window's message box as a coloured line edit.
class ColorServices : public FakeDialogServices {
public:
    // textMsg is declared before target, so it already exists when target takes its address and is
    // destroyed after it.
    ColorServices() : target(&textMsg) {}
    ColorTarget* Main_TextMsg() override { return &target; }
    QLineEdit textMsg;
    WidgetColorTarget target;
};

class ColorSelectTest : public DialogTest {
protected:
    ColorSelectTest()
    {
        // The base constructor installed its own services; this replaces them before a dialog is
        // made.
        Dialogs::Set_Services(&colors);
        settings.Set_(Option::ColourScheme, QStringLiteral("3"));
        settings.Set_(Option::TextColour, QString::number(0x000000));
        settings.Set_(Option::BackgroundColour, QString::number(0xFFFFFF));
        // Paints the line edit with the same pair the settings hold, so a later palette change
        // comes from the dialog.
        colors.AppColor().Set_ForeBackColor(&colors.target, 3, 0x000000, 0xFFFFFF);
    }
    // colors is destroyed before the base destructor runs, so the global pointer goes back to the
    // base's services first.
    ~ColorSelectTest() override { Dialogs::Set_Services(&services); }
    QColor textColor() const { return colors.textMsg.palette().color(QPalette::Text); }
    ColorServices colors;
};

TEST_F(ColorSelectTest, SlidersPreviewAndSpeakAndSetStoresCustomColours)
{
    ColorSelect dialog;
    runModal(dialog, [&] {
        EXPECT_EQ(spoken(), QStringList{e(Caption::ColourCaption) + e(Caption::ColourHelp) + e(Caption::ColourTargetPrefix) + e(Caption::TextColourTarget)});
        key(Qt::Key_Tab);
        EXPECT_EQ(spoken(), QStringList{table.Get_AtFocus(98, CStringTable::Button)});
        key(Qt::Key_Tab);
        EXPECT_EQ(spoken(), QStringList{e(Caption::RedSlider) + QStringLiteral("0")});
        key(Qt::Key_End);
        EXPECT_EQ(spoken(), QStringList{e(Caption::RedSlider) + QStringLiteral("255")});
        key(Qt::Key_Right);
        EXPECT_EQ(spoken(), QStringList{}) << "no change at 255, nothing spoken";
        EXPECT_EQ(dialog.Label_RGB(0)->text(), QStringLiteral("255"));
        EXPECT_EQ(textColor(), QColor(255, 0, 0)) << "the main window previews the text colour";
        key(Qt::Key_Return);
    });
    EXPECT_EQ(GlobalDef::g_FindResult, QString());
    // Pure red is QColor(255, 0, 0) on screen but 0x0000FF in the settings, the string "255".
    EXPECT_EQ(settings.Get_(Option::TextColour), QString::number(0x0000FF));
    EXPECT_EQ(settings.Get_(Option::BackgroundColour), QString::number(0xFFFFFF));
    EXPECT_EQ(settings.Get_(Option::ColourScheme), QStringLiteral("3"));
    EXPECT_EQ(textColor(), QColor(255, 0, 0));
}

TEST_F(ColorSelectTest, EscOrCloseBringsBackTheStoredColours)
{
    // Both ways out must leave the settings as they were, so the second round starts from the same
    // stored colours.
    for (bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "close box");
        ColorSelect dialog;
        runModal(dialog, [&] {
            key(Qt::Key_Down);
            EXPECT_EQ(spoken().last(), e(Caption::BackgroundColourTarget)) << "a new target speaks only its text";
            EXPECT_EQ(dialog.Slider_RGB(0)->value(), 255) << "the background loads the sliders";
            dialog.Slider_RGB(1)->setFocus();
            // Green 10 makes the previewed background (255, 10, 255), which gives the cancel
            // something to undo.
            dialog.Slider_RGB(1)->setValue(10);
            EXPECT_NE(colors.textMsg.palette().color(QPalette::Base), QColor(255, 255, 255));
            if (esc)
                key(Qt::Key_Escape);
            else
                dialog.close();
        });
        EXPECT_EQ(GlobalDef::g_FindResult, GlobalDef::kEscapeCancel);
        EXPECT_EQ(colors.textMsg.palette().color(QPalette::Base), QColor(255, 255, 255));
        EXPECT_EQ(settings.Get_(Option::BackgroundColour), QString::number(0xFFFFFF));
    }
}

}  // namespace
