#pragma once
// One ONVIF device as the SDK sees it: address and credentials, the service operators, and
// the login state machine (0 logged out or offline, 1 starting, 2 logging in, 3 logged in)
// with re-login every 10 s while a login is wanted, a 20-second keep-alive that declares the
// device lost after 60 s without a good profile read, and status notices to a listener.
//
// Public surface for the device facade of the export layer:
//   set_state_listener, login, logout, get_status, error, reason, channel_count,
//   profiles, get_profile, profile_token, device_ops, media_ops, ptz_ops, event_ops, recording_ops, alarm, get_ptz,
//   get_abilities.
// Public status: 0 not wanted, 1 connecting, 2 online, 3 offline.
// Timers run on the SDK's timer service (the task pool's resource thread); jobs on its workers.
#include <atomic>
#include <functional>
#include <condition_variable>
#include <map>
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "bt/refer.h"
#include "bt/timer.h"
#include "onvif_sdk/operator_set.h"
#include "onvif_sdk/pool_jobs.h"

namespace onvif_sdk {

class timer_relay;

struct login_record {
    std::string host;     // an address, or a full device-service URL
    int32_t port = 80;
    std::string user;
    std::string password;
    // What the caller wants probed and run (the children test these bits; 0xC00008 events).
    uint32_t feature_low = 0xffffffffu;
    uint32_t feature_high = 0;
};

class calarm;
class cconfig;
class crealplay;
class cptz_control;
class csnapshot;
class stream_owner;

// The live and replay streams of a device, kept by the device facade; the device asks after
// them when one fails and tells them when it goes online or offline. Called under the
// device's lock.
class stream_children {
public:
    virtual ~stream_children() = default;
    virtual void for_each_stream(const std::function<void(crealplay&)>& visit) = 0;
};

class device_state_listener {
public:
    virtual ~device_state_listener() = default;
    // On the timer thread, outside the device lock.
    virtual void on_login_state_change(int32_t old_status, int32_t new_status, int32_t error) = 0;
};

class cdevice : public bt::timer_listener {
public:
    enum timer_id : int32_t { relogin_timer = 2, keepalive_timer = 3, notice_timer = 4, periodic_timer = 5 };
    static constexpr uint32_t relogin_ms = 10000;
    static constexpr uint32_t keepalive_ms = 20000;
    static constexpr uint32_t lost_after_ms = 60000;
    static constexpr uint32_t periodic_ms = 600000;

    cdevice();
    ~cdevice() override;
    cdevice(const cdevice&) = delete;
    cdevice& operator=(const cdevice&) = delete;

    void set_state_listener(device_state_listener* listener);
    // 0: the attempt started (the outcome comes as a notice); 1: a login is already wanted.
    int32_t login(const login_record& record);
    void logout();
    int32_t get_status() const;
    // Set by login, cleared by logout; re-login runs only while it is set.
    bool is_login_wanted() const { return login_wanted.load(); }
    int32_t state() const { return state_.load(); }
    int32_t error() const { return error_.load(); }
    int32_t reason() const { return reason_.load(); }
    int32_t channel_count() const;
    std::vector<profile_info> profiles() const;
    // The profile of a channel's stream (0 main, 1 sub, 2 JPEG) by the channel table.
    bool get_profile(int32_t channel, int32_t stream, profile_info& out) const;
    std::string profile_token(int32_t channel, int32_t stream) const;
    // The address text the device is reached at (dotted IPv4 once resolved).
    std::string address() const;
    uint32_t feature_low() const { return feature_low_.load(); }
    // 0 with the ability bits of a logged-in device; 1 and 0 otherwise.
    int32_t get_abilities(uint64_t& mask) const;
    std::string device_url() const;
    std::string brand() const;

    // The streams' watchdog switch (the facade's option 0): -1 after construction; while it
    // is 0, a playing stream silent for more than 2.5 s is stopped at once.
    void set_fast_disconnect(int32_t value) { fast_disconnect_.store(value); }
    int32_t fast_disconnect() const { return fast_disconnect_.load(); }

    // Frame packing of every live and playback stream: the switch, once on, stays on for the
    // device's life; the header (kind 1 "QXAV", 0 "DHAV"; check mode; channel byte) goes to
    // every stream that exists and is taken by every stream made later.
    void enable_packing();
    void set_header(uint8_t kind, uint32_t value1, uint32_t value2);
    bool packing() const { return packing_.load(); }
    void header(uint8_t& kind, uint32_t& value1, uint32_t& value2) const;
    // Posts reboot_job on the task pool.
    void reboot();

    // Number of live streams now playing; the keep-alive keeps a device with one online.
    void set_playing_streams(int32_t count) { playing_streams_.store(count); }

    // The device's lock: the streams keep their state under it too.
    std::recursive_mutex& lock() const { return lock_; }
    // Who keeps the streams (the facade); null for none. No notice reaches the old one after.
    void set_stream_children(stream_children* children);
    // A live stream failed (its consecutive failures before this one, and its code): the
    // device goes offline (reason 439) when every live stream it is asked for fails.
    void on_stream_failure(int32_t failure_count, int32_t error);

    operator_set& operators() { return operators_; }
    device_operator& device_ops() { return operators_.device; }
    media_operator& media_ops() { return operators_.media; }
    ptz_operator& ptz_ops() { return operators_.ptz; }
    event_operator& event_ops() { return operators_.event; }
    recording_operator& recording_ops() { return operators_.recording; }
    // The event subscription: alarm masks per channel and of the inputs.
    calarm& alarm() { return *alarm_; }
    // The PTZ control of a channel (0..127), made on first use; null above 127.
    cptz_control* get_ptz(int32_t channel);
    // The configuration object: area flags, caches and the configuration jobs.
    cconfig& config() { return *config_; }
    // Stores a written encoder record into the profile of (channel, stream); true when it
    // changed what the stream sends (token, codec, size or frame rate).
    bool store_video_encoder(int32_t channel, int32_t stream, const video_encoder_info& record);
    // The snapshot of a channel (0..127), made on first use; null above 127.
    csnapshot* get_snapshot(int32_t channel);
    // Who receives the snapshots' pictures and status changes (the facade); null for none.
    void set_stream_owner(stream_owner* owner) { stream_owner_.store(owner); }
    stream_owner* stream_owner_of_children() const { return stream_owner_.load(); }
    // No snapshot event reaches the stream owner once this returns.
    void detach_snapshots();

    void on_timer(int32_t id, intptr_t user_value) override;

private:
    static int32_t public_status(bool wanted, int32_t state);
    // The stored profile with this token (exact comparison), or null; the caller holds the lock.
    const profile_info* find_profile(const std::string& token) const;
    void set_state(int32_t new_state, int32_t error, int32_t reason);
    void post_job(void (*job)(cdevice*));
    static void login_job(cdevice* self);
    static void keepalive_job(cdevice* self);
    static void periodic_job(cdevice* self);
    // Asks a logged-in device to restart; nothing otherwise.
    static void reboot_job(cdevice* self);
    // 0 or the profile read's code; changed tells whether the channel table was rebuilt.
    int32_t update_profiles(bool& changed);
    void start_resolve(const char* host);
    void on_resolved(const char* address);
    friend class calarm;
    friend class cconfig;
    friend class cptz_control;
    // Every PTZ control that exists, for the child notifications (called outside the lock).
    std::vector<cptz_control*> ptz_children(int32_t below_channel);
    std::vector<csnapshot*> snapshot_children(int32_t below_channel);
    void clear_cached_addresses();

    timer_relay* relay_;   // the timer service's listener for this object
    mutable std::recursive_mutex lock_;
    device_state_listener* listener_ = nullptr;
    std::atomic<bool> login_wanted{false};
    login_record record_;
    std::string device_url_;
    std::string address_;
    std::string brand_;
    std::string serial_;
    std::atomic<int32_t> state_{0};
    int32_t status_ = 0;   // the public status last announced
    std::atomic<int32_t> error_{0};
    std::atomic<int32_t> reason_{0};
    uint32_t last_good_tick_ = 0;
    std::atomic<int32_t> playing_streams_{0};
    std::atomic<int32_t> fast_disconnect_{-1};
    std::atomic<bool> packing_{false};
    // The header settings: a leaf lock of their own, so a stream made under the facade's
    // children lock reads them without the device's lock.
    mutable std::mutex packing_lock_;
    uint8_t header_kind_ = 1;
    uint32_t header_value1_ = 0;
    uint32_t header_value2_ = 0;
    std::vector<profile_info> profiles_;
    std::vector<std::string> channel_table_;   // five profile tokens per channel
    std::atomic<uint32_t> feature_low_{0};

    operator_set operators_;
    std::unique_ptr<calarm> alarm_;
    std::unique_ptr<cconfig> config_;
    std::map<int32_t, std::unique_ptr<cptz_control>> ptz_;   // device lock
    std::map<int32_t, std::unique_ptr<csnapshot>> snapshots_;   // device lock
    std::atomic<stream_owner*> stream_owner_{nullptr};
    stream_children* stream_children_ = nullptr;   // device lock

    // Jobs in flight: the destructor waits for them.
    pool_jobs jobs_;
};

}  // namespace onvif_sdk
