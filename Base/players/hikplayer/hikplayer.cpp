// hikplayer: the PlaySDK_ interface over the hik-family player library. The library opens a
// stream only with the stream's own 40-byte header, which arrives with the first buffer; so
// opening waits for the first input, and a play request made before it (with the sound, speed
// and single-step requests made meanwhile) is carried out then.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "PlaySDK.h"
#include "hikplay.h"
#include "plugin_support.h"

namespace {

// Adapts PlaySDK_ calls to PlayM4_ ones and reports library failures through an optional err
// pointer. Mutex-guarded maps keep each port's state: file or stream mode, whether its stream was
// opened, the window waiting for play, and the requests to replay. PlaySDK_OpenStream just
// records; PlaySDK_InputData then calls openAtFirstInput, which opens the stream, plays on the
// waiting window and replays the requests. Library callbacks land in adapters that read
// process-wide atomics and forward to the host. No function holds two map locks at once, so there
// is no lock order to keep.
constexpr uint32_t kHeaderSize = PLAYM4_STREAM_HEADER_SIZE;
// Speed requests beyond this bound are still counted in PortPlayState but are not replayed.
constexpr int kMaxReplaySteps = 4;

// Process-wide values; the host sets them before it opens ports.
std::atomic<intptr_t> g_user{0};
// One callback serves all ports, and the host tells them apart by the port argument. The adapters
// load it once per call, so the null check and the call use the same pointer.
std::atomic<PlaySDK_DecodeCallback> g_decode{nullptr};
std::atomic<PlaySDK_AudioDataCallback> g_audio{nullptr};
std::atomic<PlaySDK_FileEndCallback> g_fileEnd{nullptr};
std::atomic<PlaySDK_FileRefCallback> g_fileRef{nullptr};
std::atomic<PlaySDK_DrawCallback> g_draw{nullptr};
std::atomic<intptr_t> g_drawUser{0};
std::atomic<int32_t> g_bufferSize{0};
std::atomic<int32_t> g_displayBuffers{1};

// The requests made on a port, replayed when its stream opens.
struct PortPlayState {
    // Set when openAtFirstInput starts the waiting play. It decides whether request() returns the
    // library's answer or a plain 1.
    bool playing = false;
    bool sound = false;
    bool soundShare = false;
    // At most one of the two counters is nonzero. A request in one direction clears the other
    // instead of counting it down: two fast requests and then a slow one leave fastSteps 0 and
    // slowSteps 1.
    int32_t fastSteps = 0;
    int32_t slowSteps = 0;
    // The two step flags exclude each other as well. They are not counted, so several early step
    // requests replay as a single step.
    bool stepForward = false;
    bool stepBackward = false;
};

// Callers lock the mutex themselves around each use of values. Indexing inserts a default entry,
// so code for which a missing port means something uses find instead.
template <typename V>
struct PortMap {
    std::mutex mutex;
    std::map<int32_t, V> values;
};

// True after PlaySDK_OpenFile, false after PlaySDK_OpenStream. A port without an entry is treated
// as a stream.
PortMap<bool>& fileMode() {
    static PortMap<bool> m;
    return m;
}
// False means the next input must open the stream. The flag is raised before the open is tried and
// lowered when the open fails, so true can also mean that opening is in progress.
PortMap<bool>& streamOpened() {
    static PortMap<bool> m;
    return m;
}
// The presence of an entry is the play request. The window itself may be 0, so its value cannot
// show whether a request was made.
PortMap<PlaySDK_HWND>& pendingWindow() {
    static PortMap<PlaySDK_HWND> m;
    return m;
}
PortMap<PortPlayState>& playState() {
    static PortMap<PortPlayState> m;
    return m;
}
playsdk::OpenStreamTypes& openStreamTypes() {
    static playsdk::OpenStreamTypes t;
    return t;
}

// Reads the library's last error for the port, so it belongs directly after the failed call,
// before another library call on that port.
void setErr(int32_t* err, int32_t port) {
    if (err) *err = static_cast<int32_t>(PlayM4_GetLastError(port));
}

// Passes the result through and writes err when it is zero. On success err keeps its old value, so
// callers should look at the result first.
int32_t checked(int32_t result, int32_t* err, int32_t port) {
    if (!result) setErr(err, port);
    return result;
}

// Registered with the library in place of the host's function, which is looked up for each frame
// and can therefore be changed later. Frame types are translated on the way: library type 3
// reaches the host as 5, an unlisted type as 0.
void decodeAdapter(int32_t port, const char* buf, int32_t size, const PLAYM4_FRAME_INFO* f) {
    PlaySDK_DecodeCallback cb = g_decode.load();
    if (!cb || !f) return;
    PlaySDK_FrameInfo info{f->nWidth, f->nHeight, f->nStamp, playsdk::translateFrameType(f->nType), f->nFrameRate,
                           static_cast<int32_t>(f->dwFrameNum)};
    cb(port, buf, size, &info, 0, g_user.load());
}

// Feeds the same host callback as decodeAdapter, but sends 0 for frame rate and frame number, and
// the constant 2 as last argument where decodeAdapter sends the PlaySDK_Init value.
void displayAdapter(const PLAYM4_DISPLAY_INFO* d) {
    PlaySDK_DecodeCallback cb = g_decode.load();
    if (!cb || !d) return;
    PlaySDK_FrameInfo info{d->nWidth, d->nHeight, d->nStamp, playsdk::translateFrameType(d->nType), 0, 0};
    cb(d->nPort, d->pBuf, d->nBufLen, &info, 0, 2);
}

// The user value given at registration is not forwarded; the host receives 0 and 2 with the port.
void fileEndAdapter(int32_t port, intptr_t) {
    PlaySDK_FileEndCallback cb = g_fileEnd.load();
    if (cb) cb(port, 0, 2);
}

void fileRefAdapter(int32_t port, intptr_t user) {
    PlaySDK_FileRefCallback cb = g_fileRef.load();
    if (cb) cb(port, user);
}

// Ignores the library's user argument and sends two stored values: the one from
// PlaySDK_RigisterDrawFun, then the one from PlaySDK_Init.
void drawAdapter(int32_t port, uintptr_t dc, intptr_t) {
    PlaySDK_DrawCallback cb = g_draw.load();
    if (cb) cb(port, dc, g_drawUser.load(), g_user.load());
}

// A speed or step request: kept for the replay, then handed to the library. Before the
// stream plays the library's answer does not count.
template <typename Change>
int32_t request(int32_t port, int32_t* err, Change change, int32_t (*call)(int32_t)) {
    bool playing;
    {
        // The lock covers the record alone and is released before the library is called. The
        // change runs under it, so it must not touch playState() itself, or it would deadlock.
        std::lock_guard<std::mutex> lock(playState().mutex);
        PortPlayState& s = playState().values[port];
        change(s);
        playing = s.playing;
    }
    // The library is called even before the stream opens. err may then hold an error code although
    // the function returns 1.
    const int32_t r = checked(call(port), err, port);
    return playing ? r : 1;
}

// Opens the port's stream with the header at the front of its first buffer.
int32_t openAtFirstInput(int32_t port, const unsigned char* data, int32_t length, int32_t* err) {
    // The header size is cast to signed so that a negative length is refused too; in an unsigned
    // comparison, -1 would pass as a huge length.
    if (length < static_cast<int32_t>(kHeaderSize)) {
        // Too short to hold the header: refused, and the next buffer tries again.
        {
            std::lock_guard<std::mutex> lock(streamOpened().mutex);
            streamOpened().values[port] = false;
        }
        if (err) *err = PLAYM4_PARA_OVER;
        return 0;
    }
    const int32_t bufferSize = g_bufferSize.load();
    // Hands over just the 40 header bytes. PlaySDK_InputData feeds the rest of this buffer after
    // the open succeeds.
    int32_t result = PlayM4_OpenStream(port, data, kHeaderSize, static_cast<uint32_t>(bufferSize));
    if (!result) {
        setErr(err, port);
        // A failed open is tried again with the next buffer.
        std::lock_guard<std::mutex> lock(streamOpened().mutex);
        streamOpened().values[port] = false;
        return 0;
    }
    // With a buffer size of 0 the display buffer count is not passed to the library at all.
    if (bufferSize != 0) {
        uint32_t count = static_cast<uint32_t>(g_displayBuffers.load());
        // Limits the count to 1 through 50. It is unsigned by now, so a negative request ends at
        // the upper limit: 0 becomes 1, 80 becomes 50, and -1 becomes 50.
        count = count == 0 ? 1 : std::min<uint32_t>(count, 50);
        g_displayBuffers.store(static_cast<int32_t>(count));
        PlayM4_SetDisplayBuf(port, count);
    }
    bool hasWindow = false;
    PlaySDK_HWND window = 0;
    {
        std::lock_guard<std::mutex> lock(pendingWindow().mutex);
        // Uses find because indexing would insert an entry, and that would read as a play request
        // on window 0.
        auto it = pendingWindow().values.find(port);
        if (it != pendingWindow().values.end()) {
            hasWindow = true;
            window = it->second;
        }
    }
    // Without a waiting request the stream is open but not started; a later PlaySDK_Play then goes
    // straight to the library.
    if (hasWindow) {
        result = PlayM4_Play(port, window);
        // Held during the whole replay, so a request from another thread waits and cannot change
        // the counters halfway. The replay comes after PlayM4_Play because it adjusts a stream
        // that has been started.
        std::lock_guard<std::mutex> lock(playState().mutex);
        auto it = playState().values.find(port);
        if (it != playState().values.end()) {
            PortPlayState& s = it->second;
            s.playing = true;
            // Shared sound wins when both kinds were requested, and just one of the two calls is
            // made.
            if (s.soundShare)
                PlayM4_PlaySoundShare(port);
            else if (s.sound)
                PlayM4_PlaySound(port);
            // Each recorded step becomes one library call up to the bound: three fast requests
            // give three PlayM4_Fast calls, six give four.
            if (s.fastSteps > 0)
                for (int i = 0; i < std::min(s.fastSteps, kMaxReplaySteps); ++i) PlayM4_Fast(port);
            else if (s.slowSteps > 0)
                for (int i = 0; i < std::min(s.slowSteps, kMaxReplaySteps); ++i) PlayM4_Slow(port);
            if (s.stepForward)
                PlayM4_OneByOne(port);
            else if (s.stepBackward)
                PlayM4_OneByOneBack(port);
        }
    }
    // The result is PlayM4_Play's answer when a window was waiting, otherwise that of the
    // successful open.
    if (!result) setErr(err, port);
    return result;
}

}  // namespace

extern "C" {

// Keeps the value that decodeAdapter and drawAdapter pass to the host. No library call is made
// here.
int32_t PlaySDK_Init(intptr_t user) {
    g_user.store(user);
    return 1;
}

void PlaySDK_Cleanup(void) {
    // These two maps share a type and can be cleared in one loop; pendingWindow() holds window
    // handles and needs its own step. An empty streamOpened() also stops PlaySDK_InputData from
    // opening streams until PlaySDK_OpenStream adds an entry.
    for (auto* m : {&fileMode(), &streamOpened()}) {
        std::lock_guard<std::mutex> lock(m->mutex);
        m->values.clear();
    }
    std::lock_guard<std::mutex> lock(pendingWindow().mutex);
    pendingWindow().values.clear();
}

// Returns the pointer just stored, not the one it replaced. Storing null makes decodeAdapter and
// displayAdapter drop their frames.
PlaySDK_DecodeCallback PlaySDK_SetGlobalDecCallBack(PlaySDK_DecodeCallback fn) {
    g_decode.store(fn);
    return fn;
}
PlaySDK_AudioDataCallback PlaySDK_SetGlobalAudioDataCallBack(PlaySDK_AudioDataCallback fn) {
    g_audio.store(fn);
    return fn;
}
PlaySDK_FileEndCallback PlaySDK_SetGlobalFileEndCallBack(PlaySDK_FileEndCallback fn) {
    g_fileEnd.store(fn);
    return fn;
}

int32_t PlaySDK_SetDecCallBack(int32_t port, int32_t* err) {
    return checked(PlayM4_SetDecCallBack(port, decodeAdapter), err, port);
}

int32_t PlaySDK_SetVisibleDecCallBack(int32_t port, int32_t* err, int32_t enable) {
    // Only the low byte counts: 1 switches the callback on, while 0x100 is read as off and passes
    // null to the library.
    const bool on = (enable & 0xff) != 0;
    return checked(PlayM4_SetDisplayCallBackEx(port, on ? displayAdapter : nullptr, 0), err, port);
}

int32_t PlaySDK_SetFileEndCallBack(int32_t port, intptr_t user, int32_t) {
    return PlayM4_SetFileEndCallback(port, fileEndAdapter, user);
}

int32_t PlaySDK_SetFileEndMsg(int32_t port, PlaySDK_HWND window, uint32_t message, int32_t* err) {
    return checked(PlayM4_SetFileEndMsg(port, window, message), err, port);
}

int32_t PlaySDK_SetFileRefCallBack(int32_t port, PlaySDK_FileRefCallback fn, intptr_t user, int32_t* err) {
    // One function pointer serves all ports, so the latest registration replaces it for each of
    // them. The user value goes through the library and comes back to fileRefAdapter.
    g_fileRef.store(fn);
    return checked(PlayM4_SetFileRefCallBack(port, fileRefAdapter, user), err, port);
}

int32_t PlaySDK_RigisterDrawFun(int32_t port, PlaySDK_DrawCallback fn, intptr_t user, int32_t* err) {
    // Both values are stored before the registration, so a draw call arriving at once finds them.
    g_draw.store(fn);
    g_drawUser.store(user);
    // A null function is not reported to the library. Clearing g_draw is enough, because
    // drawAdapter then does nothing.
    if (!fn) return 1;
    if (!PlayM4_RegisterDrawFun(port, drawAdapter, user)) {
        setErr(err, port);
        g_draw.store(nullptr);
        return 0;
    }
    return 1;
}

int32_t PlaySDK_GetFreePort(int32_t* port, int32_t* err) {
    if (!port) return 0;
    return checked(PlayM4_GetPort(port), err, *port);
}

int32_t PlaySDK_ReleasePort(int32_t port, int32_t* err) {
    {
        std::lock_guard<std::mutex> lock(playState().mutex);
        auto it = playState().values.find(port);
        // A released port number can be handed out again, and its next stream must not inherit
        // sound, speed or step requests.
        if (it != playState().values.end()) it->second = PortPlayState{};
    }
    openStreamTypes().forget(port);
    return checked(PlayM4_FreePort(port), err, port);
}

int32_t PlaySDK_SetStreamOpenMode(int32_t port, int32_t mode, int32_t* err) {
    // The mode is inverted for the library: 0 is passed as 1, and every other value as 0.
    return checked(PlayM4_SetStreamOpenMode(port, mode == 0 ? 1 : 0), err, port);
}

// Makes no library call and leaves err alone, so the 1 says the request was recorded, not that a
// stream is open. An open error appears later, from PlaySDK_InputData.
int32_t PlaySDK_OpenStream(int32_t port, int32_t bufferSize, int32_t displayBufferCount, int32_t*) {
    g_bufferSize.store(bufferSize);
    g_displayBuffers.store(displayBufferCount);
    {
        std::lock_guard<std::mutex> lock(fileMode().mutex);
        // Clears a file mark left by earlier use of the port, which would make PlaySDK_Play skip
        // the waiting-window path.
        fileMode().values[port] = false;
    }
    std::lock_guard<std::mutex> lock(streamOpened().mutex);
    streamOpened().values[port] = false;
    return 1;
}

int32_t PlaySDK_InputData(int32_t port, const unsigned char* data, int32_t length, int32_t, int32_t* err) {
    bool mustOpen = false;
    {
        std::lock_guard<std::mutex> lock(streamOpened().mutex);
        auto& opened = streamOpened().values;
        // With no entries at all, nothing is opened here and the input goes on to the library
        // directly.
        if (!opened.empty()) {
            // Indexing adds a false entry for a port not yet in the map, so that port also opens
            // with this buffer.
            bool& flag = opened[port];
            if (!flag) {
                // Claimed under the lock, so of two threads feeding the same port just one tries
                // the open. Each failure path of the open lowers the flag again.
                flag = true;
                mustOpen = true;
            }
        }
    }
    int32_t result = 0;
    if (mustOpen) {
        if (!data) {
            std::lock_guard<std::mutex> lock(streamOpened().mutex);
            streamOpened().values[port] = false;
            if (err) *err = PLAYM4_PARA_OVER;
            return 0;
        }
        result = openAtFirstInput(port, data, length, err);
        if (!result) return 0;
    }
    // Nothing follows the header. A 40-byte buffer returns 1 if it has just opened the stream and
    // 0 if the stream was open before; err is not written in the second case.
    if (length <= static_cast<int32_t>(kHeaderSize)) return result;
    if (!data) {
        if (err) *err = PLAYM4_PARA_OVER;
        return 0;
    }
    // The first 40 bytes are skipped in each buffer, not just in the one that opens the stream: a
    // 1040-byte buffer feeds 1000 bytes.
    if (!PlayM4_InputData(port, data + kHeaderSize, static_cast<uint32_t>(length) - kHeaderSize)) {
        setErr(err, port);
        return 0;
    }
    return 1;
}

int32_t PlaySDK_CloseStream(int32_t port, int32_t* err) {
    {
        std::lock_guard<std::mutex> lock(playState().mutex);
        auto it = playState().values.find(port);
        // Drops the sound requests; recorded speed and step requests stay until
        // PlaySDK_ReleasePort.
        if (it != playState().values.end()) it->second.sound = it->second.soundShare = false;
    }
    return checked(PlayM4_CloseStream(port), err, port);
}

int32_t PlaySDK_OpenFile(int32_t port, const char* path, int32_t* err) {
    const int32_t r = checked(PlayM4_OpenFile(port, path), err, port);
    std::lock_guard<std::mutex> lock(fileMode().mutex);
    // Set whatever the open returned, so a later PlaySDK_Play on this port goes straight to the
    // library and reports its answer.
    fileMode().values[port] = true;
    return r;
}

int32_t PlaySDK_CloseFile(int32_t port, int32_t* err) { return checked(PlayM4_CloseFile(port), err, port); }

int32_t PlaySDK_SetOpenStreamType(int32_t port, int32_t type, int32_t) {
    openStreamTypes().set(port, type);
    return 1;
}

// Takes one of three routes: a file or an opened stream plays at once, and otherwise the window is
// kept for openAtFirstInput. On that last route 1 means accepted, not playing.
int32_t PlaySDK_Play(int32_t port, PlaySDK_HWND window, int32_t, int32_t* err) {
    bool isFile = false;
    {
        std::lock_guard<std::mutex> lock(fileMode().mutex);
        auto it = fileMode().values.find(port);
        isFile = it != fileMode().values.end() && it->second;
    }
    if (isFile) return checked(PlayM4_Play(port, window), err, port);
    // Without a window the frames go to the host's decode callback, unless the port's open type is
    // 2. The adapter is registered before play starts so that the first frames reach it too.
    if (window == 0 && openStreamTypes().routesToDecodeCallback(port))
        checked(PlayM4_SetDecCallBack(port, decodeAdapter), err, port);
    bool opened = false;
    {
        std::lock_guard<std::mutex> lock(streamOpened().mutex);
        auto it = streamOpened().values.find(port);
        opened = it != streamOpened().values.end() && it->second;
    }
    if (opened) return checked(PlayM4_Play(port, window), err, port);
    std::lock_guard<std::mutex> lock(pendingWindow().mutex);
    // A second request before the stream opens replaces the first window.
    pendingWindow().values[port] = window;
    return 1;
}

int32_t PlaySDK_Stop(int32_t port, int32_t* err) { return checked(PlayM4_Stop(port), err, port); }
int32_t PlaySDK_Pause(int32_t port, int32_t pause, int32_t* err) {
    return checked(PlayM4_Pause(port, static_cast<uint32_t>(pause)), err, port);
}
int32_t PlaySDK_Fast(int32_t port, int32_t* err) {
    return request(port, err, [](PortPlayState& s) { ++s.fastSteps, s.slowSteps = 0; }, PlayM4_Fast);
}
int32_t PlaySDK_Slow(int32_t port, int32_t* err) {
    return request(port, err, [](PortPlayState& s) { ++s.slowSteps, s.fastSteps = 0; }, PlayM4_Slow);
}
int32_t PlaySDK_PlayOneByOne(int32_t port, int32_t* err) {
    return request(port, err, [](PortPlayState& s) { s.stepForward = true, s.stepBackward = false; }, PlayM4_OneByOne);
}
int32_t PlaySDK_PlayOneByOneBack(int32_t port, int32_t* err) {
    return request(port, err, [](PortPlayState& s) { s.stepBackward = true, s.stepForward = false; },
                   PlayM4_OneByOneBack);
}
int32_t PlaySDK_PlaySound(int32_t port, int32_t* err) {
    return request(port, err, [](PortPlayState& s) { s.sound = true; }, PlayM4_PlaySound);
}
int32_t PlaySDK_PlaySoundShare(int32_t port, int32_t* err) {
    return request(port, err, [](PortPlayState& s) { s.soundShare = true; }, PlayM4_PlaySoundShare);
}
// The library's stop call takes no port; the port given here serves to look up the error.
int32_t PlaySDK_StopSound(int32_t port, int32_t* err) { return checked(PlayM4_StopSound(), err, port); }
int32_t PlaySDK_StopSoundShare(int32_t port, int32_t* err) { return checked(PlayM4_StopSoundShare(port), err, port); }

int32_t PlaySDK_SetPlayPos(int32_t port, float position, int32_t* err) {
    return checked(PlayM4_SetPlayPos(port, position), err, port);
}
float PlaySDK_GetPlayPos(int32_t port, int32_t* err) {
    const float pos = PlayM4_GetPlayPos(port);
    // Positions run from 0 to 1. A value outside that range is taken as a failure: it fills err
    // but is still returned unchanged.
    if (pos < 0.0f || pos > 1.0f) setErr(err, port);
    return pos;
}
int32_t PlaySDK_SetCurrentFrameNum(int32_t port, int32_t frame, int32_t* err) {
    return checked(PlayM4_SetCurrentFrameNum(port, static_cast<uint32_t>(frame)), err, port);
}
int32_t PlaySDK_SetDecCBStream(int32_t port, int32_t kind, int32_t* err) {
    return checked(PlayM4_SetDecCBStream(port, static_cast<uint32_t>(kind)), err, port);
}
int32_t PlaySDK_RefreshPlay(int32_t port, int32_t* err) { return checked(PlayM4_RefreshPlay(port), err, port); }
int32_t PlaySDK_ResetSourceBuffer(int32_t port, int32_t* err) {
    return checked(PlayM4_ResetSourceBuffer(port), err, port);
}
int32_t PlaySDK_ResetBuffer(int32_t port, int32_t type, int32_t* err) {
    // Types 2, 3 and 4 pass unchanged and anything else becomes 1, so 3 stays 3 and 7 becomes 1.
    const uint32_t t = (type == 2 || type == 3 || type == 4) ? static_cast<uint32_t>(type) : 1u;
    return checked(PlayM4_ResetBuffer(port, t), err, port);
}
int32_t PlaySDK_SetVolume(int32_t port, int32_t volume, int32_t* err) {
    // Only the low 16 bits are kept, so callers must stay within 0 to 65535.
    return checked(PlayM4_SetVolume(port, static_cast<uint16_t>(volume)), err, port);
}
int32_t PlaySDK_GetVolume(int32_t port, int32_t* err) {
    const uint16_t v = PlayM4_GetVolume(port);
    // A volume of 0 may be real silence or a failure; err receives the library's last error in
    // both cases.
    if (v == 0) setErr(err, port);
    return v;
}
int32_t PlaySDK_AdjustColor(int32_t port, int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue,
                            int32_t* err) {
    return checked(PlayM4_SetColor(port, 0, brightness, contrast, saturation, hue), err, port);
}
int32_t PlaySDK_GetColor(int32_t port, int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue,
                         int32_t* err) {
    return checked(PlayM4_GetColor(port, 0, brightness, contrast, saturation, hue), err, port);
}
int32_t PlaySDK_SetDisplayRegion(int32_t port, int32_t region, PlaySDK_Rect* rect, PlaySDK_HWND window,
                                 int32_t enable, int32_t) {
    static_assert(sizeof(PlaySDK_Rect) == sizeof(PLAYM4_RECT), "rectangles are four 32-bit values");
    PLAYM4_RECT r{};
    // Copied field by field into the library's own type. A null rect is passed on as null, not as
    // an empty rectangle.
    if (rect) r = PLAYM4_RECT{rect->left, rect->top, rect->right, rect->bottom};
    // Failure here returns 0 without an error code. On success the region is refreshed, and the
    // refresh gives the final result.
    if (!PlayM4_SetDisplayRegion(port, static_cast<uint32_t>(region), rect ? &r : nullptr, window, enable)) return 0;
    return PlayM4_RefreshPlayEx(port, static_cast<uint32_t>(region));
}
int32_t PlaySDK_GetPictureSize(int32_t port, int32_t* width, int32_t* height, int32_t* err) {
    return checked(PlayM4_GetPictureSize(port, width, height), err, port);
}

int32_t PlaySDK_CapturePicture(int32_t port, const char* path, int32_t type, int32_t* err) {
    if (type != 1 && type != 2) {
        // Neither BMP nor JPEG: nothing to write, and no empty file is left behind.
        if (err) *err = PLAYM4_PARA_OVER;
        return 0;
    }
    int32_t width = 0, height = 0;
    PlayM4_GetPictureSize(port, &width, &height);
    // Ten bytes are reserved for each pixel: 1920 by 1080 gives 20,736,000. Negative sizes count
    // as 0, the product is formed in 64 bits, and the next line caps it to fit the library's
    // 32-bit size argument.
    const uint64_t wanted = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0)) * 10;
    const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(wanted, UINT32_MAX));
    std::vector<uint8_t> buffer;
    // The allocation failure is caught because an exception must not leave this C interface. It
    // returns 0 without setting err.
    try {
        buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint32_t written = 0;
    const int32_t grabbed = type == 1 ? PlayM4_GetBMP(port, buffer.data(), size, &written)
                                      : PlayM4_GetJPEG(port, buffer.data(), size, &written);
    if (!grabbed) {
        setErr(err, port);
        return 0;
    }
    if (!path) return 0;
    FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    // Writes the number of bytes the library reported, not the whole buffer, which is sized
    // generously.
    const bool ok = std::fwrite(buffer.data(), 1, written, f) == written;
    // Closing flushes buffered data, so a full disk may show up only here. The file is kept when
    // both write and close succeed; otherwise it is removed rather than left incomplete.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::remove(path);
        return 0;
    }
    return 1;
}

int32_t PlaySDK_GetPlayTime(int32_t port, int32_t) { return static_cast<int32_t>(PlayM4_GetPlayedTime(port)); }
int32_t PlaySDK_GetFileTime(int32_t port, int32_t) { return static_cast<int32_t>(PlayM4_GetFileTime(port)); }
int32_t PlaySDK_GetPlayedFrames(int32_t port, int32_t) { return static_cast<int32_t>(PlayM4_GetPlayedFrames(port)); }
int32_t PlaySDK_GetFileTotalFrames(int32_t port, int32_t) {
    return static_cast<int32_t>(PlayM4_GetFileTotalFrames(port));
}
int32_t PlaySDK_GetCurrentFrameNum(int32_t port, int32_t) {
    return static_cast<int32_t>(PlayM4_GetCurrentFrameNum(port));
}
int32_t PlaySDK_GetSourceBufferRemain(int32_t port, int32_t) {
    return static_cast<int32_t>(PlayM4_GetSourceBufferRemain(port));
}
int32_t PlaySDK_GetLastError(int32_t port, int32_t) { return static_cast<int32_t>(PlayM4_GetLastError(port)); }
int32_t PlaySDK_GetBufferValue(int32_t port, int32_t type, int32_t) {
    return static_cast<int32_t>(PlayM4_GetBufferValue(port, static_cast<uint32_t>(type)));
}

int64_t PlaySDK_GetPlayingTime(int32_t port, int32_t) {
    const uint32_t w = PlayM4_GetSpecialData(port);
    // Zero is taken as no time available and is returned before unpacking, since month 0 and day 0
    // would otherwise still be normalised into some date.
    if (w == 0) return 0;
    // The 32 bits hold, from the top, 6 for the year since 2000, 4 month, 5 day, 5 hour, 6 minute
    // and 6 second. 0x60DEA7AD unpacks to 24, 3, 15, 10, 30 and 45: 15 March 2024, 10:30:45 local
    // time.
    return playsdk::localTimeToSeconds(2000 + static_cast<int>((w >> 26) & 0x3f), static_cast<int>((w >> 22) & 0x0f),
                                       static_cast<int>((w >> 17) & 0x1f), static_cast<int>((w >> 12) & 0x1f),
                                       static_cast<int>((w >> 6) & 0x3f), static_cast<int>(w & 0x3f));
}

// hikplayer does not record, capture audio, convert or draw intelligent overlays.
int32_t PlaySDK_StartRecord(int32_t, const char*, int32_t, int32_t*) { return 0; }
// Succeeds because PlaySDK_StartRecord always returns 0 here, so there is never a recording to
// stop.
int32_t PlaySDK_StopRecord(int32_t, int32_t*) { return 1; }
int32_t PlaySDK_OpenAudioRecord(int32_t, int32_t, int32_t, int32_t, intptr_t, int32_t) { return 0; }
int32_t PlaySDK_CloseAudioRecord(int32_t) { return 0; }
// Returns 0 without writing to the text buffer or the output pointers, so callers must not read
// them.
int32_t PlaySDK_QueryPlayInfo(int32_t, int32_t, char*, int32_t, int32_t*, int32_t*) { return 0; }
int32_t PlaySDK_StartAVIResizeConvert(int32_t, const char*, int32_t, int32_t, int32_t*) { return 1; }
int32_t PlaySDK_StopAVIResizeConvert(int32_t, int32_t*) { return 1; }
// Accepted without effect, like PlaySDK_SetFastOpenVideo, whereas PlaySDK_SetIvsEnable answers 0.
int32_t PlaySDK_SetIVSTrack(int32_t, int32_t, int32_t*) { return 1; }
int32_t PlaySDK_SetFastOpenVideo(int32_t, int32_t, int32_t*) { return 1; }
int32_t PlaySDK_SetIvsEnable(int32_t, int32_t, int32_t) { return 0; }

}  // extern "C"
