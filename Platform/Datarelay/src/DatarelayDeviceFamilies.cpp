// The host operations that only some plug-in families serve: intelligent events and their
// pictures, LAN search, the registration server, and the decoder operations.
#include "DatarelayHost.h"

#include "PluginFamily.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The qx family serves decoders and the registration server; the dh family has a
// registration server of its own.
constexpr int kQxFamily = 1;
constexpr int kDhFamily = 2;

} // namespace

void CDatarelayHost::SendAlarmData(int kind, int handle, const void* payload, int size)
{
    DatarelayAlarmDataCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_alarmData;
        user = m_user;
    }
    if (callback)
        callback(kind, handle, payload, size, user);
}

namespace {

// A picture file named by a plug-in, read whole (links not followed, at most 20 MiB).
bool ReadPictureFile(const char* path, std::vector<uint8_t>* out)
{
    constexpr off_t kMaxBytes = 20 * 1024 * 1024;
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kMaxBytes;
    if (ok) {
        out->resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < out->size()) {
            const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

void CDatarelayHost::OnIntelligent(int32_t kind, int32_t handle, const void* records, int32_t length)
{
    if (!records || length <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sessions.count(handle))
            return;
    }
    if (kind == SDK_IMSG_PICTURE && length == kFetchedPictureRecordSize) {
        // The vendor's record of a fetched picture has the layout Nexcore reads for kind 33.
        DatarelayFetchedPicture picture;
        std::memcpy(&picture, records, sizeof picture);
        SendAlarmData(DATARELAY_ALARM_FETCHED_PICTURE, handle, &picture, sizeof picture);
        return;
    }
    const IntelligentKindRow* row = IntelligentKindOf(kind);
    if (!row)
        return;
    if (row->alarmDataKind == DATARELAY_ALARM_PICTURE_16) {
        DatarelayAlarmPicture picture;
        std::memset(&picture, 0, sizeof picture);
        const auto* source = static_cast<const SDK_EventPicture*>(records);
        picture.nChannel = source->channel;
        picture.nEventId = source->sequence;
        std::memcpy(picture.szCaptureTime, source->eventTime, sizeof picture.szCaptureTime);
        picture.szCaptureTime[sizeof picture.szCaptureTime - 1] = '\0';
        picture.nValue = source->pictureClass;
        picture.nIndex = source->pictureType;
        std::vector<uint8_t> bytes;
        if (source->isPath) {
            // The plug-in fetched the picture into a file of its own: its bytes go on, and
            // Nexcore stores them as it stores every other picture.
            char path[sizeof source->path + 1] = {};
            std::memcpy(path, source->path, sizeof source->path);
            if (!ReadPictureFile(path, &bytes))
                return;
            picture.pData = bytes.data();
            picture.nSize = static_cast<int32_t>(bytes.size());
        } else {
            picture.pData = source->picture;
            picture.nSize = source->pictureLength;
        }
        SendAlarmData(row->alarmDataKind, handle, &picture, sizeof picture);
        return;
    }
    if (row->perItem) {
        // One record per item: an item's layout is the alarm-data record's.
        const int32_t count = length / static_cast<int32_t>(sizeof(SDK_IntelliEventItem));
        const auto* items = static_cast<const SDK_IntelliEventItem*>(records);
        for (int32_t i = 0; i < count; ++i) {
            DatarelayAlarmEventB record;
            static_assert(sizeof record == sizeof items[i], "item layout");
            std::memcpy(&record, &items[i], sizeof record);
            SendAlarmData(row->alarmDataKind, handle, &record, sizeof record);
        }
        return;
    }
    if (row->alarmDataKind == DATARELAY_ALARM_EVENT_11) {
        const auto* event = static_cast<const SDK_IntelliEvent*>(records);
        DatarelayAlarmEventA record;
        static_assert(sizeof record == sizeof *event, "event layout");
        std::memcpy(&record, event, sizeof record);
        // The boxes are the items; the face comparison is the block.
        record.nItemCount = event->boxCount;
        record.pItems = event->boxes;
        record.pBlock = event->faceCompare;
        SendAlarmData(row->alarmDataKind, handle, &record, sizeof record);
        return;
    }
    SendAlarmData(row->alarmDataKind, handle, records, length);
}

void CDatarelayHost::OnRegister(const SDK_RegisterDeviceInfo* record)
{
    if (!record)
        return;
    if (std::strncmp(record->familyTag, "dahua", sizeof record->familyTag) == 0) {
        char address[sizeof record->address + 1] = {};
        char serial[sizeof record->identity3 + 1] = {};
        std::memcpy(address, record->address, sizeof record->address);
        std::memcpy(serial, record->identity3, sizeof record->identity3);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (record->state == 1)
            m_registeredSerials.erase(address);
        else
            m_registeredSerials[address] = serial;
    }
    // d[0] the port, the address from byte 4, d[33] the registration value, the device's text
    // from d[139].
    std::vector<unsigned char> data(DATARELAY_REGISTER_EVENT_SIZE, 0);
    std::memcpy(data.data(), &record->port, 4);
    std::snprintf(reinterpret_cast<char*>(data.data()) + 4, 128, "%.127s", record->address);
    std::memcpy(data.data() + 33 * 4, &record->registerValue, 4);
    std::snprintf(reinterpret_cast<char*>(data.data()) + 139 * 4, 256, "%.255s", record->identity3);
    SendEvent(record->state == 1 ? DATARELAY_EVENT_REGISTER_OFFLINE : DATARELAY_EVENT_REGISTER_ONLINE, data.data());
}

int CDatarelayHost::SearchDevices(int searchValue, void* entries, int* count)
{
    if (!entries || !count || *count <= 0)
        return DATARELAY_ERR_PARAM;
    PluginLibrary* plugin = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised)
            return DATARELAY_ERR_NOT_INITIALISED;
        std::string reason;
        // The search value is the maker code of the family to search for.
        plugin = PluginFor(searchValue, &reason);
        if (!plugin)
            return DATARELAY_ERR_NOT_SUPPORTED;
    }
    if (!plugin->Sdk().SDK_GetNetDevInfo)
        return DATARELAY_ERR_NOT_SUPPORTED;
    int32_t found = std::min(*count, static_cast<int>(DATARELAY_SEARCH_CAPACITY));
    const int result = plugin->Sdk().SDK_GetNetDevInfo(static_cast<SDK_NetDevInfo*>(entries), &found, 3000);
    if (result < 0)
        return result;
    *count = std::max(0, std::min(found, *count));
    return *count;
}

int CDatarelayHost::StartRegisterServer(const char* listenAddress, int port)
{
    // The qx listener's port in the low 16 bits; the dh listener's own port, when one is
    // configured, in the high 16 bits.
    const int qxPort = port & 0xFFFF;
    const int dhPort = (port >> 16) & 0xFFFF;
    PluginLibrary* qx = nullptr;
    PluginLibrary* dh = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_initialised)
            return DATARELAY_ERR_NOT_INITIALISED;
        std::string reason;
        qx = qxPort ? PluginFor(kQxFamily, &reason) : nullptr;
        dh = dhPort ? PluginFor(kDhFamily, &reason) : nullptr;
        if (!qx && !dh)
            return DATARELAY_ERR_NOT_SUPPORTED;
    }
    int result = DATARELAY_OK;
    if (qx)
        result = qx->Sdk().SDK_StartReverseServer(listenAddress, qxPort, RegisterTrampolineFn(), this);
    if (dh) {
        const int dhResult = dh->Sdk().SDK_StartReverseServer(listenAddress, dhPort, RegisterTrampolineFn(), this);
        if (dhResult < 0 && result >= 0)
            result = dhResult;
    }
    return result;
}

int CDatarelayHost::StopRegisterServer()
{
    std::vector<PluginLibrary*> plugins;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int family : {kQxFamily, kDhFamily}) {
            auto it = m_plugins.find(family);
            if (it != m_plugins.end())
                plugins.push_back(it->second.get());
        }
    }
    int result = DATARELAY_OK;
    for (PluginLibrary* plugin : plugins)
        if (plugin->Sdk().SDK_StopReverseServer() < 0)
            result = DATARELAY_ERR_PARAM;
    return result;
}

int CDatarelayHost::UpgradeDevice(int handle, const char* firmwarePath)
{
    if (!firmwarePath)
        return DATARELAY_ERR_PARAM;
    Session session;
    if (!SessionOf(handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    if (!TraitsOf(session.manufactory).upgrades || !session.plugin->Sdk().SDK_StartUpgrade)
        return DATARELAY_ERR_NOT_SUPPORTED;
    m_upgradeLogin = handle;
    return session.plugin->Sdk().SDK_StartUpgrade(session.pluginLogin, firmwarePath, this, UpgradeTrampolineFn());
}

int CDatarelayHost::CancelUpgradeDevice(int handle, int value)
{
    Session session;
    if (!SessionOf(handle, &session))
        return DATARELAY_ERR_NO_SESSION;
    if (!TraitsOf(session.manufactory).upgrades || !session.plugin->Sdk().SDK_StopUpgrade)
        return DATARELAY_ERR_NOT_SUPPORTED;
    return session.plugin->Sdk().SDK_StopUpgrade(value);
}

void CDatarelayHost::OnUpgrade(const int32_t* record)
{
    if (!record || record[0] != 16)
        return;
    const int32_t total = record[2], done = record[3];
    // d[0] the login, d[1] the upgrade, d[2] the progress in percent.
    int32_t data[3] = {m_upgradeLogin.load(), record[1],
                       total > 0 ? static_cast<int32_t>(static_cast<int64_t>(std::min(done, total)) * 100 / total) : 0};
    SendEvent(DATARELAY_EVENT_UPGRADE, data);
}

int CDatarelayHost::DecoderQueryScene(int handle, int subCommand, int valueA, int valueB, void* block)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (subCommand < 1 || subCommand > 4 || !block)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_GetDECState(s.pluginLogin, subCommand, valueA, valueB, reinterpret_cast<intptr_t>(block));
}

int CDatarelayHost::DecoderSetSplit(int handle, int output, void* splitBlock)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (!splitBlock)
        return DATARELAY_ERR_PARAM;
    int32_t split;
    std::memcpy(&split, splitBlock, 4); // the split code opens the block
    return s.plugin->Sdk().SDK_SetDECMode(s.pluginLogin, output, split);
}

int CDatarelayHost::DecoderPollingControl(int handle, int subCommand, int valueA, int valueB, void* list)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (subCommand < 5 || subCommand > 7 || (subCommand != 7 && !list))
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_ControlDECPlay(s.pluginLogin, subCommand, valueA, valueB, reinterpret_cast<intptr_t>(list));
}

int CDatarelayHost::DecodeDeviceSet(int handle, const void* sourceTable)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (!sourceTable)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_SetNvrConfig(s.pluginLogin, sourceTable);
}

int CDatarelayHost::DecodeDeviceAccount(int handle, const void* account)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (!account)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_CreateNvrUser(s.pluginLogin, account);
}

int CDatarelayHost::DecoderModifyNode(int handle, int action, intptr_t parameter, char* text256)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    return s.plugin->Sdk().SDK_ControlDecodeNode(s.pluginLogin, action, parameter, reinterpret_cast<intptr_t>(text256));
}

int CDatarelayHost::DecoderQueryNode(int handle, void* block)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (!block)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_SearchDecodeNode(s.pluginLogin, reinterpret_cast<intptr_t>(block), 0, 0);
}

int CDatarelayHost::DecoderQueryMonitorInfo(int handle, void* block)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (!block)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_GetVideoOutCfg(s.pluginLogin, reinterpret_cast<intptr_t>(block));
}

int CDatarelayHost::DecoderSetVirtualMatrix(int handle, int value, void* block)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (!block)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_SetVirtualMatrix(s.pluginLogin, value, reinterpret_cast<intptr_t>(block));
}

int CDatarelayHost::DecoderQueryVirtualMatrix(int handle, int value, void* block)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    if (!block)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_GetVirtualMatrix(s.pluginLogin, value, reinterpret_cast<intptr_t>(block));
}
