#include "CRealMonitorProcessor.h"

#include "CDataCenter.h"
#include "CDevice.h"
#include "CRealplayChannel.h"
#include "Nexcore.h"
#include "ProtoRecord.h"
#include "TextUtil.h"

#include <QDebug>
#include <QString>

#include <cstring>
#include <new>

namespace {

constexpr int32_t kMainStream = 0;
constexpr int32_t kSubStream = 1;

bool EmptyId(const Dorv_Proto_t& p)
{
    return p.szDevId[0] == '\0';
}

// Live-view replies name the request's channel (nParam3), stream type (nParam2) and window.
std::function<void(Dorv_Proto_t&)> LiveReplyFill(const Dorv_Proto_t& p)
{
    const int32_t channel = p.nParam3;
    const int32_t streamType = p.nParam2;
    const NexWindowHandle window = p.nParam7;
    return [channel, streamType, window](Dorv_Proto_t& r) {
        r.nParam3 = channel;
        r.nParam7 = streamType;
        r.nParam8 = static_cast<int32_t>(window);
    };
}

// Recording replies name the request's channel and stream type.
std::function<void(Dorv_Proto_t&)> RecordReplyFill(const Dorv_Proto_t& p)
{
    const int32_t channel = p.nParam2;
    const int32_t streamType = static_cast<int32_t>(p.nParam7);
    return [channel, streamType](Dorv_Proto_t& r) {
        r.nParam3 = channel;
        r.nParam7 = streamType;
    };
}

RealplayRequest MakeRequest(const char* deviceId, int32_t channel, NexWindowHandle window, int32_t streamType)
{
    RealplayRequest request;
    CopyText(request.deviceId, 65, deviceId, 256);
    request.channel = channel;
    request.window = window;
    request.streamType = streamType;
    return request;
}

}  // namespace

// --- Lookups ------------------------------------------------------------------------------------

CDevice* CRealMonitorProcessor::FindDevice(const char* deviceId) const
{
    if (!deviceId || !*deviceId)
        return nullptr;
    return m_owner.DataCenter().FindDeviceById(deviceId);
}

CRealplayChannel* CRealMonitorProcessor::FindLiveOf(const char* deviceId, int32_t channel, int32_t streamType) const
{
    CDevice* device = FindDevice(deviceId);
    if (!device)
        return nullptr;
    CRealplayChannel* live = FindLive(*device, channel, streamType);
    device->Release();
    return live;
}

CRealplayChannel* CRealMonitorProcessor::FindByRuleOf(const char* deviceId, int32_t channel,
                                                      NexWindowHandle window) const
{
    CDevice* device = FindDevice(deviceId);
    if (!device)
        return nullptr;
    CRealplayChannel* live = FindByRule(*device, channel, window);
    device->Release();
    return live;
}

CRealplayChannel* CRealMonitorProcessor::FindLive(CDevice& device, int32_t channel, int32_t streamType)
{
    return static_cast<CRealplayChannel*>(device.LiveList().FindIf(
        [&](CChannel* c) { return c->ChannelIndex() == channel && c->StreamType() == streamType; }));
}

CRealplayChannel* CRealMonitorProcessor::FindLiveByWindow(CDevice& device, NexWindowHandle window)
{
    return static_cast<CRealplayChannel*>(device.FindLiveByWindow(window));
}

CRealplayChannel* CRealMonitorProcessor::FindByRule(CDevice& device, int32_t channel, NexWindowHandle window)
{
    if (window >= 1)
        return FindLiveByWindow(device, window);
    if (CRealplayChannel* main = FindLive(device, channel, kMainStream))
        return main;
    return FindLive(device, channel, kSubStream);
}

CRealplayChannel* CRealMonitorProcessor::FindAnyByWindow(NexWindowHandle window) const
{
    return static_cast<CRealplayChannel*>(m_owner.DataCenter().FindLiveChannelByWindow(window));
}

void CRealMonitorProcessor::EraseChannel(CDevice& device, CRealplayChannel* channel)
{
    device.EraseRealplayChannel(channel);
    channel->Release();
}

void CRealMonitorProcessor::Reply(const ProtoRecord& request, int32_t result,
                                  const std::function<void(Dorv_Proto_t&)>& fill)
{
    ProtoRecord reply;
    MakeProto(reply, request.proto.nMsgId, request.proto.nParam1, result, request.nSrcCategory,
              request.nDstCategory, 0);
    std::memcpy(reply.proto.szDevId, request.proto.szDevId, sizeof(reply.proto.szDevId));
    if (fill)
        fill(reply.proto);
    m_owner.SendProto(reply);
}

// --- Requests -----------------------------------------------------------------------------------

int CRealMonitorProcessor::handleMessage(ProtoRecord& record)
{
    Dorv_Proto_t& p = record.proto;
    switch (p.nMsgId) {
    case LOT_RealMonitor_StartRealPlay:
    case LOT_RealMonitor_StartWebServerRealplay:
    case LOT_RealMonitor_StopRealPlay:
    case LOT_RealMonitor_StopWebServerRealplay:
    case LOT_RealMonitor_StartRealRecord:
    case LOT_RealMonitor_StopRealRecord:
    case LOT_RealMonitor_CaptureRealPicture:
    case LOT_RealMonitor_SetChannelIvsShow:
    case LOT_RealMonitor_EnableDrawCallback:
    case LOT_RealMonitor_SetDisplayRegion:
    case LOT_RealMonitor_SetZoomRect:
        p.szDevId[sizeof(p.szDevId) - 1] = '\0';
        break;
    default:
        return -1;
    }
    switch (p.nMsgId) {
    case LOT_RealMonitor_StartRealPlay:
        return StartRealPlay(record);
    case LOT_RealMonitor_StartWebServerRealplay:
        return StartWebServerRealplay(record);
    case LOT_RealMonitor_StopRealPlay:
        return StopRealPlay(record);
    case LOT_RealMonitor_StopWebServerRealplay:
        return StopWebServerRealplay(record);
    case LOT_RealMonitor_StartRealRecord:
        return StartRealRecord(record);
    case LOT_RealMonitor_StopRealRecord:
        return StopRealRecord(record);
    case LOT_RealMonitor_CaptureRealPicture:
        return CaptureRealPicture(record);
    case LOT_RealMonitor_SetChannelIvsShow:
        return SetChannelIvsShow(record);
    case LOT_RealMonitor_EnableDrawCallback:
        return EnableDrawCallback(record);
    case LOT_RealMonitor_SetDisplayRegion:
        return SetDisplayRegion(record, false);
    default:
        p.szText[sizeof(p.szText) - 1] = '\0';
        return SetDisplayRegion(record, true);
    }
}

int CRealMonitorProcessor::StartRealPlay(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam3;
    const int32_t streamType = p.nParam2;
    const NexWindowHandle window = p.nParam7;
    const auto fill = LiveReplyFill(p);
    if (channel < 0 || EmptyId(p)) {
        Reply(request, PROTO_ERR_PARAM, fill);
        return -1;
    }
    int32_t display[4] = {0, 0, 0, 0};
    if (p.nParam5 != 0)
        std::memcpy(display, reinterpret_cast<const void*>(p.nParam5), sizeof(display));

    CDevice* device = FindDevice(p.szDevId);
    if (!device) {
        Reply(request, PROTO_ERR_NO_DEVICE, fill);
        return -1;
    }
    bool created = false;
    CRealplayChannel* live = FindLive(*device, channel, streamType);
    if (live) {
        // The device's reference keeps it.
        live->Release();
    } else {
        live = new (std::nothrow) CRealplayChannel(m_owner);
        if (!live) {
            device->Release();
            Reply(request, PROTO_ERR_CREATE, fill);
            return -1;
        }
        live->SetIdentity(p.szDevId, channel, streamType);
        live->AddRef();
        device->AddRealplayChannel(live);
        created = true;
    }
    live->SetManufactory(device->ManufactoryCode());

    const RealplayRequest param = MakeRequest(p.szDevId, channel, window, streamType);
    int32_t out = 0;
    const int result = live->StartRealPlay(device->LoginHandle(), &param, &out, display);
    if (result < 0) {
        if (created)
            EraseChannel(*device, live);
        device->Release();
        Reply(request, PROTO_ERR_FAILED, fill);
        return -1;
    }
    device->Release();
    Reply(request, result, fill);
    return 0;
}

int CRealMonitorProcessor::StartWebServerRealplay(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    qDebug() << "CRealMonitorProcessor::StartWebServerRealplay";
    const int32_t channel = p.nParam3;
    const int32_t streamType = p.nParam2;
    if (channel < 0 || EmptyId(p))
        return -1;
    CDevice* device = FindDevice(p.szDevId);
    if (!device)
        return -1;
    qDebug() << "pDevice->GetDeviceId()" << p.szDevId;
    qDebug() << "nframetype" << streamType;
    bool created = false;
    CRealplayChannel* live = FindLive(*device, channel, streamType);
    if (live) {
        qDebug() << "pChannel exists";
        live->Release();
    } else {
        qDebug() << "pChannel == nullptr";
        live = new (std::nothrow) CRealplayChannel(m_owner);
        if (!live) {
            device->Release();
            return -1;
        }
        live->AddRef();
        qDebug() << "pDevice->AddRealplayChannel";
        device->AddRealplayChannel(live);
        created = true;
    }
    live->SetIdentity(p.szDevId, channel, streamType);
    live->SetManufactory(device->ManufactoryCode());
    const RealplayRequest param = MakeRequest(p.szDevId, channel, 0, streamType);
    qDebug() << "before CRealplayChannel::StartWebServerRealplay" << p.nParam4;
    live->SetConsumer(p.nParam4, reinterpret_cast<LiveRawConsumer>(p.nParam5));
    int32_t out = 0;
    if (live->StartWebServerRealplay(device->LoginHandle(), &param, &out) < 0) {
        if (created) {
            qDebug() << "pDevice->EraseRealplayChannel";
            EraseChannel(*device, live);
        }
        device->Release();
        return -1;
    }
    device->Release();
    return 0;
}

int CRealMonitorProcessor::StopRealPlay(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam3;
    const int32_t streamType = p.nParam2;
    const NexWindowHandle window = p.nParam7;
    const auto fill = LiveReplyFill(p);
    if (channel < 0 || EmptyId(p)) {
        Reply(request, PROTO_ERR_PARAM, fill);
        return -1;
    }
    CDevice* device = FindDevice(p.szDevId);
    CRealplayChannel* live = device ? FindLive(*device, channel, streamType) : nullptr;
    if (!live) {
        if (device)
            device->Release();
        Reply(request, PROTO_ERR_NO_DEVICE, fill);
        return -1;
    }
    if (window != 0 && window == m_owner.SoundWindow())
        m_owner.CloseSound();
    int32_t out = 0;
    int32_t left = 0;
    if (live->StopRealPlay(window, &out, &left) < 0) {
        live->Release();
        device->Release();
        Reply(request, PROTO_ERR_FAILED, fill);
        return -1;
    }
    live->Release();
    if (left <= 0)
        EraseChannel(*device, live);
    device->Release();
    Reply(request, 0, fill);
    return 0;
}

int CRealMonitorProcessor::StopWebServerRealplay(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    if (p.nParam3 < 0 || EmptyId(p))
        return -1;
    CDevice* device = FindDevice(p.szDevId);
    CRealplayChannel* live = device ? FindLive(*device, p.nParam3, p.nParam2) : nullptr;
    if (!live) {
        if (device)
            device->Release();
        return -1;
    }
    int32_t out = 0;
    int32_t left = 0;
    const int result = live->StopWebServerRealplay(&out, &left);
    live->Release();
    if (result < 0) {
        device->Release();
        return -1;
    }
    if (left <= 0)
        EraseChannel(*device, live);
    device->Release();
    return 0;
}

// The live channel a recording request names (channel in nParam2, stream type in nParam7),
// referenced; nullptr after the error reply when the request is bad or the channel not live.
CRealplayChannel* CRealMonitorProcessor::RecordingChannelOf(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    if (p.nParam2 < 0 || EmptyId(p)) {
        Reply(request, PROTO_ERR_PARAM, RecordReplyFill(p));
        return nullptr;
    }
    CRealplayChannel* live = FindLiveOf(p.szDevId, p.nParam2, static_cast<int32_t>(p.nParam7));
    if (!live)
        Reply(request, PROTO_ERR_NO_DEVICE, RecordReplyFill(p));
    return live;
}

int CRealMonitorProcessor::StartRealRecord(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const auto fill = RecordReplyFill(p);
    CRealplayChannel* live = RecordingChannelOf(request);
    if (!live)
        return -1;
    const int result = live->StartRecord(p.nParam8, p.szText);
    live->Release();
    Reply(request, result, [&](Dorv_Proto_t& r) {
        fill(r);
        if (result == 0)
            std::memcpy(r.szText, p.szText, sizeof(r.szText));
    });
    return 0;
}

int CRealMonitorProcessor::StopRealRecord(ProtoRecord& request)
{
    const auto fill = RecordReplyFill(request.proto);
    CRealplayChannel* live = RecordingChannelOf(request);
    if (!live)
        return -1;
    if (!live->IsRecording()) {
        live->Release();
        Reply(request, PROTO_ERR_NOT_STARTED, fill);
        return -1;
    }
    live->StopRecord();
    live->Release();
    Reply(request, 0, fill);
    return 0;
}

int CRealMonitorProcessor::CaptureRealPicture(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam2;
    const NexWindowHandle window = p.nParam7;
    const auto fill = [&](Dorv_Proto_t& r) {
        r.nParam3 = channel;
        r.nParam7 = window;
    };
    if ((channel < 0 || EmptyId(p)) && window <= 0) {
        Reply(request, PROTO_ERR_PARAM, fill);
        return -1;
    }
    CDevice* device = FindDevice(p.szDevId);
    if (!device) {
        Reply(request, PROTO_ERR_NO_DEVICE, fill);
        return -1;
    }
    CRealplayChannel* live =
        window > 0 ? FindLiveByWindow(*device, window) : FindLive(*device, channel, p.nParam3);
    device->Release();
    if (!live) {
        Reply(request, PROTO_ERR_NO_DEVICE, fill);
        return -1;
    }
    const int result = live->CapturePicture(p.szText);
    live->Release();
    Reply(request, result, fill);
    return 0;
}

int CRealMonitorProcessor::SetChannelIvsShow(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam3;
    const int32_t streamType = p.nParam2;
    const NexWindowHandle window = p.nParam7;
    const auto fill = LiveReplyFill(p);
    if (channel < 0 || EmptyId(p)) {
        Reply(request, PROTO_ERR_PARAM, fill);
        return -1;
    }
    CDevice* device = FindDevice(p.szDevId);
    if (!device) {
        Reply(request, PROTO_ERR_NO_DEVICE, fill);
        return -1;
    }
    CRealplayChannel* live = FindLive(*device, channel, streamType);
    device->Release();
    if (!live) {
        Reply(request, PROTO_ERR_CREATE, fill);
        return -1;
    }
    const int result = live->ShowIvs(MakeRequest(p.szDevId, channel, window, streamType), p.nParam8 != 0);
    live->Release();
    Reply(request, result, fill);
    return 0;
}

int CRealMonitorProcessor::EnableDrawCallback(ProtoRecord& request)
{
    const NexWindowHandle window = request.proto.nParam7;
    const auto fill = [&](Dorv_Proto_t& r) {
        std::memset(r.szDevId, 0, sizeof(r.szDevId));
        r.nParam7 = window;
    };
    CRealplayChannel* live = window > 0 ? FindAnyByWindow(window) : nullptr;
    if (!live) {
        Reply(request, PROTO_ERR_PARAM, fill);
        return -1;
    }
    const int result = live->EnableDrawCallback(window);
    live->Release();
    Reply(request, result, fill);
    return 0;
}

int CRealMonitorProcessor::SetDisplayRegion(ProtoRecord& request, bool zoom)
{
    const Dorv_Proto_t& p = request.proto;
    const NexWindowHandle window = p.nParam7;
    const int32_t region = p.nParam8;
    const auto* rect = reinterpret_cast<const int32_t*>(p.nParam4);
    if (EmptyId(p) || window <= 0 || region <= 0 || !rect)
        return -1;
    int32_t r[4];
    std::memcpy(r, rect, sizeof(r));
    if (r[2] <= r[0] || r[3] <= r[1])
        return -1;
    CDevice* device = FindDevice(p.szDevId);
    CRealplayChannel* live = device ? FindLiveByWindow(*device, window) : nullptr;
    if (device)
        device->Release();
    if (!live)
        return -1;
    int enable = 1;
    int refresh = 0;
    if (zoom) {
        enable = p.nParam3 >= 1 ? 1 : 0;
        bool ok = false;
        refresh = QString::fromUtf8(p.szText).toInt(&ok, 10);
        if (!ok)
            refresh = 0;
    }
    live->SetDisplayRegion(window, region, r, enable, static_cast<int32_t>(p.llValue1 & 0xFFFF),
                           static_cast<int32_t>(p.llValue2 & 0xFFFF), refresh);
    live->Release();
    return 0;
}

// --- Stream events of the transport ---------------------------------------------------------------

void CRealMonitorProcessor::OnDeviceEvent(const DatarelayDeviceEvent& event)
{
    if (event.nKind != DATARELAY_EVENT_LIVE_STREAM || !event.pData)
        return;
    const auto* data = static_cast<const LiveStreamEventData*>(event.pData);
    if (data->nSubKind != LIVE_STREAM_HEADER && data->nSubKind != LIVE_STREAM_DATA)
        return;
    CDataCenter& registry = m_owner.DataCenter();
    CChannel* found = registry.FindLiveChannelByPlayHandle(data->nHandle);
    if (!found && data->nSubKind == LIVE_STREAM_HEADER) {
        // The header can come before the start that opened the stream has its handle.
        if (m_owner.EarlyHeaders().KeepUnlessStored(data->nHandle, data->pData, data->nLength))
            return;
        found = registry.FindLiveChannelByPlayHandle(data->nHandle);
    }
    if (!found)
        return;
    auto* live = static_cast<CRealplayChannel*>(found);
    if (data->nSubKind == LIVE_STREAM_HEADER)
        live->SetStreamHeader(data->pData, data->nLength);
    else
        live->InputData(data->pData, data->nLength, event.nValue4);
    live->Release();
}

// --- Direct operations ----------------------------------------------------------------------------

int CRealMonitorProcessor::OpenSound(const char* deviceId, int32_t* channel, NexWindowHandle window,
                                     int32_t* streamType)
{
    if (!deviceId || !channel)
        return -1;
    CRealplayChannel* live = FindByRuleOf(deviceId, *channel, window);
    if (!live)
        return -1;
    *channel = live->ChannelIndex();
    if (streamType)
        *streamType = live->StreamType();
    const int result = live->OpenSound(window);
    live->Release();
    return result;
}

int CRealMonitorProcessor::CloseSound(const char* deviceId, int32_t channel, NexWindowHandle window)
{
    CRealplayChannel* live = FindByRuleOf(deviceId, channel, window);
    if (!live)
        return -1;
    const int result = live->CloseSound(window);
    live->Release();
    return result;
}

int CRealMonitorProcessor::GetVolume(const char* deviceId, int32_t channel, NexWindowHandle window, int32_t* volume)
{
    CRealplayChannel* live = FindByRuleOf(deviceId, channel, window);
    if (!live)
        return -1;
    const int result = live->GetVolume(volume);
    live->Release();
    return result;
}

int CRealMonitorProcessor::SetVolume(const char* deviceId, int32_t channel, NexWindowHandle window, int32_t volume)
{
    CRealplayChannel* live = FindByRuleOf(deviceId, channel, window);
    if (!live)
        return -1;
    const int result = live->SetVolume(volume);
    live->Release();
    return result;
}

int CRealMonitorProcessor::GetRealplayColor(const char* deviceId, int32_t channel, int32_t* brightness,
                                            int32_t* contrast, int32_t* saturation, int32_t* hue)
{
    if (channel < 0)
        return -1;
    CRealplayChannel* live = FindByRuleOf(deviceId, channel, 0);
    if (!live)
        return -1;
    const int result = live->GetColor(brightness, contrast, saturation, hue);
    live->Release();
    return result;
}

int CRealMonitorProcessor::SetRealplayColor(const char* deviceId, int32_t channel, int32_t brightness,
                                            int32_t contrast, int32_t saturation, int32_t hue)
{
    if (channel < 0)
        return -1;
    CRealplayChannel* live = FindByRuleOf(deviceId, channel, 0);
    if (!live)
        return -1;
    const int result = live->SetColor(brightness, contrast, saturation, hue);
    live->Release();
    return result;
}

int CRealMonitorProcessor::GetStreamFlux(NexWindowHandle window, const char* deviceId, int32_t channel,
                                         int32_t* streamType, int32_t* flux)
{
    CRealplayChannel* live = nullptr;
    if (window > 0) {
        live = FindAnyByWindow(window);
        if (live && streamType)
            *streamType = live->StreamType();
    } else {
        if (channel < 0 || !streamType)
            return -1;
        CDevice* device = FindDevice(deviceId);
        if (!device)
            return -1;
        live = FindLive(*device, channel, *streamType);
        device->Release();
    }
    if (!live)
        return -1;
    if (flux)
        *flux = live->FluxRate();
    live->Release();
    return 0;
}

int CRealMonitorProcessor::GetPictureSize(NexWindowHandle window, int32_t* valid, int32_t* width, int32_t* height)
{
    if (window < 1)
        return -1;
    CRealplayChannel* live = FindAnyByWindow(window);
    if (!live)
        return -1;
    const int result = live->GetPictureSize(window, valid, width, height);
    live->Release();
    return result;
}

int CRealMonitorProcessor::HasLiveChannel(const char* deviceId, int32_t channel, NexWindowHandle window)
{
    CRealplayChannel* live = FindByRuleOf(deviceId, channel, window);
    if (!live)
        return -1;
    live->Release();
    return 0;
}
