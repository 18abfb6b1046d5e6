/*
 * Keeps a fixed pool of push buttons and flows those in use into rows. The constructor creates
 * them all hidden; Initialize() and Add_Button() change the font, the captions and how many are in
 * use, but place nothing. Locate_Button() measures the captions, wraps the rows and sets the
 * control's height, and a resize runs it again. Because it resizes the control itself, m_locating
 * stops it from re-entering. Places are worked out in twips and turned into pixels when the
 * widgets are set.
 */
#include "controls/toolbar/Sundrell.h"

#include "controls/toolbar/CaptionButton.h"

#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <cmath>

namespace {

// Button 0's place inside the strip.
constexpr int kButton0Left = 45;
// This is also the margin below the last row, which is why the control's height counts it twice.
constexpr int kButton0Top = 45;

int wholeTwips(double twips)
{
    return static_cast<int>(std::nearbyint(twips));
}

// Resets a flag on every way out of a layout.
class LocatingGuard {
public:
    // The flag must be false beforehand: the destructor sets it to false and does not restore an
    // earlier value.
    explicit LocatingGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~LocatingGuard() { m_flag = false; }
    LocatingGuard(const LocatingGuard&) = delete;
    LocatingGuard& operator=(const LocatingGuard&) = delete;

private:
    bool& m_flag;
};

}  // namespace

Sundrell::Sundrell(QWidget* parent, std::unique_ptr<SundrellMetrics> metrics)
    : QWidget(parent), m_metrics(metrics ? std::move(metrics) : MakeFontMetrixMetrics())
{
    // The control's surface shows the menu-text colour, which has no palette role of its own:
    // the window text colour stands for it.
    QPalette surface = palette();
    surface.setColor(QPalette::Window, surface.color(QPalette::WindowText));
    setPalette(surface);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    Toolbar_Base = new QWidget(this);
    Toolbar_Base->setObjectName(QStringLiteral("Toolbar_Base"));
    QPalette strip = Toolbar_Base->palette();
    strip.setColor(QPalette::Window, strip.color(QPalette::Button));
    Toolbar_Base->setPalette(strip);
    Toolbar_Base->setAutoFillBackground(true);

    // The buttons are children of the strip, so their places are relative to it and Qt deletes
    // them along with it.
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new CaptionButton(QStringLiteral("\u3000"), Toolbar_Base);
        button->setObjectName(QStringLiteral("Command_Ary_%1").arg(i));
        button->hide();
        // The index is captured by value, so each button reports its own number through Click.
        connect(button, &QPushButton::clicked, this, [this, i] { Press(i); });
        Command_Ary[static_cast<size_t>(i)] = button;
    }

    // This comes after the loop because Initialize() uses every entry of Command_Ary. The two
    // entries added next stay until the host calls Initialize() itself.
    Initialize(QStringLiteral("MS UI Gothic"), 16);
    Add_Button(QStringLiteral("Google"), QStringLiteral("Google検索"));
    Add_Button(QStringLiteral("検索"), QStringLiteral("検索"));
}

Sundrell::~Sundrell() = default;

void Sundrell::Initialize(const QString& fontname, qint16 FontSize)
{
    // The next Add_Button() starts again at button 0. The control keeps its last height until
    // Locate_Button() runs.
    m_count = 0;
    m_metrics->SetFont(fontname, static_cast<double>(FontSize));
    const QFont font = m_metrics->ButtonFont();
    for (QPushButton* button : Command_Ary) {
        button->setFont(font);
        button->hide();
    }
}

void Sundrell::Add_Button(const QString& caption, const QString& tooltip)
{
    if (m_count >= kButtonCount)
        return;
    QPushButton* button = Command_Ary[static_cast<size_t>(m_count)];
    button->setText(caption);
    button->setToolTip(tooltip);
    button->show();
    ++m_count;
}

void Sundrell::Locate_Button()
{
    // The resize() calls below can deliver a resizeEvent(), which calls this method again; the
    // nested call has to end here.
    if (m_locating)
        return;
    const LocatingGuard guard(m_locating);
    if (m_count == 0) {
        // An empty toolbar shrinks to height 0 and is disabled; the next layout with at least one
        // button enables it again.
        setEnabled(false);
        m_heightTwips = 0;
        resize(width(), 0);
        updateGeometry();
        return;
    }

    const double twipsX = m_metrics->TwipsPerPixelX(this);
    const double twipsY = m_metrics->TwipsPerPixelY(this);
    const int controlWidth = wholeTwips(width() * twipsX);
    int row = 0;
    for (int i = 0; i < m_count; ++i) {
        QPushButton* button = Command_Ary[static_cast<size_t>(i)];
        int textWidth = 0;
        int textHeight = 0;
        m_metrics->GetTextSize(button, button->text(), textWidth, textHeight);
        // With 15 twips per pixel, a caption of 600 x 180 twips gives a button 600 + 90 = 690 wide
        // and a row 180 + 225 = 405 high.
        const int buttonWidth = wholeTwips(textWidth + 6 * twipsX);
        // The first button's text height sets the row height for the whole toolbar.
        if (i == 0)
            m_rowHeight = wholeTwips(textHeight + 15 * twipsY);
        int left = kButton0Left;
        if (i > 0) {
            const QRect& previous = m_placed[static_cast<size_t>(i - 1)];
            // Not QRect::right(), which is one less than x + width and would make neighbours
            // overlap.
            const int previousEnd = previous.x() + previous.width();
            // In a control 2000 twips wide, buttons of 690 end at 735 and 1425; the third would
            // end at 2115, so it starts row 1 at left 45, top 405 + 45 = 450. An end exactly at
            // the control's width still fits. A button wider than the control gets a row to
            // itself.
            if (previousEnd + buttonWidth > controlWidth)
                ++row;
            else
                left = previousEnd;
        }
        const QRect place(left, row * m_rowHeight + kButton0Top, buttonWidth, m_rowHeight);
        m_placed[static_cast<size_t>(i)] = place;
        Place(button, place);
    }
    m_stripHeight = m_rowHeight * (row + 1);
    // The strip reaches down to the last row's lower edge, so every row lies inside it.
    Place(Toolbar_Base, QRect(0, 0, controlWidth, m_stripHeight + kButton0Top));
    // Two rows of 405 give a strip height of 810 and a control height of 810 + 90 = 900 twips, or
    // 60 pixels at 15 twips each.
    m_heightTwips = m_stripHeight + 2 * kButton0Top;
    resize(width(), ToPixelsY(m_heightTwips));
    updateGeometry();
    setEnabled(true);
}

bool Sundrell::Enable_Button(qint16 idx, bool enable)
{
    // Checked against the whole pool and not m_count, so a button can be enabled or disabled
    // before it is added.
    if (idx < 0 || idx >= kButtonCount)
        return false;
    Command_Ary[static_cast<size_t>(idx)]->setEnabled(enable);
    return true;
}

QPushButton* Sundrell::ButtonAt(int idx) const
{
    return idx >= 0 && idx < kButtonCount ? Command_Ary[static_cast<size_t>(idx)] : nullptr;
}

// A button that has not been laid out yet gives an empty rectangle; one no longer in use keeps its
// former place.
QRect Sundrell::ButtonTwips(int idx) const
{
    return idx >= 0 && idx < kButtonCount ? m_placed[static_cast<size_t>(idx)] : QRect();
}

QSize Sundrell::sizeHint() const
{
    // The width is the host's choice, so the present one is returned; only the height comes from
    // the layout.
    return QSize(width(), ToPixelsY(m_heightTwips));
}

void Sundrell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Locate_Button();
}

void Sundrell::Press(int idx)
{
    // Taken before the signal: it turns null if the control is deleted while handlers run, and no
    // member may be used then.
    const QPointer<Sundrell> self(this);
    emit Click(static_cast<qint16>(idx));
    // The host's handler may have closed the window that held the control.
    if (self)
        Toolbar_Base->update();
}

// Edges are converted, not sizes, so that touching buttons still touch in pixels.
void Sundrell::Place(QWidget* w, const QRect& twips) const
{
    const int left = ToPixelsX(twips.x());
    const int top = ToPixelsY(twips.y());
    w->setGeometry(left, top, ToPixelsX(twips.x() + twips.width()) - left,
                   ToPixelsY(twips.y() + twips.height()) - top);
}

int Sundrell::ToPixelsX(int twips) const
{
    return static_cast<int>(std::nearbyint(twips / m_metrics->TwipsPerPixelX(this)));
}

int Sundrell::ToPixelsY(int twips) const
{
    return static_cast<int>(std::nearbyint(twips / m_metrics->TwipsPerPixelY(this)));
}

namespace SundrellControl {

Sundrell* Create(QWidget* parent, std::unique_ptr<SundrellMetrics> metrics)
{
    return new Sundrell(parent, std::move(metrics));
}

}  // namespace SundrellControl
