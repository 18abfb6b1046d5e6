/*
 * Measures text with CFontMetrix and collects face names with mFontInfo. Expected widths are
 * computed again from Qt's metrics for the font that MeasuringFont returns, so they hold for
 * whatever fonts and screen resolution the machine has. Widths come out in 1/1440 inch. The
 * simulated Windows version and the collected font list are shared state, so the order of calls
 * within a test matters.
 */
#include "core/CFontMetrix.h"
#include "core/mFontInfo.h"

#include "platform/WindowsVersion.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include <gtest/gtest.h>

TEST(CFontMetrix, EmptyTextHasNoWidthButAHeight)
{
    CFontMetrix m;
    // Starting at -1 shows that both outputs are written even for empty text.
    int w = -1, h = -1;
    EXPECT_EQ(m.GetTextSize(QString(), w, h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 0);
}

TEST(CFontMetrix, SingleByteTextIsMeasuredInItsOwnFontAlone)
{
    CFontMetrix m;
    int w = 0, h = 0;
    m.GetTextSize(QStringLiteral("Search sites"), w, h);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // Turns 10 points into pixels at 72 points to the inch: at 96 dpi, 10 * 96 / 72 = 13.33, so
    // 13.
    const int pixels = static_cast<int>(std::lround(10 * dpi / 72));
    const QFontMetricsF fm(m.MeasuringFont(pixels, false));
    // At 96 dpi one pixel is 1440 / 96 = 15 units. The tests round with nearbyint, as halves go to
    // the even number by default and lround would differ there.
    EXPECT_EQ(w, static_cast<int>(std::nearbyint(fm.horizontalAdvance(QStringLiteral("Search sites")) * 1440 / dpi)));
    int w2 = 0;
    m.GetTextSize(QStringLiteral("Search sitesSearch sites"), w2, h);
    // Both widths are rounded separately, and doubling w doubles its rounding error too.
    EXPECT_NEAR(w2, 2 * w, 2);
}

TEST(CFontMetrix, DoubleByteCharacterTakesItsExtentInTheJapaneseFont)
{
    CFontMetrix m;
    int w = 0, h = 0;
    m.GetTextSize(QStringLiteral("検"), w, h);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    const int pixels = static_cast<int>(std::lround(10 * dpi / 72));
    const QFontMetricsF fm(m.MeasuringFont(pixels, true));
    EXPECT_EQ(w, static_cast<int>(std::nearbyint(fm.horizontalAdvance(QStringLiteral("検")) * 1440 / dpi)));
    EXPECT_GT(w, 0);
    int mixed = 0;
    m.GetTextSize(QStringLiteral("a検b"), mixed, h);
    int ab = 0;
    m.GetTextSize(QStringLiteral("ab"), ab, h);
    // The mixed text is the sum of its parts, each in its own font, give or take one unit of
    // rounding.
    EXPECT_NEAR(mixed, ab + w, 1);
}

TEST(CFontMetrix, NineXLineScalesTheWidth)
{
    CFontMetrix m;
    m.SetFontSize(16);
    int nt = 0, h = 0;
    m.GetTextSize(QStringLiteral("abc"), nt, h);
    platform::WindowsVersion v;
    v.major = 4;
    v.minor = 10;
    v.platformId = 1;
    platform::setWindowsVersionForTesting(v);
    int nine = 0;
    m.GetTextSize(QStringLiteral("abc"), nine, h);
    // The override would otherwise stay in force for later tests and stretch their widths by 3.5.
    platform::setWindowsVersionForTesting(std::nullopt);
    EXPECT_EQ(nine, static_cast<int>(std::nearbyint(nt * 3.5)));
}

TEST(CFontMetrix, MissingWindowsFaceFallsBackToAnInstalledOne)
{
    CFontMetrix m;
    EXPECT_EQ(m.fontname(), QStringLiteral("MS UI Gothic"));
    const QFont f = m.MeasuringFont(13, true);
    ASSERT_FALSE(f.families().isEmpty());
    const QString used = QFontInfo(f).family();
    EXPECT_FALSE(used.isEmpty());
    // Where the face is installed there is no fallback to check. fontname() keeps the requested
    // name either way.
    if (!QFontDatabase::hasFamily(QStringLiteral("MS UI Gothic"))) {
        EXPECT_FALSE(f.families().contains(QStringLiteral("MS UI Gothic")));
    }
}

TEST(FontInfo, VerticalFacesAreLeftOutAndNamesStartAtOne)
{
    // The result only says whether a name was found; Get_FontCount has the number. Duplicates are
    // kept, and an empty entry fills index 0 so that names start at 1. With no names the list is
    // empty, without that filler.
    EXPECT_EQ(mFontInfo::Collect_Names({QStringLiteral("@IPAGothic"), QStringLiteral("IPAGothic"),
                                        QStringLiteral("IPAGothic")}),
              1);
    EXPECT_EQ(mFontInfo::Get_FontCount(), 2);
    EXPECT_EQ(mFontInfo::Get_FontNames(),
              (QStringList{QString(), QStringLiteral("IPAGothic"), QStringLiteral("IPAGothic")}));
    EXPECT_EQ(mFontInfo::Collect_Names({QStringLiteral("@only")}), 0);
    EXPECT_EQ(mFontInfo::Get_FontCount(), 0);
    EXPECT_TRUE(mFontInfo::Get_FontNames().isEmpty());
}

TEST(FontInfo, EnumeratesInstalledJapaneseFaces)
{
    mFontInfo::Enum_Fonts(128, QString());
    const int all = mFontInfo::Get_FontCount();
    for (const QString& n : mFontInfo::Get_FontNames())
        EXPECT_FALSE(n.startsWith(QLatin1Char('@')));
    if (QFontDatabase::hasFamily(QStringLiteral("IPAGothic"))) {
        EXPECT_GT(all, 0);
        EXPECT_EQ(mFontInfo::Enum_Fonts(128, QStringLiteral("ipagothic")), 1);
        EXPECT_EQ(mFontInfo::Get_FontCount(), 1);
    }
    // A search without a match also clears the count left by the search before it.
    EXPECT_EQ(mFontInfo::Enum_Fonts(128, QStringLiteral("No Such Face")), 0);
    EXPECT_EQ(mFontInfo::Get_FontCount(), 0);
}
