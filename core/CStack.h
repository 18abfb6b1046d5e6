#pragma once

#include <QList>
#include <QVariant>

// A last-in, first-out stack of values that can also be read at any depth.
class CStack {
public:
    void Push(const QVariant& value) { m_items.append(value); }
    // The top value, removed; an empty value when the stack is empty.
    QVariant Pop() { return m_items.isEmpty() ? QVariant() : m_items.takeLast(); }
    // Value i without removing it: 1 the first still on the stack, Get_Num() the top; 0 and
    // anything outside give an empty value.
    QVariant Peak(int i) const
    {
        return (i >= 1 && i <= m_items.size()) ? m_items.at(i - 1) : QVariant();
    }
    int Get_Num() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    QList<QVariant> m_items;
};
