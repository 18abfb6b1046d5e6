#include "core/TextBuffers.h"

#include <gtest/gtest.h>

namespace {

constexpr qsizetype kLarge = TextBuffers::kMinimumKept;

QString largeText(qsizetype size)
{
    return QString(size, QLatin1Char('x'));
}

class TextBuffersTest : public ::testing::Test {
protected:
    void SetUp() override { TextBuffers::Release(); }
    void TearDown() override { TextBuffers::Release(); }
};

}  // namespace

TEST_F(TextBuffersTest, TheNextLargeTextIsWrittenIntoTheMemoryOfTheLastOne)
{
    QString done = largeText(kLarge + 100);
    const QChar* memory = done.constData();
    TextBuffers::Recycle(done);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_GE(TextBuffers::KeptCapacity(), kLarge);

    QString next = TextBuffers::Take(kLarge);
    EXPECT_TRUE(next.isEmpty());
    EXPECT_GE(next.capacity(), kLarge);
    EXPECT_EQ(next.constData(), memory);
    EXPECT_EQ(TextBuffers::KeptCapacity(), 0);
}

TEST_F(TextBuffersTest, WhatOthersStillReadOrWhatIsSmallIsNotKept)
{
    // Shared with a copy, a literal, a small text: none of them is kept, and the copy is
    // untouched.
    QString shared = largeText(kLarge);
    const QString copy = shared;
    TextBuffers::Recycle(shared);
    EXPECT_EQ(TextBuffers::KeptCapacity(), 0);
    EXPECT_EQ(copy, largeText(kLarge));

    QString literal = QStringLiteral("a literal");
    TextBuffers::Recycle(literal);
    QString small = largeText(100);
    TextBuffers::Recycle(small);
    EXPECT_EQ(TextBuffers::KeptCapacity(), 0);

    // A step that changed nothing hands back the text it was given: the text it replaces
    // shares it and is not kept either.
    QString text = largeText(kLarge);
    TextBuffers::Advance(text, QString(text));
    EXPECT_EQ(text, largeText(kLarge));
    EXPECT_EQ(TextBuffers::KeptCapacity(), 0);
}

TEST_F(TextBuffersTest, OnlyOneBufferIsKeptAndFarSmallerRequestsLeaveIt)
{
    QString a = largeText(kLarge);
    QString b = largeText(5 * kLarge);
    TextBuffers::Recycle(a);
    TextBuffers::Recycle(b);
    EXPECT_GE(TextBuffers::KeptCapacity(), 5 * kLarge);

    // A small text, or one under a quarter of the kept memory, gets new memory: the kept
    // memory would stay with it for as long as it lives.
    const QString small = TextBuffers::Take(1000);
    EXPECT_GE(small.capacity(), 1000);
    const QString smaller = TextBuffers::Take(kLarge);
    EXPECT_GE(smaller.capacity(), kLarge);
    EXPECT_GE(TextBuffers::KeptCapacity(), 5 * kLarge);

    // Larger than the kept memory: it grows.
    const QString larger = TextBuffers::Take(8 * kLarge);
    EXPECT_GE(larger.capacity(), 8 * kLarge);
    EXPECT_EQ(TextBuffers::KeptCapacity(), 0);

    QString c = largeText(kLarge);
    TextBuffers::Recycle(c);
    TextBuffers::Release();
    EXPECT_EQ(TextBuffers::KeptCapacity(), 0);
}

TEST_F(TextBuffersTest, ASplicedTextIsTheTextItselfUntilSomethingIsReplaced)
{
    const QString text = QStringLiteral("one two three");
    TextBuffers::Spliced none(text, text.size());
    const QString same = none.Finish();
    EXPECT_EQ(same.constData(), text.constData());

    // Ranges left to right: one replaced by two pieces, an insertion, and the rest kept.
    TextBuffers::Spliced out(text, text.size());
    out.Replace(0, 3, {u"1", u"!"});
    out.Replace(7, 7, {u","});
    EXPECT_EQ(out.Copied(), 7);
    EXPECT_EQ(out.Finish(), QStringLiteral("1! two, three"));
}

// A spliced text that outgrows its room moves to larger memory a piece at a time, looking at the
// load's stop between pieces: the result is the same, and a stop asked for there is seen.
TEST_F(TextBuffersTest, ASplicedTextOutgrowingItsRoomLooksAtTheStopAsItMoves)
{
    const QString text = QString(QStringLiteral("ab")).repeated(4 * kLarge);
    QString expected = text;
    expected.replace(QLatin1Char('b'), QStringLiteral("b+"));
    const auto splice = [&](LoadStop::Watch* stop) {
        TextBuffers::Spliced out(text, text.size(), stop);  // room for no growth
        for (qsizetype i = 1; i < text.size(); i += 2) {
            out.Replace(i + 1, i + 1, {u"+"});
            if (stop && stop->Stopped())
                break;
        }
        return out.Finish();
    };
    int looks = 0;
    LoadStop::Set_WatchHookForTests([&](const char*) { ++looks; });
    {
        const LoadStop::Scope loading;
        LoadStop::Watch unstopped("splice");
        EXPECT_EQ(splice(&unstopped), expected);
        EXPECT_GT(looks, 3) << "moving the text made no look";
    }
    looks = 0;
    LoadStop::Set_WatchHookForTests([&](const char*) {
        if (++looks == 3)
            LoadStop::Request();
    });
    {
        const LoadStop::Scope loading;
        LoadStop::Watch stop("splice");
        splice(&stop);
        EXPECT_TRUE(stop.Stopped());
        EXPECT_EQ(looks, 3);
    }
    LoadStop::Set_WatchHookForTests({});
    EXPECT_EQ(splice(nullptr), expected);
}
