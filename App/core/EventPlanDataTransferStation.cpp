/*
 * Holds the alarm plan being edited, one record per channel key with one item per alarm type,
 * until it is saved to the alarm subscriptions. The setters work on the current channel and alarm
 * type: each takes a snapshot of the map, finds or creates the item in it, changes it and writes
 * the map back. The copy calls spread the current item over other channels or types. For a save,
 * prepareSave() builds separate copies, which go to AlarmSubscribeManage.
 */
#include "EventPlanDataTransferStation.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"

#include <algorithm>

namespace {
EventPlanDataTransferStation* instancePtr = nullptr;

EventPlanChannelData newRecord(int channelKey)
{
    // Device, channel and type come out of the key itself, so a new record agrees with its place
    // in the map.
    EventPlanChannelData record;
    CCommon::SplitChannelKey(channelKey, record.PDevice, record.WayNum, record.Type);
    record.State = -1;
    return record;
}

EventPlanItemPtr newItem(int alarmType)
{
    EventPlanItemPtr item = EventPlanItemPtr::create();
    item->AlarmType = alarmType;
    return item;
}

// A copy of its own: the subscription store and the editor never share an item.
EventPlanItemPtr copyOf(const EventPlanItem& item)
{
    return EventPlanItemPtr::create(item);
}

// Copies one setting of each given link onto the link of the same channel, if listed.
template <typename Apply>
void updateLinks(EventPlanItem& item, const QMap<ChannelKey, ChannelRecord>& given, Apply apply)
{
    // The key is built anew from each link's device, channel and style, so the keys of the given
    // map do not matter. Links the item does not have are skipped, not added.
    for (const ChannelRecord& link : given) {
        auto it = item.linkVideos.find(CCommon::MakeChannelKey(link.myDevice, link.waynum, link.style));
        if (it != item.linkVideos.end()) {
            apply(*it, link);
        }
    }
}

// first and last both belong to the range, and the head lies outside it: {50, 51, 63} puts 51 to
// 63 under head 50.
struct Family
{
    int head;
    int first;
    int last;
};
// The alarm types the plan pages offer, by group head.
constexpr Family kFamilies[] = {
    {50, 51, 63}, {75, 76, 83}, {100, 101, 110}, {150, 151, 153},
    {180, 181, 197}, {200, 201, 206}, {280, 281, 282},
};
}  // namespace

EventPlanDataTransferStation* EventPlanDataTransferStation::getInstance()
{
    if (!instancePtr) {
        instancePtr = new EventPlanDataTransferStation();
    }
    return instancePtr;
}

void EventPlanDataTransferStation::destroyInstance()
{
    delete instancePtr;
    // Cleared so that the next getInstance() builds a new object instead of returning the deleted
    // one.
    instancePtr = nullptr;
}

EventPlanDataTransferStation::~EventPlanDataTransferStation()
{
    QMutexLocker lock(&m_lock);
    m_planMap.clear();
}

void EventPlanDataTransferStation::setPlanMap(const QMap<int, EventPlanChannelData>& map)
{
    QMutexLocker lock(&m_lock);
    m_planMap = map;
}

QMap<int, EventPlanChannelData> EventPlanDataTransferStation::planMap()
{
    return snapshot();
}

void EventPlanDataTransferStation::clear()
{
    QMutexLocker lock(&m_lock);
    m_currentChannel = 0;
    m_currentAlarmType = 0;
    m_planMap.clear();
}

QMap<int, EventPlanChannelData> EventPlanDataTransferStation::snapshot()
{
    // The copied map still points to the same items, so a change to an existing item shows in
    // m_planMap before writeBack(). A new record or item gets there only through writeBack().
    QMutexLocker lock(&m_lock);
    return m_planMap;
}

void EventPlanDataTransferStation::writeBack(const QMap<int, EventPlanChannelData>& map)
{
    QMutexLocker lock(&m_lock);
    m_planMap = map;
}

EventPlanItemPtr EventPlanDataTransferStation::currentItem()
{
    // Gives null when the channel has no record or the record no item of this type; unlike
    // currentItemIn(), nothing is created.
    const QMap<int, EventPlanChannelData> map = snapshot();
    auto record = map.constFind(m_currentChannel);
    if (record == map.constEnd()) {
        return {};
    }
    return record->items.value(m_currentAlarmType);
}

EventPlanItemPtr EventPlanDataTransferStation::currentItemIn(QMap<int, EventPlanChannelData>& map)
{
    auto record = map.find(m_currentChannel);
    if (record == map.end()) {
        record = map.insert(m_currentChannel, newRecord(m_currentChannel));
    }
    // operator[] puts in a null pointer for an absent type. The reference lets newItem() fill that
    // very slot, so the map and the returned pointer share one item.
    EventPlanItemPtr& item = record->items[m_currentAlarmType];
    if (!item) {
        item = newItem(m_currentAlarmType);
    }
    return item;
}

void EventPlanDataTransferStation::setItemFlag(bool on, int field)
{
    QMap<int, EventPlanChannelData> map = snapshot();
    // The record and a default item are created before the field is looked at, so even an unknown
    // field leaves them in the plan.
    EventPlanItem& item = *currentItemIn(map);
    switch (field) {
    case FieldSubscribed: item.Subscribed = on; break;
    case FieldAlarmSound: item.AlarmSound = on; break;
    case FieldMapFlickering: item.MapFlickering = on; break;
    case FieldSendMail: item.SendMail = on; break;
    case FieldAlarmPop: item.AlarmPop = on; break;
    case FieldSaveRec: item.SaveRec = on; break;
    default: break;
    }
    writeBack(map);
}

void EventPlanDataTransferStation::setItemLevel(int level, int field)
{
    QMap<int, EventPlanChannelData> map = snapshot();
    EventPlanItem& item = *currentItemIn(map);
    if (field == FieldLevel) {
        item.AlarmLevel = level;
    }
    writeBack(map);
}

void EventPlanDataTransferStation::setItemTimes(const WeekSchedule& times, int field)
{
    QMap<int, EventPlanChannelData> map = snapshot();
    EventPlanItem& item = *currentItemIn(map);
    if (field == FieldTimes) {
        item.Times = times;
    }
    writeBack(map);
}

void EventPlanDataTransferStation::setItemLinks(const QMap<int, ChannelRecord>& links, int field)
{
    QMap<int, EventPlanChannelData> map = snapshot();
    EventPlanItem& item = *currentItemIn(map);
    switch (field) {
    // Replaces the whole set of links with their settings. The other cases change one setting of
    // links already present, so a newly linked channel has to arrive through this one first.
    case FieldLinksReplace: item.linkVideos = links; break;
    case FieldLinkLive:
        updateLinks(item, links, [](ChannelRecord& to, const ChannelRecord& from) { to.runFlagA = from.runFlagA; });
        break;
    case FieldLinkRecord:
        updateLinks(item, links, [](ChannelRecord& to, const ChannelRecord& from) { to.runFlagB = from.runFlagB; });
        break;
    case FieldLinkDuration:
        updateLinks(item, links, [](ChannelRecord& to, const ChannelRecord& from) { to.runValue = from.runValue; });
        break;
    default: break;
    }
    writeBack(map);
}

int EventPlanDataTransferStation::getSubscribedStates(QMap<int, bool>& states)
{
    const QMap<int, EventPlanChannelData> map = snapshot();
    auto record = map.constFind(m_currentChannel);
    if (record == map.constEnd()) {
        // -1 means no record; 1 means a record was found, even one without items. states is added
        // to and not cleared, so earlier entries for types the record lacks stay.
        return -1;
    }
    for (auto it = record->items.constBegin(); it != record->items.constEnd(); ++it) {
        if (it.value()) {
            states.insert(it.key(), it.value()->Subscribed);
        }
    }
    return 1;
}

void EventPlanDataTransferStation::copyToChannels(const QList<int>& channelKeys)
{
    QMap<int, EventPlanChannelData> map = snapshot();
    EventPlanItemPtr current = map.value(m_currentChannel).items.value(m_currentAlarmType);
    // Taken by value before the loop, so replacing the current channel's own item cannot disturb
    // it. Without a current item, a default one is spread.
    const EventPlanItem source = current ? *current : *newItem(m_currentAlarmType);
    QList<int> keys = channelKeys;
    std::sort(keys.begin(), keys.end());
    for (int key : keys) {
        auto record = map.find(key);
        if (record == map.end()) {
            record = map.insert(key, newRecord(key));
        }
        EventPlanItemPtr copy = copyOf(source);
        copy->AlarmType = m_currentAlarmType;
        // The targets become subscribed even when the source is not.
        copy->Subscribed = true;
        // A fresh item even for the current channel: the widgets that show the old one
        // keep a reference and are refreshed by the page.
        record->items.insert(m_currentAlarmType, copy);
    }
    writeBack(map);
}

void EventPlanDataTransferStation::copyToAlarmTypes(const QList<int>& alarmTypes)
{
    QMap<int, EventPlanChannelData> map = snapshot();
    auto record = map.find(m_currentChannel);
    if (record == map.end()) {
        // A channel on which nothing was set yet gets its record, as copying to channels
        // creates the records of its targets.
        record = map.insert(m_currentChannel, newRecord(m_currentChannel));
    }
    EventPlanItemPtr current = record->items.value(m_currentAlarmType);
    const EventPlanItem source = current ? *current : *newItem(m_currentAlarmType);
    // Types not listed keep their items: for 51 and 52 only those two slots are replaced.
    for (int type : alarmTypes) {
        EventPlanItemPtr copy = copyOf(source);
        copy->AlarmType = type;
        copy->Subscribed = true;
        record->items.insert(type, copy);
    }
    writeBack(map);
}

QList<SubscriptionSave> EventPlanDataTransferStation::prepareSave()
{
    const QMap<int, EventPlanChannelData> map = snapshot();
    CDevManager* registry = CDevManager::GetInstance();
    QList<SubscriptionSave> saves;
    saves.reserve(map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        SubscriptionSave save;
        int device = 0;
        int channel = 0;
        int type = 0;
        CCommon::SplitChannelKey(it.key(), device, channel, type);
        DeviceRecord deviceRecord;
        // A device the registry does not know is saved with group 0.
        save.group = registry->GetDeviceInfo(device, deviceRecord) ? deviceRecord.myGroup : 0;
        // The alarm filter reads committed items on Nexcore's thread without a lock while
        // the editor goes on changing its own: the store gets copies.
        save.record = it.value();
        // Written from the key over whatever the record held, so that both agree.
        save.record.PDevice = device;
        save.record.WayNum = channel;
        save.record.Type = type;
        // The non-const begin() detaches this record's item map, so the new pointers do not get
        // into the snapshot or m_planMap.
        for (auto item = save.record.items.begin(); item != save.record.items.end(); ++item) {
            if (item.value()) {
                item.value() = copyOf(*item.value());
            }
        }
        saves.append(save);
    }
    return saves;
}

bool EventPlanDataTransferStation::saveToSubscriptions(QList<int>* failedChannels)
{
    return AlarmSubscribeManage::getInstance()->saveSubscriptions(prepareSave(), failedChannels);
}

int EventPlanDataTransferStation::getMainAlarmType(int alarmType)
{
    // Head 1 has two ranges, while a row of kFamilies holds one, so it is handled here.
    if ((alarmType >= 2 && alarmType <= 5) || (alarmType >= 20 && alarmType <= 22)) {
        return 1;
    }
    for (const Family& family : kFamilies) {
        if (alarmType >= family.first && alarmType <= family.last) {
            return family.head;
        }
    }
    // A head is no member of its own family: 55 gives 50, but 50 itself, like 1 and 64, gives -1.
    // isMainAlarmType() is the test for heads.
    return -1;
}

bool EventPlanDataTransferStation::isMainAlarmType(int alarmType)
{
    if (alarmType == 1) {
        return true;
    }
    for (const Family& family : kFamilies) {
        if (alarmType == family.head) {
            return true;
        }
    }
    return false;
}
