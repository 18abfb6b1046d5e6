#include "shell/KeyInput.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

struct Row {
    int vk;
    const char* mods;  // "", "C", "S", "A", "CS", "CA", "SA", "CSA"
    QList<int> actions = {};
    int click = 0;
    bool swallow = false;
    bool nowGo = false;
};

KeyRow Look(const Row& r, bool reversed = true, const char* s32 = "0", const char* s34 = "0")
{
    const QString m = QString::fromLatin1(r.mods);
    return KeyTableRow(r.vk, m.contains(QLatin1Char('C')), m.contains(QLatin1Char('S')), m.contains(QLatin1Char('A')),
                       reversed, QString::fromLatin1(s32), QString::fromLatin1(s34));
}

}  // namespace

TEST(KeyTable, KeysAndModifiersGiveTheirCandidateActionsInOrder)
{
    const Row rows[] = {
        {8, "CSA", {59}},
        {9, "", {94}}, {9, "S", {95}}, {9, "C", {}},
        {13, "", {}, 5, true}, {13, "S", {}, 15, true}, {13, "CS", {}, 115, true}, {13, "C", {}},
        {27, "", {}, 6, true}, {27, "S", {}},
        {33, "", {72}}, {33, "A", {125}}, {34, "A", {126}},
        {35, "", {99}}, {36, "", {98}},
        {37, "", {}, 2, true}, {'H', "", {}, 2, true}, {37, "C", {65}, 0, true, true}, {37, "S", {6}, 0, false, true},
        {39, "", {}, 1, true}, {39, "C", {64}, 0, true, true}, {'L', "S", {7}, 0, false, true},
        {38, "C", {31, 69}}, {'K', "S", {70}}, {38, "A", {79}}, {38, "CS", {27, 29}}, {38, "CA", {77}},
        {'K', "CA", {}}, {38, "SA", {78}},
        {40, "C", {30, 66}}, {'J', "S", {67}}, {40, "A", {76}}, {40, "CS", {26, 28}}, {40, "CA", {74}}, {40, "SA", {75}},
        {'A', "", {47}}, {'A', "C", {24, 23, 25, 44}},
        {'B', "", {86}}, {'B', "C", {50, 49}}, {'B', "CS", {52, 51}},
        {'C', "", {32}}, {'C', "C", {14, 9, 10, 101}}, {'C', "S", {33}}, {'C', "CS", {91, 60}}, {'C', "CA", {91}},
        {'E', "", {41, 45, 46}}, {'F', "", {88}}, {'F', "C", {38}}, {'F', "CS", {61}},
        {'G', "", {98}}, {'G', "S", {99}}, {'I', "C", {108, 42}}, {'M', "", {87}},
        {'N', "", {85}}, {'N', "C", {17, 18, 19}}, {'O', "", {90}}, {'P', "", {82}},
        {'Q', "", {106}, 0, true}, {'Q', "CS", {107}, 0, true},
        {'R', "", {39, 40}}, {'R', "C", {21, 22}},
        {'S', "", {81}}, {'S', "C", {57, 56}}, {'S', "A", {57, 56}}, {'S', "CS", {58}},
        {'U', "", {89}}, {'U', "C", {48}},
        {'V', "", {80}}, {'V', "C", {16}}, {'V', "CS", {93}}, {'V', "CA", {93}},
        {'W', "", {43}}, {'X', "C", {15}}, {'X', "CS", {92}}, {'X', "CA", {92}}, {'Y', "", {35, 36, 37}},
        {107, "", {76}}, {107, "C", {74}}, {107, "S", {75}}, {109, "", {79}}, {109, "C", {77}}, {109, "S", {78}},
        {112, "", {83}}, {114, "", {125}}, {114, "S", {126}},
        {116, "", {109}}, {123, "", {116}}, {116, "C", {117}}, {123, "C", {124}},
        {188, "", {27, 29}}, {190, "", {26, 28}}, {191, "", {84}},
        {'T', "", {}}, {'Z', "", {}},
    };
    for (const Row& r : rows) {
        const KeyRow row = Look(r);
        EXPECT_EQ(row.actions, r.actions) << "key " << r.vk << " mods " << r.mods;
        EXPECT_EQ(row.click, r.click) << "key " << r.vk << " mods " << r.mods;
        EXPECT_EQ(row.swallow, r.swallow) << "key " << r.vk << " mods " << r.mods;
        EXPECT_EQ(row.nowGo, r.nowGo) << "key " << r.vk << " mods " << r.mods;
    }
}

TEST(KeyTable, LeftAndRightFollowTheDirectionSetting)
{
    EXPECT_EQ(Look({37, ""}, true).click, 2);
    EXPECT_EQ(Look({37, ""}, false).click, 1);
    EXPECT_EQ(Look({39, ""}, false).click, 2);
    EXPECT_EQ(Look({37, "S"}, false).actions, QList<int>{7});
    EXPECT_EQ(Look({39, "S"}, false).actions, QList<int>{6});
}

TEST(KeyTable, SettingsDecideQAndTheDeleteKeys)
{
    EXPECT_TRUE(Look({'Q', ""}, true, "1").actions.isEmpty());
    EXPECT_TRUE(Look({'Q', ""}, true, "1").swallow);
    EXPECT_EQ(Look({'Q', "CS"}, true, "1").actions, QList<int>{107});
    const struct {
        const char* s34;
        bool del;
        bool d;
    } cases[] = {{"0", false, true}, {"1", true, false}, {"2", true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(!Look({46, ""}, true, "0", c.s34).actions.isEmpty(), c.del) << c.s34;
        EXPECT_EQ(!Look({'D', "CS"}, true, "0", c.s34).actions.isEmpty(), c.d) << c.s34;
        EXPECT_TRUE(Look({'D', "A"}, true, "0", c.s34).actions.isEmpty());
    }
}

TEST(KeyTable, SpaceStartsTheLetterSearchUnlessAltIsHeld)
{
    EXPECT_TRUE(Look({32, ""}).letterSearch);
    EXPECT_EQ(Look({32, ""}).actions, QList<int>{96});
    EXPECT_TRUE(Look({32, "C"}).letterSearch);
    EXPECT_TRUE(Look({32, "C"}).actions.isEmpty());
    EXPECT_EQ(Look({32, "S"}).actions, QList<int>{97});
    EXPECT_TRUE(Look({32, "CS"}).letterSearch);
    EXPECT_FALSE(Look({32, "A"}).letterSearch);
    EXPECT_EQ(Look({45, "CSA"}).special, KeyRow::InsertHeld);
    EXPECT_EQ(Look({38, ""}).special, KeyRow::CursorUp);
    EXPECT_EQ(Look({'J', ""}).special, KeyRow::CursorDown);
}
