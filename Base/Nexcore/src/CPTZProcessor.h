// The PTZ processor: the requests 601-610 travel through the live channel of the device
// channel, so a command works only while the channel is shown live (main or sub stream) on a
// device that is online. Every record is handled on the posting thread.
#pragma once

#include "CProcessor.h"

class CPTZProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;

    int handleMessage(ProtoRecord& record) override;
};
