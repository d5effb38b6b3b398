#pragma once
// The event subscription of one device. After a login it finds out whether the device pushes
// Notify to the SDK's listener or must be polled through a pull point, picks the vendor's
// event parser, keeps the subscription alive, and turns parsed events into bit masks: per
// channel bit 0 video loss, bit 1 tamper, bit 2 motion, and one bit per alarm input. The
// facade reads the masks once a second. Bits a device sets but never clears expire on the
// next sweep (every 10 s) until the device has shown that it reports ends.
//
// Public surface for the facade: video_mask, input_mask, set_alarm_port, enabled, mode,
// family, wait_change. The device object drives the rest.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bt/timer.h"
#include "onvif_sdk/event_parse.h"
#include "onvif_sdk/pool_jobs.h"

namespace onvif_sdk {

class timer_relay;

class cdevice;

class calarm : public bt::timer_listener, public event_parse_listener {
public:
    enum timer_id : int32_t { sweep_timer = 1, subscribe_timer = 2 };
    enum delivery : int32_t { mode_notify = 0, mode_pull_point = 1 };
    static constexpr uint32_t sweep_ms = 10000;
    static constexpr uint32_t slow_sweep_ms = 120000;
    static constexpr uint32_t subscribe_check_ms = 3000;
    static constexpr int32_t channels = 128;
    // Event features in the device's feature mask (bits 3, 22, 23).
    static constexpr uint32_t event_features = 0xC00008;
    static constexpr uint64_t event_abilities = 0x800009;

    explicit calarm(cdevice& device);
    ~calarm() override;
    calarm(const calarm&) = delete;
    calarm& operator=(const calarm&) = delete;

    // Child notifications of the device object.
    void on_login();
    void on_state(bool online);
    void on_logout();
    void add_abilities(uint64_t& mask) const;
    void on_profiles_changed();
    void on_periodic();
    void close();

    // Read by the facade without a lock.
    uint32_t video_mask(int32_t channel) const;
    uint32_t input_mask() const { return input_mask_.load(); }
    void set_alarm_port(int32_t port) { alarm_port_.store(port); }
    int32_t alarm_port() const { return alarm_port_.load(); }
    bool enabled() const { return enabled_.load(); }
    int32_t mode() const { return mode_.load(); }
    int32_t family() const { return family_.load(); }
    bool subscribed() const { return subscribed_.load(); }

    // Every mask change, every sweep and every Subscribe answer counts one; waits (real time) until the count
    // passes `seen`.
    uint64_t changes() const;
    bool wait_change(uint64_t seen, int timeout_ms) const;

    // Messages from the listener or the pull loop, in order.
    void deliver(const std::vector<event_message>& messages);

    void on_alarm(uint8_t kind, const std::string& token, bool on, bool is_configuration_token) override;
    void on_input(const std::string& token, bool on) override;
    void on_timer(int32_t id, intptr_t user_value) override;

private:
    class notify_receiver;

    void detect(bool with_brand_rule);
    void start();
    void reset();
    void sweep();
    // The token maps, under the device lock: video source token and video source
    // configuration token to channel, over streams 0 and 1 of every channel.
    void build_token_maps();
    void build_source_map();
    void build_config_map();
    // The channel of a token; 0 for a token not in the map.
    int32_t find_source_channel(const std::string& token) const;
    int32_t find_config_channel(const std::string& token) const;
    void run_pull_loop();
    bool pause_ms(uint32_t ms);   // false when told to stop
    // The local address a device reaches the notification listener on, and the listener's
    // consumer address on it.
    std::string consumer_host() const;
    std::string consumer_address(const std::string& host) const;
    void post(void (*body)(calarm*));
    static void notify_subscribe_job(calarm* self);
    static void notify_renew_job(calarm* self);
    static void notify_unsubscribe_job(calarm* self);
    static void pull_unsubscribe_job(calarm* self);
    void note_change();
    uint32_t device_key() const;

    cdevice& device_;
    timer_relay* relay_;
    std::atomic<bool> enabled_{false};
    std::atomic<int32_t> mode_{0};
    std::atomic<int32_t> family_{0};
    std::atomic<const event_parse*> parser_;
    std::atomic<bool> probe_retry_{false};
    std::atomic<bool> subscribed_{false};
    std::string subscription_;           // device lock
    std::atomic<uint32_t> subscribed_at_{0};
    std::atomic<uint32_t> renew_due_{0};
    std::atomic<int32_t> subscription_ms_{59000};
    std::atomic<bool> renew_pending_{false};
    std::atomic<bool> subscribe_pending_{false};
    std::atomic<uint32_t> video_masks_[channels];
    std::atomic<uint32_t> video_reports_[channels];
    std::atomic<uint32_t> input_mask_{0};
    std::atomic<uint32_t> input_reports_{0};
    std::atomic<int32_t> alarm_port_{9090};
    std::atomic<int32_t> events_off_{0};
    std::map<std::string, int32_t> source_map_;   // device lock
    std::map<std::string, int32_t> config_map_;   // device lock
    bool closed_ = false;                          // device lock
    bool notify_registered_ = false;               // device lock
    std::shared_ptr<notify_receiver> receiver_;

    // The pull loop.
    std::thread pull_thread_;
    bool pull_running_ = false;                    // device lock
    mutable std::mutex stop_lock_;
    std::condition_variable stop_wake_;
    bool stop_ = false;
    uint32_t sync_point_ = 0;

    // Jobs in flight: the destructor waits for them.
    pool_jobs jobs_;

    mutable std::mutex change_lock_;
    mutable std::condition_variable change_wake_;
    uint64_t changes_ = 0;
};

}  // namespace onvif_sdk
