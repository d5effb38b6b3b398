// The account's device list, page by page, sorted into recorders, recorder channels and
// cameras, and each device's properties.
#include "CloudLog.h"
#include "CloudTimeZones.h"
#include "ZAVPlatform.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace cloudsdk {

namespace {
const char kFile[] = "ZAVPlatform";
const int kPageSize = 100;
const int kPageCap = 1000; // a list never takes more pages than this

// The channel number after the 12-character recorder id: a positive decimal, else 0.
int ChannelNumber(const QString& deviceName)
{
    const QString digits = deviceName.mid(12);
    // Nine digits reach 999999999 at most, which fits an int; longer text is turned away before it
    // can overflow.
    if (digits.isEmpty() || digits.size() > 9)
        return 0;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    return digits.toInt();
}
} // namespace

// Replaces the device table in four steps: take the old devices out, fetch the pages, connect the
// new devices, then query each one's properties. The result counts the devices held after the
// fetch, so when a later page fails it covers the pages that did arrive.
int RIVIDidudiru::GetDeviceList(ZerUV_DeviceInfoCallback callback, intptr_t user1, intptr_t user2)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::GetDeviceList", "GetDeviceList--begin\n");
    m_infoCallback = callback;
    m_infoUser1 = callback ? user1 : 0;
    m_infoUser2 = callback ? user2 : 0;
    std::map<QString, std::shared_ptr<CDevice>> old;
    {
        std::lock_guard<std::mutex> lock(m_deviceLock);
        // The signals are disconnected while the devices are still in the table, so what an old
        // device emits from here on is not routed to the platform.
        for (const auto& entry : m_devices)
            DisconnectRouting(*entry.second);
        // The devices are moved out so that they can be detached with m_deviceLock free. Detaching
        // waits for a running notice, and such a notice can need that lock, as in QueryNvrEvent.
        old.swap(m_devices);
    }
    // The old objects leave their things before they go: a notice still running for one ends
    // first, so none is ever destroyed by the kit's thread in the middle of its own notice.
    for (const auto& entry : old)
        entry.second->DetachObservers();
    old.clear();
    // The key goes along with each page request and comes back in the completion signal, which
    // ties the signal to this call.
    const QString key = NextKey("devicelist");
    WaitFor(&RIVIDidudiru::signalGetDeviceListCompleted, key, m_limits.kitMs, [&] {
        CLOUD_LOG(kFile, "RIVIDidudiru::GetDeviceList", "GetDeviceList--begin111\n");
        getDeviceList(key, 1, kPageSize);
        CLOUD_LOG(kFile, "RIVIDidudiru::GetDeviceList", "GetDeviceList--begin2222\n");
    });
    std::map<QString, std::shared_ptr<CDevice>> devices;
    {
        // Only the complete list is connected: no alarm or status of a half-built device
        // reaches this object.
        std::lock_guard<std::mutex> lock(m_deviceLock);
        for (const auto& entry : m_devices)
            ConnectRouting(*entry.second);
        // The copy keeps the devices alive and lets the property queries below run without the
        // lock.
        devices = m_devices;
    }
    CLOUD_LOG(kFile, "RIVIDidudiru::GetDeviceList", "GetDeviceList total count = %d \n", static_cast<int>(devices.size()));
    for (const auto& entry : devices) {
        CLOUD_LOG(kFile, "RIVIDidudiru::GetDeviceList", "DeviceInfo:id=%s,iotid:%s,chlnum=%d\n",
                  qPrintable(entry.second->id), qPrintable(entry.second->iotId),
                  static_cast<int>(entry.second->Channels().size()));
        // The queries run one after another, so the time this takes grows with the number of
        // devices.
        queryDeviceProperty(entry.second->iotId);
    }
    return static_cast<int>(devices.size());
}

// Asks for one page. A good answer goes to OnDevicePage, which calls back here for the next page;
// an error code or an exception emits the completion signal, so the waiting GetDeviceList ends
// with the pages it has.
void RIVIDidudiru::getDeviceList(const QString& key, int page, int size)
{
    const std::string requestId = Send("/uc/listBindingByAccount", "1.0.8", QJsonObject{{"pageNo", page}, {"pageSize", size}},
         [this, key, page, size](const IotResponse& response, const QJsonObject&) {
             if (response.code != 200) {
                 CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList error code = %d , msg = %s\n",
                           response.code, response.message.c_str());
                 emit signalGetDeviceListCompleted(key);
                 return;
             }
             OnDevicePage(key, QJsonDocument::fromJson(QByteArray::fromStdString(response.data)).object(), page, size);
         },
         [this, key](const IotException& error, const QJsonObject&) {
             CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList except code = %d , msg = %s\n", error.code,
                       error.message.c_str());
             emit signalGetDeviceListCompleted(key);
         });
    CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList requestId = %s\n", requestId.c_str());
}

// Sorts one page into the table. It then either asks for the next page or emits the completion
// signal, never both, so the wait for the key ends once, after the last page.
void RIVIDidudiru::OnDevicePage(const QString& key, const QJsonObject& data, int pageNo, int size)
{
    // The next page follows from what was asked, not from what the answer claims.
    const int total = data.value(QStringLiteral("total")).toInt();
    CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList size = %d pageId = %d , pageSize = %d\n", total,
              pageNo, data.value(QStringLiteral("pageSize")).toInt());
    // Starting value for devices made from this page; a property answer may replace it later.
    const int zone = LocalTimeZoneIndex();
    for (const QJsonValue& value : data.value(QStringLiteral("data")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString nodeType = entry.value(QStringLiteral("nodeType")).toString();
        const QString deviceName = entry.value(QStringLiteral("deviceName")).toString();
        const QString iotId = entry.value(QStringLiteral("iotId")).toString();
        const QString categoryName = entry.value(QStringLiteral("categoryName")).toString();
        const int status = entry.value(QStringLiteral("status")).toInt();
        // The name is the table key and its prefix tells the kind of device, so an entry without
        // one cannot be placed.
        if (deviceName.isEmpty())
            continue;
        if (nodeType == QLatin1String("GATEWAY")) {
            CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList 11111\n");
            // A channel entry may have come first and made this recorder already. That object is
            // kept and completed, since a new one would lose the channels added to it.
            std::shared_ptr<CDevice> device = DeviceById(deviceName);
            const bool known = device != nullptr;
            if (!device) {
                device = std::make_shared<CDevice>(deviceName, zone);
                device->type = QStringLiteral("NVR");
            }
            {
                // A recorder made from its channels may be read by their notices already.
                std::lock_guard<std::mutex> lock(m_deviceLock);
                device->status = status;
                device->name = categoryName;
                device->iotId = iotId;
                m_devices[deviceName] = device;
            }
            // Comes after iotId is set, because the thing is looked up by it. If the same recorder
            // is listed twice, the thing held before is left first.
            device->AttachObserver();
            if (!known)
                CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList 222222\n");
        } else if (nodeType == QLatin1String("DEVICE")) {
            const QString prefix = deviceName.left(4);
            if (prefix == QLatin1String("0020") || prefix == QLatin1String("0120")) {
                const int number = ChannelNumber(deviceName);
                if (number <= 0) {
                    CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList skips channel %s\n",
                              qPrintable(deviceName));
                    continue;
                }
                // The first 12 characters of a channel's name are the recorder's id, so
                // "00201234567805" belongs to "002012345678".
                const QString parentId = deviceName.left(12);
                std::shared_ptr<CDevice> parent = DeviceById(parentId);
                // The list may name a channel before its recorder. A recorder is then made with
                // the channel's name and status and an empty iotId; a later GATEWAY entry fills in
                // its own values.
                if (!parent) {
                    parent = std::make_shared<CDevice>(parentId, zone);
                    parent->name = categoryName;
                    parent->type = QStringLiteral("NVR");
                    parent->status = status;
                    // The lock is taken only for the insertion: until then no other thread can
                    // know the new object.
                    std::lock_guard<std::mutex> lock(m_deviceLock);
                    m_devices[parentId] = parent;
                }
                CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "%s",
                          ("GetDeviceList 33333 id:" + deviceName + "chlindex = " + QString::number(number) + "\n")
                              .toUtf8()
                              .constData());
                CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "%s",
                          ("GetDeviceList 33333 iotid:" + iotId + "\n").toUtf8().constData());
                CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "%s",
                          ("GetDeviceList 33333 name:" + categoryName + "\n").toUtf8().constData());
                // Numbers in names count from 1 and indexes from 0, so channel 5 is stored at
                // index 4.
                auto channel = std::make_shared<CChannel>(this, number - 1, deviceName, parentId);
                channel->iotId = iotId;
                channel->name = categoryName;
                channel->status = status;
                // A notice may come as soon as this returns. It can already change the status, but
                // its signal reaches the platform only after GetDeviceList has connected the
                // routing.
                channel->AttachObserver();
                CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "Device AddChannel: chl=%d,id=%s,iotid=%s\n",
                          channel->index, qPrintable(channel->id), qPrintable(channel->iotId));
                parent->AddChannel(channel);
            } else if (prefix == QLatin1String("0010")) {
                // A camera becomes a device with one channel at index 0, and both carry the same
                // id and iotId. Only the channel is attached here, so a notice for the camera's
                // thing is handled once and not by both objects.
                auto device = std::make_shared<CDevice>(deviceName, zone);
                device->iotId = iotId;
                device->name = entry.value(QStringLiteral("productName")).toString();
                device->type = QStringLiteral("IPC");
                device->status = status;
                auto channel = std::make_shared<CChannel>(this, 0, deviceName, deviceName);
                channel->iotId = iotId;
                channel->name = categoryName;
                channel->status = status;
                channel->AttachObserver();
                device->AddChannel(channel);
                // The camera enters the table with its channel already in place, so a lookup from
                // another thread finds it complete.
                std::lock_guard<std::mutex> lock(m_deviceLock);
                m_devices[deviceName] = device;
            }
        }
    }
    // With a total of 250 and a size of 100, pages 1 and 2 ask for another (100 and 200 are below
    // 250) and page 3 ends the list (300 is not). An answer without a total reads as 0 and ends it
    // too. The product is taken in 64 bits so that it cannot overflow an int.
    if (static_cast<int64_t>(size) * pageNo < total) {
        // At 100 entries a page the cap stops the list after 100000 entries, however large a total
        // the answer gives.
        if (pageNo < kPageCap) {
            KeepWaiting(key);
            getDeviceList(key, pageNo + 1, size);
            return;
        }
        CLOUD_LOG(kFile, "RIVIDidudiru::getDeviceList", "GetDeviceList cut after %d pages of %d, total = %d\n", pageNo,
                  size, total);
    }
    emit signalGetDeviceListCompleted(key);
}

// Asks for one device's properties, waits for the answer and stores them in the device. Each way
// through the two handlers emits the completion signal, also when the device is no longer known,
// because the wait would otherwise last until its limit.
void RIVIDidudiru::queryDeviceProperty(const QString& iotId)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::queryDeviceProperty", "queryDeviceProperty:iotid = %s\n", qPrintable(iotId));
    const QString key = NextKey("property");
    WaitFor(&RIVIDidudiru::signalQueryPropertyCompleted, key, m_limits.kitMs, [&] {
        Send("/thing/properties/get", "1.0.4", QJsonObject{{"iotId", iotId}},
             [this, key](const IotResponse& response, const QJsonObject& own) {
                 if (response.code != 200) {
                     CLOUD_LOG(kFile, "RIVIDidudiru::queryDeviceProperty", "queryDeviceProperty:error = %d , msg = %s\n",
                               response.code, response.message.c_str());
                     emit signalQueryPropertyCompleted(key);
                     return;
                 }
                 CLOUD_LOG(kFile, "RIVIDidudiru::queryDeviceProperty", "queryDeviceProperty:return ret = %s\n \n",
                           response.data.c_str());
                 const QJsonObject properties =
                     QJsonDocument::fromJson(QByteArray::fromStdString(response.data)).object();
                 // The id is read from the request's own parameters. The iotId argument is a
                 // reference that may be gone if the answer comes after the wait has ended, so the
                 // handler must not capture it.
                 const QString iotId = own.value(QStringLiteral("iotId")).toString();
                 std::shared_ptr<CDevice> device = DeviceByIotId(iotId);
                 if (device) {
                     // Each property is wrapped in an object: {"IpPort":{"value":8000}} gives
                     // 8000. A missing one would read as 0 or empty text, so contains() is asked
                     // first and the stored value stays when the answer lacks the property.
                     auto value = [&](const char* name) {
                         return properties.value(QLatin1String(name)).toObject().value(QStringLiteral("value"));
                     };
                     if (properties.contains(QStringLiteral("AlarmChannelNum")))
                         device->alarmOutputs = value("AlarmChannelNum").toInt();
                     if (properties.contains(QStringLiteral("IpPort")))
                         device->port = value("IpPort").toInt();
                     if (properties.contains(QStringLiteral("IPAddress")))
                         device->address = value("IPAddress").toString();
                     if (properties.contains(QStringLiteral("DevTimeZone ")))
                         device->timeZone = value("DevTimeZone ").toInt();
                     for (const QJsonValue& element : value("SubDeviceInfo").toArray()) {
                         const QJsonObject sub = element.toObject();
                         const int number = ChannelNumber(sub.value(QStringLiteral("SubDeviceChannel")).toString());
                         std::shared_ptr<CChannel> channel = number > 0 ? device->Channel(number - 1) : nullptr;
                         if (!channel)
                             continue; // a channel the device does not hold
                         channel->name = sub.value(QStringLiteral("SubDeviceName")).toString();
                         // Set without a status signal. A later notice with this same state then
                         // counts as no change and is not signalled either.
                         channel->status = sub.value(QStringLiteral("SubDeviceState")).toInt();
                     }
                     if (m_infoCallback) {
                         ZerUV_DeviceInfo info;
                         // Zeroed first, so that a field not filled below reads as 0.
                         std::memset(&info, 0, sizeof info);
                         CopyText(info.iotId, sizeof info.iotId, device->iotId.toUtf8());
                         info.kind = device->type == QLatin1String("IPC") ? 0
                                     : device->type == QLatin1String("NVR") ? 1 : -1;
                         CopyText(info.name, sizeof info.name, device->name.toUtf8());
                         CopyText(info.deviceId, sizeof info.deviceId, device->id.toUtf8());
                         info.status = device->status;
                         CopyText(info.address, sizeof info.address, device->address.toUtf8());
                         info.port = device->port;
                         info.alarmChannels = device->alarmOutputs;
                         // Counts the channels taken from the device list, not the elements of
                         // SubDeviceInfo.
                         info.channelCount = static_cast<int32_t>(device->Channels().size());
                         // The record lives on this stack frame, so the pointer is valid only
                         // during the call and the callback must copy what it wants to keep. It
                         // runs before the completion signal, so a slow callback also holds up the
                         // device queries that follow.
                         m_infoCallback(&info, m_infoUser1, m_infoUser2);
                     }
                     CLOUD_LOG(kFile, "RIVIDidudiru::queryDeviceProperty",
                               "queryDeviceProperty:id=%s,ip = %s , port = %d , timezone = %d\n", qPrintable(iotId),
                               qPrintable(device->address), device->port, device->timeZone);
                 }
                 emit signalQueryPropertyCompleted(key);
             },
             [this, key](const IotException& error, const QJsonObject&) {
                 CLOUD_LOG(kFile, "RIVIDidudiru::queryDeviceProperty",
                           "queryDeviceProperty:exception code = %d ,msg = %s\n \n", error.code, error.message.c_str());
                 emit signalQueryPropertyCompleted(key);
             });
    });
}

} // namespace cloudsdk
