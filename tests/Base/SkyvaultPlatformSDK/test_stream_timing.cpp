// The tracks of an RTSP stream on one time line: a simulated live camera whose two RTP clocks
// start anywhere (and wrap), whose pictures come at 15, 25 or 30 a second, whose sound starts
// before or after its pictures, with or without RTP-Info, and whose sender reports arrive late
// or lie a little off.
// Each frame's time on the line is compared with the instant the camera took it.
#include "onvif_sdk/media/media_session.h"
#include "onvif_sdk/media/sdp.h"
#include "onvif_sdk/media/stream_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using onvif_sdk::media::stream_timing;

struct TimingCase {
    const char* name;
    uint32_t video_rtp0;     // each track's RTP time at the camera's instant 0
    uint32_t audio_rtp0;
    int fps;
    int64_t video_from_ms;   // the first picture the client gets, and the first sound
    int64_t audio_from_ms;
    bool rtp_info;           // the PLAY answer ties the tracks at instant 0
    int64_t reports_at_ms;   // both tracks' first sender reports (then every 5 s)
    bool exact_before_reports;  // the tie before the reports is the truth
};

constexpr uint32_t kVideoRate = 90000;
constexpr uint32_t kAudioRate = 8000;
constexpr int64_t kRunMs = 12000;
constexpr uint64_t kNtpAtZero = 0xE8000000ull << 32;  // some NTP second

uint32_t rtp_at(uint32_t rtp0, uint32_t rate, int64_t ms)
{
    return rtp0 + static_cast<uint32_t>(static_cast<uint64_t>(ms) * rate / 1000);
}

uint64_t ntp_at(int64_t ms)
{
    return kNtpAtZero + (static_cast<uint64_t>(ms / 1000) << 32) +
           ((static_cast<uint64_t>(ms % 1000) << 32) / 1000);
}

struct Frame {
    int64_t instant;  // the camera's ms
    int track;
};

class StreamTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(StreamTiming, EveryFrameLiesOnTheLineWhereTheCameraTookIt)
{
    const TimingCase& c = GetParam();
    // The events in the order a client gets them: pictures, 20 ms sound packets, reports.
    std::vector<Frame> frames;
    for (int64_t n = 0;; ++n) {
        const int64_t ms = n * 1000 / c.fps;
        if (ms >= kRunMs) break;
        if (ms >= c.video_from_ms) frames.push_back({ms, stream_timing::kVideo});
    }
    for (int64_t ms = c.audio_from_ms; ms < kRunMs; ms += 20) frames.push_back({ms, stream_timing::kAudio});
    std::stable_sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.instant < b.instant; });

    stream_timing timing;
    timing.set_rates(kVideoRate, kAudioRate);
    if (c.rtp_info) {
        timing.on_rtp_info(stream_timing::kVideo, c.video_rtp0);
        timing.on_rtp_info(stream_timing::kAudio, c.audio_rtp0);
    }
    int64_t next_report = c.reports_at_ms;
    bool reported = false;
    bool have_offset = false;
    int64_t offset = 0;  // line ms minus the camera's instant, from the first frame after the tie
    int64_t worst_after = 0;
    int64_t leader_first_line = 0, leader_first_instant = 0;
    int leader = -1;
    std::vector<int64_t> video_steps;
    int64_t last_video = INT64_MIN;
    for (const Frame& f : frames) {
        while (f.instant >= next_report) {
            // The video's report a little before the audio's, as a server sends them apart.
            timing.on_sender_report(stream_timing::kVideo, ntp_at(next_report), rtp_at(c.video_rtp0, kVideoRate, next_report));
            timing.on_sender_report(stream_timing::kAudio, ntp_at(next_report + 7),
                                    rtp_at(c.audio_rtp0, kAudioRate, next_report + 7));
            next_report += 5000;
            reported = true;
        }
        const uint32_t rtp = f.track == stream_timing::kVideo ? rtp_at(c.video_rtp0, kVideoRate, f.instant)
                                                               : rtp_at(c.audio_rtp0, kAudioRate, f.instant);
        const int64_t ms = timing.frame_ms(f.track, rtp);
        if (leader < 0) {
            leader = f.track;
            leader_first_line = ms;
            leader_first_instant = f.instant;
        }
        // The track that came first runs on without a jump, whatever tie comes.
        if (f.track == leader) {
            EXPECT_NEAR(ms - leader_first_line, f.instant - leader_first_instant, 1) << "leader at " << f.instant;
        }
        const bool tied = reported || c.exact_before_reports;
        if (f.track == stream_timing::kVideo) {
            // A picture that the reports moved (the first tie was not the truth) steps once.
            if (last_video != INT64_MIN && tied) video_steps.push_back(ms - last_video);
            last_video = tied ? ms : INT64_MIN;
        }
        if (tied) {
            if (!have_offset) {
                have_offset = true;
                offset = ms - f.instant;
            }
            worst_after = std::max(worst_after, std::abs(ms - f.instant - offset));
        }
    }
    EXPECT_EQ(timing.tie(), stream_timing::kTieReports);
    // Once tied by the reports (or by RTP-Info from the start), sound and pictures are where the
    // camera took them, to the millisecond the line counts in.
    EXPECT_LE(worst_after, 1);
    // Pictures step by the camera's own frame period, never by a fixed 40 ms.
    const int64_t period = 1000 / c.fps;
    for (int64_t step : video_steps) {
        EXPECT_GE(step, period - 1);
        EXPECT_LE(step, period + 1);
    }
}

const TimingCase kCases[] = {
    // name, video rtp0, audio rtp0, fps, first picture, first sound, RTP-Info, reports at, exact before
    {"pictures_at_25", 1000, 2000, 25, 0, 0, true, 2500, true},
    {"pictures_at_30", 1000, 2000, 30, 0, 0, true, 2500, true},
    {"pictures_at_15", 1000, 2000, 15, 0, 0, true, 2500, true},
    {"joined_in_the_middle_of_a_picture_group", 0x12345678, 0x9ABCDEF0, 25, 3370, 3310, true, 4800, true},
    {"sound_800ms_before_the_pictures", 5000, 7000, 25, 800, 0, true, 2500, true},
    {"sound_800ms_after_the_pictures", 5000, 7000, 25, 0, 800, true, 2500, true},
    {"clocks_far_apart", 0x00000010, 0xC0000000, 30, 0, 0, true, 2500, true},
    {"video_clock_wraps", 0xFFFC0000, 0x40000000, 25, 0, 0, true, 2500, true},
    {"audio_clock_wraps", 0x10000000, 0xFFFFE000, 25, 0, 0, true, 2500, true},
    // Without RTP-Info the first frames are one instant until the reports tie the tracks.
    {"no_rtp_info_first_frames_together", 0x0BADF00D, 0xFEEDFACE, 25, 0, 0, false, 2500, true},
    {"no_rtp_info_sound_first", 0x0BADF00D, 0xFFFFF000, 30, 800, 0, false, 2500, false},
    {"no_rtp_info_joined_late", 0xFFFF0000, 0x00001000, 15, 3370, 3310, false, 6000, false},
};

INSTANTIATE_TEST_SUITE_P(Cameras, StreamTiming, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TimingCase>& i) { return std::string(i.param.name); });

// Before any tie but the first frames, each track starts where the other did: the first
// picture and the first sound are one instant.
TEST(StreamTimingTie, WithoutRtpInfoTheFirstFramesAreOneInstant)
{
    stream_timing t;
    t.set_rates(kVideoRate, kAudioRate);
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, 123456), 0);
    EXPECT_EQ(t.frame_ms(stream_timing::kAudio, 999), 0);
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, 123456 + 9000), 100);
    EXPECT_EQ(t.frame_ms(stream_timing::kAudio, 999 + 800), 100);
    EXPECT_EQ(t.tie(), stream_timing::kTieFirst);
}

// RTP-Info of one track alone ties nothing; a stream without sound needs only its own.
TEST(StreamTimingTie, RtpInfoTiesOnlyWhenEveryTrackHasIt)
{
    stream_timing both;
    both.set_rates(kVideoRate, kAudioRate);
    both.on_rtp_info(stream_timing::kVideo, 90000);
    EXPECT_EQ(both.tie(), stream_timing::kTieFirst);
    both.on_rtp_info(stream_timing::kAudio, 8000);
    EXPECT_EQ(both.tie(), stream_timing::kTieRtpInfo);

    stream_timing video_only;
    video_only.set_rates(kVideoRate, 0);
    video_only.on_rtp_info(stream_timing::kVideo, 90000);
    EXPECT_EQ(video_only.tie(), stream_timing::kTieRtpInfo);
    EXPECT_FALSE(video_only.timed(stream_timing::kAudio));
}

// The line's times are 64-bit: a video clock that wraps twice still counts on.
TEST(StreamTimingTie, TimesGoOnPastTheWrapOfTheRtpClock)
{
    stream_timing t;
    t.set_rates(kVideoRate, 0);
    uint32_t rtp = 0xFFFFFF00u;
    int64_t last = t.frame_ms(stream_timing::kVideo, rtp);
    // 2^33 ticks at 90 kHz are about 26.5 hours; steps of 10 s.
    for (int i = 0; i < 9600; ++i) {
        rtp += 900000;
        const int64_t ms = t.frame_ms(stream_timing::kVideo, rtp);
        ASSERT_EQ(ms - last, 10000) << i;
        last = ms;
    }
    EXPECT_EQ(last - t.frame_ms(stream_timing::kVideo, 0xFFFFFF00u + 9600u * 900000u), 0);
    EXPECT_EQ(last, int64_t(9600) * 10000);
}

// A live sender reads its media clock and its wall clock for a report apart; on a busy machine
// a later report of one track can lie milliseconds off the first ones. Under load the first
// sound may also come before the first picture. Once the reports tie the tracks, such a report
// moves the sound, never the pictures: each picture steps by its own RTP difference. The
// clocks wrap during the stream, as in the live camera case that showed it.
struct JitterCase {
    const char* name;
    bool sound_first;        // the first sound comes before the first picture
    int jittered_track;      // the track whose second report is off
    int64_t jitter_ms;       // by this much of its NTP time
};

class StreamTimingJitter : public ::testing::TestWithParam<JitterCase> {};

TEST_P(StreamTimingJitter, ALaterReportNeverMovesThePictures)
{
    const JitterCase& c = GetParam();
    constexpr uint32_t kVideoRtp0 = 0xFFFBE0F0u;  // 2^32 - 3 s at 90 kHz: wraps 3 s in
    constexpr uint32_t kAudioRtp0 = 0xFFFF8300u;  // 2^32 - 4 s at 8 kHz: wraps 4 s in
    constexpr int64_t kFirstReportsMs = 2500, kSecondReportMs = 7500, kRun = 10000;
    constexpr uint32_t kTicksPerPicture = kVideoRate / 30;
    constexpr uint32_t kTicksPerSound = kAudioRate / 50;  // 20 ms packets

    struct Event {
        int64_t instant_us;
        int track;  // kVideo, kAudio; -1 and -2: the first and the second reports
        int64_t n;  // the frame's number in its track
    };
    std::vector<Event> events;
    const int64_t video_from_us = c.sound_first ? 60000 : 0;
    const int64_t audio_from_us = c.sound_first ? 0 : 60000;
    for (int64_t n = 0; n * 1000000 / 30 < kRun * 1000; ++n)
        if (n * 1000000 / 30 >= video_from_us) events.push_back({n * 1000000 / 30, stream_timing::kVideo, n});
    for (int64_t us = audio_from_us; us < kRun * 1000; us += 20000)
        events.push_back({us, stream_timing::kAudio, us / 20000});
    events.push_back({kFirstReportsMs * 1000, -1, 0});
    events.push_back({kSecondReportMs * 1000, -2, 0});
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.instant_us < b.instant_us; });

    stream_timing timing;
    timing.set_rates(kVideoRate, kAudioRate);
    timing.on_rtp_info(stream_timing::kVideo, kVideoRtp0);
    timing.on_rtp_info(stream_timing::kAudio, kAudioRtp0);
    bool tied = false, moved = false;
    int64_t first_picture_ms = 0, first_picture_us = 0;
    bool have_first_picture = false;
    int64_t last_picture_ms = 0, last_picture_us = 0;
    int64_t sound_before = 0, sound_after = 0;  // sound's line less its instant, around the move
    bool have_sound_before = false, have_sound_after = false;
    size_t judged = 0;
    for (const Event& e : events) {
        if (e.track < 0) {
            const int64_t ms = e.instant_us / 1000;
            const int64_t video_ntp_ms = ms + (e.track == -2 && c.jittered_track == stream_timing::kVideo ? c.jitter_ms : 0);
            const int64_t audio_ntp_ms = ms + 7 + (e.track == -2 && c.jittered_track == stream_timing::kAudio ? c.jitter_ms : 0);
            timing.on_sender_report(stream_timing::kVideo, ntp_at(video_ntp_ms), rtp_at(kVideoRtp0, kVideoRate, ms));
            timing.on_sender_report(stream_timing::kAudio, ntp_at(audio_ntp_ms), rtp_at(kAudioRtp0, kAudioRate, ms + 7));
            ASSERT_EQ(timing.tie(), stream_timing::kTieReports);
            tied = true;
            moved = moved || e.track == -2;
            continue;
        }
        if (e.track == stream_timing::kAudio) {
            const uint32_t rtp = kAudioRtp0 + static_cast<uint32_t>(e.n) * kTicksPerSound;
            const int64_t off = timing.frame_ms(stream_timing::kAudio, rtp) - e.instant_us / 1000;
            if (tied && !moved && !have_sound_before) {
                have_sound_before = true;
                sound_before = off;
            }
            if (moved) {
                have_sound_after = true;
                sound_after = off;
            }
            continue;
        }
        const uint32_t rtp = kVideoRtp0 + static_cast<uint32_t>(e.n) * kTicksPerPicture;
        const int64_t ms = timing.frame_ms(stream_timing::kVideo, rtp);
        if (tied) {
            if (!have_first_picture) {
                have_first_picture = true;
                first_picture_ms = ms;
                first_picture_us = e.instant_us;
            } else {
                // From the reports' tie on: by the RTP difference, to the ms the line counts in,
                // from one picture to the next and over the whole run.
                const double step = static_cast<double>(ms - last_picture_ms);
                EXPECT_NEAR(step, (e.instant_us - last_picture_us) / 1000.0, 1.0) << "picture at " << e.instant_us << " us";
                EXPECT_NEAR(static_cast<double>(ms - first_picture_ms), (e.instant_us - first_picture_us) / 1000.0, 1.0)
                    << "picture at " << e.instant_us << " us";
                ++judged;
            }
            last_picture_ms = ms;
            last_picture_us = e.instant_us;
        }
    }
    EXPECT_GT(judged, 200u);
    // The sound took the move: a later sound report moves it by its own error, a picture
    // report the other way.
    ASSERT_TRUE(have_sound_before && have_sound_after);
    const int64_t expected = c.jittered_track == stream_timing::kAudio ? c.jitter_ms : -c.jitter_ms;
    EXPECT_NEAR(static_cast<double>(sound_after - sound_before), static_cast<double>(expected), 1.0);
}

const JitterCase kJitterCases[] = {
    // name, sound first, the track whose second report is off, by ms
    {"sound_first_sound_report_late", true, stream_timing::kAudio, 12},
    {"sound_first_sound_report_early", true, stream_timing::kAudio, -5},
    {"sound_first_picture_report_late", true, stream_timing::kVideo, 12},
    {"pictures_first_sound_report_late", false, stream_timing::kAudio, 12},
    {"pictures_first_picture_report_late", false, stream_timing::kVideo, 12},
};

INSTANTIATE_TEST_SUITE_P(Cameras, StreamTimingJitter, ::testing::ValuesIn(kJitterCases),
                         [](const ::testing::TestParamInfo<JitterCase>& i) { return std::string(i.param.name); });

// A hostile camera's clock: the rate its description names and a step of its RTP time from
// one frame to the next, with one sender report or none. However far each step reaches, the
// stream's line moves at most a few seconds a frame and nothing overflows (the sanitizer build
// ends the test at the first signed overflow). A track whose rate no camera runs at is left
// untimed: its RTP time is handed back as it came.
struct HostileClock {
    const char* name;
    int track;
    uint32_t rate;
    uint32_t step;
    bool report;
    bool timed;  // the rate is taken
};

class StreamTimingHostileClock : public ::testing::TestWithParam<HostileClock> {};

TEST_P(StreamTimingHostileClock, TheLineMovesAtMostTenSecondsAFrame)
{
    const HostileClock& c = GetParam();
    const bool video = c.track == stream_timing::kVideo;
    const std::string sdp = std::string("v=0\r\n") +
                            (video ? "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/" : "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 L16/") +
                            std::to_string(c.rate) + "\r\na=control:trackID=1\r\n";
    onvif_sdk::media::sdp_info d;
    onvif_sdk::media::parse_sdp(sdp.c_str(), d);
    EXPECT_EQ(video ? d.video_clock : d.audio_rate, c.timed ? c.rate : 0u) << sdp;

    // The session's own path (the description's rate) and the rate handed on as it came: both
    // end at the same verdict.
    for (const bool from_description : {true, false}) {
        SCOPED_TRACE(from_description ? "rate from the description" : "rate as the camera wrote it");
        const uint32_t rate = from_description ? (video ? d.video_clock : d.audio_rate) : c.rate;
        stream_timing timing;
        timing.set_rates(video ? rate : 0, video ? 0 : rate);
        EXPECT_EQ(timing.timed(c.track), c.timed);
        constexpr int kFrames = 10000;
        uint32_t rtp = 0x00001000u;
        int64_t first = 0;
        for (int i = 0; i < kFrames; ++i, rtp += c.step) {
            if (c.report && i == 1) timing.on_sender_report(c.track, 0xE8000000ull << 32, rtp - c.step);
            const int64_t ms = timing.frame_ms(c.track, rtp);
            if (!c.timed) {
                ASSERT_EQ(ms, int64_t(rtp)) << "frame " << i;
                continue;
            }
            if (i == 0) first = ms;
            ASSERT_LE(ms - first, int64_t(i) * 10000) << "frame " << i;
            ASSERT_GE(ms - first, -int64_t(i) * 10000) << "frame " << i;
        }
    }
}

const HostileClock kHostileClocks[] = {
    // name, track, rate, step, one sender report, rate taken
    {"one_hertz_with_report", stream_timing::kVideo, 1, 0x7fffffff, true, false},
    {"three_hertz_without_report", stream_timing::kVideo, 3, 0x7fffffff, false, false},
    {"ninety_kilohertz_with_report", stream_timing::kVideo, 90000, 0x7fffffff, true, true},
    {"ninety_kilohertz_without_report", stream_timing::kVideo, 90000, 0x7fffffff, false, true},
    {"ninety_kilohertz_half_way_round", stream_timing::kVideo, 90000, 0x80000000u, true, true},
    {"ninety_kilohertz_just_past_ten_seconds", stream_timing::kVideo, 90000, 900001, false, true},
    {"one_megahertz_with_report", stream_timing::kVideo, 1000000, 0x7fffffff, true, true},
    {"fuzzed_rate", stream_timing::kVideo, 0x8f8c0000u, 0x7fffffff, true, false},
    {"past_a_megahertz", stream_timing::kVideo, 1000001, 0x7fffffff, true, false},
    {"sound_at_192_kilohertz", stream_timing::kAudio, 192000, 0x7fffffff, true, true},
    {"sound_past_192_kilohertz", stream_timing::kAudio, 192001, 0x7fffffff, true, false},
    {"sound_at_one_hertz", stream_timing::kAudio, 1, 0x7fffffff, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cameras, StreamTimingHostileClock, ::testing::ValuesIn(kHostileClocks),
                         [](const ::testing::TestParamInfo<HostileClock>& i) { return std::string(i.param.name); });

// A step of up to ten seconds of the track's clock is a frame period (a camera that sends a
// picture every few seconds); past that the track is anchored again and goes on from its last
// frame's place, at its own pace.
TEST(StreamTimingTie, AStepPastTenSecondsAnchorsTheTrackAgainAtItsLastFrame)
{
    stream_timing t;
    t.set_rates(kVideoRate, 0);
    uint32_t rtp = 5000;
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, rtp), 0);
    rtp += 10 * kVideoRate;
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, rtp), 10000);
    rtp += 3600 * kVideoRate;  // an hour on: the sender started again
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, rtp), 10000);
    rtp += 3600;
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, rtp), 10040);
    rtp -= 20 * kVideoRate;  // and back
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, rtp), 10040);
    rtp += 3600;
    EXPECT_EQ(t.frame_ms(stream_timing::kVideo, rtp), 10080);
}

}  // namespace

namespace {

using onvif_sdk::media::media_session;

// The PLAY answer's RTP-Info as servers write it: entries apart by ",", parameters by ";",
// spaces around them, a missing or broken rtptime left out, an entry without url skipped.
TEST(RtpInfo, EachTracksRtpTimeIsReadFromThePlayAnswer)
{
    const auto e = media_session::parse_rtp_info(
        "url=rtsp://127.0.0.1:8554/stream/stream=0;seq=1234;rtptime=3456789012, "
        "url=rtsp://127.0.0.1:8554/stream/stream=1;seq=5;rtptime=42,url=trackID=3;seq=9,"
        "url=trackID=4;rtptime=4294967296,seq=1;rtptime=7,url=trackID=5;rtptime=12x");
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].url, "rtsp://127.0.0.1:8554/stream/stream=0");
    EXPECT_TRUE(e[0].has_rtptime);
    EXPECT_EQ(e[0].rtptime, 3456789012u);
    EXPECT_EQ(e[1].url, "rtsp://127.0.0.1:8554/stream/stream=1");
    EXPECT_EQ(e[1].rtptime, 42u);
    EXPECT_EQ(e[2].url, "trackID=3");
    EXPECT_FALSE(e[2].has_rtptime);
    EXPECT_FALSE(e[3].has_rtptime) << "over 32 bits";
    EXPECT_FALSE(e[4].has_rtptime) << "not a number";
}

struct TrackName {
    const char* url;
    const char* control;
    bool same;
};

TEST(RtpInfo, AnEntryNamesItsTrackByTheWholeUrlOrByTheControl)
{
    const std::string base = "rtsp://127.0.0.1:8554/stream/";
    const TrackName cases[] = {
        {"rtsp://127.0.0.1:8554/stream/stream=0", "stream=0", true},
        {"rtsp://127.0.0.1:8554/stream/stream=1", "stream=0", false},
        {"stream=0", "stream=0", true},
        {"/trackID=1", "trackID=1", true},
        {"rtsp://cam/other/trackID=10", "trackID=1", false},
        {"rtsp://cam/other/trackID=1", "/trackID=1", true},
        {"rtsp://cam/x/media=trackID=1", "trackID=1", false},
        {"", "stream=0", false},
    };
    for (const TrackName& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " / " + c.control);
        EXPECT_EQ(media_session::names_track(c.url, media_session::track_uri(base, c.control), c.control), c.same);
    }
}

}  // namespace
