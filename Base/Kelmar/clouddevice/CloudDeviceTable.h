// clouddevice's state: the table of the account's cloud devices by device id with their
// login handles, the list a search fills, the login-handle counter and the kept account.
#pragma once

#include "ZerUV.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace clouddevice {

struct CloudDeviceEntry {
    ZerUV_DeviceInfo info{};
    int32_t loginHandle = 0; // 0: not logged in
    int32_t hostId = 0;
};

class CloudDeviceTable {
public:
    static CloudDeviceTable& Instance();

    void ClearDeviceTable();
    void Store(const ZerUV_DeviceInfo& info); // replaces an entry of the same id
    bool FindById(const std::string& id, CloudDeviceEntry* out);
    bool FindByLoginHandle(int32_t loginHandle, CloudDeviceEntry* out);
    void SetDeviceLogin(const std::string& id, int32_t loginHandle, int32_t hostId);
    void ClearDeviceLogin(int32_t loginHandle);
    void SetDeviceStatus(const std::string& id, int32_t status);
    // -1 when the id is not in the table, 0 when the device is not logged in.
    int32_t LoginHandleOfDevice(const std::string& id);

    // Handles 100001 to 200000, then 100001 again.
    int32_t NextLoginHandle();

    // The search list, filled by the device-info callback during a search.
    void ClearFound();
    void AddFound(const ZerUV_DeviceInfo& info);
    std::vector<ZerUV_DeviceInfo> TakeFound();

    // The account of the last successful account login, kept for the automatic re-login.
    void KeepAccount(const std::string& account, const std::string& password);
    bool KeptAccount(std::string* account, std::string* password);

private:
    std::mutex m_tableLock;
    std::map<std::string, CloudDeviceEntry> m_table;
    std::mutex m_foundLock;
    std::vector<ZerUV_DeviceInfo> m_found;
    std::mutex m_counterLock;
    int32_t m_counter = 100000;
    std::mutex m_accountLock;
    bool m_kept = false;
    std::string m_account, m_password;
};

std::string DeviceIdOf(const ZerUV_DeviceInfo& info);

} // namespace clouddevice
