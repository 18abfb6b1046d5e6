/*
 * Checks the helpers between a raw key press and the shell's commands: key numbers, the digit a
 * key stands for, a number typed digit by digit and the queue of click codes. The tests open no
 * window. TypedNumber and ClickQueue build up state from call to call, so their results depend on
 * the order of Add() and Push().
 */
#include "shell/KeyInput.h"

#include <gtest/gtest.h>

#include <Qt>

#include <climits>

using namespace shell;

TEST(KeyInput, QtKeysBecomeTheDispatchersCodes)
{
    struct Case {
        int qt;
        bool keypad;
        int vk;
    };
    // The keypad flag chooses between two codes for one Qt key: Key_0 gives 48 without it and 96
    // with it. A key that has no code, such as Key_Eacute, gives 0.
    const Case cases[] = {
        {Qt::Key_Return, false, 13}, {Qt::Key_Enter, true, 13},  {Qt::Key_Escape, false, 27},
        {Qt::Key_Left, false, 37},   {Qt::Key_Up, false, 38},    {Qt::Key_Right, false, 39},
        {Qt::Key_Down, false, 40},   {Qt::Key_Home, false, 36},  {Qt::Key_End, false, 35},
        {Qt::Key_A, false, 65},      {Qt::Key_Q, false, 81},     {Qt::Key_Z, false, 90},
        {Qt::Key_0, false, 48},      {Qt::Key_9, false, 57},     {Qt::Key_0, true, 96},
        {Qt::Key_7, true, 103},      {Qt::Key_F1, false, 112},   {Qt::Key_F12, false, 123},
        {Qt::Key_Plus, true, 107},   {Qt::Key_Plus, false, 187},   {Qt::Key_Minus, true, 109},
        {Qt::Key_Comma, false, 188}, {Qt::Key_Slash, false, 191}, {Qt::Key_Eacute, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::virtualKeyOfQtKey(c.qt, c.keypad), c.vk) << "Qt key " << c.qt;
}

TEST(KeyInput, DigitKeysOfBothRowsGiveTheirDigit)
{
    EXPECT_EQ(DigitOfKey(48), 0);
    EXPECT_EQ(DigitOfKey(57), 9);
    EXPECT_EQ(DigitOfKey(96), 0);
    EXPECT_EQ(DigitOfKey(105), 9);
    EXPECT_EQ(DigitOfKey(47), -1);
    EXPECT_EQ(DigitOfKey(65), -1);
}

TEST(TypedNumber, DigitsBeyondTheItemCountsLengthAreIgnored)
{
    struct Case {
        const char* digits;
        int itemCount;
        int value;
        bool complete;
    };
    // The number takes no more digits than the item count has, and complete means that length is
    // reached, not that such an item exists: 999 of 120 is complete. INT_MAX has ten digits, but a
    // tenth 9 would pass it, so nine are kept and the number stays incomplete.
    const Case cases[] = {
        {"12", 12, 12, true},
        {"12", 120, 12, false},
        {"123", 12, 12, true},
        {"99999999999999", 120, 999, true},
        {"9999999999999", INT_MAX, 999999999, false},
        {"5", 0, 0, false},
    };
    for (const Case& c : cases) {
        TypedNumber n;
        for (const char* d = c.digits; *d; ++d)
            n.Add(*d - '0', c.itemCount);
        EXPECT_EQ(n.Value(), c.value) << c.digits << " of " << c.itemCount;
        EXPECT_EQ(n.IsComplete(c.itemCount), c.complete) << c.digits << " of " << c.itemCount;
    }
}

TEST(TypedNumber, TenDigitsForTheLargestListDoNotOverflow)
{
    TypedNumber n;
    for (int i = 0; i < 12; ++i)
        n.Add(9, INT_MAX);
    EXPECT_GT(n.Value(), 0);
    EXPECT_LE(static_cast<long long>(n.Value()), static_cast<long long>(INT_MAX));
}

TEST(ClickQueue, KeepsTheFirstTwoCodesAndSaturatesTheCount)
{
    ClickQueue q;
    q.Push(5);
    q.Push(6);
    // The third code is counted but not kept, so At(0) and At(1) still give 5 and 6.
    q.Push(1);
    EXPECT_EQ(q.At(0), 5);
    EXPECT_EQ(q.At(1), 6);
    EXPECT_EQ(q.Count(), 3);
    for (int i = 0; i < 70000; ++i)
        q.Push(2);
    EXPECT_EQ(q.Count(), ClickQueue::kCapacity);
    EXPECT_EQ(q.At(0), 5);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.At(0), 0);
}
