/*
 * Checks a toolbar that flows up to thirty buttons into rows and fits its own height to them. The
 * calls run in a fixed order: Initialize sets the font and empties the bar, Add_Button fills the
 * next button, and Locate_Button measures the captions and places the buttons. Most tests replace
 * the text measure with FixedMetrics, which returns round numbers and records its calls in a
 * MetricsLog shared with the fixture, so positions can be worked out by hand. A button is its
 * caption plus 6 pixels wide, a row is the first caption's height plus 15 pixels, and a 3-pixel
 * margin (45 twips) surrounds them.
 */
#include "controls/toolbar/Sundrell.h"

#include "core/CFontMetrix.h"

#include <QGuiApplication>
#include <QHash>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Captions measure 100 twips a character and 240 high unless a test says otherwise; 15 twips
// a pixel both ways, as on a 96-dpi screen.
struct MetricsLog {
    QString fontname;
    double fontSize = 0;
    // One entry for each GetTextSize call, in call order, so a test can tell which button was
    // measured and how often.
    QList<const QWidget*> windows;
    // Sizes in twips that replace the default for single captions, keyed by the exact text; insert
    // them before the layout runs.
    QHash<QString, QSize> sizes;
};

// Holds only a reference to the log, because the control takes ownership of the metrics object and
// a test could not reach it afterwards. The log must therefore outlive the control.
class FixedMetrics final : public SundrellMetrics {
public:
    explicit FixedMetrics(MetricsLog& log) : m_log(log) {}
    void SetFont(const QString& fontname, double FontSize) override
    {
        m_log.fontname = fontname;
        m_log.fontSize = FontSize;
    }
    void GetTextSize(const QWidget* window, const QString& text, int& width, int& height) override
    {
        m_log.windows.append(window);
        const QSize size = m_log.sizes.value(text, QSize(100 * static_cast<int>(text.size()), 240));
        width = size.width();
        height = size.height();
    }
    double TwipsPerPixelX(const QWidget*) const override { return 15; }
    double TwipsPerPixelY(const QWidget*) const override { return 15; }
    QFont ButtonFont() const override { return QFont(); }

private:
    MetricsLog& m_log;
};

class SundrellTest : public ::testing::Test {
protected:
    // A control `widthTwips` wide (a multiple of 15).
    Sundrell& Make(int widthTwips)
    {
        // The new control is built before reset destroys the old one, so references from an
        // earlier Make are invalid after this line. Create returns a bare pointer and no parent is
        // given, which leaves the fixture as owner.
        m_control.reset(SundrellControl::Create(nullptr, std::make_unique<FixedMetrics>(m_log)));
        // Integer division: a width that is not a multiple of 15 would be rounded down and shift
        // the expected row breaks.
        m_control->resize(widthTwips / 15, 10);
        return *m_control;
    }

    // A control `widthTwips` wide with these captions, laid out.
    Sundrell& Laid(int widthTwips, const QStringList& captions)
    {
        Sundrell& bar = Make(widthTwips);
        // Clears the two buttons a new control starts with, so index 0 is the first caption of the
        // list.
        bar.Initialize(QStringLiteral("x"), 9);
        for (const QString& caption : captions)
            bar.Add_Button(caption, QString());
        bar.Locate_Button();
        return bar;
    }

    // Four-letter captions: 400 twips + 6 pixels = 490 twips a button; rows 240 + 15 pixels = 465.
    static void AddFour(Sundrell& bar, int n)
    {
        // The index is padded to two digits, as in b07x, which keeps the captions at four letters
        // and the buttons equally wide up to index 99.
        for (int i = 0; i < n; ++i)
            bar.Add_Button(QStringLiteral("b%1x").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("tip %1").arg(i));
    }

    // Declared before m_control so that it is destroyed after it; the metrics inside the control
    // refer to this log.
    MetricsLog m_log;
    std::unique_ptr<Sundrell> m_control;
};

}  // namespace

TEST_F(SundrellTest, FreshControlShowsGoogleAndKensaku)
{
    Sundrell& bar = Make(3000);
    ASSERT_EQ(bar.Get_Count(), 2);
    EXPECT_EQ(bar.ButtonAt(0)->text(), QStringLiteral("Google"));
    EXPECT_EQ(bar.ButtonAt(0)->toolTip(), QStringLiteral("Google検索"));
    EXPECT_EQ(bar.ButtonAt(1)->text(), QStringLiteral("検索"));
    EXPECT_EQ(bar.ButtonAt(1)->toolTip(), QStringLiteral("検索"));
    // isHidden is asked instead of isVisible, because a button inside a window that was not shown
    // is never visible, even when it is in use.
    EXPECT_FALSE(bar.ButtonAt(0)->isHidden());
    EXPECT_FALSE(bar.ButtonAt(1)->isHidden());
    for (int i = 2; i < Sundrell::kButtonCount; ++i)
        EXPECT_TRUE(bar.ButtonAt(i)->isHidden()) << i;
    EXPECT_EQ(m_log.fontname, QStringLiteral("MS UI Gothic"));
    EXPECT_EQ(m_log.fontSize, 16.0);
}

TEST_F(SundrellTest, NoButtonsLeaveTheControlDisabledAndZeroHigh)
{
    Sundrell& bar = Make(3000);
    bar.Locate_Button();
    // Proves that the height was above zero before, so the 0 below comes from the second layout.
    ASSERT_GT(bar.height(), 0);
    bar.Initialize(QStringLiteral("IPAGothic"), 12);
    bar.Locate_Button();
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_EQ(bar.HeightTwips(), 0);
    EXPECT_EQ(bar.height(), 0);
    EXPECT_EQ(m_log.fontname, QStringLiteral("IPAGothic"));
    EXPECT_EQ(m_log.fontSize, 12.0);
}

// A button starts a new row when its right edge would pass the control's width. At 1020 twips the
// second button would end at 1025 and moves down; at 300 even the first is too wide, yet it stays
// in the top row, so no empty row is left above it.
TEST_F(SundrellTest, ButtonsFlowIntoRowsAtTheControlsWidth)
{
    struct Case {
        const char* name;
        int widthTwips;
        int buttons;
        QList<QPoint> places;  // left, top in twips
    };
    // 45 + 2 x 490 = 1025: a control exactly that wide keeps two buttons in a row.
    const Case cases[] = {
        {"just wide enough for two", 1035, 4, {{45, 45}, {535, 45}, {45, 510}, {535, 510}}},
        {"five twips short of two", 1020, 3, {{45, 45}, {45, 510}, {45, 975}}},
        {"narrower than every button", 300, 3, {{45, 45}, {45, 510}, {45, 975}}},
        {"wide", 3000, 4, {{45, 45}, {535, 45}, {1025, 45}, {1515, 45}}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh control; the one from the last round is destroyed here.
        Sundrell& bar = Make(c.widthTwips);
        bar.Initialize(QStringLiteral("x"), 9);
        AddFour(bar, c.buttons);
        bar.Locate_Button();
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(bar.isEnabled());
        EXPECT_EQ(bar.RowHeightTwips(), 465);
        int rows = 0;
        for (int i = 0; i < c.buttons; ++i) {
            const QRect r = bar.ButtonTwips(i);
            EXPECT_EQ(r.topLeft(), c.places[i]) << i;
            EXPECT_EQ(r.size(), QSize(490, 465)) << i;
            // Turns a top edge back into a row number: 510 gives (510 - 45) / 465 + 1 = 2.
            rows = std::max(rows, (r.y() - 45) / 465 + 1);
        }
        EXPECT_EQ(bar.HeightTwips(), rows * 465 + 90);
        // Three rows make 3 x 465 + 90 = 1485 twips, or 99 pixels.
        EXPECT_EQ(bar.height(), (rows * 465 + 90) / 15);
    }
}

// The second button ends exactly at the right edge of the control, and touching the edge is not
// passing it. The right margin is not reserved.
TEST_F(SundrellTest, FourEqualButtonsInTwoRowsMakeTwoRowHeightsAndNinetyTwips)
{
    // Six-character captions: 600 + 90 = 690 twips; 45 + 2 x 690 = 1425 = 95 pixels.
    Sundrell& bar = Laid(1425, {QStringLiteral("abcde0"), QStringLiteral("abcde1"), QStringLiteral("abcde2"),
                                QStringLiteral("abcde3")});
    EXPECT_EQ(bar.ButtonTwips(1).topLeft(), QPoint(735, 45));
    EXPECT_EQ(bar.ButtonTwips(2).topLeft(), QPoint(45, 510));
    EXPECT_EQ(bar.HeightTwips(), 2 * bar.RowHeightTwips() + 90);
    // What the host sees, in pixels: touching buttons, a 3-pixel margin.
    EXPECT_EQ(bar.ButtonAt(0)->geometry(), QRect(3, 3, 46, 31));
    EXPECT_EQ(bar.ButtonAt(1)->geometry(), QRect(49, 3, 46, 31));
    EXPECT_EQ(bar.ButtonAt(3)->geometry(), QRect(49, 34, 46, 31));
    EXPECT_EQ(bar.height(), 68);
}

TEST_F(SundrellTest, AButtonWiderThanTheControlStandsAloneAndTheNextStartsANewRow)
{
    m_log.sizes.insert(QStringLiteral("wide"), QSize(5000, 240));
    Sundrell& bar = Laid(3000, {QStringLiteral("ab"), QStringLiteral("wide"), QStringLiteral("cd")});
    // 5000 + 90 = 5090: the button keeps its full width and runs past the edge. It would have
    // started at 335 behind "ab", so it moves to row two, and "cd" finds no room after it.
    EXPECT_EQ(bar.ButtonTwips(1), QRect(45, 510, 5090, 465));
    EXPECT_EQ(bar.ButtonTwips(2).topLeft(), QPoint(45, 975));
}

// The tall caption would need 900 + 225 = 1125 twips, but it is second and gets the 465 of the
// first.
TEST_F(SundrellTest, RowHeightComesFromTheFirstButtonAndEachCaptionIsMeasuredOnItsButton)
{
    m_log.sizes.insert(QStringLiteral("tall"), QSize(300, 900));
    Sundrell& bar = Laid(3000, {QStringLiteral("ab"), QStringLiteral("tall")});
    // Laid has already measured both captions once; clearing leaves only the calls of the next
    // layout, one per button in index order.
    m_log.windows.clear();
    bar.Locate_Button();
    EXPECT_EQ(bar.RowHeightTwips(), 240 + 225);
    EXPECT_EQ(bar.ButtonTwips(1).height(), 465);
    EXPECT_EQ(m_log.windows, (QList<const QWidget*>{bar.ButtonAt(0), bar.ButtonAt(1)}));
}

TEST_F(SundrellTest, ANewWidthReflowsTheButtons)
{
    Sundrell& bar = Make(3000);
    bar.Initialize(QStringLiteral("x"), 9);
    AddFour(bar, 4);
    bar.Locate_Button();
    EXPECT_EQ(bar.HeightTwips(), 465 + 90);
    // Qt holds back resize events for a widget that is not shown, so without this the resize would
    // not reach the control's handler before the checks.
    bar.show();
    // Only the width changes; the height of 68 pixels below must come from the control itself.
    bar.resize(1035 / 15, bar.height());
    EXPECT_EQ(bar.ButtonTwips(2).topLeft(), QPoint(45, 510));
    EXPECT_EQ(bar.HeightTwips(), 2 * 465 + 90);
    EXPECT_EQ(bar.height(), 68);
    EXPECT_EQ(bar.sizeHint().height(), 68);
}

TEST_F(SundrellTest, ClickCarriesTheZeroBasedIndex)
{
    Sundrell& bar = Make(3000);
    bar.Initialize(QStringLiteral("x"), 9);
    AddFour(bar, 3);
    bar.Locate_Button();
    QList<int> clicked;
    QObject::connect(&bar, &Sundrell::Click, [&](qint16 index) { clicked.append(index); });
    // click() does nothing on a disabled button, so this also relies on Locate_Button having
    // enabled the control.
    bar.ButtonAt(2)->click();
    bar.ButtonAt(0)->click();
    EXPECT_EQ(clicked, (QList<int>{2, 0}));
}

// The handler deletes the control while its signal is still being emitted. Code that runs after
// the emission must not touch the control, and `bar` is dangling from there on, so the test looks
// only at its own variables.
TEST_F(SundrellTest, AHandlerMayDestroyTheControl)
{
    Sundrell& bar = Make(3000);
    bool clicked = false;
    QObject::connect(&bar, &Sundrell::Click, [&] {
        clicked = true;
        m_control.reset();
    });
    bar.ButtonAt(1)->click();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(m_control, nullptr);
}

TEST_F(SundrellTest, InitializeHidesEveryButtonAndTheNextAddReusesButtonZero)
{
    Sundrell& bar = Make(3000);
    bar.Initialize(QStringLiteral("x"), 9);
    AddFour(bar, 5);
    bar.Initialize(QStringLiteral("x"), 9);
    EXPECT_EQ(bar.Get_Count(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(bar.ButtonAt(i)->isHidden()) << i;
    bar.Add_Button(QStringLiteral("again"), QStringLiteral("tip"));
    EXPECT_EQ(bar.Get_Count(), 1);
    EXPECT_FALSE(bar.ButtonAt(0)->isHidden());
    EXPECT_EQ(bar.ButtonAt(0)->text(), QStringLiteral("again"));
    EXPECT_TRUE(bar.ButtonAt(1)->isHidden());
    // Captions of buttons not in use stay as they were.
    EXPECT_EQ(bar.ButtonAt(1)->text(), QStringLiteral("b01x"));
}

TEST_F(SundrellTest, AThirtyFirstButtonIsIgnored)
{
    Sundrell& bar = Make(3000);
    bar.Initialize(QStringLiteral("x"), 9);
    AddFour(bar, 30);
    bar.Add_Button(QStringLiteral("one too many"), QString());
    EXPECT_EQ(bar.Get_Count(), 30);
    EXPECT_EQ(bar.ButtonAt(29)->text(), QStringLiteral("b29x"));
    bar.Locate_Button();
    // Six buttons fit a row, since 45 + 6 x 490 = 2985 and a seventh would end at 3475. Index 29
    // is therefore the sixth button of the fifth row.
    EXPECT_EQ(bar.ButtonTwips(29).topLeft(), QPoint(45 + 5 * 490, 45 + 4 * 465));
}

// The range is that of all buttons, not of those in use: index 29 is accepted although the control
// has only two.
TEST_F(SundrellTest, EnableButtonTakesAnyOfTheThirtyAndRefusesOthers)
{
    Sundrell& bar = Make(3000);
    EXPECT_TRUE(bar.Enable_Button(1, false));
    EXPECT_FALSE(bar.ButtonAt(1)->isEnabled());
    EXPECT_TRUE(bar.Enable_Button(29, false));
    EXPECT_FALSE(bar.ButtonAt(29)->isEnabled());
    EXPECT_TRUE(bar.Enable_Button(1, true));
    EXPECT_TRUE(bar.ButtonAt(1)->isEnabled());
    for (qint16 idx : {qint16(-1), qint16(30), qint16(32767)})
        EXPECT_FALSE(bar.Enable_Button(idx, false)) << idx;
    // A child counts as disabled when its parent is, so the check also needs the control itself to
    // be enabled. It shows that the refused indexes changed no button.
    for (int i = 0; i < Sundrell::kButtonCount; ++i)
        EXPECT_EQ(bar.ButtonAt(i)->isEnabled(), i != 29) << i;
}

TEST_F(SundrellTest, TheHostCanDriveTheControlByName)
{
    Sundrell& bar = Make(3000);
    // The size goes in as qint16, because the types must match the declared signature; a plain int
    // would not find the method.
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "Initialize", Q_ARG(QString, QStringLiteral("x")), Q_ARG(qint16, 9)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "Add_Button", Q_ARG(QString, QStringLiteral("ab")),
                                          Q_ARG(QString, QStringLiteral("tip"))));
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "Locate_Button"));
    // Starts as true, so the false checked below can only come from the call.
    bool ok = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "Enable_Button", Q_RETURN_ARG(bool, ok), Q_ARG(qint16, 30),
                                          Q_ARG(bool, true)));
    EXPECT_FALSE(ok);
    EXPECT_EQ(bar.Get_Count(), 1);
    EXPECT_GE(bar.metaObject()->indexOfSignal("Click(qint16)"), 0);
}

// Uses the real text measure. The expected sizes come from the same measure with the same font, so
// the test holds whatever font the system puts in its place.
TEST(SundrellWithTheTextMeasure, ButtonsTakeTheMeasuredCaptionAndSixPixels)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // 1440 twips make an inch, so 96 dpi gives 15 twips a pixel.
    const double twipsPerPixel = 1440.0 / dpi;
    std::unique_ptr<Sundrell> bar(SundrellControl::Create(nullptr));
    bar->resize(800, 10);
    bar->Initialize(QStringLiteral("MS UI Gothic"), 12);
    bar->Add_Button(QStringLiteral("Google"), QString());
    bar->Add_Button(QStringLiteral("検索"), QString());
    bar->Locate_Button();

    CFontMetrix measure;
    measure.Setfontname(QStringLiteral("MS UI Gothic"));
    measure.SetFontSize(12);
    int width = 0;
    int height = 0;
    measure.GetTextSize(QStringLiteral("Google"), width, height);
    // nearbyint rounds to the nearest whole twip; plain truncation would be off by one on screens
    // where 1440 / dpi is not whole.
    EXPECT_EQ(bar->ButtonTwips(0).width(), static_cast<int>(std::nearbyint(width + 6 * twipsPerPixel)));
    EXPECT_EQ(bar->RowHeightTwips(), static_cast<int>(std::nearbyint(height + 15 * twipsPerPixel)));
    EXPECT_EQ(bar->ButtonTwips(1).x(), bar->ButtonTwips(0).x() + bar->ButtonTwips(0).width());
    EXPECT_EQ(bar->ButtonAt(0)->font().pointSizeF(), 12.0);
}
