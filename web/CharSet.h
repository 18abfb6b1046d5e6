#pragma once

#include <QChar>
#include <QStringView>

// Whether c is one of the few characters of `set` (markers, blanks): a plain loop, which for
// sets of a few dozen characters tested once per character of a page is several times faster
// than QStringView::contains.
inline bool InSet(QStringView set, QChar c)
{
    const char16_t u = c.unicode();
    for (const QChar s : set)
        if (s.unicode() == u)
            return true;
    return false;
}

// A set of a few characters tested once per character of a page, most of which lie outside
// the range the set spans (markers, for one, are CJK brackets): two comparisons answer for
// them. The set's characters must outlive it.
class CharSet {
public:
    explicit CharSet(QStringView set) : m_set(set)
    {
        for (const QChar c : set) {
            m_low = c.unicode() < m_low ? c.unicode() : m_low;
            m_high = c.unicode() > m_high ? c.unicode() : m_high;
        }
    }
    bool contains(QChar c) const
    {
        const char16_t u = c.unicode();
        return u >= m_low && u <= m_high && InSet(m_set, c);
    }

private:
    QStringView m_set;
    char16_t m_low = 0xFFFF;
    char16_t m_high = 0;
};
