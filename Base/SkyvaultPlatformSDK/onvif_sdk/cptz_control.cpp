/*
 * Turns numbered pan, tilt, zoom, focus, preset and tour commands into jobs that call the device.
 * control() checks the command and either posts a job and returns or waits for its result. Moves
 * and focus pass through command_path, which holds back repeats and arms a timer that stops the
 * motion if no further command comes. on_login loads tokens, ranges and tables, on_periodic
 * repeats queries that could not reach the device, and going offline clears everything. The device
 * lock guards this state; workers copy what they need under it and call the device without it.
 */
#include "onvif_sdk/cptz_control.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bt/tick.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/timer_relay.h"
#include "qrm_res/task_pool.h"

namespace onvif_sdk {
namespace {

bt::complex_timer& timers() { return qrm_res::resource::instance()->get_timer(); }

// The value of the first run of digits in a token (0 without one).
int32_t number_in_text(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] < '0' || text[i] > '9'))
        ++i;
    // Once the value reaches 100000000 no further digit is taken, so it has at most nine digits
    // and fits 32 bits. "Preset_12_3" gives 12.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int32_t>(value);
}

}  // namespace

// One posted command with its own copy of the parameters, in which a worker may change an argument
// to hand a number back. Its lock guards result and done, and is separate from the device lock.
struct cptz_control::ptz_task {
    ptz_param param;
    // A job that never ran reports a failure, not success.
    int32_t result = result_failed;
    bool done = false;
    std::mutex lock;
    std::condition_variable finished;
    cptz_control* owner = nullptr;
    worker body = nullptr;

    void complete(int32_t value)
    {
        std::lock_guard<std::mutex> guard(lock);
        result = value;
        done = true;
        finished.notify_all();
    }
    // Tells whether the job had already been turned away when asked. A job that is still queued or
    // running gives false.
    bool refused()
    {
        std::lock_guard<std::mutex> guard(lock);
        return done && result == result_refused;
    }
};

// The relay is given this object as the target of its timers. Index 0 of the arrays is the move
// group, index 1 the lens group.
cptz_control::cptz_control(cdevice& device, int32_t channel)
    : device_(device), channel_(channel), relay_(new timer_relay(this))
{
    refresh_[0] = refresh_[1] = bt::tick_interval(refresh_ms);
}

cptz_control::~cptz_control()
{
    // The order matters. Timers are cut off first so that none posts new work; then the jobs have
    // to finish, because they call through a raw owner pointer and use relay_ themselves. Only
    // after that can the relay be released.
    relay_->detach();
    relay_->kill(timers(), move_stop_timer);
    relay_->kill(timers(), lens_stop_timer);
    jobs_.wait_idle();
    relay_->release();
}

// Queues a job and returns at once. Both callbacks share ownership of it, so it lives on even if
// the poster drops its pointer or stops waiting.
std::shared_ptr<cptz_control::ptz_task> cptz_control::post(const ptz_param& param, worker body)
{
    auto j = std::make_shared<ptz_task>();
    j->param = param;
    j->owner = this;
    j->body = body;
    // A job that never runs completes at once: nobody waits ten seconds for it.
    jobs_.post([j] { (j->owner->*(j->body))(*j); }, [j] { j->complete(result_refused); });
    return j;
}

// Must be called without the device lock: the worker needs that lock, and holding it here would
// stall the job until the wait runs out. On a timeout the caller gets the initial result_failed
// while the job carries on.
int32_t cptz_control::post_and_wait(ptz_param& param, worker body, int argument_back)
{
    std::shared_ptr<ptz_task> j = post(param, body);
    std::unique_lock<std::mutex> guard(j->lock);
    j->finished.wait_for(guard, std::chrono::milliseconds(sync_wait_ms), [&] { return j->done; });
    // argument_back names the argument in which a worker returns the number of a newly created
    // item: 1 for presets, 0 for tours.
    param.arg[argument_back] = j->param.arg[argument_back];
    return j->result;
}

// A result_ok for a command that is only posted means it was taken on, not that the device carried
// it out. Commands that wait return the worker's result.
int32_t cptz_control::control(ptz_param& param)
{
    std::printf("the param.cmd=%d,param.arg[0]=%d,param.arg[1]=%d,param.arg[2]=%d,param.stop=%d\n", param.cmd,
                param.arg[0], param.arg[1], param.arg[2], param.stop);
    if (!device_.login_wanted.load() || device_.state() != 3)
        return result_unreachable;
    std::unique_lock<std::recursive_mutex> guard(device_.lock_);
    if (!pan_tilt_)
        return result_not_supported;
    const int32_t cmd = param.cmd;
    // command_path works on the shared group state, so the device lock stays held across this call
    // and the one for focus.
    if (is_continuous_move(cmd)) {
        command_path(0, param);
        return result_ok;
    }
    if (cmd == 7 || cmd == 8) {
        command_path(1, param);
        return result_ok;
    }
    // 16 goes to a preset, 17 stores one and 18 removes one, with the number in arg[1]. Going to a
    // preset does not wait; the other two do.
    if (cmd >= 16 && cmd <= 18) {
        if (!presets_)
            return result_not_supported;
        if (param.arg[1] < 0 || param.arg[1] > 255)
            return result_invalid_argument;
        // Released before posting, because the worker takes the same lock and this thread may be
        // about to wait for it.
        guard.unlock();
        if (cmd == 16) {
            post(param, &cptz_control::preset_worker);
            return result_ok;
        }
        return post_and_wait(param, &cptz_control::preset_worker, 1);
    }
    // 15 runs a tour, 36 adds a stop to it, 37 takes one out and 38 removes the tour; arg[0] is
    // the tour number. The preset number in arg[1] is checked later, in tour_worker.
    if (cmd == 15 || (cmd >= 36 && cmd <= 38)) {
        if (!tours_)
            return result_not_supported;
        if (param.arg[0] < 0 || param.arg[0] > 255)
            return result_invalid_argument;
        guard.unlock();
        if (cmd == 15) {
            post(param, &cptz_control::tour_worker);
            return result_ok;
        }
        return post_and_wait(param, &cptz_control::tour_worker, 0);
    }
    std::printf("get in Is_ptz_auxiliary\n");
    // Needs the same auxiliary bit that add_abilities reports as 0x8000000.
    if (cmd == 14) {
        std::printf("get in _is_ptz_auxiliary\n");
        if ((aux_bits_ & 4u) == 0)
            return result_not_supported;
        guard.unlock();
        return post_and_wait(param, &cptz_control::on_ptz_auxiliary, 0);
    }
    // The absolute move is posted without waiting. A command number that matches none of the
    // branches also ends in result_ok, with nothing sent.
    if (cmd == 51) {
        guard.unlock();
        post(param, &cptz_control::absolute_move_worker);
    }
    return result_ok;
}

// Callers may repeat a held command rapidly. A changed command is sent at once, an unchanged one
// only now and then, yet each of them restarts the stop countdown.
void cptz_control::command_path(int group, const ptz_param& param)
{
    // Caller holds the device lock.
    bool send = param != last_[group];
    // An unchanged command goes out again only when the refresh interval has expired and no
    // earlier job of the group is pending, so repeats do not pile up behind a slow device.
    if (!send && refresh_[group].expired())
        send = !busy_[group];
    if (send) {
        // Set before posting and cleared by the worker under the device lock; wait_moves_sent
        // watches it.
        busy_[group] = true;
        // A refused job never runs to clear the mark: without this the group would take no
        // unchanged command again.
        if (post(param, group == 0 ? &cptz_control::move_worker : &cptz_control::lens_worker)->refused())
            busy_[group] = false;
    }
    // Recorded even if nothing was sent, since the next call and rearm_after_send compare with the
    // latest wish of the caller.
    last_[group] = param;
    active_[group] = param.stop == 0;
    const int32_t timer = group == 0 ? move_stop_timer : lens_stop_timer;
    // The old timer goes first, so a single countdown runs per group. A stop command leaves none
    // running.
    relay_->kill(timers(), timer);
    if (active_[group])
        relay_->set_keyed(timers(), timer, stop_after_ms, 0);
}

// Starts the countdown afresh once the device call has returned, so the time a slow call took is
// not taken off the movement. If the timer fired during the call, on_timer has cleared the active
// mark and nothing is armed.
void cptz_control::rearm_after_send(int group, const ptz_param& sent)
{
    // Only while this command is still the wanted one: a stop that came meanwhile has already
    // been sent, and a second stop a second later would be noise.
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    if (active_[group] && last_[group] == sent) {
        const int32_t timer = group == 0 ? move_stop_timer : lens_stop_timer;
        relay_->kill(timers(), timer);
        relay_->set_keyed(timers(), timer, stop_after_ms, 0);
    }
}

// Scales speed steps to the device's own velocity bounds. The direction comes from choosing the
// minimum or maximum bound, so the arguments need no sign. Command 33 with arg[1] = 4, arg[0] = 8
// and bounds of -1..1 gives x = 0.5 and y = 1.
ptz_triple cptz_control::move_velocity(const ptz_param& param, const ptz_ranges& r)
{
    ptz_triple v;
    const float a0 = static_cast<float>(param.arg[0]);
    const float a1 = static_cast<float>(param.arg[1]);
    const float xmin = r.min[ptz_ranges::pan_velocity], xmax = r.max[ptz_ranges::pan_velocity];
    const float ymin = r.min[ptz_ranges::tilt_velocity], ymax = r.max[ptz_ranges::tilt_velocity];
    const float zmin = r.min[ptz_ranges::zoom_velocity], zmax = r.max[ptz_ranges::zoom_velocity];
    switch (param.cmd) {
    case 0: v.y = a1 * ymax; break;
    case 1: v.y = a1 * ymin; break;
    case 2: v.x = a1 * xmin; break;
    case 3: v.x = a1 * xmax; break;
    case 4: v.z = a1 * zmax; break;
    case 5: v.z = a1 * zmin; break;
    // On diagonals arg[1] is the pan speed and arg[0] the tilt speed; the single-axis commands
    // above use arg[1] alone.
    case 32: v.x = a1 * xmin; v.y = a0 * ymax; break;
    case 33: v.x = a1 * xmax; v.y = a0 * ymax; break;
    case 34: v.x = a1 * xmin; v.y = a0 * ymin; break;
    case 35: v.x = a1 * xmax; v.y = a0 * ymin; break;
    default: break;
    }
    // Speed 8 reaches the bound; 1..7 are eighths of it.
    v.x *= 0.125f;
    v.y *= 0.125f;
    v.z *= 0.125f;
    return v;
}

// Sends one move or stop. The device's answer is not passed on: the job completes with result_ok
// either way.
void cptz_control::move_worker(ptz_task& j)
{
    std::string profile;
    ptz_ranges ranges;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        profile = profile_token_;
        ranges = ranges_;
        // This job is itself the stop, so a countdown still running would only send another.
        if (j.param.stop != 0)
            relay_->kill(timers(), move_stop_timer);
    }
    if (j.param.stop != 0) {
        device_.ptz_ops().stop(profile.c_str());
    } else {
        device_.ptz_ops().continuous_move(profile.c_str(), move_velocity(j.param, ranges));
        rearm_after_send(0, j.param);
    }
    // The busy mark is cleared after the device call, so wait_moves_sent returns only when the
    // request has been made, not merely queued.
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    busy_[0] = false;
    moves_sent_.notify_all();
    j.complete(result_ok);
}

// The focus counterpart of move_worker, addressed by the video source token instead of the
// profile.
void cptz_control::lens_worker(ptz_task& j)
{
    std::string source;
    focus_options focus;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        source = video_source_token_;
        focus = focus_ranges;
        if (j.param.stop != 0)
            relay_->kill(timers(), lens_stop_timer);
    }
    if (j.param.stop != 0) {
        device_.ptz_ops().focus_stop(source.c_str());
    } else {
        // Command 7 moves towards the maximum speed bound and any other towards the minimum. Speed
        // 4 with a bound of 1 is sent as 0.5.
        const float bound = j.param.cmd == 7 ? focus.speed_max : focus.speed_min;
        device_.ptz_ops().focus_move(static_cast<float>(j.param.arg[1]) * bound * 0.125f, source.c_str());
        rearm_after_send(1, j.param);
    }
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    busy_[1] = false;
    moves_sent_.notify_all();
    j.complete(result_ok);
}

// Returns false if a move or lens job is still pending when the time is up. The caller must not
// hold the device lock: the wait releases one level of the recursive lock, and a second level
// would keep the workers from clearing their marks.
bool cptz_control::wait_moves_sent(int timeout_ms)
{
    std::unique_lock<std::recursive_mutex> guard(device_.lock_);
    return moves_sent_.wait_for(guard, std::chrono::milliseconds(timeout_ms), [this] { return !busy_[0] && !busy_[1]; });
}

void cptz_control::preset_worker(ptz_task& j)
{
    const int32_t number = j.param.arg[1];
    if (number < 0 || number > 255) {
        j.complete(result_invalid_argument);
        return;
    }
    const std::string text = std::to_string(number);
    std::string profile, token;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        profile = profile_token_;
        auto it = preset_table_.find(number);
        // A preset missing from the table is addressed by its number as text, so 5 is tried as
        // token "5".
        token = it != preset_table_.end() ? it->second : text;
    }
    ptz_operator& ops = device_.ptz_ops();
    int32_t rc = result_ok;
    switch (j.param.cmd) {
    case 16:
        rc = ops.goto_preset(profile.c_str(), token.c_str());
        break;
    case 17: {
        // Tries to overwrite the preset first. If the device refuses, a new one is created with
        // the number as its name.
        rc = ops.set_preset(profile.c_str(), token.c_str(), text.c_str());
        if (rc != result_ok) {
            std::string created;
            rc = ops.create_preset(profile.c_str(), text.c_str(), created);
            if (rc == result_ok) {
                // The device picks the token of a new preset, so its number can differ from the
                // one asked for: a request for 5 answered with "Preset_12" returns 12 in arg[1]
                // and is filed under 12.
                j.param.arg[1] = number_in_text(created);
                std::lock_guard<std::recursive_mutex> guard(device_.lock_);
                preset_table_[j.param.arg[1]] = created;
            }
        }
        break;
    }
    case 18: {
        // The table entry goes whatever the device answers; a later command for this number then
        // uses the number itself as token.
        rc = ops.remove_preset(profile.c_str(), token.c_str());
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        preset_table_.erase(number);
        break;
    }
    default:
        break;
    }
    j.complete(rc);
}

// Switches the auxiliary output on for arg[0] equal to 1 and off for any other value.
void cptz_control::on_ptz_auxiliary(ptz_task& j)
{
    std::string profile;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        profile = profile_token_;
    }
    const int32_t rc = device_.ptz_ops().send_auxiliary_command(profile.c_str(), j.param.arg[0] == 1);
    std::printf("get in on_ptz_auxiliary\n");
    {
        // The wiper moves the lens: the focus stop one second later settles it again.
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        // on_timer ignores a group that is not active, so without this mark the focus stop would
        // not be sent.
        active_[1] = true;
        relay_->kill(timers(), lens_stop_timer);
        relay_->set_keyed(timers(), lens_stop_timer, stop_after_ms, 0);
    }
    j.complete(rc);
}

void cptz_control::absolute_move_worker(ptz_task& j)
{
    if (j.param.cmd != 51) {
        j.complete(result_ok);
        return;
    }
    std::string profile;
    ptz_ranges r;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        profile = profile_token_;
        r = ranges_;
    }
    ptz_triple position;
    // Pan and tilt arguments run from 0 at the minimum to 8192 at the maximum: with a range of
    // -1..1, 4096 gives 0. Zoom counts in quarters of its range, so 2 lands halfway and 4 at the
    // maximum.
    position.x = r.min[ptz_ranges::pan] + (r.max[ptz_ranges::pan] - r.min[ptz_ranges::pan]) * j.param.arg[0] / 8192.0f;
    position.y = r.min[ptz_ranges::tilt] + (r.max[ptz_ranges::tilt] - r.min[ptz_ranges::tilt]) * j.param.arg[1] / 8192.0f;
    position.z = r.min[ptz_ranges::zoom] + (r.max[ptz_ranges::zoom] - r.min[ptz_ranges::zoom]) * j.param.arg[2] * 0.25f;
    ptz_triple speed;
    // The move runs at the top speeds the device reported.
    speed.x = speed.y = r.max[ptz_ranges::pan_tilt_speed];
    speed.z = r.max[ptz_ranges::zoom_speed];
    j.complete(device_.ptz_ops().absolute_move(profile.c_str(), position, &speed));
}

// Works on a copy of the tour, because the device calls run without the lock. Changes reach
// tour_table_ only where a branch stores the copy back.
void cptz_control::tour_worker(ptz_task& j)
{
    const int32_t tour_number = j.param.arg[0];
    const int32_t preset_number = j.param.arg[1];
    std::string profile, preset;
    preset_tour tour;
    float pan_tilt_speed = 0, zoom_speed = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        profile = profile_token_;
        auto it = tour_table_.find(tour_number);
        // An unknown tour starts out empty with its number as token, so the device can still be
        // asked about it.
        if (it != tour_table_.end())
            tour = it->second;
        else
            tour.token = std::to_string(tour_number);
        auto p = preset_table_.find(preset_number);
        preset = p != preset_table_.end() ? p->second : std::to_string(preset_number);
        pan_tilt_speed = ranges_.max[ptz_ranges::pan_tilt_speed];
        zoom_speed = ranges_.max[ptz_ranges::zoom_speed];
    }
    ptz_operator& ops = device_.ptz_ops();
    // Only 36 and 37 look at this, as they need a valid preset. Running and removing a tour use
    // the tour number alone.
    const bool numbers_ok = tour_number >= 0 && tour_number <= 255 && preset_number >= 0 && preset_number <= 255;
    int32_t rc = result_ok;
    switch (j.param.cmd) {
    case 15: {
        // At most one tour starts by itself: every run command first clears the current one.
        preset_tour previous;
        {
            std::lock_guard<std::recursive_mutex> guard(device_.lock_);
            for (auto& entry : tour_table_) {
                if (entry.second.auto_start) {
                    entry.second.auto_start = false;
                    // Copied after the flag is cleared, so the device is sent the tour with its
                    // automatic start switched off.
                    previous = entry.second;
                    break;
                }
            }
        }
        // An empty token means that no tour was marked, so there is nothing to send.
        if (!previous.token.empty())
            ops.modify_preset_tour(profile.c_str(), previous.token.c_str(), previous);
        // arg[2] selects the action: 76 and 96 pass operation 0 or 1 to the device, and 99 marks
        // the tour to start by itself. With any other value the command only clears the earlier
        // mark.
        if (j.param.arg[2] == 76) {
            rc = ops.operate_preset_tour(profile.c_str(), tour.token.c_str(), 0);
        } else if (j.param.arg[2] == 96) {
            rc = ops.operate_preset_tour(profile.c_str(), tour.token.c_str(), 1);
        } else if (j.param.arg[2] == 99) {
            tour.auto_start = true;
            rc = ops.modify_preset_tour(profile.c_str(), tour.token.c_str(), tour);
            std::lock_guard<std::recursive_mutex> guard(device_.lock_);
            tour_table_[tour_number] = tour;
        }
        break;
    }
    case 36: {
        if (!numbers_ok) {
            rc = result_invalid_argument;
            break;
        }
        tour_spot spot;
        // An argument of 5 becomes a stay time of 5000.
        spot.stay_time = j.param.arg[2] * 1000;
        spot.speed_pan = spot.speed_tilt = pan_tilt_speed;
        spot.speed_zoom = zoom_speed;
        spot.kind = 0;
        spot.preset_token = preset.substr(0, 31);
        // Appended to the local copy, so a device that refuses the change leaves the table as it
        // was.
        tour.spots.push_back(spot);
        tour.name = std::to_string(tour_number);
        // Starting from a failure sends a tour without a token straight to the creation below.
        rc = result_failed;
        if (!tour.token.empty())
            rc = ops.modify_preset_tour(profile.c_str(), tour.token.c_str(), tour);
        if (rc != result_ok) {
            // The camera has no tour of that token: make one and fill it.
            std::string created;
            rc = ops.create_preset_tour(profile.c_str(), created);
            if (rc == result_ok) {
                // The new tour exists but is empty, so the collected stops are sent again under
                // the token the device chose.
                tour.token = created;
                rc = ops.modify_preset_tour(profile.c_str(), created.c_str(), tour);
                if (rc == result_ok)
                    j.param.arg[0] = number_in_text(created);
            }
        }
        if (rc == result_ok) {
            std::lock_guard<std::recursive_mutex> guard(device_.lock_);
            // After a creation arg[0] holds the number from the new token, so the tour is filed
            // under the number the caller gets back.
            tour_table_[j.param.arg[0]] = tour;
        }
        break;
    }
    case 37: {
        if (!numbers_ok) {
            rc = result_invalid_argument;
            break;
        }
        // Finds the first stop at this preset. A tour that visits it twice loses one visit per
        // command.
        auto spot = std::find_if(tour.spots.begin(), tour.spots.end(),
                                 [&](const tour_spot& s) { return s.kind == 0 && s.preset_token == preset; });
        if (spot == tour.spots.end()) {
            rc = result_invalid_argument;   // the tour does not visit that preset
            break;
        }
        tour.spots.erase(spot);
        rc = ops.modify_preset_tour(profile.c_str(), tour.token.c_str(), tour);
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        tour_table_[tour_number] = tour;
        break;
    }
    case 38: {
        // The table entry is dropped whatever the device answers.
        rc = ops.remove_preset_tour(profile.c_str(), tour.token.c_str());
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        tour_table_.erase(tour_number);
        break;
    }
    default:
        break;
    }
    j.complete(rc);
}

// Rebuilds the table from the device's list, keyed by the number inside each token; of two tokens
// with the same number, the later one stays. An unreachable device sets the mark that on_periodic
// acts on, while other failures are not repeated.
void cptz_control::load_tours()
{
    std::string profile;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        profile = profile_token_;
    }
    std::vector<preset_tour> tours;
    const int32_t rc = device_.ptz_ops().get_preset_tours(profile.c_str(), tours);
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    if (rc == result_unreachable)
        tours_retry_ = true;
    tour_table_.clear();
    for (const preset_tour& t : tours)
        tour_table_[number_in_text(t.token)] = t;
}

// Runs when a group has had no new command for the whole countdown, and then stops the motion on
// the caller's behalf.
void cptz_control::on_timer(int32_t id, intptr_t)
{
    if (id != move_stop_timer && id != lens_stop_timer)
        return;
    const int group = id == move_stop_timer ? 0 : 1;
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    // A stop, a reset or an earlier firing may have ended the motion while this callback waited
    // for the lock.
    if (!active_[group])
        return;
    // Built from the last command with only the stop flag changed, and posted as a job so that the
    // device call does not run inside the timer callback.
    ptz_param stop = last_[group];
    stop.stop = 1;
    active_[group] = false;
    post(stop, group == 0 ? &cptz_control::move_worker : &cptz_control::lens_worker);
    // Blanked so that the same move, given again, is not taken for an unchanged repeat and held
    // back.
    last_[group] = ptz_param();
}

// Asks for abilities, velocity ranges and focus limits without the lock, then stores all the
// answers in one locked section, so commands do not see a mixture of old and new values.
void cptz_control::query_support()
{
    std::string configuration, source;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        configuration = configuration_token_;
        source = video_source_token_;
    }
    bool pan_tilt = false, presets = false, tours = false;
    uint32_t aux = 0;
    const int32_t support = device_.ptz_ops().is_support_ptz(configuration.c_str(), pan_tilt, presets, tours, aux);
    ptz_ranges ranges;
    const int32_t limits = device_.ptz_ops().get_ptz_ranges(configuration.c_str(), ranges);
    focus_options focus;
    device_.ptz_ops().get_focus_options(source.c_str(), focus);
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    focus_ranges = focus;
    if (support == result_unreachable || limits == result_unreachable)
        query_retry_ = true;
    // Pan/tilt and presets are offered whatever the node says; a query without a usable answer
    // is asked again by the periodic refresh.
    pan_tilt_ = true;
    presets_ = true;
    (void)pan_tilt;
    (void)presets;
    tours_ = tours;
    aux_bits_ = aux;
    ranges_ = ranges;
}

// Works like load_tours. The table lets preset_worker find the real token for a number: "Preset_7"
// is filed under 7.
void cptz_control::load_presets()
{
    std::string profile;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        profile = profile_token_;
    }
    std::vector<std::string> tokens;
    const int32_t rc = device_.ptz_ops().get_presets(profile.c_str(), tokens);
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    if (rc == result_unreachable)
        presets_retry_ = true;
    preset_table_.clear();
    for (const std::string& token : tokens)
        preset_table_[number_in_text(token)] = token;
}

// The caller holds the device lock, as this writes the shared tokens directly. Each is limited to
// 63 characters, and false means that there is no profile to work with.
bool cptz_control::load_tokens()
{
    profile_info p;
    if (device_.get_profile(channel_, 0, p)) {
        profile_token_ = p.profile_token.substr(0, 63);
        configuration_token_ = p.ptz_configuration_token.substr(0, 63);
        video_source_token_ = p.video_source_token.substr(0, 63);
    } else {
        profile_token_.clear();
        configuration_token_.clear();
        video_source_token_.clear();
    }
    return !profile_token_.empty();
}

// Used when the profile has no PTZ configuration: the device's first one is remembered and added
// to the profile. With none available, the token stays empty.
void cptz_control::attach_ptz_configuration(const std::string& profile)
{
    std::vector<std::string> configurations;
    if (device_.ptz_ops().get_configurations(configurations) != result_ok || configurations.empty())
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        configuration_token_ = configurations.front().substr(0, 63);
    }
    device_.media_ops().AddPTZConfiguration(profile.c_str(), configurations.front().c_str());
}

// The order matters: query_support reads the configuration token, so the tokens are loaded and a
// missing configuration is attached before any query.
void cptz_control::on_login()
{
    bool attach = false;
    std::string profile;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        if (!load_tokens())
            return;
        attach = configuration_token_.empty();
        profile = profile_token_;
    }
    if (attach)
        attach_ptz_configuration(profile);
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        // Cleared before the feature check, so a device without these features does not keep
        // abilities from an earlier login.
        pan_tilt_ = presets_ = tours_ = false;
        aux_bits_ = 0;
        query_retry_ = presets_retry_ = tours_retry_ = false;
    }
    // These are the four bits that add_abilities can set. If the device reports none of them, it
    // is not queried at all.
    if ((device_.feature_low() & (0x4u | 0x1000000u | 0x2000000u | 0x8000000u)) == 0)
        return;
    query_support();
    load_presets();
    load_tours();
}

// Only going offline matters here; coming online is dealt with in on_login.
void cptz_control::on_state(bool online)
{
    if (!online)
        reset();
}

void cptz_control::on_periodic()
{
    bool query = false, presets = false, tours = false;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        query = query_retry_;
        presets = presets_retry_;
        tours = tours_retry_;
        // The marks are taken and cleared before the queries run, because a query that fails again
        // sets its own mark; clearing them afterwards would lose it.
        query_retry_ = presets_retry_ = tours_retry_ = false;
    }
    if (query)
        query_support();
    if (presets)
        load_presets();
    if (tours)
        load_tours();
}

// Adds bits and removes none. Without pan/tilt nothing is reported, in line with control(), which
// refuses every command in that case.
void cptz_control::add_abilities(uint64_t& mask) const
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    if (!pan_tilt_)
        return;
    mask |= 0x4;
    if (presets_)
        mask |= 0x1000000;
    if (tours_)
        mask |= 0x2000000;
    if ((aux_bits_ & 4u) != 0)
        mask |= 0x8000000;
}

// Returns to the state before login. With pan_tilt_ false, control() turns commands away until
// on_login has run again.
void cptz_control::reset()
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    pan_tilt_ = presets_ = tours_ = false;
    aux_bits_ = 0;
    query_retry_ = presets_retry_ = false;
    profile_token_.clear();
    configuration_token_.clear();
    video_source_token_.clear();
    ranges_ = ptz_ranges();
    focus_ranges = focus_options();
    for (int group = 0; group < 2; ++group) {
        // Without this a job from the lost session could leave its group marked as busy, and
        // unchanged commands would be held back after the next login.
        busy_[group] = false;
        active_[group] = false;
        last_[group] = ptz_param();
    }
    // The timers belong to motions of the ended session; left running, they would have nothing to
    // stop.
    relay_->kill(timers(), move_stop_timer);
    relay_->kill(timers(), lens_stop_timer);
    preset_table_.clear();
    tour_table_.clear();
    tours_retry_ = false;
}

}  // namespace onvif_sdk
