#include "MessageCenter.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "CoreServices.h"
#include "DealOperations.h"
#include "DeviceNotice.h"
#include "EventPlanManage.h"
#include "MessageDispatcher.h"
#include "OPDealWith.h"
#include "basedata/BaseDataDatabase.h"

#include <cstring>

namespace {

MessageCenter* instancePtr = nullptr;

}  // namespace

MessageCenter* MessageCenter::getInstance()
{
    if (!instancePtr) {
        instancePtr = new MessageCenter();
    }
    return instancePtr;
}

bool MessageCenter::hasInstance()
{
    return instancePtr != nullptr;
}

void MessageCenter::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

MessageCenter::MessageCenter()
{
    connect(&dispatchTimer, &QTimer::timeout, this, &MessageCenter::onSlotDispatchAlarmMessage);
    // The registry skips the alarms of a device whose alarm data it deletes.
    coreServices().setIgnoredDevice = [](int deviceId) {
        if (instancePtr) {
            instancePtr->setIgnoredDevice(deviceId);
        }
    };
}

MessageCenter::~MessageCenter()
{
    coreServices().setIgnoredDevice = nullptr;
    if (dispatchTimer.isActive()) {
        dispatchTimer.stop();
    }
    QMutexLocker lock(&dispatcherLock);
    dispatchers.clear();
}

void MessageCenter::start()
{
    if (!dispatchTimer.isActive()) {
        dispatchTimer.start(1000);
    }
}

void MessageCenter::registerDispatcher(MessageDispatcher* dispatcher)
{
    if (!dispatcher) {
        return;
    }
    QMutexLocker lock(&dispatcherLock);
    dispatchers.append(dispatcher);
}

void MessageCenter::unregisterDispatcher(MessageDispatcher* dispatcher)
{
    if (!dispatcher) {
        return;
    }
    QMutexLocker lock(&dispatcherLock);
    dispatchers.removeAll(dispatcher);
}

int MessageCenter::dispatcherCount()
{
    QMutexLocker lock(&dispatcherLock);
    return dispatchers.size();
}

void MessageCenter::setIgnoredDevice(int deviceId)
{
    QMutexLocker lock(&dispatcherLock);
    ignoredDevice = deviceId;
}

void MessageCenter::setSoundEnabled(bool enabled)
{
    soundEnabled = enabled;
}

bool MessageCenter::isSoundEnabled() const
{
    return soundEnabled;
}

void MessageCenter::setPopupEnabled(bool enabled)
{
    popupEnabled = enabled;
}

bool MessageCenter::isPopupEnabled() const
{
    return popupEnabled;
}

void MessageCenter::onSlotDispatchAlarmMessage()
{
    QList<DEVICENOTICE*> notices;
    CCommon::GetInstance()->TakeAlarmNotices(notices);
    if (notices.isEmpty()) {
        return;
    }
    for (DEVICENOTICE* notice : notices) {
        // While a configuration import runs the alarms go unhandled.
        if (!CCommon::GetInstance()->IsConfigImporting()) {
            dispatchAlarmMessage(notice);
        }
        notice->Release();  // the maker's reference; a dispatcher that kept it has its own
    }
}

void MessageCenter::dispatchAlarmMessage(DEVICENOTICE* notice)
{
    if (!notice) {
        return;
    }
    const int deviceId = notice->strDevId.toInt();
    if (deviceId == ignoredDevice) {
        return;
    }

    int level = 0;
    bool popup = false;
    bool mail = false;
    bool mapFlash = false;
    bool sound = false;
    AlarmSubscribeManage::getInstance()->isAlarmSubscribed(notice->nSubId, deviceId, notice->nChannel, level, popup,
                                                           mail, mapFlash, sound);

    // The dispatchers are called outside the lock, so that one may register or unregister
    // dispatchers (itself included) from inside its call. One that has been unregistered
    // in the meantime is not called any more.
    QList<MessageDispatcher*> snapshot;
    {
        QMutexLocker lock(&dispatcherLock);
        snapshot = dispatchers;
    }
    for (MessageDispatcher* dispatcher : snapshot) {
        {
            QMutexLocker lock(&dispatcherLock);
            if (!dispatchers.contains(dispatcher)) {
                continue;
            }
        }
        dispatcher->dispatchMessage(notice);
    }

    if (!sound && !mail) {
        return;
    }
    const QString typeName = EventPlanManage::getInstance()->getEventTypeName(notice->nSubId);
    if (sound) {
        OPDealWith::getInstance()->addOperation(
            new SpeechOperation(speechText(notice->nChannel, notice->strDevId, typeName)));
    }
    if (mail) {
        queueMail(notice, deviceId, typeName);
    }
}

void MessageCenter::queueMail(DEVICENOTICE* notice, int deviceId, const QString& typeName)
{
    auto* operation = new MailOperation();
    if (!BaseDataDatabase::instance()->getEmailConfig(operation->config)) {
        delete operation;  // no mail settings: no mail
        return;
    }
    operation->receivers.append(QString::fromLocal8Bit(
        operation->config.mailReceiver, static_cast<int>(strnlen(operation->config.mailReceiver,
                                                                  sizeof(operation->config.mailReceiver)))));

    // The channel's own name while the device is online and has one, else its number.
    QString channelLabel = QString::number(notice->nChannel);
    QString deviceName;
    DeviceRecord device;
    if (CDevManager::GetInstance()->GetDeviceInfo(deviceId, device)) {
        deviceName = device.name;
        const int slot = notice->nChannel - 1;
        if (device.loginState == 1 && slot >= 0 && slot < 256) {
            const char* name = device.channelNames[slot];
            const int length = static_cast<int>(strnlen(name, sizeof(device.channelNames[slot])));
            if (length > 0) {
                channelLabel = QString::fromLocal8Bit(name, length);
            }
        }
    }

    operation->subject = mailSubject(typeName);
    operation->text = mailBody(channelLabel, deviceName, typeName);
    operation->picturePath = QString::fromUtf8(notice->strExtra.toLocal8Bit());
    OPDealWith::getInstance()->addOperation(operation);
}

QString MessageCenter::speechText(int channel, const QString& deviceId, const QString& typeName)
{
    return tr("the") + QString::number(channel) + tr("channel of the") + deviceId +
           tr("device, triggering an alarm of") + typeName;
}

QString MessageCenter::mailSubject(const QString& typeName)
{
    return tr("Alarm: ") + typeName + tr("is triggered");
}

QString MessageCenter::mailBody(const QString& channelLabel, const QString& deviceName, const QString& typeName)
{
    return tr("You have receiverd an alarm message from the ") + channelLabel + tr(" channel of the ") + deviceName +
           tr(" device, triggering an alarm of ") + typeName;
}
