#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// Replaces many plain texts at once, in one pass over the text whatever their number: from left
// to right, the longest text of the list that begins at a position is replaced and the pass goes
// on after it, so a replacement is never looked at again. Of equal texts the first in the list
// counts; an empty text is never looked for. Comparison is exact (case counts).
class TextReplacer {
public:
    explicit TextReplacer(const QList<QPair<QString, QString>>& pairs);
    QString apply(const QString& text) const;

private:
    struct Node {
        int fail = 0;
        int best = -1;  // the longest text that ends here: this node's or along the fail links
        int text = -1;  // the text (read backwards) that ends exactly at this node
        int firstChild = -1;
        int nextSibling = -1;
        char16_t unit = 0;  // the unit that leads here
    };
    int child(int node, char16_t unit) const;

    QList<Node> m_nodes;
    QHash<quint64, int> m_edges;  // (node << 16 | unit) → child
    QList<qsizetype> m_lengths;
    QList<QString> m_replacements;
};
