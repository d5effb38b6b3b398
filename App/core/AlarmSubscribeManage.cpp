#include "AlarmSubscribeManage.h"
#include "TableNames.h"

#include "CCommon.h"
#include "CoreServices.h"
#include "DatabaseFolder.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "SubscriptionRowWriter.h"

#include <QAtomicInt>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

const char* const kConnectionName = "ASS";
const char* const kFileName = "db_subscribe.db";

const TableNames::TableText kCreateTables[] = {
    {TableNames::AlarmSubscribe, "create table if not exists %1(PGroup INT,PDevice INT,State INT,WayNum INT,Type INT)"},
    {TableNames::AlarmParameter,
     "create table if not exists %1(PGroup INT,PDevice INT,ChanID INT,AlarmType INT,Times BLOB,"
     "Subscribed INT,AlarmSound INT,MapFlickering INT,SendMail INT,AlarmPop INT,SavaRec INT,AlarmLevel INT)"},
    {TableNames::LinkVideo,
     "create table if not exists %1(BelongChanID INT,BelongAlarmType INT,ChanID INT,PGroup INT,"
     "EnableLive INT,EnableRec INT,recTime INT)"},
};

const char* const kCreateIndexes[] = {
    // Every save, removal and load looks rows up by channel: without these each lookup
    // reads the whole table, and a save of a thousand channels reads it a thousand times.
    "create index if not exists AlarmSubscribeByChannel on AlarmSubscribe(PDevice,WayNum)",
    "create index if not exists AlarmParameterByChannel on AlarmParameter(ChanID,PGroup)",
    "create index if not exists LinkVideoByOwner on LinkVideo(BelongChanID,BelongAlarmType)",
};

// Names the connections that batch saves open on their own threads.
QAtomicInt batchConnections;

// The store and the lock that keeps it alive while the filter runs on Nexcore's thread:
// the filter holds the lock for reading, the destruction takes it for writing.
AlarmSubscribeManage* instancePtr = nullptr;
QReadWriteLock& instanceLock()
{
    static QReadWriteLock lock;
    return lock;
}

// Alarms the client always takes, whatever is subscribed: the disk and offline states of
// a device and the face-recognition results.
bool isAlwaysAccepted(int alarmType)
{
    switch (alarmType) {
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 151:
    case 153:
    case 155:
        return true;
    default:
        return false;
    }
}

// "Out Alarm" comes from an alarm input, every other alarm from a video channel.
int channelTypeOf(int alarmType)
{
    return alarmType == 5 ? 2 : 1;
}

bool filterHook(int deviceId, int channel, int alarmType, const QString& time)
{
    QReadLocker lock(&instanceLock());
    if (!instancePtr) {
        return true;  // the store is gone at shut-down; nothing is decided any more
    }
    return instancePtr->filterAlarm(deviceId, channel, alarmType, time);
}

void dropDeviceHook(int deviceId)
{
    QReadLocker lock(&instanceLock());
    if (instancePtr) {
        instancePtr->removeDevice(deviceId);
    }
}

void dropGroupHook(int groupId)
{
    QReadLocker lock(&instanceLock());
    if (instancePtr) {
        instancePtr->removeSubscription(groupId, 0, 0, 0);
    }
}

// Alarms that go on since before the change are asked about again (the facade keeps them).
void subscriptionsChanged()
{
    const auto& changed = coreServices().subscriptionsChanged;
    if (changed) {
        changed();
    }
}

EventPlanItemPtr copyItem(const EventPlanItem& item)
{
    return EventPlanItemPtr::create(item);
}

}  // namespace

// ---- lifetime -------------------------------------------------------------------------------

AlarmSubscribeManage* AlarmSubscribeManage::getInstance()
{
    {
        QReadLocker lock(&instanceLock());
        if (instancePtr) {
            return instancePtr;
        }
    }
    auto* created = new AlarmSubscribeManage();
    {
        QWriteLocker lock(&instanceLock());
        instancePtr = created;
    }
    CoreServices& services = coreServices();
    services.filterAlarm = filterHook;
    services.dropDeviceSubscriptions = dropDeviceHook;
    services.dropGroupSubscriptions = dropGroupHook;
    return created;
}

void AlarmSubscribeManage::destroyInstance()
{
    AlarmSubscribeManage* doomed = nullptr;
    {
        QWriteLocker lock(&instanceLock());
        doomed = instancePtr;
        instancePtr = nullptr;
    }
    delete doomed;
}

AlarmSubscribeManage::AlarmSubscribeManage()
{
    openAndLoad();
}

AlarmSubscribeManage::~AlarmSubscribeManage()
{
    if (m_database.isOpen()) {
        m_database.close();
    }
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QString::fromLatin1(kConnectionName));
}

void AlarmSubscribeManage::openAndLoad()
{
    EventPlanDataTransferStation::getInstance();
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(kConnectionName));
    m_database.setDatabaseName(DatabaseFolder::resolve(QString::fromLatin1(kFileName)));
    if (!m_database.isOpen()) {
        if (m_database.open()) {
            runCreateStatements();
        } else {
            qDebug().noquote() << QStringLiteral("AlarmSubscribe: %1 cannot be opened: %2")
                                      .arg(QString::fromLatin1(kFileName), m_database.lastError().text());
        }
    }
    loadAll();
}

bool AlarmSubscribeManage::runCreateStatements()
{
    // One transaction: the file is synced once at start-up, not once per table and index.
    const bool inTransaction = m_database.transaction();
    QStringList statements;
    for (const TableNames::TableText& table : kCreateTables)
        statements << TableNames::createStatement(table);
    for (const char* index : kCreateIndexes)
        statements << QString::fromLatin1(index);
    for (const QString& statement : statements) {
        QSqlQuery query(m_database);
        if (!query.exec(statement)) {
            qDebug().noquote() << QStringLiteral("AlarmSubscribe: create failed: ") + query.lastError().text();
            if (inTransaction) {
                m_database.rollback();
            }
            return false;
        }
    }
    return !inTransaction || m_database.commit();
}

int AlarmSubscribeManage::createTables()
{
    if (m_database.isOpen()) {
        return 0;
    }
    if (!m_database.open()) {
        return 1;
    }
    return runCreateStatements() ? 0 : -1;
}

void AlarmSubscribeManage::closeDatabase()
{
    if (m_database.isOpen()) {
        m_database.close();
    }
}

// ---- loading --------------------------------------------------------------------------------

void AlarmSubscribeManage::loadAll()
{
    QWriteLocker lock(&m_mapLock);
    if (!m_database.isOpen()) {
        return;
    }
    QSqlQuery channels(m_database);
    channels.setForwardOnly(true);
    if (!channels.exec(QStringLiteral("select * from AlarmSubscribe"))) {
        return;
    }
    while (channels.next()) {
        const int group = channels.value(0).toInt();
        EventPlanChannelData record;
        record.PDevice = channels.value(1).toInt();
        record.State = channels.value(2).toInt();
        record.WayNum = channels.value(3).toInt();
        record.Type = channels.value(4).toInt();
        const int key = CCommon::MakeChannelKey(record.PDevice, record.WayNum, record.Type);
        QMap<ChannelKey, EventPlanChannelData>& groupMap = m_subscriptions[group];

        QSqlQuery items(m_database);
        items.setForwardOnly(true);
        items.prepare(QStringLiteral("SELECT * FROM AlarmParameter where PGroup=? and ChanID=?"));
        items.addBindValue(group);
        items.addBindValue(key);
        if (items.exec()) {
            while (items.next()) {
                auto item = EventPlanItemPtr::create();
                item->AlarmType = items.value(3).toInt();
                // A shorter schedule leaves the remaining quarter-hours armed.
                const QByteArray times = items.value(4).toByteArray();
                std::memcpy(item->Times.quarters, times.constData(),
                            std::min<size_t>(static_cast<size_t>(times.size()), sizeof(item->Times.quarters)));
                item->Subscribed = items.value(5).toInt() != 0;
                item->AlarmSound = items.value(6).toInt() != 0;
                item->MapFlickering = items.value(7).toInt() != 0;
                item->SendMail = items.value(8).toInt() != 0;
                item->AlarmPop = items.value(9).toInt() != 0;
                item->SaveRec = items.value(10).toInt() != 0;
                item->AlarmLevel = items.value(11).toInt();

                QSqlQuery links(m_database);
                links.setForwardOnly(true);
                links.prepare(QStringLiteral("SELECT * FROM LinkVideo where BelongChanID=? and BelongAlarmType=?"));
                links.addBindValue(key);
                links.addBindValue(item->AlarmType);
                if (links.exec()) {
                    while (links.next()) {
                        const int linkKey = links.value(2).toInt();
                        ChannelRecord link;
                        CCommon::SplitChannelKey(linkKey, link.myDevice, link.waynum, link.style);
                        link.myGroup = links.value(3).toInt();
                        link.runFlagA = links.value(4).toInt() != 0;
                        link.runFlagB = links.value(5).toInt() != 0;
                        link.runValue = links.value(6).toInt();
                        item->linkVideos.insert(linkKey, link);
                    }
                }
                record.items.insert(item->AlarmType, item);
            }
        }
        groupMap.insert(key, record);
    }
}

// ---- questions ------------------------------------------------------------------------------

bool AlarmSubscribeManage::filterAlarm(int deviceId, int channel, int alarmType, const QString& time)
{
    if (isAlwaysAccepted(alarmType)) {
        return true;
    }
    QList<EventPlanChannelData> records;
    getChannelSubscriptions(records, 0, deviceId, channel, channelTypeOf(alarmType));
    if (records.isEmpty()) {
        return false;
    }
    const int parent = EventPlanManage::getParentEventType(alarmType);
    const int quarter = WeekSchedule::quarterIndex(time);
    // The copies share their items, which are never changed in place, so they are read
    // without the map lock.
    for (const EventPlanChannelData& record : records) {
        const EventPlanItemPtr exact = record.items.value(alarmType);
        if (exact) {
            if (!exact->Subscribed) {
                continue;  // refused for this record; its family entry is not asked
            }
            if (exact->Times.isArmed(quarter)) {
                return true;
            }
        }
        const EventPlanItemPtr family = record.items.value(parent);
        if (family && family->Subscribed && family->Times.isArmed(quarter)) {
            return true;
        }
    }
    return false;
}

void AlarmSubscribeManage::getChannelSubscriptions(QList<EventPlanChannelData>& out, int group, int deviceId,
                                                   int channel, int channelType)
{
    const int key = CCommon::MakeChannelKey(deviceId, channel, channelType);
    QReadLocker lock(&m_mapLock);
    if (group < 1) {
        for (const QMap<ChannelKey, EventPlanChannelData>& groupMap : m_subscriptions) {
            auto it = groupMap.constFind(key);
            if (it != groupMap.constEnd()) {
                out.append(*it);
            }
        }
        return;
    }
    auto groupIt = m_subscriptions.constFind(group);
    if (groupIt == m_subscriptions.constEnd()) {
        return;
    }
    auto it = groupIt->constFind(key);
    if (it != groupIt->constEnd()) {
        out.append(*it);
    }
}

void AlarmSubscribeManage::forEachSubscribedItem(int alarmType, int deviceId, int channel,
                                                 const std::function<void(const EventPlanItem&)>& visit)
{
    const int key = CCommon::MakeChannelKey(deviceId, channel, channelTypeOf(alarmType));
    QReadLocker lock(&m_mapLock);
    for (const QMap<ChannelKey, EventPlanChannelData>& groupMap : m_subscriptions) {
        auto it = groupMap.constFind(key);
        if (it == groupMap.constEnd()) {
            continue;
        }
        const EventPlanItemPtr item = it->items.value(alarmType);
        if (!item) {
            continue;
        }
        visit(*item);
    }
}

void AlarmSubscribeManage::isAlarmSubscribed(int alarmType, int deviceId, int channel, int& level, bool& popup,
                                             bool& mail, bool& mapFlash, bool& sound)
{
    forEachSubscribedItem(alarmType, deviceId, channel, [&](const EventPlanItem& item) {
        level = item.AlarmLevel;
        popup = item.AlarmPop;
        mail = item.SendMail;
        mapFlash = item.MapFlickering;
        sound = item.AlarmSound;
    });
}

void AlarmSubscribeManage::getLinkVideos(int alarmType, int deviceId, int channel, QList<ChannelRecord>& out)
{
    forEachSubscribedItem(alarmType, deviceId, channel, [&](const EventPlanItem& item) {
        for (const ChannelRecord& link : item.linkVideos) {
            out.append(link);
        }
    });
}

void AlarmSubscribeManage::publishToEditor()
{
    QMap<ChannelKey, EventPlanChannelData> result;
    {
        QReadLocker lock(&m_mapLock);
        for (const QMap<ChannelKey, EventPlanChannelData>& groupMap : m_subscriptions) {
            for (auto it = groupMap.constBegin(); it != groupMap.constEnd(); ++it) {
                EventPlanChannelData copy;
                CCommon::SplitChannelKey(it.key(), copy.PDevice, copy.WayNum, copy.Type);
                copy.State = -1;
                for (auto item = it->items.constBegin(); item != it->items.constEnd(); ++item) {
                    if (item.value()) {
                        copy.items.insert(item.key(), copyItem(*item.value()));
                    }
                }
                result.insert(it.key(), copy);  // a later group replaces an earlier one
            }
        }
    }
    EventPlanDataTransferStation::getInstance()->setPlanMap(result);
}

// ---- changes --------------------------------------------------------------------------------

bool AlarmSubscribeManage::saveSubscription(int group, EventPlanChannelData record)
{
    const int key = CCommon::MakeChannelKey(record.PDevice, record.WayNum, record.Type);
    if (key == 0) {
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: a subscription without a channel is not saved");
        return false;
    }
    {
        QWriteLocker lock(&m_mapLock);
        m_subscriptions[group].insert(key, record);
    }
    subscriptionsChanged();
    // The old rows go and the new ones come in the same transaction, so a failing insert
    // leaves the stored configuration as it was.
    return inTransaction(QStringLiteral("save"), [&] {
        SubscriptionRowWriter writer(m_database);
        return writer.isReady() && writeRows(writer, group, record, key);
    });
}

bool AlarmSubscribeManage::writeRows(SubscriptionRowWriter& writer, int group,
                                              const EventPlanChannelData& record, ChannelKey key)
{
    // Removing the key's links takes other groups' links of the same channel along: they
    // are written again from memory before this group's own rows go in.
    return writer.deleteChannel(group, record, key) && keepOtherGroupsLinks(writer, group, {key}) &&
           writer.insertChannel(group, record, key);
}

bool AlarmSubscribeManage::saveSubscriptions(const QList<SubscriptionSave>& saves, QList<ChannelKey>* failedKeys,
                                             const SaveProgress& progress)
{
    QList<int> failed;
    {
        QWriteLocker lock(&m_mapLock);
        for (const SubscriptionSave& save : saves) {
            const int key = CCommon::MakeChannelKey(save.record.PDevice, save.record.WayNum, save.record.Type);
            if (key != 0) {
                m_subscriptions[save.group].insert(key, save.record);
            }
        }
    }
    // Memory is what the filter reads: the save counts from here on, whatever the file does.
    subscriptionsChanged();
    bool allWritten = false;
    {
        QMutexLocker lock(&m_writeLock);
        if (!m_database.isOpen()) {
            qDebug().noquote() << QStringLiteral("AlarmSubscribe: save kept in memory only, the file is not open");
        } else {
            // A connection belongs to the thread that opened it: the save runs on a worker,
            // so it opens its own to the same file.
            const QString name = QStringLiteral("ASS-batch-%1").arg(batchConnections.fetchAndAddRelaxed(1));
            {
                QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                database.setDatabaseName(m_database.databaseName());
                database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
                if (database.open()) {
                    allWritten = writeBatch(database, saves, failed, progress);
                    database.close();
                } else {
                    qDebug().noquote() << QStringLiteral("AlarmSubscribe: save not stored, the file cannot be opened: ")
                                              + database.lastError().text();
                }
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (!allWritten && failed.isEmpty()) {
        for (const SubscriptionSave& save : saves) {
            failed.append(CCommon::MakeChannelKey(save.record.PDevice, save.record.WayNum, save.record.Type));
        }
    }
    if (failedKeys) {
        failedKeys->append(failed);
    }
    return allWritten && failed.isEmpty();
}

bool AlarmSubscribeManage::writeBatch(QSqlDatabase& database, const QList<SubscriptionSave>& saves,
                                      QList<ChannelKey>& failedKeys, const SaveProgress& progress)
{
    if (!database.transaction()) {
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: save not stored, no transaction: ")
                                  + database.lastError().text();
        return false;
    }
    bool transactionLost = false;
    {
        SubscriptionRowWriter writer(database);
        QSqlQuery mark(database);
        QSqlQuery undo(database);
        QSqlQuery keep(database);
        transactionLost = !writer.isReady() || !mark.prepare(QStringLiteral("SAVEPOINT channel")) ||
                          !undo.prepare(QStringLiteral("ROLLBACK TO channel")) ||
                          !keep.prepare(QStringLiteral("RELEASE channel"));
        const int total = saves.size();
        for (int i = 0; i < total && !transactionLost; ++i) {
            const EventPlanChannelData& record = saves.at(i).record;
            const int key = CCommon::MakeChannelKey(record.PDevice, record.WayNum, record.Type);
            if (key == 0) {
                qDebug().noquote() << QStringLiteral("AlarmSubscribe: a subscription without a channel is not saved");
                failedKeys.append(key);
            } else if (!mark.exec()) {
                transactionLost = true;
            } else if (writeRows(writer, saves.at(i).group, record, key)) {
                transactionLost = !keep.exec();
            } else {
                // Only this channel's statements are undone; its old rows stay.
                qDebug().noquote() << QStringLiteral("AlarmSubscribe: channel %1 not stored, the file keeps its rows")
                                          .arg(key);
                failedKeys.append(key);
                // When the failure ended the whole transaction, the savepoint is gone too.
                transactionLost = !undo.exec() || !keep.exec();
            }
            if (progress) {
                progress(i + 1, total);
            }
        }
        writer.finish();
        for (QSqlQuery* query : {&mark, &undo, &keep}) {
            query->finish();
        }
    }
    if (transactionLost) {
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: save not stored, the transaction failed: ")
                                  + database.lastError().text();
        database.rollback();
        failedKeys.clear();
        return false;
    }
    if (!database.commit()) {
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: save not stored, commit failed: ")
                                  + database.lastError().text();
        database.rollback();
        failedKeys.clear();
        return false;
    }
    return failedKeys.isEmpty();
}

bool AlarmSubscribeManage::removeSubscription(int group, int deviceId, int channel, int channelType)
{
    const int key = CCommon::MakeChannelKey(deviceId, channel, channelType);
    QList<int> removed;
    {
        QWriteLocker lock(&m_mapLock);
        auto groupIt = m_subscriptions.find(group);
        if (groupIt == m_subscriptions.end()) {
            return true;  // nothing of the group is known; the file is not touched
        }
        if (key != 0) {
            if (groupIt->remove(key) > 0) {
                removed.append(key);
            }
        } else {
            removed = groupIt->keys();
            m_subscriptions.erase(groupIt);
        }
    }
    // A device outside every group has group 0: its channels are still removed one by one,
    // never all of the device's rows at once.
    const RowScope scope = key == 0 ? RowScope::Group : RowScope::Channel;
    return inTransaction(QStringLiteral("remove"), [&] { return deleteRows(scope, group, deviceId, key, removed); });
}

bool AlarmSubscribeManage::removeDevice(int deviceId)
{
    QList<int> removed;
    {
        QWriteLocker lock(&m_mapLock);
        for (QMap<ChannelKey, EventPlanChannelData>& groupMap : m_subscriptions) {
            for (auto it = groupMap.begin(); it != groupMap.end();) {
                if (it->PDevice == deviceId) {
                    if (!removed.contains(it.key())) {
                        removed.append(it.key());
                    }
                    it = groupMap.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    return inTransaction(QStringLiteral("remove device"), [&] { return deleteRows(RowScope::Device, 0, deviceId, 0, removed); });
}

bool AlarmSubscribeManage::inTransaction(const QString& what, const std::function<bool()>& statements)
{
    QMutexLocker lock(&m_writeLock);
    if (!m_database.isOpen()) {
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: %1 kept in memory only, the file is not open").arg(what);
        return false;
    }
    if (!m_database.transaction()) {
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: %1 not stored, no transaction: %2")
                                  .arg(what, m_database.lastError().text());
        return false;
    }
    if (!statements()) {
        m_database.rollback();
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: %1 not stored, the file keeps its rows").arg(what);
        return false;
    }
    if (!m_database.commit()) {
        const QString error = m_database.lastError().text();
        m_database.rollback();
        qDebug().noquote() << QStringLiteral("AlarmSubscribe: %1 not stored, commit failed: %2").arg(what, error);
        return false;
    }
    return true;
}

bool AlarmSubscribeManage::keepOtherGroupsLinks(SubscriptionRowWriter& writer, int group, const QList<ChannelKey>& keys)
{
    QReadLocker lock(&m_mapLock);
    for (auto groupIt = m_subscriptions.constBegin(); groupIt != m_subscriptions.constEnd(); ++groupIt) {
        if (groupIt.key() == group) {
            continue;
        }
        for (int key : keys) {
            auto record = groupIt->constFind(key);
            if (record == groupIt->constEnd()) {
                continue;
            }
            for (const EventPlanItemPtr& item : record->items) {
                if (item && !writer.insertLinks(key, *item)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool AlarmSubscribeManage::deleteRows(RowScope scope, int group, int deviceId, int key,
                                      const QList<int>& removedKeys)
{
    int channel = 0;
    int channelType = 0;
    int keyDevice = 0;
    CCommon::SplitChannelKey(key, keyDevice, channel, channelType);

    QSqlQuery channels(m_database);
    QSqlQuery parameters(m_database);
    switch (scope) {
    case RowScope::Group:
        channels.prepare(QStringLiteral("DELETE FROM AlarmSubscribe WHERE PGroup=:pgroup"));
        channels.bindValue(QStringLiteral(":pgroup"), group);
        parameters.prepare(QStringLiteral("delete from AlarmParameter where PGroup=:pgroup"));
        parameters.bindValue(QStringLiteral(":pgroup"), group);
        break;
    case RowScope::Device:
        channels.prepare(QStringLiteral("DELETE FROM AlarmSubscribe WHERE PDevice=:pdevice"));
        channels.bindValue(QStringLiteral(":pdevice"), deviceId);
        parameters.prepare(QStringLiteral("delete from AlarmParameter where PDevice=:pdevice"));
        parameters.bindValue(QStringLiteral(":pdevice"), deviceId);
        break;
    case RowScope::Channel:
        channels.prepare(QStringLiteral(
            "DELETE FROM AlarmSubscribe WHERE PGroup=:pgroup and PDevice=:pdevice and WayNum=:way and Type=:type"));
        channels.bindValue(QStringLiteral(":pgroup"), group);
        channels.bindValue(QStringLiteral(":pdevice"), deviceId);
        channels.bindValue(QStringLiteral(":way"), channel);
        channels.bindValue(QStringLiteral(":type"), channelType);
        parameters.prepare(QStringLiteral("delete from AlarmParameter where PGroup=:pgroup and ChanID=:key"));
        parameters.bindValue(QStringLiteral(":pgroup"), group);
        parameters.bindValue(QStringLiteral(":key"), key);
        break;
    }
    if (!channels.exec()) {
        qDebug().noquote() << QStringLiteral("AlarmSubscribe_db_deleteError:") + channels.lastError().text();
        return false;
    }
    if (!parameters.exec()) {
        qDebug().noquote() << QStringLiteral("AlarmParameter_db_error:") + parameters.lastError().text();
        return false;
    }

    // Links name their owner by channel key only: one statement per channel that went.
    const QList<int> linkKeys = scope == RowScope::Channel ? QList<int>{key} : removedKeys;
    for (int linkKey : linkKeys) {
        QSqlQuery links(m_database);
        links.prepare(QStringLiteral("delete from LinkVideo where BelongChanID=:key"));
        links.bindValue(QStringLiteral(":key"), linkKey);
        if (!links.exec()) {
            qDebug().noquote() << QStringLiteral("LinkVideo_db_error:") + links.lastError().text();
            return false;
        }
    }
    // The same channel subscribed in another group owns rows of the same key: they are
    // written again from memory, so removing one group's links loses no other group's.
    SubscriptionRowWriter writer(m_database);
    return writer.isReady() && keepOtherGroupsLinks(writer, group, linkKeys);
}
