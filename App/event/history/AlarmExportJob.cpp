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

// Type names and channel descriptions repeat across a million rows: each is asked once.
class RowTexts
{
public:
    AlarmSheetExport::Row rowOf(const AlarmExportReader::Alarm& a)
    {
        AlarmSheetExport::Row row;
        row.time = QString::fromUtf8(a.time);
        auto type = m_types.constFind(a.type);
        if (type == m_types.constEnd())
            type = m_types.insert(a.type, EventPlanManage::getInstance()->getEventTypeName(a.type));
        row.category = *type;
        row.level = AlarmSheetExport::levelText(a.level);
        // The page counts channels from 1; rows keep them as stored.
        const auto key = std::make_tuple(a.dev, a.chan + 1, a.type);
        auto channel = m_channels.find(key);
        if (channel == m_channels.end())
            channel = m_channels.emplace(key, EventPlanManage::getInstance()->getChannelDescription(a.dev, a.chan + 1, a.type)).first;
        row.channel = channel->second;
        row.dispose = EventTexts::disposeText(a.dealresult);
        return row;
    }

private:
    QHash<int, QString> m_types;
    std::map<std::tuple<int, int, int>, QString> m_channels;
};

} // namespace

QString AlarmExportJob::run(const QString& databaseFile, const QList<EventDBInfo>& filters, const QString& path,
                            Progress& progress)
{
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
    if (alarms.size() > AlarmSheetExport::kMaxRows)
        return tooMany();
    // Newest first by time; alarms of the same time keep their order.
    const std::vector<int> order =
        AlarmSheetExport::newestFirstOrder(alarms.size(), [&alarms](int i) { return alarms[i].time.constData(); });
    RowTexts texts;
    const int count = alarms.size();
    constexpr int kProgressEvery = 4096;
    QString error;
    const bool written = AlarmSheetExport::write(path, count, [&](int k) {
        if (k % kProgressEvery == 0)
            report(Step::Writing, k, count);
        return texts.rowOf(alarms[order[size_t(k)]]);
    }, 20, true, &error);
    if (!written)
        return error.isEmpty() ? failed() : error;
    report(Step::Writing, count, count);
    return QString();
}
