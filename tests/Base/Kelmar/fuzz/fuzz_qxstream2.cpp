// onvifbridge's qxav stream parser under arbitrary input, two ways:
//  - the raw bytes, cut into chunks whose sizes come from the input: every delivered payload
//    must lie inside the frame the parser hands with it and inside the bytes fed;
//  - frames built by the builder from slices of the input, laid end to end and cut into
//    chunks: the parser must give back exactly those payloads, in order, whatever the cuts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Qxstream2.h"

using qxstream2::qxav_frame_info;

namespace {

struct bounds_check : qxstream2::parse_listener {
    const uint8_t* low = nullptr;
    const uint8_t* high = nullptr;
    void OnParsedVideo(const qxav_frame_info& f, const uint8_t* start, intptr_t) override { check(f, start); }
    void OnParsedAudio(const qxav_frame_info& f, const uint8_t* start, intptr_t) override { check(f, start); }
    void check(const qxav_frame_info& f, const uint8_t* start)
    {
        // The parser delivers from its own carry buffer or from the caller's chunk; either
        // way the piece must lie inside the frame that starts at `start`.
        const uint32_t total = uint32_t(start[12]) | uint32_t(start[13]) << 8 | uint32_t(start[14]) << 16 |
                               uint32_t(start[15]) << 24;
        if (f.pieceCount != 1) __builtin_trap();
        if (f.pieces[0] < start || f.pieces[0] + f.lengths[0] > start + total) __builtin_trap();
        if (total > qxstream2::stream_parse::kMaxFrame) __builtin_trap();
    }
};

struct collect_built : qxstream2::build_listener {
    std::vector<uint8_t> stream;
    void OnBuiltVideo(const qxav_frame_info& f, intptr_t) override
    {
        for (uint32_t i = 0; i < f.pieceCount; ++i) stream.insert(stream.end(), f.pieces[i], f.pieces[i] + f.lengths[i]);
    }
};

struct collect_parsed : qxstream2::parse_listener {
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<uint32_t> sequences;
    void OnParsedVideo(const qxav_frame_info& f, const uint8_t*, intptr_t) override
    {
        payloads.emplace_back(f.pieces[0], f.pieces[0] + f.lengths[0]);
        sequences.push_back(f.sequence);
    }
};

// Feeds `bytes` in chunks of 1 + (next control byte) * step bytes.
template <typename Parser>
void feed_in_chunks(Parser& parser, const uint8_t* bytes, size_t n, const uint8_t* control, size_t control_n, size_t step)
{
    size_t pos = 0, k = 0;
    while (pos < n) {
        const size_t want = control_n ? 1 + control[k++ % control_n] * step : n;
        const size_t take = want < n - pos ? want : n - pos;
        parser.Feed(bytes + pos, take);
        pos += take;
    }
}

void raw_bytes(const uint8_t* data, size_t size)
{
    const uint8_t options = data[0];
    qxstream2::stream_parse parser;
    bounds_check check;
    parser.SetListener(&check, 0);
    parser.SetOptions(options & 1, options & 2, options & 4);
    const size_t control_n = (options >> 3) & 7;
    if (size < 1 + control_n) return;
    feed_in_chunks(parser, data + 1 + control_n, size - 1 - control_n, data + 1, control_n, 7);
}

void round_trip(const uint8_t* data, size_t size)
{
    if (size < 4) return;
    const uint8_t options = data[0];
    const size_t frames = 1 + (data[1] & 7);
    const size_t control_n = 1 + (data[2] & 7);
    if (size < 3 + control_n) return;
    const uint8_t* control = data + 3;
    const uint8_t* payload = data + 3 + control_n;
    const size_t payload_n = size - 3 - control_n;

    qxstream2::stream_build builder;
    collect_built built;
    builder.SetListener(&built, 0);
    builder.SetOptions(options & 1, uint8_t(options >> 4), options & 2, options & 4);
    std::vector<std::vector<uint8_t>> expected;
    size_t pos = 0;
    for (size_t i = 0; i < frames; ++i) {
        const size_t left = payload_n - pos;
        const size_t len = i + 1 == frames ? left : (left ? control[i % control_n] % (left + 1) : 0);
        qxav_frame_info f;
        f.frameType = uint8_t(i == 0 ? 0 : (control[i % control_n] & 1));
        f.width = uint16_t(8 * (1 + control[i % control_n]));
        f.height = uint16_t(8 * (1 + (control[(i + 1) % control_n])));
        f.sequence = uint32_t(i);
        f.seconds = 1700000000 + int64_t(i);
        // Two pieces, so the builder's gather list is exercised.
        const size_t half = len / 2;
        f.pieceCount = 2;
        f.pieces[0] = payload + pos;
        f.lengths[0] = uint32_t(half);
        f.pieces[1] = payload + pos + half;
        f.lengths[1] = uint32_t(len - half);
        if (!builder.Build(f)) __builtin_trap();
        expected.emplace_back(payload + pos, payload + pos + len);
        pos += len;
    }
    qxstream2::stream_parse parser;
    collect_parsed parsed;
    parser.SetListener(&parsed, 0);
    parser.SetOptions(true, options & 4, false);
    feed_in_chunks(parser, built.stream.data(), built.stream.size(), control, control_n, 3);
    if (parsed.payloads != expected) __builtin_trap();
    for (size_t i = 0; i < parsed.sequences.size(); ++i)
        if (parsed.sequences[i] != i) __builtin_trap();
    if (parser.Misses() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    if (data[0] & 0x80)
        round_trip(data + 1, size - 1);
    else
        raw_bytes(data, size);
    return 0;
}
