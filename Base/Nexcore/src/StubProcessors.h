// Processors whose handling comes with the playback, voice-talk, alarm and
// decoder work. They take their place in the router now and act on no record yet, so their
// codes are routed and answered by nobody.
#pragma once

#include "CProcessor.h"

class CAlarmProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
    void OnAlarmData(int /*kind*/, int /*handle*/, const void* /*payload*/, int /*size*/) {}
    void OnAlarmVideo(int /*handle*/, int /*flag*/, int /*channel*/, const char* /*timeText*/, int /*value*/,
                      const void* /*data*/, int /*size*/) {}
};

class CDecodeControl final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
};
