/*
 * Builds a trie of the search texts, spelled backwards, with fail links in the constructor;
 * apply() then only reads it. apply() makes two passes over its input: a backward one that notes
 * for each position which text begins there, and a forward one that copies or replaces. A text is
 * known throughout by its index in the pair list, which also finds its length and its replacement.
 */
#include "search/TextReplacer.h"

#include <QQueue>

#include <vector>

// The texts go into an Aho-Corasick automaton read backwards: running it over the text from its
// end gives, at every position, the longest text that begins there, in time linear in the text
// and the texts together.
TextReplacer::TextReplacer(const QList<QPair<QString, QString>>& pairs)
{
    m_nodes.append(Node());
    for (qsizetype p = 0; p < pairs.size(); ++p) {
        const QString& from = pairs[p].first;
        m_lengths.append(from.size());
        m_replacements.append(pairs[p].second);
        // An empty text still takes its place in both lists, so that index p stays right for the
        // pairs after it.
        if (from.isEmpty())
            continue;
        int node = 0;
        for (qsizetype i = from.size() - 1; i >= 0; --i) {
            const char16_t unit = from[i].unicode();
            int next = child(node, unit);
            if (next < 0) {
                next = static_cast<int>(m_nodes.size());
                Node n;
                n.unit = unit;
                n.nextSibling = m_nodes[node].firstChild;
                m_nodes.append(n);
                m_nodes[node].firstChild = next;
                m_edges.insert((quint64(node) << 16) | unit, next);
            }
            node = next;
        }
        if (m_nodes[node].text < 0)
            m_nodes[node].text = static_cast<int>(p);
    }
    // Breadth first, so that a node's fail link is finished before the node itself.
    QQueue<int> queue;
    for (int c = m_nodes[0].firstChild; c >= 0; c = m_nodes[c].nextSibling)
        queue.enqueue(c);
    while (!queue.isEmpty()) {
        const int node = queue.dequeue();
        // A node's own text is as long as its whole path, so it beats anything along the fail
        // links. The fail node is nearer the root and was dequeued earlier, so its best is already
        // known.
        m_nodes[node].best = m_nodes[node].text >= 0 ? m_nodes[node].text : m_nodes[m_nodes[node].fail].best;
        for (int c = m_nodes[node].firstChild; c >= 0; c = m_nodes[c].nextSibling) {
            const char16_t unit = m_nodes[c].unit;
            int f = m_nodes[node].fail;
            int target = -1;
            for (;;) {
                target = child(f, unit);
                if (target >= 0 || f == 0)
                    break;
                f = m_nodes[f].fail;
            }
            // A child of the root would find itself as the target, and a fail link to itself would
            // never end in apply(), so it falls back to the root.
            m_nodes[c].fail = node == 0 || target < 0 || target == c ? 0 : target;
            queue.enqueue(c);
        }
    }
}

int TextReplacer::child(int node, char16_t unit) const
{
    return m_edges.value((quint64(node) << 16) | unit, -1);
}

QString TextReplacer::apply(const QString& text) const
{
    if (m_nodes.size() <= 1 || text.isEmpty())
        return text;
    // longest[i]: the text that begins at i, -1 when none.
    std::vector<int> longest(static_cast<size_t>(text.size()), -1);
    int state = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char16_t unit = text[i].unicode();
        for (;;) {
            const int next = child(state, unit);
            if (next >= 0) {
                state = next;
                break;
            }
            if (state == 0)
                break;
            state = m_nodes[state].fail;
        }
        // With the texts "ab" and "b" over "cab": position 2 gets "b", position 1 gets "ab" and
        // position 0 gets -1, so the forward pass copies "c" and replaces "ab".
        longest[static_cast<size_t>(i)] = m_nodes[state].best;
    }
    QString out;
    out.reserve(text.size());
    qsizetype copyFrom = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const int t = longest[static_cast<size_t>(i)];
        if (t < 0) {
            ++i;
            continue;
        }
        out += QStringView(text).mid(copyFrom, i - copyFrom);
        out += m_replacements[t];
        i += m_lengths[t];
        copyFrom = i;
    }
    out += QStringView(text).mid(copyFrom);
    return out;
}
