// qxplayer and dhplayer: the PlaySDK_ interface over the qx-family and the dh-family player
// libraries, one source built twice (ORVANE_DHPLAYER selects the dh build). Both keep no
// play state of their own: streams carry no header in front of their data and every call
// goes straight to the library.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>

#include "PlaySDK.h"
#include "plugin_support.h"

#if defined(ORVANE_DHPLAYER)
#include "dhplay.h"
#define LIB(name) DHPLAY_##name
#define LIB_T(name) DHPLAY_##name
constexpr bool kDh = true;
constexpr intptr_t kInitialUser = 1;
#else
#include "qxplay.h"
#define LIB(name) QXPLAY_##name
#define LIB_T(name) QXPLAY_##name
constexpr bool kDh = false;
constexpr intptr_t kInitialUser = 0;
#endif

namespace {

std::atomic<intptr_t> g_user{kInitialUser};
std::atomic<PlaySDK_DecodeCallback> g_decode{nullptr};
std::atomic<PlaySDK_AudioDataCallback> g_audio{nullptr};
std::atomic<PlaySDK_FileEndCallback> g_fileEnd{nullptr};
// Remembered for the host; nothing reads them.
std::atomic<PlaySDK_DrawCallback> g_draw{nullptr};
std::atomic<intptr_t> g_drawUser{0};

playsdk::OpenStreamTypes& openStreamTypes() {
    static playsdk::OpenStreamTypes t;
    return t;
}

void setErr(int32_t* err, int32_t port) {
    if (err) *err = static_cast<int32_t>(LIB(GetLastError)(port));
}

int32_t checked(int32_t result, int32_t* err, int32_t port) {
    if (!result) setErr(err, port);
    return result;
}

void decodeAdapter(int32_t port, const char* buf, int32_t size, const LIB_T(FRAME_INFO) * f, intptr_t) {
    PlaySDK_DecodeCallback cb = g_decode.load();
    if (!cb || !f) return;
    PlaySDK_FrameInfo info{f->nWidth, f->nHeight, f->nStamp, playsdk::translateFrameType(f->nType), f->nFrameRate, 0};
    cb(port, buf, size, &info, 0, g_user.load());
}

void fileEndAdapter(int32_t port, intptr_t user) {
    PlaySDK_FileEndCallback cb = g_fileEnd.load();
    if (cb) cb(port, user, g_user.load());
}

void audioAdapter(const char* data, int32_t length, intptr_t user) {
    PlaySDK_AudioDataCallback cb = g_audio.load();
    if (cb) cb(data, length, user);
}

// The stream-open log: the fixed debug file "realplay.log" beside the plug-in (a test, built
// with ORVANE_TEST_HOOKS, names its own with ORVANE_QXPLAYER_LOG).
std::string streamLogPath() {
#ifdef ORVANE_TEST_HOOKS
    if (const char* configured = std::getenv("ORVANE_QXPLAYER_LOG"); configured && *configured) return configured;
#endif
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&streamLogPath), &info) && info.dli_fname) {
        std::string dir = info.dli_fname;
        const size_t slash = dir.rfind('/');
        if (slash != std::string::npos) return dir.substr(0, slash + 1) + "realplay.log";
    }
    return "realplay.log";
}

void logStreamFailure(const char* text) {
    if (kDh) return;
    FILE* f = std::fopen(streamLogPath().c_str(), "a+b");
    if (!f) return;
    char line[256] = {};
    std::snprintf(line, sizeof line, "%s", text);
    std::fwrite(line, 1, std::strlen(line), f);
    std::fclose(f);
}

}  // namespace

extern "C" {

int32_t PlaySDK_Init(intptr_t user) {
    g_user.store(user);
    return 1;
}
void PlaySDK_Cleanup(void) {}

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
    return checked(LIB(SetDecodeCallBack)(port, decodeAdapter), err, port);
}
int32_t PlaySDK_SetVisibleDecCallBack(int32_t port, int32_t* err, int32_t enable) {
    const bool on = (enable & 0xff) != 0;
    return checked(LIB(SetDisplayCallBack)(port, on ? decodeAdapter : nullptr, 0), err, port);
}
int32_t PlaySDK_SetFileEndCallBack(int32_t port, intptr_t user, int32_t) {
    return LIB(SetFileEndCallBack)(port, fileEndAdapter, user);
}
int32_t PlaySDK_SetFileEndMsg(int32_t port, PlaySDK_HWND window, uint32_t message, int32_t* err) {
    return checked(LIB(SetFileEndMsg)(port, window, message), err, port);
}
int32_t PlaySDK_SetFileRefCallBack(int32_t port, PlaySDK_FileRefCallback fn, intptr_t user, int32_t* err) {
    if (kDh) return 1;
    return checked(LIB(SetFileRefCallBack)(port, fn, user), err, port);
}
int32_t PlaySDK_RigisterDrawFun(int32_t, PlaySDK_DrawCallback fn, intptr_t user, int32_t*) {
    g_draw.store(fn);
    g_drawUser.store(user);
    return 1;
}

int32_t PlaySDK_GetFreePort(int32_t* port, int32_t* err) {
    if (!port) return 0;
    return checked(LIB(GetFreePort)(port), err, *port);
}
int32_t PlaySDK_ReleasePort(int32_t port, int32_t* err) {
    openStreamTypes().forget(port);
    return checked(LIB(ReleasePort)(port), err, port);
}
int32_t PlaySDK_SetStreamOpenMode(int32_t port, int32_t mode, int32_t* err) {
    return checked(LIB(SetStreamOpenMode)(port, mode == 0 ? 1 : 0), err, port);
}

int32_t PlaySDK_OpenStream(int32_t port, int32_t bufferSize, int32_t displayBufferCount, int32_t* err) {
    const int32_t opened = LIB(OpenStream)(port, nullptr, 0, static_cast<uint32_t>(bufferSize));
    if (!opened) {
        logStreamFailure("qxplay QXPLAY_OpenStream failed \r\n");
        setErr(err, port);
        return 0;
    }
    if (kDh || displayBufferCount == 0) return opened;
    uint32_t count = static_cast<uint32_t>(displayBufferCount);
    count = count < 2 ? 2 : count > 50 ? 50 : count;
    if (!LIB(SetDisplayBuf)(port, count)) {
        logStreamFailure("qxplay QXPLAY_SetDisplayBuf failed \r\n");
        setErr(err, port);
        return 0;
    }
    return checked(LIB(SetPlayOption)(port, 7), err, port);
}

int32_t PlaySDK_InputData(int32_t port, const unsigned char* data, int32_t length, int32_t, int32_t* err) {
    if (length < 0) length = 0;  // the library then refuses it as an empty buffer
    return checked(LIB(InputData)(port, data, static_cast<uint32_t>(length)), err, port);
}
int32_t PlaySDK_CloseStream(int32_t port, int32_t* err) { return checked(LIB(CloseStream)(port), err, port); }
int32_t PlaySDK_OpenFile(int32_t port, const char* path, int32_t* err) {
    const int32_t opened = checked(LIB(OpenFile)(port, path), err, port);
    if (opened && !kDh) {
        LIB(SetDisplayBuf)(port, 2);
        LIB(SetPlayOption)(port, 7);
    }
    return opened;
}
int32_t PlaySDK_CloseFile(int32_t port, int32_t* err) { return checked(LIB(CloseFile)(port), err, port); }
int32_t PlaySDK_SetOpenStreamType(int32_t port, int32_t type, int32_t) {
    if (kDh && port < 0) return 0;
    openStreamTypes().set(port, type);
    return 1;
}

int32_t PlaySDK_Play(int32_t port, PlaySDK_HWND window, int32_t flag, int32_t* err) {
    if (window == 0 && openStreamTypes().routesToDecodeCallback(port)) {
        if (!LIB(SetDecodeCallBack)(port, decodeAdapter)) {
            if (!kDh) {
                setErr(err, port);
                return 0;
            }
            LIB(GetLastError)(port);  // dhplayer reads the error and plays anyway
        }
    }
    const int32_t played = checked(LIB(Play)(port, window), err, port);
    if (!kDh) LIB(SetPlaySwitch)(port, flag & 0xff, 0, 0);
    return played;
}
int32_t PlaySDK_Stop(int32_t port, int32_t* err) { return checked(LIB(Stop)(port), err, port); }
int32_t PlaySDK_Pause(int32_t port, int32_t pause, int32_t* err) {
    return checked(LIB(Pause)(port, static_cast<uint32_t>(pause)), err, port);
}
int32_t PlaySDK_Fast(int32_t port, int32_t* err) { return checked(LIB(Fast)(port), err, port); }
int32_t PlaySDK_Slow(int32_t port, int32_t* err) { return checked(LIB(Slow)(port), err, port); }
int32_t PlaySDK_PlayOneByOne(int32_t port, int32_t* err) { return checked(LIB(OneByOne)(port), err, port); }
int32_t PlaySDK_PlayOneByOneBack(int32_t port, int32_t* err) { return checked(LIB(OneByOneBack)(port), err, port); }
int32_t PlaySDK_SetPlayPos(int32_t port, float position, int32_t* err) {
    return checked(LIB(SetPlayPos)(port, position), err, port);
}
float PlaySDK_GetPlayPos(int32_t port, int32_t* err) {
    const float pos = LIB(GetPlayPos)(port);
    if (pos < 0.0f || pos > 1.0f) setErr(err, port);
    return pos;
}
int32_t PlaySDK_SetCurrentFrameNum(int32_t port, int32_t frame, int32_t* err) {
    return checked(LIB(SetCurrentFrameNum)(port, static_cast<uint32_t>(frame)), err, port);
}
int32_t PlaySDK_SetDecCBStream(int32_t port, int32_t kind, int32_t* err) {
    return checked(LIB(SetDecCBStream)(port, static_cast<uint32_t>(kind)), err, port);
}
int32_t PlaySDK_RefreshPlay(int32_t port, int32_t* err) { return checked(LIB(RefreshPlay)(port), err, port); }
int32_t PlaySDK_ResetSourceBuffer(int32_t port, int32_t* err) {
    return checked(LIB(ResetSourceBuffer)(port), err, port);
}
int32_t PlaySDK_ResetBuffer(int32_t port, int32_t type, int32_t* err) {
    const uint32_t t = (type == 2 || type == 3 || type == 4) ? static_cast<uint32_t>(type) : 1u;
    return checked(LIB(ResetBuffer)(port, t), err, port);
}
int32_t PlaySDK_PlaySound(int32_t port, int32_t* err) { return checked(LIB(PlaySound)(port), err, port); }
int32_t PlaySDK_StopSound(int32_t port, int32_t* err) { return checked(LIB(StopSound)(), err, port); }
int32_t PlaySDK_PlaySoundShare(int32_t port, int32_t* err) { return checked(LIB(PlaySoundShare)(port), err, port); }
int32_t PlaySDK_StopSoundShare(int32_t port, int32_t* err) { return checked(LIB(StopSoundShare)(port), err, port); }
int32_t PlaySDK_SetVolume(int32_t port, int32_t volume, int32_t* err) {
    return checked(LIB(SetVolume)(port, static_cast<uint32_t>(volume)), err, port);
}
int32_t PlaySDK_GetVolume(int32_t port, int32_t*) { return static_cast<int32_t>(LIB(GetVolume)(port)); }
int32_t PlaySDK_AdjustColor(int32_t port, int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue,
                            int32_t* err) {
    return checked(LIB(SetColor)(port, 0, brightness, contrast, saturation, hue), err, port);
}
int32_t PlaySDK_GetColor(int32_t port, int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue,
                         int32_t* err) {
    return checked(LIB(GetColor)(port, 0, brightness, contrast, saturation, hue), err, port);
}
int32_t PlaySDK_SetDisplayRegion(int32_t port, int32_t region, PlaySDK_Rect* rect, PlaySDK_HWND window,
                                 int32_t enable, int32_t) {
    static_assert(sizeof(PlaySDK_Rect) == sizeof(LIB_T(RECT)), "rectangles are four 32-bit values");
    const uint32_t r = static_cast<uint32_t>(region);
    if (kDh) {
        LIB_T(RECT) copy{};
        if (rect) copy = LIB_T(RECT){rect->left, rect->top, rect->right, rect->bottom};
        if (!LIB(SetDisplayRegion)(port, r, &copy, window, enable)) return 0;
        return LIB(RefreshPlay)(port);
    }
    LIB_T(RECT) passed{};
    if (rect) passed = LIB_T(RECT){rect->left, rect->top, rect->right, rect->bottom};
    if (!LIB(SetDisplayRegion)(port, r, rect ? &passed : nullptr, window, enable)) return 0;
    return LIB(RefreshPlayEx)(port, r);
}
int32_t PlaySDK_GetPictureSize(int32_t port, int32_t* width, int32_t* height, int32_t* err) {
    return checked(LIB(GetPictureSize)(port, width, height), err, port);
}
int32_t PlaySDK_CapturePicture(int32_t port, const char* path, int32_t type, int32_t* err) {
    return checked(LIB(CatchPicture)(port, path, type == 2 ? 1 : 0), err, port);
}

int32_t PlaySDK_GetPlayTime(int32_t port, int32_t) { return static_cast<int32_t>(LIB(GetPlayedTime)(port)); }
int32_t PlaySDK_GetFileTime(int32_t port, int32_t) { return static_cast<int32_t>(LIB(GetFileTime)(port)); }
int32_t PlaySDK_GetPlayedFrames(int32_t port, int32_t) { return static_cast<int32_t>(LIB(GetPlayedFrames)(port)); }
int32_t PlaySDK_GetFileTotalFrames(int32_t port, int32_t) {
    return static_cast<int32_t>(LIB(GetFileTotalFrames)(port));
}
int32_t PlaySDK_GetCurrentFrameNum(int32_t port, int32_t) {
    return static_cast<int32_t>(LIB(GetCurrentFrameNum)(port));
}
int32_t PlaySDK_GetSourceBufferRemain(int32_t port, int32_t) {
    return static_cast<int32_t>(LIB(GetSourceBufferRemain)(port));
}
int32_t PlaySDK_GetLastError(int32_t port, int32_t) { return static_cast<int32_t>(LIB(GetLastError)(port)); }
int32_t PlaySDK_GetBufferValue(int32_t port, int32_t type, int32_t) {
    return static_cast<int32_t>(LIB(GetBufferValue)(port, static_cast<uint32_t>(type)));
}
int64_t PlaySDK_GetPlayingTime(int32_t port, int32_t) {
    LIB_T(TIME) t{};
    int32_t returned = 0;
    if (!LIB(QueryInfo)(port, LIB_T(QUERY_TIME), reinterpret_cast<char*>(&t), sizeof t, &returned)) return 0;
    return playsdk::localTimeToSeconds(t.nYear, t.nMonth, t.nDay, t.nHour, t.nMinute, t.nSecond);
}

int32_t PlaySDK_StartRecord(int32_t port, const char* path, int32_t type, int32_t* err) {
    return checked(LIB(StartDataRecord)(port, path, type), err, port);
}
int32_t PlaySDK_StopRecord(int32_t port, int32_t* err) { return checked(LIB(StopDataRecord)(port), err, port); }
int32_t PlaySDK_OpenAudioRecord(int32_t bitsPerSample, int32_t samplesPerSecond, int32_t length, int32_t reserved,
                                intptr_t user, int32_t) {
    return LIB(OpenAudioRecord)(audioAdapter, bitsPerSample, samplesPerSecond, length, reserved, user);
}
int32_t PlaySDK_CloseAudioRecord(int32_t) { return LIB(CloseAudioRecord)(); }
int32_t PlaySDK_QueryPlayInfo(int32_t port, int32_t type, char* buffer, int32_t size, int32_t* returned, int32_t* err) {
    const int32_t t = (type == 1 || type == 2 || type == 3) ? type : 0;
    return checked(LIB(QueryInfo)(port, t, buffer, size, returned), err, port);
}
int32_t PlaySDK_StartAVIResizeConvert(int32_t port, const char* path, int32_t width, int32_t height, int32_t* err) {
    if (kDh) return 0;
    return checked(LIB(StartAVIResizeConvert)(port, path, width, height), err, port);
}
int32_t PlaySDK_StopAVIResizeConvert(int32_t port, int32_t* err) {
    if (kDh) return 0;
    return checked(LIB(StopAVIResizeConvert)(port), err, port);
}
int32_t PlaySDK_SetIVSTrack(int32_t port, int32_t enable, int32_t* err) {
    if (kDh) return 1;
    return checked(LIB(SetIVSTrack)(port, enable), err, port);
}
int32_t PlaySDK_SetFastOpenVideo(int32_t port, int32_t enable, int32_t* err) {
    if (kDh) return 1;
    return checked(LIB(SetFastOpenVideo)(port, enable), err, port);
}
int32_t PlaySDK_SetIvsEnable(int32_t port, int32_t value1, int32_t value2) {
    if (!kDh) return 0;
    const int32_t r = LIB(EnableIvs)(port, value1, value2);
    LIB(SetIvsOption)(port, 1, 0);
    return r;
}

}  // extern "C"
