#pragma once
// The RTSP client: one session pulls one stream over one TCP connection (OPTIONS, DESCRIBE,
// SETUP video and audio, PLAY with RTP interleaved), authenticates when asked, keeps the
// session alive, sends receiver reports, watches for a silent stream and tears down. Results
// reach the owner's media_listener through zero-delay timers, never under the session's lock;
// frames reach it directly on the task pool's callback thread.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bt/delay_release.h"
#include "bt/locks.h"
#include "bt/refer.h"
#include "bt/timer.h"
#include "httpp/http_header.h"
#include "net/comm_link.h"
#include "onvif_sdk/media/rtsp_parse.h"
#include "onvif_sdk/media/sdp.h"
#include "onvif_sdk/media/stream_timing.h"

namespace onvif_sdk {
namespace media {

class media_listener {
public:
    virtual ~media_listener() = default;
    // 0: the stream plays; else 1 refused, 3 timed out, 4 unreachable or lost, 8 not authorised.
    virtual void on_connect(int32_t result, intptr_t user_value) = 0;
    virtual void on_disconnect(int32_t code, intptr_t user_value) = 0;
    virtual void on_video_frame(video_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value) = 0;
    virtual void on_audio_frame(audio_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value) = 0;
    virtual void on_video_drop(video_frame_info*, intptr_t) {}
    virtual void on_video_packet(video_frame_info*, qxav_packer&, intptr_t) {}
};

class media_session : public bt::tow_refer,
                      public net::comm_listener_ex,
                      public bt::timer_listener,
                      public rtsp_parse_listener {
public:
    enum state_t { kIdle = 0, kConnecting, kOptions, kDescribe, kSetupVideo, kSetupAudio, kPlay, kPlaying };
    static constexpr uint32_t kActivityLimitMs = 5000;

    media_session();
    ~media_session() override;

    void open(const char* uri, const char* user, const char* password, uint32_t timeout_ms, int32_t start_seconds);
    void close();
    void last_release() override { close(); }
    void set_listener(media_listener* listener, intptr_t user_value, bt::refer* keep_alive);
    // The host the credentials belong to (the device's own). A Basic challenge, which would
    // carry the password readable, is answered only from that host; Digest from any.
    void set_credential_host(const std::string& host);

    int state();
    int32_t last_code();
    uint32_t last_media();
    uint32_t ssrc() const { return ssrc_; }

    // Link, timer and parser events.
    void on_notify(net::comm_link* link, net::notice n, intptr_t user_value) override;
    void on_data(net::comm_link* link, net::comm_data** blocks, int count, intptr_t user_value) override;
    void on_timer(int32_t id, intptr_t value) override;
    void on_rtsp_response(httpp::response_header& header, const char* body, size_t length) override;
    void on_video_data(video_frame_info& info, const uint8_t* data, size_t length) override;
    void on_audio_data(audio_frame_info& info, const uint8_t* data, size_t length) override;
    void on_video_drop(video_frame_info& info) override;
    void on_video_packet(video_frame_info& info, qxav_packer& packer) override;
    void on_sender_report(int track, uint64_t ntp, uint32_t rtp_time) override;
    // Packing of video frames (off unless the device object switches it on).
    void set_pack(bool on) { parser_.set_pack(on); }
    // The video packer's magic (kind 1 "QXAV", 0 "DHAV"), check mode and channel.
    void set_header(uint8_t kind, uint32_t value1, uint32_t value2) { parser_.set_header(kind, value1, value2); }

    // The 64-byte receiver report for the parser's last sample.
    static void build_receiver_report(uint8_t out[64], uint8_t rtcp_channel, uint32_t own_ssrc, const receiver_stats& s);
    // Joins a track control to the base URL.
    static std::string track_uri(const std::string& base, const std::string& control);
    // One entry of a PLAY answer's RTP-Info: the track's URL and its RTP time at the play
    // range's start, when given.
    struct rtp_info_entry {
        std::string url;
        bool has_rtptime = false;
        uint32_t rtptime = 0;
    };
    static std::vector<rtp_info_entry> parse_rtp_info(const std::string& value);
    // Whether an RTP-Info URL names the track of this URI and control (servers give the
    // whole URL, or the control alone).
    static bool names_track(const std::string& url, const std::string& track_uri, const std::string& control);

private:
    void connect_link();
    void send_request(const char* method, const std::string& uri, const char* transport = nullptr, bool with_session = false,
                      bool range = false);
    bool parse_www_authenticate(const httpp::response_header& h);
    std::string add_authorization(const char* method, const std::string& uri);
    void enter_play();
    void enter_playing();
    void to_idle(int32_t code, int site);
    void send_receiver_report();
    void read_rtp_info(const httpp::response_header& h);

    bt::callback_target<media_listener> listener_;
    bt::mutex lock_;
    int state_ = kIdle;
    int32_t last_code_ = 0;
    int last_site_ = 0;
    uint32_t last_activity_ = 0;
    uint32_t last_media_ = 0;
    bool notify_ = true;
    std::string uri_, base_, host_, user_, password_;
    std::string credential_host_;
    int32_t port_ = 554;
    uint32_t timeout_ = 5000;
    net::comm_link* link_ = nullptr;
    rtsp_parse parser_;
    sdp_info description_;
    stream_timing timing_;  // the tracks' times on one line; under the lock
    std::string session_id_;
    uint32_t cseq_ = 2;
    std::set<std::string> public_;
    int32_t start_ = 0;
    int auth_ = 0;  // 0 none, 1 Basic, 2 Digest
    std::string realm_, nonce_, opaque_;
    std::string video_transport_, audio_transport_;
    int channels_[4] = {0, 1, 2, 3};
    uint32_t ssrc_;
};

// Process-wide marker of the media layer.
class media_sys {};

}  // namespace media
}  // namespace onvif_sdk
