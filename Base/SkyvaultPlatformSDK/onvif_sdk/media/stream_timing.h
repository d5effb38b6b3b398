#pragma once
// Puts the tracks of one RTSP stream on one time line of 64-bit milliseconds, from the
// stream's own timing. Each track's 32-bit RTP time is carried on past its wrap. The tracks
// are tied together, best first, by the RTCP sender reports once every track has one (the NTP
// time of an RTP time, RFC 3550 6.4.1), by the PLAY answer's RTP-Info (each track's RTP time at
// the play range's start, RFC 2326 12.33), or else by taking the tracks' first RTP times as one
// instant. A live camera's tracks start at random RTP times and a client joins in the middle
// of them, so nothing else relates them.
//
// Until the sender reports tie the tracks, the line follows the track that delivered first:
// its times never jump, and the other track is placed on it and moves when a better tie comes
// (its first sender report, say). From then on the line follows the pictures. A live sender's
// reports are not exact (it reads its media clock and its wall clock apart, and on a busy
// machine they lie milliseconds apart), so every later report moves one track by a few ms:
// that must be the sound, which the player plays on without a seam and its drift correction
// absorbs, never the pictures, where it would show as one picture off its pace. The line's 0
// is the first frame's instant; the other track's frames may lie before it (negative times).
//
// A camera's description and packets are outside input. Only plausible clock rates are taken
// (video 1 kHz to 1 MHz, which holds the usual 90 kHz; sound 1 kHz to 192 kHz); a track with
// any other rate is left untimed. A step of a track's RTP time of more than kBreakSeconds of its
// clock, forwards or back, is no frame period but a break (a restarted or hostile sender): the
// track is anchored again at its last frame's place on the line, so no sequence of packets
// moves the line by more than kBreakSeconds a frame. Every instant is worked out in 128 bits
// and saturated before it is cut to 64.
#include <cstdint>

namespace onvif_sdk {
namespace media {

class stream_timing {
public:
    enum track_t { kVideo = 0, kAudio = 1, kTracks = 2 };
    enum tie_t { kTieFirst = 0, kTieRtpInfo = 1, kTieReports = 2 };
    static constexpr uint32_t kBreakSeconds = 10;

    // Whether a clock rate from a description can time the track (video or audio).
    static bool plausible_rate(int track, uint32_t rate);

    // Forgets everything: a new session, or a return to idle.
    void reset();
    // The RTP clock rate of each track (from the description); 0 for a track the stream does
    // not have. A track without a plausible rate is not timed and not waited for.
    void set_rates(uint32_t video_rate, uint32_t audio_rate);
    // The RTP time of a track at the play range's start (RTP-Info "rtptime").
    void on_rtp_info(int track, uint32_t rtp_time);
    // A sender report of a track: the NTP time (seconds above, fraction below) of an RTP time.
    void on_sender_report(int track, uint64_t ntp, uint32_t rtp_time);
    // The time of a frame of the track with this RTP time, on the stream's line, in ms. An
    // untimed track's RTP time is handed back as it came.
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
        bool have_frame = false;
        int64_t frame_rtp = 0;     // the last frame's RTP time, and its time on the line in
        int64_t frame_line_us = 0; // microseconds (not cut to the ms, so a re-tie loses nothing)
    };

    // The RTP time nearest the track's last one that has these low 32 bits; with update, it
    // also becomes the track's last one, and a break (see above) leaves the position where it
    // was, so the frame is anchored at its predecessor's place.
    static int64_t unwrap(track_state& t, uint32_t rtp_time, bool update);
    // The instant of an RTP time of the track under the current tie, in microseconds.
    int64_t instant_us(int track, int64_t rtp) const;
    tie_t best_tie() const;
    // A change of the tie or of a track's report: the line is put back under the anchor
    // track's last frame, so that track's times go on without a jump.
    void retie(int anchor);

    track_state tracks_[kTracks];
    tie_t tie_ = kTieFirst;
    bool started_ = false;   // a frame came: the origin and the leader are set
    int leader_ = kVideo;
    int64_t origin_us_ = 0;  // the instant of the line's 0
};

}  // namespace media
}  // namespace onvif_sdk
