#include "CDataCenter.h"

#include "CAlarmChannel.h"

#include "CDecodeDevice.h"
#include "CEncodeDevice.h"
#include "LoginReply.h"
#include "Nexcore.h"
#include "TextUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The user name and the password that follows its NUL in a login's szText.
struct Credentials {
    const char* user = nullptr;
    const char* password = nullptr;
};

bool SplitCredentials(const Dorv_Proto_t& proto, Credentials& out)
{
    const std::size_t userLength = std::strlen(proto.szText);  // terminated by TerminateTexts
    if (userLength == 0 || userLength >= sizeof(proto.szText) - 1)
        return false;
    out.user = proto.szText;
    out.password = proto.szText + userLength + 1;
    return true;
}

void SetInt(int* out, int value)
{
    if (out)
        *out = value;
}

}  // namespace

CDataCenter::CDataCenter(Nexcore& owner) : CProcessor(owner) {}

CDataCenter::~CDataCenter()
{
    stopAndJoin();
    std::vector<CDevice*> devices;
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        devices.swap(m_devices);
    }
    for (CDevice* device : devices)
        device->Release();
}

int CDataCenter::onStart()
{
    startQueue();
    return 0;
}

void CDataCenter::ReleaseAllChannels()
{
    std::vector<CDevice*> devices;
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        devices = m_devices;
        for (CDevice* device : devices)
            device->AddRef();
    }
    for (CDevice* device : devices) {
        device->ReleaseChannels();
        device->Release();
    }
}

int CDataCenter::onStop()
{
    // Waits for the thread so that no handler runs once the library shuts down.
    stopAndJoin();
    return 0;
}

// --- Registry -----------------------------------------------------------------------------

int CDataCenter::AddDevice(CDevice* device)
{
    if (!device)
        return -1;
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    m_devices.push_back(device);
    return 0;
}

int CDataCenter::RemoveDevice(CDevice* device)
{
    if (!device)
        return -1;
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return -1;
    m_devices.erase(it);
    return 0;
}

template <typename Pred>
CDevice* CDataCenter::FindDeviceIf(Pred pred) const
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    for (CDevice* device : m_devices) {
        if (pred(device)) {
            device->AddRef();
            return device;
        }
    }
    return nullptr;
}

CDevice* CDataCenter::FindDeviceById(const char* deviceId) const
{
    if (!deviceId)
        return nullptr;
    return FindDeviceIf([&](CDevice* d) { return d->HasId(deviceId); });
}

CDevice* CDataCenter::FindDeviceByAddress(const char* address, int32_t port) const
{
    if (!address)
        return nullptr;
    return FindDeviceIf([&](CDevice* d) { return d->HasAddress(address, port); });
}

CDevice* CDataCenter::FindDeviceByLoginHandle(int32_t loginHandle) const
{
    if (loginHandle < 0)
        return nullptr;
    return FindDeviceIf([&](CDevice* d) { return d->LoginHandle() == loginHandle; });
}

CDevice* CDataCenter::FindDeviceByLinkHandle(int32_t linkHandle) const
{
    if (linkHandle < 1)
        return nullptr;
    return FindDeviceIf([&](CDevice* d) { return d->LinkHandle() == linkHandle; });
}

CDevice* CDataCenter::FindDeviceBySerial(const char* serial) const
{
    if (!serial)
        return nullptr;
    return FindDeviceIf([&](CDevice* d) { return d->HasSerial(serial); });
}

int32_t CDataCenter::LoginHandleOf(const char* deviceId) const
{
    CDevice* device = FindDeviceById(deviceId);
    if (!device)
        return 0;
    const int32_t handle = device->LoginHandle();
    device->Release();
    return handle;
}

bool CDataCenter::TalkRunning() const
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    return std::any_of(m_devices.begin(), m_devices.end(), [](CDevice* d) { return d->TalkRunning(); });
}

CChannel* CDataCenter::FindLiveChannelByWindow(NexWindowHandle window) const
{
    if (window < 1)
        return nullptr;
    return FindChannelInDevices([&](CDevice& device) { return device.FindLiveByWindow(window); });
}

CChannel* CDataCenter::FindLiveChannelByPlayHandle(int32_t playHandle) const
{
    if (playHandle < 1)
        return nullptr;
    return FindChannelInDevices([&](CDevice& device) { return device.FindLiveByPlayHandle(playHandle); });
}

std::size_t CDataCenter::DeviceCount() const
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    return m_devices.size();
}

// --- Direct queries -----------------------------------------------------------------------

int CDataCenter::GetDeviceState(const char* deviceId, int* online, int* live, int* playback, int* recording,
                                int* talk) const
{
    CDevice* device = FindDeviceById(deviceId);
    if (!device)
        return -1;
    SetInt(online, device->InfoLoaded() ? 1 : 0);
    SetInt(live, device->LiveState(-1, 0) ? 1 : 0);
    SetInt(playback, device->PlaybackState(-1, 0) ? 1 : 0);
    SetInt(recording, device->RecordingState(-1, 0) ? 1 : 0);
    SetInt(talk, device->TalkState(-1) ? 1 : 0);
    device->Release();
    return 0;
}

int CDataCenter::GetChannelState(const char* deviceId, int channel, int streamType, int* live, int* playback,
                                 int* recording, int* talk) const
{
    if (!deviceId || channel < 0)
        return -1;
    CDevice* device = FindDeviceById(deviceId);
    if (!device)
        return -1;
    SetInt(live, device->LiveState(channel, streamType) ? 1 : 0);
    SetInt(playback, device->PlaybackState(channel, streamType) ? 1 : 0);
    SetInt(recording, device->RecordingState(channel, streamType) ? 1 : 0);
    SetInt(talk, device->TalkState(channel) ? 1 : 0);
    device->Release();
    return 0;
}

int CDataCenter::GetPlayStatus(int kind, intptr_t handle, int* out1, int* out2, int* /*out3*/, int* /*out4*/,
                               int* /*out5*/, int* out6) const
{
    if (handle < 0)
        return -1;
    switch (kind) {
    case 0: {
        CChannel* channel = FindLiveChannelByWindow(handle);
        if (!channel)
            return -1;
        SetInt(out1, channel->PlayHandle() > 0 ? 1 : 0);
        SetInt(out6, channel->StreamType());
        channel->Release();
        return 0;
    }
    case 1:
    case 2:
        // Remote playbacks and local files answer through the playback processor.
        return -1;
    case 3: {
        // The alarm video is named by the window its clip player draws into.
        if (handle < 1)
            return -1;
        int32_t state = -1;
        CChannel* channel = FindChannelInDevices([&](CDevice& device) {
            return device.AlarmList().FindIf([&](CChannel* c) {
                state = static_cast<CAlarmChannel*>(c)->AlarmVideoStateIn(handle);
                return state >= 0;
            });
        });
        if (!channel)
            return -1;
        channel->Release();
        SetInt(out1, state == 1 ? 1 : 0);
        SetInt(out2, state == 2 ? 1 : 0);
        return 0;
    }
    default:
        return 0;
    }
}

int CDataCenter::SetAlarmVideoLocalAbility(const char* deviceId, int value)
{
    CDevice* device = FindDeviceById(deviceId);
    if (!device)
        return -1;
    device->SetAlarmVideoAbility(value);
    device->Release();
    return 0;
}

int CDataCenter::DecodeDeviceSet(const char* deviceId, const void* table)
{
    CDevice* device = FindDeviceById(deviceId);
    if (!device)
        return -1;
    const int rc = device->DecodeDeviceSet(table);
    device->Release();
    return rc;
}

int CDataCenter::DecodeDeviceAccount(const char* deviceId, const void* account)
{
    CDevice* device = FindDeviceById(deviceId);
    if (!device)
        return -1;
    const int rc = device->DecodeDeviceAccount(account);
    device->Release();
    return rc;
}

// --- Requests -----------------------------------------------------------------------------

void CDataCenter::Send(ProtoRecord& reply)
{
    m_owner.SendProto(reply);
}

int CDataCenter::handleMessage(ProtoRecord& record)
{
    switch (record.proto.nMsgId) {
    case LOT_DataCenter_MarkDevice:
    case LOT_DataCenter_UnmarkDevice:
        HandleMark(record);
        break;
    case LOT_DataCenter_LoginDevice:
        HandleLogin(record);
        break;
    case LOT_DataCenter_ModifyDevice:
        HandleModify(record);
        break;
    case LOT_DataCenter_LogoutDevice:
        HandleLogout(record);
        break;
    case LOT_DataCenter_DeviceAction:
    case LOT_DataCenter_GetDeviceTime:
    case LOT_DataCenter_DevVerifyTime:
        HandleDeviceCall(record);
        break;
    case LOT_DataCenter_SearchDevice:
    case LOT_DataCenter_SearchCloudDevice:
        HandleSearch(record);
        break;
    case LOT_DataCenter_StartRegisterServer:
    case LOT_DataCenter_StopRegisterServer:
        HandleRegisterServer(record);
        break;
    case LOT_DataCenter_StartDeviceLink:
    case LOT_DataCenter_StopDeviceLink:
        HandleDeviceLink(record);
        break;
    case LOT_DataCenter_UpgradeDevice:
        HandleUpgrade(record);
        break;
    case LOT_DataCenter_CancelUpgradeDevice:
        HandleCancelUpgrade(record);
        break;
    default:
        break;
    }
    return 0;
}

void CDataCenter::HandleMark(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, false);
    ProtoRecord reply;
    Credentials texts;
    const bool usable = SplitCredentials(p, texts) && *texts.password;
    // Nothing in the system fills the address registry these requests search, so a usable
    // request always ends without a device.
    MakeReply(reply, request, usable ? PROTO_ERR_NO_DEVICE : PROTO_ERR_PARAM);
    CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
    CopyField(reply.proto.szText, sizeof(reply.proto.szText), p.szText, sizeof(p.szText));
    Send(reply);
}

CDevice* CDataCenter::CreateDevice(int32_t deviceClass)
{
    if (deviceClass == DEVICE_CLASS_ENCODER)
        return new (std::nothrow) CEncodeDevice(m_owner);
    if (deviceClass == DEVICE_CLASS_DECODER)
        return new (std::nothrow) CDecodeDevice(m_owner);
    return nullptr;
}

int CDataCenter::LoginResult(CDevice& device, const DeviceLoginInfo& block)
{
    int error = 0;
    if (device.Login(block, &error) == 0)
        return 0;
    // A failed login reports the transport's error code; a handle the transport gave while a
    // later step failed is no error code, so the failure is reported plainly.
    const int32_t handle = device.LoginHandle();
    return handle < 0 ? handle : -1;
}

void CDataCenter::FillLoginReply(ProtoRecord& reply, const ProtoRecord& request, const CDevice& device, int result)
{
    const DeviceSnapshot s = device.Snapshot();
    int32_t copied = 0;
    void* names = device.CopyChannelInfo(&copied);
    FillLoginReplyFrom(reply, request, s, names, copied, result);
}

namespace {

// The reply to a malformed login or modification.
void FillRefusal(ProtoRecord& reply, const ProtoRecord& request, int32_t result)
{
    MakeReply(reply, request, result);
    reply.proto.nParam3 = request.proto.nParam3;
    CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), request.proto.szDevId, sizeof(request.proto.szDevId));
    CopyField(reply.proto.byExtra, sizeof(reply.proto.byExtra), request.proto.byExtra, sizeof(request.proto.byExtra));
}

bool LoginRequestUsable(const Dorv_Proto_t& p, Credentials& credentials)
{
    return SplitCredentials(p, credentials) && p.szDevId[0] != '\0' && p.nParam2 >= 1;
}

void FillLoginBlock(DeviceLoginInfo& block, const Dorv_Proto_t& p, const Credentials& credentials, int32_t isLogin,
                    int32_t manufactory)
{
    std::memset(&block, 0, sizeof(block));
    CopyText(block.szDeviceId, sizeof(block.szDeviceId), p.byExtra, sizeof(p.byExtra));
    block.nIsLogin = isLogin;
    block.nAddingMode = p.nParam2;
    CopyText(block.szAddress, sizeof(block.szAddress), p.szDevId, sizeof(p.szDevId));
    block.nPort = p.nParam3;
    CopyText(block.szUser, sizeof(block.szUser), credentials.user);
    CopyText(block.szPassword, sizeof(block.szPassword), credentials.password);
    block.nManufactory = manufactory;
}

}  // namespace

void CDataCenter::HandleLogin(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, true);
    ProtoRecord reply;
    Credentials credentials;
    if (!LoginRequestUsable(p, credentials)) {
        FillRefusal(reply, request, PROTO_ERR_PARAM);
        Send(reply);
        return;
    }

    DeviceLoginInfo block;
    FillLoginBlock(block, p, credentials, 1, static_cast<int32_t>(p.nParam7));
    const bool wantReply = p.llValue1 <= 0;

    // The device is the one at this address and port that the main program knows under this
    // id; another id at the same address is a device entry of its own.
    CDevice* device = FindDeviceIf([&](CDevice* d) {
        return d->HasAddress(block.szAddress, block.nPort) && d->HasId(block.szDeviceId);
    });
    if (device) {
        int result = 0;
        if (!device->SameLogin(block)) {
            // Changed credentials are tried on the device, never answered from the old
            // session: a wrong password must fail.
            if (device->InfoLoaded()) {
                int error = 0;
                device->Logout(&error);
            }
            result = LoginResult(*device, block);
        } else if (!device->InfoLoaded()) {
            result = LoginResult(*device, block);
        }
        if (wantReply) {
            FillLoginReply(reply, request, *device, result);
            Send(reply);
        }
        device->Release();
        return;
    }

    device = CreateDevice(p.nParam8);
    if (!device) {
        if (p.nParam8 == DEVICE_CLASS_ENCODER || p.nParam8 == DEVICE_CLASS_DECODER) {
            FillRefusal(reply, request, PROTO_ERR_CREATE);
            Send(reply);
        }
        return;
    }
    device->AddRef();
    AddDevice(device);
    const int result = LoginResult(*device, block);
    if (wantReply) {
        FillLoginReply(reply, request, *device, result);
        Send(reply);
    }
}

void CDataCenter::HandleModify(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, true);
    ProtoRecord reply;
    Credentials credentials;
    if (!LoginRequestUsable(p, credentials)) {
        FillRefusal(reply, request, PROTO_ERR_PARAM);
        Send(reply);
        return;
    }
    CDevice* device = FindDeviceById(p.byExtra);
    if (!device) {
        FillRefusal(reply, request, PROTO_ERR_NO_DEVICE);
        Send(reply);
        return;
    }

    const DeviceSnapshot old = device->Snapshot();
    if (old.address == p.szDevId && old.port == p.nParam3 && old.user == credentials.user &&
        old.password == credentials.password && old.infoLoaded > 0) {
        FillLoginReply(reply, request, *device, PROTO_OK);
        Send(reply);
        device->Release();
        return;
    }

    // Replace the device: the old one logs out and goes; the new one logs in with the
    // request's data and the old one's manufacturer kind.
    const bool wasRegistered = RemoveDevice(device) == 0;
    int error = 0;
    device->Logout(&error);
    device->Release();
    if (wasRegistered)
        device->Release();

    if (p.nParam8 != DEVICE_CLASS_ENCODER && p.nParam8 != DEVICE_CLASS_DECODER)
        return;
    CDevice* replacement = CreateDevice(p.nParam8);
    if (!replacement) {
        FillRefusal(reply, request, PROTO_ERR_CREATE);
        Send(reply);
        return;
    }
    replacement->AddRef();
    DeviceLoginInfo block;
    FillLoginBlock(block, p, credentials, 0, static_cast<int8_t>(old.manufactory & 0xff));
    const int result = LoginResult(*replacement, block);
    AddDevice(replacement);
    FillLoginReply(reply, request, *replacement, result);
    Send(reply);
}

void CDataCenter::HandleLogout(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, false);
    ProtoRecord reply;
    auto answer = [&](int32_t result) {
        MakeReply(reply, request, result);
        reply.proto.nParam3 = p.nParam3;
        CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
        CopyField(reply.proto.szText, sizeof(reply.proto.szText), p.szText, sizeof(p.szText));
        Send(reply);
    };

    CDevice* device = nullptr;
    if (p.szText[0] != '\0')
        device = FindDeviceById(p.szText);
    else if (p.szDevId[0] != '\0' && p.nParam3 >= 1)
        device = FindDeviceByAddress(p.szDevId, p.nParam3);
    else
        return answer(PROTO_ERR_PARAM);
    if (!device)
        return answer(PROTO_ERR_NO_DEVICE);
    if (p.nParam2 != DEVICE_CLASS_ENCODER && p.nParam2 != DEVICE_CLASS_DECODER) {
        device->Release();
        return answer(-1);
    }

    const bool wasRegistered = RemoveDevice(device) == 0;
    int error = 0;
    const int result = device->Logout(&error);
    device->Release();
    if (wasRegistered)
        device->Release();
    answer(result);
}

void CDataCenter::HandleDeviceCall(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, false);
    ProtoRecord reply;
    auto answer = [&](int32_t result, const char* text) {
        MakeReply(reply, request, result);
        CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
        if (text)
            CopyText(reply.proto.szText, sizeof(reply.proto.szText), text);
        Send(reply);
    };

    if (p.szDevId[0] == '\0')
        return answer(PROTO_ERR_PARAM, nullptr);
    CDevice* device = FindDeviceById(p.szDevId);
    if (!device)
        return answer(PROTO_ERR_NO_DEVICE, nullptr);

    const int32_t deviceClass = device->DeviceClassOf();
    const bool known = deviceClass == DEVICE_CLASS_ENCODER || deviceClass == DEVICE_CLASS_DECODER;
    char timeText[64] = {};
    int result = -1;
    switch (p.nMsgId) {
    case LOT_DataCenter_DeviceAction:
        if (known)
            result = device->DeviceAction();
        break;
    case LOT_DataCenter_GetDeviceTime:
        if (known)
            result = device->GetDeviceTime(timeText, sizeof(timeText));
        break;
    default:
        // The time travels in 64 bits in llValue1; a sender that still fills only nParam2
        // gets its value widened with its sign.
        if (known)
            result = device->SetDeviceTime(p.llValue1 != 0 ? p.llValue1 : static_cast<int64_t>(p.nParam2));
        break;
    }
    device->Release();
    answer(result, p.nMsgId == LOT_DataCenter_GetDeviceTime ? timeText : nullptr);
}

void CDataCenter::HandleSearch(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, false);
    ProtoRecord reply;
    MakeReply(reply, request, PROTO_OK);
    CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
    reply.proto.nParam3 = p.nParam2;
    if (p.nParam2 <= 0) {
        reply.proto.nParam2 = PROTO_ERR_PARAM;
        Send(reply);
        return;
    }

    // Handed to the receiver with the reply, which releases it with std::free.
    void* entries = std::calloc(static_cast<std::size_t>(m_searchCapacity), DATARELAY_SEARCH_ENTRY_SIZE);
    IDatarelay* relay = m_owner.Relay();
    int count = m_searchCapacity;
    const int rc = (entries && relay) ? relay->SearchDevices(p.nParam2, entries, &count) : -1;
    if (rc < 0) {
        std::free(entries);
        reply.proto.nParam2 = PROTO_ERR_FAILED;
        Send(reply);
        return;
    }
    // The count is the number of entries written, a full buffer included.
    reply.proto.nParam4 = reinterpret_cast<intptr_t>(entries);
    reply.proto.nParam7 = std::clamp(count, 0, m_searchCapacity);
    Send(reply);
}

void CDataCenter::HandleRegisterServer(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, false);
    IDatarelay* relay = m_owner.Relay();
    ProtoRecord reply;
    if (p.nMsgId == LOT_DataCenter_StopRegisterServer) {
        MakeReply(reply, request, relay ? relay->StopRegisterServer() : -1);
        Send(reply);
        return;
    }
    // The qx listener's port, and beside it the dh listener's own (0: none), in one value:
    // the low and the high 16 bits.
    const int ports = (p.nParam2 & 0xFFFF) | ((p.nParam3 & 0xFFFF) << 16);
    const int rc = relay ? relay->StartRegisterServer(p.szDevId, ports) : -1;
    if (rc < 0) {
        MakeReply(reply, request, PROTO_ERR_FAILED);
        Send(reply);
        return;
    }
    MakeReply(reply, request, rc);
    reply.proto.nParam3 = p.nParam2;
    CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
    Send(reply);
}

void CDataCenter::HandleDeviceLink(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    const bool start = p.nMsgId == LOT_DataCenter_StartDeviceLink;
    TerminateTexts(p, start);
    ProtoRecord reply;
    auto answer = [&](int32_t result) {
        MakeReply(reply, request, result);
        CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
        if (start)
            CopyField(reply.proto.szText, sizeof(reply.proto.szText), p.szText, sizeof(p.szText));
        Send(reply);
    };

    if (p.szDevId[0] == '\0' || (start && p.szText[0] == '\0'))
        return answer(PROTO_ERR_PARAM);
    CDevice* device = FindDeviceById(p.szDevId);
    if (!device)
        return answer(PROTO_ERR_NO_DEVICE);
    auto* encoder = dynamic_cast<CEncodeDevice*>(device);
    int result = start ? -1 : 0;
    if (encoder && device->DeviceClassOf() == DEVICE_CLASS_ENCODER) {
        if (start)
            result = encoder->StartDeviceLink(p.szText, p.nParam3, static_cast<int>(p.nParam7), p.byExtra, p.nParam2);
        else
            encoder->StopDeviceLink();
    }
    device->Release();
    answer(result);
}

void CDataCenter::HandleUpgrade(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, false);
    ProtoRecord reply;
    // Refusals are queued whatever the request's flag.
    auto refuse = [&](int32_t result, int32_t relayResult) {
        MakeReply(reply, request, result);
        reply.nSync = 0;
        reply.proto.nParam7 = relayResult;
        CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
        CopyField(reply.proto.szText, sizeof(reply.proto.szText), p.szText, sizeof(p.szText));
        Send(reply);
    };

    if (p.szDevId[0] == '\0' || p.szText[0] == '\0')
        return refuse(PROTO_ERR_PARAM, 0);
    CDevice* device = FindDeviceById(p.szDevId);
    if (!device)
        return refuse(PROTO_ERR_NO_DEVICE, 0);
    IDatarelay* relay = m_owner.Relay();
    const int rc = relay ? relay->UpgradeDevice(device->LoginHandle(), p.szText) : -1;
    device->Release();
    // An accepted upgrade is answered by its progress notices.
    if (rc < 0)
        refuse(PROTO_ERR_FAILED, rc);
    else
        RememberUpgrade(rc, p.szDevId);
}

void CDataCenter::RememberUpgrade(int handle, const char* deviceId)
{
    std::lock_guard<std::mutex> lock(m_upgradeMutex);
    m_upgrades[handle] = deviceId;
}

std::string CDataCenter::UpgradeDeviceOf(int handle, bool finished)
{
    std::lock_guard<std::mutex> lock(m_upgradeMutex);
    const auto it = m_upgrades.find(handle);
    if (it == m_upgrades.end())
        return std::string();
    std::string device = it->second;
    if (finished)
        m_upgrades.erase(it);
    return device;
}

void CDataCenter::ForgetUpgrade(int handle)
{
    std::lock_guard<std::mutex> lock(m_upgradeMutex);
    m_upgrades.erase(handle);
}

void CDataCenter::HandleCancelUpgrade(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    TerminateTexts(p, false);
    ProtoRecord reply;
    auto answer = [&](int32_t result) {
        MakeReply(reply, request, result);
        CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), p.szDevId, sizeof(p.szDevId));
        Send(reply);
    };
    if (p.szDevId[0] == '\0')
        return answer(PROTO_ERR_PARAM);
    CDevice* device = FindDeviceById(p.szDevId);
    if (!device)
        return answer(PROTO_ERR_NO_DEVICE);
    IDatarelay* relay = m_owner.Relay();
    const int rc = relay ? relay->CancelUpgradeDevice(device->LoginHandle(), p.nParam2) : -1;
    device->Release();
    if (rc < 0)
        answer(PROTO_ERR_FAILED);
    else
        ForgetUpgrade(p.nParam2);
}

// --- Device events ------------------------------------------------------------------------

void CDataCenter::OnDeviceEvent(const DatarelayDeviceEvent& event)
{
    if (!event.pData)
        return;
    const int32_t* d = static_cast<const int32_t*>(event.pData);
    const char* bytes = static_cast<const char*>(event.pData);
    ProtoRecord notice;
    auto make = [&](int32_t code) {
        MakeProto(notice, code, 0, 0, PROTO_CATEGORY_HOST, PROTO_CATEGORY_DATACENTER, 0);
    };

    switch (event.nKind) {
    case DATARELAY_EVENT_CONNECTION: {
        const int32_t handle = d[0];
        const int32_t state = d[2];
        if (handle < 0)
            return;
        CDevice* device = FindDeviceByLoginHandle(handle);
        if (!device)
            return;
        if (state >= 0)
            device->RefreshInfo();
        const DeviceSnapshot s = device->Snapshot();
        device->Release();
        make(LOT_DataCenter_LoginDevice);
        notice.proto.nParam2 = state >= 0 ? 0 : state;
        notice.proto.nParam3 = s.port;
        CopyText(notice.proto.szDevId, sizeof(notice.proto.szDevId), s.address.c_str());
        CopyText(notice.proto.byExtra, sizeof(notice.proto.byExtra), s.deviceId.c_str());
        CopyText(notice.proto.szText, 64, s.model.c_str());
        notice.proto.nParam7 = s.channelCount;
        notice.proto.nParam8 = s.secondCount;
        notice.proto.llValue1 = s.value3;
        break;
    }
    case DATARELAY_EVENT_RELAY_A:
    case DATARELAY_EVENT_RELAY_B:
    case DATARELAY_EVENT_RELAY_C:
        make(event.nKind == DATARELAY_EVENT_RELAY_A   ? LOT_DataCenter_RelayEvent922
             : event.nKind == DATARELAY_EVENT_RELAY_B ? LOT_DataCenter_RelayEvent921
                                                      : LOT_DataCenter_RelayEvent923);
        notice.proto.nParam7 = d[2];
        notice.proto.nParam8 = d[1];
        notice.proto.llValue1 = d[0];
        break;
    case DATARELAY_EVENT_REGISTER_ONLINE:
    case DATARELAY_EVENT_REGISTER_OFFLINE:
        make(event.nKind == DATARELAY_EVENT_REGISTER_ONLINE ? LOT_DataCenter_RegisterDeviceOnline
                                                            : LOT_DataCenter_RegisterDeviceOffline);
        CopyText(notice.proto.szDevId, sizeof(notice.proto.szDevId), bytes + 4, 256);
        CopyText(notice.proto.szText, sizeof(notice.proto.szText), bytes + 139 * 4, 256);
        notice.proto.nParam2 = d[33];
        notice.proto.nParam3 = d[0];
        break;
    case DATARELAY_EVENT_UPGRADE:
        make(LOT_DataCenter_UpgradeProgress);
        notice.proto.nParam1 = d[0];
        notice.proto.nParam7 = d[1];
        notice.proto.nParam8 = d[2];
        // The transport knows only its handle; the notice names the device as well.
        CopyText(notice.proto.szDevId, sizeof(notice.proto.szDevId), UpgradeDeviceOf(d[0], d[1] == 0).c_str());
        break;
    default:
        return;
    }
    Send(notice);
}
