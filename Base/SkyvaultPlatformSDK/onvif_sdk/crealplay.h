#pragma once
// One live stream of one channel of an ONVIF device: it asks the device for the stream address
// of the channel's n-th media profile on a task-pool worker, opens an RTSP session on it and
// hands every video and audio frame to its owner; when the device's keep-alive finds new
// profiles, a wanted live stream starts again on its new one. With stream number kPlayback
// it is the channel's playback instead: the address comes from the Replay service for the
// wanted span, and PLAY asks for the offset of the wanted start within the recording.
//
// Inner state (under the device's lock): 0 idle, 1 fetching the address, 2 connecting,
// 3 playing; health 0 none, 1 connected and waiting for media, 2 media flowing, 3 stalled.
// Public status: 0 not wanted, 1 connecting, 2 playing, 3 failed or stalled; each change
// reaches the owner on the timer thread, outside every lock. A live stream that fails tries
// again by itself (at once for the first two failures, then every 10 s) and tells the device,
// which goes offline when every stream it is asked for fails; a playback never retries.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "bt/refer.h"
#include "bt/timer.h"
#include "onvif_sdk/media/media_session.h"

namespace onvif_sdk {

class cdevice;
class timer_relay;

// The description of one frame handed to a device listener, built on the stack for each
// call. The fixed part is laid out as the listeners read it (little-endian); the data
// pieces follow at the next pointer boundary, so on a 64-bit build they sit 4 bytes later
// and the record is 136 bytes instead of 104.
struct frame_desc {
    static constexpr int kMaxPieces = 8;
    uint8_t codec = 0;        // video: 1 JPEG, 0 H.264, 4 H.265; audio: see audio_codec_code; picture: 1
    uint8_t kind = 0;         // video: 0 key frame, 1 other; audio: sample-rate code; picture: 3
    uint8_t rate = 0;         // video: frame rate (packed frames); audio: sample-size code; picture: 1
    uint8_t channels = 0;     // audio: 1 for two channels, else 0
    uint16_t width = 0;       // video and picture: width; audio: the description's G.726 rate
    uint16_t height = 0;
    uint32_t sequence = 0;    // video or audio sequence number; a snapshot's attempt number
    uint32_t rtp_time = 0;    // the frame's RTP time as it came (0 for a picture)
    int64_t absolute_time = 0;
    // ms on the stream's time line, from the session (its low word at 24, where a 32-bit
    // stamp was; 64 bits so a stream's time is never cut); a picture's delivery tick
    int64_t timestamp = 0;
    uint32_t count = 0;       // data pieces: 1 for raw frames and pictures
    const uint8_t* data[kMaxPieces] = {};
    uint32_t length[kMaxPieces] = {};
};
static_assert(offsetof(frame_desc, codec) == 0 && offsetof(frame_desc, kind) == 1 && offsetof(frame_desc, rate) == 2 &&
                  offsetof(frame_desc, channels) == 3 && offsetof(frame_desc, width) == 4 &&
                  offsetof(frame_desc, height) == 6 && offsetof(frame_desc, sequence) == 8 &&
                  offsetof(frame_desc, absolute_time) == 16 && offsetof(frame_desc, timestamp) == 24 &&
                  offsetof(frame_desc, count) == 32,
              "frame_desc: fixed part");
static_assert(offsetof(frame_desc, data) == (sizeof(void*) == 4 ? 36 : 40) &&
                  offsetof(frame_desc, length) == offsetof(frame_desc, data) + 8 * sizeof(void*) &&
                  sizeof(frame_desc) == (sizeof(void*) == 4 ? 104 : 136),
              "frame_desc: data pieces");

// The frame description's codes of an audio frame: the payload type (0 G.711 mu-law, 8
// G.711 A-law, 2 G.726, the identifier 1001 AAC) or, for any other, the fallback code.
uint8_t audio_codec_code(int32_t payload_type, uint8_t fallback);
uint8_t audio_rate_code(uint32_t clock_rate);
uint8_t audio_size_code(uint32_t sample_bits);
// A video frame's codec code from the session's codec identifier.
uint8_t video_codec_code(int32_t payload_type);

class stream_owner {
public:
    virtual ~stream_owner() = default;
    virtual void on_stream_state(int32_t channel, int32_t stream, int32_t old_status, int32_t new_status,
                                 int32_t error) = 0;
    // A raw video frame or a snapshot picture, with the stream value set for the stream.
    virtual void on_stream_frame(int32_t channel, int32_t stream, const frame_desc& frame, int32_t stream_value) = 0;
    // A raw audio frame.
    virtual void on_stream_audio(int32_t, int32_t, const frame_desc&, int32_t) {}
    // With packing on: a video or audio frame wrapped in the private frame header. The packet
    // stays the stream's; a receiver that keeps it takes a reference of its own.
    virtual void on_packed_video(int32_t, int32_t, const frame_desc&, packet_memory::CPacket*, int32_t) {}
    virtual void on_packed_audio(int32_t, int32_t, const frame_desc&, packet_memory::CPacket*, int32_t) {}
};

// The media profile token of (channel, stream) by the device's channel table; empty when
// there is none.
std::string profile_for(const cdevice& device, int32_t channel, int32_t stream);

class crealplay : public bt::tow_refer, public media::media_listener, public bt::timer_listener {
public:
    // The session's open time-out: the first attempt waits longer than the retries, and a
    // playback always waits the longer time.
    static constexpr uint32_t kFirstOpenTimeoutMs = 8000;
    static constexpr uint32_t kRetryOpenTimeoutMs = 5000;
    static constexpr int32_t kRetryTimer = 2;
    static constexpr uint32_t kRetryLaterMs = 10000;
    // The health watch: every second while playing, on the session's last media tick.
    static constexpr int32_t kHealthTimer = 4;
    static constexpr uint32_t kHealthMs = 1000;
    static constexpr uint32_t kStallMs = 2500;          // media flowing, then silent
    static constexpr uint32_t kNoMediaMs = 3000;        // connected, no media yet
    static constexpr uint32_t kGiveUpMs = 5000;         // stalled: the session is dropped
    static constexpr int32_t kReportTimer = 6;
    static constexpr int32_t kPlayback = 100;
    // owner_keep: a reference on the owner's memory, held for the stream's life.
    crealplay(cdevice& device, stream_owner* owner, bt::refer* owner_keep, int32_t channel, int32_t stream);
    ~crealplay() override;

    // 0 started (or already wanted); 1 when the device's login is not wanted.
    int32_t start();
    // The playback's span (seconds since 1970, UTC), used by the next start.
    void set_range(int64_t start, int64_t end);
    // start() with the span, which is taken only when the replay is not running yet.
    int32_t start_span(int64_t start, int64_t end);
    void stop();
    // The public status; read without the device's lock.
    int32_t get_status() const;
    // The code of the last status change while wanted; 0 otherwise.
    int32_t error() const;
    bool wanted() const { return wanted_.load(); }
    bool has_profile() const;
    // Asks the device for a key frame on a task-pool worker; 0 posted, 1 not wanted or not
    // connected (or the pool refused the job).
    int32_t request_key_frame();
    // The value handed to the listener with every frame (0 until set; a playback keeps 0).
    void set_stream_value(int32_t value) { stream_value_.store(value); }
    int32_t stream_value() const { return stream_value_.load(); }
    // From now on frames reach the owner wrapped in the private frame header; the open
    // session's parser packs its video too.
    void enable_packing();
    bool packing() const { return pack_frames_.load(); }
    // The packers' header: kind 1 "QXAV" (the default), 0 "DHAV"; value 1 the payload check
    // mode (0 none, 1 CRC-32, other word sum), value 2 the channel byte. Time stamping off.
    void set_header(uint8_t kind, uint32_t value1, uint32_t value2);

    int32_t channel() const { return channel_; }
    int32_t stream() const { return stream_; }
    bool is_playback() const { return stream_ == kPlayback; }
    // Inner state and consecutive failed attempts, for the device's failure check.
    int32_t state() const { return state_.load(); }
    int32_t failure_count() const { return failure_count_.load(); }

    // Notices of the device (under the device's lock): it logged in, went online or offline,
    // its login was given up, or its keep-alive found other profiles.
    void on_login();
    void on_state(bool online);
    void on_logout();
    void on_profiles_changed();
    // A live stream adds the live-video bit (bit 0); a playback adds nothing.
    void add_abilities(uint64_t& mask) const;

    void last_release() override { stop(); }

    void on_connect(int32_t result, intptr_t user_value) override;
    void on_disconnect(int32_t code, intptr_t user_value) override;
    void on_video_frame(media::video_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value) override;
    void on_audio_frame(media::audio_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value) override;
    void on_video_packet(media::video_frame_info* info, media::qxav_packer& packer, intptr_t user_value) override;
    void on_timer(int32_t id, intptr_t user_value) override;
    // The work of one expiry, while on_timer holds the stream.
    void on_expiry(int32_t id);

private:
    // Enters an inner state under the device's lock; code -1 keeps the last code. The site
    // names the check that asked for it (its line), logged with the code.
    void enter(int32_t state, int32_t code, int32_t site);
    void enter_idle(int32_t code);
    void enter_fetch();
    void enter_connect();
    // Whether a failed or dropped stream may try again now.
    bool can_start() const;
    // Queues the public status for the owner when it changed; the report timer, or the
    // first picture itself, hands the queue over in order.
    void report();
    void deliver_reports();
    void post_address_job();
    void run_address_job(uint32_t generation);
    void health_watch();
    void tell_device(int32_t failure_count, int32_t code);
    void run_key_frame_job(uint32_t generation);
    // The channel's profile for this stream index; the token is emptied when there is none.
    void reload_profile();
    // The profile's audio encoder code for payload types the table does not name.
    uint8_t profile_audio_code() const;
    // A picture arrived: a connecting or stalled stream plays. False when the frame belongs
    // to an old session or the stream is no longer wanted.
    bool note_picture(intptr_t user_value);
    // The description of a video or audio frame as the owner gets it.
    frame_desc video_desc(const media::video_frame_info& info);
    frame_desc audio_desc(const media::audio_frame_info& info);
    // Hands the packing switch and the header to the open session (under the device's lock).
    void apply_packing();

    cdevice& device_;
    stream_owner* owner_;
    bt::refer* owner_keep_;
    const int32_t channel_;
    const int32_t stream_;
    std::recursive_mutex& lock_;        // the device's
    std::atomic<bool> wanted_{false};
    std::atomic<int32_t> state_{0};
    std::atomic<int32_t> health_{0};
    std::atomic<int32_t> failure_count_{0};
    int32_t last_code_ = -1;
    int32_t last_site_ = 0;
    std::atomic<int32_t> stream_value_{0};
    std::atomic<uint32_t> video_sequence_{0};
    std::atomic<uint32_t> audio_sequence_{0};
    std::atomic<int32_t> audio_fallback_{1};   // of the profile last loaded
    std::atomic<int32_t> frame_rate_{0};       // of the profile last loaded, for packed pictures
    std::atomic<bool> pack_frames_{false};
    // The header settings, copied into every new session (under the device's lock).
    uint8_t header_kind_ = 1;
    uint32_t header_value1_ = 0;
    uint32_t header_value2_ = 0;
    std::mutex audio_packer_lock_;   // audio comes on the callback thread, settings on the caller's
    media::qxav_packer audio_packer_;
    // While set, the entries of a profile restart report once, at its end.
    bool quiet_ = false;
    int32_t health_code_ = 0;
    int32_t reported_status_ = 0;
    std::atomic<uint32_t> generation_{0};   // each session and address job gets its own; stale results are dropped
    media::media_session* session_ = nullptr;
    std::string uri_;
    std::string token_;
    int64_t range_start_ = 0;
    int64_t range_end_ = 0;
    int32_t start_offset_ = 0;
    timer_relay* relay_;
    std::mutex reports_lock_;        // the queue of reports not yet handed over
    std::deque<intptr_t> reports_;
    std::mutex delivery_lock_;       // one hand-over at a time, so they stay in order
};

}  // namespace onvif_sdk
