#include "DeviceStore.h"
// TEMPORARY until the persistence layer is merged.
namespace DeviceStore {
void open() {}
void close() {}
void release() {}
void loadDevices(QMap<int, DeviceRecord>&) {}
void loadGroups(QMap<int, GroupRecord>&) {}
void addDevice(const DeviceRecord&) {}
void modifyDevice(const DeviceRecord&) {}
void deleteDevice(int) {}
void addGroup(const GroupRecord&, bool) {}
void modifyGroup(const GroupRecord&) {}
void deleteGroup(int) {}
void dropGroups() {}
int maxDeviceId() { return 0; }
int maxGroupId() { return 0; }
}  // namespace DeviceStore
