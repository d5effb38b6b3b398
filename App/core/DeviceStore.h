#pragma once

#include "CoreDeviceRecord.h"

#include <QMap>

// The device database operations the registry uses, in one place.
namespace DeviceStore {

void open();
void close();
void release();
void loadDevices(QMap<int, DeviceRecord>& devices);
void loadGroups(QMap<int, GroupRecord>& groups);
void addDevice(const DeviceRecord& record);
void modifyDevice(const DeviceRecord& record);
void deleteDevice(int deviceId);
// Writes the group row and its channel rows.
void addGroup(const GroupRecord& group);
void modifyGroup(const GroupRecord& group);
void deleteGroup(int groupId);
void dropGroups();
int maxDeviceId();
int maxGroupId();
// Decoder nodes whose master is this decoder.
void deleteNvdNodesOfMaster(int deviceId);

}  // namespace DeviceStore
