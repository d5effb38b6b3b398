#pragma once
// db_substation.db: the sub-stations, the channels each may take and the accounts each gets.
// A change replaces a sub-station's rows in one transaction; every statement is checked and a
// failure rolls the whole change back. Passwords are sealed with the installation's box; a
// clear value from an older file is sealed when it is first loaded.

#include "SqlConnection.h"
#include "substation/SubStationRecords.h"

#include <QList>
#include <QStringList>

#include <functional>

class SqlSubStationDatabase
{
public:
    SqlSubStationDatabase();

    // Opens the file and runs the three CREATE statements (a failing one is logged and the
    // next still runs). False when the file does not open.
    bool open();
    void close();
    bool isOpen() const { return m_connection.isOpen(); }

    // Every row, in row order. Clear legacy passwords are sealed in the file on the way.
    void loadAll(QList<SlaveRecord>& slaves, QList<SlaveChannelRecord>& channels, QList<SlaveUserRecord>& users);
    // Deletes the sub-station's rows (when replace is set) and inserts the new ones, all or
    // nothing. False, with the file as it was, on any failure.
    bool storeSlave(const SlaveRecord& slave, const QList<SlaveChannelRecord>& channels,
                    const QList<SlaveUserRecord>& users, bool replace);
    bool deleteSlave(int id);
    // Deletes the link channels with these keys, all or nothing.
    bool deleteLinkChannels(const QList<int>& channelKeys);

    static QStringList tableStatements();

private:
    bool deleteRows(int id);
    bool insertSlave(const SlaveRecord& slave);
    bool insertChannel(const SlaveChannelRecord& channel);
    bool insertUser(const SlaveUserRecord& user);
    bool transaction(const std::function<bool()>& body);

    SqlConnection m_connection;
};
