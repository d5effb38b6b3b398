#include "skyvault_sdk/onvif_device.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <vector>

#include "bt/delay_release.h"
#include "bt/log.h"
#include "bt/text.h"
#include "onvif_sdk/csoap/listen_notify.h"
#include "onvif_sdk/event_parse.h"
#include "qrm_res/task_pool.h"

namespace skyvault_sdk {

// The alarm signals of one device as its pushed notifications leave them: per channel the
// video-loss, tamper and motion bits, and one bit per alarm input.
class device_alarm_state : public onvif_sdk::csoap::notify_listener, public onvif_sdk::event_parse_listener {
public:
    explicit device_alarm_state(onvif_sdk::cdevice& device) : device_(device) {}

    void on_notify(const std::vector<onvif_sdk::event_message>& messages) override
    {
        // The vendor is not known from the device's topic set here: the parser of the undefined
        // vendor tries every row of the common topics.
        const onvif_sdk::event_parse& parser = onvif_sdk::get_event_parse(-1);
        for (const onvif_sdk::event_message& m : messages)
            parser.parse(m, *this);
    }

    void on_alarm(uint8_t kind, const std::string& token, bool on, bool) override
    {
        const int32_t channel = channel_of(token);
        if (channel < 0 || channel >= onvif_device::kChannels || kind > onvif_sdk::alarm_motion)
            return;
        const uint32_t bit = 1u << kind;
        std::lock_guard<std::mutex> guard(lock_);
        bits_[channel] = on ? (bits_[channel] | bit) : (bits_[channel] & ~bit);
    }

    void on_input(const std::string& token, bool on) override
    {
        const int32_t input = trailing_number(token);
        if (input < 0 || input > 31)
            return;
        std::lock_guard<std::mutex> guard(lock_);
        inputs_ = on ? (inputs_ | (1u << input)) : (inputs_ & ~(1u << input));
    }

    uint32_t bits(int32_t channel) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return bits_[channel];
    }
    uint32_t inputs() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return inputs_;
    }

private:
    // A video source or configuration token names its channel by its place in the device's
    // profile order; anything else by the number it ends with (counted from 1).
    int32_t channel_of(const std::string& token) const
    {
        std::vector<std::string> sources;
        for (const onvif_sdk::profile_info& p : device_.profiles()) {
            size_t index = 0;
            while (index < sources.size() && sources[index] != p.video_source_token) ++index;
            if (index == sources.size()) sources.push_back(p.video_source_token);
            if (!token.empty() && (token == p.video_source_token || token == p.video_source_configuration_token))
                return static_cast<int32_t>(index);
        }
        const int32_t n = trailing_number(token);
        return n > 0 ? n - 1 : 0;
    }

    static int32_t trailing_number(const std::string& text)
    {
        size_t end = text.size();
        size_t begin = end;
        while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9') --begin;
        if (begin == end || end - begin > 6)
            return -1;
        return std::atoi(text.c_str() + begin);
    }

    onvif_sdk::cdevice& device_;
    mutable std::mutex lock_;
    uint32_t bits_[onvif_device::kChannels] = {};
    uint32_t inputs_ = 0;
};

onvif_device::onvif_device()
{
    device_.set_state_listener(this);
}

onvif_device::~onvif_device()
{
    device_.set_state_listener(nullptr);
}

void onvif_device::last_release()
{
    unregister_alarms();
    for (auto& channel : live_) {
        for (onvif_sdk::clive_stream*& s : channel) {
            onvif_sdk::clive_stream* stream;
            {
                std::lock_guard<std::mutex> guard(children_lock_);
                stream = s;
                s = nullptr;
            }
            if (!stream) continue;
            stream->stop();
            stream->release();
        }
    }
    device_.logout();
    set_listener(nullptr, 0);
    // The device's status notices are one-shot timers that name it and are not withdrawn when
    // it goes: its memory is kept through the deferred-release queue (15 to 30 s, or the SDK's
    // shut-down, which stops the timers first), so a notice in flight finds a live object.
    inner()->add_ref();
    bt::global_delay_release(inner());
}

void onvif_device::set_listener(dev_listener* listener, intptr_t user)
{
    std::lock_guard<std::mutex> guard(listener_lock_);
    listener_ = listener;
    user_ = user;
}

int32_t onvif_device::login(const login_request& request)
{
    onvif_sdk::login_record record;
    record.host = request.host;
    record.port = request.port;
    record.user = request.user;
    record.password = request.password;
    return device_.login(record) == 0 ? 0 : 1;
}

int32_t onvif_device::get_channel_count(int32_t& count) const
{
    if (device_.state() != 3) {
        count = 0;
        return 1;
    }
    count = device_.channel_count();
    return 0;
}

onvif_sdk::clive_stream* onvif_device::live(int32_t channel, int32_t stream, bool create)
{
    if (channel < 0 || channel >= kChannels || stream < 0 || stream >= kStreams)
        return nullptr;
    std::lock_guard<std::mutex> guard(children_lock_);
    onvif_sdk::clive_stream*& slot = live_[channel][stream];
    if (!slot && create)
        slot = new onvif_sdk::clive_stream(device_, this, inner(), channel, stream);
    if (slot)
        slot->add_ref();
    return slot;
}

int32_t onvif_device::start_stream(int32_t channel, int32_t stream)
{
    if (stream == kSnapshotStream)
        return device_.state() == 3 ? 11 : 4;   // snapshots are not offered by this build
    bt::ref_ptr<onvif_sdk::clive_stream> s(live(channel, stream, true));
    if (!s)
        return 1;
    return s->start();
}

void onvif_device::stop_stream(int32_t channel, int32_t stream)
{
    if (stream == kSnapshotStream)
        return;
    bt::ref_ptr<onvif_sdk::clive_stream> s(live(channel, stream, false));
    if (s)
        s->stop();
}

int32_t onvif_device::get_stream_status(int32_t channel, int32_t stream)
{
    bt::ref_ptr<onvif_sdk::clive_stream> s(live(channel, stream, false));
    return s ? s->status() : 0;
}

int32_t onvif_device::refresh_stream(int32_t channel, int32_t stream)
{
    bt::ref_ptr<onvif_sdk::clive_stream> s(live(channel, stream, false));
    return s ? s->refresh() : 1;
}

uint32_t onvif_device::get_channel_event_bits(int32_t channel) const
{
    if (channel < 0 || channel >= kChannels || !alarms_)
        return 0;
    return alarms_->bits(channel);
}

uint32_t onvif_device::get_alarm_input_mask() const
{
    return alarms_ ? alarms_->inputs() : 0;
}

int32_t onvif_device::set_alarm_port(int32_t port)
{
    alarm_port_.store(port);
    return 0;
}

int32_t onvif_device::set_option(int32_t option, int32_t value)
{
    if (option != 0)
        return 1;
    fast_disconnect_ = value;
    return 0;
}

int32_t onvif_device::start_playback(int32_t channel, int64_t, int64_t)
{
    if (channel < 0 || channel >= kChannels || !device_.get_status())
        return 1;
    return 11;   // recording replay is not offered by this build
}

void onvif_device::stop_playback(int32_t) {}

namespace {
struct ptz_job : qrm_res::async_task {
    onvif_device* device = nullptr;
    ptz_param param{};
    std::string profile;
};

void run_ptz(void* arg, qrm_res::async_task*)
{
    auto* job = static_cast<ptz_job*>(arg);
    onvif_sdk::ptz_operator& ptz = job->device->device().ptz_ops();
    const ptz_param& p = job->param;
    if (p.stop) {
        ptz.stop(job->profile.c_str());
        return;
    }
    const float speed = static_cast<float>(p.arg[1] <= 0 ? 4 : (p.arg[1] > 8 ? 8 : p.arg[1])) / 8.0f;
    onvif_sdk::ptz_triple v;
    switch (p.cmd) {
    case 0: v.y = speed; break;
    case 1: v.y = -speed; break;
    case 2: v.x = -speed; break;
    case 3: v.x = speed; break;
    case 4: v.z = speed; break;
    case 5: v.z = -speed; break;
    case 32: v.x = -speed; v.y = speed; break;
    case 33: v.x = speed; v.y = speed; break;
    case 34: v.x = -speed; v.y = -speed; break;
    case 35: v.x = speed; v.y = -speed; break;
    case 16: ptz.goto_preset(job->profile.c_str(), std::to_string(p.arg[1]).c_str()); return;
    default: return;
    }
    ptz.continuous_move(job->profile.c_str(), v);
}
}  // namespace

int32_t onvif_device::ptz_control(int32_t channel, const ptz_param& param)
{
    if (channel < 0 || channel > 127 || param.cmd < 0 || param.cmd > 127)
        return 0;
    std::printf("the param.cmd=%d,param.arg[0]=%d,param.arg[1]=%d,param.arg[2]=%d,param.stop=%d\n", param.cmd,
                param.arg[0], param.arg[1], param.arg[2], param.stop);
    if (device_.state() != 3)
        return 4;
    const std::string profile = onvif_sdk::profile_for(device_, channel, 0);
    if (profile.empty())
        return 1;
    auto* job = new ptz_job;
    job->device = this;
    job->param = param;
    job->profile = profile;
    job->init(&run_ptz, job, inner(), 0);
    const bool posted = qrm_res::resource::instance()->post(job);
    job->release();
    return posted ? 0 : 13;
}

void onvif_device::register_alarms()
{
    bt::url_parts parts;
    if (!bt::parse_url(device_.device_url().c_str(), parts))
        return;
    in_addr a{};
    if (inet_pton(AF_INET, parts.host, &a) != 1)
        return;
    if (!alarms_)
        alarms_ = std::make_shared<device_alarm_state>(device_);
    alarm_key_ = a.s_addr;
    onvif_sdk::csoap::listen_notify::instance()->add_listener(alarm_key_, alarms_);
}

void onvif_device::unregister_alarms()
{
    if (alarms_ && alarm_key_)
        onvif_sdk::csoap::listen_notify::instance()->remove_listener(alarm_key_, alarms_.get());
    alarm_key_ = 0;
}

void onvif_device::on_login_state_change(int32_t old_status, int32_t new_status, int32_t error)
{
    if (new_status == 2 && !alarm_key_)
        register_alarms();
    dev_listener* listener;
    intptr_t user;
    {
        std::lock_guard<std::mutex> guard(listener_lock_);
        listener = listener_;
        user = user_;
    }
    if (listener)
        listener->on_login_state_change(old_status, new_status, error, user);
}

void onvif_device::on_stream_state(int32_t channel, int32_t stream, int32_t old_status, int32_t new_status,
                                   int32_t error)
{
    if (new_status == 2 || old_status == 2) {
        int32_t playing = 0;
        {
            std::lock_guard<std::mutex> guard(children_lock_);
            for (auto& c : live_)
                for (onvif_sdk::clive_stream* s : c)
                    if (s && (s->status() == 2)) ++playing;
        }
        device_.set_playing_streams(playing);
    }
    dev_listener* listener;
    intptr_t user;
    {
        std::lock_guard<std::mutex> guard(listener_lock_);
        listener = listener_;
        user = user_;
    }
    if (listener)
        listener->on_realplay_state_change(channel, stream, old_status, new_status, error, user);
}

void onvif_device::on_stream_frame(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame)
{
    dev_listener* listener;
    intptr_t user;
    {
        std::lock_guard<std::mutex> guard(listener_lock_);
        listener = listener_;
        user = user_;
    }
    if (listener)
        listener->on_data(channel, stream, &frame, 0, user);
}

}  // namespace skyvault_sdk
