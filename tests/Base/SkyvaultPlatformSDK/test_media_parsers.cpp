// Session descriptions, text codecs, codec parameter readers and the RTSP/RTP parser on
// hand-made input.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "onvif_sdk/media/codec_readers.h"
#include "onvif_sdk/media/media_session.h"
#include "onvif_sdk/media/rtsp_parse.h"
#include "onvif_sdk/media/sdp.h"
#include "RequireOrSkip.h"
#include "GermanLocale.h"

namespace {

using namespace onvif_sdk::media;

TEST(Sdp, VideoAndAudioTable)
{
    const char* text =
        "v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=rtpmap:97 H265/90000\r\n"
        "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0IAHpWoKA9puAgICBA=,aM48gA==\r\n"
        "a=control:trackID=1\r\na=framerate:12.5\r\n"
        "m=audio 0 RTP/AVP 0\r\na=control:trackID=2\r\n";
    sdp_info s;
    parse_sdp(text, s);
    EXPECT_EQ(s.video_payload, 1002);
    EXPECT_EQ(s.video_codec, "H264");
    EXPECT_EQ(s.video_clock, 90000u);
    EXPECT_EQ(s.set_count, 2u);
    EXPECT_EQ(s.sets[1].length, 4u);
    EXPECT_EQ(s.video_frame_rate, 13u);
    EXPECT_EQ(s.video_control, "trackID=1");
    EXPECT_EQ(s.audio_codec, "PCMU");
    EXPECT_EQ(s.audio_rate, 8000u);
    EXPECT_EQ(s.audio_channels, 1u);
    EXPECT_EQ(s.audio_sample_bits, 16u);
}

TEST(Sdp, AacAndFramerateIgnoreLocaleAndRange)
{
    const char* de = testsupport::germanLocale();
    if (de) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        EXPECT_STREQ(probe, "1,5");  // the locale really writes a decimal comma
    }
    const char* text =
        "m=video 0 RTP/AVP 96\r\na=control:v\r\na=framerate:29.97\r\n"
        "m=audio 0 RTP/AVP 98\r\na=rtpmap:98 mpeg4-generic/16000/2\r\na=control:a\r\n";
    sdp_info s;
    parse_sdp(text, s);
    EXPECT_EQ(s.video_frame_rate, 30u);
    EXPECT_EQ(s.audio_payload, 1001);
    EXPECT_EQ(s.audio_rate, 16000u);
    EXPECT_EQ(s.audio_channels, 2u);
    sdp_info t;
    parse_sdp("m=video 0 RTP/AVP 96\r\na=framerate:1000\r\n", t);
    EXPECT_EQ(t.video_frame_rate, 0u);  // outside 0..255: not believed
    std::setlocale(LC_ALL, "C");
    REQUIRE_OR_SKIP(de, "locale de_DE.UTF-8 (localedef failed; the case ran under the C locale only)");
}

TEST(Sdp, CodecNames)
{
    EXPECT_EQ(audio_codec_from_name("G726-32"), 2);
    EXPECT_EQ(g726_rate_from_name("g726-32"), 32);
    EXPECT_EQ(g726_rate_from_name("g72"), 0);
    EXPECT_EQ(video_codec_from_name("h265"), 1003);
    EXPECT_EQ(video_codec_from_name("mp4v"), -1);
    rtp_payload_info row;
    rtp_payload_lookup(13, row);
    EXPECT_EQ(row.name[0], '\0');
}

TEST(TextCodecs, Base64Table)
{
    struct row { const char* text; const char* plain; };
    const row rows[] = {{"YWJj", "abc"}, {"YQ==", "a"}, {"YWI=", "ab"}, {"", ""}, {"dXNlcjpzZWNyZXQ=", "user:secret"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const auto bytes = base64_decode(r.text, std::strlen(r.text));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), r.plain);
        EXPECT_EQ(base64_encode(reinterpret_cast<const uint8_t*>(r.plain), std::strlen(r.plain)), r.text);
    }
    const uint8_t d[16] = {0x00, 0x01, 0xAB, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    char hex[33];
    digest_to_hex(d, hex);
    EXPECT_STREQ(hex, "0001abff000000000000000000000010");
}

TEST(TextCodecs, PackBitsRoundTripsAndLimits)
{
    std::vector<std::vector<uint8_t>> inputs = {
        {}, {1}, {1, 1}, {1, 2, 3, 3, 4}, std::vector<uint8_t>(300, 7), {0xAA, 0xAA, 0xAA, 1, 2, 2, 3}};
    std::vector<uint8_t> mixed;
    for (int i = 0; i < 140; ++i) mixed.push_back(uint8_t(i));
    inputs.push_back(mixed);
    for (auto& in : inputs) {
        std::vector<uint8_t> enc, dec;
        ASSERT_EQ(packbits_encode(in.data(), in.size(), enc), 0);
        ASSERT_EQ(packbits_decode(enc.data(), enc.size(), dec), 0);
        EXPECT_EQ(dec, in);
    }
    std::vector<uint8_t> noisy;
    for (int i = 0; i < 400; ++i) noisy.push_back(uint8_t(i * 37));
    std::vector<uint8_t> enc;
    EXPECT_EQ(packbits_encode(noisy.data(), noisy.size(), enc), -1);  // over 256 encoded bytes
    std::vector<uint8_t> bomb;
    for (int i = 0; i < 60; ++i) bomb.insert(bomb.end(), {0x81, 0x00});
    std::vector<uint8_t> dec;
    EXPECT_EQ(packbits_decode(bomb.data(), bomb.size(), dec), -1);  // over 6,336 decoded bytes
}

// Builds an H.264 SPS with the given fields (baseline unless the profile is high).
std::vector<uint8_t> sps(uint32_t profile, uint32_t w_mbs_minus1, uint32_t h_units_minus1, bool frame_only, uint32_t crop_bottom,
                         bool emulate, uint32_t level = 40, uint32_t sps_id = 0)
{
    std::vector<bool> bits;
    auto put = [&](uint32_t v, int n) { for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1); };
    auto ue = [&](uint32_t v) {
        const uint32_t x = v + 1;
        int n = 0;
        while ((x >> n) > 1) ++n;
        put(0, n);
        put(x, n + 1);
    };
    put(profile, 8);
    put(0, 8);
    put(level, 8);
    ue(sps_id);
    if (profile == 100) {
        ue(1);
        ue(0);
        ue(0);
        put(0, 1);
        put(0, 1);
    }
    ue(0);  // log2_max_frame_num_minus4
    ue(0);  // poc type 0
    ue(0);
    ue(1);  // refs
    put(0, 1);
    ue(w_mbs_minus1);
    ue(h_units_minus1);
    put(frame_only ? 1 : 0, 1);
    if (!frame_only) put(0, 1);
    put(1, 1);
    put(crop_bottom ? 1 : 0, 1);
    if (crop_bottom) {
        ue(0);
        ue(0);
        ue(0);
        ue(crop_bottom);
    }
    put(0, 1);  // vui
    put(1, 1);  // stop bit
    while (bits.size() % 8) bits.push_back(0);
    std::vector<uint8_t> out = {0x67};
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t b = 0;
        for (int k = 0; k < 8; ++k) b = uint8_t(b << 1 | bits[i + k]);
        out.push_back(b);
    }
    if (emulate) {
        // Re-insert emulation prevention as an encoder would.
        std::vector<uint8_t> e;
        int zeros = 0;
        for (uint8_t b : out) {
            if (zeros >= 2 && b <= 3) {
                e.push_back(3);
                zeros = 0;
            }
            e.push_back(b);
            zeros = b == 0 ? zeros + 1 : 0;
        }
        out = e;
    }
    return out;
}

TEST(CodecReaders, H264SizeTable)
{
    struct row { const char* name; uint32_t profile, w, h; bool frame_only; uint32_t crop; uint32_t ew, eh; };
    const row rows[] = {{"1080p baseline", 66, 119, 67, true, 4, 1920, 1080},
                        {"1080p high", 100, 119, 67, true, 4, 1920, 1080},
                        {"interlaced 576", 66, 44, 17, false, 0, 720, 576},
                        {"interlaced 1080 crops in units of 4", 100, 119, 33, false, 2, 1920, 1080}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto nal = sps(r.profile, r.w, r.h, r.frame_only, r.crop, false);
        uint32_t w = 0, h = 0;
        ASSERT_EQ(h264_sps_size(nal.data(), nal.size(), w, h), 0);
        EXPECT_EQ(w, r.ew);
        EXPECT_EQ(h, r.eh);
    }
}

TEST(CodecReaders, EmulationPreventionBeforeTheSizeFields)
{
    // Level 0 and id 255 put 00 00 01 right after the profile: an encoder writes 00 00 03 01.
    const auto nal = sps(66, 119, 67, true, 4, true, 0, 255);
    ASSERT_LT(remove_emulation_prevention(nal.data(), nal.size()).size(), nal.size());
    uint32_t w = 0, h = 0;
    ASSERT_EQ(h264_sps_size(nal.data(), nal.size(), w, h), 0);
    EXPECT_EQ(w, 1920u);
    EXPECT_EQ(h, 1080u);
}

TEST(CodecReaders, EncoderSpsWithEmulationPrevention)
{
    // An x264 SPS of a 1280x720 high-profile stream; its VUI timing holds 00 00 03 twice.
    const std::vector<uint8_t> nal = {0x67, 0x64, 0x00, 0x1f, 0xac, 0xd9, 0x40, 0x50, 0x05, 0xbb, 0x01, 0x10, 0x00,
                                      0x00, 0x03, 0x00, 0x10, 0x00, 0x00, 0x03, 0x03, 0x20, 0xf1, 0x83, 0x19, 0x60};
    uint32_t w = 0, h = 0;
    ASSERT_EQ(h264_sps_size(nal.data(), nal.size(), w, h), 0);
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 720u);
    EXPECT_EQ(remove_emulation_prevention(nal.data(), nal.size()).size(), nal.size() - 2);
    std::vector<uint8_t> frame = {0, 0, 0, 1};
    frame.insert(frame.end(), nal.begin(), nal.end());
    frame.insert(frame.end(), {0, 0, 0, 1, 0x68, 0xeb, 0xe3, 0xcb, 0x22, 0xc0});
    frame.resize(100, 0x11);
    uint32_t res = 0;
    ASSERT_EQ(video_size_from_frame(frame.data(), frame.size(), w, h, res), 0);
    EXPECT_EQ(w, 1280u);
}

TEST(CodecReaders, EmulationPreventionAndShortInput)
{
    // A large picture whose SPS bytes hold 00 00 sequences.
    const auto plain = sps(66, 0, 0, true, 0, false);
    const auto rbsp = remove_emulation_prevention(plain.data(), plain.size());
    EXPECT_EQ(rbsp, plain);
    const auto with = sps(66, 1023, 0, true, 0, true);
    uint32_t w = 0, h = 0;
    // 1024 macroblocks wide is 16384 pixels: at the limit, accepted.
    ASSERT_EQ(h264_sps_size(with.data(), with.size(), w, h), 0);
    EXPECT_EQ(w, 16384u);
    const auto wider = sps(66, 1024, 0, true, 0, true);
    EXPECT_EQ(h264_sps_size(wider.data(), wider.size(), w, h), -1);
    for (size_t n = 0; n < plain.size(); ++n) EXPECT_EQ(h264_sps_size(plain.data(), n, w, h), -1) << n;
    uint32_t fn = 99;
    const uint8_t slice[] = {0x41, 0x9A, 0x00, 0x00};
    EXPECT_EQ(h264_slice_frame_num(slice, sizeof slice, 0, fn), 0);
    EXPECT_EQ(fn, 0u);
    std::vector<uint8_t> frame(64, 0);
    EXPECT_EQ(video_size_from_frame(frame.data(), frame.size(), w, h, fn), -1);
    const uint8_t long_code[] = {0x67, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(h264_sps_size(long_code, sizeof long_code, w, h), -1);  // a code over 31 bits
}

struct collect : rtsp_parse_listener {
    std::vector<int> statuses;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> keys;
    int drops = 0;
    int reports = 0;
    void on_rtsp_response(httpp::response_header& h, const char*, size_t) override { statuses.push_back(h.status); }
    void on_video_data(video_frame_info& i, const uint8_t* d, size_t n) override
    {
        frames.emplace_back(d, d + n);
        keys.push_back(!i.non_key);
    }
    void on_audio_data(audio_frame_info&, const uint8_t*, size_t) override {}
    void on_video_drop(video_frame_info&) override { ++drops; }
    std::vector<std::tuple<int, uint64_t, uint32_t>> report_times;  // track, NTP, RTP
    void on_sender_report(int track, uint64_t ntp, uint32_t rtp_time) override
    {
        ++reports;
        report_times.emplace_back(track, ntp, rtp_time);
    }
};

std::vector<uint8_t> rtp(uint16_t seq, uint32_t ts, bool marker, const std::vector<uint8_t>& payload, int channel = 0,
                         const std::vector<uint8_t>& extension = {})
{
    std::vector<uint8_t> p = {0x80, uint8_t((marker ? 0x80 : 0) | 96), uint8_t(seq >> 8), uint8_t(seq), uint8_t(ts >> 24),
                              uint8_t(ts >> 16), uint8_t(ts >> 8), uint8_t(ts), 1, 2, 3, 4};
    if (!extension.empty()) {
        p[0] |= 0x10;
        p.insert(p.end(), extension.begin(), extension.end());
    }
    p.insert(p.end(), payload.begin(), payload.end());
    std::vector<uint8_t> f = {'$', uint8_t(channel), uint8_t(p.size() >> 8), uint8_t(p.size())};
    f.insert(f.end(), p.begin(), p.end());
    return f;
}

TEST(RtspParse, FuAStartRebuildsKeyHeaderAndLossDropsTheFrame)
{
    collect c;
    rtsp_parse parser(&c);
    std::vector<uint8_t> stream;
    auto add = [&](const std::vector<uint8_t>& f) { stream.insert(stream.end(), f.begin(), f.end()); };
    add(rtp(10, 1000, false, {0x7C, 0x85, 0xAA, 0xBB}));
    add(rtp(11, 1000, true, {0x7C, 0x45, 0xCC}));
    // Frame 2 loses its middle packet (seq 13).
    add(rtp(12, 2000, false, {0x5C, 0x81, 0x01}));
    add(rtp(14, 2000, true, {0x5C, 0x41, 0x03}));
    // Frame 3 is whole.
    add(rtp(15, 3000, true, {0x41, 0x9A, 0x05}));
    parser.parse(stream.data(), stream.size());
    ASSERT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.frames[0], (std::vector<uint8_t>{0, 0, 0, 1, 0x65, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(c.keys[0], 1);
    EXPECT_EQ(c.drops, 1);
    EXPECT_EQ(c.frames[1], (std::vector<uint8_t>{0, 0, 0, 1, 0x41, 0x9A, 0x05}));  // nothing of frame 2
}

TEST(RtspParse, SequenceWrapIsNoLossAndLonelySpsCompletesNothing)
{
    collect c;
    rtsp_parse parser(&c);
    std::vector<uint8_t> stream;
    auto add = [&](const std::vector<uint8_t>& f) { stream.insert(stream.end(), f.begin(), f.end()); };
    add(rtp(65535, 500, false, {0x67, 0x42, 0x00, 0x1E}));
    add(rtp(0, 500, true, {0x65, 0x88}));
    parser.parse(stream.data(), stream.size());
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.drops, 0);
    EXPECT_EQ(c.frames[0], (std::vector<uint8_t>{0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0, 0, 0, 1, 0x65, 0x88}));
}

TEST(RtspParse, ExtensionResponsesGarbageAndRtcpBounds)
{
    collect c;
    rtsp_parse parser(&c);
    std::string resp = "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 4\r\n\r\nv=0\n";
    std::vector<uint8_t> stream(resp.begin(), resp.end());
    const std::string junk = "xx";
    stream.insert(stream.end(), junk.begin(), junk.end());
    const auto f = rtp(1, 10, true, {0x65, 0x11}, 0, {0xBE, 0xDE, 0x00, 0x02, 1, 2, 3, 4, 5, 6, 7, 8});
    stream.insert(stream.end(), f.begin(), f.end());
    // A 6-byte RTCP frame: skipped by its own length, the next frame still parsed.
    const std::vector<uint8_t> short_rtcp = {'$', 1, 0, 2, 0x81, 0xC8};
    stream.insert(stream.end(), short_rtcp.begin(), short_rtcp.end());
    // Sender reports of the video and of the audio: their NTP and RTP times are read.
    std::vector<uint8_t> sr = {'$', 1, 0, 28, 0x80, 200, 0, 6, 1, 2, 3, 4,
                               0x83, 0xAA, 0x7E, 0x80, 0x80, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xF0};
    sr.resize(32, 0);
    stream.insert(stream.end(), sr.begin(), sr.end());
    std::vector<uint8_t> audio_sr = sr;
    audio_sr[1] = 3;
    audio_sr[23] = 0x07;
    stream.insert(stream.end(), audio_sr.begin(), audio_sr.end());
    const auto g = rtp(2, 20, true, {0x41, 0x22});
    stream.insert(stream.end(), g.begin(), g.end());
    for (size_t chunk : {size_t(1), size_t(3), stream.size()}) {
        SCOPED_TRACE(chunk);
        collect cc;
        rtsp_parse p(&cc);
        for (size_t i = 0; i < stream.size(); i += chunk) p.parse(stream.data() + i, std::min(chunk, stream.size() - i));
        EXPECT_EQ(cc.statuses, (std::vector<int>{200}));
        ASSERT_EQ(cc.frames.size(), 2u);
        EXPECT_EQ(cc.frames[0], (std::vector<uint8_t>{0, 0, 0, 1, 0x65, 0x11}));  // payload 28 bytes after "$"
        EXPECT_EQ(cc.frames[1], (std::vector<uint8_t>{0, 0, 0, 1, 0x41, 0x22}));
        EXPECT_EQ(cc.reports, 2);
        EXPECT_EQ(cc.report_times,
                  (std::vector<std::tuple<int, uint64_t, uint32_t>>{{0, 0x83AA7E8080000001ull, 0xFFFFFFF0u},
                                                                    {1, 0x83AA7E8080000001ull, 0xFFFFFF07u}}));
    }
}

TEST(RtspParse, StapAStoresParameterSetsAndDeliversEachSliceAlone)
{
    collect c;
    rtsp_parse parser(&c);
    const std::vector<uint8_t> sps = {0x67, 0x42, 0x00, 0x1E, 0x95};
    const std::vector<uint8_t> pps = {0x68, 0xCE, 0x3C, 0x80};
    const std::vector<uint8_t> idr = {0x65, 0x88, 0x84, 0x21};
    const std::vector<uint8_t> p = {0x41, 0x9A, 0x02};
    std::vector<uint8_t> stap = {0x18};
    for (const auto* u : {&sps, &pps, &idr, &p}) {
        stap.push_back(uint8_t(u->size() >> 8));
        stap.push_back(uint8_t(u->size()));
        stap.insert(stap.end(), u->begin(), u->end());
    }
    const auto f = rtp(1, 10, true, stap);
    parser.parse(f.data(), f.size());
    ASSERT_EQ(c.frames.size(), 2u);
    std::vector<uint8_t> key = {0, 0, 0, 1};
    key.insert(key.end(), sps.begin(), sps.end());
    key.insert(key.end(), {0, 0, 0, 1});
    key.insert(key.end(), pps.begin(), pps.end());
    key.insert(key.end(), {0, 0, 0, 1});
    key.insert(key.end(), idr.begin(), idr.end());
    EXPECT_EQ(c.frames[0], key);
    EXPECT_EQ(c.keys[0], 1);
    EXPECT_EQ(c.frames[1], (std::vector<uint8_t>{0, 0, 0, 1, 0x41, 0x9A, 0x02}));
    EXPECT_EQ(c.keys[1], 0);
}

TEST(RtspParse, BadLengthsFromThePeerAreRefused)
{
    collect c;
    rtsp_parse parser(&c);
    std::vector<uint8_t> stream;
    auto add = [&](const std::vector<uint8_t>& f) { stream.insert(stream.end(), f.begin(), f.end()); };
    // CSRC count 15 with a 4-byte payload: header longer than the packet.
    auto bad = rtp(1, 10, true, {0x65, 1, 2, 3});
    bad[4] |= 0x0F;
    add(bad);
    // Padding count larger than the payload.
    auto pad = rtp(2, 20, true, {0x65, 1, 2, 0xFF});
    pad[4] |= 0x20;
    add(pad);
    // STAP-A whose unit size runs past the packet.
    add(rtp(3, 30, true, {0x18, 0x00, 0x40, 0x67, 0x42}));
    add(rtp(4, 40, true, {0x41, 0x01}));
    parser.parse(stream.data(), stream.size());
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], (std::vector<uint8_t>{0, 0, 0, 1, 0x41, 0x01}));
    EXPECT_GE(parser.errors(), 2u);
}

TEST(RtspParse, H265KeyUnitsIncludeIdrNoLeadingAndCra)
{
    for (uint8_t type : {19, 20, 21}) {
        SCOPED_TRACE(int(type));
        collect c;
        rtsp_parse parser(&c);
        parser.set_h265(true);
        const auto f = rtp(1, 10, true, {uint8_t(type << 1), 0x01, 0xAF});
        parser.parse(f.data(), f.size());
        ASSERT_EQ(c.frames.size(), 1u);
        EXPECT_EQ(c.keys[0], 1);
    }
}

TEST(MediaSession, TrackUriTable)
{
    struct row { const char* base; const char* control; const char* uri; };
    const row rows[] = {{"rtsp://h/live/", "track1", "rtsp://h/live/track1"},
                        {"rtsp://h/live", "/track1", "rtsp://h/live/track1"},
                        {"rtsp://h/live", "RTSP://other/x", "RTSP://other/x"},
                        {"rtsp://h/live", "", "rtsp://h/live/"}};
    for (const row& r : rows) EXPECT_EQ(media_session::track_uri(r.base, r.control), r.uri);
}

TEST(MediaSession, ReceiverReportLayout)
{
    receiver_stats s;
    s.last_seq = 0x1234;
    s.jitter = 0x0A0B0C0D;
    const uint8_t ssrc[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::memcpy(&s.ssrc_wire, ssrc, 4);
    uint8_t rr[64];
    media_session::build_receiver_report(rr, 1, 0x01020304, s);
    const uint8_t expect[64] = {0x24, 1, 0, 60, 0x81, 201, 0, 7, 1, 2, 3, 4, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0xFF, 0xFF, 0xFF, 0, 1, 0x12, 0x34,
                                0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 202, 0, 6, 1, 2, 3, 4, 1, 15, 'W', 'E', 'O', '2',
                                'O', 'B', 'O', 'Y', 'D', 'J', 'T', 'F', 'U', '1', 'B', 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(rr, expect, 64));
}

}  // namespace
