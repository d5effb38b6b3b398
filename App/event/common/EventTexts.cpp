/*
 * Builds the texts for an alarm record from the device manager's data and, where that gives no
 * name, from the event-plan manager or the plain number. Each lookup fills a local DeviceRecord,
 * which is read only when the lookup succeeded.
 */
#include "EventTexts.h"

#include "CDevManager.h"
#include "EventPlanManage.h"
#include "alarm/EventDBInfo.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("EventTexts", text);
}

} // namespace

QString EventTexts::channelName(const DeviceRecord& device, int channel)
{
    if (channel < 1 || channel > 256)
        return QString();
    // Channels count from 1 and the table from 0: channel 1 reads entry 0, channel 256 entry 255.
    const char* entry = device.channelNames[channel - 1];
    return QString::fromLocal8Bit(entry, static_cast<int>(qstrnlen(entry, sizeof device.channelNames[0])));
}

QString EventTexts::channelText(const EventDBInfo& record)
{
    DeviceRecord device;
    // Subtype 22 skips the device lookup altogether. A device that is found but has an empty
    // channel name also ends at the description below.
    if (record.alarmsubtype != 22 && CDevManager::GetInstance()->GetDeviceInfo(record.dev, device)) {
        const QString name = EventTexts::channelName(device, record.chan);
        if (!name.isEmpty())
            return name;
    }
    return EventPlanManage::getInstance()->getChannelDescription(record.dev, record.chan, record.alarmsubtype);
}

QString EventTexts::deviceText(int deviceId)
{
    DeviceRecord device;
    if (CDevManager::GetInstance()->GetDeviceInfo(deviceId, device) && !device.name.isEmpty())
        return device.name;
    return QString::number(deviceId);
}

QString EventTexts::mailChannelText(const EventDBInfo& record)
{
    DeviceRecord device;
    // Stricter than channelText: unless loginState is 1 the stored name is not used, and channel 3
    // is mailed as "3".
    if (CDevManager::GetInstance()->GetDeviceInfo(record.dev, device) && device.loginState == 1) {
        const QString name = EventTexts::channelName(device, record.chan);
        if (!name.isEmpty())
            return name;
    }
    return QString::number(record.chan);
}

QString EventTexts::mailDeviceName(int deviceId)
{
    DeviceRecord device;
    // There is no fallback to the id as in deviceText, so callers must expect an empty name.
    if (CDevManager::GetInstance()->GetDeviceInfo(deviceId, device))
        return device.name;
    return QString();
}

QString EventTexts::disposeText(int dealresult)
{
    switch (dealresult) {
    case 1001: return tr("Disposed");
    case 1002: return tr("Ignored");
    case 100: return tr("Alarm Receipt");
    default: return tr("Not Receipt");
    }
}

QString EventTexts::categoryText(const EventDBInfo& record)
{
    EventPlanManage* plans = EventPlanManage::getInstance();
    QString text = plans->getEventTypeName(record.alarmtype);
    // Type 60 with subtype 61 gives two names; type 60 with subtype 60, or with subtype 12, gives
    // one.
    if (record.alarmsubtype != record.alarmtype && record.alarmsubtype > 50)
        text += QStringLiteral(" - ") + plans->getEventTypeName(record.alarmsubtype);
    return text;
}
