#include "CloudDeviceTable.h"

#include <cstring>

namespace clouddevice {

std::string DeviceIdOf(const ZerUV_DeviceInfo& info)
{
    return std::string(info.deviceId, strnlen(info.deviceId, sizeof info.deviceId));
}

CloudDeviceTable& CloudDeviceTable::Instance()
{
    static CloudDeviceTable table;
    return table;
}

void CloudDeviceTable::ClearDeviceTable()
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    m_table.clear();
}

void CloudDeviceTable::Store(const ZerUV_DeviceInfo& info)
{
    CloudDeviceEntry entry;
    entry.info = info;
    std::lock_guard<std::mutex> lock(m_tableLock);
    m_table[DeviceIdOf(info)] = entry;
}

bool CloudDeviceTable::FindById(const std::string& id, CloudDeviceEntry* out)
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    auto it = m_table.find(id);
    if (it == m_table.end())
        return false;
    *out = it->second;
    return true;
}

bool CloudDeviceTable::FindByLoginHandle(int32_t loginHandle, CloudDeviceEntry* out)
{
    if (loginHandle <= 0)
        return false;
    std::lock_guard<std::mutex> lock(m_tableLock);
    for (const auto& entry : m_table) {
        if (entry.second.loginHandle == loginHandle) {
            *out = entry.second;
            return true;
        }
    }
    return false;
}

void CloudDeviceTable::SetDeviceLogin(const std::string& id, int32_t loginHandle, int32_t hostId)
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    auto it = m_table.find(id);
    if (it != m_table.end()) {
        it->second.loginHandle = loginHandle;
        it->second.hostId = hostId;
    }
}

void CloudDeviceTable::ClearDeviceLogin(int32_t loginHandle)
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    for (auto& entry : m_table)
        if (loginHandle > 0 && entry.second.loginHandle == loginHandle)
            entry.second.loginHandle = 0;
}

void CloudDeviceTable::SetDeviceStatus(const std::string& id, int32_t status)
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    auto it = m_table.find(id);
    if (it != m_table.end())
        it->second.info.status = status;
}

int32_t CloudDeviceTable::LoginHandleOfDevice(const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    auto it = m_table.find(id);
    return it == m_table.end() ? -1 : it->second.loginHandle;
}

int32_t CloudDeviceTable::NextLoginHandle()
{
    std::lock_guard<std::mutex> lock(m_counterLock);
    if (m_counter == 200000)
        m_counter = 100000;
    return ++m_counter;
}

void CloudDeviceTable::ClearFound()
{
    std::lock_guard<std::mutex> lock(m_foundLock);
    m_found.clear();
}

void CloudDeviceTable::AddFound(const ZerUV_DeviceInfo& info)
{
    std::lock_guard<std::mutex> lock(m_foundLock);
    // A device the kit reports twice in one search (an answer of an earlier search arriving
    // late among them) is one device: its latest report stands in the place of the first.
    for (ZerUV_DeviceInfo& kept : m_found) {
        if (std::strncmp(kept.deviceId, info.deviceId, sizeof kept.deviceId) == 0) {
            kept = info;
            return;
        }
    }
    m_found.push_back(info);
}

std::vector<ZerUV_DeviceInfo> CloudDeviceTable::TakeFound()
{
    std::lock_guard<std::mutex> lock(m_foundLock);
    std::vector<ZerUV_DeviceInfo> found;
    found.swap(m_found);
    return found;
}

void CloudDeviceTable::KeepAccount(const std::string& account, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_accountLock);
    m_kept = true;
    m_account = account;
    m_password = password;
}

bool CloudDeviceTable::KeptAccount(std::string* account, std::string* password)
{
    std::lock_guard<std::mutex> lock(m_accountLock);
    if (!m_kept)
        return false;
    *account = m_account;
    *password = m_password;
    return true;
}

} // namespace clouddevice
