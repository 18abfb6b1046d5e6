#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <array>

#if defined(BREVOKE_CTL_LIBRARY)
#define BREVOKE_EXPORT Q_DECL_EXPORT
#else
#define BREVOKE_EXPORT Q_DECL_IMPORT
#endif

// The digit counter: a whole number right-aligned in 1 to 10 places of red seven-segment
// digits, unused leading places blank. The host only writes `NumberOfDigit` and `Value`.
// Places are laid out in twips; the glyph pictures are 8 x 16 pixels.
class BREVOKE_EXPORT brevoke : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBlank = 10;      // the glyph of a place without a digit
    static constexpr int kEndPiece = 10;   // the display picture right of the last place
    static constexpr int kGlyphWidth = 8;  // pixels
    static constexpr int kGlyphHeight = 16;

    // Colours of the glyphs.
    static constexpr QRgb kBackground = 0xFF111111;
    static constexpr QRgb kUnlit = 0xFF671010;
    static constexpr QRgb kLit = 0xFFFF0000;
    static constexpr QRgb kLitCorner = 0xFFBD4141;

    // `twipsPerPixel` 0: 1440 per logical inch of the control's screen.
    explicit brevoke(QWidget* parent = nullptr, double twipsPerPixel = 0);

    // 1 to 10 becomes the number of places, laid out anew and redrawn; anything else is ignored.
    // False when the redraw fails (see setValue).
    Q_INVOKABLE bool setNumberOfDigit(qint16 NumberOfDigit);
    // The number shown, redrawn without new layout. False, with the pictures left as they were,
    // for a negative number whose text fits the places: the places hold digits only.
    Q_INVOKABLE bool setValue(qint32 Value);

    // What the pictures show: the glyph of display picture k (0 to 10), whether it is shown,
    // and its place in twips; the control's size in twips.
    int DisplayGlyph(int k) const;
    bool IsDisplayShown(int k) const;
    QRect DisplayTwips(int k) const;
    int WidthTwips() const { return m_widthTwips; }
    int HeightTwips() const { return m_heightTwips; }

    // The 8 x 16 picture of glyph 0 to 9 (a digit) or 10 (blank).
    static const QImage& GlyphPicture(int glyph);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Display {
        int glyph = kBlank;
        bool shown = false;
        QRect twips;
    };

    bool Redraw(bool layout);
    int ToPixels(int twips) const;

    double m_twipsPerPixel;
    qint32 m_value = 0;
    qint16 m_numberOfDigit = 0;
    std::array<Display, 11> ImageDisp{};
    int m_widthTwips = 0;
    int m_heightTwips = 0;
};

// The factory through which the host creates its counters; the parent owns the control.
namespace brevoke_ctl {
BREVOKE_EXPORT brevoke* Create(QWidget* parent);
}
