// onvifbridge's own pieces without a host: the qxav builder's header table, its CRC against
// zlib's, the packed time, the parser's cuts, garbage and size limit, the stream converter
// over an x264 1080p stream fed in random start-code-aligned chunks (and H.265), and the
// PTZ and alarm tables.
#include "OnvifTables.h"
#include "Qxstream2.h"
#include "StreamConverter.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using qxstream2::qxav_frame_info;

struct Built : qxstream2::build_listener {
    std::vector<std::vector<uint8_t>> frames;   // each frame's pieces joined
    std::vector<qxav_frame_info> infos;
    void OnBuiltVideo(const qxav_frame_info& f, intptr_t) override
    {
        std::vector<uint8_t> all;
        for (uint32_t i = 0; i < f.pieceCount; ++i)
            all.insert(all.end(), f.pieces[i], f.pieces[i] + f.lengths[i]);
        frames.push_back(all);
        infos.push_back(f);
    }
};

struct Parsed : qxstream2::parse_listener {
    std::vector<qxav_frame_info> infos;
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<qxav_frame_info> audioInfos;
    std::vector<std::vector<uint8_t>> audioPayloads;
    void OnParsedVideo(const qxav_frame_info& f, const uint8_t*, intptr_t) override
    {
        infos.push_back(f);
        payloads.emplace_back(f.pieces[0], f.pieces[0] + f.lengths[0]);
    }
    void OnParsedAudio(const qxav_frame_info& f, const uint8_t*, intptr_t) override
    {
        audioInfos.push_back(f);
        audioPayloads.emplace_back(f.pieces[0], f.pieces[0] + f.lengths[0]);
    }
};

struct BuiltAudio : qxstream2::build_listener {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint32_t> pieceCounts;
    void OnBuiltVideo(const qxav_frame_info&, intptr_t) override { ADD_FAILURE() << "audio built as video"; }
    void OnBuiltAudio(const qxav_frame_info& f, intptr_t) override
    {
        std::vector<uint8_t> all;
        for (uint32_t i = 0; i < f.pieceCount; ++i)
            all.insert(all.end(), f.pieces[i], f.pieces[i] + f.lengths[i]);
        frames.push_back(all);
        pieceCounts.push_back(f.pieceCount);
    }
};

qxav_frame_info Frame(uint8_t type, uint16_t w, uint16_t h, const std::vector<uint8_t>& payload)
{
    qxav_frame_info f;
    f.frameType = type;
    f.frameRate = 25;
    f.width = w;
    f.height = h;
    f.pieceCount = 1;
    f.pieces[0] = payload.data();
    f.lengths[0] = static_cast<uint32_t>(payload.size());
    return f;
}

uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(Qxstream2, HeaderLayoutTable)
{
    const std::vector<uint8_t> payload(100, 0x5A);
    const struct {
        uint8_t type;
        uint16_t w, h;
        size_t header;
        uint8_t firstItem;
        uint32_t a, b;   // the size item's values
    } rows[] = {
        {0, 1920, 1080, 32, 0x80, 240, 135},
        {0, 2560, 1440, 36, 0x82, 2560, 1440},
        {0, 1280, 722, 36, 0x82, 1280, 722},
        {1, 1920, 1080, 24, 0, 0, 0},
    };
    for (const auto& r : rows) {
        Built built;
        qxstream2::stream_build b;
        b.SetListener(&built, 0);
        b.SetOptions(true, 0, false, true);
        ASSERT_TRUE(b.Build(Frame(r.type, r.w, r.h, payload)));
        const std::vector<uint8_t>& f = built.frames.at(0);
        EXPECT_EQ(f.size(), r.header + payload.size() + 8) << r.w;
        EXPECT_EQ(Word(f, 12), f.size());
        EXPECT_EQ(f[22], r.header - 24);
        uint8_t sum = 0;
        for (int i = 0; i < 23; ++i) sum = uint8_t(sum + f[i]);
        EXPECT_EQ(f[23], sum);
        EXPECT_EQ(std::string(f.end() - 8, f.end() - 4), "qxav");
        EXPECT_EQ(Word(f, f.size() - 4), f.size());
        if (r.firstItem == 0x80) {
            EXPECT_EQ(f[24], 0x80);
            EXPECT_EQ(f[26], r.a);
            EXPECT_EQ(f[27], r.b);
        } else if (r.firstItem == 0x82) {
            EXPECT_EQ(f[24], 0x82);
            EXPECT_EQ(f[28] | (f[29] << 8), r.a);
            EXPECT_EQ(f[30] | (f[31] << 8), r.b);
        }
    }
    // Six payload pieces are refused.
    Built built;
    qxstream2::stream_build b;
    b.SetListener(&built, 0);
    qxav_frame_info six = Frame(1, 8, 8, payload);
    six.pieceCount = 6;
    EXPECT_FALSE(b.Build(six));
    EXPECT_TRUE(built.frames.empty());
}

// An audio frame of n bytes: 28-byte header, kind 0xF0, the 0x83 block with the channel count,
// codec code and sample-rate code, the payload as given, and the trailer; n + 36 in all.
TEST(Qxstream2, AudioFramesAreWrappedWithTheAudioBlock)
{
    const struct {
        uint8_t codec, rate, stereo;
        uint8_t codecCode, rateCode, channels;
    } rows[] = {
        {10, 2, 0, 10, 2, 1},   // G.711 mu-law, 8000 Hz, mono
        {1, 4, 1, 14, 4, 2},    // G.711 A-law, 16000 Hz, stereo
        {4, 8, 0, 17, 7, 1},    // G.726, 32000 Hz
        {9, 2, 0, 26, 2, 1},    // AAC
        {200, 77, 0, 14, 2, 1}, // unknown numbers
    };
    const std::vector<uint8_t> payload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.codec));
        BuiltAudio built;
        qxstream2::stream_build b;
        b.SetListener(&built, 0);
        b.SetOptions(true, 3, false, true);
        qxav_frame_info f;
        f.codec = r.codec;
        f.frameType = r.rate;
        f.audioChannels = r.stereo;
        f.sequence = 0x01020304;
        f.seconds = 1;
        f.stampMs = 0x00012345;
        f.pieceCount = 1;
        f.pieces[0] = payload.data();
        f.lengths[0] = static_cast<uint32_t>(payload.size());
        ASSERT_TRUE(b.BuildAudio(f));
        ASSERT_EQ(built.frames.size(), 1u);
        EXPECT_EQ(built.pieceCounts[0], 3u);   // header, payload, trailer
        const std::vector<uint8_t>& x = built.frames[0];
        ASSERT_EQ(x.size(), payload.size() + 36);
        EXPECT_EQ(std::string(x.begin(), x.begin() + 4), "QXAV");
        EXPECT_EQ(x[4], 0xF0);
        EXPECT_EQ(x[5], 0);
        EXPECT_EQ(x[6], 3);
        EXPECT_EQ(Word(x, 8), 0x01020304u);
        EXPECT_EQ(Word(x, 12), payload.size() + 36);
        EXPECT_EQ(Word(x, 16), qxstream2::PackTime(1));
        EXPECT_EQ(x[20], 0x45);
        EXPECT_EQ(x[21], 0x23);
        EXPECT_EQ(x[22], 4);
        uint8_t sum = 0;
        for (int i = 0; i < 23; ++i) sum = uint8_t(sum + x[i]);
        EXPECT_EQ(x[23], sum);
        EXPECT_EQ(x[24], 0x83);
        EXPECT_EQ(x[25], r.channels);
        EXPECT_EQ(x[26], r.codecCode);
        EXPECT_EQ(x[27], r.rateCode);
        EXPECT_EQ(std::vector<uint8_t>(x.begin() + 28, x.end() - 8), payload);
        EXPECT_EQ(std::string(x.end() - 8, x.end() - 4), "qxav");
        EXPECT_EQ(Word(x, x.size() - 4), payload.size() + 36);

        // The parser reads it back as audio with the payload whole.
        Parsed parsed;
        qxstream2::stream_parse p;
        p.SetListener(&parsed, 0);
        std::vector<uint8_t> stream = x;
        stream.insert(stream.end(), x.begin(), x.end());   // a second frame closes the first
        p.Feed(stream.data(), stream.size());
        ASSERT_GE(parsed.audioInfos.size(), 1u);
        EXPECT_TRUE(parsed.infos.empty());
        EXPECT_EQ(parsed.audioPayloads[0], payload);
        EXPECT_EQ(parsed.audioInfos[0].sequence, 0x01020304u);
        EXPECT_EQ(parsed.audioInfos[0].audioChannels, r.stereo ? 1 : 0);
    }
}

TEST(Qxstream2, ChecksumItemEqualsZlibCrcOverThePieces)
{
    std::vector<uint8_t> a(1000), c(333);
    std::mt19937 rng(7);
    for (auto& x : a) x = uint8_t(rng());
    for (auto& x : c) x = uint8_t(rng());
    qxav_frame_info f = Frame(0, 640, 480, a);
    f.pieceCount = 2;
    f.pieces[1] = c.data();
    f.lengths[1] = static_cast<uint32_t>(c.size());
    Built built;
    qxstream2::stream_build b;
    b.SetListener(&built, 0);
    b.SetOptions(true, 0, true, true);
    ASSERT_TRUE(b.Build(f));
    const std::vector<uint8_t>& out = built.frames.at(0);
    ASSERT_EQ(out[22], 16);   // size, codec and checksum items
    EXPECT_EQ(out[32], 0x88);
    uLong z = crc32(0L, Z_NULL, 0);
    z = crc32(z, a.data(), static_cast<uInt>(a.size()));
    z = crc32(z, c.data(), static_cast<uInt>(c.size()));
    EXPECT_EQ(Word(out, 33), static_cast<uint32_t>(z));
    EXPECT_EQ(qxstream2::Crc32(qxstream2::Crc32(0, a.data(), a.size()), c.data(), c.size()), static_cast<uint32_t>(z));
}

TEST(Qxstream2, PackedTimeRoundTrip)
{
    // 2024-05-06 07:08:09 UTC
    const int64_t t = 1714979289;
    EXPECT_EQ(qxstream2::PackTime(t), (24u << 26) | (5u << 22) | (6u << 17) | (7u << 12) | (8u << 6) | 9u);
    EXPECT_EQ(qxstream2::UnpackTime(qxstream2::PackTime(t)), t);
}

TEST(Qxstream2, ParserCutsSplitFramesSkipsGarbageAndDropsImpossibleLengths)
{
    const std::vector<uint8_t> payload(5000, 0x11);
    Built built;
    qxstream2::stream_build b;
    b.SetListener(&built, 0);
    qxav_frame_info f = Frame(0, 1920, 1080, payload);
    f.sequence = 9;
    b.Build(f);
    const std::vector<uint8_t> frame = built.frames.at(0);

    Parsed parsed;
    qxstream2::stream_parse p;
    p.SetListener(&parsed, 0);
    std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> stream = garbage;
    stream.insert(stream.end(), frame.begin(), frame.end());
    const size_t cut1 = 17, cut2 = 3000;
    p.Feed(stream.data(), cut1);
    p.Feed(stream.data() + cut1, cut2 - cut1);
    EXPECT_TRUE(parsed.infos.empty());
    p.Feed(stream.data() + cut2, stream.size() - cut2);
    ASSERT_EQ(parsed.infos.size(), 1u);
    EXPECT_EQ(parsed.infos[0].sequence, 9u);
    EXPECT_EQ(parsed.infos[0].width, 1920);
    EXPECT_EQ(parsed.infos[0].height, 1080);
    EXPECT_EQ(parsed.payloads[0], payload);
    EXPECT_GE(p.Misses(), 1u);

    // A total length beyond the SDK's 2 MiB frame cap drops the whole input.
    std::vector<uint8_t> bad = frame;
    const uint32_t huge = qxstream2::stream_parse::kMaxFrame + 1;
    bad[12] = uint8_t(huge);
    bad[13] = uint8_t(huge >> 8);
    bad[14] = uint8_t(huge >> 16);
    bad[15] = uint8_t(huge >> 24);
    bad.insert(bad.end(), frame.begin(), frame.end());
    p.Feed(bad.data(), bad.size());
    EXPECT_EQ(parsed.infos.size(), 1u);
}

TEST(Qxstream2, LostSynchronisationIsToldOnTheConsoleWithItsCount)
{
    // The tracepoint is process-wide and told at most once a second: keep feeding garbage
    // until the next one is due, then read the line it printed.
    const std::string prefix = "timer tracepoint:stream_parse.cpp[129][qxstream2::stream_parse::_parse]:times=";
    const std::vector<uint8_t> garbage(40, 0x55);
    std::string printed;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (printed.find(prefix) == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
        qxstream2::stream_parse p;
        testing::internal::CaptureStdout();
        p.Feed(garbage.data(), garbage.size());
        printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p.Misses(), 1u);
    }
    const size_t at = printed.find(prefix);
    ASSERT_NE(at, std::string::npos) << "no tracepoint line for lost synchronisation";
    const std::string rest = printed.substr(at + prefix.size());
    EXPECT_GE(std::atoi(rest.c_str()), 1) << printed;
    EXPECT_EQ(rest.back(), '\n') << printed;
}

TEST(Qxstream2, FramesUpToTheSdkCapAreRead)
{
    // A 1.5 MiB key frame (the SDK's frames go up to 2 MiB) is read whole.
    const std::vector<uint8_t> payload(1536 * 1024, 0x22);
    Built built;
    qxstream2::stream_build b;
    b.SetListener(&built, 0);
    b.Build(Frame(0, 1920, 1080, payload));
    Parsed parsed;
    qxstream2::stream_parse p;
    p.SetListener(&parsed, 0);
    p.Feed(built.frames[0].data(), built.frames[0].size());
    ASSERT_EQ(parsed.payloads.size(), 1u);
    EXPECT_EQ(parsed.payloads[0].size(), payload.size());
}

// ---- the converter ----

struct TempFolder {
    std::string path;
    TempFolder()
    {
        char t[] = "/tmp/onvif_core_XXXXXX";
        path = mkdtemp(t) ? t : "";
    }
    ~TempFolder() { std::system(("rm -rf " + path).c_str()); }
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string Md5s(const std::string& file, const char* format)
{
    FILE* p = popen(("ffmpeg -loglevel error -f " + std::string(format) + " -i " + file +
                     " -f framemd5 - 2>/dev/null | grep -v '^#' | awk -F, '{print $NF}'")
                        .c_str(),
                    "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// The converter's router side: every host piece recorded through a real dispatcher entry.
struct Host {
    static std::vector<uint8_t>& Bytes()
    {
        static std::vector<uint8_t> b;
        return b;
    }
    static void OnStream(int32_t, const void* record, void*)
    {
        const auto* r = static_cast<const SDK_StreamRecord*>(record);
        Bytes().insert(Bytes().end(), r->data, r->data + r->length);
    }
};

std::vector<size_t> StartCodes(const std::vector<uint8_t>& s)
{
    std::vector<size_t> at;
    for (size_t i = 0; i + 3 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && (s[i + 2] == 1 || (s[i + 2] == 0 && s[i + 3] == 1))) {
            at.push_back(i);
            i += 2;
        }
    return at;
}

void FeedInRandomChunks(onvifbridge::StreamAnalyzeRegistry& registry, int32_t handle, const std::vector<uint8_t>& s,
                        unsigned seed)
{
    const std::vector<size_t> starts = StartCodes(s);
    std::mt19937 rng(seed);
    size_t i = 0;
    while (i < starts.size()) {
        const size_t take = 1 + rng() % 4;   // 1 to 4 NAL units per delivery
        const size_t from = starts[i];
        const size_t to = i + take < starts.size() ? starts[i + take] : s.size();
        registry.Feed(handle, s.data() + from, to - from);
        i += take;
    }
}

class Converter : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host::Bytes().clear();
        dispatcher = kelmar::PlusCallBack::Instance();
        entry = dispatcher->AddLive(77, 0, nullptr, &Host::OnStream, nullptr);
        router.reset(new onvifbridge::CDorvData(dispatcher));
        registry.reset(new onvifbridge::StreamAnalyzeRegistry(router.get()));
        router->Bind(77, entry);
        ASSERT_EQ(registry->Create(77), 0);
        EXPECT_EQ(registry->Create(77), -1);
    }
    void TearDown() override
    {
        registry.reset();
        router.reset();
        kelmar::PlusCallBack::DestroyInstance();
    }
    std::vector<qxav_frame_info> ParseOut(std::vector<uint8_t>* payloads)
    {
        Parsed parsed;
        qxstream2::stream_parse p;
        p.SetListener(&parsed, 0);
        p.Feed(Host::Bytes().data(), Host::Bytes().size());
        for (const auto& x : parsed.payloads) payloads->insert(payloads->end(), x.begin(), x.end());
        return parsed.infos;
    }
    kelmar::PlusCallBack* dispatcher = nullptr;
    kelmar::LiveEntry* entry = nullptr;
    std::unique_ptr<onvifbridge::CDorvData> router;
    std::unique_ptr<onvifbridge::StreamAnalyzeRegistry> registry;
    TempFolder dir;
};

class ConverterX264 : public Converter, public ::testing::WithParamInterface<bool> {};

TEST_P(ConverterX264, In1080pRandomChunksBecomesQxavFramesThatDecodeToTheSource)
{
    const bool withLeadingSei = GetParam();
    const std::string src = dir.path + "/src.h264";
    ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -t 1.2 "
                              "-c:v libx264 -preset ultrafast -g 12 -bf 0 -pix_fmt yuv420p -f h264 " + src).c_str()));
    std::vector<uint8_t> stream = ReadFile(src);
    if (withLeadingSei) {
        // An SEI (user data, 16 bytes) ahead of the first sequence parameter set, as encoders
        // send it: the first picture group must still come out.
        const uint8_t sei[] = {0, 0, 0, 1, 6, 5, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x80};
        stream.insert(stream.begin(), std::begin(sei), std::end(sei));
    }
    FeedInRandomChunks(*registry, 77, stream, 11);
    std::vector<uint8_t> payloads;
    const std::vector<qxav_frame_info> frames = ParseOut(&payloads);
    ASSERT_GT(frames.size(), 5u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].sequence, i);
        EXPECT_EQ(frames[i].stampMs, static_cast<uint32_t>(i * 40) & 0xFFFF);
    }
    EXPECT_EQ(frames[0].frameType, 0);
    EXPECT_EQ(frames[0].width, 1920);   // the compact size item 240 x 135
    EXPECT_EQ(frames[0].height, 1080);
    const std::string got = dir.path + "/got.h264";
    std::ofstream(got, std::ios::binary).write(reinterpret_cast<const char*>(payloads.data()), payloads.size());
    const std::string want = Md5s(src, "h264");
    const std::string have = Md5s(got, "h264");
    ASSERT_FALSE(want.empty());
    // One qxav frame per picture, the last held until a next frame arrives, however the
    // deliveries cut the stream.
    EXPECT_EQ(frames.size() + 1, static_cast<size_t>(std::count(want.begin(), want.end(), '\n')));
    // Every picture but the last one (held until a next frame arrives) decodes as in the source.
    EXPECT_EQ(want.substr(0, have.size()), have);
    EXPECT_GE(have.size() + 80, want.size());
}

INSTANTIATE_TEST_SUITE_P(Openings, ConverterX264, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SeiFirst" : "SpsFirst"; });

// A still scene (a camera looking at a wall): its P frames are a few dozen bytes, far below
// the 256 bytes a delivery used to be gathered to. Fed one unit per delivery (as the SDK
// delivers them) and in random groups of units, every picture comes out on its own, every
// picture group opens with a key frame, and the payloads decode to the source.
class ConverterStill : public Converter, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ConverterStill, SmallPFramesStayApartAndEveryKeyFrameIsSeen)
{
    const std::string src = dir.path + "/still.h264";
    ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i color=c=0xC02818:s=160x240:r=25:d=3 -f lavfi "
                              "-i color=c=0x1840C0:s=160x240:r=25:d=3 -filter_complex hstack -c:v libx264 -g 25 -bf 0 "
                              "-pix_fmt yuv420p -f h264 " + src).c_str()));
    const std::vector<uint8_t> stream = ReadFile(src);
    const unsigned unitsPerDelivery = GetParam();
    if (unitsPerDelivery == 1) {
        const std::vector<size_t> starts = StartCodes(stream);
        for (size_t i = 0; i < starts.size(); ++i) {
            const size_t to = i + 1 < starts.size() ? starts[i + 1] : stream.size();
            registry->Feed(77, stream.data() + starts[i], to - starts[i]);
        }
    } else {
        FeedInRandomChunks(*registry, 77, stream, unitsPerDelivery);
    }
    std::vector<uint8_t> payloads;
    const std::vector<qxav_frame_info> frames = ParseOut(&payloads);
    std::string types;
    for (const qxav_frame_info& f : frames) types += char('0' + f.frameType);
    // 75 pictures; the last one is held until a next one arrives.
    ASSERT_EQ(frames.size(), 74u) << types;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].sequence, i);
        EXPECT_EQ(frames[i].frameType, i % 25 == 0 ? 0 : 1) << "picture " << i;
        if (frames[i].frameType == 0) {
            EXPECT_EQ(frames[i].width, 320);   // key frames carry the size
        }
    }
    const std::string got = dir.path + "/still_got.h264";
    std::ofstream(got, std::ios::binary).write(reinterpret_cast<const char*>(payloads.data()), payloads.size());
    const std::string want = Md5s(src, "h264");
    const std::string have = Md5s(got, "h264");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(want.substr(0, have.size()), have);
    EXPECT_EQ(have.size() + want.size() / 75, want.size());
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ConverterStill, ::testing::Values(1u, 5u, 23u),
                         [](const ::testing::TestParamInfo<unsigned>& i) {
                             return i.param == 1 ? std::string("OneUnitEach") : "RandomUnitsSeed" + std::to_string(i.param);
                         });

// SPS (with a three-byte start code), PPS and the IDR slice in three deliveries, as an SDK may
// hand them: one key frame holding all three, the set stored and sent with four start-code
// bytes, out as soon as the next picture begins; and a second later on the frame clock the
// 25th frame's packed time is one second after the first's.
TEST_F(Converter, ParameterSetsInTheirOwnDeliveriesJoinTheirKeyFrame)
{
    const std::string src = dir.path + "/small.h264";
    ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 1.2 "
                              "-c:v libx264 -g 50 -bf 0 -x264-params aud=0 -pix_fmt yuv420p -f h264 " + src).c_str()));
    const std::vector<uint8_t> stream = ReadFile(src);
    const std::vector<size_t> starts = StartCodes(stream);
    std::vector<std::vector<uint8_t>> units;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t to = i + 1 < starts.size() ? starts[i + 1] : stream.size();
        // Every unit with a four-byte start code, whatever the encoder wrote.
        std::vector<uint8_t> u(stream.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                               stream.begin() + static_cast<std::ptrdiff_t>(to));
        if (u[2] == 1) u.insert(u.begin(), 0);
        units.push_back(u);
    }
    auto type = [](const std::vector<uint8_t>& u) { return u[4] & 0x1F; };
    size_t sps = 0;
    while (sps < units.size() && type(units[sps]) != 7) ++sps;
    ASSERT_LT(sps + 2, units.size());
    ASSERT_EQ(type(units[sps + 1]), 8);
    size_t idr = sps + 2;
    while (idr < units.size() && type(units[idr]) != 5) ++idr;   // an SEI may stand between
    ASSERT_LT(idr, units.size());
    const std::vector<uint8_t> threeByteSps(units[sps].begin() + 1, units[sps].end());
    registry->Feed(77, threeByteSps.data(), threeByteSps.size());
    registry->Feed(77, units[sps + 1].data(), units[sps + 1].size());
    registry->Feed(77, units[idr].data(), units[idr].size());
    EXPECT_TRUE(Host::Bytes().empty());   // held until the next picture begins
    size_t slices = 0;
    for (size_t i = idr + 1; i < units.size(); ++i) {
        registry->Feed(77, units[i].data(), units[i].size());
        slices += type(units[i]) == 1 ? 1 : 0;
    }
    std::vector<uint8_t> payloads;
    const std::vector<qxav_frame_info> frames = ParseOut(&payloads);
    ASSERT_EQ(frames.size(), slices);   // every picture but the last
    EXPECT_EQ(frames[0].frameType, 0);
    EXPECT_EQ(frames[0].width, 320);
    std::vector<uint8_t> key = units[sps];
    key.insert(key.end(), units[sps + 1].begin(), units[sps + 1].end());
    key.insert(key.end(), units[idr].begin(), units[idr].end());
    EXPECT_TRUE(std::equal(key.begin(), key.end(), payloads.begin())) << "the key frame is SPS, PPS and IDR";
    ASSERT_GT(frames.size(), 25u);
    EXPECT_EQ(frames[25].seconds - frames[0].seconds, 1);
    EXPECT_EQ(frames[24].seconds, frames[0].seconds);
}

// Units that never close a picture, one mebibyte a delivery: the pending access unit stays
// within the SDK's frame cap, an overgrown one is dropped and counted, none of it reaches the
// host, and the stream resumes at the next key frame (the P slices before it are skipped).
TEST_F(Converter, FloodsThatNeverClosePictureStayWithinTheCapAndResumeAtAKeyFrame)
{
    const std::string src = dir.path + "/flood.h264";
    ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 2 "
                              "-c:v libx264 -g 25 -bf 0 -x264-params aud=0 -pix_fmt yuv420p -f h264 " + src).c_str()));
    const std::vector<uint8_t> stream = ReadFile(src);
    const std::vector<size_t> starts = StartCodes(stream);
    auto unitAt = [&](size_t i) {
        const size_t to = i + 1 < starts.size() ? starts[i + 1] : stream.size();
        return std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                                    stream.begin() + static_cast<std::ptrdiff_t>(to));
    };
    auto typeAt = [&](size_t i) { return unitAt(i)[stream[starts[i] + 2] == 1 ? 3 : 4] & 0x1F; };
    std::vector<size_t> sps;
    for (size_t i = 0; i < starts.size(); ++i)
        if (typeAt(i) == 7) sps.push_back(i);
    ASSERT_EQ(sps.size(), 2u);

    const size_t mebibyte = 1024 * 1024;
    auto unit = [&](uint8_t header) {
        std::vector<uint8_t> u(mebibyte, 0x55);   // no start code inside
        u[0] = 0; u[1] = 0; u[2] = 0; u[3] = 1; u[4] = header;
        return u;
    };
    const std::vector<uint8_t> aud = {0, 0, 0, 1, 0x09, 0xF0};
    const std::vector<uint8_t> tail(mebibyte, 0x55);   // bytes continuing the pending unit
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> deliveries;   // each given four times
        uint64_t dropped;
    };
    const Case cases[] = {
        {"slices of one picture", {unit(0x41)}, 1},
        {"supplemental units only", {unit(0x06)}, 1},
        {"bytes without a start code", {tail}, 1},
        {"sequence parameter sets only", {unit(0x67)}, 0},   // each one closes the last
        {"supplemental units between delimiters", {unit(0x06), aud}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::Bytes().clear();
        registry->Remove(77);
        ASSERT_EQ(registry->Create(77), 0);
        for (size_t i = 0; i < sps[1]; ++i) {
            const std::vector<uint8_t> u = unitAt(i);
            registry->Feed(77, u.data(), u.size());
        }
        registry->Feed(77, aud.data(), aud.size());   // closes the first group's last picture
        std::vector<uint8_t> ignored;
        const size_t before = ParseOut(&ignored).size();
        ASSERT_EQ(before, 25u);
        for (int round = 0; round < 4; ++round) {
            for (const std::vector<uint8_t>& d : c.deliveries) {
                registry->Feed(77, d.data(), d.size());
                EXPECT_LE(registry->PendingBytes(77), onvifbridge::CStreamAnalyze::kMaxPendingFrame);
            }
        }
        EXPECT_EQ(registry->DroppedFrames(77), c.dropped);
        if (c.dropped > 0) {
            // P slices of the lost group refer to what was dropped: skipped up to the key frame.
            for (size_t i = 1; i < 6; ++i) {
                const std::vector<uint8_t> u = unitAt(sps[0] + 3 + i);
                registry->Feed(77, u.data(), u.size());
            }
        }
        for (size_t i = sps[1]; i < starts.size(); ++i) {
            const std::vector<uint8_t> u = unitAt(i);
            registry->Feed(77, u.data(), u.size());
        }
        std::vector<uint8_t> payloads;
        const std::vector<qxav_frame_info> frames = ParseOut(&payloads);
        ASSERT_EQ(frames.size(), before + 24) << "the second group but its held last picture";
        EXPECT_EQ(frames[before].frameType, 0);
        EXPECT_EQ(frames[before].width, 320);
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].sequence, i);
            EXPECT_LT(frames[i].lengths[0], 200000u) << "picture " << i;
        }
    }
}

TEST_F(Converter, NothingBeforeTheFirstParameterSetNorAfterRemove)
{
    // A P slice without any parameter set: nothing comes out.
    std::vector<uint8_t> p(300, 0x55);
    p[0] = 0; p[1] = 0; p[2] = 1; p[3] = 0x41;
    registry->Feed(77, p.data(), p.size());
    registry->Feed(77, p.data(), p.size());
    EXPECT_TRUE(Host::Bytes().empty());
    // After a stop, deliveries for the handle are dropped.
    registry->Remove(77);
    registry->Feed(77, p.data(), p.size());
    EXPECT_TRUE(Host::Bytes().empty());
}

// Audio frames are wrapped as they come, before any picture: sequence from 0 and a clock
// that starts at the first frame (the line's lead after the origin) and follows the stream's
// stamps (in ms, 64-bit: past where a 32-bit clock would wrap); nothing reaches the host after
// Remove.
TEST_F(Converter, AudioFramesAreWrappedAtOnceWithTheirOwnSequenceAndClock)
{
    const std::vector<uint8_t> samples(160, 0xFF);
    const int64_t stamps[] = {0xFFFFFFF0ll, 0x100000004ll, 0x100000018ll};
    for (int64_t stamp : stamps) {
        Yk_AudioFrame a{};
        a.codec = 10;
        a.rate = 2;
        a.size = 2;
        a.sequence = 999;   // the SDK's own count; the converter keeps its own from 0
        a.timestamp = stamp;
        a.length = static_cast<uint32_t>(samples.size());
        a.data = samples.data();
        registry->FeedAudio(77, a);
    }
    std::vector<uint8_t> stream = Host::Bytes();
    ASSERT_EQ(stream.size(), 3 * (samples.size() + 36));
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t at = i * (samples.size() + 36);
        const std::vector<uint8_t> f(stream.begin() + static_cast<long>(at),
                                     stream.begin() + static_cast<long>(at + samples.size() + 36));
        EXPECT_EQ(f[4], 0xF0);
        EXPECT_EQ(Word(f, 8), i);
        const int64_t ms = stamps[i] - stamps[0] + onvifbridge::CStreamAnalyze::kLineLeadMs;
        EXPECT_EQ(f[20] | (f[21] << 8), ms & 0xFFFF);
        EXPECT_EQ(f[26], 10);
        EXPECT_EQ(f[27], 2);
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + 28, f.end() - 8), samples);
    }
    registry->Remove(77);
    Host::Bytes().clear();
    Yk_AudioFrame a{};
    a.codec = 10;
    a.length = static_cast<uint32_t>(samples.size());
    a.data = samples.data();
    registry->FeedAudio(77, a);
    EXPECT_TRUE(Host::Bytes().empty());
}

// Pictures given with their time (as the SDK gives a live stream's) are stamped with it, not
// 40 ms apart: a camera at 15 or 30 pictures a second keeps its pace. Its sound, which here
// begins 300 ms before the first picture, is counted from the same origin, so a picture and
// the sound of its instant carry one stamp.
class ConverterTimed : public Converter, public ::testing::WithParamInterface<int> {};

TEST_P(ConverterTimed, PicturesCarryTheStreamsTimeOnTheLineTheirSoundShares)
{
    const int fps = GetParam();
    const std::string src = dir.path + "/timed.h264";
    ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=" + std::to_string(fps) +
                              " -t 2 -c:v libx264 -preset ultrafast -g 10 -bf 0 -pix_fmt yuv420p -f h264 " + src).c_str()));
    const std::vector<uint8_t> stream = ReadFile(src);
    const int64_t firstPicture = 0x123456789ll;   // the stream's ms, past 32 bits
    auto pictureTime = [&](int64_t n) { return firstPicture + n * 1000 / fps; };
    const int64_t firstSound = firstPicture - 300;
    const int64_t origin = firstSound - onvifbridge::CStreamAnalyze::kLineLeadMs;
    const std::vector<uint8_t> samples(160, 0xFF);
    int64_t nextSound = firstSound;
    auto soundUpTo = [&](int64_t ms) {
        for (; nextSound <= ms; nextSound += 20) {
            Yk_AudioFrame a{};
            a.codec = 10;
            a.rate = 2;
            a.timestamp = nextSound;
            a.length = static_cast<uint32_t>(samples.size());
            a.data = samples.data();
            registry->FeedAudio(77, a);
        }
    };
    // One unit per delivery, each with its picture's time: a slice that opens a picture counts
    // it; parameter sets belong to the picture that follows.
    const std::vector<size_t> starts = StartCodes(stream);
    int64_t pictures = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t to = i + 1 < starts.size() ? starts[i + 1] : stream.size();
        const size_t h = stream[starts[i] + 2] == 1 ? starts[i] + 3 : starts[i] + 4;
        const uint8_t type = stream[h] & 0x1F;
        int64_t n = pictures;
        if (type >= 1 && type <= 5 && (stream[h + 1] & 0x80))
            ++pictures;
        soundUpTo(pictureTime(n));
        Yk_VideoFrame v{};
        v.timestamp = pictureTime(n);
        v.length = static_cast<uint32_t>(to - starts[i]);
        v.data = stream.data() + starts[i];
        registry->FeedVideo(77, v);
    }
    Parsed parsed;
    qxstream2::stream_parse p;
    p.SetListener(&parsed, 0);
    p.Feed(Host::Bytes().data(), Host::Bytes().size());
    ASSERT_EQ(parsed.infos.size() + 1, static_cast<size_t>(pictures));   // the last one is held
    for (size_t i = 0; i < parsed.infos.size(); ++i) {
        SCOPED_TRACE(i);
        const int64_t onLine = pictureTime(static_cast<int64_t>(i)) - origin;
        EXPECT_EQ(parsed.infos[i].stampMs, static_cast<uint32_t>(onLine) & 0xFFFF);
        EXPECT_EQ(parsed.infos[i].seconds % 60, (onLine / 1000) % 60);
    }
    ASSERT_FALSE(parsed.audioInfos.empty());
    EXPECT_EQ(parsed.audioInfos[0].stampMs, static_cast<uint32_t>(firstSound - origin));
    // The sound of a picture's instant has the picture's stamp.
    for (size_t k = 0; k < parsed.audioInfos.size(); ++k)
        EXPECT_EQ(parsed.audioInfos[k].stampMs, static_cast<uint32_t>(firstSound + 20 * int64_t(k) - origin) & 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ConverterTimed, ::testing::Values(15, 25, 30),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "fps"; });

TEST_F(Converter, H265FramesAreWrappedAsCodecFourWithTheirSize)
{
    const std::string src = dir.path + "/src.h265";
    ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25 -t 0.8 "
                              "-c:v libx265 -x265-params log-level=none:keyint=10:bframes=0 -pix_fmt yuv420p "
                              "-f hevc " + src).c_str()));
    const std::vector<uint8_t> stream = ReadFile(src);
    // One access unit per delivery, as the SDK hands them: cut before each VPS or slice start.
    std::vector<size_t> cuts;
    for (size_t at : StartCodes(stream)) {
        const size_t h = stream[at + 2] == 1 ? at + 3 : at + 4;
        const uint8_t type = (stream[h] >> 1) & 0x3F;
        const bool firstSlice = type < 32 && (stream[h + 2] & 0x80);
        if (type == 32 || (firstSlice && (cuts.empty() || !(stream[cuts.back() + 4] == 0x40 || stream[cuts.back() + 3] == 0x40))))
            cuts.push_back(at);
    }
    // Keep only the first cut of a VPS..slice run.
    std::vector<size_t> units;
    for (size_t i = 0; i < cuts.size(); ++i) {
        if (!units.empty()) {
            const size_t prev = units.back();
            const size_t ph = stream[prev + 2] == 1 ? prev + 3 : prev + 4;
            const bool prevIsVps = ((stream[ph] >> 1) & 0x3F) == 32;
            const size_t h = stream[cuts[i] + 2] == 1 ? cuts[i] + 3 : cuts[i] + 4;
            const bool isSlice = ((stream[h] >> 1) & 0x3F) < 32;
            if (prevIsVps && isSlice && cuts[i] > prev) {
                // the key slice belongs to the VPS run: no cut
                continue;
            }
        }
        units.push_back(cuts[i]);
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const size_t to = i + 1 < units.size() ? units[i + 1] : stream.size();
        registry->Feed(77, stream.data() + units[i], to - units[i]);
    }
    std::vector<uint8_t> payloads;
    const std::vector<qxav_frame_info> frames = ParseOut(&payloads);
    ASSERT_EQ(frames.size(), units.size());
    EXPECT_EQ(frames[0].frameType, 0);
    EXPECT_EQ(frames[0].codec, 4);
    EXPECT_EQ(frames[0].width, 640);
    EXPECT_EQ(frames[0].height, 360);
    EXPECT_EQ(payloads, stream);
}

// ---- tables ----

TEST(OnvifTables, PtzCommands)
{
    const int32_t expected[27] = {-1, 0, 1, 2, 3, 32, 34, 33, 34, 4, 5, 7, 8, 9, 10, 16, 17, 18, 15, -1, -1, -1, 14, -1, -1, 52, 53};
    for (int32_t host = 0; host <= 26; ++host)
        EXPECT_EQ(onvifbridge::YkPtzCode(host), expected[host]) << host;
    EXPECT_EQ(onvifbridge::YkPtzCode(27), -1);
    EXPECT_EQ(onvifbridge::YkPtzCode(6), onvifbridge::YkPtzCode(8));
}

TEST(OnvifTables, AlarmMessages)
{
    std::vector<int32_t> values(128, 0);
    for (int i = 0; i < 20; ++i) values[i] = 1;
    values[40] = 1;
    const struct {
        int32_t type, kind, length;
        int lastFlag;   // highest index flagged
    } rows[] = {
        {2, 2, 16, 15},    // inputs: the host's 16
        {3, 3, 256, 40},   // motion: every channel the SDK reports
        {4, 1, 256, 40},
        {5, 4, 256, 40},
        {6, 0, 0, -1},
    };
    for (const auto& r : rows) {
        const onvifbridge::AlarmReport a = onvifbridge::ConvertAlarm(r.type, values.data(), 128);
        EXPECT_EQ(a.kind, r.kind) << r.type;
        EXPECT_EQ(a.length, r.length) << r.type;
        int last = -1;
        for (int i = 0; i < 256; ++i)
            if (a.flags[i]) last = i;
        EXPECT_EQ(last, r.lastFlag) << r.type;
    }
}

} // namespace
