#include "onvif_sdk/cdevice.h"

#include <algorithm>
#include <cstdio>
#include <arpa/inet.h>

#include "bt/log.h"
#include "bt/text.h"
#include "bt/tick.h"
#include "onvif_sdk/calarm.h"
#include "onvif_sdk/cconfig.h"
#include "onvif_sdk/channel_table.h"
#include "onvif_sdk/crealplay.h"
#include "onvif_sdk/cptz_control.h"
#include "onvif_sdk/csnapshot.h"
#include "onvif_sdk/timer_relay.h"
#include "qrm_res/task_pool.h"

namespace onvif_sdk {
namespace {

bt::complex_timer& timers() { return qrm_res::resource::instance()->get_timer(); }

}  // namespace

cdevice::cdevice() : relay_(new timer_relay(this))
{
    alarm_.reset(new calarm(*this));
    config_.reset(new cconfig(*this));
}

cdevice::~cdevice()
{
    // Nothing this object armed may reach it from here on: expiries already on their way go to
    // the relay, which no longer forwards them.
    relay_->detach();
    detach_snapshots();
    logout();
    alarm_->close();
    relay_->kill(timers(), relogin_timer);
    relay_->kill(timers(), keepalive_timer);
    relay_->kill(timers(), periodic_timer);
    jobs_.wait_idle();
    ptz_.clear();
    snapshots_.clear();
    alarm_.reset();
    config_.reset();
    relay_->release();
}

cptz_control* cdevice::get_ptz(int32_t channel)
{
    if (channel < 0 || channel >= max_channels)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::unique_ptr<cptz_control>& slot = ptz_[channel];
    if (!slot)
        slot.reset(new cptz_control(*this, channel));
    return slot.get();
}

csnapshot* cdevice::get_snapshot(int32_t channel)
{
    if (channel < 0 || channel >= max_channels)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::unique_ptr<csnapshot>& slot = snapshots_[channel];
    if (!slot)
        slot.reset(new csnapshot(*this, channel));
    return slot.get();
}

std::vector<csnapshot*> cdevice::snapshot_children(int32_t below_channel)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<csnapshot*> out;
    for (auto& entry : snapshots_) {
        if (entry.first < below_channel)
            out.push_back(entry.second.get());
    }
    return out;
}

void cdevice::detach_snapshots()
{
    for (csnapshot* snapshot : snapshot_children(max_channels))
        snapshot->detach();
}

std::vector<cptz_control*> cdevice::ptz_children(int32_t below_channel)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<cptz_control*> out;
    for (auto& entry : ptz_) {
        if (entry.first < below_channel)
            out.push_back(entry.second.get());
    }
    return out;
}

void cdevice::set_stream_children(stream_children* children)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    stream_children_ = children;
}

void cdevice::on_stream_failure(int32_t failure_count, int32_t error)
{
    // With the fast disconnect off a stream must have failed twice in a row before it counts.
    const int32_t least = fast_disconnect_.load() != 0 ? 2 : 0;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (state_.load() != 3 || failure_count < least || stream_children_ == nullptr)
        return;
    const int32_t channels = channel_count();
    int32_t wanted = 0, failing = 0;
    stream_children_->for_each_stream([&](crealplay& s) {
        if (s.is_playback() || s.channel() >= channels || s.stream() > 1 || !s.wanted())
            return;
        ++wanted;
        if (s.state() != 3 && s.failure_count() >= least)
            ++failing;
    });
    if (wanted > 0 && failing == wanted)
        set_state(0, error, 439);
}

void cdevice::set_state_listener(device_state_listener* listener)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    listener_ = listener;
}

int32_t cdevice::public_status(bool wanted, int32_t state)
{
    if (!wanted)
        return 0;
    if (state == 0)
        return 3;
    if (state == 3)
        return 2;
    return 1;
}

int32_t cdevice::get_status() const { return public_status(login_wanted.load(), state_.load()); }

int32_t cdevice::channel_count() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return static_cast<int32_t>(channel_table_.size() / streams_per_channel);
}

std::string cdevice::profile_token(int32_t channel, int32_t stream) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const size_t index = static_cast<size_t>(channel) * streams_per_channel + static_cast<size_t>(stream);
    if (channel < 0 || stream < 0 || stream >= streams_per_channel || index >= channel_table_.size())
        return std::string();
    return channel_table_[index];
}

const profile_info* cdevice::find_profile(const std::string& token) const
{
    if (token.empty())
        return nullptr;
    for (const profile_info& p : profiles_)
        if (p.profile_token == token)
            return &p;
    return nullptr;
}

bool cdevice::get_profile(int32_t channel, int32_t stream, profile_info& out) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const profile_info* p = find_profile(profile_token(channel, stream));
    if (p == nullptr)
        return false;
    out = *p;
    return true;
}

// What a stream sends: the same token, codec, size and frame rate.
static bool same_video_encoder(const video_encoder_info& a, const video_encoder_info& b)
{
    return a.token == b.token && a.codec == b.codec && a.width == b.width && a.height == b.height &&
           a.frame_rate == b.frame_rate;
}

bool cdevice::store_video_encoder(int32_t channel, int32_t stream, const video_encoder_info& record)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    profile_info* p = const_cast<profile_info*>(find_profile(profile_token(channel, stream)));
    if (p == nullptr || same_video_encoder(p->video_encoder, record))
        return false;
    p->video_encoder = record;
    return true;
}

std::string cdevice::address() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return address_;
}

int32_t cdevice::get_abilities(uint64_t& mask) const
{
    mask = 0;
    if (!login_wanted.load() || state_.load() != 3)
        return 1;
    mask = 0x22;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        auto it = ptz_.find(0);
        if (it != ptz_.end())
            it->second->add_abilities(mask);
    }
    alarm_->add_abilities(mask);
    config_->add_abilities(mask);
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        auto it = snapshots_.find(0);
        if (it != snapshots_.end())
            it->second->add_abilities(mask);
        if (stream_children_)
            stream_children_->for_each_stream([&](crealplay& s) { s.add_abilities(mask); });
    }
    return 0;
}

std::vector<profile_info> cdevice::profiles() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return profiles_;
}

std::string cdevice::device_url() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return device_url_;
}

std::string cdevice::brand() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return brand_;
}

int32_t cdevice::login(const login_record& record)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (login_wanted.load())
        return 1;
    login_wanted.store(true);
    record_ = record;
    feature_low_.store(record.feature_low);
    if (record_.host.find('/') == std::string::npos && record_.host.find('\\') == std::string::npos) {
        char url[256];
        std::snprintf(url, sizeof url, "http://%s:%d/onvif/device_service", record_.host.c_str(), record_.port);
        record_.host = url;
    }
    set_state(1, 2, 212);
    return 0;
}

void cdevice::logout()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!login_wanted.load())
        return;
    login_wanted.store(false);
    set_state(0, 0, 638);
    // A logout forgets what was asked of the streams: a later login starts none of them.
    if (stream_children_)
        stream_children_->for_each_stream([](crealplay& s) { s.stop(); });
    for (cptz_control* ptz : ptz_children(max_channels))
        ptz->on_logout();
    for (csnapshot* snapshot : snapshot_children(max_channels))
        snapshot->on_logout();
    alarm_->on_logout();
    config_->on_logout();
}

void cdevice::clear_cached_addresses()
{
    operators_.reset();
}

void cdevice::set_state(int32_t new_state, int32_t error, int32_t reason)
{
    const int32_t old_state = state_.load();
    const int32_t old_status = status_;
    if (error != -1) {
        error_.store(error);
        reason_.store(reason);
    }
    state_.store(new_state);
    const int32_t new_status = public_status(login_wanted.load(), new_state);
    status_ = new_status;
    if (old_status != new_status) {
        const intptr_t value = (static_cast<intptr_t>(error_.load() & 0xff) << 16) | (old_status << 8) | new_status;
        relay_->set_once(timers(), notice_timer, 0, value);
    }
    switch (new_state) {
    case 0:
        if (old_state == 3) {
            bt::log_printf("logout dev:ip=%s port=%d err=%d line=%d\n", bt::url_for_log(device_url_.c_str()).c_str(),
                           record_.port, error_.load(), reason_.load());
            clear_cached_addresses();
            for (cptz_control* ptz : ptz_children(max_channels))
                ptz->on_state(false);
            alarm_->on_state(false);
            config_->on_state(false);
            for (csnapshot* snapshot : snapshot_children(max_channels))
                snapshot->on_state(false);
            if (stream_children_)
                stream_children_->for_each_stream([](crealplay& s) { s.on_state(false); });
        } else if (old_state == 1 || old_state == 2) {
            if (login_wanted.load())
                bt::log_printf("login dev failed:ip=%s port=%d err=%d line=%d\n",
                               bt::url_for_log(device_url_.c_str()).c_str(), record_.port, error_.load(), reason_.load());
            clear_cached_addresses();
        }
        relay_->kill(timers(), keepalive_timer);
        relay_->kill(timers(), periodic_timer);
        if (login_wanted.load())
            relay_->set_keyed(timers(), relogin_timer, relogin_ms, 0);
        break;
    case 1: {
        // A dotted address goes straight on; a host name is resolved first, and the device
        // URL then names the address it resolved to.
        bt::url_parts parts {};
        device_url_ = record_.host.substr(0, 127);
        if (!bt::parse_url(record_.host.c_str(), parts)) {
            set_state(0, 4, 715);
            break;
        }
        in_addr ignored {};
        if (inet_pton(AF_INET, parts.host, &ignored) == 1) {
            address_ = parts.host;
            set_state(2, -1, 0);
            break;
        }
        start_resolve(parts.host);
        break;
    }
    case 2:
        operators_.device.set_target(device_url_.c_str(), record_.user.c_str(), record_.password.c_str());
        post_job(&cdevice::login_job);
        break;
    case 3:
        bt::log_printf("login dev:ip=%s port=%d\n", bt::url_for_log(device_url_.c_str()).c_str(), record_.port);
        last_good_tick_ = bt::get_tick();
        relay_->set_keyed(timers(), keepalive_timer, keepalive_ms, keepalive_ms);
        relay_->set_keyed(timers(), periodic_timer, periodic_ms, periodic_ms);
        config_->on_state(true);
        alarm_->on_state(true);
        if (stream_children_)
            stream_children_->for_each_stream([](crealplay& s) { s.on_state(true); });
        break;
    default:
        break;
    }
}

void cdevice::post_job(void (*body)(cdevice*))
{
    jobs_.post([this, body] { body(this); });
}

int32_t cdevice::update_profiles(bool& changed)
{
    changed = false;
    std::vector<profile_info> found;
    const int32_t rc = operators_.media.get_profiles(found);
    if (rc != result_ok)
        return rc;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (same_profile_list(profiles_, found))
        return result_ok;
    channel_table_ = build_channel_table(found);
    profiles_ = std::move(found);
    changed = true;
    return result_ok;
}

void cdevice::start_resolve(const char* host)
{
    jobs_.begin();
    qrm_res::domain_resolve::instance()->resolve(
        host,
        [](void* arg, qrm_res::resolve_task* task) {
            auto* self = static_cast<cdevice*>(arg);
            self->on_resolved(task->address);
            self->jobs_.end();
        },
        this, nullptr);
}

void cdevice::on_resolved(const char* resolved)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (state_.load() != 1)
        return;
    if (resolved == nullptr || resolved[0] == '\0') {
        set_state(0, 4, 715);
        return;
    }
    address_ = std::string(resolved).substr(0, 31);
    bt::url_parts parts {};
    if (bt::parse_url(device_url_.c_str(), parts)) {
        std::snprintf(parts.host, sizeof parts.host, "%s", address_.c_str());
        bt::pstring rebuilt;
        bt::build_url(parts, rebuilt);
        device_url_ = std::string(rebuilt.c_str()).substr(0, 127);
    }
    set_state(2, -1, 0);
}

void cdevice::login_job(cdevice* self)
{
    {
        std::lock_guard<std::recursive_mutex> guard(self->lock_);
        if (!self->login_wanted.load() || self->state_.load() != 2)
            return;
    }
    std::string manufacturer, serial;
    if (self->operators_.device.GetDeviceInformation(manufacturer, serial) == result_ok) {
        std::lock_guard<std::recursive_mutex> guard(self->lock_);
        self->brand_ = manufacturer;
        self->serial_ = serial;
        bt::log_printf("**********************the IPC Brand is %s\n", manufacturer.c_str());
    }
    // The device's clock: every later security header is written on it.
    device_time ignored;
    self->operators_.device.GetSystemDateAndTime(ignored);
    bool changed = false;
    const int32_t rc = self->update_profiles(changed);
    bt::log_printf("lonin: update_profiles , ret=%d\n", rc);
    if (rc == result_ok) {
        const int32_t count = self->channel_count();
        for (int32_t channel = 0; channel < count; ++channel)
            self->get_ptz(channel);
        self->config_->on_login();
        for (cptz_control* ptz : self->ptz_children(count))
            ptz->on_login();
        self->alarm_->on_login();
        // The snapshot addresses are known before the device reports itself online.
        for (int32_t channel = 0; channel < count; ++channel)
            self->get_snapshot(channel);
        for (csnapshot* snapshot : self->snapshot_children(count))
            snapshot->on_login();
        std::lock_guard<std::recursive_mutex> guard(self->lock_);
        if (self->stream_children_)
            self->stream_children_->for_each_stream([](crealplay& s) { s.on_login(); });
    }
    {
        std::lock_guard<std::recursive_mutex> guard(self->lock_);
        if (self->state_.load() == 2) {
            if (rc == result_ok)
                self->set_state(3, 0, 814);
            else
                self->set_state(0, rc, 819);
        }
    }
    periodic_job(self);
}

void cdevice::periodic_job(cdevice* self)
{
    if (!self->login_wanted.load() || self->state_.load() != 3)
        return;
    self->config_->on_periodic();
    for (cptz_control* ptz : self->ptz_children(self->channel_count()))
        ptz->on_periodic();
    self->alarm_->on_periodic();
    for (csnapshot* snapshot : self->snapshot_children(self->channel_count()))
        snapshot->on_periodic();
}

void cdevice::reboot()
{
    post_job(&cdevice::reboot_job);
}

void cdevice::reboot_job(cdevice* self)
{
    if (!self->login_wanted.load() || self->state_.load() != 3)
        return;
    self->operators_.device.SystemReboot();
}

void cdevice::enable_packing()
{
    packing_.store(true);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (stream_children_)
        stream_children_->for_each_stream([](crealplay& s) { s.enable_packing(); });
}

void cdevice::set_header(uint8_t kind, uint32_t value1, uint32_t value2)
{
    {
        std::lock_guard<std::mutex> guard(packing_lock_);
        header_kind_ = kind;
        header_value1_ = value1;
        header_value2_ = value2;
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (stream_children_)
        stream_children_->for_each_stream([=](crealplay& s) { s.set_header(kind, value1, value2); });
}

void cdevice::header(uint8_t& kind, uint32_t& value1, uint32_t& value2) const
{
    std::lock_guard<std::mutex> guard(packing_lock_);
    kind = header_kind_;
    value1 = header_value1_;
    value2 = header_value2_;
}

void cdevice::keepalive_job(cdevice* self)
{
    if (!self->login_wanted.load() || self->state_.load() != 3)
        return;
    bool changed = false;
    if (self->update_profiles(changed) != result_ok)
        return;   // the last-good tick stays old: a later check may declare the device lost
    {
        std::lock_guard<std::recursive_mutex> guard(self->lock_);
        self->last_good_tick_ = bt::get_tick();
    }
    if (changed) {
        for (cptz_control* ptz : self->ptz_children(self->channel_count()))
            ptz->on_profiles_changed();
        self->alarm_->on_profiles_changed();
        for (csnapshot* snapshot : self->snapshot_children(self->channel_count()))
            snapshot->on_profiles_changed();
        // Streams playing an old profile start again on the new one.
        std::lock_guard<std::recursive_mutex> guard(self->lock_);
        if (self->stream_children_)
            self->stream_children_->for_each_stream([](crealplay& s) { s.on_profiles_changed(); });
    }
}

void cdevice::on_timer(int32_t id, intptr_t user_value)
{
    switch (id) {
    case relogin_timer: {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (login_wanted.load() && state_.load() == 0)
            set_state(1, -1, 0);
        break;
    }
    case keepalive_timer: {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (state_.load() != 3)
            break;
        if (bt::get_tick() - last_good_tick_ <= lost_after_ms || playing_streams_.load() > 0)
            post_job(&cdevice::keepalive_job);
        else
            set_state(0, 4, 154);
        break;
    }
    case periodic_timer:
        if (login_wanted.load() && state_.load() == 3)
            post_job(&cdevice::periodic_job);
        break;
    case notice_timer: {
        device_state_listener* listener = nullptr;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            listener = listener_;
        }
        if (listener != nullptr)
            listener->on_login_state_change(static_cast<int32_t>((user_value >> 8) & 0xff),
                                            static_cast<int32_t>(user_value & 0xff),
                                            static_cast<int32_t>((user_value >> 16) & 0xff));
        break;
    }
    default:
        break;
    }
}

}  // namespace onvif_sdk
