/*
 * Turns a whole number into a row of seven-segment pictures and paints them. A change of the value
 * or of the number of places goes through Redraw(), which picks one glyph per place and, for a new
 * layout, also sets the rectangles and the widget's size. The results are held in ImageDisp, which
 * is all that paintEvent() needs besides the glyph pictures. Those are drawn once from the segment
 * tables and shared by all counters. Places are kept in twips and become pixels only through
 * ToPixels().
 */
#include "controls/counter/brevoke.h"

#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// Segments a to g as bits 0 to 6.
enum : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

// The index is the digit itself, and the blank stands at 10 to match kBlank, so the order is
// fixed. The digit 1, for example, is B | C = 2 | 4 = 6.
constexpr std::array<unsigned, 11> kSegmentsOf = {
    A | B | C | D | E | F,      // 0
    B | C,                      // 1
    A | B | D | E | G,          // 2
    A | B | C | D | G,          // 3
    B | C | F | G,              // 4
    A | C | D | F | G,          // 5
    A | C | D | E | F | G,      // 6
    A | B | C,                  // 7
    A | B | C | D | E | F | G,  // 8
    A | B | C | D | F | G,      // 9
    0,                          // blank
};

// Where the strokes lie in the 8 x 16 picture: the segments' own pixels, and the 2 x 2 corners
// that the segments meeting there share. A lit corner takes the softer corner colour.
struct Area {
    // Left edge, top edge, width and height in glyph pixels.
    int x, y, w, h;
    // The area counts as lit when at least one of these segments is lit.
    unsigned segments;
};

constexpr Area kStrokes[] = {
    {3, 0, 2, 2, A}, {3, 7, 2, 2, G}, {3, 14, 2, 2, D},
    {1, 2, 2, 5, F}, {5, 2, 2, 5, B}, {1, 9, 2, 5, E}, {5, 9, 2, 5, C},
};

// For the digit 1 (B | C) the corner at 5, 7 is lit because its mask holds B and C, while the one
// at 1, 7 (F | E | G) stays unlit.
constexpr Area kCorners[] = {
    {1, 0, 2, 2, A | F},     {5, 0, 2, 2, A | B},     {1, 7, 2, 2, F | E | G},
    {5, 7, 2, 2, B | C | G}, {1, 14, 2, 2, E | D},    {5, 14, 2, 2, C | D},
};

void fill(QImage& image, const Area& area, QRgb colour)
{
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            image.setPixel(x, y, colour);
}

QImage makeGlyph(unsigned lit)
{
    QImage image(brevoke::kGlyphWidth, brevoke::kGlyphHeight, QImage::Format_RGB888);
    // The background goes first: pixels that no stroke or corner covers keep this colour.
    image.fill(QColor::fromRgb(brevoke::kBackground));
    for (const Area& stroke : kStrokes)
        fill(image, stroke, (lit & stroke.segments) ? brevoke::kLit : brevoke::kUnlit);
    for (const Area& corner : kCorners)
        fill(image, corner, (lit & corner.segments) ? brevoke::kLitCorner : brevoke::kUnlit);
    return image;
}

// The end piece is this wide, so that it shows the left edge of a blank place.
constexpr int kEndPieceTwips = 20;

}  // namespace

brevoke::brevoke(QWidget* parent, double twipsPerPixel) : QWidget(parent), m_twipsPerPixel(twipsPerPixel)
{
    if (m_twipsPerPixel <= 0) {
        const QScreen* s = screen();
        // At 96 dots per inch this gives 1440 / 96 = 15, the same value that is used when the
        // screen or its resolution is not known.
        m_twipsPerPixel = s && s->logicalDotsPerInchX() > 0 ? 1440.0 / s->logicalDotsPerInchX() : 15.0;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Set before setNumberOfDigit(), whose redraw already reads it: the control starts with one
    // blank place followed by 1 2 3 4 5.
    m_value = 12345;
    setNumberOfDigit(6);
}

const QImage& brevoke::GlyphPicture(int glyph)
{
    // The pictures are built at the first call and reused afterwards, so the returned reference
    // stays valid. A glyph number outside 0 to 10 gives the blank.
    static const std::array<QImage, 11> kGlyphs = [] {
        std::array<QImage, 11> glyphs;
        for (size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i] = makeGlyph(kSegmentsOf[i]);
        return glyphs;
    }();
    return kGlyphs[static_cast<size_t>(glyph >= 0 && glyph <= kBlank ? glyph : kBlank)];
}

bool brevoke::setNumberOfDigit(qint16 NumberOfDigit)
{
    // The upper limit follows from the arrays: ImageDisp has ten places, and its entry 10 is the
    // end piece. An ignored count returns true because no redraw failed.
    if (NumberOfDigit < 1 || NumberOfDigit > 10)
        return true;
    m_numberOfDigit = NumberOfDigit;
    return Redraw(true);
}

bool brevoke::setValue(qint32 Value)
{
    m_value = Value;
    return Redraw(false);
}

bool brevoke::Redraw(bool layout)
{
    const int n = m_numberOfDigit;
    std::array<int, 10> places;
    // The glyphs are gathered in a local array first, so that the early return below leaves
    // ImageDisp untouched. A text longer than the places leaves them all blank: 12345 in 4 places,
    // or -5 in 1, as the minus sign counts.
    places.fill(kBlank);
    const QString text = QString::number(m_value);
    if (text.size() <= n) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text.at(i).isDigit())
                return false;
            // Right-aligns the number: with 6 places and 12345 the offset is 6 - 5 = 1, so the
            // digits fill places 1 to 5.
            places[static_cast<size_t>(n - text.size() + i)] = text.at(i).digitValue();
        }
    }

    // At 15 twips per pixel a place is 120 x 240 twips. Six places end at 720, and with the end
    // piece the control is 740 twips wide, which rounds to 49 pixels.
    const int pictureWidth = static_cast<int>(std::nearbyint(kGlyphWidth * m_twipsPerPixel));
    const int pictureHeight = static_cast<int>(std::nearbyint(kGlyphHeight * m_twipsPerPixel));
    for (int k = 0; k < n; ++k) {
        Display& d = ImageDisp[static_cast<size_t>(k)];
        d.glyph = places[static_cast<size_t>(k)];
        if (layout) {
            d.twips = QRect(k * pictureWidth, 0, pictureWidth, pictureHeight);
            d.shown = true;
        }
    }
    if (layout) {
        Display& end = ImageDisp[kEndPiece];
        end.twips = QRect(n * pictureWidth, 0, kEndPieceTwips, pictureHeight);
        end.shown = true;
        // Hides places left over from a larger count. The end piece at index 10 is not touched,
        // and with 10 places the loop does nothing.
        for (int k = n; k < kEndPiece; ++k)
            ImageDisp[static_cast<size_t>(k)].shown = false;
        m_heightTwips = pictureHeight;
        m_widthTwips = end.twips.x() + end.twips.width();
        resize(ToPixels(m_widthTwips), ToPixels(m_heightTwips));
        updateGeometry();
    }
    // A screen reader reads the number the places show.
    setAccessibleName(text.size() <= n ? text : QString());
    update();
    return true;
}

int brevoke::DisplayGlyph(int k) const
{
    return k >= 0 && k <= kEndPiece ? ImageDisp[static_cast<size_t>(k)].glyph : kBlank;
}

bool brevoke::IsDisplayShown(int k) const
{
    return k >= 0 && k <= kEndPiece && ImageDisp[static_cast<size_t>(k)].shown;
}

QRect brevoke::DisplayTwips(int k) const
{
    return k >= 0 && k <= kEndPiece ? ImageDisp[static_cast<size_t>(k)].twips : QRect();
}

QSize brevoke::sizeHint() const
{
    return QSize(ToPixels(m_widthTwips), ToPixels(m_heightTwips));
}

void brevoke::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Display& d : ImageDisp) {
        if (!d.shown)
            continue;
        // Edges are converted, not sizes, so that neighbouring places meet in pixels.
        const int left = ToPixels(d.twips.x());
        // Capped at the glyph's size, so the source rectangle never reaches past the picture. At
        // 15 twips per pixel the end piece behind six places runs from pixel 48 to 49 and is one
        // pixel wide.
        const int width = std::min(ToPixels(d.twips.x() + d.twips.width()) - left, int(kGlyphWidth));
        const int height = std::min(ToPixels(d.twips.height()), int(kGlyphHeight));
        painter.drawImage(QRect(left, 0, width, height), GlyphPicture(d.glyph), QRect(0, 0, width, height));
    }
}

int brevoke::ToPixels(int twips) const
{
    return static_cast<int>(std::nearbyint(twips / m_twipsPerPixel));
}

namespace brevoke_ctl {

brevoke* Create(QWidget* parent)
{
    return new brevoke(parent);
}

}  // namespace brevoke_ctl
