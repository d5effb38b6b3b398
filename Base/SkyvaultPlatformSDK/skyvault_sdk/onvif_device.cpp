/*
 * Routes calls by channel and stream number to one device object and to stream objects made on
 * demand, and passes their events back up to a single listener. Stream 2 is answered by the
 * device's snapshot object where a stream is started, queried or refreshed; other numbers go
 * through get_realplay to a slot table. A filled slot holds a reference until last_release empties
 * it, and callers work on a reference of their own, so starting and stopping run outside
 * children_lock_. Events take the opposite way: the listener and its user value are copied under
 * listener_lock_ and the listener is called without it.
 */
#include "skyvault_sdk/onvif_device.h"

#include <cstdlib>
#include <vector>

#include "bt/log.h"
#include "bt/text.h"
#include "onvif_sdk/calarm.h"
#include "onvif_sdk/cconfig.h"
#include "onvif_sdk/cptz_control.h"
#include "onvif_sdk/csnapshot.h"
#include "onvif_sdk/event_parse.h"
#include "qrm_res/task_pool.h"

namespace skyvault_sdk {

// Registers this object with device_ in three roles: receiver of login changes, owner of the
// streams' output, and the way to visit the streams. The destructor takes all three back.
onvif_device::onvif_device()
{
    device_.set_state_listener(this);
    device_.set_stream_owner(this);
    device_.set_stream_children(this);
}

// device_ is declared ahead of the locks and slot tables and is therefore destroyed after them, so
// no link set in the constructor may remain when this body ends.
onvif_device::~onvif_device()
{
    device_.set_state_listener(nullptr);
    device_.set_stream_children(nullptr);
    // A picture on its way would reach this object's members, which go before the device.
    device_.detach_snapshots();
    device_.set_stream_owner(nullptr);
}

// Empties both slot tables, then logs out, and drops the listener last, so state changes reported
// while the streams stop and the device logs out can still reach it.
void onvif_device::last_release()
{
    for (auto& channel : live_) {
        for (onvif_sdk::crealplay*& s : channel) {
            onvif_sdk::crealplay* stream;
            {
                // The slot is emptied under the lock but the stream is stopped outside it:
                // on_stream_state locks the same non-recursive mutex, so a state report made from
                // inside stop() would block on it. Once the slot is null the table no longer leads
                // to the stream, and the local pointer carries the slot's reference to release()
                // below.
                std::lock_guard<std::mutex> guard(children_lock_);
                stream = s;
                s = nullptr;
            }
            if (!stream) continue;
            stream->stop();
            stream->release();
        }
    }
    for (onvif_sdk::crealplay*& s : playback_) {
        onvif_sdk::crealplay* stream;
        {
            std::lock_guard<std::mutex> guard(children_lock_);
            stream = s;
            s = nullptr;
        }
        if (!stream) continue;
        stream->stop();
        stream->release();
    }
    device_.logout();
    set_listener(nullptr, 0);
}

void onvif_device::set_listener(dev_listener* listener, intptr_t user)
{
    // Both values change in one lock hold, so current_listener never pairs a new listener with the
    // old user value.
    std::lock_guard<std::mutex> guard(listener_lock_);
    listener_ = listener;
    user_ = user;
}

int32_t onvif_device::login(const Yk_LoginRecord& request)
{
    onvif_sdk::login_record record;
    record.host = request.host;
    record.port = request.port;
    record.user = request.user;
    record.password = request.password;
    record.feature_low = 0xffffffffu;   // every feature wanted
    record.feature_high = 0xffffffffu;
    // Every non-zero answer of the device is folded into 1; get_error() reads the code the device
    // itself keeps.
    return device_.login(record) == 0 ? 0 : 1;
}

int32_t onvif_device::get_channel_count(int32_t& count) const
{
    // State 3 is the logged-in state, the same test find_records makes. In any other state the
    // count is still written, so the caller is not left with an old value.
    if (device_.state() != 3) {
        count = 0;
        return 1;
    }
    count = device_.channel_count();
    return 0;
}

// Finds or makes the live stream of a slot and returns it with one reference that the caller must
// give back; the slot keeps its own. With create false an unused slot gives null, which the query
// calls turn into their idle or missing answer.
onvif_sdk::crealplay* onvif_device::get_realplay(int32_t channel, int32_t stream, bool create)
{
    // std::array does not check an index given in brackets, so the range is tested first: channel
    // 127 with stream 4 is the last valid pair, while channel 128 or stream 5 gives null.
    if (channel < 0 || channel >= kChannels || stream < 0 || stream >= kStreams)
        return nullptr;
    // Lookup, creation and add_ref share one lock hold: two callers cannot both fill an empty
    // slot, and last_release cannot drop the slot's reference before the caller has its own.
    std::lock_guard<std::mutex> guard(children_lock_);
    onvif_sdk::crealplay*& slot = live_[channel][stream];
    if (!slot && create)
        slot = new onvif_sdk::crealplay(device_, this, inner(), channel, stream);
    if (slot)
        slot->add_ref();
    return slot;
}

int32_t onvif_device::start_stream(int32_t channel, int32_t stream)
{
    // The snapshot comes from device_ and not from live_, so this path makes no slot and handles
    // no reference; without a snapshot object the answer is 1.
    if (stream == kSnapshotStream) {
        onvif_sdk::csnapshot* snapshot = device_.get_snapshot(channel);
        return snapshot ? snapshot->take() : 1;
    }
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, true));
    if (!s)
        return 1;
    return s->start();
}

void onvif_device::stop_stream(int32_t channel, int32_t stream)
{
    if (stream == kSnapshotStream)
        return;
    // Looked up without create, so stopping a stream that was never started does not make one.
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, false));
    if (s)
        s->stop();
}

int32_t onvif_device::get_stream_status(int32_t channel, int32_t stream)
{
    if (stream == kSnapshotStream) {
        onvif_sdk::csnapshot* snapshot = device_.get_snapshot(channel);
        // A busy snapshot reports 2, the status that on_stream_state counts as playing; an idle or
        // missing one reports 0, like a live stream that was never made.
        return snapshot && snapshot->busy() ? 2 : 0;
    }
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, false));
    return s ? s->get_status() : 0;
}

bool onvif_device::is_stream_wanted(int32_t channel, int32_t stream)
{
    if (stream == kSnapshotStream) {
        onvif_sdk::csnapshot* snapshot = device_.get_snapshot(channel);
        return snapshot && snapshot->busy();
    }
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, false));
    return s && s->wanted();
}

int32_t onvif_device::get_stream_error(int32_t channel, int32_t stream)
{
    if (stream == kSnapshotStream)
        return 0;
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, false));
    return s ? s->error() : 1;
}

bool onvif_device::has_stream_source(int32_t channel, int32_t stream)
{
    if (stream == kSnapshotStream) {
        onvif_sdk::csnapshot* snapshot = device_.get_snapshot(channel);
        return snapshot && snapshot->supported();
    }
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, false));
    // The profile is asked of an existing stream object, so the answer stays false until
    // start_stream or set_stream_value has made one for this slot.
    return s && s->has_profile();
}

int32_t onvif_device::refresh_stream(int32_t channel, int32_t stream)
{
    // For a snapshot a refresh means taking a new picture. A live stream is only asked for a key
    // frame and must already exist, otherwise the answer is 1.
    if (stream == kSnapshotStream)
        return start_stream(channel, stream);
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, false));
    return s ? s->request_key_frame() : 1;
}

int32_t onvif_device::set_stream_value(int32_t channel, int32_t value)
{
    if (channel < 0 || channel >= kChannels)
        return 1;
    for (int32_t stream = 0; stream < kStreams; ++stream) {
        // Missing streams are made here, not skipped, so that the value is already in place when
        // one of them is started later.
        bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, true));
        if (s)
            s->set_stream_value(value);
    }
    if (onvif_sdk::csnapshot* snapshot = device_.get_snapshot(channel))
        snapshot->set_stream_value(value);
    return 0;
}

uint32_t onvif_device::get_channel_event_bits(int32_t channel)
{
    if (channel < 0 || channel >= kChannels)
        return 0;
    return device_.alarm().video_mask(channel);
}

uint32_t onvif_device::get_alarm_input_mask()
{
    return device_.alarm().input_mask();
}

int32_t onvif_device::set_alarm_port(int32_t port)
{
    device_.alarm().set_alarm_port(port);
    return 0;
}

int32_t onvif_device::set_option(int32_t option, int32_t value)
{
    // Option 0 is the only one known here and sets the fast-disconnect value; any other number is
    // refused and changes nothing.
    if (option != 0)
        return 1;
    device_.set_fast_disconnect(value);
    return 0;
}

int32_t onvif_device::reboot()
{
    device_.reboot();
    return 0;
}

int32_t onvif_device::enable_packing()
{
    device_.enable_packing();
    return 0;
}

void onvif_device::set_header(uint8_t kind, uint32_t value1, uint32_t value2)
{
    device_.set_header(kind, value1, value2);
}

void onvif_device::set_packer_options(bool magic_qxav, uint32_t check_mode, uint32_t channel)
{
    // For example (true, 1, 5) becomes set_header(1, 1, 5): "QXAV" magic, CRC-32 check, channel
    // byte 5.
    set_header(magic_qxav ? 1 : 0, check_mode, channel);
}

// The channel is not checked here and indexes the array directly, so the caller must have tested
// it against kChannels, as start_playback does.
onvif_sdk::crealplay* onvif_device::get_playback(int32_t channel)
{
    std::lock_guard<std::mutex> guard(children_lock_);
    onvif_sdk::crealplay*& slot = playback_[channel];
    if (!slot)
        slot = new onvif_sdk::crealplay(device_, this, inner(), channel, onvif_sdk::crealplay::kPlayback);
    slot->add_ref();
    return slot;
}

int32_t onvif_device::start_playback(int32_t channel, int64_t start, int64_t end)
{
    // The test is whether a login is wanted, not whether state 3 is reached, so a replay may be
    // requested while the device is still connecting.
    if (channel < 0 || channel >= kChannels || !is_login_wanted())
        return 1;
    onvif_sdk::crealplay* const stream = get_playback(channel);
    // A replay that runs keeps its span: a new one needs a stop first.
    const int32_t rc = stream->start_span(start, end);
    // Gives back only the reference from get_playback; the slot still holds the stream, which is
    // how stop_playback finds it later.
    stream->release();
    return rc;
}

void onvif_device::stop_playback(int32_t channel)
{
    if (channel < 0 || channel >= kChannels)
        return;
    onvif_sdk::crealplay* stream;
    {
        // Reads the slot itself because get_playback would make a stream just to stop it. The
        // reference is taken under the lock so that the stream outlives a last_release that
        // empties the slot meanwhile.
        std::lock_guard<std::mutex> guard(children_lock_);
        stream = playback_[channel];
        if (stream)
            stream->add_ref();
    }
    if (stream) {
        stream->stop();
        stream->release();
    }
}

int32_t onvif_device::get_video_encoder_options(int32_t channel, int32_t stream,
                                                onvif_sdk::video_encoder_options_page& page)
{
    return device_.config().get_video_encoder_options(channel, stream, page);
}

int32_t onvif_device::get_video_encoder(int32_t channel, int32_t stream, onvif_sdk::video_encoder_page& page)
{
    // The snapshot stream reads the main stream's encoder and names itself JPEG.
    if (stream != kSnapshotStream)
        return device_.config().get_video_encoder(channel, stream, page);
    const int32_t rc = device_.config().get_video_encoder(channel, 0, page);
    page.codec = 3;
    return rc;
}

int32_t onvif_device::set_video_encoder(int32_t channel, int32_t stream, const onvif_sdk::video_encoder_page& page)
{
    bool restart = false;
    const int32_t rc = device_.config().set_video_encoder(channel, stream, page, restart);
    // The configuration call decides through its last argument whether the stream must reopen, and
    // this is looked at apart from rc, which goes to the caller unchanged.
    if (restart)
        restart_stream(channel, stream);
    return rc;
}

void onvif_device::restart_stream(int32_t channel, int32_t stream)
{
    // The stream now sends another size or codec: a playing stream opens again on it.
    bt::ref_ptr<onvif_sdk::crealplay> s(get_realplay(channel, stream, false));
    // The test is wanted() and not status 2, so a stream that was asked for but is not playing yet
    // reopens too, while a stopped one stays stopped.
    if (s && s->wanted()) {
        s->stop();
        s->start();
    }
}

int32_t onvif_device::get_osd(int32_t channel, onvif_sdk::osd_page& page) { return device_.config().get_osd(channel, page); }

int32_t onvif_device::set_osd(int32_t channel, const char* text) { return device_.config().set_osd(channel, text); }

int32_t onvif_device::get_imaging(int32_t channel, onvif_sdk::imaging_page& page)
{
    return device_.config().get_imaging(channel, page);
}

int32_t onvif_device::set_imaging(int32_t channel, const onvif_sdk::imaging_page& page)
{
    return device_.config().set_imaging(channel, page);
}

int32_t onvif_device::get_motion_detection(int32_t channel, onvif_sdk::motion_page& page)
{
    return device_.config().get_motion_detection(channel, page);
}

int32_t onvif_device::set_motion_detection(int32_t channel, const onvif_sdk::motion_page& page)
{
    return device_.config().set_motion_detection(channel, page);
}

int32_t onvif_device::get_audio_encoder_options(int32_t channel, onvif_sdk::audio_encoder_options_page& page)
{
    return device_.config().get_audio_encoder_options(channel, page);
}

int32_t onvif_device::get_audio_encoder(int32_t channel, onvif_sdk::audio_encoder_page& page)
{
    return device_.config().get_audio_encoder(channel, page);
}

int32_t onvif_device::set_audio_encoder(int32_t channel, const onvif_sdk::audio_encoder_page& page)
{
    return device_.config().set_audio_encoder(channel, page);
}

int32_t onvif_device::get_time(onvif_sdk::device_time& page) { return device_.config().get_time(page); }

int32_t onvif_device::set_time(const onvif_sdk::device_time& page) { return device_.config().set_time(page); }

int32_t onvif_device::get_network(onvif_sdk::network_page& page) { return device_.config().get_network(page); }

int32_t onvif_device::set_network(const onvif_sdk::network_page& page) { return device_.config().set_network(page); }

int32_t onvif_device::find_records(int32_t channel, int64_t start, int64_t end, int32_t count, int32_t keep_alive,
                                   std::vector<onvif_sdk::recording_span>& out)
{
    // Arguments are judged before the login state, so a count of 0 gives 1 even when the device is
    // logged out.
    if (channel < 0 || channel >= kChannels || count <= 0)
        return 1;
    if (device_.state() != 3)
        return 4;
    // The search runs on the caller's thread without any lock of the device held.
    return device_.recording_ops().find_recordings(channel, start, end, count, keep_alive, out);
}

int32_t onvif_device::ptz_control(int32_t channel, const ptz_param& param)
{
    if (channel < 0 || channel > 127 || param.cmd < 0 || param.cmd > 127)
        return 0;
    onvif_sdk::cptz_control* ptz = device_.get_ptz(channel);
    if (!ptz)
        return 1;
    // The two ptz_param types share a name but live in different namespaces, so the fields are
    // copied one by one; a new field reaches the device only when it is copied here too.
    onvif_sdk::ptz_param p;
    p.cmd = param.cmd;
    p.stop = param.stop;
    p.arg[0] = param.arg[0];
    p.arg[1] = param.arg[1];
    p.arg[2] = param.arg[2];
    return ptz->control(p);
}

// Reads the pair in one lock hold and lets go before the caller uses it, so a listener may call
// set_listener from inside a callback without blocking on listener_lock_.
dev_listener* onvif_device::current_listener(intptr_t* user)
{
    std::lock_guard<std::mutex> guard(listener_lock_);
    *user = user_;
    return listener_;
}

void onvif_device::on_login_state_change(int32_t old_status, int32_t new_status, int32_t error)
{
    intptr_t user = 0;
    dev_listener* const listener = current_listener(&user);
    if (listener)
        listener->on_login_state_change(old_status, new_status, error, user);
}

void onvif_device::on_stream_state(int32_t channel, int32_t stream, int32_t old_status, int32_t new_status,
                                   int32_t error)
{
    // Only a change into or out of status 2 can alter the number of playing streams: 1 to 2 and 2
    // to 0 recount, 0 to 1 does not.
    if (new_status == 2 || old_status == 2) {
        int32_t playing = 0;
        {
            // The live streams are counted afresh instead of adjusting a counter, so a repeated
            // report cannot make the number drift. Playback streams are left out. The lock ends
            // before the device is told, and whoever triggers this callback must not hold it.
            std::lock_guard<std::mutex> guard(children_lock_);
            for (auto& c : live_)
                for (onvif_sdk::crealplay* s : c)
                    if (s && (s->get_status() == 2)) ++playing;
        }
        device_.set_playing_streams(playing);
    }
    intptr_t user = 0;
    dev_listener* const listener = current_listener(&user);
    // Playback has its own callback, which carries no stream number because a channel has a single
    // replay slot.
    if (listener && stream == onvif_sdk::crealplay::kPlayback)
        listener->on_playback_state_change(channel, old_status, new_status, error, user);
    else if (listener)
        listener->on_realplay_state_change(channel, stream, old_status, new_status, error, user);
}

// The visitor runs with children_lock_ held, which keeps each visited stream in its slot with its
// reference. It must not call back into anything that takes this lock, such as get_realplay or
// on_stream_state, or it would deadlock.
void onvif_device::for_each_stream(const std::function<void(onvif_sdk::crealplay&)>& visit)
{
    std::lock_guard<std::mutex> guard(children_lock_);
    for (auto& channel : live_)
        for (onvif_sdk::crealplay* s : channel)
            if (s) visit(*s);
    for (onvif_sdk::crealplay* s : playback_)
        if (s) visit(*s);
}

// Unlike state changes, frames are not split into live and playback: the stream number is
// forwarded as given and the listener has to tell them apart by it.
void onvif_device::on_stream_frame(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                                   int32_t stream_value)
{
    intptr_t user = 0;
    dev_listener* const listener = current_listener(&user);
    if (listener)
        listener->on_data(channel, stream, &frame, stream_value, user);
}

void onvif_device::on_stream_audio(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                                   int32_t stream_value)
{
    intptr_t user = 0;
    dev_listener* const listener = current_listener(&user);
    if (listener)
        listener->on_audio(channel, stream, &frame, stream_value, user);
}

// The packet pointer is only passed through: this layer neither takes nor drops a hold on it, and
// without a listener it is left untouched.
void onvif_device::on_packed_video(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                                   packet_memory::CPacket* packet, int32_t stream_value)
{
    intptr_t user = 0;
    dev_listener* const listener = current_listener(&user);
    if (listener)
        listener->on_packed_video(channel, stream, &frame, packet, stream_value, user);
}

void onvif_device::on_packed_audio(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                                   packet_memory::CPacket* packet, int32_t stream_value)
{
    intptr_t user = 0;
    dev_listener* const listener = current_listener(&user);
    if (listener)
        listener->on_packed_audio(channel, stream, &frame, packet, stream_value, user);
}

}  // namespace skyvault_sdk
