#pragma once
// Puts the tracks of one RTSP stream on one time line of 64-bit milliseconds, from the
// stream's own timing. Each track's 32-bit RTP time is carried on past its wrap. The tracks
// are tied together, best first, by the RTCP sender reports once every track has one (the NTP
// time of an RTP time, RFC 3550 6.4.1), by the PLAY answer's RTP-Info (each track's RTP time at
// the play range's start, RFC 2326 12.33), or else by taking the tracks' first RTP times as one
// instant. A live camera's tracks start at random RTP times and a client joins in the middle
// of them, so nothing else relates them.
//
// The line follows the track that delivered first: its times never jump. The other track is
// placed on it and moves when a better tie comes (its first sender report, say). The line's 0
// is the first frame's instant; the other track's frames may lie before it (negative times).
#include <cstdint>

namespace onvif_sdk {
namespace media {

class stream_timing {
public:
    enum track_t { kVideo = 0, kAudio = 1, kTracks = 2 };
    enum tie_t { kTieFirst = 0, kTieRtpInfo = 1, kTieReports = 2 };

    // Forgets everything: a new session, or a return to idle.
    void reset();
    // The RTP clock rate of each track (from the description); 0 for a track the stream does
    // not have. A track without a rate is not timed and not waited for.
    void set_rates(uint32_t video_rate, uint32_t audio_rate);
    // The RTP time of a track at the play range's start (RTP-Info "rtptime").
    void on_rtp_info(int track, uint32_t rtp_time);
    // A sender report of a track: the NTP time (seconds above, fraction below) of an RTP time.
    void on_sender_report(int track, uint64_t ntp, uint32_t rtp_time);
    // The time of a frame of the track with this RTP time, on the stream's line, in ms.
    int64_t frame_ms(int track, uint32_t rtp_time);
    // What ties the tracks together now.
    tie_t tie() const { return tie_; }
    bool timed(int track) const { return track >= 0 && track < kTracks && tracks_[track].rate != 0; }

private:
    struct track_state {
        uint32_t rate = 0;
        bool started = false;  // the unwrapping has a value
        uint32_t last = 0;     // the last RTP time unwrapped
        int64_t position = 0;  // the last RTP time, carried past its wraps
        bool have_first = false;
        int64_t first = 0;     // the first frame's RTP time
        bool have_info = false;
        int64_t info = 0;      // RTP-Info's time
        bool have_report = false;
        int64_t report_rtp = 0;
        int64_t report_us = 0;  // its NTP time in microseconds
    };

    // The RTP time nearest the track's last one that has these low 32 bits; with update, it
    // also becomes the track's last one.
    static int64_t unwrap(track_state& t, uint32_t rtp_time, bool update);
    // The instant of an RTP time of the track under the current tie, in microseconds.
    int64_t instant_us(int track, int64_t rtp) const;
    tie_t best_tie() const;
    // A change of the tie or of a track's report: the line is put back under the leading
    // track's last frame, so that track's times go on without a jump.
    void retie();

    track_state tracks_[kTracks];
    tie_t tie_ = kTieFirst;
    bool started_ = false;   // a frame came: the origin and the leader are set
    int leader_ = kVideo;
    int64_t origin_us_ = 0;  // the instant of the line's 0
    int64_t leader_rtp_ = 0; // the leading track's last frame, and its time on the line
    int64_t leader_ms_ = 0;
};

}  // namespace media
}  // namespace onvif_sdk
