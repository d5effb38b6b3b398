#pragma once

#include "ChannelKey.h"
#include "DecodeSourceEntry.h"
#include "substation/SqlSubStationDatabase.h"
#include "substation/SubStationRecords.h"

#include <QList>
#include <QObject>

class QTimer;

// The sub-stations: remote stations this client keeps logged in as decoder-class devices (ids
// from 10001), each with the client channels it may take and the accounts it gets. The
// sub-station pages edit one in the "current" slot and save it; a save stores it in
// db_substation.db in one transaction and sends the sub-station its own accounts and the
// table of its channels. The login timer asks, one sub-station per tick, for each that is not
// online and has not been refused for its password or lock.
class SlaveManage : public QObject
{
    Q_OBJECT

public:
    static SlaveManage* getInstance();
    static void destroyInstance();

    void getSlaves(QList<SlaveRecord>& out) const { out = m_slaves; }
    bool getSlave(int id, SlaveRecord& out) const;
    int getMaxSlaveId() const;
    void setEditMode(int mode) { m_editMode = mode; }
    int getEditMode() const { return m_editMode; }
    // The pages' names for the edit mode (1 add, 2 modify) and for emptying the current slot.
    void setCurrentSlaveId(int mode) { m_editMode = mode; }
    int getCurrentSlaveId() const { return m_editMode; }
    void clearCurrentSlave() { resetCurrentSlave(); }
    void selectSlave(int id);
    void getCurrentSlave(SlaveRecord& out) const { out = m_current; }
    void setCurrentSlave(const SlaveRecord& record) { m_current = record; }
    void getLinkChannels(QList<SlaveChannelRecord>& out) const { out = m_currentChannels; }
    void setLinkChannels(const QList<ChannelKey>& channelKeys);
    void getSlaveUsers(QList<SlaveUserRecord>& out) const { out = m_currentUsers; }
    void getSlaveUser(SlaveUserRecord& out, int userId) const;
    int getMaxUserId() const;
    void addSlaveUser(const SlaveUserRecord& user) { m_currentUsers.append(user); }
    void modifySlaveUser(const SlaveUserRecord& user);
    // Puts the edited copy back in place of the current user with the same id.
    void findSlaveUser(const SlaveUserRecord& user) { modifySlaveUser(user); }
    void removeSlaveUser(int userId);

    // Stores the current sub-station by the edit mode (1 add, 2 modify), sends it its own
    // accounts and its channel table, and resets the current slot. False when the file
    // refused the change: memory and file then stay as they were, nothing is sent, and the
    // current slot is kept for another try.
    bool saveSlave();
    // Removes the sub-station with its channels and users from file and memory and logs it
    // out. False (nothing changed) when the file refused.
    bool deleteSlave(int id);
    // Removes every link channel (of any sub-station) naming one of the device's video
    // channels 1 to count.
    bool removeDeviceLinks(int deviceId, int count);
    void startLoginTimer();

    // The channel table sent on save: 32 entries of 440 bytes.
    static constexpr int kTableEntries = 32;
    static constexpr int kEntryBytes = sizeof(DecodeSourceEntry);
    static QByteArray channelTable(const QList<SlaveChannelRecord>& channels);
    static constexpr int kLoginIntervalMs = 20000;

signals:
    void signalSlaveInfo(int deviceid, int info);

public:
    // Plain members, not slots: the timer and the notice path connect them by member
    // function, and the login-state signal stays the class's only meta-method.
    void onLoginTimer();
    void onDeviceNotice(void* notice);

private:
    SlaveManage();
    ~SlaveManage() override;

    void resetCurrentSlave();
    bool insertCurrentSlave(bool modify, QList<SlaveUserRecord>& newUsers);
    bool shouldAskLogin(const SlaveRecord& slave) const;
    void setLoginState(int id, int state);

    SqlSubStationDatabase m_db;
    QList<SlaveRecord> m_slaves;
    QList<SlaveChannelRecord> m_channels;
    QList<SlaveUserRecord> m_users;
    SlaveRecord m_current;
    QList<SlaveChannelRecord> m_currentChannels;
    QList<SlaveUserRecord> m_currentUsers;
    int m_editMode = 0;
    QTimer* m_loginTimer = nullptr;
    int m_loginCursor = 0;
};
