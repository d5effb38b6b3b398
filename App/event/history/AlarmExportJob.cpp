/*
 * Runs a whole export on the calling thread: it counts the matching alarms, reads them into
 * memory, sorts positions instead of the alarms themselves, and lets the sheet writer ask for one
 * row at a time. RowTexts turns each alarm into UTF-8 cells and remembers the repeated texts
 * between rows. Progress goes out through atomics, and errors come back as text to show.
 */
#include "AlarmExportJob.h"

#include "AlarmSheetExport.h"
#include "EventPlanManage.h"
#include "alarm/AlarmExportReader.h"
#include "common/EventTexts.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace {

QString failed()
{
    return QCoreApplication::translate("LeftEventListWidget", "Failed to export!");
}

QString tooMany()
{
    return QCoreApplication::translate("LeftEventListWidget", "Too many alarms for one sheet!");
}

// Type names, channel descriptions, levels and dispose texts repeat across a million rows:
// each is asked and converted to UTF-8 once.
class RowTexts
{
public:
    // Returns the one m_row that each call overwrites, so the caller must be done with a row
    // before asking for the next. writeUtf8 keeps to that.
    const AlarmSheetExport::Utf8Row& rowOf(const AlarmExportReader::Alarm& a)
    {
        m_row[0] = a.time;
        m_row[1] = cached(m_types, a.type, [&] { return EventPlanManage::getInstance()->getEventTypeName(a.type); });
        m_row[2] = cached(m_levels, a.level, [&] { return AlarmSheetExport::levelText(a.level); });
        // The page counts channels from 1; rows keep them as stored.
        const auto key = std::make_tuple(a.dev, a.chan + 1, a.type);
        auto channel = m_channels.find(key);
        if (channel == m_channels.end())
            channel = m_channels.emplace(key, EventPlanManage::getInstance()->getChannelDescription(a.dev, a.chan + 1, a.type)
                                                  .toUtf8()).first;
        m_row[3] = channel->second;
        m_row[4] = cached(m_disposes, a.dealresult, [&] { return EventTexts::disposeText(a.dealresult); });
        return m_row;
    }

private:
    // `text` runs just on a miss, so a known key costs one lookup. Empty texts are remembered too,
    // because the test is on the key's presence. The returned reference points into the hash;
    // rowOf copies it before the next insert.
    template <typename Text>
    static const QByteArray& cached(QHash<int, QByteArray>& texts, int key, Text text)
    {
        auto found = texts.constFind(key);
        if (found == texts.constEnd())
            found = texts.insert(key, text().toUtf8());
        return *found;
    }

    AlarmSheetExport::Utf8Row m_row;
    QHash<int, QByteArray> m_types, m_levels, m_disposes;
    // An ordered map, since std::tuple compares by itself but would need a hash function written
    // for it.
    std::map<std::tuple<int, int, int>, QByteArray> m_channels;
};

} // namespace

QString AlarmExportJob::run(const QString& databaseFile, const QList<EventDBInfo>& filters, const QString& path,
                            Progress& progress)
{
    // `step` is stored last: a reader that loads it first and sees Writing then gets `done` and
    // `total` of the writing stage, not of the reading stage.
    const auto report = [&progress](Step step, qint64 done, qint64 total) {
        progress.total = total;
        progress.done = done;
        progress.step = int(step);
    };
    QVector<AlarmExportReader::Alarm> alarms;
    {
        AlarmExportReader reader(databaseFile);
        if (!reader.open())
            return failed();
        const qint64 total = reader.count(filters);
        if (total < 0)
            return failed();
        if (total > AlarmSheetExport::kMaxRows)
            return tooMany();
        alarms.reserve(int(total));
        report(Step::Reading, 0, total);
        const auto reading = [&](qint64 done) {
            report(Step::Reading, done, total);
            return true;
        };
        // One more than a sheet holds tells that alarms arrived since the count.
        if (!reader.read(filters, AlarmSheetExport::kMaxRows + 1, reading, alarms))
            return failed();
    }
    // The read may bring one alarm more than kMaxRows, and that extra one is what this test
    // catches.
    if (alarms.size() > AlarmSheetExport::kMaxRows)
        return tooMany();
    // Newest first by time; alarms of the same time keep their order.
    const std::vector<int> order =
        AlarmSheetExport::newestFirstOrder(alarms.size(), [&alarms](int i) { return alarms[i].time.constData(); });
    RowTexts texts;
    const int count = alarms.size();
    constexpr int kProgressEvery = 4096;
    QString error;
    const bool written = AlarmSheetExport::writeUtf8(path, count, [&](int k) -> const AlarmSheetExport::Utf8Row& {
        if (k % kProgressEvery == 0)
            report(Step::Writing, k, count);
        // `k` is the place in the sheet and order[k] the place in `alarms`, which stays in the
        // order it was read.
        return texts.rowOf(alarms[order[size_t(k)]]);
    }, 20, true, &error);
    if (!written)
        return error.isEmpty() ? failed() : error;
    // The writer reports just at multiples of 4096, so 5000 rows give 0 and 4096; this brings
    // `done` to 5000.
    report(Step::Writing, count, count);
    return QString();
}
