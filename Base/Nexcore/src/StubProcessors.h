// The processor whose handling comes with the decoder work. It takes its place in the router
// now and acts on no record yet, so its codes are routed and answered by nobody.
#pragma once

#include "CAlarmProcessor.h"
#include "CProcessor.h"

class CDecodeControl final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
};
