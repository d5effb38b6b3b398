/*
 * Sets up and takes down the program singletons that the event tests share, and gives the tests
 * short ways to feed and inspect them. prepareProgram has to run first, and the folder it returns
 * goes back to releaseProgram, which deletes it after the singletons are gone. Alarms enter either
 * as notices through the message centre or as rows through the database layer, and sqlite reads
 * the stored rows back through a separate process.
 */
#include "EventTestSupport.h"

#include "support/ShellTestSupport.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "DatabaseFolder.h"
#include "DeviceNotice.h"
#include "EventPlanRecords.h"
#include "FacadeAlarmNotifier.h"
#include "MessageCenter.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "alarm/SqlEventDatabase.h"
#include "basedata/BaseDataDatabase.h"

#include <QDir>
#include <QTemporaryDir>

namespace eventtest {

namespace {
// Owned here from prepareProgram to releaseProgram; the alarm database is only lent the pointer.
FacadeAlarmNotifier* g_notifier = nullptr;
}

QTemporaryDir* prepareProgram()
{
    QTemporaryDir* folder = shelltest::makeMainWindowFolder();
    CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), 16383);
    BaseDataDatabase::instance()->open(QDir(folder->path()).filePath(QStringLiteral("basedata.db")));
    g_notifier = new FacadeAlarmNotifier;
    SqlEventDatabase::instance()->setChangeNotifier(g_notifier);
    return folder;
}

void releaseProgram(QTemporaryDir* folder)
{
    // Unhooked before the delete, so that the alarm database is not left with a pointer to a freed
    // notifier.
    SqlEventDatabase::instance()->setChangeNotifier(nullptr);
    delete g_notifier;
    g_notifier = nullptr;
    MessageCenter::destroyInstance();
    SqlEventDatabase::release();
    // The log database opens on first use in the folder of that moment; a suite that comes
    // after this one has a folder of its own.
    SqlLogDatabase::release();
    AlarmSubscribeManage::destroyInstance();
    BaseDataDatabase::release();
    CCommon::DestroyInstance();
    delete folder;
}

DEVICENOTICE* makeNotice(int deviceId, int channel, int alarmType, const QString& picture, int extraValue,
                         const QString& time)
{
    auto* n = new DEVICENOTICE;
    n->AddRef(); // the maker's reference, released by the caller
    n->nMsgId = picture.isEmpty() ? 801 : 804;
    n->strDevId = QString::number(deviceId);
    n->nChannel = channel;
    n->nSubId = alarmType;
    n->nResult = 1;
    n->strTime = time;
    n->strExtra = picture;
    n->nAux = extraValue;
    return n;
}

void dispatch(int deviceId, int channel, int alarmType, const QString& picture, int extraValue, const QString& time)
{
    DEVICENOTICE* n = makeNotice(deviceId, channel, alarmType, picture, extraValue, time);
    MessageCenter::getInstance()->dispatchAlarmMessage(n);
    n->Release();
}

void subscribe(int deviceId, int channel, int alarmType, int level, bool popup)
{
    EventPlanChannelData data;
    data.PDevice = deviceId;
    data.WayNum = channel;
    data.Type = 1;
    data.State = 1;
    QList<EventPlanChannelData> existing;
    AlarmSubscribeManage::getInstance()->getChannelSubscriptions(existing, 1, deviceId, channel, 1);
    // Starts from the items already stored for the channel, so subscribing type 3 and then type 5
    // saves both; without this the second save would carry type 5 alone.
    if (!existing.isEmpty())
        data.items = existing.first().items;
    auto item = EventPlanItemPtr::create();
    item->AlarmType = alarmType;
    item->Subscribed = true;
    item->AlarmLevel = level;
    item->AlarmPop = popup;
    data.items.insert(alarmType, item);
    AlarmSubscribeManage::getInstance()->saveSubscription(1, data);
}

QString alarmDatabase()
{
    return DatabaseFolder::resolve(QStringLiteral("db_alarm.db"));
}

QStringList sqlite(const QString& sql)
{
    const QString out = shelltest::runTool(QStringLiteral("sqlite3"), {alarmDatabase(), sql});
    // Skipping empty parts drops the piece after the last newline, so a statement without output,
    // such as a delete, gives an empty list.
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

EventDBInfo storeAlarm(int deviceId, int channel, int type, int level, const QString& time, int marked, int favorate)
{
    EventDBInfo r;
    r.dev = deviceId;
    r.chan = channel;
    r.alarmtype = r.alarmsubtype = type;
    r.alarmlevel = level;
    SqlRecordText::copy(r.alarmtime, time);
    // The batch points at r itself, so the id assigned on insert reaches the returned copy and the
    // update below can address the row.
    QList<EventDBInfo*> batch{&r};
    SqlEventDatabase::instance()->addAlarms(batch);
    if (marked || favorate) {
        r.marked = marked;
        r.favorate = favorate;
        SqlEventDatabase::instance()->updateAlarm(&r, false);
    }
    return r;
}

} // namespace eventtest
