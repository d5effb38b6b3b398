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
    void FillEcho(const ProtoRecord& request, ProtoRecord& reply) const;
};
