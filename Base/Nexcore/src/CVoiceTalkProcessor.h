// The voice-talk processor: requests 701-704 start and stop talks with device channels and
// their recordings; the transport's talk audio goes to the talk channel of its handle. Every
// record is handled on the posting thread.
#pragma once

#include "CProcessor.h"

#include <cstdint>
#include <mutex>

class CDevice;
class CVoiceTalkChannel;

class CVoiceTalkProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;

    int handleMessage(ProtoRecord& record) override;
    void OnDeviceEvent(const DatarelayDeviceEvent& event) override;

private:
    int StartTalk(ProtoRecord& request);
    int StopTalk(ProtoRecord& request);
    int TalkRecord(ProtoRecord& request, bool start);
    void Reply(const ProtoRecord& request, int32_t result, int32_t channel);
    static CVoiceTalkChannel* FindTalk(CDevice& device, int32_t channel);
};
