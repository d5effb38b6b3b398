// The PTZ processor: the requests 601-610 travel through the live channel of the device
// channel, so a command works only while the channel is shown live (main or sub stream) on a
// device that is online. Every record is handled on the posting thread.
#pragma once

#include "CProcessor.h"

class CPTZProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;

    int handleMessage(ProtoRecord& record) override;

private:
    // What a request sends to the live channel: command group, command, value and the two
    // words passed through.
    struct PtzCall {
        int group;
        int command;
        int value;
        int word1;
        int word2;
    };

    int PtzDirectionControl(ProtoRecord& record);
    int PtzLensControl(ProtoRecord& record);
    int PtzGotoPreset(ProtoRecord& record);
    int Ptz3DPosition(ProtoRecord& record);
    int PtzExtendedControl(ProtoRecord& record);
    int PtzPresetControl(ProtoRecord& record);
    int PtzTrackControl(ProtoRecord& record);
    // The steps every handler shares: checks, the live channel of the device channel, the
    // command, the reply. 0 when the device took the command, else -1.
    int CarryOut(ProtoRecord& record, const PtzCall& call);
};
