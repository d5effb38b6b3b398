#pragma once
// Shared pieces of the RTSP tests: media files made by ffmpeg once per test program, an owner
// that records what a session delivers, and framemd5 of a file.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "onvif_sdk/media/media_session.h"
#include "support/peer_process.h"

namespace skyvault_test {

// Directory of the media files (v264.mkv, v265.mkv: 320x240, 25 fps, 2 s, GOP 10, AAC audio).
const std::string& media_dir();
std::string run_command(const std::string& cmd);
std::vector<std::string> framemd5(const std::string& file, size_t limit);

struct recorded_frame {
    std::vector<uint8_t> bytes;
    int64_t timestamp;  // ms, as the SDK delivers it
    bool key;
    bool dropped;
};

struct session_owner : onvif_sdk::media::media_listener {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> connects, disconnects;
    std::vector<recorded_frame> events;  // delivered and dropped frames in order
    size_t delivered = 0;
    int audio = 0;
    uint32_t first_width = 0, first_height = 0;

    void on_connect(int32_t r, intptr_t) override;
    void on_disconnect(int32_t c, intptr_t) override;
    void on_video_frame(onvif_sdk::media::video_frame_info* info, const uint8_t* d, size_t n, intptr_t) override;
    void on_audio_frame(onvif_sdk::media::audio_frame_info*, const uint8_t*, size_t, intptr_t) override;
    void on_video_drop(onvif_sdk::media::video_frame_info* info, intptr_t) override;
    template <class P>
    void wait(P pred)
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, pred);
    }
    // Writes the delivered frames as one Annex B file.
    void write_frames(const std::string& path);
};

// Collects a peer's output lines on a thread of its own.
class line_collector {
public:
    explicit line_collector(peer_process& p);
    ~line_collector();
    // Waits for a line starting with prefix (the n-th one) and returns it.
    std::string wait_for(const std::string& prefix, int nth = 1);
    std::vector<std::string> lines();
    int count(const std::string& prefix);

private:
    peer_process& p_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    bool done_ = false;
    std::thread t_;
};

}  // namespace skyvault_test
