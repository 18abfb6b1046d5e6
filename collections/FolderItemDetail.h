#pragma once

// What the parts of the folder and item store share (CFolderItem*.cpp).
#include "core/GlobalDef.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace FolderItemDetail {

inline constexpr int32_t kMaxId = 65535;
inline constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
// Deeper than any real tree; only a damaged file with looping parents gets here.
inline constexpr int kMaxNesting = 1000;

inline bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline void log(const QString& message)
{
    GlobalDef::Log(QStringLiteral("collections:") + message);
}

// The smallest id from 1 to 65535 that no record uses; 0 when all are taken.
template <typename Rec>
int smallestFreeId(const QList<Rec>& records)
{
    std::vector<bool> used(kMaxId + 1, false);
    for (const Rec& r : records)
        if (r.id >= 0 && r.id <= kMaxId)
            used[r.id] = true;
    for (int id = 1; id <= kMaxId; ++id)
        if (!used[id])
            return id;
    return 0;
}

}  // namespace FolderItemDetail
