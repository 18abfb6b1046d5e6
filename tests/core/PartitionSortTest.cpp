/*
 * Runs the program's sort and a plain recursive quicksort on the same ranks and compares where
 * each key ends up. Both carry a list of ids, 0 to n-1, through their exchanges, so equal id lists
 * show that even equal keys landed in the same places, which sorted ranks alone could not tell.
 * Random, ordered and hostile inputs go through both; the largest hostile one goes only through
 * the program's sort. The numbering of keys by ranksOf is checked on its own.
 */
#include "core/PartitionSort.h"

#include "tests/core/ReferenceQuickSort.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Sorts ranks with the program's sort, carrying ids along through its exchanges.
std::vector<int> sortedIds(std::vector<int> ranks)
{
    // Entry k of the result names the place the key now at k came from: ranks {2, 0, 1} give {1,
    // 2, 0}.
    std::vector<int> ids(ranks.size());
    for (size_t k = 0; k < ids.size(); ++k)
        ids[k] = static_cast<int>(k);
    PartitionSort::sort(ranks, [&](int a, int b) { std::swap(ids[static_cast<size_t>(a)], ids[static_cast<size_t>(b)]); });
    return ids;
}

std::vector<int> referenceIds(std::vector<int> ranks)
{
    std::vector<int> ids(ranks.size());
    for (size_t k = 0; k < ids.size(); ++k)
        ids[k] = static_cast<int>(k);
    // The reference reads its pivot before it looks at the range, so an empty list (hi = -1,
    // middle 0) would read past the end.
    if (ranks.size() > 1)
        referenceQuickSort(ranks, ids, 0, static_cast<int>(ranks.size()) - 1, [](int a, int b) { return a < b; });
    return ids;
}

}  // namespace

TEST(PartitionSort, LeavesEqualKeysExactlyWhereTheRecursiveQuicksortPutsThem)
{
    // The fixed seed gives the same 400 lists on every run, so a failing round can be repeated. n
    // runs from 0 to 299, empty lists included.
    std::mt19937 random(14);
    for (int round = 0; round < 400; ++round) {
        const int n = static_cast<int>(random() % 300);
        const int distinct = 1 + static_cast<int>(random() % 6);  // many equal keys
        std::vector<int> ranks(static_cast<size_t>(n));
        for (int& r : ranks)
            r = static_cast<int>(random() % static_cast<unsigned>(distinct));
        ASSERT_EQ(sortedIds(ranks), referenceIds(ranks)) << "round " << round << ", n " << n;
    }
    // Sorted, reversed, all equal and the hostile order as well.
    for (int n : {2, 3, 17, 1000}) {
        std::vector<int> up(static_cast<size_t>(n)), down(static_cast<size_t>(n)), same(static_cast<size_t>(n), 7);
        for (int k = 0; k < n; ++k) {
            up[static_cast<size_t>(k)] = k;
            down[static_cast<size_t>(k)] = n - k;
        }
        for (const auto& ranks : {up, down, same, middlePivotKiller(n)})
            EXPECT_EQ(sortedIds(ranks), referenceIds(ranks)) << n;
    }
}

TEST(PartitionSort, AHostileOrderOfManyKeysIsSortedWithoutDeepRecursion)
{
    // A recursive quicksort would go 120,000 levels deep and make 3.6·10⁹ comparisons.
    const int n = 120000;
    std::vector<int> ranks = middlePivotKiller(n);
    const std::vector<int> ids = sortedIds(ranks);
    // sortedIds took a copy, so ranks is still in its unsorted order: the key at place ids[k] must
    // be the one ranked k.
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(ranks[static_cast<size_t>(ids[static_cast<size_t>(k)])], k);
    EXPECT_TRUE(sortedIds({}).empty());
    EXPECT_EQ(sortedIds({5}), std::vector<int>{0});
}

TEST(PartitionSort, RanksFollowTheOrderGivenAndEqualKeysShareOne)
{
    const std::vector<int> keys{30, 10, 20, 10, 30};
    // Ranks have no gaps: 10, 20 and 30 become 0, 1 and 2, though 10 and 30 occur twice.
    EXPECT_EQ(PartitionSort::ranksOf(5, [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; }),
              (std::vector<int>{2, 0, 1, 0, 2}));
    EXPECT_EQ(PartitionSort::ranksOf(5, [&](int a, int b) { return keys[static_cast<size_t>(a)] > keys[static_cast<size_t>(b)]; }),
              (std::vector<int>{0, 2, 1, 2, 0}));
}
