#include "core/CFontMetrix.h"

#include "core/CWinVersion.h"
#include "core/Cp932.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QScreen>

#include <cmath>

namespace {

const char* const kCjkFallbacks[] = {"IPAGothic", "IPAPGothic", "IPAexGothic", "Noto Sans CJK JP",
                                     "VL Gothic", "TakaoGothic"};

// Rounded to the nearest whole number, halves to even.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Multiply, then divide, rounded with halves away from zero.
int mulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>((product + (product >= 0 ? c / 2 : -c / 2)) / c);
}

// Whether a face is installed. Asking fontconfig runs its alias substitution each time, and
// every measured text asks for up to seven faces, so the answer is kept for the run.
bool hasFamily(const QString& family)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QMutexLocker lock(&mutex);
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool has = QFontDatabase::hasFamily(family);
    known.insert(family, has);
    return has;
}

}  // namespace

QFont CFontMetrix::MeasuringFont(int pixelSize, bool japanese) const
{
    QStringList families;
    if (hasFamily(m_name))
        families.append(m_name);
    if (japanese || families.isEmpty())
        for (const char* f : kCjkFallbacks)
            if (hasFamily(QLatin1String(f)))
                families.append(QLatin1String(f));
    if (families.isEmpty())
        families.append(m_name);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(std::max(1, pixelSize));
    font.setStyleStrategy(m_notAntialiased ? QFont::NoAntialias : QFont::PreferDefault);
    return font;
}

int CFontMetrix::GetTextSize(const QString& sText, int& width, int& height, QScreen* screen) const
{
    width = 0;
    height = 0;
    QString singleByte;
    QString doubleByte;
    for (qsizetype i = 0; i < sText.size(); ++i) {
        qsizetype len = 1;
        if (sText.at(i).isHighSurrogate() && i + 1 < sText.size() && sText.at(i + 1).isLowSurrogate())
            len = 2;
        const QString ch = sText.mid(i, len);
        // Measured as its CP932 form: what CP932 cannot hold is one "?".
        if (Cp932::byteLength(ch) == 1)
            singleByte += Cp932::roundTrip(ch);
        else
            doubleByte += ch;
        i += len - 1;
    }
    if (!screen && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const double twipsX = 1440.0 / dpiX;
    const double twipsY = 1440.0 / dpiY;
    const int points = roundEven(m_size);
    const int pixels = mulDiv(points, roundEven(dpiY), 72);

    // Text is measured in fonts stretched to twice their usual width and halves the
    // single-byte part; the natural advance of the face gives that width directly.
    const QFontMetricsF single(MeasuringFont(pixels, false));
    const QFontMetricsF wide(MeasuringFont(pixels, true));
    width = roundEven(single.horizontalAdvance(singleByte) * twipsX);
    height = roundEven(single.height() * twipsY);
    width = roundEven(wide.horizontalAdvance(doubleByte) * twipsX + width);
    const double h2 = wide.height() * twipsY;
    if (h2 > height)
        height = roundEven(h2);

    CWinVersion version;
    version.Initialize();
    if (version.Get_PlatformId() != 2)
        width = roundEven(width * 3.5 * m_size / 16.0);
    return 0;
}
