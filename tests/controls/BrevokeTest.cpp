/*
 * Checks a counter widget from outside: a value goes in through setValue and a place count through
 * setNumberOfDigit, then the tests read back which glyph each place holds, where it lies in twips
 * and which pixels get painted. A place is 120 twips wide and a 20-twip end piece follows the last
 * one, so the expected widths are places x 120 + 20. Each test that needs a counter makes its own,
 * and the calls within it build on one another because the value and the layout persist between
 * them.
 */
#include "controls/counter/brevoke.h"

#include <QImage>

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// 15 twips a pixel, as on a 96-dpi screen.
std::unique_ptr<brevoke> makeCounter()
{
    // No parent is given, so the unique_ptr is the sole owner.
    return std::make_unique<brevoke>(nullptr, 15.0);
}

// Collects the glyphs of the first `places` places, leftmost first, so one list comparison covers
// alignment as well as digits. It does not ask whether a place is shown; the caller passes the
// count it has set.
QList<int> glyphs(const brevoke& c, int places)
{
    QList<int> g;
    for (int k = 0; k < places; ++k)
        g.append(c.DisplayGlyph(k));
    return g;
}

constexpr int B = brevoke::kBlank;

}  // namespace

TEST(brevoke, FreshCounterShowsABlankThenTwelveThousandThreeHundredFortyFive)
{
    const auto c = makeCounter();
    EXPECT_EQ(glyphs(*c, 6), (QList<int>{B, 1, 2, 3, 4, 5}));
    EXPECT_EQ(c->WidthTwips(), 740);
    EXPECT_EQ(c->HeightTwips(), 240);
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(c->IsDisplayShown(k)) << k;
        EXPECT_EQ(c->DisplayTwips(k), QRect(k * 120, 0, 120, 240)) << k;
    }
    for (int k = 6; k < 10; ++k)
        EXPECT_FALSE(c->IsDisplayShown(k)) << k;
    EXPECT_TRUE(c->IsDisplayShown(brevoke::kEndPiece));
    EXPECT_EQ(c->DisplayTwips(brevoke::kEndPiece), QRect(720, 0, 20, 240));
    // 740 / 15 is 49.3, of which 49 whole pixels remain; 240 / 15 is exactly 16.
    EXPECT_EQ(c->size(), QSize(49, 16));
    EXPECT_EQ(c->accessibleName(), QStringLiteral("12345"));
}

TEST(brevoke, ValuesAreRightAlignedAndTooLongOnesLeaveEveryPlaceBlank)
{
    struct Case {
        qint32 value;
        QList<int> shown;
    };
    // Length is judged with the minus sign and before the sign itself matters: "-1234567" has
    // eight characters, so it blanks six places and still counts as success. The smallest qint32
    // has no positive counterpart and must take the same route. 908070 fills the places exactly
    // and keeps its inner zeros.
    const Case cases[] = {
        {0, {B, B, B, B, B, 0}},
        {7, {B, B, B, B, B, 7}},
        {123456, {1, 2, 3, 4, 5, 6}},
        {1234567, {B, B, B, B, B, B}},
        {2147483647, {B, B, B, B, B, B}},
        {-1234567, {B, B, B, B, B, B}},
        {std::numeric_limits<qint32>::min(), {B, B, B, B, B, B}},
        {908070, {9, 0, 8, 0, 7, 0}},
    };
    const auto c = makeCounter();
    for (const Case& k : cases) {
        EXPECT_TRUE(c->setValue(k.value)) << k.value;
        EXPECT_EQ(glyphs(*c, 6), k.shown) << k.value;
        EXPECT_EQ(c->WidthTwips(), 740) << k.value;
    }
}

// A minus sign has no glyph, so a negative number short enough for the places makes setValue
// return false, with the previous digits and accessible name left standing.
TEST(brevoke, ANegativeNumberThatFitsFailsAndLeavesThePictures)
{
    const auto c = makeCounter();
    ASSERT_TRUE(c->setValue(42));
    EXPECT_FALSE(c->setValue(-5));
    EXPECT_EQ(glyphs(*c, 6), (QList<int>{B, B, B, B, 4, 2}));
    EXPECT_EQ(c->accessibleName(), QStringLiteral("42"));
    // The number is stored all the same, so a new layout fails on it too and moves nothing.
    EXPECT_FALSE(c->setNumberOfDigit(3));
    EXPECT_TRUE(c->IsDisplayShown(5));
    EXPECT_EQ(c->WidthTwips(), 740);
    // Four places are too few for "-12345"; every place is blank.
    EXPECT_TRUE(c->setValue(-12345));
    EXPECT_TRUE(c->setNumberOfDigit(4));
    EXPECT_EQ(glyphs(*c, 4), (QList<int>{B, B, B, B}));
}

TEST(brevoke, NumberOfDigitSetsThePlacesAndIgnoresValuesOutsideOneToTen)
{
    const auto c = makeCounter();
    EXPECT_TRUE(c->setNumberOfDigit(10));
    EXPECT_EQ(c->WidthTwips(), 1220);
    EXPECT_EQ(glyphs(*c, 10), (QList<int>{B, B, B, B, B, 1, 2, 3, 4, 5}));
    // An ignored count is not an error: the call returns true and the ten places stay.
    for (qint16 ignored : {qint16(0), qint16(11), qint16(-1), qint16(32767)}) {
        EXPECT_TRUE(c->setNumberOfDigit(ignored)) << ignored;
        EXPECT_EQ(c->WidthTwips(), 1220) << ignored;
        EXPECT_TRUE(c->IsDisplayShown(9)) << ignored;
    }
    EXPECT_TRUE(c->setNumberOfDigit(1));
    EXPECT_EQ(c->WidthTwips(), 140);
    // The five digits of 12345 no longer fit one place, so it goes blank instead of showing a part
    // of the number.
    EXPECT_EQ(glyphs(*c, 1), (QList<int>{B}));
}

TEST(brevoke, FewerPlacesHideTheRestAndMoveTheEndPiece)
{
    const auto c = makeCounter();
    // Going through eight places first means that places 6 and 7 have been shown and must be
    // hidden again.
    ASSERT_TRUE(c->setNumberOfDigit(8));
    ASSERT_TRUE(c->setValue(456));
    ASSERT_TRUE(c->setNumberOfDigit(3));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(c->IsDisplayShown(k)) << k;
    for (int k = 3; k < 10; ++k)
        EXPECT_FALSE(c->IsDisplayShown(k)) << k;
    EXPECT_EQ(c->DisplayTwips(brevoke::kEndPiece), QRect(360, 0, 20, 240));
    EXPECT_EQ(c->WidthTwips(), 380);
    EXPECT_EQ(glyphs(*c, 3), (QList<int>{4, 5, 6}));
    EXPECT_EQ(c->size(), QSize(25, 16));
}

// Only setNumberOfDigit resizes the widget, and it does so even when the count is the one already
// set.
TEST(brevoke, ValueRedrawsWithoutANewLayout)
{
    const auto c = makeCounter();
    c->move(0, 0);
    c->resize(200, 50);  // the host's own size stays until the places are laid out anew
    ASSERT_TRUE(c->setValue(9));
    EXPECT_EQ(c->size(), QSize(200, 50));
    ASSERT_TRUE(c->setNumberOfDigit(6));
    EXPECT_EQ(c->size(), QSize(49, 16));
}

TEST(brevoke, SegmentsArePaintedInTheirColours)
{
    const auto c = makeCounter();
    ASSERT_TRUE(c->setValue(1));
    // Format_RGB32 reads back with full alpha, so pixels compare directly with the opaque colour
    // constants.
    const QImage shot = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(49, 16));
    // The sixth place shows "1": its right-hand strokes are lit, the top and left ones are not.
    const int x = 5 * 8;
    EXPECT_EQ(shot.pixel(x + 5, 3), brevoke::kLit);         // upper right stroke
    EXPECT_EQ(shot.pixel(x + 6, 11), brevoke::kLit);        // lower right stroke
    EXPECT_EQ(shot.pixel(x + 3, 0), brevoke::kUnlit);       // top stroke
    EXPECT_EQ(shot.pixel(x + 1, 4), brevoke::kUnlit);       // upper left stroke
    EXPECT_EQ(shot.pixel(x + 5, 0), brevoke::kLitCorner);   // where the lit stroke meets the top
    EXPECT_EQ(shot.pixel(x + 0, 5), brevoke::kBackground);
    // A blank place shows all seven strokes unlit; the end piece shows the edge of a blank.
    EXPECT_EQ(shot.pixel(3, 7), brevoke::kUnlit);
    EXPECT_EQ(shot.pixel(6, 12), brevoke::kUnlit);
    // The end piece starts at 720 / 15 = 48, which is also the last column of the 49-pixel
    // picture.
    EXPECT_EQ(shot.pixel(48, 8), brevoke::kBackground);
}

TEST(brevoke, EveryDigitLightsItsOwnStrokes)
{
    // One pixel inside each stroke a to g.
    const QPoint stroke[7] = {{3, 0}, {5, 3}, {5, 11}, {3, 15}, {1, 11}, {1, 3}, {3, 8}};
    // Indexed by glyph, with the blank last; the letters follow the order of the points in
    // `stroke`, so 'a' + s names stroke s.
    const char* lit[11] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg", ""};
    for (int glyph = 0; glyph <= brevoke::kBlank; ++glyph) {
        const QImage& picture = brevoke::GlyphPicture(glyph);
        ASSERT_EQ(picture.size(), QSize(8, 16));
        for (int s = 0; s < 7; ++s) {
            const bool on = std::strchr(lit[glyph], 'a' + s) != nullptr;
            EXPECT_EQ(picture.pixel(stroke[s]), on ? brevoke::kLit : brevoke::kUnlit) << glyph << " " << char('a' + s);
        }
        EXPECT_EQ(picture.pixel(7, 0), brevoke::kBackground);
    }
}

TEST(brevoke, TheHostWritesThePropertiesByName)
{
    const auto c = makeCounter();
    bool ok = false;
    // invokeMethod finds a method by name and argument types, so this fails if setValue is no
    // longer invokable or takes another type than qint32.
    ASSERT_TRUE(QMetaObject::invokeMethod(c.get(), "setValue", Q_RETURN_ARG(bool, ok), Q_ARG(qint32, 77)));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(QMetaObject::invokeMethod(c.get(), "setNumberOfDigit", Q_RETURN_ARG(bool, ok), Q_ARG(qint16, 2)));
    EXPECT_EQ(glyphs(*c, 2), (QList<int>{7, 7}));
    EXPECT_EQ(c->WidthTwips(), 260);
}

TEST(brevoke, TheFactoryMakesAChildOfTheHost)
{
    QWidget host;
    // The host owns the counter and deletes it with its other children, so no smart pointer may
    // hold it.
    brevoke* c = brevoke_ctl::Create(&host);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parentWidget(), &host);
    EXPECT_EQ(glyphs(*c, 6), (QList<int>{B, 1, 2, 3, 4, 5}));
}
