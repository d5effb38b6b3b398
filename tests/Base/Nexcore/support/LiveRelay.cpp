#include "LiveRelay.h"

#include "ScriptedDatarelay.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

struct LiveState {
    std::mutex mutex;
    int startResult = 0;
    int ptzResult = 0;
    int nextHandle = 500;
    std::vector<uint8_t> earlyHeader;
    std::vector<livedouble::LiveStart> starts;
    std::vector<int> stops;
    std::vector<int> running;
    std::vector<livedouble::PtzCommand> ptz;
};

LiveState& L()
{
    static LiveState state;
    return state;
}

}  // namespace

namespace livedouble {

void Reset()
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.startResult = 0;
    s.ptzResult = 0;
    s.nextHandle = 500;
    s.earlyHeader.clear();
    s.starts.clear();
    s.stops.clear();
    s.running.clear();
    s.ptz.clear();
}

void SetStartResult(int result)
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.startResult = result;
}

void SetHeaderBeforeStartReturns(const std::vector<uint8_t>& header)
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.earlyHeader = header;
}

void SetPtzResult(int result)
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ptzResult = result;
}

std::vector<LiveStart> Starts()
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.starts;
}

std::vector<int> Stops()
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stops;
}

std::vector<PtzCommand> PtzCommands()
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.ptz;
}

int RunningStreams()
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.running.size());
}

}  // namespace livedouble

int LiveRelayBase::StartRealPlay(int handle, RealplayParam param, int*)
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    livedouble::LiveStart start;
    start.loginHandle = handle;
    char id[129] = {};
    std::memcpy(id, param.data, 128);
    start.deviceId = id;
    std::memcpy(&start.channel, param.data + 128, 4);
    std::memcpy(&start.window, param.data + 132, 4);
    std::memcpy(&start.streamType, param.data + 136, 4);
    std::memcpy(&start.reserved, param.data + 140, 4);
    start.handle = s.startResult != 0 ? s.startResult : (handle > 0 ? s.nextHandle++ : DATARELAY_ERR_NO_SESSION);
    if (start.handle > 0)
        s.running.push_back(start.handle);
    s.starts.push_back(start);
    if (start.handle > 0 && !s.earlyHeader.empty()) {
        DatarelayStreamData event{start.handle, 1, s.earlyHeader.data(), static_cast<int32_t>(s.earlyHeader.size())};
        std::thread sender([&event] { relaydouble::DeliverEvent(DATARELAY_EVENT_LIVE_STREAM, &event); });
        sender.join();
    }
    return start.handle;
}

int LiveRelayBase::StopRealpaly(int realPlayHandle, int*)
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stops.push_back(realPlayHandle);
    auto it = std::find(s.running.begin(), s.running.end(), realPlayHandle);
    if (it == s.running.end())
        return DATARELAY_ERR_NO_SESSION;
    s.running.erase(it);
    return 0;
}

int LiveRelayBase::PtzControl(int handle, int channel, int*, int command, int stop, int parameter, int word1,
                              int word2)
{
    LiveState& s = L();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ptz.push_back({handle, channel, command, stop, parameter, word1, word2});
    return s.ptzResult;
}
