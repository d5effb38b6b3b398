// The cloud account: one account at a time, logged in through the cloud family's plug-in.
// Its alarms are listened to for the whole account, from the account's login to its logout,
// so a device that logs out does not silence the others.
#include "DatarelayHost.h"

#include <cstdio>

namespace {
constexpr int kCloudFamily = 8;
}

int CDatarelayHost::LoginCloudAccount(const char* account, const char* password)
{
    if (!account || !password)
        return DATARELAY_ERR_PARAM;
    PluginLibrary* plugin = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised)
            return DATARELAY_ERR_NOT_INITIALISED;
        std::string reason;
        plugin = PluginFor(kCloudFamily, &reason);
        if (!plugin) {
            std::fprintf(stderr, "Datarelay: %s\n", reason.c_str());
            return DATARELAY_ERR_NOT_SUPPORTED;
        }
    }
    const PluginExports& sdk = plugin->Sdk();
    if (!sdk.SDK_LoginCloudFY || !sdk.SDK_LogoutCloudFY)
        return DATARELAY_ERR_NOT_SUPPORTED;
    std::lock_guard<std::mutex> cloud(m_cloudMutex);
    const int result = sdk.SDK_LoginCloudFY(account, password);
    if (result != 0)
        return result < 0 ? result : -1;
    if (m_cloudAccount <= 0) {
        m_cloudAccount = m_nextHandle++;
        if (sdk.SDK_StartListen && sdk.SDK_StartListen(0) < 0)
            std::fprintf(stderr, "Datarelay: the cloud account's alarms are not listened to\n");
    }
    return m_cloudAccount;
}

int CDatarelayHost::LogoutCloudAccount(int accountHandle)
{
    PluginLibrary* plugin = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised)
            return DATARELAY_ERR_NOT_INITIALISED;
        auto it = m_plugins.find(kCloudFamily);
        plugin = it == m_plugins.end() ? nullptr : it->second.get();
    }
    std::lock_guard<std::mutex> cloud(m_cloudMutex);
    if (!plugin || accountHandle <= 0 || accountHandle != m_cloudAccount)
        return DATARELAY_ERR_NO_SESSION;
    const PluginExports& sdk = plugin->Sdk();
    if (sdk.SDK_StopListen)
        sdk.SDK_StopListen(0, 0);
    m_cloudAccount = 0;
    const int result = sdk.SDK_LogoutCloudFY ? sdk.SDK_LogoutCloudFY() : 0;
    return result < 0 ? result : DATARELAY_OK;
}
