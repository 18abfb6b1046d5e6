#pragma once

#include <QFont>
#include <QString>
#include <QtGlobal>

#include <memory>

#if defined(SUNDRELLCONTROL_LIBRARY)
#define SUNDRELL_EXPORT Q_DECL_EXPORT
#else
#define SUNDRELL_EXPORT Q_DECL_IMPORT
#endif

class QWidget;

// What the toolbar lays its buttons out with: caption sizes in twips in the font given to
// `Initialize`, and the screen's twips per pixel. The control's own provider is the program's
// text measure (`CFontMetrix`); a host or a test may put another in its place.
class SUNDRELL_EXPORT SundrellMetrics {
public:
    virtual ~SundrellMetrics();

    virtual void SetFont(const QString& fontname, double FontSize) = 0;
    // The size of `text` in twips in the font last set, measured for the screen of `window`.
    virtual void GetTextSize(const QWidget* window, const QString& text, int& width, int& height) = 0;
    virtual double TwipsPerPixelX(const QWidget* window) const = 0;
    virtual double TwipsPerPixelY(const QWidget* window) const = 0;
    // The font the buttons show their captions in: the one that was measured.
    virtual QFont ButtonFont() const = 0;
};

// The control's own provider over `CFontMetrix`, 1440 twips per logical inch.
SUNDRELL_EXPORT std::unique_ptr<SundrellMetrics> MakeFontMetrixMetrics();
