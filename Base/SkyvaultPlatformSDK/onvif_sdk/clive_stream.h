#pragma once
// One live stream of one channel of an ONVIF device: it asks the device for the stream address
// of the channel's n-th media profile on a task-pool worker, opens an RTSP session on it and
// hands every video frame to its owner. With stream number kPlayback it is the channel's
// playback instead: the address comes from the Replay service for the wanted span, and PLAY
// asks for the offset of the wanted start within the recording. Status: 0 not wanted, 1 connecting, 2 playing,
// 3 failed or stalled; each change reaches the owner outside the stream's lock.
#include <cstdint>
#include <mutex>
#include <string>

#include "bt/refer.h"
#include "bt/timer.h"
#include "onvif_sdk/media/media_session.h"

namespace onvif_sdk {

class cdevice;
class timer_relay;

// The frame description handed to a device listener: the pieces of one frame, in order.
struct frame_desc {
    static constexpr int kMaxPieces = 4;
    int32_t count = 0;
    const uint8_t* data[kMaxPieces] = {};
    uint32_t length[kMaxPieces] = {};
    int32_t codec = 0;          // 0 H.264, 4 H.265 (rtsp payload name mapped)
    int32_t key = 0;
    uint32_t width = 0, height = 0;
    uint32_t timestamp = 0;     // ms
    uint32_t sequence = 0;      // a snapshot's attempt number
};

class stream_owner {
public:
    virtual ~stream_owner() = default;
    virtual void on_stream_state(int32_t channel, int32_t stream, int32_t old_status, int32_t new_status,
                                 int32_t error) = 0;
    virtual void on_stream_frame(int32_t channel, int32_t stream, const frame_desc& frame) = 0;
};

// The media profile token of (channel, stream) by the device's channel table; empty when
// there is none.
std::string profile_for(const cdevice& device, int32_t channel, int32_t stream);

class clive_stream : public bt::tow_refer, public media::media_listener, public bt::timer_listener {
public:
    static constexpr uint32_t kOpenTimeoutMs = 10000;
    // The health watch: every second while a session is open. A playing stream silent for
    // longer than kStallMs is stalled (status 3, code 7), or, while the device's fast
    // disconnect is on, stopped (status 3, code 4).
    static constexpr int32_t kHealthTimer = 4;
    static constexpr uint32_t kHealthMs = 1000;
    static constexpr uint32_t kStallMs = 2500;
    static constexpr int32_t kPlayback = 100;
    // owner_keep: a reference on the owner's memory, held for the stream's life.
    clive_stream(cdevice& device, stream_owner* owner, bt::refer* owner_keep, int32_t channel, int32_t stream);
    ~clive_stream() override;

    // 0 started (or already wanted); 1 when the device's login is not wanted.
    int32_t start();
    // The playback's span (seconds since 1970, UTC), used by the next start.
    void set_range(int64_t start, int64_t end);
    void stop();
    int32_t status() const;
    int32_t error() const;
    bool wanted() const;
    bool has_profile() const;
    // Asks the device for a key frame; 0 posted, 1 not playing.
    int32_t refresh();

    void last_release() override { stop(); }

    void on_connect(int32_t result, intptr_t user_value) override;
    void on_disconnect(int32_t code, intptr_t user_value) override;
    void on_video_frame(media::video_frame_info* info, const uint8_t* data, size_t length, intptr_t user_value) override;
    void on_audio_frame(media::audio_frame_info*, const uint8_t*, size_t, intptr_t) override {}
    void on_timer(int32_t id, intptr_t user_value) override;

private:
    void run_open(uint32_t generation);
    // Sets the status under the lock; tells the owner outside it when it changed.
    void change(int32_t status, int32_t error, uint32_t generation);

    cdevice& device_;
    stream_owner* owner_;
    bt::refer* owner_keep_;
    const int32_t channel_;
    const int32_t stream_;
    mutable std::mutex lock_;
    int32_t status_ = 0;
    int32_t error_ = 0;
    bool wanted_ = false;
    uint32_t generation_ = 0;       // each start/stop moves it; stale results are dropped
    media::media_session* session_ = nullptr;
    std::string token_;
    int64_t range_start_ = 0;
    int64_t range_end_ = 0;
    uint32_t last_media_tick_ = 0;   // the SDK tick of the last frame, or of the connect
    timer_relay* relay_;
};

}  // namespace onvif_sdk
