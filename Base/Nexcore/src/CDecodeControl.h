// The processor of the decoder messages 1001 to 1016: each names a decoder by its id, hands
// the request's fields to one operation of the decoder device and answers with one reply. It
// interprets none of the decoder's data; the only block it owns is the result block of a scene
// query, which it hands to the decoder device to free later.
#pragma once

#include "CProcessor.h"

class CDecodeDevice;

class CDecodeControl final : public CProcessor {
public:
    using CProcessor::CProcessor;
    // -1 without a reply for ids outside 1001-1016; -1 after an error reply; otherwise the
    // decoder operation's result.
    int handleMessage(ProtoRecord& record) override;

private:
    int OnQueryScene(ProtoRecord& request, CDecodeDevice& device);
    int Dispatch(ProtoRecord& request, CDecodeDevice& device, ProtoRecord& reply);
    // One handler per message: the request's fields to the decoder, what it changed into the
    // reply; the result is the decoder operation's.
    int OnSetSplit(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnPollingControl(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnEnableNode(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnModifyNode(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnQueryNode(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnTextCommand(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnQueryMonitorInfo(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnBlockCommand(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnSetVirtualMatrix(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnQueryVirtualMatrix(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnWindowControl(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnSetWindowState(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnPlayChannel(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnClearWindows(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    int OnSendScene(const Dorv_Proto_t& q, CDecodeDevice& device, Dorv_Proto_t& r);
    void FillEcho(const ProtoRecord& request, ProtoRecord& reply) const;
};
