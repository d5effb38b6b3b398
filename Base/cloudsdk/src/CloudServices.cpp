// Records on a device's storage, PTZ of a channel, alarm outputs.
#include "CloudLog.h"
#include "ZAVPlatform.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace cloudsdk {

namespace {
const char kFile[] = "ZAVPlatform";
const int kRecordPageSize = 10;

QJsonObject ServiceRequest(const QString& iotId, const char* identifier, const QJsonObject& args)
{
    return QJsonObject{{"args", args}, {"iotId", iotId}, {"identifier", QLatin1String(identifier)}};
}

QString LocalText(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
} // namespace

int RIVIDidudiru::QueryDeviceRecordFiles(const QString& iotId, int64_t begin, int64_t end, int recordType,
                                         ZerUV_RecordFile* files, int capacity, int32_t* count, bool* cut)
{
    const QString key = NextKey("records");
    m_recordQueries[key] = RecordQuery();
    WaitFor(&RIVIDidudiru::signalQueryRecordFileCompleted, key, m_limits.kitMs, [&] { queryRecordFiles(key, iotId, begin, end, recordType, kRecordPageSize); });
    const std::vector<RecordEntry> found = std::move(m_recordQueries[key].entries);
    if (cut)
        *cut = m_recordQueries[key].cut;
    m_recordQueries.erase(key);
    CLOUD_LOG(kFile, "RIVIDidudiru::QueryDeviceRecordFiles", "GetRecordFiles total count = %d \n",
              static_cast<int>(found.size()));
    const int copied = files ? std::min(std::max(capacity, 0), static_cast<int>(found.size())) : 0;
    for (int i = 0; i < copied; ++i) {
        ZerUV_RecordFile& file = files[i];
        CopyText(file.name, sizeof file.name, found[static_cast<size_t>(i)].name.toUtf8());
        file.begin = found[static_cast<size_t>(i)].begin;
        file.end = found[static_cast<size_t>(i)].end;
        file.size = found[static_cast<size_t>(i)].size;
        file.recordType = found[static_cast<size_t>(i)].type;
    }
    if (count)
        *count = copied;
    return static_cast<int>(found.size());
}

void RIVIDidudiru::queryRecordFiles(const QString& key, const QString& iotId, int64_t begin, int64_t end, int type,
                                    int pageSize)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles", "QueryRecordFiles:begin = %lld end = %lld\n",
              static_cast<long long>(begin), static_cast<long long>(end));
    CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles", "QueryRecordFiles:begin = %s end = %s\n",
              qPrintable(LocalText(begin)), qPrintable(LocalText(end)));
    const QJsonObject args{{"BeginTime", static_cast<qint64>(begin)},
                           {"EndTime", static_cast<qint64>(end)},
                           {"QuerySize", pageSize},
                           {"Type", type}};
    Send("/thing/service/invoke", "1.0.5", ServiceRequest(iotId, "QueryRecordList", args),
         [this, key](const IotResponse& response, const QJsonObject& own) {
             if (response.code != 200) {
                 CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles", "QueryRecordFiles:error = %d , msg = %s\n",
                           response.code, response.message.c_str());
                 emit signalQueryRecordFileCompleted(key);
                 return;
             }
             auto query = m_recordQueries.find(key);
             if (query == m_recordQueries.end())
                 return; // the query gave up waiting
             ++query->second.pages;
             CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles", "QueryRecordFiles:response = %s\n \n",
                       response.data.c_str());
             const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(response.data))
                                         .object()
                                         .value(QStringLiteral("data"))
                                         .toObject()
                                         .value(QStringLiteral("RecordList"))
                                         .toArray();
             if (list.isEmpty()) {
                 CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles", "QueryRecordFiles:files == 0\n");
                 emit signalQueryRecordFileCompleted(key);
                 return;
             }
             int64_t lastEnd = 0;
             for (int i = 0; i < list.size(); ++i) {
                 const QJsonObject item = list.at(i).toObject();
                 RecordEntry entry;
                 entry.name = item.value(QStringLiteral("FileName")).toString();
                 entry.size = static_cast<int64_t>(item.value(QStringLiteral("Size")).toDouble());
                 entry.begin = item.value(QStringLiteral("BeginTime")).toVariant().toLongLong();
                 entry.end = item.value(QStringLiteral("EndTime")).toVariant().toLongLong();
                 entry.type = item.value(QStringLiteral("Type")).toInt();
                 lastEnd = entry.end;
                 query->second.entries.push_back(entry);
                 CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles", "RecordFile[%d]:name = %s , size = %lld , time=[%s---%s]\n",
                           i + 1, qPrintable(entry.name), static_cast<long long>(entry.size),
                           qPrintable(LocalText(entry.begin)), qPrintable(LocalText(entry.end)));
             }
             const QJsonObject args = own.value(QStringLiteral("args")).toObject();
             const QString iotId = own.value(QStringLiteral("iotId")).toString();
             const int64_t end = args.value(QStringLiteral("EndTime")).toVariant().toLongLong();
             const int size = args.value(QStringLiteral("QuerySize")).toInt();
             const int type = args.value(QStringLiteral("Type")).toInt();
             const int64_t next = lastEnd + 1;
             // A short page ends the query, and so does a next begin past the end.
             if (list.size() < size || next > end) {
                 emit signalQueryRecordFileCompleted(key);
                 return;
             }
             if (query->second.pages >= m_limits.recordPages) {
                 CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles",
                           "QueryRecordFiles:cut after %d pages (%d records), nothing listed from %s to %s\n",
                           query->second.pages, static_cast<int>(query->second.entries.size()),
                           qPrintable(LocalText(next)), qPrintable(LocalText(end)));
                 query->second.cut = true;
                 emit signalQueryRecordFileCompleted(key);
                 return;
             }
             CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles",
                       "QueryRecordFile Next: iotid = %s filecount = %d pagesize = %d b = %s e = %s\n",
                       qPrintable(iotId), list.size(), size, qPrintable(LocalText(next)), qPrintable(LocalText(end)));
             KeepWaiting(key);
             queryRecordFiles(key, iotId, next, end, type, size);
         },
         [this, key](const IotException& error, const QJsonObject&) {
             CLOUD_LOG(kFile, "RIVIDidudiru::queryRecordFiles", "QueryRecordFiles:exception code = %d ,msg = %s\n \n",
                       error.code, error.message.c_str());
             emit signalQueryRecordFileCompleted(key);
         });
}

bool RIVIDidudiru::PTZControl(const QString& id, int channelIndex, int actionType, int step, int action)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::PTZControl", "RIVIDidudiru::PTZControl:: id = %s chlIndex = %d begin\n",
              qPrintable(id), channelIndex);
    std::shared_ptr<CDevice> device = DeviceById(id);
    if (step < 0 || step > 10)
        step = 5;
    std::shared_ptr<CChannel> channel = device ? device->Channel(channelIndex) : nullptr;
    if (!channel || channel->iotId.isEmpty())
        return false;
    const QByteArray params = QStringLiteral("{\"ActionType\":%1 , \"Step\":%2 , \"Action\":%3 , \"Position\":%3} ")
                                  .arg(actionType)
                                  .arg(step)
                                  .arg(action)
                                  .toUtf8();
    IIotThing* thing = getSharedIotTingManager()->getThing(channel->iotId.toStdString());
    const QString key = NextKey("ptz");
    const QString iotId = channel->iotId;
    const QString channelId = channel->id;
    WaitFor(&RIVIDidudiru::signalPtzControlCompleted, key, m_limits.ptzMs, [&] {
        thing->invokeService("PTZActionControl", params.toStdString(),
                             [this, key, iotId, channelId](bool success, const std::string& data) {
                                 CLOUD_LOG(kFile, "RIVIDidudiru::PTZControl", "PTZControl success=%x, data=%s",
                                           success ? 1 : 0, data.c_str());
                                 CLOUD_LOG(kFile, "RIVIDidudiru::PTZControl",
                                           "RIVIDidudiru::PTZControl:: iotid = %s id = %s arg=%s\n", qPrintable(iotId),
                                           qPrintable(channelId), data.c_str());
                                 emit signalPtzControlCompleted(key, success);
                             });
    });
    // Releasing the thing drops an answer that comes too late.
    getSharedIotTingManager()->releaseThing(thing);
    return true;
}

bool RIVIDidudiru::IOControl(const QString& id, int output, int value)
{
    const QJsonObject args{{"ChannelPushSwitch", value}, {"SetChannel", output}};
    CLOUD_LOG(kFile, "RIVIDidudiru::IOControl", "IOControl:id = %s port = %d\n", qPrintable(id), output);
    std::shared_ptr<CDevice> device = DeviceById(id);
    if (!device)
        return false;
    Send("/thing/service/invoke", "1.0.5", ServiceRequest(device->iotId, "SetAlarmOutPutSwitch", args),
         [](const IotResponse& response, const QJsonObject&) {
             CLOUD_LOG(kFile, "RIVIDidudiru::IOControl", "IOControl:response ,msg = %s\n \n", response.data.c_str());
         },
         [](const IotException& error, const QJsonObject&) {
             CLOUD_LOG(kFile, "RIVIDidudiru::IOControl", "IOControl:exception code = %d ,msg = %s\n \n", error.code,
                       error.message.c_str());
         });
    return true;
}

bool RIVIDidudiru::QueryIOStatus(const QString& id, uint64_t* mask)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::QueryIOStatus", "ZerUV_QueryIOStatus:id = %s \n", qPrintable(id));
    std::shared_ptr<CDevice> device = DeviceById(id);
    if (!device)
        return false;
    const QString key = NextKey("iostatus");
    WaitFor(&RIVIDidudiru::signalQueryIOStatusCompleted, key, m_limits.kitMs, [&] {
        Send("/thing/service/invoke", "1.0.5", ServiceRequest(device->iotId, "AlarmChannelState", QJsonObject()),
             [this, key](const IotResponse& response, const QJsonObject& own) {
                 if (response.code == 200) {
                     CLOUD_LOG(kFile, "RIVIDidudiru::QueryIOStatus", "QueryIOStatus:response = %s\n \n",
                               response.data.c_str());
                     const QJsonArray states = QJsonDocument::fromJson(QByteArray::fromStdString(response.data))
                                                   .object()
                                                   .value(QStringLiteral("data"))
                                                   .toObject()
                                                   .value(QStringLiteral("AlarmState"))
                                                   .toArray();
                     if (std::shared_ptr<CDevice> found = DeviceByIotId(own.value(QStringLiteral("iotId")).toString())) {
                         uint64_t bits = 0;
                         for (const QJsonValue& value : states) {
                             const int channel = value.toObject().value(QStringLiteral("Channel")).toInt();
                             if (value.toObject().value(QStringLiteral("State")).toBool() && channel >= 1 && channel <= 64)
                                 bits |= uint64_t(1) << (channel - 1);
                         }
                         found->alarmOutputState = bits;
                     }
                 } else {
                     CLOUD_LOG(kFile, "RIVIDidudiru::QueryIOStatus", "QueryIOStatus:exception code = %d ,msg = %s\n \n",
                               response.code, response.message.c_str());
                 }
                 emit signalQueryIOStatusCompleted(key);
             },
             [this, key](const IotException& error, const QJsonObject&) {
                 CLOUD_LOG(kFile, "RIVIDidudiru::QueryIOStatus", "QueryIOStatus:exception code = %d ,msg = %s\n \n",
                           error.code, error.message.c_str());
                 emit signalQueryIOStatusCompleted(key);
             });
    });
    if (mask)
        *mask = device->alarmOutputState;
    return true;
}

} // namespace cloudsdk
