#include "CPTZProcessor.h"

#include "CDataCenter.h"
#include "CDevice.h"
#include "CRealMonitorProcessor.h"
#include "CRealplayChannel.h"
#include "Nexcore.h"
#include "ProtoRecord.h"

#include <cstring>

int CPTZProcessor::handleMessage(ProtoRecord& record)
{
    switch (record.proto.nMsgId) {
    case LOT_PTZ_PtzDirectionControl: return PtzDirectionControl(record);
    case LOT_PTZ_PtzLensControl: return PtzLensControl(record);
    case LOT_PTZ_PtzGotoPreset: return PtzGotoPreset(record);
    case LOT_PTZ_Ptz3DPosition: return Ptz3DPosition(record);
    case LOT_PTZ_PtzExtendedControl: return PtzExtendedControl(record);
    case LOT_PTZ_PtzPresetControl: return PtzPresetControl(record);
    case LOT_PTZ_PtzTrackControl: return PtzTrackControl(record);
    default: return -1;
    }
}

int CPTZProcessor::PtzDirectionControl(ProtoRecord& record)
{
    const Dorv_Proto_t& p = record.proto;
    const int n7 = static_cast<int>(p.nParam7);
    return CarryOut(record, {0, p.nParam2, n7, n7, p.nParam8});
}

int CPTZProcessor::PtzLensControl(ProtoRecord& record)
{
    const Dorv_Proto_t& p = record.proto;
    return CarryOut(record, {1, static_cast<int>(p.nParam7), p.nParam2, p.nParam8,
                             static_cast<int>(static_cast<int32_t>(p.llValue1))});
}

int CPTZProcessor::PtzGotoPreset(ProtoRecord& record)
{
    const Dorv_Proto_t& p = record.proto;
    return CarryOut(record, {2, p.nParam2, 0, static_cast<int>(p.nParam7), 0});
}

int CPTZProcessor::Ptz3DPosition(ProtoRecord& record)
{
    const Dorv_Proto_t& p = record.proto;
    return CarryOut(record, {4, 40, static_cast<int>(p.nParam7), p.nParam8, p.nParam2});
}

int CPTZProcessor::PtzExtendedControl(ProtoRecord& record)
{
    const Dorv_Proto_t& p = record.proto;
    return CarryOut(record, {3, static_cast<int>(p.nParam7), p.nParam2, static_cast<int>(p.nParam4),
                             static_cast<int>(p.nParam5)});
}

int CPTZProcessor::PtzPresetControl(ProtoRecord& record)
{
    const Dorv_Proto_t& p = record.proto;
    return CarryOut(record, {5, p.nParam2, 0, 0, static_cast<int>(p.nParam7)});
}

int CPTZProcessor::PtzTrackControl(ProtoRecord& record)
{
    const Dorv_Proto_t& p = record.proto;
    return CarryOut(record, {6, p.nParam2, p.nParam8, 0, static_cast<int>(p.nParam7)});
}

int CPTZProcessor::CarryOut(ProtoRecord& record, const PtzCall& call)
{
    Dorv_Proto_t& p = record.proto;
    p.szDevId[sizeof(p.szDevId) - 1] = '\0';
    const int32_t channel = p.nParam3;

    const auto reply = [&](int32_t result) {
        ProtoRecord r;
        MakeProto(r, p.nMsgId, p.nParam1, result, record.nSrcCategory, record.nDstCategory, 0);
        std::memcpy(r.proto.szDevId, p.szDevId, sizeof(r.proto.szDevId));
        r.proto.nParam3 = channel;
        const bool ok = result >= 0;
        switch (p.nMsgId) {
        case LOT_PTZ_PtzPresetControl:
            if (ok) {
                r.proto.nParam7 = p.nParam2;
                r.proto.nParam8 = static_cast<int32_t>(p.nParam7);
            }
            break;
        case LOT_PTZ_PtzTrackControl:
            r.proto.nParam7 = p.nParam2;
            r.proto.llValue1 = static_cast<int64_t>(p.nParam8);
            if (ok)
                r.proto.nParam8 = static_cast<int32_t>(p.nParam7);
            break;
        default:
            if (ok) {
                r.proto.nParam7 = p.nParam7;
                r.proto.nParam8 = p.nParam2;
            }
            break;
        }
        m_owner.SendProto(r);
    };

    if (channel < 0 || p.szDevId[0] == '\0') {
        reply(PROTO_ERR_PARAM);
        return -1;
    }
    CDevice* device = m_owner.DataCenter().FindDeviceById(p.szDevId);
    if (!device) {
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    if (!device->InfoLoaded() || device->LoginHandle() <= 0) {
        device->Release();
        reply(PROTO_ERR_OFFLINE);
        return -1;
    }
    CRealplayChannel* live = CRealMonitorProcessor::FindByRule(*device, channel, 0);
    if (!live) {
        device->Release();
        reply(PROTO_ERR_NO_DEVICE);
        return -1;
    }
    const int result =
        live->PtzControl(device->LoginHandle(), channel, call.group, call.command, call.value, call.word1, call.word2);
    live->Release();
    device->Release();
    if (result < 0) {
        reply(PROTO_ERR_FAILED);
        return -1;
    }
    reply(result);
    return 0;
}
