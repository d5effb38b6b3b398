#pragma once
// The recordings a device (typically a recorder) holds for one channel, and the RTSP address
// to replay one of them from a given moment: the Search service (FindRecordings and its result
// rounds, ended with EndSearch) and the Replay service (GetReplayUri).
//
// A recording belongs to channel n (from 0) when the first number in its token is n + 1.
//
// Public surface for the playback stream: find_recordings, get_replay_uri, reset,
// set_debug_log.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace onvif_sdk {

class device_operator;

struct recording_span {
    int32_t status = 0;     // the device's RecordingStatus value
    int32_t reserved = 0;
    int64_t from = 0;       // the video track's DataFrom, seconds since 1970 UTC
    int64_t to = 0;         // its DataTo
};

struct replay_target {
    std::string uri;        // host replaced by the device's own
    int32_t offset = 0;     // seconds from the track's start to the wanted start
    int64_t from = 0;
    int64_t to = 0;
};

class recording_operator {
public:
    // A device that keeps answering "still searching" is asked this many times at most.
    static constexpr int32_t max_search_rounds = 32;

    explicit recording_operator(device_operator& device) : device_(device) {}

    // 0 with a copy of the service address taken under the operator's lock (a logout may
    // clear the cached one while a search runs).
    int32_t ensure_search_address(std::string& address);
    int32_t ensure_replay_address(std::string& address);
    void reset();

    // Always 0; what was found, at most max_matches, is appended to out (nothing on failure).
    int32_t find_recordings(int32_t channel, int64_t start, int64_t end, int32_t max_matches, int32_t wait_seconds,
                            std::vector<recording_span>& out);
    // 0 with the address to replay from `start`, 1 otherwise.
    int32_t get_replay_uri(int32_t channel, int64_t start, int64_t end, replay_target& out);

    // The channel of a recording token: its first number minus 1 (-1 without a digit).
    static int32_t channel_of_recording(const std::string& token);

    // A file the search and replay steps are appended to; empty (the default) writes nothing.
    static void set_debug_log(const std::string& path);

private:
    struct search_hit;
    // Runs FindRecordings and its result rounds, calling visit for each reply's list until it
    // answers true, the search completes or the rounds run out; EndSearch closes it.
    template <class Visit>
    int32_t run_search(const std::string& address, const std::string& filter, int32_t max_matches, int32_t wait_seconds,
                       Visit visit);

    device_operator& device_;
    std::mutex address_lock_;
    bool search_address_known = false;
    std::string search_address;
    bool replay_address_known = false;
    std::string replay_address;
};

}  // namespace onvif_sdk
