// Packet buffers and the private frame packer: layout vectors, checksums against zlib, and
// read back through the player side's frame reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>
#include <zlib.h>

#include "framed_stream_parser.h"
#include "onvif_sdk/media/qxav_packer.h"
#include "onvif_sdk/media/rtsp_parse.h"
#include "packet_memory/packet.h"

namespace {

using onvif_sdk::media::qxav_frame_info;
using onvif_sdk::media::qxav_packer;
using packet_memory::CPacket;

// Assembles the value byte by byte, so neither the alignment of p nor the byte order of the host
// matters.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The same length and seed give the same bytes again. Mixing in the higher bits of the index keeps
// the pattern from simply repeating every 256 bytes, so a shifted or swapped block shows.
std::vector<uint8_t> payload(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 131 + seed * 7) ^ (i >> 5));
    return v;
}

TEST(Packets, SegmentsWriteTruncateCommitCompact)
{
    auto* slab = packet_memory::slab::instance();
    const uint32_t before = slab->free_kib();
    // With the second argument true the packet must be one segment; a single byte is rounded up to
    // the smallest one, 1 KiB.
    CPacket* one = slab->alloc(1, true);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->segments().size(), 1u);
    EXPECT_EQ(one->total_capacity(), 1024u);
    one->release();
    // Without that argument the request may be met by a chain, and 33 KiB doesn't fit one 32 KiB
    // segment.
    CPacket* two = slab->alloc(33 * 1024);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->segments().size(), 2u);
    two->release();
    CPacket* p = slab->alloc(8 * 1024);
    ASSERT_NE(p, nullptr);
    const auto data = payload(5000, 1);
    p->write(data.data(), 5000);
    EXPECT_EQ(p->segments()[0].used, 5000u);  // one 8 KiB segment
    // The argument is how many bytes to drop from the end, not the length to keep: 5000 - 1000
    // leaves 4000.
    p->truncate(1000);
    EXPECT_EQ(p->length(), 4000u);
    p->commit(1);
    ASSERT_EQ(p->slices().size(), 1u);
    // Bit 1 marks the first slice of a unit and bit 2 the last, so a unit held in one slice
    // carries both, 3.
    EXPECT_EQ(p->slices()[0].flags, 3);
    EXPECT_EQ(p->slices()[0].total, 4000u);
    p->release();

    CPacket* big = slab->alloc(32 * 1024, true);
    big->write(data.data(), 3000);
    // Compacting keeps the half that holds the data and hands the unused half back as a packet of
    // its own, which the caller must release too.
    CPacket* spare = big->compact();
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(big->total_capacity(), 16u * 1024);  // halved once: 16 KiB is not larger than 16 KiB
    EXPECT_EQ(spare->total_capacity(), 16u * 1024);
    spare->release();
    big->release();
    EXPECT_EQ(slab->free_kib(), before);  // every block merged back
}

TEST(Packets, ForEachSegmentCoversTheRangeInOrder)
{
    CPacket* p = packet_memory::slab::instance()->alloc(4096);
    CPacket* more = packet_memory::slab::instance()->alloc(4096);
    // The second packet's segments now belong to the first, so only p is released at the end.
    p->append_packet(more);
    const auto data = payload(6000, 2);
    p->write(data.data(), data.size());
    std::vector<uint8_t> seen;
    // The range is a start and a length. Bytes 100 to 5099 cross the segment boundary at 4096, so
    // the callback has to deliver 3996 bytes and then 1004.
    p->for_each_segment(100, 5000, [](const uint8_t* d, size_t n, void* u) { static_cast<std::vector<uint8_t>*>(u)->insert(static_cast<std::vector<uint8_t>*>(u)->end(), d, d + n); }, &seen);
    EXPECT_EQ(seen, std::vector<uint8_t>(data.begin() + 100, data.begin() + 5100));
    p->release();
}

TEST(Packer, AudioLayout)
{
    qxav_packer packer;
    qxav_frame_info info;
    info.codec = 10;  // G.711 mu-law as the callers number it
    info.second = 2;  // 8000 Hz
    info.stereo = 0;
    info.sequence = 7;
    // Wider than 16 bits on purpose: the header has two bytes for it, so only the low part 0x2345
    // is expected below.
    info.timestamp = 0x12345;
    const auto data = payload(160, 3);
    CPacket* p = nullptr;
    ASSERT_TRUE(packer.pack_audio(info, data.data(), data.size(), &p));
    const auto b = p->bytes();
    // 24 bytes of fixed header, 4 of audio extension, 160 of payload and 8 of trailer.
    ASSERT_EQ(b.size(), 196u);
    EXPECT_EQ(0, std::memcmp(b.data(), "QXAV", 4));
    EXPECT_EQ(b[4], 0xF0);
    EXPECT_EQ(le32(&b[8]), 7u);
    EXPECT_EQ(le32(&b[12]), 196u);
    EXPECT_EQ(le32(&b[16]), 0u);
    EXPECT_EQ(b[20] | b[21] << 8, 0x2345);
    // Length of the extension behind the fixed header; the payload therefore starts at 24 + 4 =
    // 28.
    EXPECT_EQ(b[22], 4);
    EXPECT_EQ(b[23], qxav_packer::header_checksum(b.data()));
    EXPECT_EQ(b[24], 0x83);
    EXPECT_EQ(b[25], 1);
    EXPECT_EQ(b[26], 10);
    EXPECT_EQ(b[27], 2);
    EXPECT_EQ(0, std::memcmp(&b[28], data.data(), data.size()));
    // The trailer repeats the marker in lower case and then the total length already written at
    // byte 12.
    EXPECT_EQ(0, std::memcmp(&b[188], "qxav", 4));
    EXPECT_EQ(le32(&b[192]), 196u);
    p->release();
}

TEST(Packer, CodeTables)
{
    // The callers' codec numbers differ from those in the frame. 0 gives the same code as 1.
    EXPECT_EQ(qxav_packer::audio_codec_code(1), 14);
    EXPECT_EQ(qxav_packer::audio_codec_code(4), 17);
    EXPECT_EQ(qxav_packer::audio_codec_code(9), 26);
    EXPECT_EQ(qxav_packer::audio_codec_code(0), 14);
    EXPECT_EQ(qxav_packer::audio_rate_code(2), 2);
    EXPECT_EQ(qxav_packer::audio_rate_code(4), 4);
    EXPECT_EQ(qxav_packer::audio_rate_code(8), 7);
    EXPECT_EQ(qxav_packer::video_codec_code(4), 12);
    // 2024-03-05 06:07:08 UTC
    const uint32_t t = qxav_packer::pack_time(1709618828);
    // The fields are packed from the low end: six bits each for seconds and minutes, five each for
    // hours and day, four for the month, and the years since 2000 on top, so 2024 is 24.
    EXPECT_EQ(t & 0x3F, 8u);
    EXPECT_EQ((t >> 6) & 0x3F, 7u);
    EXPECT_EQ((t >> 12) & 0x1F, 6u);
    EXPECT_EQ((t >> 17) & 0x1F, 5u);
    EXPECT_EQ((t >> 22) & 0xF, 3u);
    EXPECT_EQ(t >> 26, 24u);
    const uint8_t five[5] = {1, 0, 0, 0, 2};
    // The first four bytes are one little-endian word, 1; the leftover byte is added as a short
    // word, 2.
    EXPECT_EQ(qxav_packer::word_sum(five, 5), 3u);
}

TEST(Packer, VideoKindsChecksAndRebegin)
{
    // The header column is the offset of the payload: the fixed 24 bytes, plus 12 for a key
    // frame's picture description, plus 8 more when a check value is asked for.
    struct row { const char* name; int begin_kind; int finish_kind; uint32_t check; size_t size; bool streaming; uint32_t header; };
    // A frame that isn't a key frame stays at 24 even with a check mode set. The one found late
    // begins as kind 1 and finishes as kind 0, so the longer header must fit in front of payload
    // that has already been appended.
    const row rows[] = {{"key with CRC", 0, 0, 1, 70000, true, 44},     {"key with word sum", 0, 0, 2, 5001, false, 44},
                        {"other frame", 1, 1, 1, 3000, true, 24},        {"key found late", 1, 0, 0, 40000, true, 36},
                        {"key, no check", 0, 0, 0, 2000000, false, 36}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        qxav_packer packer;
        packer.set_check_mode(r.check);
        const auto data = payload(r.size, 4);
        // A size of 0 says the length isn't known yet, as when a frame arrives packet by packet;
        // otherwise the full size is announced.
        packer.begin_video(r.begin_kind, r.streaming ? 0 : uint32_t(r.size));
        // Appended as an RTP parser does: pieces of about one packet.
        for (size_t i = 0; i < data.size(); i += 1400) packer.append_video(data.data() + i, std::min<size_t>(1400, data.size() - i));
        qxav_frame_info info;
        info.codec = 0;
        // The kind given at the finish decides the layout, over the one given at the beginning.
        info.second = uint8_t(r.finish_kind);
        info.third = 25;
        info.width = 1920;
        info.height = 1080;
        info.sequence = 42;
        CPacket* p = nullptr;
        ASSERT_TRUE(packer.finish_video(info, &p));
        const auto b = p->bytes();
        ASSERT_EQ(b.size(), r.size + r.header + 8);
        EXPECT_EQ(b[22], r.header - 24);
        EXPECT_EQ(b[23], qxav_packer::header_checksum(b.data()));
        EXPECT_EQ(le32(&b[12]), b.size());
        EXPECT_EQ(0, std::memcmp(&b[r.header], data.data(), data.size()));
        // Only key frames carry these blocks: 0x82 with the picture size takes bytes 24 to 31, and
        // 0x81 with the codec takes 32 to 35.
        if (r.header >= 36) {
            EXPECT_EQ(b[24], 0x82);
            EXPECT_EQ(b[28] | b[29] << 8, 1920);
            EXPECT_EQ(b[32], 0x81);
            EXPECT_EQ(b[34], 2);
        }
        if (r.header == 44 && r.check == 1) {
            // Byte 43 tells how the value at 37 was made, 2 for a CRC and 0 for a word sum. Both
            // cover the payload alone, without header or trailer.
            EXPECT_EQ(b[43], 2);
            EXPECT_EQ(le32(&b[37]), uint32_t(crc32(0, data.data(), uInt(data.size()))));  // zlib's CRC
        } else if (r.header == 44) {
            EXPECT_EQ(b[43], 0);
            EXPECT_EQ(le32(&b[37]), qxav_packer::word_sum(data.data(), data.size()));
        }
        p->release();
        packer.reset();
    }
}

TEST(Packer, FinishWithoutFrameGivesNothing)
{
    qxav_packer packer;
    // Starts as a non-null value that is never dereferenced, so the null expected below can only
    // have been written by finish_video.
    CPacket* p = reinterpret_cast<CPacket*>(1);
    EXPECT_FALSE(packer.finish_video(qxav_frame_info{}, &p));
    EXPECT_EQ(p, nullptr);
}

TEST(Packer, StreamReadsBackThroughThePlayerReader)
{
    qxav_packer packer;
    std::vector<uint8_t> stream;
    std::vector<std::vector<uint8_t>> sent;
    // Frames 0, 4 and 8 are key frames; the payloads grow from 700 to 33711 bytes, so they span
    // very different numbers of segments.
    for (int i = 0; i < 12; ++i) {
        const int kind = i % 4 == 0 ? 0 : 1;
        const auto data = payload(700 + size_t(i) * 3001, uint32_t(i));
        sent.push_back(data);
        packer.begin_video(kind, 0);
        packer.append_video(data.data(), data.size());
        qxav_frame_info info;
        info.codec = i % 2 ? 4 : 0;
        info.second = uint8_t(kind);
        info.third = 25;
        info.width = 640;
        info.height = 360;
        info.sequence = uint32_t(i);
        CPacket* p = nullptr;
        ASSERT_TRUE(packer.finish_video(info, &p));
        const auto b = p->bytes();
        // The bytes are copied out before the release, after which the packet's memory may be
        // handed out again.
        stream.insert(stream.end(), b.begin(), b.end());
        p->release();
        packer.reset();
        // Audio frames in between are passed over by the video reader.
        qxav_frame_info a;
        a.codec = 10;
        a.second = 2;
        CPacket* ap = nullptr;
        ASSERT_TRUE(packer.pack_audio(a, data.data(), 160, &ap));
        const auto ab = ap->bytes();
        stream.insert(stream.end(), ab.begin(), ab.end());
        ap->release();
    }
    std::vector<playcore::FramedVideoFrame> frames;
    std::vector<std::vector<uint8_t>> got;
    playcore::FramedStreamParser reader;
    // Pieces of 997 bytes don't line up with the frames, so headers, payloads and trailers get cut
    // at varying places and the reader must carry the rest over to the next call.
    for (size_t i = 0; i < stream.size(); i += 997)
        reader.feed(stream.data() + i, std::min<size_t>(997, stream.size() - i), [&](const uint8_t* buf, const playcore::FramedVideoFrame& f) {
            frames.push_back(f);
            // The offset is relative to the buffer passed to this call, so the payload is copied
            // here instead of keeping a pointer.
            got.emplace_back(buf + f.offset, buf + f.offset + f.size);
        });
    // Counting an audio frame as video would give more than the 12 sent. The loop below indexes
    // both lists, so a mismatch has to end the test.
    ASSERT_EQ(frames.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i], sent[i]);
        EXPECT_EQ(frames[i].key, i % 4 == 0);
        // The other frames have no extension and so no picture size or codec to compare.
        if (frames[i].key) {
            EXPECT_EQ(frames[i].width, 640);
            EXPECT_EQ(frames[i].codec, i % 2 ? playcore::Codec::H265 : playcore::Codec::H264);
        }
    }
}

// Plays the consumer of a parser in packing mode: for each frame it is lent the packer, finishes
// the frame itself and gathers the packed bytes. Receiving plain video bytes is a failure.
struct packing_listener : onvif_sdk::media::rtsp_parse_listener {
    std::vector<uint8_t> stream;
    int frames = 0;
    void on_rtsp_response(httpp::response_header&, const char*, size_t) override {}
    void on_video_data(onvif_sdk::media::video_frame_info&, const uint8_t*, size_t) override { ADD_FAILURE() << "plain bytes with packing on"; }
    void on_audio_data(onvif_sdk::media::audio_frame_info&, const uint8_t*, size_t) override {}
    void on_video_drop(onvif_sdk::media::video_frame_info&) override {}
    void on_video_packet(onvif_sdk::media::video_frame_info& info, qxav_packer& packer) override
    {
        qxav_frame_info f;
        // Turns the parser's flag into the packer's numbering, where 0 is a key frame.
        f.second = uint8_t(info.non_key ? 1 : 0);
        f.sequence = uint32_t(frames++);
        CPacket* p = nullptr;
        ASSERT_TRUE(packer.finish_video(f, &p));
        const auto b = p->bytes();
        stream.insert(stream.end(), b.begin(), b.end());
        p->release();
    }
};

// Builds one RTP packet in RTSP interleaved framing. 0x80 is version 2, 0xE0 sets the marker bit
// with payload type 96, and sequence number and timestamp are big-endian. The marker ends the
// frame, so each packet made here is complete by itself.
std::vector<uint8_t> rtp_frame(uint16_t seq, uint32_t ts, const std::vector<uint8_t>& payload)
{
    const uint8_t head[] = {0x80, 0xE0, uint8_t(seq >> 8), uint8_t(seq), uint8_t(ts >> 24), uint8_t(ts >> 16),
                            uint8_t(ts >> 8), uint8_t(ts), 1, 2, 3, 4};
    // The interleaved frame in one allocation of its whole size: '$', channel 0, the length, the packet.
    const size_t length = sizeof head + payload.size();
    std::vector<uint8_t> f(4 + length);
    f[0] = '$';
    // The length counts the RTP header and payload but not the four bytes of the prefix: a
    // four-byte unit gives 12 + 4 = 16. Channel 0 needs no write, as the vector starts zeroed.
    f[2] = uint8_t(length >> 8);
    f[3] = uint8_t(length);
    std::copy(std::begin(head), std::end(head), f.begin() + 4);
    std::copy(payload.begin(), payload.end(), f.begin() + 4 + sizeof head);
    return f;
}

// A frame as the player's parser reads it from a packed stream: its bytes, and whether it is
// marked a key frame.
using player_frame = std::pair<std::vector<uint8_t>, bool>;

std::vector<player_frame> player_frames(const std::vector<uint8_t>& stream)
{
    std::vector<player_frame> frames;
    playcore::FramedStreamParser::parse(stream.data(), stream.size(), [&](const uint8_t* buf, const playcore::FramedVideoFrame& f) {
        frames.emplace_back(std::vector<uint8_t>(buf + f.offset, buf + f.offset + f.size), f.key);
    });
    return frames;
}

TEST(Packer, ParserWithPackingOnHandsFramesThePlayerReads)
{
    packing_listener l;
    onvif_sdk::media::rtsp_parse parser(&l);
    parser.set_pack(true);
    std::vector<uint8_t> in;
    // The low five bits of the first byte are the H.264 unit type: 0x65 is 5, a key picture, and
    // 0x41 is 1, an ordinary one. Sequence numbers follow on while the timestamps differ, making
    // two separate frames.
    const auto key = rtp_frame(1, 100, {0x65, 0x88, 0x01, 0x02});
    const auto other = rtp_frame(2, 200, {0x41, 0x9A, 0x03});
    in.insert(in.end(), key.begin(), key.end());
    in.insert(in.end(), other.begin(), other.end());
    parser.parse(in.data(), in.size());
    ASSERT_EQ(l.frames, 2);
    // RTP carries units without start codes, so the four bytes 0, 0, 0, 1 in front of each are
    // added on the way to the packer.
    EXPECT_EQ(player_frames(l.stream), (std::vector<player_frame>{{{0, 0, 0, 1, 0x65, 0x88, 0x01, 0x02}, true},
                                                                 {{0, 0, 0, 1, 0x41, 0x9A, 0x03}, false}}));
}

// Units that arrive aggregated in one packet go through the packer too, each a frame of its
// own: the key unit behind the parameter set the packet carried, then the other unit.
TEST(Packer, ParserWithPackingOnPacksAggregatedUnits)
{
    packing_listener l;
    onvif_sdk::media::rtsp_parse parser(&l);
    parser.set_pack(true);
    const std::vector<uint8_t> sps = {0x67, 0x42, 0x00, 0x1E};
    const std::vector<uint8_t> idr = {0x65, 0x88, 0x01, 0x02};
    const std::vector<uint8_t> other = {0x41, 0x9A, 0x03};
    // 0x18 is unit type 24, an aggregation packet (STAP-A): after this byte each unit follows its
    // own 16-bit big-endian length, here 1 + 6 + 6 + 5 = 18 bytes in all.
    std::vector<uint8_t> stap = {0x18};
    for (const auto* u : {&sps, &idr, &other}) {
        stap.push_back(uint8_t(u->size() >> 8));
        stap.push_back(uint8_t(u->size()));
        stap.insert(stap.end(), u->begin(), u->end());
    }
    const auto in = rtp_frame(1, 100, stap);
    parser.parse(in.data(), in.size());
    // Three units but two frames: the parameter set isn't handed over alone, it leads the key
    // frame.
    ASSERT_EQ(l.frames, 2);
    EXPECT_EQ(player_frames(l.stream),
              (std::vector<player_frame>{{{0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0, 0, 0, 1, 0x65, 0x88, 0x01, 0x02}, true},
                                         {{0, 0, 0, 1, 0x41, 0x9A, 0x03}, false}}));
}

}  // namespace
