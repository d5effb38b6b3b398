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
void addGroup(const GroupRecord& group, bool withChannels);
void modifyGroup(const GroupRecord& group);
void deleteGroup(int groupId);
void dropGroups();
int maxDeviceId();
int maxGroupId();

}  // namespace DeviceStore
