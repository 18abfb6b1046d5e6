#pragma once

#include <utility>
#include <vector>

// The partition sort of the record lists and folder stores written plainly, recursion and all:
// recursive, quadratic on hostile orders. The sorts in the program must leave every key,
// equal ones included, where this one does.
template <typename Key, typename Before>
void referenceQuickSort(std::vector<Key>& keys, std::vector<int>& ids, int lo, int hi, Before before)
{
    int i = lo;
    int j = hi;
    const Key pivot = keys[static_cast<size_t>((lo + hi) / 2)];
    for (;;) {
        while (before(keys[static_cast<size_t>(i)], pivot))
            ++i;
        while (before(pivot, keys[static_cast<size_t>(j)]))
            --j;
        if (i >= j)
            break;
        std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
        std::swap(ids[static_cast<size_t>(i)], ids[static_cast<size_t>(j)]);
        ++i;
        --j;
    }
    if (lo < i - 1)
        referenceQuickSort(keys, ids, lo, i - 1, before);
    if (j + 1 < hi)
        referenceQuickSort(keys, ids, j + 1, hi, before);
}

// An order of n distinct keys (as ranks: 0 sorts first) on which that sort takes the key that
// sorts first as every pivot, so each range shrinks by one: n levels deep, n²/4 comparisons.
inline std::vector<int> middlePivotKiller(int n)
{
    std::vector<int> slot(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p)
        slot[static_cast<size_t>(p)] = p;
    std::vector<int> rank(static_cast<size_t>(n));
    for (int lo = 0; lo < n; ++lo) {
        const int mid = (lo + n - 1) / 2;
        rank[static_cast<size_t>(slot[static_cast<size_t>(mid)])] = lo;
        std::swap(slot[static_cast<size_t>(lo)], slot[static_cast<size_t>(mid)]);
    }
    return rank;
}
