#include "EventPlanManage.h"

#include "AlarmTypeTable.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "MessageCenter.h"
#include "eventplan/SqlEventPlanDatabase.h"

#include <QCoreApplication>

#include <cstring>

namespace {

EventPlanManage* instancePtr = nullptr;
// The disarm schedule lives for the whole run, all zero at start.
WeekSchedule g_disarmSchedule = WeekSchedule::allDisarmed();

// Alarm types that belong to a whole device rather than to one channel.
bool isDeviceLevelType(int alarmType)
{
    return alarmType == 20 || alarmType == 21 || alarmType == 22;
}

}  // namespace

EventPlanManage* EventPlanManage::getInstance()
{
    if (!instancePtr) {
        instancePtr = new EventPlanManage();
    }
    return instancePtr;
}

void EventPlanManage::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

EventPlanManage::EventPlanManage()
{
    loadAll();
    MessageCenter::getInstance()->registerDispatcher(this);
    CCommon::GetInstance()->ConnectNoticeReceiver(this, &EventPlanManage::onSlotReceiveNoticeFunc);
}

EventPlanManage::~EventPlanManage()
{
    if (MessageCenter::hasInstance())
        MessageCenter::getInstance()->unregisterDispatcher(this);
}

void EventPlanManage::loadAll()
{
    SqlEventPlanDatabase db;
    db.open();
    db.loadAll(m_tables);
    db.close();
}

void EventPlanManage::getDisarmSchedule(WeekSchedule& out) const
{
    out = g_disarmSchedule;
}

void EventPlanManage::setDisarmSchedule(const WeekSchedule& schedule)
{
    g_disarmSchedule = schedule;
}

void EventPlanManage::onSceneChanged(int, const QString&) {}

void EventPlanManage::onSlotReceiveNoticeFunc(void* notice)
{
    // Nothing to do with a general notice; the reference rule is kept all the same.
    if (auto* n = static_cast<DEVICENOTICE*>(notice)) {
        n->AddRef();
        n->Release();
    }
}

int EventPlanManage::planIdFor(int deviceId, int channel, int alarmType) const
{
    // The first binding decides, even when its plan is switched off. A device-offline alarm
    // matches every channel of its device.
    for (const EPChannelRecord& b : m_tables.bindings) {
        if (b.DeviceId == deviceId && b.AlarmType == alarmType && (alarmType == 22 || b.Num == channel))
            return b.parentSN;
    }
    return -1;
}

void EventPlanManage::dispatchMessage(DEVICENOTICE* notice)
{
    if (!notice)
        return;
    bool isNumber = false;
    const int deviceId = notice->strDevId.toInt(&isNumber, 10);
    if (!isNumber)
        return;
    const int planId = planIdFor(deviceId, notice->nChannel, notice->nSubId);
    if (planId == -1)
        return;
    const EventPlanRecord* plan = nullptr;
    for (const EventPlanRecord& p : m_tables.plans) {
        if (p.ID != planId)
            continue;
        if (p.Active == 0)
            return;
        plan = &p;  // the last row with the id counts
    }
    if (!plan)
        return;
    WeekSchedule schedule;
    static_assert(sizeof schedule.quarters == sizeof plan->Time, "one schedule layout");
    std::memcpy(schedule.quarters, plan->Time, sizeof schedule.quarters);
    // The alarm's own date decides the weekday, not the computer's.
    if (!schedule.isArmedAt(notice->strTime))
        return;
    runDecoderLinks(planId);
    runTvWallLinks(planId);
}

void EventPlanManage::fillNames()
{
    size_t count = 0;
    const AlarmTypeName* names = alarmTypeNames(count);
    for (size_t i = 0; i < count; ++i) {
        m_typeNames.insert(names[i].code, tr(names[i].name));
    }
}

QString EventPlanManage::getEventTypeName(int alarmType)
{
    if (m_typeNames.isEmpty()) {
        fillNames();
    }
    auto it = m_typeNames.constFind(alarmType);
    if (it != m_typeNames.constEnd()) {
        return *it;
    }
    return tr("N/A");
}

QString EventPlanManage::getEventIcon(int alarmType, int alarmLevel) const
{
    QString base;
    switch (alarmType) {
    case 2:
    case 200:
        base = QStringLiteral(":/event/vlost");
        break;
    case 3:
        base = QStringLiteral(":/event/mdetect");
        break;
    case 5:
        base = QStringLiteral(":/event/outalarm");
        break;
    case 20:
        base = QStringLiteral(":/event/diskfull");
        break;
    case 21:
        base = QStringLiteral(":/event/diskerror");
        break;
    case 22:
        base = QStringLiteral(":/event/disconnect");
        break;
    case 50:
    case 75:
    case 100:
        base = QStringLiteral(":/event/atm");
        break;
    case 150:
        base = QStringLiteral(":/event/face");
        break;
    case 180:
        base = QStringLiteral(":/event/bound");
        break;
    default:
        base = QStringLiteral(":/event/event");
        break;
    }
    switch (alarmLevel) {
    case 2:
        return base + QStringLiteral("-yellow-small");
    case 3:
        return base + QStringLiteral("-orange-small");
    case 4:
        return base + QStringLiteral("-red-small");
    default:
        return base + QStringLiteral("-green-small");
    }
}

int EventPlanManage::getParentEventType(int alarmType)
{
    struct Family
    {
        int first;
        int last;
        int head;
    };
    static const Family kFamilies[] = {
        {2, 49, 1},     {51, 74, 50},   {76, 99, 75},   {101, 149, 100},
        {151, 179, 150}, {181, 199, 180}, {201, 206, 200}, {281, 282, 280},
    };
    for (const Family& family : kFamilies) {
        if (alarmType >= family.first && alarmType <= family.last) {
            return family.head;
        }
    }
    return 0;
}

QString EventPlanManage::getChannelDescription(int deviceId, int channel, int alarmType)
{
    // "Out Alarm" comes from an alarm input, every other type from a video channel.
    const int channelType = alarmType == 5 ? 2 : 1;
    QString text;
    CDevManager* registry = CDevManager::GetInstance();
    if (isDeviceLevelType(alarmType)) {
        DeviceRecord device;
        if (registry->GetDeviceInfo(deviceId, device)) {
            text = device.name;
        }
    } else {
        ChannelRecord record;
        if (registry->GetChannelInfo(deviceId, channel, channelType, record)) {
            text = record.name;
        }
    }
    if (text.isEmpty()) {
        return tr("channel not exists!");
    }
    return text;
}
