#include "CPlaybackProcessor.h"

#include "CDataCenter.h"
#include "CDevice.h"
#include "CPlayFileChannel.h"
#include "CPlaybackChannel.h"
#include "Nexcore.h"
#include "ProtoRecord.h"
#include "RecordAttribute.h"
#include "TextUtil.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

namespace {

constexpr int kPageRecords = 100;

bool EmptyId(const Dorv_Proto_t& p)
{
    return p.szDevId[0] == '\0';
}

int32_t LowWord(int64_t value)
{
    return static_cast<int32_t>(value);
}

// Releases a counted object at the end of a scope.
template <typename T>
struct Counted {
    T* p = nullptr;
    explicit Counted(T* object) : p(object) {}
    ~Counted()
    {
        if (p)
            p->Release();
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

}  // namespace

CPlaybackProcessor::~CPlaybackProcessor()
{
    onStop();
}

int CPlaybackProcessor::onStop()
{
    std::vector<CPlayFileChannel*> files;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        files.swap(m_files);
    }
    for (CPlayFileChannel* file : files) {
        file->CloseFile();
        file->Release();
    }
    return 0;
}

// --- Lookups ------------------------------------------------------------------------------------

CDevice* CPlaybackProcessor::FindDevice(const char* deviceId) const
{
    if (!deviceId || !*deviceId)
        return nullptr;
    return m_owner.DataCenter().FindDeviceById(deviceId);
}

CPlaybackChannel* CPlaybackProcessor::FindPlayback(CDevice& device, int32_t channel, int32_t key)
{
    return static_cast<CPlaybackChannel*>(device.PlaybackList().FindIf(
        [&](CChannel* c) { return c->ChannelIndex() == channel && c->StreamType() == key; }));
}

CPlaybackChannel* CPlaybackProcessor::FindDownload(CDevice& device, int32_t channel, int32_t key)
{
    return static_cast<CPlaybackChannel*>(device.DownloadList().FindIf(
        [&](CChannel* c) { return c->ChannelIndex() == channel && c->StreamType() == key; }));
}

CPlaybackChannel* CPlaybackProcessor::FindByWindow(NexWindowHandle window) const
{
    if (window <= 0)
        return nullptr;
    return static_cast<CPlaybackChannel*>(m_owner.DataCenter().FindChannelInDevices([&](CDevice& d) {
        return d.PlaybackList().FindIf(
            [&](CChannel* c) { return static_cast<CPlaybackChannel*>(c)->DrawsInto(window); });
    }));
}

CPlaybackChannel* CPlaybackProcessor::FindByHandle(int32_t handle, bool download) const
{
    if (handle < 0)
        return nullptr;
    return static_cast<CPlaybackChannel*>(m_owner.DataCenter().FindChannelInDevices([&](CDevice& d) {
        return (download ? d.DownloadList() : d.PlaybackList()).FindIf([&](CChannel* c) {
            return c->PlayHandle() == handle;
        });
    }));
}

CPlaybackChannel* CPlaybackProcessor::FindForRequest(const Dorv_Proto_t& p, int32_t channel, int32_t key) const
{
    if (p.nParam7 > 0)
        return FindByWindow(p.nParam7);
    Counted<CDevice> device(FindDevice(p.szDevId));
    if (!device)
        return nullptr;
    return FindPlayback(*device.p, channel, key);
}

CPlayFileChannel* CPlaybackProcessor::FindFile(NexWindowHandle window) const
{
    if (window <= 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_fileMutex);
    for (CPlayFileChannel* file : m_files) {
        if (file->Window() == window) {
            file->AddRef();
            return file;
        }
    }
    return nullptr;
}

CPlayFileChannel* CPlaybackProcessor::FindFileByPort(int32_t port) const
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    for (CPlayFileChannel* file : m_files) {
        if (file->Port() == port) {
            file->AddRef();
            return file;
        }
    }
    return nullptr;
}

ProtoRecord CPlaybackProcessor::MakeReplyTo(const ProtoRecord& request, int32_t result) const
{
    ProtoRecord reply;
    MakeProto(reply, request.proto.nMsgId, request.proto.nParam1, result, request.nSrcCategory,
              request.nDstCategory, 0);
    std::memcpy(reply.proto.szDevId, request.proto.szDevId, sizeof(reply.proto.szDevId));
    return reply;
}

void CPlaybackProcessor::Send(const ProtoRecord&, ProtoRecord& reply)
{
    m_owner.SendProto(reply);
}

void CPlaybackProcessor::ReplyNamingTarget(const ProtoRecord& request, int32_t result)
{
    ProtoRecord reply = MakeReplyTo(request, result);
    reply.proto.nParam3 = request.proto.nParam2;
    reply.proto.nParam7 = request.proto.nParam7;
    reply.proto.nParam8 = request.proto.nParam8;
    Send(request, reply);
}

// --- Requests -----------------------------------------------------------------------------------

int CPlaybackProcessor::handleMessage(ProtoRecord& record)
{
    Dorv_Proto_t& p = record.proto;
    if (p.nMsgId < LOT_Playback_SearchRecordFile || p.nMsgId > LOT_Playback_SetChannelIvsShow)
        return -1;
    if (p.nMsgId != LOT_Playback_StopPlaybackSave)
        p.szDevId[sizeof(p.szDevId) - 1] = '\0';
    switch (p.nMsgId) {
    case LOT_Playback_SearchRecordFile:
        return SearchRecordFile(record);
    case LOT_Playback_CloseRecordSearch:
        return CloseRecordSearch(record);
    case LOT_Playback_StartPlayback:
        return StartPlayback(record);
    case LOT_Playback_PausePlayback:
        return PausePlayback(record);
    case LOT_Playback_StopPlayback:
        return StopPlayback(record);
    case LOT_Playback_SyncPlayback:
        return SyncPlayback(record);
    case LOT_Playback_StartPlaybackSave:
        return SaveControl(record, true);
    case LOT_Playback_StopPlaybackSave:
        return SaveControl(record, false);
    case LOT_Playback_StartDownloadRecord:
        return StartDownloadRecord(record);
    case LOT_Playback_StopDownloadRecord:
        return StopDownloadRecord(record);
    case LOT_Playback_SetDisplayRegion:
        return SetDisplayRegion(record, false);
    case LOT_Playback_SetZoomRect:
        return SetDisplayRegion(record, true);
    case LOT_Playback_CapturePlaybackPicture:
        return CapturePlaybackPicture(record);
    case LOT_Playback_SetChannelIvsShow:
        return SetChannelIvsShow(record);
    default:
        return -1;
    }
}

int CPlaybackProcessor::SearchRecordFile(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    p.szText[sizeof(p.szText) - 1] = '\0';
    const int32_t channel = p.nParam3;
    const int32_t key = LowWord(p.llValue1);
    // Every answer to a search names the request's channel, time range, key and condition text.
    const auto searchReply = [&](int32_t code) {
        ProtoRecord reply = MakeReplyTo(request, code);
        reply.proto.nParam3 = channel;
        reply.proto.nParam7 = p.nParam7;
        reply.proto.nParam8 = p.nParam8;
        reply.proto.llValue1 = p.llValue1;
        std::memcpy(reply.proto.szText, p.szText, sizeof(p.szText));
        return reply;
    };
    const auto fail = [&](int32_t code) {
        ProtoRecord reply = searchReply(code);
        Send(request, reply);
        return -1;
    };
    if (channel < 0 || EmptyId(p))
        return fail(PROTO_ERR_PARAM);
    int32_t serial = m_owner.nextSerial();
    Counted<CDevice> device(FindDevice(p.szDevId));
    if (!device)
        return fail(PROTO_ERR_NO_DEVICE);
    if (!device->InfoLoaded())
        return fail(PROTO_ERR_OFFLINE);
    CPlaybackChannel* found = FindPlayback(*device.p, channel, key);
    if (!found) {
        found = new (std::nothrow) CPlaybackChannel(m_owner);
        if (!found)
            return fail(PROTO_ERR_CREATE);
        found->AddRef();  // the list's
        found->SetKey(key);
        found->SetManufactory(device->ManufactoryCode());
        device->PlaybackList().Add(found);
        found->AddRef();  // ours
    }
    Counted<CPlaybackChannel> pb(found);

    std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[kPageRecords * recordattr::kSize]());
    if (!raw)
        return fail(PROTO_ERR_CREATE);
    RecordQueryCond condition;
    const int64_t start = static_cast<int64_t>(static_cast<int32_t>(p.nParam7));
    const int64_t end = static_cast<int64_t>(p.nParam8);
    recordattr::FillCondition(condition, p.szDevId, channel, p.nParam2, start, end, p.szText);

    const int loginHandle = device->LoginHandle();
    int n = pb->SearchRecords(loginHandle, &condition, raw.get(), key, &serial);
    if (n <= 0)
        return fail(PROTO_ERR_FAILED);

    const auto sendPage = [&](int count) -> bool {
        std::unique_ptr<unsigned char[]> page(new (std::nothrow) unsigned char[count * recordattr::kSize]);
        if (!page)
            return false;
        for (int i = 0; i < count; ++i)
            recordattr::CopyResult(page.get() + i * recordattr::kSize, raw.get() + i * recordattr::kSize);
        ProtoRecord reply = searchReply(PROTO_OK);
        reply.proto.llValue2 = count;
        reply.proto.nParam4 = reinterpret_cast<intptr_t>(page.get());
        // The channel keeps the page before the reply goes out, so the address stays valid.
        if (!pb->AddSearchResult(std::move(page)))
            return false;
        Send(request, reply);
        return true;
    };
    const auto lastEnd = [&](int count) { return recordattr::EndTime(raw.get() + (count - 1) * recordattr::kSize); };

    bool ok = sendPage(n);
    bool capped = false;
    int64_t askedFrom = start;
    while (ok && n >= kPageRecords) {
        const int64_t next = lastEnd(n) + 1;
        // A page that does not move past the one before it (a device that ignores the start
        // time) ends the search.
        if (next <= 0 || next >= end || next <= askedFrom)
            break;
        // So does the cap on kept pages, but the device has more: the caller must not take
        // the list for the whole range.
        if (pb->KeptPages() >= CPlaybackChannel::kMaxKeptPages) {
            capped = true;
            break;
        }
        askedFrom = next;
        std::memset(raw.get(), 0, kPageRecords * recordattr::kSize);
        recordattr::SetConditionStart(condition, next);
        n = pb->SearchRecords(loginHandle, &condition, raw.get(), key, &serial);
        if (n <= 0 || lastEnd(n) < next)
            break;
        ok = sendPage(n);
    }
    if (!ok)
        return fail(PROTO_ERR_CREATE);

    ProtoRecord closing = searchReply(capped ? PROTO_ERR_INCOMPLETE : PROTO_OK);
    closing.proto.llValue2 = 0;
    closing.proto.nParam4 = 0;
    Send(request, closing);
    return 0;
}

int CPlaybackProcessor::CloseRecordSearch(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam2;
    const int32_t key = static_cast<int32_t>(p.nParam7);
    const auto reply = [&](int32_t result) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = channel;
        r.proto.nParam7 = key;
        Send(request, r);
    };
    if (channel < 0 || EmptyId(p)) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    int32_t serial = m_owner.nextSerial();
    Counted<CDevice> device(FindDevice(p.szDevId));
    CPlaybackChannel* pb = device ? FindPlayback(*device.p, channel, key) : nullptr;
    if (!pb) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    const int r = pb->CloseSearch(&serial);
    if (r < 0) {
        pb->Release();
        reply(PROTO_ERR_FAILED);
        return -1;
    }
    device->PlaybackList().EraseIf([&](CChannel* c) { return c == pb; });
    pb->Release();
    pb->Release();
    reply(r);
    return 0;
}

int CPlaybackProcessor::StartPlayback(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam2;
    const int32_t key = p.nParam8;
    const auto reply = [&](int32_t result) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = channel;
        r.proto.nParam7 = p.nParam7;
        r.proto.nParam8 = key;
        Send(request, r);
    };
    if (channel < 0 || EmptyId(p)) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    int32_t serial = m_owner.nextSerial();
    Counted<CDevice> device(FindDevice(p.szDevId));
    if (!device) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    int32_t display[4] = {};
    if (p.nParam4 != 0)
        std::memcpy(display, reinterpret_cast<const void*>(p.nParam4), sizeof(display));
    if (CPlaybackChannel* download = FindDownload(*device.p, channel, key)) {
        download->Release();
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    const auto* descriptor = reinterpret_cast<const unsigned char*>(p.byExtra);
    const int32_t kind = recordattr::PlayKind(descriptor);
    int r = -1;
    if (kind == recordattr::kPlayByFile) {
        Counted<CPlaybackChannel> pb(FindPlayback(*device.p, channel, key));
        if (!pb) {
            reply(PROTO_ERR_PARAM);
            return -1;
        }
        r = pb->StartByFile(device->LoginHandle(), p.nParam7, descriptor, display, &serial);
        if (r >= 0)
            ReplayEarly(*pb.p);
    } else if (kind == recordattr::kPlayByTime) {
        CPlaybackChannel* pb = FindPlayback(*device.p, channel, key);
        bool created = false;
        if (!pb) {
            pb = new (std::nothrow) CPlaybackChannel(m_owner);
            if (!pb) {
                reply(PROTO_ERR_CREATE);
                return -1;
            }
            pb->AddRef();
            pb->SetManufactory(device->ManufactoryCode());
            created = true;
        }
        r = pb->StartByTime(p.szDevId, device->LoginHandle(), p.nParam7, channel, descriptor, key, display, &serial);
        if (created && r >= 0) {
            pb->AddRef();
            device->PlaybackList().Add(pb);
        }
        if (r >= 0)
            ReplayEarly(*pb);
        pb->Release();
    }
    if (r < 0 && (kind == recordattr::kPlayByFile || kind == recordattr::kPlayByTime)) {
        reply(PROTO_ERR_FAILED);
        return -1;
    }
    reply(r);
    return 0;
}

int CPlaybackProcessor::PausePlayback(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    if (p.nParam7 <= 0 && (p.nParam2 < 0 || EmptyId(p))) {
        ReplyNamingTarget(request, PROTO_ERR_PARAM);
        return -1;
    }
    Counted<CPlaybackChannel> pb(FindForRequest(p, p.nParam2, p.nParam8));
    if (!pb) {
        ReplyNamingTarget(request, PROTO_ERR_NO_DEVICE);
        return -1;
    }
    int32_t serial = m_owner.nextSerial();
    const int r = pb->Pause(&serial);
    ReplyNamingTarget(request, r < 0 ? PROTO_ERR_FAILED : r);
    return r < 0 ? -1 : 0;
}

int CPlaybackProcessor::StopPlayback(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    if (p.nParam7 <= 0 && (p.nParam2 < 0 || EmptyId(p))) {
        ReplyNamingTarget(request, PROTO_ERR_PARAM);
        return -1;
    }
    Counted<CPlaybackChannel> pb(FindForRequest(p, p.nParam2, p.nParam8));
    if (!pb) {
        ReplyNamingTarget(request, PROTO_ERR_NO_DEVICE);
        return -1;
    }
    const int32_t channel = pb->ChannelIndex();
    const NexWindowHandle window = pb->PlayerWindow();
    const int32_t key = pb->Key();
    char deviceId[64];
    CopyText(deviceId, sizeof(deviceId), pb->DeviceIdText(), 64);
    if (p.nParam7 > 0 && p.nParam7 == m_owner.SoundWindow())
        m_owner.CloseSound();
    int32_t serial = m_owner.nextSerial();
    const int r = pb->StopPlayback(&serial);
    ProtoRecord reply = MakeReplyTo(request, r < 0 ? PROTO_ERR_FAILED : r);
    reply.proto.nParam3 = channel;
    reply.proto.nParam7 = window;
    reply.proto.nParam8 = key;
    std::memset(reply.proto.szDevId, 0, sizeof(reply.proto.szDevId));
    CopyText(reply.proto.szDevId, sizeof(reply.proto.szDevId), deviceId);
    Send(request, reply);
    return r < 0 ? -1 : 0;
}

int CPlaybackProcessor::SyncPlayback(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    const auto reply = [&](int32_t result) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = p.nParam2;
        r.proto.nParam7 = p.nParam7;
        r.proto.llValue1 = p.llValue1;
        Send(request, r);
    };
    if (p.nParam7 <= 0 && (p.nParam2 < 0 || EmptyId(p))) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    Counted<CPlaybackChannel> pb(FindForRequest(p, p.nParam2, LowWord(p.llValue1)));
    if (!pb) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    int32_t serial = m_owner.nextSerial();
    // The play time in 64 bits (llValue2); a request that carries none gives the 32-bit word.
    const int64_t playTime = p.llValue2 > 0 ? p.llValue2 : static_cast<int64_t>(p.nParam8);
    const int r = pb->SyncPlayback(&serial, playTime);
    reply(r < 0 ? PROTO_ERR_FAILED : r);
    return r < 0 ? -1 : 0;
}

int CPlaybackProcessor::SaveControl(ProtoRecord& request, bool start)
{
    Dorv_Proto_t& p = request.proto;
    p.szDevId[sizeof(p.szDevId) - 1] = '\0';
    const auto reply = [&](int32_t result) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = p.nParam2;
        Send(request, r);
    };
    if (p.nParam7 <= 0) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    Counted<CPlaybackChannel> pb(FindByWindow(p.nParam7));
    if (!pb) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    const int r = start ? pb->StartSave(p.nParam8, p.szDevId) : pb->StopSave();
    reply(r);
    return 0;
}

int CPlaybackProcessor::StartDownloadRecord(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    p.szText[sizeof(p.szText) - 1] = '\0';
    p.byExtra[sizeof(p.byExtra) - 1] = '\0';
    const int32_t channel = p.nParam3;
    const int32_t key = static_cast<int32_t>(p.nParam7);
    const auto reply = [&](int32_t result, const char* path) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = channel;
        r.proto.nParam7 = key;
        std::memcpy(r.proto.byExtra, p.byExtra, sizeof(p.byExtra));
        if (path)
            CopyText(r.proto.szText, sizeof(r.proto.szText), path);
        Send(request, r);
    };
    if (channel < 0 || EmptyId(p)) {
        reply(PROTO_ERR_PARAM, p.szText);
        return -1;
    }
    int32_t serial = m_owner.nextSerial();
    Counted<CDevice> device(FindDevice(p.szDevId));
    if (!device) {
        reply(PROTO_ERR_NO_DEVICE, p.szText);
        return -1;
    }
    const auto* descriptor = reinterpret_cast<const unsigned char*>(p.byExtra);
    if (recordattr::PlayKind(descriptor) != recordattr::kPlayByTime) {
        reply(-1, "");
        return 0;
    }
    if (CPlaybackChannel* running = FindDownload(*device.p, channel, key)) {
        running->Release();
        reply(PROTO_ERR_FAILED, p.szText);
        return -1;
    }
    auto* pb = new (std::nothrow) CPlaybackChannel(m_owner);
    if (!pb) {
        reply(PROTO_ERR_CREATE, p.szText);
        return -1;
    }
    pb->AddRef();
    pb->SetManufactory(device->ManufactoryCode());
    const int r = pb->StartDownload(p.szDevId, device->LoginHandle(), p.szText, channel, descriptor, key, &serial);
    if (r < 0) {
        pb->Release();
        reply(PROTO_ERR_FAILED, p.szText);
        return -1;
    }
    device->DownloadList().Add(pb);
    ReplayEarly(*pb);
    char path[512];
    pb->DownloadPath(path, sizeof(path));
    reply(r, path);
    return 0;
}

int CPlaybackProcessor::StopDownloadRecord(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    p.byExtra[sizeof(p.byExtra) - 1] = '\0';
    const int32_t channel = p.nParam3;
    const int32_t key = static_cast<int32_t>(p.nParam7);
    const auto reply = [&](int32_t result) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = channel;
        r.proto.nParam7 = key;
        r.proto.llValue1 = p.llValue1;
        std::memcpy(r.proto.byExtra, p.byExtra, sizeof(p.byExtra));
        Send(request, r);
    };
    if (p.nParam2 < 0 || EmptyId(p)) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    Counted<CDevice> device(FindDevice(p.szDevId));
    if (!device) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    CPlaybackChannel* pb = FindDownload(*device.p, channel, key);
    if (!pb) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    const auto* descriptor = reinterpret_cast<const unsigned char*>(p.byExtra);
    if (recordattr::StartTime(descriptor) != pb->RangeStart() || recordattr::EndTime(descriptor) != pb->RangeEnd()) {
        pb->Release();
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    int32_t serial = m_owner.nextSerial();
    const int r = pb->StopDownload(&serial);
    device->DownloadList().EraseIf([&](CChannel* c) { return c == pb; });
    pb->Release();
    pb->Release();
    reply(r);
    return 0;
}

int CPlaybackProcessor::SetDisplayRegion(ProtoRecord& request, bool zoom)
{
    Dorv_Proto_t& p = request.proto;
    if (zoom)
        p.szText[sizeof(p.szText) - 1] = '\0';
    const auto fail = [&](int32_t code) {
        ProtoRecord r = MakeReplyTo(request, code);
        r.proto.nParam3 = p.nParam3;
        r.proto.nParam7 = p.nParam7;
        r.proto.nParam4 = p.nParam4;
        r.proto.nParam8 = p.nParam2;
        Send(request, r);
        return -1;
    };
    const auto* rect = reinterpret_cast<const int32_t*>(p.nParam4);
    if (EmptyId(p) || p.nParam7 <= 0 || p.nParam8 <= 0 || !rect || rect[2] <= rect[0] || rect[3] <= rect[1])
        return fail(PROTO_ERR_PARAM);
    int32_t refresh = 0;
    if (zoom) {
        char* endp = nullptr;
        const long v = std::strtol(p.szText, &endp, 10);
        refresh = (endp && endp != p.szText) ? static_cast<int32_t>(v) : 0;
    }
    const int32_t enable = zoom ? (p.nParam3 > 0 ? 1 : 0) : 1;
    Counted<CDevice> device(FindDevice(p.szDevId));
    if (device) {
        Counted<CPlaybackChannel> pb(FindByWindow(p.nParam7));
        if (pb) {
            pb->SetDisplayRegion(p.nParam7, p.nParam8, rect, enable, refresh);
            return 0;
        }
    }
    Counted<CPlayFileChannel> file(FindFile(p.nParam7));
    if (file) {
        file->SetDisplayRegion(p.nParam7, p.nParam8, rect, enable, refresh);
        return 0;
    }
    return fail(PROTO_ERR_NO_DEVICE);
}

int CPlaybackProcessor::CapturePlaybackPicture(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    p.szText[sizeof(p.szText) - 1] = '\0';
    const auto reply = [&](int32_t result) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = p.nParam2;
        r.proto.nParam7 = p.nParam7;
        r.proto.nParam8 = p.nParam8;
        std::memcpy(r.proto.szText, p.szText, sizeof(p.szText));
        Send(request, r);
    };
    if ((p.nParam2 < 0 || EmptyId(p)) && p.nParam7 <= 0) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    if (p.nParam7 > 0) {
        if (CPlaybackChannel* pb = FindByWindow(p.nParam7)) {
            const int r = pb->CapturePicture(p.szText);
            pb->Release();
            reply(r);
            return 0;
        }
        if (CPlayFileChannel* file = FindFile(p.nParam7)) {
            // Each request names its own picture: a channel of -1 says -1, never an earlier
            // request's channel; an id too long for the name keeps the one before.
            file->SetSnapshotName(TextFits(p.szDevId, 65, sizeof(p.szDevId)) ? p.szDevId : nullptr, p.nParam2);
            const int r = file->CapturePicture(p.szText);
            file->Release();
            reply(r);
            return 0;
        }
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    Counted<CDevice> device(FindDevice(p.szDevId));
    Counted<CPlaybackChannel> pb(device ? FindPlayback(*device.p, p.nParam2, p.nParam8) : nullptr);
    if (!pb) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    reply(pb->CapturePicture(p.szText));
    return 0;
}

int CPlaybackProcessor::SetChannelIvsShow(ProtoRecord& request)
{
    Dorv_Proto_t& p = request.proto;
    const auto reply = [&](int32_t result) {
        ProtoRecord r = MakeReplyTo(request, result);
        r.proto.nParam3 = p.nParam3;
        r.proto.nParam7 = p.nParam2;
        r.proto.nParam8 = static_cast<int32_t>(p.nParam7);
        Send(request, r);
    };
    if (p.nParam3 < 0 || EmptyId(p)) {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    Counted<CDevice> device(FindDevice(p.szDevId));
    if (!device) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    Counted<CPlaybackChannel> pb(FindPlayback(*device.p, p.nParam3, p.nParam2));
    if (!pb) {
        reply(PROTO_ERR_CREATE);
        return -1;
    }
    const int32_t reference = static_cast<int32_t>(p.nParam7);
    reply(pb->SetIvsShow(&reference, p.nParam8 != 0 ? 1 : 0));
    return 0;
}

// --- Transport events ---------------------------------------------------------------------------

void CPlaybackProcessor::OnDeviceEvent(const DatarelayDeviceEvent& event)
{
    if (!event.pData)
        return;
    const auto* words = static_cast<const int32_t*>(event.pData);
    if (event.nKind == DATARELAY_EVENT_PLAYBACK) {
        // Words: play handle, sub-kind, then the data address (pointer-sized) and length.
        const int32_t handle = words[0];
        const int32_t subKind = words[1];
        const void* data = nullptr;
        std::memcpy(&data, static_cast<const unsigned char*>(event.pData) + 8, sizeof(data));
        const int32_t length = words[4];
        std::lock_guard<std::mutex> lock(m_eventMutex);
        Counted<CPlaybackChannel> pb(FindByHandle(handle, false));
        // A download's data arrives as playback data of its handle.
        Counted<CPlaybackChannel> download(pb ? nullptr : FindByHandle(handle, true));
        CPlaybackChannel* target = pb ? pb.p : download.p;
        if (!target) {
            KeepEarly(handle, subKind, data, length);
            return;
        }
        if (subKind == 1)
            target->SetStreamHeader(data, length);
        else if (subKind == 2)
            target->OnStreamData(data, length);
        return;
    }
    if (event.nKind == DATARELAY_EVENT_PROGRESS) {
        const int32_t handle = words[0];
        const int32_t percent = words[1];
        Counted<CPlaybackChannel> download(FindByHandle(handle, true));
        if (download) {
            if (!download->TakeProgress(percent))
                return;
            Counted<CDevice> device(FindDevice(download->DeviceIdText()));
            if (!device)
                return;
            ProtoRecord notice;
            MakeProto(notice, LOT_Playback_DownloadProgress, 0, percent, PROTO_CATEGORY_HOST,
                      PROTO_CATEGORY_PLAYBACK, 0);
            notice.proto.nParam3 = download->ChannelIndex();
            notice.proto.nParam7 = static_cast<int32_t>(download->RangeStart());
            notice.proto.nParam8 = static_cast<int32_t>(download->RangeEnd());
            // The range in full: the 32-bit words above wrap in 2038.
            notice.proto.llValue1 = download->RangeStart();
            notice.proto.llValue2 = download->RangeEnd();
            CopyText(notice.proto.szDevId, 65, download->DeviceIdText(), 64);
            download->DownloadPath(notice.proto.szText, sizeof(notice.proto.szText));
            m_owner.SendProto(notice);
            return;
        }
        Counted<CPlaybackChannel> pb(FindByHandle(handle, false));
        if (pb && percent == 100)
            pb->MarkEnd();
    }
}

namespace {
// What is kept of streams whose start has not returned yet: a few handles, for a few seconds,
// up to a bound of bytes each.
constexpr std::size_t kEarlyHandles = 4;
constexpr std::size_t kEarlyBytes = 2 * 1024 * 1024;
constexpr int64_t kEarlySeconds = 5;

int64_t NowSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}
}  // namespace

void CPlaybackProcessor::KeepEarly(int32_t handle, int32_t subKind, const void* data, int32_t length)
{
    if (handle < 0 || !data || length < 1 || (subKind != 1 && subKind != 2))
        return;
    const int64_t now = NowSeconds();
    m_early.erase(std::remove_if(m_early.begin(), m_early.end(),
                                 [&](const EarlyStream& e) { return now - e.since > kEarlySeconds; }),
                  m_early.end());
    auto it = std::find_if(m_early.begin(), m_early.end(), [&](const EarlyStream& e) { return e.handle == handle; });
    if (it == m_early.end()) {
        if (m_early.size() >= kEarlyHandles)
            m_early.erase(m_early.begin());
        EarlyStream fresh;
        fresh.handle = handle;
        fresh.since = now;
        m_early.push_back(std::move(fresh));
        it = m_early.end() - 1;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (subKind == 1) {
        it->header.assign(bytes, bytes + length);
    } else if (it->bytes + static_cast<std::size_t>(length) <= kEarlyBytes) {
        it->blocks.emplace_back(bytes, bytes + length);
        it->bytes += static_cast<std::size_t>(length);
    }
}

void CPlaybackProcessor::ReplayEarly(CPlaybackChannel& channel)
{
    std::lock_guard<std::mutex> lock(m_eventMutex);
    const int32_t handle = channel.PlayHandle();
    auto it = std::find_if(m_early.begin(), m_early.end(), [&](const EarlyStream& e) { return e.handle == handle; });
    if (handle < 0 || it == m_early.end())
        return;
    if (!it->header.empty())
        channel.SetStreamHeader(it->header.data(), static_cast<int>(it->header.size()));
    for (const std::vector<unsigned char>& block : it->blocks)
        channel.OnStreamData(block.data(), static_cast<int>(block.size()));
    m_early.erase(it);
}

// --- Direct operations --------------------------------------------------------------------------

#define WITH_PLAYBACK(window)                              \
    Counted<CPlaybackChannel> pb(FindByWindow(window));    \
    if (!pb)                                               \
    return -1

int CPlaybackProcessor::FastPlayback(NexWindowHandle window)
{
    WITH_PLAYBACK(window);
    return pb->Fast();
}

int CPlaybackProcessor::SlowPlayback(NexWindowHandle window)
{
    WITH_PLAYBACK(window);
    return pb->Slow();
}

int CPlaybackProcessor::NormalPlayback(NexWindowHandle window)
{
    WITH_PLAYBACK(window);
    return pb->PlayNormal();
}

int CPlaybackProcessor::StepPlayback(NexWindowHandle window, int direction)
{
    WITH_PLAYBACK(window);
    return pb->StepOneFrame(direction);
}

int CPlaybackProcessor::GetPlaybackSpeed(NexWindowHandle window)
{
    WITH_PLAYBACK(window);
    return pb->GetSpeedValue();
}

int CPlaybackProcessor::GetPictureSize(NexWindowHandle window, int32_t* valid, int32_t* width, int32_t* height)
{
    if (CPlayFileChannel* file = FindFile(window)) {
        const int r = file->GetPictureSize(valid, width, height);
        file->Release();
        return r;
    }
    WITH_PLAYBACK(window);
    return pb->GetPictureSize(valid, width, height);
}

int CPlaybackProcessor::GetStreamFlux(NexWindowHandle window, int32_t* flux)
{
    WITH_PLAYBACK(window);
    if (flux)
        *flux = pb->GetRate();
    return 0;
}

#define FILE_FIRST(window, fileCall, playbackCall)     \
    if (CPlayFileChannel* file = FindFile(window)) {   \
        const auto r = file->fileCall;                 \
        file->Release();                               \
        return r;                                      \
    }                                                  \
    WITH_PLAYBACK(window);                             \
    return pb->playbackCall

int CPlaybackProcessor::OpenSound(NexWindowHandle window)
{
    FILE_FIRST(window, OpenSound(), OpenSound());
}

int CPlaybackProcessor::CloseSound(NexWindowHandle window)
{
    FILE_FIRST(window, CloseSound(), CloseSound());
}

int CPlaybackProcessor::GetVolume(NexWindowHandle window, int32_t* volume)
{
    FILE_FIRST(window, GetVolume(volume), GetVolume(volume));
}

int CPlaybackProcessor::SetVolume(NexWindowHandle window, int32_t volume)
{
    FILE_FIRST(window, SetVolume(volume), SetVolume(volume));
}

#undef FILE_FIRST

int CPlaybackProcessor::GetSoundChannel(NexWindowHandle window, int32_t* kind, char* deviceId, int32_t* channel)
{
    if (CPlayFileChannel* file = FindFile(window)) {
        file->Release();
        if (kind)
            *kind = 3;
        return 0;
    }
    WITH_PLAYBACK(window);
    if (deviceId)
        CopyText(deviceId, 64, pb->DeviceIdText(), 64);
    if (channel)
        *channel = pb->ChannelIndex();
    if (kind)
        *kind = 2;
    return 0;
}

int CPlaybackProcessor::GetPlayStatus(int kind, NexWindowHandle window, int* out1, int* out2, int* out3, int* out4,
                                      int* out5, int* out6)
{
    const auto set = [](int* out, int value) {
        if (out)
            *out = value;
    };
    if (kind == 2) {
        Counted<CPlayFileChannel> file(FindFile(window));
        if (!file)
            return -1;
        set(out1, file->HasPlayer() && file->PlayingFlag() == 1 && file->SteppingFlag() == 0 ? 1 : 0);
        set(out2, file->PlayingFlag() != 1 ? 1 : 0);
        set(out3, file->SteppingFlag());
        set(out4, file->GetSpeedValue());
        set(out5, file->SoundFlag());
        // A local file has no playback key: the sixth output is left as the caller gave it.
        return 0;
    }
    WITH_PLAYBACK(window);
    set(out1, pb->PlayHandle() > 0 && pb->PlayingFlag() == 1 && pb->SteppingFlag() == 0 ? 1 : 0);
    set(out2, pb->PlayingFlag() != 1 ? 1 : 0);
    set(out3, pb->SteppingFlag());
    set(out4, pb->GetSpeedValue());
    set(out5, pb->SoundFlag());
    set(out6, pb->Key());
    return 0;
}

#undef WITH_PLAYBACK

// --- Local files --------------------------------------------------------------------------------

int CPlaybackProcessor::OpenPlayFile(int manufactory, const char* path, NexWindowHandle window)
{
    if (!path || window <= 0)
        return -1;
    if (CPlayFileChannel* running = FindFile(window)) {
        running->Release();
        return -1;
    }
    auto* file = new (std::nothrow) CPlayFileChannel(m_owner);
    if (!file)
        return -1;
    file->AddRef();
    file->SetManufactory(manufactory);
    const int r = file->OpenFile(window, path);
    if (r < 0) {
        file->Release();
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_files.push_back(file);
    return r;
}

int CPlaybackProcessor::ClosePlayFile(NexWindowHandle window)
{
    CPlayFileChannel* file = FindFile(window);
    if (!file)
        return -1;
    const int r = file->CloseFile();
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            if (*it == file) {
                m_files.erase(it);
                file->Release();
                break;
            }
        }
    }
    file->Release();
    return r;
}

#define WITH_FILE(window, fail)                         \
    Counted<CPlayFileChannel> file(FindFile(window));   \
    if (!file)                                          \
    return fail

int CPlaybackProcessor::PausePlayFile(NexWindowHandle window)
{
    WITH_FILE(window, -1);
    return file->Pause();
}

int CPlaybackProcessor::FastPlayFile(NexWindowHandle window)
{
    WITH_FILE(window, -1);
    return file->Fast();
}

int CPlaybackProcessor::SlowPlayFile(NexWindowHandle window)
{
    WITH_FILE(window, -1);
    return file->Slow();
}

int CPlaybackProcessor::NormalPlayFile(NexWindowHandle window)
{
    WITH_FILE(window, -1);
    return file->PlayNormal();
}

int CPlaybackProcessor::StepPlayFile(NexWindowHandle window, int direction)
{
    WITH_FILE(window, -1);
    return file->StepOneFrame(direction);
}

bool CPlaybackProcessor::SetPlayFilePos(NexWindowHandle window, float position)
{
    WITH_FILE(window, false);
    return file->SetPlayPos(position);
}

float CPlaybackProcessor::GetPlayFilePos(NexWindowHandle window)
{
    WITH_FILE(window, -1.0f);
    return file->GetPlayPos();
}

int CPlaybackProcessor::GetPlayFileTime(NexWindowHandle window)
{
    WITH_FILE(window, -1);
    return file->GetPlayedTime();
}

int CPlaybackProcessor::GetPlayFileTotalTime(NexWindowHandle window)
{
    WITH_FILE(window, -1);
    return file->GetFileTotalTime();
}

int CPlaybackProcessor::SetPlayFileParam(NexWindowHandle window, int value)
{
    WITH_FILE(window, -1);
    return file->CheckPort(value);
}

#undef WITH_FILE

int CPlaybackProcessor::NotifyPlayFileEvent516(int port)
{
    return NotifyPlayFileEvent(port, LOT_Playback_PlayFileEventA);
}

int CPlaybackProcessor::NotifyPlayFileEvent518(int port)
{
    return NotifyPlayFileEvent(port, LOT_Playback_PlayFileEventB);
}

int CPlaybackProcessor::NotifyPlayFileEvent(int port, int32_t code)
{
    if (port < 0)
        return -1;
    Counted<CPlayFileChannel> file(FindFileByPort(port));
    if (!file)
        return -1;
    ProtoRecord notice;
    MakeProto(notice, code, 0, 0, PROTO_CATEGORY_HOST, PROTO_CATEGORY_PLAYBACK, 0);
    notice.proto.nParam2 = 1;
    notice.proto.nParam7 = file->Window();
    std::memcpy(notice.proto.byExtra, file->PathBlock(), sizeof(notice.proto.byExtra));
    m_owner.SendProto(notice);
    return 0;
}
