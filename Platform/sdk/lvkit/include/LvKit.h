// Stand-in for the cloud IoT video kit that cloudsdk drives: the account service, the API
// gateway client, the thing manager with its observers and services, the live and recorded
// players in stream-only mode and the live intercom.
//
// The simulated cloud comes from a JSON file named by ORVANE_LVKIT_CLOUD (its keys are
// listed in KitCloud.h). ORVANE_LVKIT_CALLLOG names a file that every recorded kit
// call is appended to (local time first), ORVANE_LVKIT_CONTROL a FIFO (created when missing)
// that takes one command a line, the same words LvKitControl takes:
//   status IOTID VALUE            a status notification to the thing's observers
//   property IOTID JSON           a property notification (the rest of the line)
//   event IOTID JSON              an event notification (the rest of the line)
//   sessionlost                   the account's session ends (isLogin answers false)
//   credentialinvalid             the account-initialisation callback hears it
//   intercom ok|refuse|error      how the next intercom start answers; error also ends a
//                                 running talk with an error notification
//   apierror PATH CODE|off        requests to PATH answer CODE (0: the failure handler)
//   latency MS                    every answer waits MS milliseconds first
//   silent on|off                 nothing is answered at all while on
// Refused lines are logged with the reason. Every callback runs on a kit thread; once a
// destroy, release or de-initialisation returns, no callback of that object runs any more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#define LVKIT_API __attribute__((visibility("default")))

// ---- iotcommon ---------------------------------------------------------------------------
LVKIT_API void SetLVLogLevel(int level);
LVKIT_API void AliLog(int level, const char* tag, const char* file, int line, const char* function,
                      const char* format, ...) __attribute__((format(printf, 6, 7)));

// ---- iotsmart ----------------------------------------------------------------------------
struct IotSmartConfig {
    int32_t region = 1;
    bool debug = true;
    int32_t environment = 0;
    std::string appKey;     // 8 decimal digits
    std::string credential; // 344 base64 characters
};

class LVKIT_API IIotSmart {
public:
    virtual ~IIotSmart() = default;
    // 0 when the key and the credential are the ones the cloud expects.
    virtual int init(const IotSmartConfig& config) = 0;
};
LVKIT_API IIotSmart* getSharedIotSmart();

// ---- iotoa -------------------------------------------------------------------------------
class LVKIT_API IIotOaInitCallback {
public:
    virtual ~IIotOaInitCallback() = default;
    virtual void onInitSuccess(bool ok) = 0;
    virtual void onInitFailure(int code, const std::string& text) = 0;
    virtual void onCredentialInvalid(int code, const std::string& err, const std::string& localizedMessage) = 0;
};

class LVKIT_API IIotOaCallback {
public:
    virtual ~IIotOaCallback() = default;
    virtual void onSuccess(const std::string& requestId) = 0;
    virtual void onFailure(const std::string& requestId, int code, const std::string& message,
                           const std::string& localizedMessage) = 0;
};

class LVKIT_API IIotOpenAccount {
public:
    virtual ~IIotOpenAccount() = default;
    virtual void init(IIotOaInitCallback* callback) = 0;
    virtual std::string loginByOAuth(const std::string& authCode, IIotOaCallback* callback) = 0;
    virtual std::string logout(IIotOaCallback* callback) = 0;
    virtual bool isLogin() = 0;
    // Drops every pending answer; no callback given so far runs afterwards.
    virtual void deinit() = 0;
};
LVKIT_API IIotOpenAccount* getSharedIotOpenAccount();

// ---- iotapiclient ------------------------------------------------------------------------
struct IotRequest {
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string text;
    std::string path;
    std::string apiVersion;
    std::string params; // JSON text
    std::string requestId;
};

struct IotResponse {
    int code = 0; // 200: success
    std::string message;
    std::string data; // JSON text
};

struct IotException {
    int code = 0;
    std::string message;
};

using IotFailureHandler = std::function<void(const IotRequest&, const IotException&)>;
using IotResponseHandler = std::function<void(const IotRequest&, const IotResponse&)>;

class LVKIT_API IIotApiClient {
public:
    virtual ~IIotApiClient() = default;
    virtual std::string makeRequestId() = 0;
    virtual void send(const IotRequest& request, IotFailureHandler onFailure, IotResponseHandler onResponse) = 0;
};
LVKIT_API IIotApiClient* createIotApiClient();
// Waits for a handler that is running, drops the pending ones.
LVKIT_API void destroyIotApiClient(IIotApiClient* client);

// ---- iottmp ------------------------------------------------------------------------------
class LVKIT_API IIotThingObserver {
public:
    virtual ~IIotThingObserver() = default;
    virtual void onStatusChange(const std::string& iotId, const std::string& params) = 0;
    virtual void onEventHappen(const std::string& iotId, const std::string& params) = 0;
    virtual void onPropertyChange(const std::string& iotId, const std::string& params) = 0;
};

using IotServiceHandler = std::function<void(bool success, const std::string& data)>;

class LVKIT_API IIotThing {
public:
    virtual ~IIotThing() = default;
    virtual void addObserver(IIotThingObserver* observer) = 0;
    // Returns once no notification to the observer is running.
    virtual void removeObserver(IIotThingObserver* observer) = 0;
    virtual void invokeService(const std::string& identifier, const std::string& params,
                               IotServiceHandler onDone) = 0;
};

class LVKIT_API IIotThingManager {
public:
    virtual ~IIotThingManager() = default;
    virtual IIotThing* getThing(const std::string& iotId) = 0;
    // Drops the thing's pending service answers once its last holder releases it.
    virtual void releaseThing(IIotThing* thing) = 0;
};
LVKIT_API IIotThingManager* getSharedIotTingManager();

// ---- lvmedia -----------------------------------------------------------------------------
// One stream frame as the players hand it over. flagged tells what the frame is: 0 a picture,
// LV_FRAME_AUDIO sound, any other value neither (the stand-in sends a few such frames between
// the pictures). The sound is 8000 Hz, one channel; a channel's sound frame comes just
// before the picture whose media time (pts, timestamp) it carries.
enum : int32_t { LV_FRAME_VIDEO = 0, LV_FRAME_OTHER = 1, LV_FRAME_AUDIO = 2 };
enum : int32_t { LV_CODEC_H264 = 1, LV_CODEC_G711U = 2, LV_CODEC_G711A = 3 };
struct LVStreamFrame {
    int32_t flagged = 0;
    int32_t codec = 0; // LV_CODEC_
    int64_t pts = 0;   // milliseconds
    int64_t dts = 0;
    int32_t keyFrame = 0;
    int32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    int64_t timestamp = 0;
    const uint8_t* data = nullptr;
};
static_assert(sizeof(LVStreamFrame) == 56, "frame layout");

struct LVPlayerError {
    int code = 0;
    int subCode = 0;
    std::string message;
};

class LVKIT_API ILVPlayerCallback {
public:
    virtual ~ILVPlayerCallback() = default;
    virtual void onError(const LVPlayerError& error, void* user) = 0;
    virtual void onPlayerStateChange(int state, void* user) = 0;
    virtual void onRenderedFirstFrame(void*) {}
    virtual void onVideoSizeChanged(int, int, void*) {}
    virtual void onSeiInfo(void*) {}
    virtual void onVideoJitter(void*) {}
    virtual void onStatistics(void*) {}
    virtual void onCompletion(void*) {}
};

class LVKIT_API ILVPlayerStreamCallback {
public:
    virtual ~ILVPlayerStreamCallback() = default;
    virtual void onStreamFrame(int kind, const LVStreamFrame& frame, void* user) = 0;
};

class LVKIT_API ILVLivePlayer {
public:
    virtual ~ILVLivePlayer() = default;
    virtual void setPlayerCallback(ILVPlayerCallback* callback, void* user) = 0;
    virtual void setStreamCallback(int mode, ILVPlayerStreamCallback* callback, void* user) = 0;
    virtual void setLiveDataSource(const std::string& iotId, int streamType) = 0;
    virtual int start() = 0; // 0: started
    virtual void stop() = 0; // returns once no frame callback runs
};
LVKIT_API ILVLivePlayer* createLVLivePlayer();
LVKIT_API void destroyLVLivePlayer(ILVLivePlayer* player);

class LVKIT_API ILVVodPlayer {
public:
    virtual ~ILVVodPlayer() = default;
    virtual void setPlayerCallback(ILVPlayerCallback* callback, void* user) = 0;
    virtual void setStreamCallback(int mode, ILVPlayerStreamCallback* callback, void* user) = 0;
    virtual void setDecoderStrategy(int strategy) = 0;
    virtual int setDataSourceByLocalRecordTime(const std::string& iotId, int64_t beginSeconds, int64_t endSeconds,
                                               int64_t seekMs, int recordType) = 0;
    virtual int start() = 0;
    virtual void stop() = 0;
    virtual int pause() = 0;
    virtual int resume() = 0;
    virtual void setPlaybackSpeed(float rate) = 0;
    virtual void seekTo(int64_t positionMs) = 0;
};
LVKIT_API ILVVodPlayer* createLVVodPlayer();
LVKIT_API void destroyLVVodPlayer(ILVVodPlayer* player);

struct LVAudioParams {
    int32_t bitsPerSample = 16;
    int32_t sampleRate = 8000;
    int32_t channels = 1;
    int32_t format = 1;
};

class LVKIT_API ILVLiveIntercomCallback {
public:
    virtual ~ILVLiveIntercomCallback() = default;
    virtual void onError(int code, const std::string& message) = 0;
    virtual void onTalkReady(int value) = 0;
    virtual void onRecordStart(int) {}
    virtual void onRecordEnd(int) {}
    virtual void onAudioData(int) {}
};

class LVKIT_API ILVLiveIntercom {
public:
    virtual ~ILVLiveIntercom() = default;
    virtual void setLiveIntercomCallback(ILVLiveIntercomCallback* callback, void* user) = 0;
    virtual void setLiveIntercomMode(int mode) = 0;
    virtual int start(const std::string& iotId) = 0; // 0: accepted, the answer follows
    virtual int stop() = 0;
};
LVKIT_API ILVLiveIntercom* createLVLiveIntercom(const LVAudioParams& params);
LVKIT_API void destroyLVLiveIntercom(ILVLiveIntercom* intercom);

// ---- simulation --------------------------------------------------------------------------
// One control command (the FIFO's words); false with the reason logged when refused.
extern "C" LVKIT_API bool LvKitControl(const char* line);
// Drops the loaded cloud file and every control setting (tests that change the file).
extern "C" LVKIT_API void LvKitReset();
