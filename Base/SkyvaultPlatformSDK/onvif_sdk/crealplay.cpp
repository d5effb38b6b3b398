/*
 * Keeps one live or playback stream running through four states: 0 idle, 1 asking the device for
 * the address, 2 opening the session, 3 open. A pool job fetches the address, the media session
 * then calls back with its result and the frames, and timers drive the health check, the retry and
 * the status reports. State changes are made under lock_, the device's own recursive mutex.
 * generation_ rises when the stream goes idle or asks for an address, so that a job or connect
 * result with an older number is dropped. Status changes reach the owner through a queue that is
 * emptied after lock_ has been released.
 */
#include "onvif_sdk/crealplay.h"

#include "bt/log.h"
#include "bt/text.h"
#include "bt/tick.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/fast_disconnect_notice.h"
#include "onvif_sdk/timer_relay.h"
#include "qrm_res/task_pool.h"

namespace onvif_sdk {

std::string profile_for(const cdevice& device, int32_t channel, int32_t stream)
{
    return device.profile_token(channel, stream);
}

// The fallback decides for payload types that name no fixed codec: type 97 with fallback 9 gives
// 9, while type 0 gives 10 whatever the fallback is.
uint8_t audio_codec_code(int32_t payload_type, uint8_t fallback)
{
    switch (payload_type) {
    case 0: return 10;     // G.711 mu-law
    case 8: return 1;      // G.711 A-law
    case 2: return 4;      // G.726
    case 1001: return 9;   // AAC
    default: return fallback;
    }
}

uint8_t audio_rate_code(uint32_t clock_rate)
{
    switch (clock_rate) {
    case 16000: return 4;
    case 32000: return 8;
    default: return 2;     // 8000 Hz and anything unknown
    }
}

// 4 and 8 bits share code 1; other sizes, 0 included, give 2.
uint8_t audio_size_code(uint32_t sample_bits) { return sample_bits == 4 || sample_bits == 8 ? 1 : 2; }

uint8_t video_codec_code(int32_t payload_type)
{
    if (payload_type == 26) return 1;     // JPEG
    if (payload_type == 1003) return 4;   // H.265
    return 0;                             // H.264 and anything else
}

namespace {
bt::complex_timer& timers() { return qrm_res::resource::instance()->get_timer(); }

// Carries the generation at posting time into the worker, which compares it with the stream's
// current one before acting. Address and key frame jobs both use it.
struct address_task : qrm_res::async_task {
    uint32_t generation = 0;
};

// The public status from the device's and the stream's states.
int32_t public_status(bool wanted, const cdevice& device, int32_t state, int32_t health)
{
    // Results are 0 not wanted, 1 connecting, 2 playing, 3 failed. The device is judged before the
    // stream, so a stream still marked open shows 3 once the device login is no longer wanted.
    if (!wanted)
        return 0;
    const int32_t device_state = device.state();
    if (!device.is_login_wanted() || device_state == 0)
        return 3;
    // A device between logged out (0) and logged in (3) counts as connecting, even if the stream
    // itself is idle.
    if (device_state != 3)
        return 1;
    if (state == 0)
        return 3;
    if (state != 3)
        return 1;
    // An open session without a picture yet (health 1) still shows as connecting. State 3 with
    // health 2 gives 2; a stalled stream, health 3, gives 3.
    if (health == 1)
        return 1;
    return health == 2 ? 2 : 3;
}
}  // namespace

crealplay::crealplay(cdevice& device, stream_owner* owner, bt::refer* owner_keep, int32_t channel,
                           int32_t stream)
    : device_(device), owner_(owner), owner_keep_(owner_keep), channel_(channel), stream_(stream),
      lock_(device.lock()), relay_(new timer_relay(this))
{
    // Keeps the owner's keeper alive for the life of this stream; the destructor gives the
    // reference back. The keeper may be null.
    if (owner_keep_) owner_keep_->add_ref();
    // A stream made after the device's packing was switched on packs from the start. Made
    // under its keeper's lock: only the device's own leaf lock is taken here.
    device.header(header_kind_, header_value1_, header_value2_);
    audio_packer_.set_packer_options(header_kind_ != 0, header_value1_, header_value2_);
    pack_frames_.store(device.packing());
}

crealplay::~crealplay()
{
    // The relay is detached before anything is torn down, so that an expiry no longer has this
    // object as its target.
    relay_->detach();
    relay_->kill(timers(), kHealthTimer);
    relay_->kill(timers(), kRetryTimer);
    relay_->release();
    if (session_) {
        // The listener goes before close(), so closing cannot call back into an object that is
        // being destroyed.
        session_->set_listener(nullptr, 0, nullptr);
        session_->close();
        session_->release();
    }
    // Released last, when the session that could still lead to a call on the owner is gone.
    if (owner_keep_) owner_keep_->release();
}

// Returns 1 if the device login is not wanted and 0 otherwise, also for a stream already started.
// 0 does not mean that the stream plays: later failures arrive as reports.
int32_t crealplay::start()
{
    if (!device_.is_login_wanted())
        return 1;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (wanted_.load())
        return 0;
    wanted_.store(true);
    // "Connecting" comes first, whatever the first step then finds.
    state_.store(1);
    report();
    if (is_playback()) {
        // A playback starts from scratch: no retry, and the address is asked for its span.
        last_code_ = 2;
        state_.store(1);
        const int32_t device_status = device_.get_status();
        // A playback goes idle at once if the device is not ready. With an address still held it
        // connects directly, otherwise the address job asks for the one that fits the span.
        if (device_status != 1 && device_status != 2)
            enter(0, device_.error(), __LINE__);
        else if (uri_.empty())
            post_address_job();
        else
            enter(2, -1, __LINE__);
        report();
        return 0;
    }
    // Live streams go through state 1, where enter_fetch() checks the device and the profile and
    // picks the next step.
    reload_profile();
    enter(1, 2, __LINE__);
    return 0;
}

void crealplay::stop()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!wanted_.load())
        return;
    // Cleared before the transition to idle: can_start() then fails inside enter_idle() and no
    // retry is armed.
    wanted_.store(false);
    if (is_playback()) {
        // A playback address belongs to its span, so both are forgotten. A live stream keeps its
        // address, and the next start can connect without asking for it again.
        range_start_ = range_end_ = 0;
        uri_.clear();
    }
    enter(0, 0, __LINE__);
}

void crealplay::set_range(int64_t start, int64_t end)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    range_start_ = start;
    range_end_ = end;
}

int32_t crealplay::start_span(int64_t start, int64_t end)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The span of a running playback stays as it is; start() then returns 0 without restarting it.
    if (!wanted_.load())
        set_range(start, end);
    return this->start();
}

int32_t crealplay::get_status() const
{
    return public_status(wanted_.load(), device_, state_.load(), health_.load());
}

int32_t crealplay::error() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // health_code_ is the code of the last drop or stall, not of each step: enter() keeps those in
    // last_code_. It returns to 0 with the first picture.
    return wanted_.load() ? health_code_ : 0;
}

bool crealplay::has_profile() const
{
    return !profile_for(device_, channel_, stream_).empty();
}

int32_t crealplay::request_key_frame()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Health 0 means no open session, so there is nothing to ask a key frame for.
    if (!wanted_.load() || health_.load() == 0)
        return 1;
    // The media service is asked on a worker: the caller (the export layer, the interface)
    // never waits for the device's answer.
    auto* task = new address_task;
    task->generation = generation_;
    task->init([](void* self, qrm_res::async_task* t) {
                   static_cast<crealplay*>(self)->run_key_frame_job(static_cast<address_task*>(t)->generation);
               },
               this, inner(), 0);
    const bool posted = qrm_res::resource::instance()->post(task);
    // Drops the reference held here, whether or not the pool took the job.
    task->release();
    return posted ? 0 : 1;
}

void crealplay::run_key_frame_job(uint32_t generation)
{
    std::string token;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // The stream may have stopped or reconnected while the job was queued; the request would
        // then concern a session that is gone.
        if (generation != generation_ || !wanted_.load() || health_.load() == 0)
            return;
        token = token_;
    }
    // Called without lock_, on a copy of the token. With the lock held, the whole device would
    // wait for this answer.
    device_.media_ops().SetSynchronizationPoint(token.c_str());
}

// Refreshes what is taken from the profile: token, frame rate and audio fallback. It leaves uri_
// alone, so a caller that needs a new address must clear that itself. The caller holds lock_.
void crealplay::reload_profile()
{
    profile_info profile;
    if (!device_.get_profile(channel_, stream_, profile)) {
        // An empty token is the sign for enter_fetch() that the channel has no usable profile.
        token_.clear();
        frame_rate_.store(0);
        audio_fallback_.store(1);
        return;
    }
    token_ = profile.profile_token;
    frame_rate_.store(profile.video_encoder.frame_rate);
    const int32_t codec = profile.audio_encoder.codec;
    // Only G.726 (4) and AAC (9) are taken over from the profile; other values fall back to 1,
    // A-law.
    audio_fallback_.store(codec == 4 || codec == 9 ? codec : 1);
}

// Says whether a live stream may be tried again now. The channel count is checked too, as a device
// may come back with fewer channels.
bool crealplay::can_start() const
{
    return wanted_.load() && device_.is_login_wanted() && device_.state() == 3 && channel_ < device_.channel_count();
}

// Makes a transition and reports the status it leads to. The caller holds lock_. Steps can nest:
// enter(1) may call enter(2) or enter(0) before it returns, and the outer report() then finds the
// status already reported and adds nothing. Code -1 keeps the last code and site, which go into
// the log line.
void crealplay::enter(int32_t state, int32_t code, int32_t site)
{
    if (code != -1) {
        last_code_ = code;
        last_site_ = site;
    }
    switch (state) {
    case 0:
        enter_idle(code);
        break;
    case 1:
        enter_fetch();
        break;
    case 2:
        enter_connect();
        break;
    default:
        state_.store(state);
        break;
    }
    report();
}

void crealplay::enter_idle(int32_t code)
{
    // The old state is needed below: 3 means a playing stream was lost, 1 or 2 that a start
    // failed, 0 that it was idle already.
    const int32_t previous = state_.exchange(0);
    const std::string where = uri_.empty() ? device_.address() : std::string(bt::url_for_log(uri_.c_str()).c_str());
    bt::log_printf(previous == 3 ? "realplay disconnect:ip=%s err=%d line=%d\n"
                                 : "realplay connect failed:ip=%s err=%d line=%d\n",
                   where.c_str(), last_code_, last_site_);
    // From here on, address jobs still under way and calls of the old session count as late.
    ++generation_;
    if (session_) {
        // Without a listener, close() cannot re-enter the state machine from here.
        session_->set_listener(nullptr, 0, nullptr);
        session_->close();
        session_->release();
        session_ = nullptr;
    }
    relay_->kill(timers(), kHealthTimer);
    // A playback is never retried, and a stream that was idle already arms no second retry.
    if (!is_playback() && can_start() && previous != 0) {
        // The first two failures in a row are retried at once: the count is 0, then 1, when it is
        // tested. From the third on, the count is 2 or more and the retry waits kRetryLaterMs. A
        // stream lost while playing is also retried without delay.
        const uint32_t delay = previous != 3 && failure_count_.load() > 1 ? kRetryLaterMs : 0;
        relay_->set_keyed(timers(), kRetryTimer, delay, 0);
        failure_count_.fetch_add(1);
    }
    if (code != -1)
        health_code_ = code;
    health_.store(0);
}

void crealplay::enter_fetch()
{
    state_.store(1);
    const int32_t device_status = device_.get_status();
    // Device status 1 and 2 may go on. In any other status the device's own error becomes the
    // stream's code.
    if (device_status != 1 && device_status != 2) {
        enter(0, device_.error(), __LINE__);
        return;
    }
    reload_profile();
    // With no token there is nothing to ask an address for. The code tells the two cases apart: 2
    // at device status 1, 11 at status 2.
    if (token_.empty()) {
        enter(0, device_status == 1 ? 2 : 11, __LINE__);
        return;
    }
    // A known address is used again, which saves a round trip on a retry.
    if (uri_.empty())
        post_address_job();
    else
        enter(2, -1, __LINE__);
}

void crealplay::enter_connect()
{
    state_.store(2);
    if (!session_) {
        session_ = new media::media_session;
        // The session hands this number back with its calls. It stays current for as long as the
        // session is held, since going idle both raises the number and drops the session.
        session_->set_listener(this, static_cast<intptr_t>(generation_), inner());
    }
    const call_identity id = device_.device_ops().identity();
    session_->set_credential_host(device_.device_ops().device_host());
    uint32_t timeout = kFirstOpenTimeoutMs;
    int32_t position = 0;
    // Only a playback starts at an offset, the one found with its address. Only a live stream with
    // failures behind it gets the retry time-out.
    if (is_playback())
        position = start_offset_;
    else if (failure_count_.load() > 0)
        timeout = kRetryOpenTimeoutMs;
    // Set before open(), so that packing applies from the first frame.
    apply_packing();
    // The session reports its result through a timer, never from inside open.
    session_->open(uri_.c_str(), id.user.c_str(), id.password.c_str(), timeout, position);
}

// Queues a status change for the owner, and only a change: an equal status is skipped even if the
// code differs. The caller holds lock_, so the owner is not called here; a timer with no delay
// does the delivery.
void crealplay::report()
{
    if (quiet_)
        return;
    const int32_t now = public_status(wanted_.load(), device_, state_.load(), health_.load());
    if (now == reported_status_)
        return;
    // Packs code, old and new status into one byte each. Going from 1 to 3 with code 4 gives
    // 0x04010300. Only the low byte of the code is passed on.
    const intptr_t value = (static_cast<intptr_t>(health_code_ & 0xff) << 24) |
                           (static_cast<intptr_t>(reported_status_ & 0xff) << 16) |
                           (static_cast<intptr_t>(now & 0xff) << 8);
    reported_status_ = now;
    {
        std::lock_guard<std::mutex> guard(reports_lock_);
        reports_.push_back(value);
    }
    relay_->set_once(timers(), kReportTimer, 0, 0);
}

void crealplay::deliver_reports()
{
    // Held across the owner's call, so that two threads delivering at once cannot swap the order
    // of reports. reports_lock_ is held only to take one entry, so report() can add more
    // meanwhile.
    std::lock_guard<std::mutex> order(delivery_lock_);
    for (;;) {
        intptr_t value;
        {
            std::lock_guard<std::mutex> guard(reports_lock_);
            if (reports_.empty())
                return;
            value = reports_.front();
            reports_.pop_front();
        }
        if (owner_)
            owner_->on_stream_state(channel_, stream_, static_cast<int32_t>((value >> 16) & 0xff),
                                    static_cast<int32_t>((value >> 8) & 0xff), static_cast<int32_t>((value >> 24) & 0xff));
    }
}

void crealplay::post_address_job()
{
    auto* task = new address_task;
    // Raising the number makes an earlier address job late, and the new job carries the number
    // that counts.
    task->generation = ++generation_;
    task->init([](void* self, qrm_res::async_task* t) {
                   static_cast<crealplay*>(self)->run_address_job(static_cast<address_task*>(t)->generation);
               },
               this, inner(), 0);
    // A refused job would leave the stream in state 1 for good, so it fails at once with code 13.
    if (!qrm_res::resource::instance()->post(task))
        enter(0, 13, __LINE__);
    task->release();
}

// Works in three steps: copy the inputs under lock_, ask the device without it, then take the
// result under lock_ again.
void crealplay::run_address_job(uint32_t generation)
{
    std::string token;
    int64_t from = 0, to = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (generation != generation_ || state_.load() != 1)
            return;
        token = token_;
        from = range_start_;
        to = range_end_;
        start_offset_ = 0;
    }
    std::string uri;
    int32_t offset = 0;
    int32_t rc;
    if (is_playback()) {
        replay_target target;
        rc = device_.recording_ops().get_replay_uri(channel_, from, to, target);
        uri = target.uri;
        offset = target.offset;
    } else {
        rc = device_.media_ops().GetStreamUri(token.c_str(), uri);
    }
    int32_t failures = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // Checked a second time because the stream may have been stopped, logged out or restarted
        // while the device was answering. The address is then thrown away.
        if (generation != generation_ || state_.load() != 1)
            return;
        if (rc == 0) {
            uri_ = uri;
            // A negative offset counts as the start of the recording.
            start_offset_ = offset < 0 ? 0 : offset;
            enter(2, -1, __LINE__);
            return;
        }
        // Read before enter(), which raises the count when it arms a retry. The device gets the
        // number of failures before this one.
        failures = failure_count_.load();
        enter(0, rc, __LINE__);
    }
    // Called once lock_ is released, as in the other failure paths. Playback failures are not
    // passed on.
    tell_device(failures, rc);
}

void crealplay::tell_device(int32_t failure_count, int32_t code)
{
    if (!is_playback())
        device_.on_stream_failure(failure_count, code);
}

void crealplay::on_state(bool online)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Going offline drops the address as well, so the next start asks the device again.
    if (!online) {
        on_logout();
        return;
    }
    if (is_playback())
        return;   // a playback is not restarted when its device comes back
    if (wanted_.load() && state_.load() == 0) {
        // A returning device starts with a clean count: quick retries and the first open time-out
        // apply again.
        failure_count_.store(0);
        enter(1, 2, __LINE__);
    }
}

void crealplay::on_logout()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Cleared before enter(), so the log line names the device's address instead of the stream's.
    uri_.clear();
    if (state_.load() != 0)
        enter(0, device_.error(), __LINE__);
}

void crealplay::on_connect(int32_t result, intptr_t user_value)
{
    int32_t failures = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // State 2 is required because a picture can come before this notice. note_picture() has
        // then already moved the stream to 3 and nothing is left to do.
        if (static_cast<uint32_t>(user_value) != generation_ || state_.load() != 2)
            return;
        if (result == 0) {
            last_code_ = 0;
            state_.store(3);
            bt::log_printf("realplay connect success:ip=%s\n", bt::url_for_log(uri_.c_str()).c_str());
            failure_count_.store(0);
            relay_->set_keyed(timers(), kHealthTimer, kHealthMs, kHealthMs);
            // Health 1 means open but without a picture yet; health_watch() measures the silence
            // from here.
            if (health_.load() == 0)
                health_.store(1);
            report();
            return;
        }
        failures = failure_count_.load();
        enter(0, result, __LINE__);
    }
    tell_device(failures, result);
}

void crealplay::on_disconnect(int32_t code, intptr_t user_value)
{
    int32_t failures = 0;
    bool was_playing = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (static_cast<uint32_t>(user_value) != generation_ || state_.load() == 0)
            return;
        // Must be read before enter() sets the state to 0. Only the loss of a playing stream is
        // passed on to the device.
        was_playing = state_.load() == 3;
        failures = failure_count_.load();
        enter(0, code, __LINE__);
    }
    if (was_playing)
        tell_device(failures, code);
}


namespace {

// A frame of one piece at its place on the stream's time line.
void set_single_piece(frame_desc& frame, int64_t timestamp, uint32_t rtp_time, const uint8_t* data, size_t length)
{
    frame.timestamp = timestamp;
    frame.rtp_time = rtp_time;
    frame.count = 1;
    frame.data[0] = data;
    frame.length[0] = static_cast<uint32_t>(length);
}

} // namespace

// Tells the caller whether to pass the picture on. While health is 2 it takes no lock, so the
// normal flow of pictures does not wait for the state machine; the first picture and one after a
// stall take the slower way.
bool crealplay::note_picture(intptr_t user_value)
{
    if (!wanted_.load())
        return false;
    bool announced = false;
    if (health_.load() != 2) {
        // The first picture of a connect (or after a stall): the stream plays. Frames can come
        // before the session's own "playing" notice, so this also moves a connecting stream on,
        // and the owner never drops the opening key frame.
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (static_cast<uint32_t>(user_value) != generation_ || !wanted_.load())
            return false;
        const int32_t state = state_.load();
        if (state == 2 || state == 3) {
            if (state == 2) {
                last_code_ = 0;
                state_.store(3);
                failure_count_.store(0);
                relay_->set_keyed(timers(), kHealthTimer, kHealthMs, kHealthMs);
            }
            health_.store(2);
            health_code_ = 0;
            report();
            announced = true;
        }
    }
    // The owner passes pictures on only once it knows the stream plays: it hears so before
    // the first picture, not a timer pass later.
    if (announced)
        deliver_reports();
    return true;
}

frame_desc crealplay::video_desc(const media::video_frame_info& info)
{
    frame_desc frame;
    frame.codec = video_codec_code(info.payload_type);
    frame.kind = info.non_key ? 1 : 0;
    frame.width = static_cast<uint16_t>(info.width);
    frame.height = static_cast<uint16_t>(info.height);
    // The number is used up here, even if packing the picture fails afterwards.
    frame.sequence = video_sequence_.fetch_add(1);
    frame.timestamp = info.timestamp;
    frame.rtp_time = info.rtp_time;
    return frame;
}

frame_desc crealplay::audio_desc(const media::audio_frame_info& info)
{
    frame_desc frame;
    // A replay has no profile to fall back on.
    frame.codec = audio_codec_code(info.payload_type, is_playback() ? 0 : static_cast<uint8_t>(audio_fallback_.load()));
    // For audio the fields carry other things than for video: kind the rate code, rate the sample
    // size code, width the G.726 rate. Stereo AAC at 16000 Hz with 16 bits gives codec 9, kind 4,
    // rate 2, channels 1.
    frame.kind = audio_rate_code(info.clock_rate);
    frame.rate = audio_size_code(info.sample_bits);
    frame.channels = info.channels == 2 ? 1 : 0;
    frame.width = static_cast<uint16_t>(info.g726_rate);
    frame.sequence = audio_sequence_.fetch_add(1);
    frame.timestamp = info.timestamp;
    frame.rtp_time = info.rtp_time;
    return frame;
}

void crealplay::on_video_frame(media::video_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value)
{
    if (!note_picture(user_value))
        return;
    frame_desc frame = video_desc(*info);
    // The frame points at the caller's buffer and copies nothing.
    set_single_piece(frame, info->timestamp, info->rtp_time, data, length);
    if (owner_)
        owner_->on_stream_frame(channel_, stream_, frame, is_playback() ? 0 : stream_value_.load());
}

void crealplay::on_video_packet(media::video_frame_info* info, media::qxav_packer& packer, intptr_t user_value)
{
    if (!note_picture(user_value))
        return;
    frame_desc frame = video_desc(*info);
    // A replay names no profile; its pictures are marked at 25 a second.
    frame.rate = is_playback() ? 25 : static_cast<uint8_t>(frame_rate_.load());
    media::qxav_frame_info packed;
    packed.codec = frame.codec;
    packed.second = frame.kind;
    packed.third = frame.rate;
    packed.width = frame.width;
    packed.height = frame.height;
    packed.sequence = frame.sequence;
    packed.time = 0;
    packed.timestamp = static_cast<uint32_t>(frame.timestamp);
    packet_memory::CPacket* out = nullptr;
    // Without a finished packet there is nothing to hand over or to release.
    if (!packer.finish_video(packed, &out))
        return;
    if (owner_)
        owner_->on_packed_video(channel_, stream_, frame, out, is_playback() ? 0 : stream_value_.load());
    // Drops the reference held here after the owner's call, and also when there is no owner.
    out->release();
}

void crealplay::on_audio_frame(media::audio_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value)
{
    // Audio never moves the health: a stream plays once its pictures come.
    if (!wanted_.load() || static_cast<uint32_t>(user_value) != generation_.load())
        return;
    frame_desc frame = audio_desc(*info);
    const int32_t value = is_playback() ? 0 : stream_value_.load();
    if (!pack_frames_.load()) {
        set_single_piece(frame, info->timestamp, info->rtp_time, data, length);
        if (owner_)
            owner_->on_stream_audio(channel_, stream_, frame, value);
        return;
    }
    media::qxav_frame_info packed;
    packed.codec = frame.codec;
    packed.second = frame.kind;
    packed.third = frame.rate;
    packed.stereo = frame.channels;
    packed.g726_rate = info->g726_rate;
    packed.sequence = frame.sequence;
    packed.time = 0;
    packed.timestamp = static_cast<uint32_t>(frame.timestamp);
    packet_memory::CPacket* out = nullptr;
    {
        // The packer has a lock of its own because set_header() can change its options from
        // another thread. It is released before the owner is called.
        std::lock_guard<std::mutex> guard(audio_packer_lock_);
        if (!audio_packer_.pack_audio(packed, data, length, &out))
            return;
    }
    if (owner_)
        owner_->on_packed_audio(channel_, stream_, frame, out, value);
    out->release();
}

void crealplay::enable_packing()
{
    // Set before lock_ is taken. If no session exists yet, apply_packing() does nothing now and
    // enter_connect() applies the setting later.
    pack_frames_.store(true);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    apply_packing();
}

void crealplay::set_header(uint8_t kind, uint32_t value1, uint32_t value2)
{
    {
        // The two locks are taken one after the other, never nested, so no lock order has to be
        // kept between them.
        std::lock_guard<std::mutex> guard(audio_packer_lock_);
        audio_packer_.set_packer_options(kind != 0, value1, value2);
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    header_kind_ = kind;
    header_value1_ = value1;
    header_value2_ = value2;
    apply_packing();
}

// Brings the current session in line with the stored settings. The caller holds lock_.
void crealplay::apply_packing()
{
    if (!session_ || !pack_frames_.load())
        return;
    session_->set_pack(true);
    session_->set_header(header_kind_, header_value1_, header_value2_);
}

void crealplay::on_login()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (is_playback())
        return;
    // Comes before on_state(), so a stream that restarts there already uses the new profile.
    reload_profile();
    on_state(true);
}

void crealplay::on_profiles_changed()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (is_playback())
        return;
    reload_profile();
    // The address was given for the old profile, so it must be asked for again.
    uri_.clear();
    if (!wanted_.load())
        return;
    // One report for the whole restart: the owner sees a playing stream go back to
    // "connecting", not a failure followed by a new start.
    quiet_ = true;
    // Going idle arms a retry with no delay. When it expires, it finds the state no longer 0 and
    // does nothing, unless the restart below has failed.
    enter(0, 0, __LINE__);
    enter(1, 2, __LINE__);
    quiet_ = false;
    report();
}

void crealplay::add_abilities(uint64_t& mask) const
{
    if (!is_playback())
        mask |= 1;
}

void crealplay::health_watch()
{
    const int32_t fast = device_.fast_disconnect();
    bool stopped_fast = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (!wanted_.load() || state_.load() != 3 || session_ == nullptr)
            return;
        // The difference is taken modulo 2^32, so it stays right when a 32-bit tick wraps: last
        // media at 0xFFFFFF9C and now 100 gives 200 ms.
        const uint32_t silence = bt::get_tick() - session_->last_media();
        // With setting 0 a stall ends the session at once with code 4, and enter_idle() arms the
        // retry.
        if (fast == 0 && (health_.load() == 2 || health_.load() == 3) && silence > kStallMs) {
            enter(0, 4, __LINE__);
            stopped_fast = true;
        } else if (health_.load() == 2 && silence > kStallMs) {
            // With other settings a stall is only reported, as code 7, and the session stays open.
            // A picture that comes back in time sets health to 2 again in note_picture().
            health_.store(3);
            health_code_ = 7;
            report();
        } else if (health_.load() == 1 && silence > kNoMediaMs) {
            health_.store(3);
            health_code_ = 7;
            report();
        }
        // The silence has outlasted the wait for a recovery: the session is dropped with code 1
        // and a live stream is tried again.
        if (!stopped_fast && health_.load() == 3 && silence > kGiveUpMs)
            enter(0, 1, __LINE__);
    }
    // Passes 0 as the failure count, since the stream had been open.
    if (stopped_fast)
        tell_device(0, 4);
    if (fast == 0)
        fast_disconnect_notice::print();
}

void crealplay::on_timer(int32_t id, intptr_t)
{
    // A report's delivery can drop the last reference to the device and with it to this
    // stream (the host logs out on another thread meanwhile): the memory is kept until the
    // expiry's work is done, and an expiry that comes when the stream's end has begun does
    // nothing.
    bt::refer* keep = inner();
    if (!keep->try_add_ref())
        return;
    on_expiry(id);
    keep->release();
}

void crealplay::on_expiry(int32_t id)
{
    switch (id) {
    case kHealthTimer:
        health_watch();
        break;
    case kRetryTimer: {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // Checked again because a stop, a logout or a restart may have come after the timer was
        // armed. Code -1 keeps the code of the failure that led here.
        if (state_.load() == 0 && can_start())
            enter(1, -1, __LINE__);
        break;
    }
    case kReportTimer: {
        // Through the device's lock once, so a report made under it is not overtaken.
        { std::lock_guard<std::recursive_mutex> guard(lock_); }
        deliver_reports();
        break;
    }
    default:
        break;
    }
}

}  // namespace onvif_sdk
