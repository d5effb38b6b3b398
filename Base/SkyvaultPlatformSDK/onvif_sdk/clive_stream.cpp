#include "onvif_sdk/clive_stream.h"

#include <set>
#include <vector>

#include "bt/log.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/fast_disconnect_notice.h"
#include "onvif_sdk/timer_relay.h"
#include "bt/tick.h"
#include "qrm_res/task_pool.h"

namespace onvif_sdk {

std::string profile_for(const cdevice& device, int32_t channel, int32_t stream)
{
    return device.profile_token(channel, stream);
}

namespace {
bt::complex_timer& timers() { return qrm_res::resource::instance()->timer(); }

struct open_task : qrm_res::async_task {
    uint32_t generation = 0;
};
}  // namespace

clive_stream::clive_stream(cdevice& device, stream_owner* owner, bt::refer* owner_keep, int32_t channel,
                           int32_t stream)
    : device_(device), owner_(owner), owner_keep_(owner_keep), channel_(channel), stream_(stream),
      relay_(new timer_relay(this))
{
    if (owner_keep_) owner_keep_->add_ref();
}

clive_stream::~clive_stream()
{
    relay_->detach();
    relay_->kill(timers(), kHealthTimer);
    relay_->release();
    if (session_) {
        session_->set_listener(nullptr, 0, nullptr);
        session_->close();
        session_->release();
    }
    if (owner_keep_) owner_keep_->release();
}

int32_t clive_stream::start()
{
    if (device_.get_status() == 0)
        return 1;
    uint32_t generation;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (wanted_)
            return 0;
        wanted_ = true;
        generation = ++generation_;
    }
    change(1, 0, generation);
    auto* task = new open_task;
    task->generation = generation;
    task->init([](void* self, qrm_res::async_task* t) {
                   static_cast<clive_stream*>(self)->run_open(static_cast<open_task*>(t)->generation);
               },
               this, inner(), 0);
    if (!qrm_res::resource::instance()->post(task))
        change(3, 13, generation);
    task->release();
    return 0;
}

void clive_stream::run_open(uint32_t generation)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (generation != generation_ || !wanted_)
            return;
    }
    if (device_.state() != 3) {
        change(3, 4, generation);
        return;
    }
    std::string uri, token;
    int32_t offset = 0;
    if (stream_ == kPlayback) {
        int64_t from, to;
        {
            std::lock_guard<std::mutex> guard(lock_);
            from = range_start_;
            to = range_end_;
        }
        replay_target target;
        const int32_t rc = device_.recording_ops().get_replay_uri(channel_, from, to, target);
        if (rc != 0) {
            change(3, rc, generation);
            return;
        }
        uri = target.uri;
        offset = target.offset;
    } else {
        token = profile_for(device_, channel_, stream_);
        if (token.empty()) {
            change(3, 1, generation);
            return;
        }
        const int32_t rc = device_.media_ops().GetStreamUri(token.c_str(), uri);
        if (rc != 0) {
            change(3, rc, generation);
            return;
        }
    }
    const call_identity id = device_.device_ops().identity();
    media::media_session* session = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (generation != generation_ || !wanted_)
            return;
        token_ = token;
        session = new media::media_session;
        session->set_listener(this, static_cast<intptr_t>(generation), inner());
        session_ = session;
        session->add_ref();
    }
    session->open(uri.c_str(), id.user.c_str(), id.password.c_str(), kOpenTimeoutMs, offset);
    session->release();
}

void clive_stream::stop()
{
    media::media_session* session = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        wanted_ = false;
        ++generation_;
        session = session_;
        session_ = nullptr;
        status_ = 0;
        error_ = 0;
    }
    relay_->kill(timers(), kHealthTimer);
    if (session) {
        session->set_listener(nullptr, 0, nullptr);
        session->close();
        session->release();
    }
}

void clive_stream::set_range(int64_t start, int64_t end)
{
    std::lock_guard<std::mutex> guard(lock_);
    range_start_ = start;
    range_end_ = end;
}

int32_t clive_stream::status() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return status_;
}

int32_t clive_stream::error() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return wanted_ ? error_ : 0;
}

bool clive_stream::wanted() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return wanted_;
}

bool clive_stream::has_profile() const
{
    return !profile_for(device_, channel_, stream_).empty();
}

int32_t clive_stream::refresh()
{
    std::string token;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!wanted_ || status_ != 2)
            return 1;
        token = token_;
    }
    return device_.media_ops().SetSynchronizationPoint(token.c_str());
}

void clive_stream::change(int32_t status, int32_t error, uint32_t generation)
{
    int32_t old;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (generation != generation_ || status_ == status)
            return;
        old = status_;
        status_ = status;
        error_ = error;
    }
    if (owner_)
        owner_->on_stream_state(channel_, stream_, old, status, error);
}

void clive_stream::on_connect(int32_t result, intptr_t user_value)
{
    if (result == 0) {
        std::lock_guard<std::mutex> guard(lock_);
        if (static_cast<uint32_t>(user_value) == generation_ && wanted_) {
            last_media_tick_ = bt::get_tick();
            relay_->set_keyed(timers(), kHealthTimer, kHealthMs, kHealthMs);
        }
    }
    change(result == 0 ? 2 : 3, result, static_cast<uint32_t>(user_value));
}

void clive_stream::on_disconnect(int32_t code, intptr_t user_value)
{
    change(3, code == 0 ? 4 : code, static_cast<uint32_t>(user_value));
}

void clive_stream::on_video_frame(media::video_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (static_cast<uint32_t>(user_value) != generation_ || !wanted_ || status_ == 3)
            return;
        first = status_ != 2;
        last_media_tick_ = bt::get_tick();
    }
    // Frames can come before the session's own "playing" notice: the first one announces the
    // stream as playing, so the owner never drops the opening key frame.
    if (first)
        change(2, 0, static_cast<uint32_t>(user_value));
    frame_desc frame;
    frame.count = 1;
    frame.data[0] = data;
    frame.length[0] = static_cast<uint32_t>(length);
    frame.codec = info->payload_type == 1003 ? 4 : 0;
    frame.key = info->non_key ? 0 : 1;
    frame.width = info->width;
    frame.height = info->height;
    frame.timestamp = info->timestamp;
    if (owner_)
        owner_->on_stream_frame(channel_, stream_, frame);
}

void clive_stream::on_timer(int32_t id, intptr_t)
{
    if (id != kHealthTimer)
        return;
    const int32_t fast = device_.fast_disconnect();
    uint32_t generation;
    int32_t stop_code = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!wanted_ || session_ == nullptr) {
            relay_->kill(timers(), kHealthTimer);
            return;
        }
        generation = generation_;
        const uint32_t silence = bt::get_tick() - last_media_tick_;
        if (status_ == 2 && silence > kStallMs)
            stop_code = fast == 0 ? 4 : 7;
    }
    if (stop_code != 0)
        change(3, stop_code, generation);
    if (fast == 0)
        fast_disconnect_notice::print();
}

}  // namespace onvif_sdk
