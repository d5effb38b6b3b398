// Processors whose handling comes with the live-view, playback, PTZ, voice-talk and
// decoder work. They take their place in the router now and act on no record yet, so their
// codes are routed and answered by nobody.
#pragma once

#include "CAlarmProcessor.h"
#include "CProcessor.h"

class CRealMonitorProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
};

class CPlaybackProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
};

class CPTZProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
};

class CVoiceTalkProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
};

class CDecodeControl final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord&) override { return 0; }
};
