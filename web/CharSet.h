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
