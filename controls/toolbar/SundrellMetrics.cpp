/*
 * Implements the toolbar's measuring interface on top of CFontMetrix. One measure object holds the
 * font for both text sizes and button font, so SetFont() has to come before either is asked for;
 * the twips per pixel come from the window's screen.
 */
#include "controls/toolbar/SundrellMetrics.h"

#include "core/CFontMetrix.h"

#include <QScreen>
#include <QWidget>

SundrellMetrics::~SundrellMetrics() = default;

namespace {

QScreen* screenOf(const QWidget* window)
{
    return window ? window->screen() : nullptr;
}

double twipsPerPixel(double dpi)
{
    // 15 is what 96 dots per inch gives (1440 / 96); it also avoids dividing by a resolution of 0.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

class FontMetrixMetrics final : public SundrellMetrics {
public:
    void SetFont(const QString& fontname, double FontSize) override
    {
        m_measure.Setfontname(fontname);
        m_measure.SetFontSize(FontSize);
    }

    void GetTextSize(const QWidget* window, const QString& text, int& width, int& height) override
    {
        m_measure.GetTextSize(text, width, height, screenOf(window));
    }

    double TwipsPerPixelX(const QWidget* window) const override
    {
        // Without a window or a screen, 96 dots per inch is assumed, so the result is 15.
        const QScreen* s = screenOf(window);
        return twipsPerPixel(s ? s->logicalDotsPerInchX() : 96.0);
    }

    double TwipsPerPixelY(const QWidget* window) const override
    {
        const QScreen* s = screenOf(window);
        return twipsPerPixel(s ? s->logicalDotsPerInchY() : 96.0);
    }

    QFont ButtonFont() const override
    {
        // The faces the measure takes for Japanese captions, the given face first when it is
        // installed; the size in points as given.
        QFont font;
        font.setFamilies(m_measure.MeasuringFont(12, true).families());
        // Qt does not accept point sizes of 0 or less, so these become 1.
        font.setPointSizeF(m_measure.FontSize() > 0 ? m_measure.FontSize() : 1.0);
        font.setBold(false);
        return font;
    }

private:
    CFontMetrix m_measure;
};

}  // namespace

std::unique_ptr<SundrellMetrics> MakeFontMetrixMetrics()
{
    return std::make_unique<FontMetrixMetrics>();
}
