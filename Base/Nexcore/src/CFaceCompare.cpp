#include "CFaceCompare.h"

#include "CAlarmChannel.h"
#include "CAlarmProcessor.h"
#include "CDataCenter.h"
#include "CDevice.h"
#include "CFaceCompareChannel.h"
#include "CFaceServerUser.h"
#include "CountedRef.h"
#include "FaceRecords.h"
#include "Nexcore.h"
#include "TextUtil.h"

#include <QDebug>

#include <cstdlib>
#include <cstring>

using namespace FaceRecords;

namespace {

void Terminate(char* field, std::size_t size)
{
    field[size - 1] = '\0';
}

template <std::size_t N>
void Echo(char (&to)[N], const char (&from)[N])
{
    std::memcpy(to, from, N);
}

}  // namespace

CFaceCompare::~CFaceCompare()
{
    {
        std::lock_guard<std::mutex> lock(m_channelMutex);
        for (CFaceCompareChannel* c : m_channels)
            c->Release();
        m_channels.clear();
    }
    std::lock_guard<std::mutex> lock(m_loginMutex);
    for (CFaceServerUser* u : m_logins)
        u->Release();
    m_logins.clear();
}

CFaceCompareChannel* CFaceCompare::FindChannel(int32_t key)
{
    std::lock_guard<std::mutex> lock(m_channelMutex);
    for (CFaceCompareChannel* c : m_channels) {
        if (c->Key() == key) {
            c->AddRef();
            return c;
        }
    }
    return nullptr;
}

CFaceServerUser* CFaceCompare::FindLogin(int32_t loginId)
{
    std::lock_guard<std::mutex> lock(m_loginMutex);
    for (CFaceServerUser* u : m_logins) {
        if (u->LoginId() == loginId) {
            u->AddRef();
            return u;
        }
    }
    return nullptr;
}

int CFaceCompare::LookupCamera(const char* key, char* addressOut, int32_t* portOut, int32_t* extraOut,
                               int32_t* channelOut)
{
    if (!addressOut)
        return -1;
    std::lock_guard<std::mutex> lock(m_loginMutex);
    if (!m_logins.empty())
        m_logins.front()->FindCamera(key, addressOut, portOut, extraOut, channelOut);
    return 0;
}

CFaceCompareChannel* CFaceCompare::FindOrMakeChannel(int32_t key)
{
    if (CFaceCompareChannel* found = FindChannel(key))
        return found;
    auto* channel = new (std::nothrow) CFaceCompareChannel(key, m_owner);
    if (!channel)
        return nullptr;
    channel->AddRef();  // the registry's
    channel->AddRef();  // the handler's
    std::lock_guard<std::mutex> lock(m_channelMutex);
    m_channels.push_back(channel);
    return channel;
}

int CFaceCompare::Reply(ProtoRecord& reply, int32_t result)
{
    reply.proto.nParam2 = result;
    m_owner.SendProto(reply);
    return result == PROTO_OK ? 0 : -1;
}

int CFaceCompare::handleMessage(ProtoRecord& record)
{
    switch (record.proto.nMsgId) {
    case LOT_Alarm_QueryHistoryAlarmEx: return QueryHistoryAlarmEx(record);
    case LOT_Alarm_ReleaseHistoryAlarm: return OnReleaseHistory(record);
    case LOT_FaceCompare_NotSupported: return OnNotSupported(record);
    case LOT_FaceCompare_OpenChannel: return OnOpenChannel(record);
    case LOT_FaceCompare_ChannelSetList: return OnSetList(record);
    case LOT_FaceCompare_ChannelSetParams: return OnSetParams(record);
    case LOT_FaceCompare_ChannelCompare: return OnCompare(record);
    case LOT_FaceCompare_SearchByPicture: return OnSearchByPicture(record);
    case LOT_FaceCompare_ChannelSearchPicture: return OnChannelSearch(record);
    case LOT_FaceCompare_LoginServer: return OnLogin(record);
    case LOT_FaceCompare_LogoutServer: return OnLogout(record);
    case LOT_FaceCompare_QueryServerList: return OnQueryList(record);
    case LOT_FaceCompare_QueryFaceLibs:
    case LOT_FaceCompare_QueryServerListB:
    case LOT_FaceCompare_QueryServerListC: return OnQueryLists(record);
    case LOT_FaceCompare_AddCamera: return OnAddCamera(record);
    case LOT_FaceCompare_PutCamera: return OnPutCamera(record);
    case LOT_FaceCompare_RemoveCamera: return OnRemoveCamera(record);
    case LOT_FaceCompare_ListCameras: return OnListCameras(record);
    case LOT_FaceCompare_TextCommandA:
    case LOT_FaceCompare_TextCommandB: return OnTextCommand(record);
    case LOT_FaceCompare_QueryServerCounters: return OnCounters(record);
    default: return -1;
    }
}

// --- channel family -----------------------------------------------------------------------

int CFaceCompare::OnNotSupported(ProtoRecord& request)
{
    Terminate(request.proto.byExtra, sizeof request.proto.byExtra);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    Echo(reply.proto.byExtra, request.proto.byExtra);
    return Reply(reply, PROTO_ERR_FAILED);
}

int CFaceCompare::OnOpenChannel(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam2;
    if (q.nParam2 < 0 || q.nParam3 <= 0)
        return Reply(reply, PROTO_ERR_PARAM);
    CountedRef<CFaceCompareChannel> channel(FindOrMakeChannel(q.nParam2));
    if (!channel)
        return Reply(reply, PROTO_ERR_CREATE);
    channel->SetSlots(q.nParam3);
    channel.reset();
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnSetList(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam2;
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam7 = q.nParam3;
    CountedRef<CFaceCompareChannel> channel(q.nParam4 ? FindChannel(q.nParam3) : nullptr);
    if (!channel)
        return Reply(reply, PROTO_ERR_PARAM);
    const int result = channel->SetList(q.nParam2, q.nParam4);
    channel.reset();
    // The channel's own result, the one exception to the result codes.
    reply.proto.nParam2 = result;
    m_owner.SendProto(reply);
    return result;
}

int CFaceCompare::OnSetParams(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam5 = q.nParam5;
    reply.proto.nParam7 = q.nParam2;
    reply.proto.nParam8 = q.nParam3;
    reply.proto.llValue1 = static_cast<int32_t>(q.nParam7);
    CountedRef<CFaceCompareChannel> channel(q.nParam4 && q.nParam5 ? FindChannel(q.nParam3) : nullptr);
    if (!channel)
        return Reply(reply, PROTO_ERR_PARAM);
    reply.proto.nParam3 = channel->SetParams(q.nParam2, q.nParam4, q.nParam3, q.nParam5);
    channel.reset();
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnCompare(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam7 = q.nParam2;
    reply.proto.nParam8 = q.nParam8;
    CountedRef<CFaceCompareChannel> channel(q.nParam4 ? FindChannel(q.nParam3) : nullptr);
    if (!channel || q.nParam3 <= 0 || q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    const int32_t n = q.nParam3 < channel->SlotCount() ? q.nParam3 : channel->SlotCount();
    // Allocated with the allocator the main program frees with; never a null address.
    auto* first = static_cast<int32_t*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(int32_t)));
    auto* second = static_cast<int32_t*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(int32_t)));
    if (!first || !second) {
        std::free(first);
        std::free(second);
        return Reply(reply, PROTO_ERR_CREATE);
    }
    int32_t count = 0;
    channel->Compare(q.nParam2, q.nParam4, n, static_cast<int32_t>(q.nParam7), first, second, &count);
    channel.reset();
    reply.proto.nParam3 = count;
    reply.proto.nParam5 = reinterpret_cast<intptr_t>(second);
    // The first array's address needs the record's 64-bit field here (nParam6 holds 32 bits).
    reply.proto.llValue2 = static_cast<int64_t>(reinterpret_cast<intptr_t>(first));
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnChannelSearch(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam7 = q.nParam2;
    Echo(reply.proto.szDevId, q.szDevId);
    if (q.nParam2 <= 0)
        return Reply(reply, PROTO_ERR_PARAM);
    CountedRef<CFaceCompareChannel> channel(FindOrMakeChannel(q.nParam2));
    if (!channel)
        return Reply(reply, PROTO_ERR_CREATE);
    void* buffer = std::calloc(kHitCapacity, kHitBytes);
    if (!buffer)
        return Reply(reply, PROTO_ERR_CREATE);
    const int length = static_cast<int>(q.nParam7);
    const void* picture = length != 0 ? reinterpret_cast<const void*>(q.nParam4) : static_cast<const void*>(q.szDevId);
    reply.proto.nParam3 = channel->SearchPicture(picture, length, kHitCapacity, buffer);
    channel.reset();
    reply.proto.nParam4 = reinterpret_cast<intptr_t>(buffer);
    return Reply(reply, PROTO_OK);
}

// --- face-server family -------------------------------------------------------------------

int CFaceCompare::OnLogin(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    Terminate(q.szText, sizeof q.szText);
    Terminate(q.byExtra, sizeof q.byExtra);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam2;
    Echo(reply.proto.szDevId, q.szDevId);
    Echo(reply.proto.szText, q.szText);
    // The password is not echoed, and no copy of it stays in the request.
    auto answer = [&](int32_t result) {
        std::memset(q.byExtra, 0, sizeof q.byExtra);
        return Reply(reply, result);
    };
    if (q.nParam2 <= 0)
        return answer(PROTO_ERR_PARAM);
    auto* login = new (std::nothrow) CFaceServerUser(m_owner);
    if (!login)
        return answer(PROTO_ERR_CREATE);
    login->AddRef();
    const int id = login->Login(q.szDevId, q.nParam2, q.szText, q.byExtra);
    if (id < 0) {
        login->Release();
        return answer(PROTO_ERR_FAILED);
    }
    {
        std::lock_guard<std::mutex> lock(m_loginMutex);
        m_logins.push_back(login);
    }
    reply.proto.nParam7 = id;
    return answer(PROTO_OK);
}

int CFaceCompare::OnLogout(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam7 = q.nParam7;
    if (q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    const int32_t id = static_cast<int32_t>(q.nParam7);
    CFaceServerUser* login = FindLogin(id);
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    {
        std::lock_guard<std::mutex> lock(m_loginMutex);
        for (auto it = m_logins.begin(); it != m_logins.end(); ++it) {
            if (*it == login) {
                m_logins.erase(it);
                login->Release();  // the registry's
                break;
            }
        }
    }
    const int r = login->Logout(id);
    login->Release();
    return Reply(reply, r < 0 ? PROTO_ERR_FAILED : PROTO_OK);
}

int CFaceCompare::OnSearchByPicture(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam8 = q.nParam8;
    if (q.nParam2 <= 0 || !q.nParam4 || q.nParam7 <= 0)
        return Reply(reply, PROTO_ERR_PARAM);
    CountedRef<CFaceServerUser> login(FindLogin(q.nParam8));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    void* buffer = std::calloc(kHitCapacity, kHitBytes);
    if (!buffer)
        return Reply(reply, PROTO_ERR_CREATE);
    const int hits = login->SearchByPicture(q.nParam8, reinterpret_cast<const void*>(q.nParam4),
                                            static_cast<int>(q.nParam7), buffer, q.nParam2);
    login.reset();
    Echo(reply.proto.szDevId, q.szDevId);
    if (hits <= 0)
        return Reply(reply, PROTO_ERR_FAILED);
    reply.proto.nParam3 = hits;
    reply.proto.nParam4 = reinterpret_cast<intptr_t>(buffer);
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnQueryList(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam2;
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam7 = q.nParam7;
    if (q.nParam2 <= 0 || !q.nParam4 || q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    CountedRef<CFaceServerUser> login(FindLogin(static_cast<int32_t>(q.nParam7)));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    int32_t count = q.nParam2;
    const int r = login->QueryList(static_cast<int32_t>(q.nParam7), reinterpret_cast<void*>(q.nParam4), &count);
    if (r < 0)
        return Reply(reply, PROTO_ERR_FAILED);
    reply.proto.nParam3 = count;
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnQueryLists(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam3;
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam7 = q.nParam7;
    reply.proto.nParam8 = q.nParam2;
    Echo(reply.proto.szDevId, q.szDevId);
    if (q.nParam2 < 0 || q.nParam3 < 0 || !q.nParam4 || q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    const int32_t id = static_cast<int32_t>(q.nParam7);
    CountedRef<CFaceServerUser> login(FindLogin(id));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    int32_t count = q.nParam3;
    void* buffer = reinterpret_cast<void*>(q.nParam4);
    int r;
    if (q.nMsgId == LOT_FaceCompare_QueryFaceLibs)
        r = login->QueryFaceLibs(id, q.nParam2, q.szDevId, buffer, &count);
    else if (q.nMsgId == LOT_FaceCompare_QueryServerListB)
        r = login->QueryListB(id, q.nParam2, q.szDevId, buffer, &count);
    else
        r = login->QueryListC(id, q.nParam2, q.szDevId, buffer, &count);
    if (r < 0)
        return Reply(reply, PROTO_ERR_FAILED);
    reply.proto.nParam3 = count;
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnAddCamera(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam2;
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam7 = q.nParam7;
    Echo(reply.proto.szDevId, q.szDevId);
    if (q.nParam2 < 0 || !q.nParam4 || q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    const int32_t id = static_cast<int32_t>(q.nParam7);
    CountedRef<CFaceServerUser> login(FindLogin(id));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    auto* record = reinterpret_cast<unsigned char*>(q.nParam4);
    if (q.nParam2 == 1) {
        // Binds a local alarm channel to the face server's camera.
        char address[kCameraAddressBytes + 1] = {};
        CopyText(address, sizeof address, reinterpret_cast<const char*>(record + kCameraAddressAt), kCameraAddressBytes);
        CountedRef<CDevice> device(m_owner.DataCenter().FindDeviceByAddress(address, Word(record, kCameraPortAt)));
        if (!device)
            return Reply(reply, PROTO_ERR_NO_DEVICE);
        char handle[64];
        std::snprintf(handle, sizeof handle, "%ld", static_cast<long>(device->LoginHandle()));
        std::memset(record + kCameraKeyAt, 0, kCameraKeyWritten);
        CopyText(reinterpret_cast<char*>(record + kCameraKeyAt), kCameraKeyWritten, handle);
        CountedRef<CAlarmChannel> alarm(
            m_owner.AlarmProcessor().AlarmChannelOf(*device.get(), Word(record, kCameraChannelAt), true, false));
        if (!alarm)
            return Reply(reply, PROTO_ERR_NO_DEVICE);
        alarm->SetFaceServerBinding(1, q.szDevId, id);
        CopyText(reply.proto.szText, sizeof reply.proto.szText, device->DeviceId().c_str());
    } else {
        const int r = login->AddCamera(id, record, q.nParam2, q.szDevId);
        if (r < 0)
            return Reply(reply, PROTO_ERR_FAILED);
        std::memcpy(reply.proto.szText, record, sizeof reply.proto.szText);
    }
    reply.proto.nParam3 = q.nParam3;
    reply.proto.nParam8 = q.nParam2;
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnPutCamera(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam7 = q.nParam7;
    if (!q.nParam4 || q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    CountedRef<CFaceServerUser> login(FindLogin(static_cast<int32_t>(q.nParam7)));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    const int r = login->PutCamera(static_cast<int32_t>(q.nParam7), reinterpret_cast<unsigned char*>(q.nParam4));
    return Reply(reply, r < 0 ? PROTO_ERR_FAILED : PROTO_OK);
}

int CFaceCompare::OnRemoveCamera(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    Terminate(q.szText, sizeof q.szText);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam2;
    reply.proto.nParam7 = q.nParam7;
    Echo(reply.proto.szDevId, q.szDevId);
    Echo(reply.proto.szText, q.szText);
    if (q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    const int32_t id = static_cast<int32_t>(q.nParam7);
    CountedRef<CFaceServerUser> login(FindLogin(id));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    if (q.nParam2 == 1) {
        reply.proto.nParam8 = q.nParam8;
        reply.proto.llValue1 = q.nParam3;
        CountedRef<CDevice> device(m_owner.DataCenter().FindDeviceByAddress(q.szDevId, q.nParam3));
        if (!device)
            return Reply(reply, PROTO_ERR_NO_DEVICE);
        CountedRef<CAlarmChannel> alarm(m_owner.AlarmProcessor().AlarmChannelOf(*device.get(), q.nParam8, false, false));
        if (!alarm)
            return Reply(reply, PROTO_ERR_NO_DEVICE);
        if (alarm->FaceServerFlag() == 0)
            return Reply(reply, PROTO_ERR_FAILED);
        alarm->SetFaceServerBinding(0, "", 0);
        return Reply(reply, PROTO_OK);
    }
    const int r = login->RemoveCamera(id, q.szDevId, q.szText);
    return Reply(reply, r < 0 ? PROTO_ERR_FAILED : PROTO_OK);
}

int CFaceCompare::OnListCameras(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam2;
    reply.proto.nParam4 = q.nParam4;
    reply.proto.nParam7 = q.nParam7;
    if (q.nParam2 < 0 || !q.nParam4 || q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    CountedRef<CFaceServerUser> login(FindLogin(static_cast<int32_t>(q.nParam7)));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    int32_t count = q.nParam2;
    if (login->ListCameras(&count, reinterpret_cast<unsigned char*>(q.nParam4)) < 0)
        return Reply(reply, PROTO_ERR_FAILED);
    reply.proto.nParam3 = count;
    return Reply(reply, PROTO_OK);
}

int CFaceCompare::OnTextCommand(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szDevId, sizeof q.szDevId);
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam7 = q.nParam7;
    Echo(reply.proto.szDevId, q.szDevId);
    if (q.nParam7 < 0)
        return Reply(reply, PROTO_ERR_PARAM);
    const int32_t id = static_cast<int32_t>(q.nParam7);
    CountedRef<CFaceServerUser> login(FindLogin(id));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    const int r = q.nMsgId == LOT_FaceCompare_TextCommandA ? login->TextCommandA(id, q.szDevId)
                                                         : login->TextCommandB(id, q.szDevId);
    return Reply(reply, r < 0 ? PROTO_ERR_FAILED : PROTO_OK);
}

int CFaceCompare::OnCounters(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.llValue1 = static_cast<int32_t>(q.nParam7);
    const int32_t id = static_cast<int32_t>(q.nParam7);
    CountedRef<CFaceServerUser> login(FindLogin(id));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    int a = 0, b = 0, c = 0;
    if (login->GetCounters(id, &a, &b, &c) < 0)
        return Reply(reply, PROTO_ERR_FAILED);
    reply.proto.nParam3 = a;
    reply.proto.nParam7 = b;
    reply.proto.nParam8 = c;
    return Reply(reply, PROTO_OK);
}

// --- history alarms -------------------------------------------------------------------------

int CFaceCompare::QueryHistoryAlarmEx(ProtoRecord& request)
{
    Dorv_Proto_t& q = request.proto;
    Terminate(q.szText, sizeof q.szText);
    int32_t sequence = m_owner.NextSequence();
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam3 = q.nParam3;
    reply.proto.nParam7 = q.nParam7;
    reply.proto.nParam8 = q.nParam8;
    reply.proto.llValue1 = q.llValue2;
    const int32_t id = static_cast<int32_t>(q.llValue2 & 0xFFFFFFFF);
    CountedRef<CFaceServerUser> login(FindLogin(id));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);

    const int32_t wantedType = (q.nParam2 >> 16) & 0xFFFF;
    const int32_t capacity = (q.nParam3 >> 16) & 0xFFFF;
    FaceHistoryQuery query{};
    query.valueA = q.nParam2 & 0xFFFF;
    query.alarmKind = wantedType == 153 ? 202 : wantedType == 155 ? 206 : 0;
    query.begin = static_cast<int32_t>(q.nParam7);
    query.end = q.nParam8;
    CopyText(query.text, sizeof query.text, q.szText, sizeof q.szText);
    query.valueB = q.nParam3 & 0xFFFF;
    query.capacity = capacity;

    const std::size_t bytes = kHistoryRecordBytes * static_cast<std::size_t>(capacity > 0 ? capacity : 1);
    auto* block = static_cast<unsigned char*>(std::calloc(1, bytes));
    if (!block)
        return Reply(reply, PROTO_ERR_CREATE);
    int count = login->QueryHistory(id, &query, block, &sequence);
    if (count <= 0) {
        std::free(block);
        return Reply(reply, PROTO_ERR_FAILED);
    }
    // The transport writes at most the capacity the query named; a larger count is not
    // believed.
    if (count > capacity)
        count = capacity;
    if (count <= 0) {
        std::free(block);
        return Reply(reply, PROTO_ERR_FAILED);
    }
    qDebug() << "----CFaceCompare::QueryHistoryAlarmEx----" << count;
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes));
    if (!copy) {
        std::free(block);
        return Reply(reply, PROTO_ERR_CREATE);
    }
    std::memcpy(copy, block, bytes);
    std::free(block);
    qDebug() << "----CFaceCompare::QueryHistoryAlarmEx----copy" << capacity;
    for (int32_t i = 0; i < capacity; ++i) {
        unsigned char* at = copy + kHistoryRecordBytes * static_cast<std::size_t>(i);
        FaceHistoryRecord record = LoadRecord<FaceHistoryRecord>(at);
        if (record.alarmKind == 202)
            record.alarmKind = 153;
        else if (record.alarmKind == 206)
            record.alarmKind = 155;
        char key[sizeof record.cameraKey + 1] = {};
        CopyText(key, sizeof key, record.cameraKey, sizeof record.cameraKey);
        char address[kCameraAddressBytes] = {};
        int32_t port = 0, extra = 0, channel = 0;
        login->FindCamera(key, address, &port, &extra, &channel);
        CountedRef<CDevice> device(m_owner.DataCenter().FindDeviceByAddress(address, port));
        if (device) {
            std::memset(record.cameraKey, 0, sizeof record.cameraKey);
            CopyText(record.cameraKey, sizeof record.cameraKey, device->DeviceId().c_str());
            record.channel = channel;
        }
        StoreRecord(at, record);
    }
    qDebug() << "----CFaceCompare::QueryHistoryAlarmEx----write";
    login.reset();
    reply.proto.nParam4 = reinterpret_cast<intptr_t>(copy);
    reply.proto.llValue2 = count;
    Echo(reply.proto.szText, q.szText);
    const int result = Reply(reply, PROTO_OK);
    qDebug() << "----CFaceCompare::QueryHistoryAlarmEx----send";
    return result;
}

int CFaceCompare::OnReleaseHistory(ProtoRecord& request)
{
    const Dorv_Proto_t& q = request.proto;
    ProtoRecord reply;
    MakeReply(reply, request, 0);
    reply.proto.nParam7 = q.nParam7;
    CountedRef<CFaceServerUser> login(FindLogin(static_cast<int32_t>(q.nParam7)));
    if (!login)
        return Reply(reply, PROTO_ERR_NO_DEVICE);
    std::free(reinterpret_cast<void*>(q.nParam4));
    return Reply(reply, PROTO_OK);
}
