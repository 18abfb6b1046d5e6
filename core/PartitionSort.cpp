#include "core/PartitionSort.h"

#include <climits>
#include <utility>

namespace PartitionSort {

namespace {

// Least and greatest rank of every range of a binary tree over the positions, so that the
// first position from the left with a rank at least v (and the last from the right with a
// rank at most v) is found in logarithmic time.
class RankTree {
public:
    explicit RankTree(const std::vector<int>& ranks)
    {
        while (m_size < static_cast<int>(ranks.size()))
            m_size *= 2;
        m_min.assign(2 * static_cast<size_t>(m_size), INT_MAX);
        m_max.assign(2 * static_cast<size_t>(m_size), INT_MIN);
        for (size_t p = 0; p < ranks.size(); ++p) {
            m_min[m_size + p] = ranks[p];
            m_max[m_size + p] = ranks[p];
        }
        for (int node = m_size - 1; node >= 1; --node)
            pull(node);
    }

    void set(int p, int rank)
    {
        int node = m_size + p;
        m_min[node] = rank;
        m_max[node] = rank;
        for (node /= 2; node >= 1; node /= 2)
            pull(node);
    }

    // The first position in l..r whose rank is at least v; -1 when none.
    int firstAtLeast(int l, int r, int v) const { return firstAtLeast(1, 0, m_size - 1, l, r, v); }
    // The last position in l..r whose rank is at most v; -1 when none.
    int lastAtMost(int l, int r, int v) const { return lastAtMost(1, 0, m_size - 1, l, r, v); }

private:
    void pull(int node)
    {
        m_min[node] = std::min(m_min[2 * node], m_min[2 * node + 1]);
        m_max[node] = std::max(m_max[2 * node], m_max[2 * node + 1]);
    }

    int firstAtLeast(int node, int nl, int nr, int l, int r, int v) const
    {
        if (nr < l || nl > r || m_max[node] < v)
            return -1;
        if (nl == nr)
            return nl;
        const int mid = (nl + nr) / 2;
        const int found = firstAtLeast(2 * node, nl, mid, l, r, v);
        return found >= 0 ? found : firstAtLeast(2 * node + 1, mid + 1, nr, l, r, v);
    }

    int lastAtMost(int node, int nl, int nr, int l, int r, int v) const
    {
        if (nr < l || nl > r || m_min[node] > v)
            return -1;
        if (nl == nr)
            return nl;
        const int mid = (nl + nr) / 2;
        const int found = lastAtMost(2 * node + 1, mid + 1, nr, l, r, v);
        return found >= 0 ? found : lastAtMost(2 * node, nl, mid, l, r, v);
    }

    int m_size = 1;
    std::vector<int> m_min;
    std::vector<int> m_max;
};

}  // namespace

void sort(std::vector<int>& ranks, const std::function<void(int, int)>& exchange)
{
    const int n = static_cast<int>(ranks.size());
    if (n < 2)
        return;
    RankTree tree(ranks);
    // Ranges still to sort. The smaller side is sorted first, so the list stays as short as
    // the logarithm of n; the sides are disjoint, so the order does not change the result.
    std::vector<std::pair<int, int>> pending{{0, n - 1}};
    while (!pending.empty()) {
        const auto [lo, hi] = pending.back();
        pending.pop_back();
        const int pivot = ranks[static_cast<size_t>((lo + hi) / 2)];
        int i = lo;
        int j = hi;
        for (;;) {
            // Walk i right past keys before the pivot, j left past keys after it (never past
            // the range's ends).
            if (i < hi) {
                const int stop = tree.firstAtLeast(i, hi - 1, pivot);
                i = stop >= 0 ? stop : hi;
            }
            if (j > lo) {
                const int stop = tree.lastAtMost(lo + 1, j, pivot);
                j = stop >= 0 ? stop : lo;
            }
            if (i >= j)
                break;
            std::swap(ranks[static_cast<size_t>(i)], ranks[static_cast<size_t>(j)]);
            tree.set(i, ranks[static_cast<size_t>(i)]);
            tree.set(j, ranks[static_cast<size_t>(j)]);
            exchange(i, j);
            ++i;
            --j;
        }
        std::pair<int, int> larger{lo, i - 1};
        std::pair<int, int> smaller{j + 1, hi};
        if (larger.second - larger.first < smaller.second - smaller.first)
            std::swap(larger, smaller);
        for (const auto& range : {larger, smaller})
            if (range.first < range.second)
                pending.push_back(range);
    }
}

}  // namespace PartitionSort
