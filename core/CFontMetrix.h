#pragma once

#include <QFont>
#include <QString>

class QScreen;

// Estimates how wide and high a text is in twips (1440 per logical inch) for a face and size,
// without a window of that font. The single-byte characters (one CP932 byte) are measured in
// the face itself, the others in the face or, where it lacks them, a Japanese sans face; a
// face that is not installed ("MS UI Gothic" here) falls back to IPA Gothic or another CJK sans.
class CFontMetrix {
public:
    double FontSize() const { return m_size; }
    void SetFontSize(double nNewSize) { m_size = nNewSize; }
    QString fontname() const { return m_name; }
    void Setfontname(const QString& szNewFontName) { m_name = szNewFontName; }
    bool NotAntialiased() const { return m_notAntialiased; }
    void SetNotAntialiased(bool v) { m_notAntialiased = v; }
    int Escapement() const { return m_escapement; }
    void SetEscapement(int v) { m_escapement = v; }

    // Always 0. `screen` null: the primary screen.
    int GetTextSize(const QString& sText, int& width, int& height, QScreen* screen = nullptr) const;

    // The measuring font of a part: `japanese` for the double-byte one.
    QFont MeasuringFont(int pixelSize, bool japanese) const;

private:
    double m_size = 10;
    QString m_name = QStringLiteral("MS UI Gothic");
    bool m_notAntialiased = false;
    int m_escapement = 0;
};
