#include "CPTZProcessor.h"

#include "CDataCenter.h"
#include "CDevice.h"
#include "CRealMonitorProcessor.h"
#include "CRealplayChannel.h"
#include "Nexcore.h"
#include "ProtoRecord.h"

#include <cstring>

namespace {

// What a request sends to the live channel.
struct PtzCall {
    int group;
    int command;
    int value;
    int word1;
    int word2;
};

bool CallOf(const Dorv_Proto_t& p, PtzCall* call)
{
    const int n7 = static_cast<int>(p.nParam7);
    switch (p.nMsgId) {
    case LOT_PTZ_PtzDirectionControl:
        *call = {0, p.nParam2, n7, n7, p.nParam8};
        return true;
    case LOT_PTZ_PtzLensControl:
        *call = {1, n7, p.nParam2, p.nParam8, static_cast<int>(static_cast<int32_t>(p.llValue1))};
        return true;
    case LOT_PTZ_PtzGotoPreset:
        *call = {2, p.nParam2, 0, n7, 0};
        return true;
    case LOT_PTZ_Ptz3DPosition:
        *call = {4, 40, n7, p.nParam8, p.nParam2};
        return true;
    case LOT_PTZ_PtzExtendedControl:
        *call = {3, n7, p.nParam2, static_cast<int>(p.nParam4), static_cast<int>(p.nParam5)};
        return true;
    case LOT_PTZ_PtzPresetControl:
        *call = {5, p.nParam2, 0, 0, n7};
        return true;
    case LOT_PTZ_PtzTrackControl:
        *call = {6, p.nParam2, p.nParam8, 0, n7};
        return true;
    default:
        return false;
    }
}

}  // namespace

int CPTZProcessor::handleMessage(ProtoRecord& record)
{
    Dorv_Proto_t& p = record.proto;
    PtzCall call{};
    if (!CallOf(p, &call))
        return -1;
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
