// What the things report: status changes, channel states in properties, and events that
// become alarm records (recorder channels' events by way of the recorder's event list).
#include "CloudCallbacks.h"
#include "CloudLog.h"
#include "PictureFetcher.h"
#include "ZAVPlatform.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstring>

namespace cloudsdk {

namespace {
const char kFile[] = "ZAVPlatform";

int StateOf(const QByteArray& params)
{
    return QJsonDocument::fromJson(params)
        .object()
        .value(QStringLiteral("params"))
        .toObject()
        .value(QStringLiteral("status"))
        .toObject()
        .value(QStringLiteral("value"))
        .toInt();
}

// A decimal integer given as text or as a number.
int64_t Integer(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toLongLong();
    return static_cast<int64_t>(value.toDouble());
}
} // namespace

void RIVIDidudiru::SetStatusCallback(ZerUV_StatusCallback callback, intptr_t user1, intptr_t user2)
{
    m_statusCallback = callback;
    m_statusUser1 = user1;
    m_statusUser2 = user2;
}

void RIVIDidudiru::OnStatus(const QString& deviceId, int channelIndex, const QByteArray& params)
{
    std::shared_ptr<CDevice> device = DeviceById(deviceId);
    if (!device)
        return;
    const int state = StateOf(params);
    if (channelIndex < 0) {
        CLOUD_LOG(kFile, "CDevice::onStatusChange", "CDevice::onStatusChange:: iotid = %s params:%s\n",
                  qPrintable(device->iotId), params.constData());
        if (state != device->status) {
            device->status = state;
            onSignalStatusChange(deviceId, -1, state);
        }
        return;
    }
    std::shared_ptr<CChannel> channel = device->Channel(channelIndex);
    if (!channel)
        return;
    CLOUD_LOG(kFile, "CChannel::onStatusChange", "CChannel::onStatusChange:: iotid = %s id = %s params:%s\n",
              qPrintable(channel->iotId), qPrintable(channel->id), params.constData());
    if (state != channel->status) {
        channel->status = state;
        onSignalStatusChange(deviceId, channelIndex, state);
    }
}

void RIVIDidudiru::OnProperty(const QString& deviceId, int channelIndex, const QByteArray& params)
{
    std::shared_ptr<CDevice> device = DeviceById(deviceId);
    if (!device)
        return;
    if (channelIndex >= 0) {
        // A channel's own properties carry no state of ours; they are only traced.
        std::shared_ptr<CChannel> channel = device->Channel(channelIndex);
        CLOUD_LOG(kFile, "CChannel::onPropertyChange", "CChannel::onPropertyChange:: iotid = %s id = %s params:%s\n",
                  channel ? qPrintable(channel->iotId) : "", channel ? qPrintable(channel->id) : "",
                  params.constData());
        return;
    }
    CLOUD_LOG(kFile, "CDevice::onPropertyChange", "CDevice::onPropertyChange:: iotid = %s params:%s\n",
              qPrintable(device->iotId), params.constData());
    const QJsonArray list = QJsonDocument::fromJson(params)
                                .object()
                                .value(QStringLiteral("params"))
                                .toObject()
                                .value(QStringLiteral("items"))
                                .toObject()
                                .value(QStringLiteral("SubDeviceInfo"))
                                .toObject()
                                .value(QStringLiteral("value"))
                                .toArray();
    const auto channels = device->Channels();
    for (const QJsonValue& value : list) {
        const QJsonObject element = value.toObject();
        const QString id = element.value(QStringLiteral("SubDeviceChannel")).toString();
        for (const auto& entry : channels) {
            if (entry.second->id != id)
                continue;
            const int state = element.value(QStringLiteral("SubDeviceState")).toInt();
            if (state != entry.second->status) {
                entry.second->status = state;
                onSignalStatusChange(deviceId, entry.first, state);
            }
            break;
        }
    }
}

void RIVIDidudiru::onSignalStatusChange(const QString& id, int channel, int status)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalStatusChange", "onSignalStatusChange : id = %s , chl = %d , status = %d\n",
              qPrintable(id), channel, status);
    if (m_statusCallback && DeviceById(id))
        m_statusCallback(id.toUtf8().constData(), channel, status, m_statusUser1, m_statusUser2);
}

void RIVIDidudiru::OnEvent(const QString& deviceId, int channelIndex, const QString& iotId, const QByteArray& params)
{
    const QJsonObject root = QJsonDocument::fromJson(params).object();
    const QString baseId = root.value(QStringLiteral("id")).toString();
    const QJsonObject inner = root.value(QStringLiteral("params")).toObject();
    const QString identifier = inner.value(QStringLiteral("identifier")).toString();
    const QJsonArray events = inner.value(QStringLiteral("value")).toObject().value(QStringLiteral("EventList")).toArray();
    std::shared_ptr<CDevice> device = DeviceById(deviceId);
    if (!device)
        return;
    if (channelIndex >= 0) {
        std::shared_ptr<CChannel> channel = device->Channel(channelIndex);
        CLOUD_LOG(kFile, "CChannel::onEventHappen", "CChannel::onEventHappen:: iotid = %s id = %s params:%s\n",
                  qPrintable(iotId), channel ? qPrintable(channel->id) : "", params.constData());
        if (identifier != QLatin1String("IntelligentAlarm"))
            return;
        if (device->type == QLatin1String("NVR")) {
            for (const QJsonValue& value : events) {
                const int64_t t = Integer(value.toObject().value(QStringLiteral("EventTime")));
                QueryNvrEvent(deviceId, value.toObject().value(QStringLiteral("AlarmType")).toInt(), t, t);
            }
        } else if (device->type == QLatin1String("IPC")) {
            for (int i = 0; i < events.size(); ++i) {
                const QJsonObject e = events.at(i).toObject();
                onSignalDeviceEventArrived(deviceId, channelIndex, baseId + QString::number(i + 1),
                                           e.value(QStringLiteral("AlarmPicID")).toString(),
                                           Integer(e.value(QStringLiteral("EventTime"))) / 1000,
                                           e.value(QStringLiteral("AlarmType")).toInt());
            }
        }
        return;
    }
    CLOUD_LOG(kFile, "CDevice::onEventHappen", "CDevice::onEventHappen:: iotid = %s id = %s params:%s\n",
              qPrintable(iotId), qPrintable(deviceId), params.constData());
    if (identifier == QLatin1String("IntelligentAlarm")) {
        int index = -1;
        for (const auto& entry : device->Channels())
            if (entry.second->iotId == iotId)
                index = entry.first;
        if (index < 0)
            return;
        for (int i = 0; i < events.size(); ++i) {
            const QJsonObject e = events.at(i).toObject();
            onSignalDeviceEventArrived(deviceId, index, baseId + QString::number(i + 1),
                                       e.value(QStringLiteral("AlarmPicID")).toString(),
                                       Integer(e.value(QStringLiteral("EventTime"))) / 1000,
                                       e.value(QStringLiteral("AlarmType")).toInt());
        }
    } else if (identifier == QLatin1String("DeviceStatusAlarm")) {
        CLOUD_LOG(kFile, "CDevice::onEventHappen", "CDevice::onEventHappen Normal:: id = %s , iotid = %s params:%s\n",
                  qPrintable(deviceId), qPrintable(iotId), params.constData());
        for (int i = 0; i < events.size(); ++i) {
            const QJsonObject e = events.at(i).toObject();
            onSignalDeviceEventArrived(deviceId, -1, baseId + QString::number(i + 1), QString(),
                                       Integer(e.value(QStringLiteral("AlarmTime"))),
                                       e.value(QStringLiteral("AlarmList")).toInt());
        }
    }
}

void RIVIDidudiru::onSignalDeviceEventArrived(const QString& id, int channel, const QString& eventId,
                                              const QString& picId, int64_t eventTime, int type)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalDeviceEventArrived",
              "onSignalDeviceEventArrived : id = %s , chl = %d , picId = %s , eventTime=[%lld]%s , eventType = %d\n",
              qPrintable(id), channel, qPrintable(picId), static_cast<long long>(eventTime),
              qPrintable(QDateTime::fromSecsSinceEpoch(eventTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
              type);
    std::shared_ptr<CDevice> device = DeviceById(id);
    if (!device)
        return;
    ZerUV_AlarmRecord record;
    std::memset(&record, 0, sizeof record);
    CopyText(record.eventId, sizeof record.eventId, eventId.toUtf8());
    CopyText(record.deviceId, sizeof record.deviceId, id.toUtf8());
    CopyText(record.iotId, sizeof record.iotId, device->iotId.toUtf8());
    record.channel = channel;
    record.eventTime = eventTime;
    record.eventType = type;
    if (picId.isEmpty()) {
        DeliverAlarm(record);
        return;
    }
    HoldAlarm(picId, record);
    getPictureUrl(device->iotId, picId);
}

void RIVIDidudiru::HoldAlarm(const QString& picId, const ZerUV_AlarmRecord& record)
{
    std::lock_guard<std::mutex> lock(m_alarmLock);
    m_pendingAlarms[picId] = record;
}

void RIVIDidudiru::QueryNvrEvent(const QString& id, int eventType, int64_t begin, int64_t end)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::QueryNvrEvent", "queryNvrEvent:id = %s \n", qPrintable(id));
    std::shared_ptr<CDevice> device = DeviceById(id);
    if (!device)
        return;
    const QJsonObject params{{"nvrIotId", device->iotId},
                             {"beginTime", static_cast<qint64>(begin)},
                             {"eventType", eventType},
                             {"endTime", static_cast<qint64>(end)}};
    Send("/vision/customer/nvr/event/query", "1.0.1", params,
         [this](const IotResponse& response, const QJsonObject& own) {
             if (response.code != 200) {
                 CLOUD_LOG(kFile, "RIVIDidudiru::QueryNvrEvent", "queryNvrEvent:exception code = %d ,msg = %s\n \n",
                           response.code, response.message.c_str());
                 return;
             }
             const QString nvr = own.value(QStringLiteral("nvrIotId")).toString();
             const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(response.data))
                                         .object()
                                         .value(QStringLiteral("eventList"))
                                         .toArray();
             for (const QJsonValue& value : list) {
                 const QJsonObject e = value.toObject();
                 std::shared_ptr<CDevice> device = DeviceByIotId(nvr);
                 if (!device)
                     continue;
                 ZerUV_AlarmRecord record;
                 std::memset(&record, 0, sizeof record);
                 CopyText(record.eventId, sizeof record.eventId, e.value(QStringLiteral("eventId")).toString().toUtf8());
                 CopyText(record.deviceId, sizeof record.deviceId, device->id.toUtf8());
                 CopyText(record.iotId, sizeof record.iotId, e.value(QStringLiteral("iotId")).toString().toUtf8());
                 record.channel = e.value(QStringLiteral("eventData")).toObject().value(QStringLiteral("channel")).toInt();
                 record.eventTime = QDateTime::fromString(e.value(QStringLiteral("eventTime")).toString(),
                                                          QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                        .toSecsSinceEpoch();
                 record.eventType = e.value(QStringLiteral("eventType")).toInt();
                 const QString picId = e.value(QStringLiteral("eventPicId")).toString();
                 if (picId.isEmpty()) {
                     DeliverAlarm(record);
                     continue;
                 }
                 HoldAlarm(picId, record);
                 m_fetcher->Enqueue(e.value(QStringLiteral("iotId")).toString(), picId,
                                    e.value(QStringLiteral("eventPicUrl")).toString(),
                                    e.value(QStringLiteral("eventPicThumbUrl")).toString());
             }
         },
         [](const IotException& error, const QJsonObject&) {
             CLOUD_LOG(kFile, "RIVIDidudiru::QueryNvrEvent", "queryNvrEvent:exception code = %d ,msg = %s\n \n",
                       error.code, error.message.c_str());
         });
}

void RIVIDidudiru::getPictureUrl(const QString& iotId, const QString& picId)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:picId = %s\n", qPrintable(picId));
    const QJsonObject params{{"iotId", iotId}, {"pictureIdList", QJsonArray{picId}}};
    Send("/vision/customer/picture/querybyids", "2.1.0", params,
         [this](const IotResponse& response, const QJsonObject& own) {
             const QString iotId = own.value(QStringLiteral("iotId")).toString();
             const QString picId = own.value(QStringLiteral("pictureIdList")).toArray().at(0).toString();
             if (response.code == 200) {
                 const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(response.data))
                                             .object()
                                             .value(QStringLiteral("pictureList"))
                                             .toArray();
                 if (!list.isEmpty()) {
                     const QJsonObject first = list.at(0).toObject();
                     m_fetcher->Enqueue(first.value(QStringLiteral("iotId")).toString(),
                                        first.value(QStringLiteral("pictureId")).toString(),
                                        first.value(QStringLiteral("pictureUrl")).toString(),
                                        first.value(QStringLiteral("thumbUrl")).toString());
                     return;
                 }
             }
             CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:return code = %d ,msg = %s\n \n",
                       response.code, response.message.c_str());
             m_fetcher->Enqueue(iotId, picId, QString(), QString());
         },
         [this](const IotException& error, const QJsonObject& own) {
             CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:exception code = %d ,msg = %s\n \n",
                       error.code, error.message.c_str());
             m_fetcher->Enqueue(own.value(QStringLiteral("iotId")).toString(),
                                own.value(QStringLiteral("pictureIdList")).toArray().at(0).toString(), QString(),
                                QString());
         });
}

void RIVIDidudiru::CompleteAlarm(const QString& picId, const QString& fullFile, const QString& thumbFile)
{
    ZerUV_AlarmRecord record;
    {
        std::lock_guard<std::mutex> lock(m_alarmLock);
        auto it = m_pendingAlarms.find(picId);
        if (it == m_pendingAlarms.end())
            return;
        record = it->second;
        m_pendingAlarms.erase(it);
    }
    int count = 0;
    for (const auto& picture : {std::make_pair(0, fullFile), std::make_pair(1, thumbFile)}) {
        if (picture.second.isEmpty() || !QFileInfo::exists(picture.second))
            continue;
        record.picture[count].kind = picture.first;
        CopyText(record.picture[count].path, sizeof record.picture[count].path, picture.second.toUtf8());
        ++count;
    }
    record.pictureCount = count;
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalAlarmPictureDataCanFetched",
              "onSignalAlarmPictureDataCanFetched: iotid = %s , picId = %s , orgPicFile = %s , thumFile = %s , piccount = %d \n",
              record.iotId, qPrintable(picId), qPrintable(fullFile), qPrintable(thumbFile), count);
    DeliverAlarm(record);
}

bool RIVIDidudiru::StartTalk(const QString& iotId)
{
    m_intercom->setLiveIntercomMode(1);
    QEventLoop loop;
    connect(&m_talkCallback, &LVLiveIntercomCallback::signalTalkCompleted, &loop, &QEventLoop::quit,
            Qt::QueuedConnection);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_talkCallback.talkState = 0;
    if (m_intercom->start(iotId.toStdString()) != 0)
        return false;
    limit.start(m_limits.kitMs);
    loop.exec();
    return m_talkCallback.talkState == 1;
}

int RIVIDidudiru::StopTalk()
{
    return m_intercom->stop();
}

} // namespace cloudsdk
