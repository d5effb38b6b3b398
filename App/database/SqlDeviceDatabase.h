#pragma once
// "db_device.db" on the connection "db_device.db": devices, operator groups with their
// channels, and decoder nodes. Device and node passwords are stored protected by the
// installation's secret box and handed out in clear.

#include "DeviceRecords.h"
#include "SqlConnection.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariantList>

class SqlDeviceDatabase
{
public:
    static const char kFileName[];

    static SqlDeviceDatabase *instance();
    static void release();

    bool open();
    void close();
    bool isOpen() const;

    static QStringList tableStatements();

    void addDevice(const DeviceRecord &device);
    void modifyDevice(const DeviceRecord &device);
    void deleteDevice(int deviceId);
    void loadDevices(QMap<int, DeviceRecord> &devices);
    void loadDevicesOfCloudUser(const QString &account, QMap<int, DeviceRecord> &devices);
    int getMaxDeviceId();

    void addGroup(const GroupRecord &group, bool ownTransaction);
    void deleteGroup(int groupId, bool ownTransaction);
    void modifyGroup(const GroupRecord &group);
    void loadGroups(QMap<int, GroupRecord> &groups);
    int getMaxGroupId();
    void dropGroups();

    void addNvdNode(const NvdNodeRecord &node);
    void modifyNvdNode(const NvdNodeRecord &node);
    void deleteNvdNodes(const NvdNodeRecord &filter);
    void queryNvdNodes(const NvdNodeRecord &filter, NvdNodeRecord **nodes, int *count);
    static void freeNvdNodes(NvdNodeRecord *nodes, int count);
    int getLastNvdNodeId();

private:
    SqlDeviceDatabase();
    ~SqlDeviceDatabase();

    void loadDeviceRows(const QString &sql, const QVariantList &values, bool skipCloud, QMap<int, DeviceRecord> &devices);
    void sealClearPasswords(const QList<QPair<int, QString>> &rows);
    int maxId(const char *where, const QString &sql, int seen);

    SqlConnection m_connection;
    // Largest ids met in loads and writes: the next id never falls below an id in use,
    // even when the file cannot be read.
    int m_seenDeviceId = 0;
    int m_seenGroupId = 0;
};
