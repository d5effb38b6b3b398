/*
 * Connects the widget library's smaller interfaces to the program's singletons, converting records
 * in both directions. Plan views are read from and changed in CCommon, while PlanViewStoreAdapter
 * changes the database table alone. The two kinds of change are separate calls, and neither
 * triggers the other here. Facade signals are re-emitted unchanged through PlanViewSource.
 */
#include "SmallAdapters.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "planview/PlanViewDatabase.h"

namespace {

// The one difference in naming is switchValue in the core against switchState in the library. A
// field added to the records must be added here and in toCore(), or an edit sent back would lose
// it.
PlanViewInfo toWidget(const PlanViewRecord& in)
{
    PlanViewInfo out;
    out.id = in.id;
    out.planviewId = in.planviewId;
    out.name = in.name;
    out.wndNum = in.wndNum;
    out.switchState = in.switchValue;
    out.demo = in.demo;
    out.cuspid = in.cuspid;
    out.tvSN = in.tvSN;
    return out;
}

PlanViewRecord toCore(const PlanViewInfo& in)
{
    PlanViewRecord out;
    out.id = in.id;
    out.planviewId = in.planviewId;
    out.name = in.name;
    out.wndNum = in.wndNum;
    out.switchValue = in.switchState;
    out.demo = in.demo;
    out.cuspid = in.cuspid;
    out.tvSN = in.tvSN;
    return out;
}

} // namespace

int SettingsAdapter::sysLang() const
{
    return GlobalDataCenter::getInstance()->getSysLang();
}

int SettingsAdapter::playProfile() const
{
    return GlobalDataCenter::getInstance()->getPlayProfile();
}

QList<svc::ChannelRecord> AlarmLinksAdapter::linkVideos(int alarmType, int deviceId, int channel) const
{
    // The manager fills a list of core records; with no links it stays empty and so does the
    // result.
    QList<ChannelRecord> links;
    AlarmSubscribeManage::getInstance()->getLinkVideos(alarmType, deviceId, channel, links);
    QList<svc::ChannelRecord> out;
    for (const ChannelRecord& link : links) {
        svc::ChannelRecord record;
        record.myGroup = link.myGroup;
        record.name = link.name;
        record.myDevice = link.myDevice;
        record.waynum = link.waynum;
        record.style = link.style;
        record.runFlagA = link.runFlagA;
        record.runFlagB = link.runFlagB;
        record.runValue = link.runValue;
        out.append(record);
    }
    return out;
}

PlanViewSourceAdapter::PlanViewSourceAdapter(QObject* parent) : PlanViewSource(parent)
{
    // The facade is the sender and this object the receiver, so destroying the adapter ends the
    // forwarding.
    CCommon* facade = CCommon::GetInstance();
    connect(facade, &CCommon::delPlanViewSignal, this, &PlanViewSource::delPlanViewSignal);
    connect(facade, &CCommon::addNewViewSuccessSignal, this, &PlanViewSource::addNewViewSuccessSignal);
    connect(facade, &CCommon::modifyPlanviewSuccessSignal, this, &PlanViewSource::modifyPlanviewSuccessSignal);
    connect(facade, &CCommon::planviewCheckStateSignal, this, &PlanViewSource::planviewCheckStateSignal);
    connect(facade, &CCommon::signalTvWallEnable, this, &PlanViewSource::signalTvWallEnable);
}

QList<PlanViewInfo> PlanViewSourceAdapter::planViewList() const
{
    // The facade hands out pointers that this method deletes. Each record is therefore converted
    // to a value before qDeleteAll() runs, and nothing returned refers to them.
    QList<PlanViewRecord*> records;
    CCommon::GetInstance()->GetPlanViewList(records);
    QList<PlanViewInfo> out;
    for (PlanViewRecord* record : records)
        out.append(toWidget(*record));
    qDeleteAll(records);
    return out;
}

bool PlanViewSourceAdapter::planViewById(int planviewId, PlanViewInfo& out) const
{
    PlanViewRecord record;
    // The lookup's outcome is read from the record itself: -1 is planted first, and only a filled
    // record carries the requested id. Asking for 7 and finding nothing leaves -1, which differs
    // from 7, so the method returns false with out untouched.
    record.planviewId = -1;
    CCommon::GetInstance()->GetPlanViewById(planviewId, record);
    if (record.planviewId != planviewId)
        return false;
    out = toWidget(record);
    return true;
}

void PlanViewSourceAdapter::modifyPlanView(int planviewId, const PlanViewInfo& rec)
{
    CCommon::GetInstance()->ModifyPlanView(planviewId, toCore(rec));
}

void PlanViewStoreAdapter::modifyStoredPlanView(int planviewId, const PlanViewInfo& rec)
{
    PlanViewDatabase::instance()->modifyPlanView(planviewId, toCore(rec));
}
