// onvifbridge's audio-frame builder under arbitrary camera audio frames: codes, channel and
// size fields, time stamps (wrapping included) and payloads as the SDK may hand them on. No
// fault, and what reaches the host is a clean run of qxav audio frames that the parser reads
// back: sequence numbers 0, 1, 2, ..., each with the payload it was given, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PlusCallBack.h"
#include "Qxstream2.h"
#include "StreamConverter.h"
#include "host_stream.h"

namespace {

using fuzzhost::host_bytes;
using fuzzhost::on_stream;

struct audio_check : qxstream2::parse_listener {
    const std::vector<std::vector<uint8_t>>* sent = nullptr;
    uint32_t next = 0;
    void OnParsedVideo(const qxstream2::qxav_frame_info&, const uint8_t*, intptr_t) override { __builtin_trap(); }
    void OnParsedAudio(const qxstream2::qxav_frame_info& f, const uint8_t*, intptr_t) override
    {
        if (f.sequence != next || next >= sent->size()) __builtin_trap();
        const std::vector<uint8_t>& payload = (*sent)[next++];
        if (f.pieceCount < 1 || f.lengths[0] != payload.size() ||
            std::memcmp(f.pieces[0], payload.data(), payload.size()) != 0)
            __builtin_trap();
    }
};

}  // namespace

// Each audio frame of the input: 8 bytes of fields (codec, rate, size, stereo, a time stamp
// step of 4 bytes, little-endian) and a length byte, then that many payload bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kelmar::LiveEntry* entry = kelmar::PlusCallBack::Instance()->AddLive(78, 0, nullptr, &on_stream, nullptr);
    host_bytes().clear();
    std::vector<std::vector<uint8_t>> sent;
    {
        onvifbridge::CDorvData router(kelmar::PlusCallBack::Instance());
        onvifbridge::StreamAnalyzeRegistry registry(&router);
        router.Bind(78, entry);
        registry.Create(78);
        size_t pos = 0;
        uint32_t stamp = 0;
        uint32_t sequence = 0;
        while (size - pos >= 9) {
            const uint8_t* f = data + pos;
            Yk_AudioFrame frame{};
            frame.codec = f[0];
            frame.rate = f[1];
            frame.size = f[2];
            frame.stereo = f[3];
            stamp += uint32_t(f[4]) | uint32_t(f[5]) << 8 | uint32_t(f[6]) << 16 | uint32_t(f[7]) << 24;
            frame.timestamp = stamp;
            frame.sequence = sequence++;
            const size_t want = f[8];
            pos += 9;
            const size_t take = want < size - pos ? want : size - pos;
            // A copy of its own, so the sanitizers see a read past the frame's bytes.
            std::vector<uint8_t> payload(data + pos, data + pos + take);
            pos += take;
            frame.data = payload.empty() ? nullptr : payload.data();
            frame.length = uint32_t(payload.size());
            registry.FeedAudio(78, frame);
            if (!payload.empty())
                sent.push_back(payload);
        }
        registry.Remove(78);
        router.Bind(78, nullptr);
    }
    qxstream2::stream_parse parser;
    audio_check check;
    check.sent = &sent;
    parser.SetListener(&check, 0);
    parser.Feed(host_bytes().data(), host_bytes().size());
    if (parser.Misses() != 0 || check.next != sent.size()) __builtin_trap();
    return 0;
}
