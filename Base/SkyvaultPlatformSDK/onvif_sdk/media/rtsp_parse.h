#pragma once
// Turns the byte stream of one RTSP-over-TCP connection into events: complete RTSP responses,
// and video and audio frames reassembled from RTP packets carried in "$" interleaved frames.
// H.264 and H.265 are depacketised (single units, fragmentation units, H.264 aggregation) into
// Annex B frames; a frame broken by a lost packet is reported as dropped, none of its bytes
// reach the next frame. Every length the peer sends is checked against the packet it came in.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "httpp/http_header.h"
#include "onvif_sdk/media/qxav_packer.h"
#include "onvif_sdk/media/sdp.h"

namespace onvif_sdk {
namespace media {

struct video_frame_info {
    int32_t payload_type = 0;
    int32_t non_key = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    // The RTP time as the parser read it; the session turns it into ms on the stream's line.
    int64_t timestamp = 0;
    uint32_t frame_rate = 0;
    uint32_t rtp_time = 0;  // the RTP time as it came, kept for tracing
};

struct audio_frame_info {
    int32_t payload_type = 0;
    int64_t timestamp = 0;  // as for video
    uint32_t rtp_time = 0;
    uint32_t clock_rate = 0;
    uint32_t sample_bits = 0;
    uint32_t channels = 0;
    uint32_t g726_rate = 0;
};

class rtsp_parse_listener {
public:
    virtual ~rtsp_parse_listener() = default;
    virtual void on_rtsp_response(httpp::response_header& header, const char* body, size_t length) = 0;
    virtual void on_video_data(video_frame_info& info, const uint8_t* data, size_t length) = 0;
    virtual void on_audio_data(audio_frame_info& info, const uint8_t* data, size_t length) = 0;
    virtual void on_video_drop(video_frame_info& info) = 0;
    // With packing on: the frame sits in the packer; the listener completes it with
    // finish_video and owns the packet it gets.
    virtual void on_video_packet(video_frame_info&, qxav_packer&) {}
    // An RTCP sender report: the NTP time (seconds above, fraction below) of an RTP time of
    // the video (track 0) or the audio (track 1).
    virtual void on_sender_report(int /*track*/, uint64_t /*ntp*/, uint32_t /*rtp_time*/) {}
};

// Values of the last sampled video packet, for receiver reports.
struct receiver_stats {
    uint16_t last_seq = 0;
    uint32_t last_timestamp = 0;
    uint32_t ssrc_wire = 0;  // as it arrived
    uint32_t sample_tick = 0;
    uint32_t jitter = 0;
};

class rtsp_parse {
public:
    static constexpr size_t kMaxFrame = 2097152;  // a video frame above this is dropped
    static constexpr size_t kMaxText = 4096;
    static constexpr size_t kMaxAudio = 32768;

    explicit rtsp_parse(rtsp_parse_listener* listener = nullptr) : listener_(listener) { reset_all(); }
    void set_listener(rtsp_parse_listener* l) { listener_ = l; }
    void parse(const uint8_t* data, size_t length);
    void set_parameter_sets(const parameter_set* sets, uint32_t count);
    void set_h265(bool on) { h265_ = on; }
    // Frames go through the packer (on_video_packet) instead of as plain bytes. Both may be
    // called on any thread: the receiving thread takes them up at the next frame.
    void set_pack(bool on) { pack_.store(on); }
    bool packing() const { return pack_.load(); }
    // The packer's magic (kind 1 "QXAV", 0 "DHAV"), check mode (value 1) and channel
    // (value 2); time stamping stays off.
    void set_header(uint8_t kind, uint32_t value1, uint32_t value2);
    qxav_packer& packer() { return packer_; }
    void set_channels(int video_rtp, int video_rtcp, int audio_rtp, int audio_rtcp);
    void request_reset() { reset_request_ = true; }
    void reset_all();
    const receiver_stats& stats() const { return stats_; }
    uint32_t errors() const { return errors_; }

private:
    void run_view();
    void resync();
    bool parse_interleaved();  // false: wait for more
    void on_frame(int channel, const uint8_t* frame, size_t length);
    void on_rtp(int channel, const uint8_t* pkt, size_t length);
    // One RTP packet's payload (after padding): audio whole, video into the frame in progress.
    void on_rtp_piece(int channel, const uint8_t* pkt, const uint8_t* payload, size_t length);
    void depacketise_h264(const uint8_t* payload, size_t length, bool marker, uint32_t ts);
    void depacketise_h265(const uint8_t* payload, size_t length, bool marker, uint32_t ts);
    void deliver_aggregate(const uint8_t* payload, size_t length, int type, uint32_t ts);
    void append_parameter_sets();
    void start_code();
    void flush();
    void frame_reset();
    void deliver();
    // One whole frame to the listener: through the packer with packing on, else as bytes.
    void hand_over(video_frame_info& info, const uint8_t* data, size_t length);
    void error(int code);
    void store_parameter_set(const uint8_t* nal, size_t length);

    rtsp_parse_listener* listener_;
    std::atomic<bool> reset_request_{false};  // set by the session on any thread
    std::vector<uint8_t> buffer_;  // bytes of an incomplete frame or response
    const uint8_t* view_ = nullptr;  // what the loop reads: the caller's block or buffer_
    size_t view_len_ = 0;
    size_t read_ = 0;
    int mode_ = 0;

    parameter_set stored_[8] = {};  // by H.264 NAL type 6..9, or the session's sets
    uint32_t stored_count_ = 0;
    std::vector<std::vector<uint8_t>> session_sets_;

    bool multi_slice_ = false;
    uint32_t prev_ts_ = 0;
    int64_t prev_frame_num_ = -1;
    int slice_counter_ = 0;
    uint32_t log2_max_frame_num_ = 16;

    int frame_state_ = 0;  // 0 none, 1 intact, 2 broken
    uint32_t frame_ts_ = 0;
    uint16_t last_seq_ = 0;
    bool have_seq_ = false;
    int stage_ = 0;  // 0 idle, 1 collecting, 2 complete
    bool sets_in_band_ = false;
    bool non_key_ = true;
    bool key_scan_ = false;
    bool last_was_set_ = false;
    int32_t payload_type_ = 0;
    std::vector<uint8_t> video_;
    bool h265_ = false;
    std::atomic<bool> pack_{false};
    // Header settings not yet taken up by the packer: kind, value 1, value 2 and a pending
    // mark, packed into one word so the receiving thread reads them whole.
    std::atomic<uint64_t> pending_header_{0};
    void take_header();
    qxav_packer packer_;
    std::vector<uint8_t> audio_;
    uint32_t width_ = 0, height_ = 0;
    int channels_[4] = {0, 1, 2, 3};
    receiver_stats stats_;
    uint32_t errors_ = 0;
};

}  // namespace media
}  // namespace onvif_sdk
