#include "onvif_sdk/media/stream_timing.h"

#include <limits>

namespace onvif_sdk {
namespace media {

namespace {

// Rounds towards minus infinity, so a frame just before the line's 0 is at -1 ms, not 0.
int64_t floor_div(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

using wide = __int128;

int64_t saturate(wide v)
{
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    return v < lo ? lo : v > hi ? hi : static_cast<int64_t>(v);
}

// |ticks| stays below 2^65 (two positions apart) and the rate is at least 1000, so the
// product fits 128 bits with room.
wide ticks_to_us(wide ticks, uint32_t rate)
{
    return ticks * 1000000 / rate;
}

}  // namespace

void stream_timing::reset()
{
    *this = stream_timing{};
}

bool stream_timing::plausible_rate(int track, uint32_t rate)
{
    if (track == kVideo) return rate >= 1000 && rate <= 1000000;
    if (track == kAudio) return rate >= 1000 && rate <= 192000;
    return false;
}

void stream_timing::set_rates(uint32_t video_rate, uint32_t audio_rate)
{
    tracks_[kVideo].rate = plausible_rate(kVideo, video_rate) ? video_rate : 0;
    tracks_[kAudio].rate = plausible_rate(kAudio, audio_rate) ? audio_rate : 0;
}

int64_t stream_timing::unwrap(track_state& t, uint32_t rtp_time, bool update)
{
    if (!t.started) {
        if (!update) return rtp_time;
        t.started = true;
        t.last = rtp_time;
        t.position = rtp_time;
        return t.position;
    }
    int64_t step = static_cast<int32_t>(rtp_time - t.last);
    const int64_t limit = int64_t(t.rate) * kBreakSeconds;
    if (update && (step > limit || step < -limit)) step = 0;
    const int64_t at = t.position + step;
    if (update) {
        t.last = rtp_time;
        t.position = at;
    }
    return at;
}

void stream_timing::on_rtp_info(int track, uint32_t rtp_time)
{
    if (!timed(track)) return;
    track_state& t = tracks_[track];
    // Before the track's first packet: its unwrapping starts here, so a wrap between the two
    // is carried.
    t.info = unwrap(t, rtp_time, !t.started);
    t.have_info = true;
    const tie_t tie = best_tie();
    if (tie != tie_) {
        tie_ = tie;
        if (started_) retie(leader_);
    }
}

void stream_timing::on_sender_report(int track, uint64_t ntp, uint32_t rtp_time)
{
    if (!timed(track)) return;
    track_state& t = tracks_[track];
    t.report_rtp = unwrap(t, rtp_time, !t.started);
    const int64_t seconds = static_cast<int64_t>(ntp >> 32);
    const int64_t fraction_us = static_cast<int64_t>(((ntp & 0xFFFFFFFFu) * 1000000u) >> 32);
    t.report_us = seconds * 1000000 + fraction_us;
    t.have_report = true;
    const bool was_tied = tie_ == kTieReports;
    tie_ = best_tie();
    if (!started_ || tie_ != kTieReports) return;
    // Every report may move a track on the line (a clock that drifts, a new tie, or only the
    // sender's own jitter). The first tie by the reports keeps the track that came first; once
    // tied, the pictures stay and the sound takes the move.
    const bool pictures_stay = was_tied && tracks_[kVideo].have_frame;
    retie(pictures_stay ? static_cast<int>(kVideo) : leader_);
}

stream_timing::tie_t stream_timing::best_tie() const
{
    bool reports = true, infos = true, any = false;
    for (const track_state& t : tracks_) {
        if (!t.rate) continue;
        any = true;
        reports = reports && t.have_report;
        infos = infos && t.have_info;
    }
    if (!any) return kTieFirst;
    if (reports) return kTieReports;
    if (infos) return kTieRtpInfo;
    return kTieFirst;
}

int64_t stream_timing::instant_us(int track, int64_t rtp) const
{
    const track_state& t = tracks_[track];
    switch (tie_) {
    case kTieReports:
        return saturate(wide(t.report_us) + ticks_to_us(wide(rtp) - t.report_rtp, t.rate));
    case kTieRtpInfo:
        return saturate(ticks_to_us(wide(rtp) - t.info, t.rate));
    case kTieFirst:
    default:
        return saturate(ticks_to_us(wide(rtp) - t.first, t.rate));
    }
}

void stream_timing::retie(int anchor)
{
    const track_state& t = tracks_[anchor];
    origin_us_ = saturate(wide(instant_us(anchor, t.frame_rtp)) - t.frame_line_us);
}

int64_t stream_timing::frame_ms(int track, uint32_t rtp_time)
{
    if (!timed(track)) return rtp_time;
    track_state& t = tracks_[track];
    const int64_t rtp = unwrap(t, rtp_time, true);
    if (!t.have_first) {
        t.have_first = true;
        t.first = rtp;
    }
    if (!started_) {
        started_ = true;
        leader_ = track;
        tie_ = best_tie();
        origin_us_ = instant_us(track, rtp);
    }
    const int64_t line_us = saturate(wide(instant_us(track, rtp)) - origin_us_);
    t.have_frame = true;
    t.frame_rtp = rtp;
    t.frame_line_us = line_us;
    return floor_div(line_us, 1000);
}

}  // namespace media
}  // namespace onvif_sdk
