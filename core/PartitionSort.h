#pragma once

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

// The partition sort the record lists and the folder stores are built on: the pivot is the
// key in the middle of the range, i and j walk towards each other past keys on their side of
// it, the pair where both stop is exchanged, and then both sides are sorted. It is not
// stable, and where equal keys end up follows from every exchange it makes; users depend on
// that order. This gives exactly the same exchanges, but without recursion and in
// O(n log² n) on every order of the input (the plain algorithm takes quadratic time, and its
// recursion depth grows with n, on orders a hostile file can hold): a search tree over the
// keys finds where each walk stops without stepping through the keys in between, and each
// range costs at most its smaller side in exchanges.
namespace PartitionSort {

// `ranks[p]` is the key at position p as a rank: lower ranks sort first, equal keys have equal
// ranks. `exchange(a, b)` is called for each exchange in the sort's order; `ranks` is permuted
// along with it.
void sort(std::vector<int>& ranks, const std::function<void(int, int)>& exchange);

// Ranks for positions 0..n-1 from a strict "sorts before" order on positions.
template <typename Before>
std::vector<int> ranksOf(int n, Before before)
{
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<int> ranks(static_cast<size_t>(n));
    int rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && before(order[k - 1], order[k]))
            ++rank;
        ranks[static_cast<size_t>(order[k])] = rank;
    }
    return ranks;
}

}  // namespace PartitionSort
