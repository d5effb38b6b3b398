// What the things report: status changes, channel states in properties, and events that
// become alarm records (recorder channels' events by way of the recorder's event list).
#include "CloudCallbacks.h"
#include "CloudLog.h"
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

// Reads params.status.value, so {"params":{"status":{"value":1}}} gives 1. Text that is not JSON,
// or lacks one of the keys, gives 0.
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
    // Text that is not a whole number reads as 0.
    if (value.isString())
        return value.toString().toLongLong();
    // JSON numbers are doubles, which hold integers exactly up to 2^53, far above a present-day
    // time in milliseconds.
    return static_cast<int64_t>(value.toDouble());
}
// The head of an event notice: the base of the event ids, the kind and the alarms. Text that
// is not JSON, or lacks the keys, reads as an empty kind with no alarms.
struct EventNotice {
    QString id;
    QString identifier;
    QJsonArray events;
};

// The id stands at the top of the notice, the kind in params.identifier and the alarms in
// params.value.EventList.
EventNotice ParseEvent(const std::string& params)
{
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(params)).object();
    const QJsonObject inner = root.value(QStringLiteral("params")).toObject();
    return EventNotice{root.value(QStringLiteral("id")).toString(), inner.value(QStringLiteral("identifier")).toString(),
                       inner.value(QStringLiteral("value")).toObject().value(QStringLiteral("EventList")).toArray()};
}
} // namespace

// The three fields have no lock and are read by onSignalStatusChange on the platform's thread, so
// this belongs on that thread too. A null callback turns the reports off.
void RIVIDidudiru::SetStatusCallback(ZerUV_StatusCallback callback, intptr_t user1, intptr_t user2)
{
    m_statusCallback = callback;
    m_statusUser1 = user1;
    m_statusUser2 = user2;
}

// Kit's thread from here to the platform's slots.

void CChannel::onStatusChange(const std::string& thing, const std::string& params)
{
    CLOUD_LOG(kFile, "CChannel::onStatusChange", "CChannel::onStatusChange:: iotid = %s id = %s params:%s\n",
              thing.c_str(), qPrintable(id), params.c_str());
    const int state = StateOf(QByteArray::fromStdString(params));
    // exchange() stores the new state and returns the old one in a single step, so a repeated
    // state is not signalled: with 1 stored, a notice of 1 is silent and a notice of 3 emits. The
    // signal carries the parent's id, as the platform looks devices up by that.
    if (status.exchange(state) != state)
        emit signalStatusChange(parentId, index, state);
}

void CDevice::onStatusChange(const std::string& thing, const std::string& params)
{
    CLOUD_LOG(kFile, "CDevice::onStatusChange", "CDevice::onStatusChange:: iotid = %s params:%s\n", thing.c_str(),
              params.c_str());
    const int state = StateOf(QByteArray::fromStdString(params));
    // Channel -1 means the device itself, since channel indexes start at 0.
    if (status.exchange(state) != state)
        emit signalStatusChange(id, -1, state);
}

void CChannel::onPropertyChange(const std::string& thing, const std::string& params)
{
    // A channel's own properties carry no state of ours; they are only traced.
    CLOUD_LOG(kFile, "CChannel::onPropertyChange", "CChannel::onPropertyChange:: iotid = %s id = %s params:%s\n",
              thing.c_str(), qPrintable(id), params.c_str());
}

// A recorder reports the states of its channels in one list. Each element is matched to a held
// channel by its full name, and only states that changed are signalled; an element without a match
// is ignored.
void CDevice::onPropertyChange(const std::string& thing, const std::string& params)
{
    CLOUD_LOG(kFile, "CDevice::onPropertyChange", "CDevice::onPropertyChange:: iotid = %s params:%s\n",
              thing.c_str(), params.c_str());
    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(params))
                                .object()
                                .value(QStringLiteral("params"))
                                .toObject()
                                .value(QStringLiteral("items"))
                                .toObject()
                                .value(QStringLiteral("SubDeviceInfo"))
                                .toObject()
                                .value(QStringLiteral("value"))
                                .toArray();
    // A copy, so m_channelLock is not held while signals are emitted.
    const auto channels = Channels();
    for (const QJsonValue& value : list) {
        const QJsonObject element = value.toObject();
        const QString channelId = element.value(QStringLiteral("SubDeviceChannel")).toString();
        for (const auto& entry : channels) {
            if (entry.second->id != channelId)
                continue;
            const int state = element.value(QStringLiteral("SubDeviceState")).toInt();
            // The channel's own onStatusChange writes the same atomic, so whichever notice comes
            // first emits and the other finds no change.
            if (entry.second->status.exchange(state) != state)
                emit signalStatusChange(id, entry.first, state);
            break;
        }
    }
}

// Handles only IntelligentAlarm, and the parent's type decides the way. A camera's alarms are
// emitted directly from the notice. For a recorder's channel the notice serves only to start a
// query of the recorder's event list, whose answer supplies the records.
void CChannel::onEventHappen(const std::string& thing, const std::string& params)
{
    CLOUD_LOG(kFile, "CChannel::onEventHappen", "CChannel::onEventHappen:: iotid = %s id = %s params:%s\n",
              thing.c_str(), qPrintable(id), params.c_str());
    const EventNotice notice = ParseEvent(params);
    if (notice.identifier != QLatin1String("IntelligentAlarm"))
        return; // a channel's status alarms are not reported
    QString type;
    // The parent is looked up for each notice, because a new device list may have replaced or
    // dropped it; without it the notice is ignored.
    if (std::shared_ptr<CDevice> device = m_platform->DeviceById(parentId))
        type = device->type;
    else
        return;
    if (type == QLatin1String("NVR")) {
        // A recorder's channel names its alarms through the recorder's event list.
        for (const QJsonValue& value : notice.events) {
            const int64_t t = Integer(value.toObject().value(QStringLiteral("EventTime")));
            // Begin and end are the same moment, so the query asks for just this alarm's time. The
            // call does not wait for the answer and so does not hold up the kit's thread.
            m_platform->QueryNvrEvent(parentId, value.toObject().value(QStringLiteral("AlarmType")).toInt(), t, t);
        }
    } else if (type == QLatin1String("IPC")) {
        for (int i = 0; i < notice.events.size(); ++i) {
            const QJsonObject e = notice.events.at(i).toObject();
            // One notice can carry several alarms, so the position, counted from 1, is appended to
            // the notice's id: "77" with two alarms gives "771" and "772". EventTime is divided by
            // 1000 because the slot takes seconds; 1600000000500 becomes 1600000000.
            emit signalEventArrived(parentId, index, notice.id + QString::number(i + 1),
                                    e.value(QStringLiteral("AlarmPicID")).toString(),
                                    Integer(e.value(QStringLiteral("EventTime"))) / 1000,
                                    e.value(QStringLiteral("AlarmType")).toInt());
        }
    }
}

// Tells two kinds of notice apart. An IntelligentAlarm needs the channel it belongs to, while a
// DeviceStatusAlarm concerns the device itself and goes out with channel -1. Other kinds are only
// logged.
void CDevice::onEventHappen(const std::string& thing, const std::string& params)
{
    const QString iotIdOfNotice = QString::fromStdString(thing);
    CLOUD_LOG(kFile, "CDevice::onEventHappen", "CDevice::onEventHappen:: iotid = %s id = %s params:%s\n",
              thing.c_str(), qPrintable(id), params.c_str());
    const EventNotice notice = ParseEvent(params);
    if (notice.identifier == QLatin1String("IntelligentAlarm")) {
        int chlIndex = -1;
        for (const auto& entry : Channels()) {
            // The notice names its thing by iotId, so the channel is found by comparing that. If
            // no channel has it, the alarm is dropped, as no index could be given for it.
            if (entry.second->iotId == iotIdOfNotice) {
                chlIndex = entry.first;
                break;
            }
        }
        if (chlIndex < 0)
            return;
        for (int i = 0; i < notice.events.size(); ++i) {
            const QJsonObject e = notice.events.at(i).toObject();
            emit signalEventArrived(id, chlIndex, notice.id + QString::number(i + 1),
                                    e.value(QStringLiteral("AlarmPicID")).toString(),
                                    Integer(e.value(QStringLiteral("EventTime"))) / 1000,
                                    e.value(QStringLiteral("AlarmType")).toInt());
        }
    } else if (notice.identifier == QLatin1String("DeviceStatusAlarm")) {
        CLOUD_LOG(kFile, "CDevice::onEventHappen", "CDevice::onEventHappen Normal:: id = %s , iotid = %s params:%s\n",
                  qPrintable(id), thing.c_str(), params.c_str());
        for (int i = 0; i < notice.events.size(); ++i) {
            const QJsonObject e = notice.events.at(i).toObject();
            // The empty picture id makes onSignalDeviceEventArrived deliver the record at once.
            // AlarmTime is passed on undivided, unlike EventTime above.
            emit signalEventArrived(id, -1, notice.id + QString::number(i + 1), QString(),
                                    Integer(e.value(QStringLiteral("AlarmTime"))),
                                    e.value(QStringLiteral("AlarmList")).toInt());
        }
    }
}

// The platform's thread.

void RIVIDidudiru::onSignalStatusChange(const QString& id, int chlIndex, int status)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalStatusChange", "onSignalStatusChange : id = %s , chl = %d , status = %d\n",
              qPrintable(id), chlIndex, status);
    // A queued signal may arrive after its device has left the table; the lookup drops it then.
    // The id's text is a temporary that lives until the callback returns, so the callback must
    // copy it to keep it.
    if (m_statusCallback && DeviceById(id))
        m_statusCallback(id.toUtf8().constData(), chlIndex, status, m_statusUser1, m_statusUser2);
}

// Turns a device's or camera's event into an alarm record. Without a picture the record is
// delivered here; with one it is put aside under the picture's id and the picture's address is
// asked for.
void RIVIDidudiru::onSignalDeviceEventArrived(const QString& id, int chlIndex, const QString& eventId,
                                              const QString& picId, qint64 eventTime, int type)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalDeviceEventArrived",
              "onSignalDeviceEventArrived : id = %s , chl = %d , picId = %s , eventTime=[%lld]%s , eventType = %d\n",
              qPrintable(id), chlIndex, qPrintable(picId), static_cast<long long>(eventTime),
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
    record.channel = chlIndex;
    record.eventTime = eventTime;
    record.eventType = type;
    if (picId.isEmpty()) {
        DeliverAlarm(record);
        return;
    }
    // Held before the address is asked for, so that the record is already in place when the answer
    // comes.
    HoldAlarm(picId, record);
    getPictureUrl(device->iotId, picId);
}

void RIVIDidudiru::HoldAlarm(const QString& picId, const ZerUV_AlarmRecord& record)
{
    // Alarms are put aside both from the platform's slot and from the answer handler in
    // QueryNvrEvent, so the map needs its lock.
    std::lock_guard<std::mutex> lock(m_alarmLock);
    // A second alarm with the same picture id replaces the one still waiting.
    m_pendingAlarms[picId] = record;
}

// Asks the recorder's event list for events of one type between two times and turns each one found
// into an alarm record. It returns as soon as the request is sent; an unknown recorder ends it
// without a request.
void RIVIDidudiru::QueryNvrEvent(const QString& id, int eventType, int64_t begin, int64_t end)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::QueryNvrEvent", "queryNvrEvent:id = %s \n", qPrintable(id));
    QString nvrIotId;
    {
        // The lock covers only the lookup and the copy of the iotId and is free again before the
        // request goes out.
        std::lock_guard<std::mutex> lock(m_deviceLock);
        auto it = m_devices.find(id);
        if (it == m_devices.end())
            return;
        nvrIotId = it->second->iotId;
    }
    const QJsonObject params{{"nvrIotId", nvrIotId},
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
             // The request's parameters come back with the answer, so the handler needs no copy of
             // the recorder's iotId.
             const QString nvr = own.value(QStringLiteral("nvrIotId")).toString();
             const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(response.data))
                                         .object()
                                         .value(QStringLiteral("eventList"))
                                         .toArray();
             for (const QJsonValue& value : list) {
                 const QJsonObject e = value.toObject();
                 // Looked up again because the device list may have been replaced while the answer
                 // was on its way; events of a recorder that is gone are skipped.
                 std::shared_ptr<CDevice> device = DeviceByIotId(nvr);
                 if (!device)
                     continue;
                 ZerUV_AlarmRecord record;
                 std::memset(&record, 0, sizeof record);
                 CopyText(record.eventId, sizeof record.eventId, e.value(QStringLiteral("eventId")).toString().toUtf8());
                 CopyText(record.deviceId, sizeof record.deviceId, device->id.toUtf8());
                 // The deviceId is the recorder's, but the iotId is the one given in the event
                 // itself.
                 CopyText(record.iotId, sizeof record.iotId, e.value(QStringLiteral("iotId")).toString().toUtf8());
                 record.channel = e.value(QStringLiteral("eventData")).toObject().value(QStringLiteral("channel")).toInt();
                 // The text names no time zone, so Qt reads it as local time of this computer and
                 // converts it to seconds since the epoch.
                 record.eventTime = QDateTime::fromString(e.value(QStringLiteral("eventTime")).toString(),
                                                          QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                        .toSecsSinceEpoch();
                 record.eventType = e.value(QStringLiteral("eventType")).toInt();
                 const QString picId = e.value(QStringLiteral("eventPicId")).toString();
                 if (picId.isEmpty()) {
                     DeliverAlarm(record);
                     continue;
                 }
                 // The record must be in the map before the signal goes out, since the picture's
                 // arrival is matched to it by picId.
                 HoldAlarm(picId, record);
                 // The addresses came with the event: straight to the download, on the
                 // platform's thread.
                 emit signalAlarmPictureUrlComplted(e.value(QStringLiteral("iotId")).toString(), picId,
                                                    e.value(QStringLiteral("eventPicUrl")).toString(),
                                                    e.value(QStringLiteral("eventPicThumbUrl")).toString());
             }
         },
         [](const IotException& error, const QJsonObject&) {
             CLOUD_LOG(kFile, "RIVIDidudiru::QueryNvrEvent", "queryNvrEvent:exception code = %d ,msg = %s\n \n",
                       error.code, error.message.c_str());
         },
         AnswerOn::Kit);
}

// Starts talking to the thing and waits in a nested event loop until the kit reports completion or
// the limit passes. Other events of this thread are still handled meanwhile. True only if the
// callback left talkState at 1.
bool RIVIDidudiru::StartTalk(const QString& iotId)
{
    m_intercom->setLiveIntercomMode(1);
    QEventLoop loop;
    // Queued, so that a completion emitted between start() and exec() is not lost: the quit stays
    // in the queue until the loop runs and takes it.
    connect(&m_talkCallback, &LVLiveIntercomCallback::signalTalkCompleted, &loop, &QEventLoop::quit,
            Qt::QueuedConnection);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Cleared before the start, so that a 1 left by an earlier talk cannot pass for success when
    // this one times out.
    m_talkCallback.talkState = 0;
    // A start that fails at once returns before the loop, as no completion need be waited for.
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
