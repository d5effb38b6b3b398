#pragma once
// PTZ control of one channel: every command of the export layer's PTZ call becomes a job on
// the task pool (never a SOAP call on the caller's thread). Continuous movements are
// coalesced: an unchanged command reaches the device again only after 4 s, and a movement
// not refreshed is stopped 1 s after the last command. Presets and the wiper answer
// synchronously (at most 10 s), and so do the changes of preset tours.
//
// Public surface for the facade: control (codes below), add_abilities; the device object
// drives on_login, on_state, on_logout, on_profiles_changed, on_periodic.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "bt/tick.h"
#include "bt/timer.h"
#include "onvif_sdk/ptz_operator.h"
#include "onvif_sdk/pool_jobs.h"

namespace onvif_sdk {

class timer_relay;

class cdevice;

struct ptz_param {
    int32_t cmd = 0;
    int32_t stop = 0;
    int32_t arg[3] = {0, 0, 0};
    bool operator==(const ptz_param& o) const
    {
        return cmd == o.cmd && stop == o.stop && arg[0] == o.arg[0] && arg[1] == o.arg[1] && arg[2] == o.arg[2];
    }
    bool operator!=(const ptz_param& o) const { return !(*this == o); }
};

class cptz_control : public bt::timer_listener {
public:
    enum timer_id : int32_t { move_stop_timer = 1, lens_stop_timer = 2 };
    static constexpr uint32_t refresh_ms = 4000;
    static constexpr uint32_t stop_after_ms = 1000;
    static constexpr int sync_wait_ms = 10000;
    // The task pool refused the job.
    static constexpr int32_t result_refused = 13;

    cptz_control(cdevice& device, int32_t channel);
    ~cptz_control() override;
    cptz_control(const cptz_control&) = delete;
    cptz_control& operator=(const cptz_control&) = delete;

    // 0 accepted, 4 device not online, 11 not supported, 12 number out of range, or a
    // synchronous command's result (its answers written back into param).
    int32_t control(ptz_param& param);

    void on_login();
    void on_state(bool online);
    void on_logout() { reset(); }
    void on_profiles_changed() { on_login(); }
    void on_periodic();
    void add_abilities(uint64_t& mask) const;

    void on_timer(int32_t id, intptr_t user_value) override;

    // Waits (real time) until no move job is queued or running; false on time-out.
    bool wait_moves_sent(int timeout_ms);

    // For the tests: the velocity a move command asks for.
    static ptz_triple move_velocity(const ptz_param& param, const ptz_ranges& ranges);

private:
    struct ptz_task;
    using worker = void (cptz_control::*)(ptz_task&);

    bool is_continuous_move(int32_t cmd) const { return (cmd >= 0 && cmd <= 5) || (cmd >= 32 && cmd <= 35); }
    std::shared_ptr<ptz_task> post(const ptz_param& param, worker body);
    int32_t post_and_wait(ptz_param& param, worker body, int argument_back);
    // The move path for pan/tilt/zoom (group 0) and for focus (group 1).
    void command_path(int group, const ptz_param& param);
    // Under the device lock: the tokens of the channel's first stream; false without a profile.
    bool load_tokens();
    // A profile without a PTZ configuration gets the device's first one (without the lock).
    void attach_ptz_configuration(const std::string& profile);
    void query_support();
    void load_presets();
    void load_tours();
    void reset();

    void move_worker(ptz_task& j);
    void lens_worker(ptz_task& j);
    void rearm_after_send(int group, const ptz_param& sent);
    void preset_worker(ptz_task& j);
    void on_ptz_auxiliary(ptz_task& j);
    void absolute_move_worker(ptz_task& j);
    void tour_worker(ptz_task& j);

    cdevice& device_;
    const int32_t channel_;
    timer_relay* relay_;
    // Under the device lock.
    bool pan_tilt_ = false;
    bool presets_ = false;
    bool tours_ = false;
    uint32_t aux_bits_ = 0;
    bool query_retry_ = false;
    bool presets_retry_ = false;
    bool tours_retry_ = false;
    std::string profile_token_;
    std::string configuration_token_;
    std::string video_source_token_;
    ptz_ranges ranges_;
    focus_options focus_ranges;
    // Per group (0 pan/tilt/zoom, 1 focus): a job queued or running, the last command, whether
    // a movement runs that the stop timer must end, and the refresh interval.
    bool busy_[2] = {false, false};
    ptz_param last_[2];
    bool active_[2] = {false, false};
    bt::tick_interval refresh_[2];
    using preset_table = std::map<int32_t, std::string>;   // preset number → preset token
    using tour_table = std::map<int32_t, preset_tour>;     // tour number → tour
    preset_table preset_table_;
    tour_table tour_table_;

    std::condition_variable_any moves_sent_;   // with the device lock
    // Jobs in flight: the destructor waits for them.
    pool_jobs jobs_;
};

}  // namespace onvif_sdk
