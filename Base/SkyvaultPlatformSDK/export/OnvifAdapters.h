#pragma once
// The adapters between the Yk_SDK_ exports and the device facade: per device a COnvifDevice
// with its COnvifConn (the login handle, the waiting login, the alarm polling thread), per
// open stream a COnvifMedia (the play handle, the waiting start, the user's stream callback).
// COnvifListen routes every facade notice by login handle and channel.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "Kx_IAddRefAble.h"
#include "Yk_SDK.h"
#include "bt/tick.h"
#include "skyvault_sdk/dev_listener.h"
#include "skyvault_sdk/onvif_device.h"

class IDeviceBase;

// Receives what the adapters report upward (the export manager).
class IDeviceListen {
public:
    virtual ~IDeviceListen() = default;
    virtual void on_state(int32_t login, const char* host, int32_t port) = 0;
    virtual void on_alarm(int32_t login, const char* host, int32_t port, int32_t type, const int32_t* states,
                          int32_t bytes) = 0;
};

// An auto-reset event with a bounded wait.
class YkEvent {
public:
    void reset();
    void signal();
    bool wait(uint32_t ms);

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool set_ = false;
};

// Next id of a process-wide counter: 1, 2, ... through the negative range, never 0.
int32_t next_connection_id();
int32_t next_media_id();

// What every connection adapter offers: the login handle (drawn at construction), the
// login's host and port, and the last public status the device reported with its error.
class IConnBase : public Kx_IAddRefAble {
public:
    explicit IConnBase(IDeviceBase* owner) : owner_(owner), id_(next_connection_id()) {}

    int32_t id() const { return id_; }
    virtual int32_t login(const char* host, int32_t port, const char* user, const char* password,
                          int32_t alarm_port, int32_t* out) = 0;
    virtual int32_t logout() = 0;
    virtual int32_t ptz(int32_t channel, int32_t cmd, int32_t a0, int32_t a1, int32_t a2, int32_t stop) = 0;
    virtual int32_t start_listen() = 0;
    virtual int32_t stop_listen() = 0;
    virtual int32_t get_login_state(int32_t* error) = 0;
    virtual void on_login_state_change(int32_t, int32_t, int32_t, intptr_t) {}

protected:
    IDeviceBase* owner_;
    const int32_t id_;
    char host_[256] = {};
    int32_t port_ = 0;
    std::mutex state_lock_;   // status and error
    int32_t status_ = 0;
    int32_t error_ = 0;
};

class COnvifConn : public IConnBase {
public:
    explicit COnvifConn(IDeviceBase* owner);
    ~COnvifConn() override;

    void set_address(const char* host, int32_t port);
    int32_t login(const char* host, int32_t port, const char* user, const char* password, int32_t alarm_port,
                  int32_t* out) override;
    int32_t logout() override;
    int32_t ptz(int32_t channel, int32_t cmd, int32_t a0, int32_t a1, int32_t a2, int32_t stop) override;
    int32_t start_listen() override;
    int32_t stop_listen() override;
    int32_t get_login_state(int32_t* error) override;
    void on_login_state_change(int32_t old_status, int32_t new_status, int32_t error, intptr_t user) override;
    // One poll of the facade's alarm states (the polling thread's step; tests call it too).
    void poll_alarms();

private:
    void run();
    void stop_thread();

    std::mutex record_lock_;
    bool listening_ = false;
    bool changed_ = false;
    int32_t states_[4][128] = {};   // inputs, motion, video loss, tamper
    YkEvent login_event_;
    std::mutex thread_lock_;
    std::condition_variable thread_wake_;
    bool thread_stop_ = false;
    std::thread thread_;
};

// What every stream adapter offers: the play handle (drawn at construction), the channel,
// the user's live or playback callback and the last stream status with its error.
class IMediaBase : public Kx_IAddRefAble {
public:
    IMediaBase(IDeviceBase* owner, int32_t channel) : owner_(owner), id_(next_media_id()), channel_(channel) {}

    int32_t id() const { return id_; }
    virtual int32_t start(Yk_StreamCallback callback, intptr_t user, int32_t stream) = 0;
    virtual int32_t stop() = 0;
    virtual int32_t start_playback(Yk_StreamCallback callback, intptr_t user, int64_t start, int64_t end) = 0;
    virtual int32_t stop_playback() = 0;
    virtual int32_t get_play_state(int32_t* error) = 0;
    virtual void on_state_change(int32_t, int32_t, int32_t, intptr_t) {}
    virtual void on_data(const uint8_t*, uint32_t, const onvif_sdk::frame_desc&) {}

protected:
    IDeviceBase* owner_;
    const int32_t id_;
    const int32_t channel_;
    std::mutex state_lock_;   // everything below
    Yk_StreamCallback live_callback_ = nullptr;
    intptr_t live_user_ = 0;
    int32_t stream_ = 0;      // 0..4 live; 100 once a playback started
    Yk_StreamCallback playback_callback_ = nullptr;
    intptr_t playback_user_ = 0;
    int32_t status_ = 0;
    int32_t error_ = 0;
};

class COnvifMedia : public IMediaBase {
public:
    COnvifMedia(IDeviceBase* owner, int32_t channel);
    int32_t start(Yk_StreamCallback callback, intptr_t user, int32_t stream) override;
    int32_t stop() override;
    int32_t start_playback(Yk_StreamCallback callback, intptr_t user, int64_t start, int64_t end) override;
    int32_t stop_playback() override;
    int32_t get_play_state(int32_t* error) override;
    void on_state_change(int32_t old_status, int32_t new_status, int32_t error, intptr_t user) override;
    // One piece of a frame: a still picture's bytes go on as YK_STREAM_VIDEO, a stream's
    // pictures as a Yk_VideoFrame with their time (YK_STREAM_VIDEO_FRAME).
    void on_data(const uint8_t* data, uint32_t length, const onvif_sdk::frame_desc& frame) override;
    // One audio frame, handed on as a Yk_AudioFrame with kind YK_STREAM_AUDIO.
    void on_audio(const onvif_sdk::frame_desc& frame);

private:
    // What the start's first step ended in: a stop that follows at once reports "not wanted"
    // with code 0, which must not turn a failed start into a success.
    int32_t start_status_ = 0;
    int32_t start_error_ = 0;
    YkEvent start_event_;
    bt::flux flux_{1000};  // the stream's byte rate, for the shared once-a-second log line
};

class IDeviceBase : public Kx_IAddRefAble {
public:
    explicit IDeviceBase(IDeviceListen* owner);
    ~IDeviceBase() override;

    IDeviceListen* listen() const { return owner_; }
    // The facade with one reference (empty before the login made it).
    skyvault_sdk::onvif_device* facade();
    void set_facade(skyvault_sdk::onvif_device* facade);
    void drop_facade();
    // The connection with one reference, or empty once closed.
    COnvifConn* connection();
    int32_t login_handle();

    int32_t login(const char* host, int32_t port, const char* user, const char* password, int32_t alarm_port,
                  int32_t* out);
    int32_t close();
    int32_t open_media(int32_t channel, int32_t kind);
    int32_t start_live(int32_t channel, Yk_StreamCallback callback, intptr_t user, int32_t stream);
    int32_t start_playback(int32_t channel, int64_t start, int64_t end, Yk_StreamCallback callback, intptr_t user);
    int32_t stop_live(int32_t channel);
    int32_t stop_playback(int32_t channel);
    int32_t close_media(int32_t channel, int32_t kind);
    int32_t ptz(int32_t channel, int32_t cmd, int32_t a0, int32_t a1, int32_t a2, int32_t stop);
    int32_t start_listen();
    int32_t stop_listen();
    bool logged_in();

    void dispatch_live_state(int32_t channel, int32_t old_status, int32_t new_status, int32_t error, intptr_t user);
    void dispatch_playback_state(int32_t channel, int32_t old_status, int32_t new_status, int32_t error,
                                 intptr_t user);
    void dispatch_media_data(int32_t channel, int32_t stream_index, const uint8_t* data, uint32_t length,
                             const onvif_sdk::frame_desc& frame);
    void dispatch_media_audio(int32_t channel, int32_t stream_index, const onvif_sdk::frame_desc& frame);

private:
    COnvifMedia* find_media(std::map<int32_t, COnvifMedia*>& map, std::mutex& lock, int32_t channel, bool remove);

    IDeviceListen* owner_;
    std::mutex device_lock_;
    COnvifConn* conn_ = nullptr;
    skyvault_sdk::onvif_device* facade_ = nullptr;
    std::mutex live_lock_;
    std::map<int32_t, COnvifMedia*> live_;
    std::mutex playback_lock_;
    std::map<int32_t, COnvifMedia*> playback_;
};

class COnvifDevice : public IDeviceBase {
public:
    explicit COnvifDevice(IDeviceListen* owner) : IDeviceBase(owner) {}
    ~COnvifDevice() override { close(); }
};

// The one listener installed on every facade; its user value is the login handle.
class COnvifListen : public skyvault_sdk::dev_listener {
public:
    static COnvifListen* instance();
    void on_login_state_change(int32_t old_status, int32_t new_status, int32_t error, intptr_t user) override;
    void on_realplay_state_change(int32_t channel, int32_t stream, int32_t old_status, int32_t new_status,
                                  int32_t error, intptr_t user) override;
    void on_playback_state_change(int32_t channel, int32_t old_status, int32_t new_status, int32_t error,
                                  intptr_t user) override;
    void on_data(int32_t channel, int32_t stream_index, const onvif_sdk::frame_desc* frame, intptr_t stream_value,
                 intptr_t user) override;
    void on_audio(int32_t channel, int32_t stream_index, const onvif_sdk::frame_desc* frame, intptr_t stream_value,
                  intptr_t user) override;
};
