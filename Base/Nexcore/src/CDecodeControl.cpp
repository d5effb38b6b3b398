#include "CDecodeControl.h"

#include "CDataCenter.h"
#include "CDecodeDevice.h"
#include "CountedRef.h"
#include "Nexcore.h"

#include <cstring>
#include <ctime>

namespace {

// Messages whose block argument (nParam4) must be non-zero before any lookup.
bool NeedsBlock(int32_t code)
{
    switch (code) {
    case LOT_Decode_SetSplit:
    case LOT_Decode_EnableNVDecoderNode:
    case LOT_Decode_QueryNVDecoder:
    case LOT_Decode_QueryNodeState:
    case LOT_Decode_BlockCommand:
    case LOT_Decode_SetVirtualMatrix:
    case LOT_Decode_QueryNodeWindows:
    case LOT_Decode_PlayChannel:
    case LOT_Decode_ClearWindows:
        return true;
    default:
        return false;
    }
}

void* BlockOf(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

void CopyField(char* to, const char* from, std::size_t size)
{
    std::memcpy(to, from, size);
}

}  // namespace

// The fields every reply of the message carries, error replies included; the success path
// overwrites the ones the decoder changes.
void CDecodeControl::FillEcho(const ProtoRecord& request, ProtoRecord& reply) const
{
    const Dorv_Proto_t& q = request.proto;
    Dorv_Proto_t& r = reply.proto;
    CopyField(r.szDevId, q.szDevId, sizeof r.szDevId);
    switch (q.nMsgId) {
    case LOT_Decode_QueryScene:
        r.nParam3 = q.nParam2;
        r.nParam7 = q.nParam7;
        r.nParam8 = q.nParam8;
        break;
    case LOT_Decode_SetSplit:
        r.nParam7 = q.nParam7;
        r.nParam4 = q.nParam4;
        break;
    case LOT_Decode_PollingControl:
        r.nParam3 = q.nParam2;
        r.nParam7 = q.nParam7;
        r.nParam8 = q.nParam8;
        r.nParam4 = q.nParam4;
        break;
    case LOT_Decode_EnableNVDecoderNode:
    case LOT_Decode_QueryNVDecoder:
    case LOT_Decode_QueryNodeState:
    case LOT_Decode_BlockCommand:
    case LOT_Decode_SetVirtualMatrix:
    case LOT_Decode_QueryNodeWindows:
        r.nParam4 = q.nParam4;
        break;
    case LOT_Decode_ModifyNVDecoder:
        r.nParam3 = q.nParam2;
        r.nParam4 = q.nParam4;
        break;
    case LOT_Decode_TextCommand:
    case LOT_Decode_WindowState:
        r.nParam7 = q.nParam7;
        CopyField(r.szText, q.szText, sizeof r.szText);
        break;
    case LOT_Decode_WindowControl:
        r.nParam3 = q.nParam2;
        r.nParam7 = q.nParam7;
        r.nParam4 = q.nParam4;
        r.nParam8 = q.nParam8;
        CopyField(r.szText, q.szText, sizeof r.szText);
        break;
    case LOT_Decode_PlayChannel:
        r.nParam3 = q.nParam2;
        r.nParam4 = q.nParam4;
        r.nParam7 = q.nParam7;
        CopyField(r.szText, q.szText, sizeof r.szText);
        break;
    case LOT_Decode_ClearWindows:
        r.nParam3 = q.nParam2;
        r.nParam4 = q.nParam4;
        CopyField(r.szText, q.szText, sizeof r.szText);
        break;
    case LOT_Decode_SendScene:
        r.nParam3 = q.nParam2;
        r.nParam4 = q.nParam4;
        r.nParam7 = q.nParam7;
        CopyField(r.szText, q.szText, sizeof r.szText);
        break;
    default:
        break;
    }
}

int CDecodeControl::handleMessage(ProtoRecord& record)
{
    Dorv_Proto_t& p = record.proto;
    if (p.nMsgId < LOT_Decode_QueryScene || p.nMsgId > LOT_Decode_SendScene)
        return -1;
    p.szDevId[sizeof p.szDevId - 1] = '\0';
    p.szText[sizeof p.szText - 1] = '\0';

    auto fail = [&](int32_t result) {
        ProtoRecord reply;
        MakeReply(reply, record, result);
        FillEcho(record, reply);
        m_owner.SendProto(reply);
        return -1;
    };
    if (p.szDevId[0] == '\0' || (NeedsBlock(p.nMsgId) && p.nParam4 == 0))
        return fail(PROTO_ERR_PARAM);

    CountedRef<CDevice> device(m_owner.DataCenter().FindDeviceById(p.szDevId));
    // A decoder is known by its class, never by the object's type.
    if (!device || device->DeviceClassOf() != DEVICE_CLASS_DECODER) {
        device.reset();
        return fail(PROTO_ERR_NO_DEVICE);
    }
    auto& decoder = static_cast<CDecodeDevice&>(*device.get());
    if (p.nMsgId == LOT_Decode_QueryScene)
        return OnQueryScene(record, decoder);

    ProtoRecord reply;
    MakeReply(reply, record, 0);
    FillEcho(record, reply);
    const int result = Dispatch(record, decoder, reply);
    device.reset();
    reply.proto.nParam2 = result;
    m_owner.SendProto(reply);
    return result;
}

int CDecodeControl::Dispatch(ProtoRecord& request, CDecodeDevice& device, ProtoRecord& reply)
{
    const Dorv_Proto_t& q = request.proto;
    Dorv_Proto_t& r = reply.proto;
    switch (q.nMsgId) {
    case LOT_Decode_SetSplit:
        return OnSetSplit(q, device, r);
    case LOT_Decode_PollingControl:
        return OnPollingControl(q, device, r);
    case LOT_Decode_EnableNVDecoderNode:
        return OnEnableNode(q, device, r);
    case LOT_Decode_ModifyNVDecoder:
        return OnModifyNode(q, device, r);
    case LOT_Decode_QueryNVDecoder:
        return OnQueryNode(q, device, r);
    case LOT_Decode_TextCommand:
        return OnTextCommand(q, device, r);
    case LOT_Decode_QueryNodeState:
        return OnQueryMonitorInfo(q, device, r);
    case LOT_Decode_BlockCommand:
        return OnBlockCommand(q, device, r);
    case LOT_Decode_SetVirtualMatrix:
        return OnSetVirtualMatrix(q, device, r);
    case LOT_Decode_QueryNodeWindows:
        return OnQueryVirtualMatrix(q, device, r);
    case LOT_Decode_WindowControl:
        return OnWindowControl(q, device, r);
    case LOT_Decode_WindowState:
        return OnSetWindowState(q, device, r);
    case LOT_Decode_PlayChannel:
        return OnPlayChannel(q, device, r);
    case LOT_Decode_ClearWindows:
        return OnClearWindows(q, device, r);
    case LOT_Decode_SendScene:
        return OnSendScene(q, device, r);
    default:
        return -1;
    }
}

int CDecodeControl::OnSetSplit(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t&)
{
    return device.SetSplit(static_cast<int>(q.nParam7), BlockOf(q.nParam4));
}

int CDecodeControl::OnPollingControl(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t&)
{
    return device.PollingControl(q.nParam2, static_cast<int>(q.nParam7), q.nParam8, BlockOf(q.nParam4));
}

int CDecodeControl::OnEnableNode(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    int out = 0;
    const int result = device.EnableNode(q.nParam4, q.nParam2, &out);
    r.nParam3 = out;
    return result;
}

int CDecodeControl::OnModifyNode(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    // The one message that works on a copy of its text.
    char text[256];
    std::memcpy(text, q.szText, sizeof text);
    const int result = device.ModifyNode(q.nParam2, q.nParam4, text);
    text[sizeof text - 1] = '\0';
    std::memcpy(r.szText, text, sizeof text);
    return result;
}

int CDecodeControl::OnQueryNode(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t&)
{
    return device.QueryNode(BlockOf(q.nParam4));
}

int CDecodeControl::OnTextCommand(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    const int result = device.TextCommand(q.szText, static_cast<int>(q.nParam7));
    std::memcpy(r.szText, q.szText, sizeof r.szText);
    return result;
}

int CDecodeControl::OnQueryMonitorInfo(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t&)
{
    return device.QueryMonitorInfo(BlockOf(q.nParam4));
}

int CDecodeControl::OnBlockCommand(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t&)
{
    return device.BlockCommand(BlockOf(q.nParam4));
}

int CDecodeControl::OnSetVirtualMatrix(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t&)
{
    return device.SetVirtualMatrix(q.nParam2, BlockOf(q.nParam4));
}

int CDecodeControl::OnQueryVirtualMatrix(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t&)
{
    return device.QueryVirtualMatrix(q.nParam2, BlockOf(q.nParam4));
}

int CDecodeControl::OnWindowControl(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    int result;
    if (q.nParam2 == 3) {
        result = device.WindowCommand(q.nParam4, q.szText, q.nParam8);
    } else {
        int value = q.nParam8;
        result = device.WindowControl(q.nParam4, q.szText, &value);
        r.nParam8 = value;
    }
    std::memcpy(r.szText, q.szText, sizeof r.szText);
    return result;
}

int CDecodeControl::OnSetWindowState(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    const int result = device.SetWindowState(q.szText, static_cast<int>(q.nParam7));
    std::memcpy(r.szText, q.szText, sizeof r.szText);
    return result;
}

int CDecodeControl::OnPlayChannel(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    const int result = device.PlayChannel(q.nParam2, static_cast<int>(q.nParam7), q.nParam4, q.szText);
    std::memcpy(r.szText, q.szText, sizeof r.szText);
    return result;
}

int CDecodeControl::OnClearWindows(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    const int result = device.ClearWindows(q.nParam2, q.nParam4, q.szText);
    std::memcpy(r.szText, q.szText, sizeof r.szText);
    return result;
}

int CDecodeControl::OnSendScene(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r)
{
    int value = static_cast<int>(q.nParam7);
    const int result = device.SendScene(q.nParam2, &value, q.nParam4, q.szText, q.nParam8);
    r.nParam7 = value;
    std::memcpy(r.szText, q.szText, sizeof r.szText);
    return result;
}

int CDecodeControl::OnQueryScene(ProtoRecord& request, CDecodeDevice& device)
{
    const Dorv_Proto_t& q = request.proto;
    int result = -1;
    void* block = PendingBlockList::AllocateBlock(q.nParam2);
    if (block) {
        result = device.QueryScene(q.nParam2, static_cast<int>(q.nParam7), q.nParam8, block);
        // The main program reads the scene blocks one by one and finds the index in word 0,
        // whatever the decoder answered.
        if (q.nParam2 == 4)
            std::memcpy(block, &q.nParam8, sizeof q.nParam8);
    }
    ProtoRecord reply;
    MakeReply(reply, request, result);
    FillEcho(request, reply);
    reply.proto.nParam4 = reinterpret_cast<intptr_t>(block);
    m_owner.SendProto(reply);
    // Registered after the reply went out; the device frees it no sooner than 6 s later.
    if (block)
        device.AddPendingBlock({q.nParam2, static_cast<int64_t>(std::time(nullptr)), block});
    return result;
}
