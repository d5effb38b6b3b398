/*
 * Implements the PlaySDK entry points without decoding anything and records what the caller does
 * with each port. PlaySDK_GetFreePort creates a port's record, the calls that go through FAKE_CALL
 * add their name to it, and FakePlaySDK_Read copies the records out for the test. Everything lives
 * in one State behind one mutex. PlaySDK_InputData gives up that mutex while it is delayed or
 * held, so closing or releasing a port in the middle of a feed can happen and is counted as a
 * violation. The other FakePlaySDK_ functions steer feeds, fire registered callbacks, and read or
 * reset counters.
 */
#include "FakePlaySDK.h"

#include "PlaySDK.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Only log is handed to tests; the other members are the fake's own bookkeeping. An entry outlives
// ReleasePort, so the history of a released port can be read until FakePlaySDK_Reset.
struct PortState {
    FakePort log;
    // InputData calls accepted for this port that have not finished yet. Above zero, CloseStream
    // and ReleasePort count a violation.
    int feeding = 0;
    PlaySDK_DrawCallback draw = nullptr;
    // Only the user value is kept per port; the callback it goes to is State::fileEnd, one for all
    // ports.
    intptr_t fileEndUser = 0;
    PlaySDK_FileRefCallback fileRef = nullptr;
    intptr_t fileRefUser = 0;
};

struct State {
    std::mutex mutex;
    std::map<int32_t, PortState> ports;
    int32_t nextPort = 1;
    int violations = 0;
    int inputDelayMs = 0;
    // While held, every InputData waits inside the plug-in until let go.
    bool holdInputs = false;
    // Feeds that have reached the wait in InputData. A feed still sleeping through inputDelayMs is
    // not counted here, although its port's feeding already includes it.
    int feedsInside = 0;
    std::condition_variable inputsLetGo;
    uint64_t bytes = 0;
    uint64_t blocks = 0;
    // Block addresses, compared but never followed. Filled only when FAKEPLAYSDK_COUNT_ONLY is
    // defined, like bytes and blocks.
    std::set<const void*> seen;
    intptr_t user = 0;
    // One draw user value for all ports, as the plug-ins keep it.
    intptr_t drawUser = 0;
    PlaySDK_FileEndCallback fileEnd = nullptr;
};

// Built on first use, so it is ready even for a call made while other statics are still being set
// up.
State& S()
{
    static State state;
    return state;
}

// Adds the call to the port's log, or gives null for a number GetFreePort never handed out or
// Reset has dropped. The caller must hold the mutex and may use the pointer only while holding it,
// since Reset destroys the entries.
PortState* Note(int32_t port, const char* call)
{
    auto it = S().ports.find(port);
    if (it == S().ports.end())
        return nullptr;
    it->second.log.calls.emplace_back(call);
    return &it->second;
}

// Declares lock and p in the surrounding scope and makes the function return 0 for an unknown
// port. The mutex stays locked until that scope ends and is not recursive, so nothing after the
// macro may lock it again.
#define FAKE_CALL(name)                              \
    std::lock_guard<std::mutex> lock(S().mutex);     \
    PortState* p = Note(port, name);                 \
    if (!p)                                          \
        return 0

}  // namespace

extern "C" {

void FakePlaySDK_Read(FakeLog* out)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    out->ports.clear();
    // The map is ordered by port number and numbers only grow, so the logs come out in the order
    // the ports were taken.
    for (const auto& entry : S().ports)
        out->ports.push_back(entry.second.log);
    out->violations = S().violations;
}

void FakePlaySDK_Counts(uint64_t* bytes, uint64_t* blocks)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    *bytes = S().bytes;
    *blocks = S().blocks;
}

// Number of different block addresses since the last call, then starts afresh. Blocks fed from
// addresses A, B, A give 2, which shows whether the caller reuses its buffers.
int FakePlaySDK_TakeDistinctBlocks()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    const int distinct = static_cast<int>(S().seen.size());
    S().seen.clear();
    return distinct;
}

// Numbering does not start again: if ports 1 and 2 were taken before, the next is 3, and a late
// call with an old number finds no port. The callbacks' user values and the file-end callback are
// kept as well.
void FakePlaySDK_Reset()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().bytes = 0;
    S().blocks = 0;
    S().seen.clear();
    S().ports.clear();
    S().violations = 0;
    S().inputDelayMs = 0;
    S().holdInputs = false;
    // Wakes feeds that were held, or their threads would stay blocked after the flag was cleared.
    S().inputsLetGo.notify_all();
}

void FakePlaySDK_SetInputDelay(int milliseconds)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().inputDelayMs = milliseconds;
}

// Turning the hold on stops feeds at the wait in InputData; turning it off wakes all of them at
// once.
void FakePlaySDK_HoldInputs(int hold)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().holdInputs = hold != 0;
    S().inputsLetGo.notify_all();
}

// A feed that is not held passes the wait without letting go of the mutex, so a count above zero
// means that feeds were held. A test can poll this until its feed is really inside.
int FakePlaySDK_FeedsInside()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().feedsInside;
}

// Plays the plug-in's part in drawing: calls the function registered for the port, or gives 0 if
// there is none.
int FakePlaySDK_Draw(int32_t port, uintptr_t drawingContext)
{
    PlaySDK_DrawCallback draw;
    intptr_t drawUser;
    intptr_t user;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        auto it = S().ports.find(port);
        if (it == S().ports.end() || !it->second.draw)
            return 0;
        // Copied under the lock and called after it, because the callback may call PlaySDK
        // functions that take the same mutex.
        draw = it->second.draw;
        drawUser = S().drawUser;
        user = S().user;
    }
    draw(port, drawingContext, drawUser, user);
    return 1;
}

// Fires the file-end callback when end is nonzero, otherwise the file-reference callback. A known
// port gives 1 even if no callback was registered, so the result does not prove that one ran.
int FakePlaySDK_FileEvent(int32_t port, int end)
{
    PlaySDK_FileEndCallback fileEnd;
    PlaySDK_FileRefCallback fileRef;
    intptr_t endUser;
    intptr_t refUser;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        auto it = S().ports.find(port);
        if (it == S().ports.end())
            return 0;
        fileEnd = S().fileEnd;
        endUser = it->second.fileEndUser;
        fileRef = it->second.fileRef;
        refUser = it->second.fileRefUser;
    }
    if (end && fileEnd)
        fileEnd(port, endUser, 0);
    else if (!end && fileRef)
        fileRef(port, refUser);
    return 1;
}

int32_t PlaySDK_Init(intptr_t user)
{
    S().user = user;
    return 1;
}
void PlaySDK_Cleanup(void) {}
// The callback is not kept, so decoded data never arrives. Handing fn back gives the caller a
// non-null result for a non-null callback.
PlaySDK_DecodeCallback PlaySDK_SetGlobalDecCallBack(PlaySDK_DecodeCallback fn)
{
    return fn;
}
PlaySDK_AudioDataCallback PlaySDK_SetGlobalAudioDataCallBack(PlaySDK_AudioDataCallback fn)
{
    return fn;
}
PlaySDK_FileEndCallback PlaySDK_SetGlobalFileEndCallBack(PlaySDK_FileEndCallback fn)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().fileEnd = fn;
    return fn;
}
int32_t PlaySDK_SetDecCallBack(int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetVisibleDecCallBack(int32_t, int32_t*, int32_t)
{
    return 1;
}
int32_t PlaySDK_SetFileEndCallBack(int32_t port, intptr_t user, int32_t)
{
    FAKE_CALL("SetFileEndCallBack");
    p->fileEndUser = user;
    return 1;
}
int32_t PlaySDK_SetFileEndMsg(int32_t, PlaySDK_HWND, uint32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetFileRefCallBack(int32_t port, PlaySDK_FileRefCallback fn, intptr_t user, int32_t*)
{
    FAKE_CALL("SetFileRefCallBack");
    p->fileRef = fn;
    p->fileRefUser = user;
    return 1;
}
int32_t PlaySDK_RigisterDrawFun(int32_t port, PlaySDK_DrawCallback fn, intptr_t user, int32_t*)
{
    FAKE_CALL("RigisterDrawFun");
    p->draw = fn;
    // The last registration wins for all ports: with 10 registered for port 1 and then 20 for port
    // 2, drawing on port 1 passes 20.
    S().drawUser = user;
    return 1;
}
int32_t PlaySDK_GetFreePort(int32_t* port, int32_t*)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    *port = S().nextPort++;
    // The index operator creates the entry. FAKE_CALL would not do here, since it refuses ports
    // that are not in the map yet.
    PortState& p = S().ports[*port];
    p.log.port = *port;
    p.log.calls.emplace_back("GetFreePort");
    return 1;
}
int32_t PlaySDK_ReleasePort(int32_t port, int32_t*)
{
    FAKE_CALL("ReleasePort");
    // The misuse is only counted; the release still goes through, and the test finds the count in
    // FakeLog.
    if (p->feeding > 0)
        ++S().violations;
    p->log.released = true;
    return 1;
}
int32_t PlaySDK_SetStreamOpenMode(int32_t port, int32_t mode, int32_t*)
{
    FAKE_CALL("SetStreamOpenMode");
    p->log.openMode = mode;
    return 1;
}
int32_t PlaySDK_OpenStream(int32_t port, int32_t bufferSize, int32_t displayBufferCount, int32_t*)
{
    FAKE_CALL("OpenStream");
    p->log.bufferSize = bufferSize;
    p->log.displayBuffers = displayBufferCount;
    p->log.streamOpen = true;
    return 1;
}
// Feeding has three stages: record the block under the lock, sleep without it, then wait while
// inputs are held. With a delay of 50 ms, a CloseStream 10 ms into the feed finds feeding at 1 and
// counts a violation.
int32_t PlaySDK_InputData(int32_t port, const unsigned char* data, int32_t length, int32_t, int32_t*)
{
    int delay;
    {
        FAKE_CALL("InputData");
        // The call is already in the log at this point, so a feed before OpenStream or after
        // release is visible although it is refused.
        if (!p->log.streamOpen || p->log.released)
            return 0;
#ifdef FAKEPLAYSDK_COUNT_ONLY
        // Benchmarks keep the size and the block's address only.
        p->log.inputs.resize(1);
        // Stores the bytes of the pointer itself, not of the block, in a single slot that is
        // overwritten each time.
        p->log.inputs[0].assign(reinterpret_cast<const uint8_t*>(&data),
                                reinterpret_cast<const uint8_t*>(&data) + sizeof data);
        // Takes back the name FAKE_CALL has just added, so the log does not grow with every block
        // of a long run.
        p->log.calls.pop_back();
        S().bytes += static_cast<uint64_t>(length);
        ++S().blocks;
        S().seen.insert(data);
#else
        // A copy, so the log keeps the content as it was at the call even if the caller reuses the
        // buffer.
        p->log.inputs.emplace_back(data, data + length);
#endif
        // Raised before the lock is released, so no other call can slip in and miss this feed.
        ++p->feeding;
        delay = S().inputDelayMs;
    }
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::unique_lock<std::mutex> lock(S().mutex);
    ++S().feedsInside;
    // Waiting releases the mutex, so other calls go on meanwhile. The condition is checked again
    // after each wake-up, so a feed stays inside if the hold was set again before it ran.
    S().inputsLetGo.wait(lock, [] { return !S().holdInputs; });
    --S().feedsInside;
    --S().ports[port].feeding;
    return 1;
}
int32_t PlaySDK_CloseStream(int32_t port, int32_t*)
{
    FAKE_CALL("CloseStream");
    if (p->feeding > 0)
        ++S().violations;
    p->log.streamOpen = false;
    return 1;
}
int32_t PlaySDK_OpenFile(int32_t port, const char* path, int32_t*)
{
    FAKE_CALL("OpenFile");
    // A std::string must not be assigned from a null pointer, so null is logged as an empty path.
    p->log.file = path ? path : "";
    return 1;
}
int32_t PlaySDK_CloseFile(int32_t port, int32_t*)
{
    FAKE_CALL("CloseFile");
    p->log.file.clear();
    return 1;
}
int32_t PlaySDK_SetOpenStreamType(int32_t, int32_t, int32_t)
{
    return 1;
}
int32_t PlaySDK_Play(int32_t port, PlaySDK_HWND window, int32_t, int32_t*)
{
    FAKE_CALL("Play");
    p->log.playing = true;
    p->log.window = window;
    return 1;
}
int32_t PlaySDK_Stop(int32_t port, int32_t*)
{
    FAKE_CALL("Stop");
    // The window stays in the log, so a test can still see where the port played.
    p->log.playing = false;
    return 1;
}
int32_t PlaySDK_Pause(int32_t port, int32_t, int32_t*)
{
    FAKE_CALL("Pause");
    return 1;
}
int32_t PlaySDK_Fast(int32_t port, int32_t*)
{
    FAKE_CALL("Fast");
    return 1;
}
int32_t PlaySDK_Slow(int32_t port, int32_t*)
{
    FAKE_CALL("Slow");
    return 1;
}
int32_t PlaySDK_PlayOneByOne(int32_t port, int32_t*)
{
    FAKE_CALL("PlayOneByOne");
    return 1;
}
int32_t PlaySDK_PlayOneByOneBack(int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetPlayPos(int32_t port, float, int32_t*)
{
    FAKE_CALL("SetPlayPos");
    return 1;
}
float PlaySDK_GetPlayPos(int32_t, int32_t*)
{
    return 0.5f;
}
int32_t PlaySDK_SetCurrentFrameNum(int32_t, int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetDecCBStream(int32_t, int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_RefreshPlay(int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_ResetSourceBuffer(int32_t port, int32_t*)
{
    FAKE_CALL("ResetSourceBuffer");
    return 1;
}
int32_t PlaySDK_ResetBuffer(int32_t, int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_PlaySound(int32_t port, int32_t*)
{
    FAKE_CALL("PlaySound");
    p->log.sound = true;
    return 1;
}
int32_t PlaySDK_StopSound(int32_t port, int32_t*)
{
    FAKE_CALL("StopSound");
    p->log.sound = false;
    return 1;
}
int32_t PlaySDK_PlaySoundShare(int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_StopSoundShare(int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetVolume(int32_t port, int32_t volume, int32_t*)
{
    FAKE_CALL("SetVolume");
    p->log.volume = volume;
    return 1;
}
int32_t PlaySDK_GetVolume(int32_t port, int32_t*)
{
    FAKE_CALL("GetVolume");
    return p->log.volume;
}
int32_t PlaySDK_AdjustColor(int32_t port, int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue,
                            int32_t*)
{
    FAKE_CALL("AdjustColor");
    p->log.colour = {brightness, contrast, saturation, hue};
    return 1;
}
// Gives 0 and leaves the outputs alone until AdjustColor has stored its four values for this port.
int32_t PlaySDK_GetColor(int32_t port, int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue,
                         int32_t*)
{
    FAKE_CALL("GetColor");
    if (p->log.colour.size() != 4)
        return 0;
    *brightness = p->log.colour[0];
    *contrast = p->log.colour[1];
    *saturation = p->log.colour[2];
    *hue = p->log.colour[3];
    return 1;
}
int32_t PlaySDK_SetDisplayRegion(int32_t port, int32_t, PlaySDK_Rect*, PlaySDK_HWND, int32_t, int32_t)
{
    FAKE_CALL("SetDisplayRegion");
    return 1;
}
// Every known port reports the same fixed size, with or without data fed to it.
int32_t PlaySDK_GetPictureSize(int32_t port, int32_t* width, int32_t* height, int32_t*)
{
    FAKE_CALL("GetPictureSize");
    *width = 352;
    *height = 288;
    return 1;
}
int32_t PlaySDK_CapturePicture(int32_t port, const char*, int32_t, int32_t*)
{
    FAKE_CALL("CapturePicture");
    return 1;
}
int32_t PlaySDK_GetPlayTime(int32_t, int32_t)
{
    return 3;
}
int32_t PlaySDK_GetFileTime(int32_t, int32_t)
{
    return 60;
}
int32_t PlaySDK_GetPlayedFrames(int32_t, int32_t)
{
    return 0;
}
int32_t PlaySDK_GetFileTotalFrames(int32_t, int32_t)
{
    return 0;
}
int32_t PlaySDK_GetCurrentFrameNum(int32_t, int32_t)
{
    return 0;
}
int32_t PlaySDK_GetSourceBufferRemain(int32_t, int32_t)
{
    return 0;
}
int32_t PlaySDK_GetLastError(int32_t, int32_t)
{
    return 0;
}
int32_t PlaySDK_GetBufferValue(int32_t, int32_t, int32_t)
{
    return 0;
}
int64_t PlaySDK_GetPlayingTime(int32_t, int32_t)
{
    return 1700000000;
}
int32_t PlaySDK_StartRecord(int32_t, const char*, int32_t, int32_t*)
{
    return 0;
}
int32_t PlaySDK_StopRecord(int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_OpenAudioRecord(int32_t, int32_t, int32_t, int32_t, intptr_t, int32_t)
{
    return 0;
}
int32_t PlaySDK_CloseAudioRecord(int32_t)
{
    return 0;
}
int32_t PlaySDK_QueryPlayInfo(int32_t, int32_t, char*, int32_t, int32_t*, int32_t*)
{
    return 0;
}
int32_t PlaySDK_StartAVIResizeConvert(int32_t, const char*, int32_t, int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_StopAVIResizeConvert(int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetIVSTrack(int32_t, int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetFastOpenVideo(int32_t, int32_t, int32_t*)
{
    return 1;
}
int32_t PlaySDK_SetIvsEnable(int32_t port, int32_t value1, int32_t value2)
{
    FAKE_CALL("SetIvsEnable");
    // Each pair is appended, so repeated calls can be checked in order. The result is 0 for known
    // and unknown ports alike, so only the log shows that the call arrived.
    p->log.overlays.push_back({value1, value2});
    return 0;
}

}  // extern "C"
