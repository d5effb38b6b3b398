#include "FaceResultFilter.h"

#include <QVector>

#include <algorithm>
#include <cstring>

namespace faceresults {

int keepAtLeast(Kelmar_FACE_RESULT* records, int count, int threshold)
{
    // One stable compaction: each kept record moves at most once, instead of every later
    // record moving down for each one removed.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (records[i].nSimilarity < threshold)
            continue;
        if (kept != i)
            std::memcpy(&records[kept], &records[i], sizeof(Kelmar_FACE_RESULT));
        ++kept;
    }
    return kept;
}

QStringList groupOrder(const QMap<QString, QList<Kelmar_FACE_RESULT>>& groups)
{
    struct Entry {
        int size;
        QString key;
    };
    QVector<Entry> entries;
    entries.reserve(groups.size());
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        entries.append({it.value().size(), it.key()});
    // The map runs in ascending key order already; a stable sort by size keeps it on ties.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.size > b.size; });
    QStringList keys;
    keys.reserve(entries.size());
    for (const Entry& e : entries)
        keys.append(e.key);
    return keys;
}

} // namespace faceresults
