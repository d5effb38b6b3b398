#include "CVoiceTalkProcessor.h"

#include "CDataCenter.h"
#include "CDevice.h"
#include "CVoiceTalkChannel.h"
#include "Nexcore.h"
#include "ProtoRecord.h"

#include <cstring>
#include <new>

CVoiceTalkChannel* CVoiceTalkProcessor::FindTalk(CDevice& device, int32_t channel)
{
    return static_cast<CVoiceTalkChannel*>(
        device.TalkList().FindIf([&](CChannel* c) { return c->ChannelIndex() == channel; }));
}

void CVoiceTalkProcessor::Reply(const ProtoRecord& request, int32_t result, int32_t channel)
{
    ProtoRecord reply;
    MakeProto(reply, request.proto.nMsgId, request.proto.nParam1, result, request.nSrcCategory,
              request.nDstCategory, 0);
    std::memcpy(reply.proto.szDevId, request.proto.szDevId, sizeof(reply.proto.szDevId));
    reply.proto.nParam3 = channel;
    m_owner.SendProto(reply);
}

int CVoiceTalkProcessor::handleMessage(ProtoRecord& record)
{
    Dorv_Proto_t& p = record.proto;
    switch (p.nMsgId) {
    case LOT_VoiceTalk_StartTalk:
        p.szDevId[sizeof(p.szDevId) - 1] = '\0';
        return StartTalk(record);
    case LOT_VoiceTalk_StopTalk:
        p.szDevId[sizeof(p.szDevId) - 1] = '\0';
        return StopTalk(record);
    case LOT_VoiceTalk_StartTalkRecord:
        p.szDevId[sizeof(p.szDevId) - 1] = '\0';
        p.szText[sizeof(p.szText) - 1] = '\0';
        return TalkRecord(record, true);
    case LOT_VoiceTalk_StopTalkRecord:
        p.szDevId[sizeof(p.szDevId) - 1] = '\0';
        return TalkRecord(record, false);
    default:
        return -1;
    }
}

int CVoiceTalkProcessor::StartTalk(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam3;
    if (channel < 0 || p.szDevId[0] == '\0') {
        Reply(request, PROTO_ERR_PARAM, channel);
        return -1;
    }
    CDevice* device = m_owner.DataCenter().FindDeviceById(p.szDevId);
    if (!device) {
        Reply(request, PROTO_ERR_NO_DEVICE, channel);
        return -1;
    }
    m_owner.CloseSound();
    auto* talk = new (std::nothrow) CVoiceTalkChannel(m_owner);
    if (!talk) {
        device->Release();
        Reply(request, PROTO_ERR_CREATE, channel);
        return -1;
    }
    talk->AddRef();
    const int32_t manufactory = device->ManufactoryCode();
    talk->SetManufactory(manufactory);
    int32_t sequence = 0;
    const int r = talk->StartTalk(p.szDevId, device->LoginHandle(), channel, p.nParam2, manufactory, &sequence);
    if (r >= 0) {
        m_owner.SetVolume(p.szDevId, channel, 0, 100);
        device->TalkList().Add(talk);
    } else {
        talk->Release();
    }
    device->Release();
    Reply(request, r, channel);
    return 0;
}

int CVoiceTalkProcessor::StopTalk(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam3;
    if (channel < 0 || p.szDevId[0] == '\0') {
        Reply(request, PROTO_ERR_PARAM, channel);
        return -1;
    }
    CDevice* device = m_owner.DataCenter().FindDeviceById(p.szDevId);
    CVoiceTalkChannel* talk = device ? FindTalk(*device, channel) : nullptr;
    if (!talk) {
        if (device)
            device->Release();
        Reply(request, PROTO_ERR_NO_DEVICE, channel);
        return -1;
    }
    device->TalkList().EraseIf([&](CChannel* c) { return c == talk; });
    int32_t sequence = 0;
    const int r = talk->StopTalk(&sequence);
    talk->Release();
    talk->Release();
    device->Release();
    Reply(request, r, channel);
    return 0;
}

int CVoiceTalkProcessor::TalkRecord(ProtoRecord& request, bool start)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam2;
    if (channel < 0 || p.szDevId[0] == '\0') {
        Reply(request, PROTO_ERR_PARAM, channel);
        return -1;
    }
    CDevice* device = m_owner.DataCenter().FindDeviceById(p.szDevId);
    CVoiceTalkChannel* talk = device ? FindTalk(*device, channel) : nullptr;
    if (device)
        device->Release();
    if (!talk) {
        Reply(request, PROTO_ERR_NO_DEVICE, channel);
        return -1;
    }
    if (!start && !talk->Talking()) {
        talk->Release();
        Reply(request, PROTO_ERR_NOT_STARTED, channel);
        return -1;
    }
    const int r = start ? talk->StartTalkRecord(p.nParam8, p.szText) : talk->StopTalkRecord();
    talk->Release();
    Reply(request, r, channel);
    return 0;
}

void CVoiceTalkProcessor::OnDeviceEvent(const DatarelayDeviceEvent& event)
{
    if (event.nKind != DATARELAY_EVENT_TALK_AUDIO || !event.pData)
        return;
    // Talk handle, a word not read, the audio's address (pointer-sized) and its length.
    const auto* bytes = static_cast<const unsigned char*>(event.pData);
    int32_t handle = 0;
    const void* data = nullptr;
    int32_t length = 0;
    std::memcpy(&handle, bytes, sizeof(handle));
    std::memcpy(&data, bytes + 8, sizeof(data));
    std::memcpy(&length, bytes + 16, sizeof(length));
    if (handle <= 0)
        return;
    CChannel* found = m_owner.DataCenter().FindChannelInDevices(
        [&](CDevice& d) { return d.TalkList().FindIf([&](CChannel* c) { return c->PlayHandle() == handle; }); });
    if (!found)
        return;
    static_cast<CVoiceTalkChannel*>(found)->OnTalkData(data, length);
    found->Release();
}
