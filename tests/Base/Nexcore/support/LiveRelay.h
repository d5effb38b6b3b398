// The live-stream side of the scripted transport: live starts and stops and PTZ commands are
// recorded and answered as scripted. The scripted transport derives from LiveRelayBase, so
// Nexcore reaches these through the same library object.
#pragma once

#include "IDatarelay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace livedouble {

struct LiveStart {
    int loginHandle = 0;
    std::string deviceId;  // as the 144-byte block carries it
    int32_t channel = 0;
    int32_t window = 0;
    int32_t streamType = 0;
    int32_t reserved = -1;
    int handle = 0;        // what the start returned
};

struct PtzCommand {
    int loginHandle = 0;
    int channel = 0;
    int code = 0;
    int flag = 0;
    int parameter = 0;
    int word1 = 0;
    int word2 = 0;
};

// Forgets every record and script; called by each live test before Nexcore starts.
void Reset();
// Result of the next live starts: 0 hands out handles from 500 upward; a value <= 0 is
// returned as it is.
void SetStartResult(int result);
void SetPtzResult(int result);
// The next live starts send this header from another thread before they return their handle,
// as a device whose header comes at once; empty sends none.
void SetHeaderBeforeStartReturns(const std::vector<uint8_t>& header);

std::vector<LiveStart> Starts();
std::vector<int> Stops();
std::vector<PtzCommand> PtzCommands();
// Streams started and not stopped.
int RunningStreams();

}  // namespace livedouble

class LiveRelayBase : public IDatarelay {
public:
    int StartRealPlay(int handle, RealplayParam param, int* error) override;
    int StopRealpaly(int realPlayHandle, int* error) override;
    int PtzControl(int handle, int channel, int* error, int command, int stop, int parameter, int word1,
                   int word2) override;
};
