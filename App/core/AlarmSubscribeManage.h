#pragma once

#include "EventPlanRecords.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class SubscriptionRowWriter;

// One channel's subscription to be written into a group.
struct SubscriptionSave
{
    int group = 0;
    EventPlanChannelData record;
};
// The operator's alarm subscriptions: per channel and alarm type, whether the client
// takes the alarm at all, when during the week, at which level and with which actions.
// Kept in "db_subscribe.db" and in memory; memory is loaded once and every change is
// written through.
//
// The filter runs on Nexcore's thread for every alarm start; everything else runs on the
// GUI thread.
class AlarmSubscribeManage : public QObject
{
    Q_OBJECT

public:
    // Created on first use, which also lets the core's alarm filter and the registry's
    // removals reach the store.
    static AlarmSubscribeManage* getInstance();
    static void destroyInstance();

    // Whether an alarm start (device id, channel from 1, alarm type, alarm time text
    // "yyyy-MM-dd hh:mm:ss") is taken.
    bool filterAlarm(int deviceId, int channel, int alarmType, const QString& time);
    // The actions configured for exactly this alarm type on the channel; the outputs stay
    // as they are when nothing is configured. When several groups configure the channel,
    // the last group in ascending order wins.
    void isAlarmSubscribed(int alarmType, int deviceId, int channel, int& level, bool& popup, bool& mail,
                           bool& mapFlash, bool& sound);
    // Appends the channels linked to this alarm type on the channel, from every group.
    void getLinkVideos(int alarmType, int deviceId, int channel, QList<ChannelRecord>& out);
    // Appends copies (sharing the items) of the channel's subscriptions; a group below 1
    // means every group, in ascending order.
    void getChannelSubscriptions(QList<EventPlanChannelData>& out, int group, int deviceId, int channel,
                                 int channelType);
    // Hands a deep copy of every subscription to the editor's data station.
    void publishToEditor();
    // Replaces one channel's subscription in memory and in the file. The file keeps its
    // previous rows when any statement fails (false is returned and the reason logged);
    // memory holds the new record in any case, as the operator set it.
    bool saveSubscription(int group, EventPlanChannelData record);
    // Replaces many channels' subscriptions at once, from any thread: memory takes every
    // record; the file takes them in one transaction on a connection of the calling
    // thread, each channel in its own savepoint, so a channel whose statements fail keeps
    // its previous rows while the others are written. The failed channel keys go to
    // failedKeys; progress is told the channels done so far and the total.
    using SaveProgress = std::function<void(int done, int total)>;
    bool saveSubscriptions(const QList<SubscriptionSave>& saves, QList<ChannelKey>* failedKeys = nullptr,
                           const SaveProgress& progress = {});
    // Removes one channel's subscription, or a whole group when device, channel and type
    // are all 0. False when the file could not be changed (memory is changed).
    bool removeSubscription(int group, int deviceId, int channel, int channelType);
    // Removes every subscription of a device, in every group.
    bool removeDevice(int deviceId);
    // Opens the file again after the configuration export: 0 when open (or already was),
    // 1 when it cannot be opened, -1 when a table cannot be created. Memory is kept.
    int createTables();
    void closeDatabase();

    bool isDatabaseOpen() const { return m_database.isOpen(); }

private:
    AlarmSubscribeManage();
    ~AlarmSubscribeManage() override;

    void openAndLoad();
    bool runCreateStatements();
    void loadAll();
    // Visits, under the read lock, the item of this alarm type in every group that
    // subscribes the channel.
    void forEachSubscribedItem(int alarmType, int deviceId, int channel,
                               const std::function<void(const EventPlanItem&)>& visit);
    // Replaces one channel's rows, inside a transaction the caller runs.
    bool writeRows(SubscriptionRowWriter& writer, int group, const EventPlanChannelData& record, ChannelKey key);
    // The batch of saveSubscriptions on its own connection; false leaves failedKeys full.
    bool writeBatch(QSqlDatabase& database, const QList<SubscriptionSave>& saves, QList<ChannelKey>& failedKeys,
                    const SaveProgress& progress);
    // Writes again the links that other groups than this one hold under these keys.
    bool keepOtherGroupsLinks(SubscriptionRowWriter& writer, int group, const QList<ChannelKey>& keys);
    enum class RowScope
    {
        Channel,  // one channel of one group (the key)
        Group,    // every channel of the group
        Device,   // every channel of the device, in every group
    };
    bool deleteRows(RowScope scope, int group, int deviceId, int key, const QList<int>& removedKeys);
    // Runs the statements as one transaction: rolled back when any of them fails.
    bool inTransaction(const QString& what, const std::function<bool()>& statements);

    QSqlDatabase m_database;
    QReadWriteLock m_mapLock{QReadWriteLock::Recursive};
    // Group id -> channel key -> subscribed channel.
    QMap<int, QMap<ChannelKey, EventPlanChannelData>> m_subscriptions;
    // Keeps the file's transactions apart.
    QMutex m_writeLock;
};
