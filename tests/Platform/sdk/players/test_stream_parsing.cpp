// Cutting streams into pictures: Annex B access units, "QXAV"/"DHAV" frames, stream headers
// and record-file trailers, checked against what ffprobe makes of the same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "access_unit_splitter.h"
#include "framed_stream_parser.h"
#include "stream_format.h"
#include "test_media.h"

using namespace playcore;
using testmedia::VideoCodec;

namespace {

struct Samples {
    testmedia::TempDir dir;
    testmedia::Sample h264, h265;
};
Samples* g_samples = nullptr;

class StreamParsing : public ::testing::TestWithParam<VideoCodec> {
public:
    static void SetUpTestSuite() {
        g_samples = new Samples;
        g_samples->h264 = testmedia::makeSample(g_samples->dir.path() + "", VideoCodec::H264, 320, 240, 40);
        testmedia::TempDir* d = &g_samples->dir;
        testmedia::run("mkdir -p '" + d->file("hevc") + "'");
        g_samples->h265 = testmedia::makeSample(d->file("hevc"), VideoCodec::H265, 320, 240, 40);
    }
    static void TearDownTestSuite() {
        delete g_samples;
        g_samples = nullptr;
    }

protected:
    const testmedia::Sample& sample() {
        return GetParam() == VideoCodec::H264 ? g_samples->h264 : g_samples->h265;
    }
};

std::string codecName(const ::testing::TestParamInfo<VideoCodec>& info) {
    return info.param == VideoCodec::H264 ? "H264" : "H265";
}

// Debian's ffmpeg encodes both codecs: a missing sample is a broken test set-up.
#define REQUIRE_SAMPLE() ASSERT_FALSE(sample().path.empty()) << "ffmpeg could not encode the sample"

TEST_P(StreamParsing, AccessUnitsAreThePacketsFfprobeFinds) {
    REQUIRE_SAMPLE();
    const std::vector<uint8_t> data = testmedia::readFile(sample().path);
    const std::vector<testmedia::Packet> expected = testmedia::probePackets(sample());
    ASSERT_EQ(expected.size(), 40u);

    AccessUnitScanner scanner;
    std::vector<AccessUnitSpan> units;
    auto add = [&](const AccessUnitSpan& u) { units.push_back(u); };
    scanner.scan(data.data(), data.size(), add);
    scanner.finish(data.size(), add);

    EXPECT_EQ(scanner.codec(), GetParam() == VideoCodec::H264 ? Codec::H264 : Codec::H265);
    ASSERT_EQ(units.size(), expected.size());
    // Where a 3-byte start code follows a zero byte, that byte may be counted with either
    // unit; the pictures are the same.
    auto sameStart = [&](size_t ours, size_t theirs) {
        return ours == theirs || (ours + 1 == theirs && data[ours] == 0) || (theirs + 1 == ours && data[theirs] == 0);
    };
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameStart(units[i].offset, expected[i].offset)) << units[i].offset << " vs " << expected[i].offset;
        EXPECT_TRUE(sameStart(units[i].offset + units[i].size, expected[i].offset + expected[i].size));
        EXPECT_EQ(units[i].key, expected[i].key);
    }
}

TEST_P(StreamParsing, LiveSplitterGivesTheSameUnitsWhateverTheChunks) {
    REQUIRE_SAMPLE();
    std::vector<uint8_t> data = testmedia::readFile(sample().path);
    const std::vector<testmedia::Packet> expected = testmedia::probePackets(sample());
    const std::vector<uint8_t> eos = testmedia::endOfStream(sample().codec);

    for (size_t chunk : {size_t{1}, size_t{3}, size_t{188}, size_t{4096}, data.size()}) {
        SCOPED_TRACE(chunk);
        AccessUnitSplitter splitter;
        std::vector<std::vector<uint8_t>> units;
        auto sink = [&](const uint8_t* p, size_t n, bool, Codec) { units.emplace_back(p, p + n); };
        for (size_t at = 0; at < data.size(); at += chunk)
            splitter.feed(data.data() + at, std::min(chunk, data.size() - at), sink);
        // The last picture waits for what follows it...
        ASSERT_EQ(units.size(), expected.size() - 1);
        // ...and an end-of-stream unit completes it.
        splitter.feed(eos.data(), eos.size(), sink);
        ASSERT_EQ(units.size(), expected.size());
        // Together the units are the stream from its first start code, in order.
        std::vector<uint8_t> joined;
        for (const auto& u : units) joined.insert(joined.end(), u.begin(), u.end());
        data.insert(data.end(), eos.begin(), eos.end());
        EXPECT_EQ(joined, data);
        data.resize(data.size() - eos.size());
    }
}

TEST_P(StreamParsing, AUnitThatNeverCompletesIsDroppedAndThePicturesAfterItComeWhole) {
    REQUIRE_SAMPLE();
    const std::vector<uint8_t> data = testmedia::readFile(sample().path);
    const std::vector<testmedia::Packet> expected = testmedia::probePackets(sample());
    // Supplemental-information units one after another: each belongs before a picture, and no
    // picture ever comes to complete the unit they open.
    std::vector<uint8_t> sei = GetParam() == VideoCodec::H264 ? std::vector<uint8_t>{0, 0, 0, 1, 0x06}
                                                               : std::vector<uint8_t>{0, 0, 0, 1, 0x4E, 0x01};
    sei.resize(4096, 0x55);
    std::vector<uint8_t> chunk;
    while (chunk.size() < 64 * 1024) chunk.insert(chunk.end(), sei.begin(), sei.end());

    // The codec is known from the stream header, as for a device's stream.
    AccessUnitSplitter splitter(GetParam() == VideoCodec::H264 ? Codec::H264 : Codec::H265);
    std::vector<std::vector<uint8_t>> units;
    auto sink = [&](const uint8_t* p, size_t n, bool, Codec) { units.emplace_back(p, p + n); };
    size_t mostHeld = 0;
    for (size_t fed = 0; fed < kMaxAccessUnitBytes * 5 / 2; fed += chunk.size()) {
        splitter.feed(chunk.data(), chunk.size(), sink);
        mostHeld = std::max(mostHeld, splitter.pendingBytes());
    }
    EXPECT_TRUE(units.empty());
    EXPECT_EQ(splitter.droppedUnits(), 2u);
    EXPECT_LE(mostHeld, kMaxAccessUnitBytes + chunk.size());

    std::vector<uint8_t> stream = data;
    const std::vector<uint8_t> eos = testmedia::endOfStream(sample().codec);
    stream.insert(stream.end(), eos.begin(), eos.end());
    for (size_t at = 0; at < stream.size(); at += 4096)
        splitter.feed(stream.data() + at, std::min<size_t>(4096, stream.size() - at), sink);
    // Every picture comes out, and together they end with the whole sample: nothing of it
    // was lost to the drops before it.
    ASSERT_EQ(units.size(), expected.size());
    std::vector<uint8_t> joined;
    for (const auto& u : units) joined.insert(joined.end(), u.begin(), u.end());
    ASSERT_GE(joined.size(), stream.size());
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), joined.end() - static_cast<long>(stream.size())));
    EXPECT_LT(joined.size() - stream.size(), kMaxAccessUnitBytes);
}

TEST_P(StreamParsing, FramedStreamDeliversEachFrameOnceHoweverItIsCut) {
    REQUIRE_SAMPLE();
    const std::vector<uint8_t> data = testmedia::readFile(sample().path);
    const std::vector<testmedia::Packet> packets = testmedia::probePackets(sample());
    const uint32_t time = testmedia::packTime(2024, 3, 15, 8, 30, 5);
    for (const char* magic : {"QXAV", "DHAV"}) {
        const std::vector<uint8_t> stream = testmedia::framedStream(sample(), magic, time);
        // Cut into three parts at awkward places: inside a header, inside a payload, at the end.
        for (size_t firstCut : {size_t{5}, size_t{23}, stream.size() / 3}) {
            SCOPED_TRACE(std::string(magic) + " cut " + std::to_string(firstCut));
            const size_t cuts[] = {0, firstCut, stream.size() - 3, stream.size()};
            FramedStreamParser parser;
            std::vector<FramedVideoFrame> frames;
            std::vector<std::vector<uint8_t>> payloads;
            for (int part = 0; part < 3; ++part) {
                parser.feed(stream.data() + cuts[part], cuts[part + 1] - cuts[part],
                            [&](const uint8_t* buf, const FramedVideoFrame& f) {
                                frames.push_back(f);
                                payloads.emplace_back(buf + f.offset, buf + f.offset + f.size);
                            });
            }
            ASSERT_EQ(frames.size(), packets.size());
            EXPECT_EQ(parser.pendingBytes(), 0u);
            for (size_t i = 0; i < frames.size(); ++i) {
                SCOPED_TRACE(i);
                ASSERT_EQ(payloads[i].size(), packets[i].size);
                EXPECT_EQ(0, std::memcmp(payloads[i].data(), data.data() + packets[i].offset, packets[i].size));
                EXPECT_EQ(frames[i].key, packets[i].key);
                EXPECT_EQ(frames[i].packedTime, time + i);
                if (packets[i].key) {
                    EXPECT_EQ(frames[i].codec, GetParam() == VideoCodec::H264 ? Codec::H264 : Codec::H265);
                    EXPECT_EQ(frames[i].width, 320);
                    EXPECT_EQ(frames[i].height, 240);
                    EXPECT_EQ(frames[i].frameRate, 25);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, StreamParsing, ::testing::Values(VideoCodec::H264, VideoCodec::H265), codecName);

std::vector<uint8_t> payloadOf(size_t n, uint8_t fill) { return std::vector<uint8_t>(n, fill); }

TEST(FramedStreamParser, SkipsWhatIsNoFrameAndKeepsTheFramesAround) {
    const std::vector<uint8_t> a = payloadOf(100, 0xA1), b = payloadOf(50, 0xB2);
    const auto frameA = testmedia::framedFrame("QXAV", a.data(), a.size(), true, VideoCodec::H264, 1280, 722, 30, 1, 0);
    const auto frameB = testmedia::framedFrame("QXAV", b.data(), b.size(), false, VideoCodec::H264, 0, 0, 0, 2, 0);

    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        std::vector<uint8_t> expectedFirstBytes;  // first payload byte of each delivered frame
    };
    std::vector<uint8_t> garbageFirst(37, 0x55);
    garbageFirst.insert(garbageFirst.end(), frameA.begin(), frameA.end());
    std::vector<uint8_t> badChecksum = frameA;
    badChecksum[23] ^= 0xFF;
    badChecksum.insert(badChecksum.end(), frameB.begin(), frameB.end());
    std::vector<uint8_t> hugeLength = frameA;
    hugeLength[12] = 0x01, hugeLength[13] = 0x00, hugeLength[14] = 0x20, hugeLength[15] = 0x00;  // 2 MiB + 1
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i) sum += hugeLength[i];
    hugeLength[23] = static_cast<uint8_t>(sum);
    hugeLength.insert(hugeLength.end(), frameB.begin(), frameB.end());
    std::vector<uint8_t> withAudio = frameA;
    auto audio = testmedia::framedFrame("QXAV", b.data(), 10, false, VideoCodec::H264, 0, 0, 0, 3, 0);
    audio[4] = 0xF0;
    audio[23] = static_cast<uint8_t>(audio[23] + 0xF0 - 0xFC);
    withAudio.insert(withAudio.end(), audio.begin(), audio.end());
    withAudio.insert(withAudio.end(), frameB.begin(), frameB.end());

    const Case cases[] = {
        {"garbage before a frame", garbageFirst, {0xA1}},
        {"frame with a broken header sum", badChecksum, {0xB2}},
        {"frame longer than the format allows", hugeLength, {0xB2}},
        {"audio between video frames", withAudio, {0xA1, 0xB2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> firstBytes;
        const size_t used = FramedStreamParser::parse(c.stream.data(), c.stream.size(),
                                                      [&](const uint8_t* buf, const FramedVideoFrame& f) {
                                                          firstBytes.push_back(buf[f.offset]);
                                                      });
        EXPECT_EQ(firstBytes, c.expectedFirstBytes);
        EXPECT_EQ(used, c.stream.size());
    }

    // A key frame above 1 MiB (device SDKs send them up to 2 MiB) comes out whole.
    const std::vector<uint8_t> big = payloadOf(1536 * 1024, 0xC3);
    const auto bigFrame = testmedia::framedFrame("QXAV", big.data(), big.size(), true, VideoCodec::H264, 1920, 1080, 25, 3, 0);
    size_t bigSize = 0;
    FramedStreamParser::parse(bigFrame.data(), bigFrame.size(),
                              [&](const uint8_t*, const FramedVideoFrame& f) { bigSize = f.size; });
    EXPECT_EQ(bigSize, big.size());

    // The full picture-size item carries sizes that are no multiple of 8.
    FramedStreamParser::parse(frameA.data(), frameA.size(), [&](const uint8_t*, const FramedVideoFrame& f) {
        EXPECT_EQ(f.width, 1280);
        EXPECT_EQ(f.height, 722);
        EXPECT_EQ(f.frameRate, 30);
        EXPECT_EQ(f.size, a.size());
    });
}

// The audio item's rate code, through the whole table and past its end: a code read as its
// neighbour plays the sound at the wrong speed.
TEST(FramedStreamParser, TheAudioItemGivesTheSampleRateOfEveryCode) {
    struct Case {
        uint8_t code;
        int rate;  // 0: unknown
    };
    const Case cases[] = {{0, 0},     {1, 4000},  {2, 8000},  {3, 11025}, {4, 16000},  {5, 20000},
                          {6, 22050}, {7, 32000}, {8, 44100}, {9, 48000}, {10, 0}, {255, 0}};
    const std::vector<uint8_t> payload = payloadOf(160, 0xD5);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const auto frame = testmedia::framedAudioFrame("QXAV", payload.data(), payload.size(), 10, c.code, 1, 1, 40);
        std::vector<int> rates;
        const size_t used = FramedStreamParser::parse(
            frame.data(), frame.size(), [](const uint8_t*, const FramedVideoFrame&) {},
            [&](const uint8_t*, const FramedAudioFrame& a) {
                rates.push_back(a.format.sampleRate);
                // A frame of an unknown rate names no codec to decode it with.
                EXPECT_EQ(a.format.codec, c.rate ? AudioCodec::G711U : AudioCodec::Unknown);
                EXPECT_EQ(a.size, payload.size());
            });
        EXPECT_EQ(used, frame.size());
        EXPECT_EQ(rates, std::vector<int>{c.rate});
    }
}

TEST(StreamFormat, AnUndecidedLiveStreamIsExaminedOnceAndGivenUpAtItsBound) {
    // Chunks of junk with neither a framed header nor a start code, as a broken source sends.
    const std::vector<uint8_t> junk(64 * 1024, 0x7E);
    FramingSearch search;
    uint64_t fed = 0;
    size_t mostHeld = 0;
    int chunks = 0;
    for (; chunks < 300 && !search.gaveUp(); ++chunks) {
        EXPECT_EQ(search.add(junk.data(), junk.size()), Framing::Unknown);
        fed += junk.size();
        mostHeld = std::max(mostHeld, search.bytes().size());
        // Each byte is looked at once, however many chunks came before it.
        EXPECT_LE(search.examined(), fed);
    }
    EXPECT_TRUE(search.gaveUp());
    EXPECT_EQ(fed, kMaxUndecidedBytes);
    EXPECT_LE(mostHeld, kMaxUndecidedBytes);
    EXPECT_EQ(search.bytes().size(), 0u);
    // Given up, it takes nothing more; a reset starts afresh.
    EXPECT_EQ(search.add(junk.data(), junk.size()), Framing::Unknown);
    EXPECT_EQ(search.bytes().size(), 0u);
    search.reset();
    const uint8_t start[] = {0, 0, 0, 1, 0x67};
    EXPECT_EQ(search.add(start, sizeof start), Framing::AnnexB);
}

TEST(StreamFormat, RecognisesStartsHeadersAndTrailers) {
    struct FramingCase {
        std::vector<uint8_t> bytes;
        Framing expected;
    };
    const FramingCase framings[] = {
        {{'Q', 'X', 'A', 'V', 0xFD}, Framing::Qxav},
        {{'D', 'H', 'A', 'V', 0xFD}, Framing::Qxav},
        {{0, 0, 1, 0x67}, Framing::AnnexB},
        {{0, 0, 0, 1, 0x40}, Framing::AnnexB},
        {{'O', 'V', 'H', 'K'}, Framing::Unknown},
        {{0, 0, 1}, Framing::Unknown},
    };
    for (const auto& c : framings) EXPECT_EQ(detectFraming(c.bytes.data(), c.bytes.size()), c.expected);

    // Damaged starts: a real framed header anywhere decides; Annex B only after enough bytes.
    const std::vector<uint8_t> payload(40, 0x22);
    const auto frame = testmedia::framedFrame("DHAV", payload.data(), payload.size(), true, VideoCodec::H264, 64, 64, 25, 0, 0);
    std::vector<uint8_t> junkThenFrame(300 + frame.size(), 0x7E);
    junkThenFrame[100] = 0, junkThenFrame[101] = 0, junkThenFrame[102] = 1;  // a start code in the junk
    std::copy(frame.begin(), frame.end(), junkThenFrame.begin() + 300);
    std::vector<uint8_t> fakeMagic(300, 0x7E);
    std::memcpy(fakeMagic.data() + 50, "QXAV", 4);  // magic without a matching header sum
    fakeMagic[200] = 0, fakeMagic[201] = 0, fakeMagic[202] = 1;
    std::vector<uint8_t> longJunk(kFramingLookahead, 0x7E);
    longJunk[1000] = 0, longJunk[1001] = 0, longJunk[1002] = 1;
    struct FindCase {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool endOfData;
        Framing expected;
    };
    const FindCase finds[] = {
        {"junk, then a frame", &junkThenFrame, false, Framing::Qxav},
        {"a magic without its header sum, more to come", &fakeMagic, false, Framing::Unknown},
        {"a magic without its header sum, end of data", &fakeMagic, true, Framing::AnnexB},
        {"a start code after enough junk", &longJunk, false, Framing::AnnexB},
    };
    for (const auto& c : finds) EXPECT_EQ(findFraming(c.bytes->data(), c.bytes->size(), c.endOfData), c.expected) << c.name;

    // A live stream cut into chunks decides as the whole bytes do.
    const std::vector<uint8_t> annexBStart = {0, 0, 1, 0x67, 0x42};
    const FindCase liveFinds[] = {
        {"junk, then a frame", &junkThenFrame, false, Framing::Qxav},
        {"a magic without its header sum", &fakeMagic, false, Framing::Unknown},
        {"a start code after enough junk", &longJunk, false, Framing::AnnexB},
        {"a start code at the start", &annexBStart, false, Framing::AnnexB},
    };
    for (const auto& c : liveFinds) {
        for (size_t cut : {size_t{1}, size_t{7}, size_t{1000}}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(cut));
            FramingSearch search;
            Framing got = Framing::Unknown;
            for (size_t at = 0; at < c.bytes->size() && got == Framing::Unknown; at += cut)
                got = search.add(c.bytes->data() + at, std::min(cut, c.bytes->size() - at));
            EXPECT_EQ(got, c.expected);
        }
    }

    struct CodecCase {
        std::vector<uint8_t> bytes;
        Codec expected;
    };
    const CodecCase codecs[] = {
        {{0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x67, 0x42}, Codec::H264},  // AUD, SPS
        {{0, 0, 0, 1, 0x46, 0x01, 0x50, 0, 0, 1, 0x40, 0x01, 0x0C}, Codec::H265},  // AUD, VPS
        {{0, 0, 1, 0x65, 0x88, 0x80}, Codec::H264},  // IDR slice
        {{0, 0, 1, 0x26, 0x01, 0xAF}, Codec::H265},  // IDR_W_RADL slice
        {{1, 2, 3, 4, 5, 6, 7, 8}, Codec::Unknown},
    };
    for (const auto& c : codecs) EXPECT_EQ(detectAnnexBCodec(c.bytes.data(), c.bytes.size()), c.expected);

    StreamHints hints;
    const std::vector<uint8_t> header = testmedia::hikHeader(VideoCodec::H265, 1920, 1080, 30);
    ASSERT_TRUE(parseHikHeader(header.data(), header.size(), &hints));
    EXPECT_EQ(hints.codec, Codec::H265);
    EXPECT_EQ(hints.width, 1920);
    EXPECT_EQ(hints.height, 1080);
    EXPECT_EQ(hints.frameRate, 30);
    EXPECT_FALSE(parseHikHeader(header.data(), 39, &hints));
    std::vector<uint8_t> wrong = header;
    wrong[0] = 'X';
    EXPECT_FALSE(parseHikHeader(wrong.data(), wrong.size(), &hints));
    wrong = header;
    wrong[4] = 2;  // version
    EXPECT_FALSE(parseHikHeader(wrong.data(), wrong.size(), &hints));

    struct TrailerCase {
        const char* name;
        std::string tail;
        bool stripped;
    };
    const TrailerCase trailers[] = {
        {"code 1", std::string("manufactory:1") + std::string(3, '\0'), true},
        {"code 12345", std::string("manufactory:12345"), false},  // 17 bytes: no room for the code
        {"code 1234", std::string("manufactory:1234"), true},
        {"negative code", std::string("manufactory:-1") + std::string(2, '\0'), true},
        {"no digits", std::string("manufactory:") + std::string(4, '\0'), false},
        {"text after the code", std::string("manufactory:1x") + std::string(2, '\0'), false},
        {"other text", std::string("manufacturer:1") + std::string(2, '\0'), false},
    };
    for (const auto& c : trailers) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file(100, 0x11);
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        const size_t expected = c.stripped ? 100 : file.size();
        EXPECT_EQ(lengthWithoutRecordTrailer(file.data(), file.size()), expected);
    }

    const DateTime t = unpackTimeWord(testmedia::packTime(2024, 3, 15, 8, 30, 5));
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 8);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 5);
}

}  // namespace

namespace {

// A framed stream's pictures and sound, stamped on one line in 16 bits: each track is carried
// past the wrap by its own clock, and the track that starts second starts beside the first,
// whether it starts just before or just after a wrap, or far behind a track that jumped.
struct TrackStampCase {
    const char* name;
    int64_t videoFrom, audioFrom;  // each track's first time on the line
    int64_t runMs;
};

class TrackStampsTest : public ::testing::TestWithParam<TrackStampCase> {};

TEST_P(TrackStampsTest, BothTracksUnwrapOntoTheLineTheyWereStampedOn) {
    const TrackStampCase& c = GetParam();
    TrackStamps stamps;
    int64_t v = c.videoFrom, a = c.audioFrom;
    int64_t videoBase = 0, audioBase = 0;
    bool videoSeen = false, audioSeen = false;
    // Interleaved by time: pictures every 33 ms, sound every 20 ms.
    while (v < c.videoFrom + c.runMs || a < c.audioFrom + c.runMs) {
        if (v <= a) {
            const int64_t got = stamps.video(static_cast<uint16_t>(v));
            if (!videoSeen) {
                videoSeen = true;
                videoBase = got - v;
            }
            ASSERT_EQ(got - v, videoBase) << "picture at " << v;
            v += 33;
        } else {
            const int64_t got = stamps.audio(static_cast<uint16_t>(a));
            if (!audioSeen) {
                audioSeen = true;
                audioBase = got - a;
            }
            ASSERT_EQ(got - a, audioBase) << "sound at " << a;
            a += 20;
        }
    }
    // One line: a picture and the sound of its instant unwrap to one time.
    EXPECT_EQ(videoBase, audioBase);
}

INSTANTIATE_TEST_SUITE_P(Streams, TrackStampsTest,
                         ::testing::Values(TrackStampCase{"together", 1000, 1000, 200000},
                                           TrackStampCase{"sound_first_across_a_wrap", 65400, 65000, 140000},
                                           TrackStampCase{"pictures_first_across_a_wrap", 65000, 65500, 140000},
                                           TrackStampCase{"sound_800ms_late", 1000, 1800, 100000},
                                           TrackStampCase{"pictures_800ms_late", 1800, 1000, 100000}),
                         [](const ::testing::TestParamInfo<TrackStampCase>& i) { return std::string(i.param.name); });

// A step of one track (a camera's sound clock put back by its reports) never moves the other.
TEST(TrackStamps, AJumpOfOneTrackLeavesTheOtherAlone) {
    TrackStamps stamps;
    EXPECT_EQ(stamps.video(1000), 1000);
    EXPECT_EQ(stamps.audio(1010), 1010);
    EXPECT_EQ(stamps.audio(static_cast<uint16_t>(1030 + 30000)), 31030);
    EXPECT_EQ(stamps.video(1040), 1040);
    EXPECT_EQ(stamps.audio(static_cast<uint16_t>(1050)), 1050);
    EXPECT_EQ(stamps.video(1080), 1080);
}

}  // namespace
