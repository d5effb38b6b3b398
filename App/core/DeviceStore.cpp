/*
 * Forwards the registry's calls to the one SqlDeviceDatabase instance and keeps no state of its
 * own. Opening and closing look at the connection first; the other calls go straight through.
 */
#include "DeviceStore.h"

#include "SqlDeviceDatabase.h"

namespace DeviceStore {

void open()
{
    SqlDeviceDatabase* db = SqlDeviceDatabase::instance();
    // Makes a repeated call harmless: a database that is already open is left alone.
    if (!db->isOpen()) {
        db->open();
    }
}

void close()
{
    SqlDeviceDatabase* db = SqlDeviceDatabase::instance();
    if (db->isOpen()) {
        db->close();
    }
}

void release()
{
    // Called on the class, without fetching the instance; close() is not called from here.
    SqlDeviceDatabase::release();
}

void loadDevices(QMap<int, DeviceRecord>& devices)
{
    // From here on nothing checks isOpen(), so open() belongs before these calls.
    SqlDeviceDatabase::instance()->loadDevices(devices);
}

void loadGroups(QMap<int, GroupRecord>& groups)
{
    SqlDeviceDatabase::instance()->loadGroups(groups);
}

void addDevice(const DeviceRecord& record)
{
    SqlDeviceDatabase::instance()->addDevice(record);
}

void modifyDevice(const DeviceRecord& record)
{
    SqlDeviceDatabase::instance()->modifyDevice(record);
}

void deleteDevice(int deviceId)
{
    SqlDeviceDatabase::instance()->deleteDevice(deviceId);
}

void addGroup(const GroupRecord& group)
{
    SqlDeviceDatabase::instance()->addGroup(group, true);
}

void modifyGroup(const GroupRecord& group)
{
    SqlDeviceDatabase::instance()->modifyGroup(group);
}

void deleteGroup(int groupId)
{
    SqlDeviceDatabase::instance()->deleteGroup(groupId, true);
}

void dropGroups()
{
    SqlDeviceDatabase::instance()->dropGroups();
}

int maxDeviceId()
{
    return SqlDeviceDatabase::instance()->getMaxDeviceId();
}

int maxGroupId()
{
    return SqlDeviceDatabase::instance()->getMaxGroupId();
}

void deleteNvdNodesOfMaster(int deviceId)
{
    // Only master is set; the other fields keep the values of a fresh NvdNodeRecord.
    NvdNodeRecord filter;
    filter.master = deviceId;
    SqlDeviceDatabase::instance()->deleteNvdNodes(filter);
}

}  // namespace DeviceStore
