// onvifbridge's stream converter under arbitrary camera bytes in arbitrary deliveries (the SDK
// hands on whatever the camera sends): no fault, the pending access unit never holds more than
// the SDK's frame cap (the input, repeated past the cap, stands for a camera that never closes
// a picture), and what reaches the host is a clean run of qxav frames (no bytes between
// frames, sequence numbers 0, 1, 2, ...).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PlusCallBack.h"
#include "Qxstream2.h"
#include "StreamConverter.h"
#include "host_stream.h"

namespace {

using fuzzhost::host_bytes;
using fuzzhost::on_stream;

struct sequence_check : qxstream2::parse_listener {
    uint32_t next = 0;
    void OnParsedVideo(const qxstream2::qxav_frame_info& f, const uint8_t*, intptr_t) override
    {
        if (f.sequence != next++ || f.lengths[0] == 0) __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static kelmar::LiveEntry* entry = kelmar::PlusCallBack::Instance()->AddLive(77, 0, nullptr, &on_stream, nullptr);
    host_bytes().clear();
    {
        onvifbridge::CDorvData router(kelmar::PlusCallBack::Instance());
        onvifbridge::StreamAnalyzeRegistry registry(&router);
        router.Bind(77, entry);
        registry.Create(77);
        // Byte 0 picks the delivery sizes: 1 + (its low seven bits) * k for the k-th delivery,
        // wrapping; its top bit feeds the rest of the input again and again until more than
        // the cap went in.
        const size_t step = 1 + (data[0] & 0x7F);
        const bool flood = (data[0] & 0x80) != 0;
        const size_t limit = onvifbridge::CStreamAnalyze::kMaxPendingFrame;
        size_t fed = 0, k = 1;
        do {
            size_t pos = 1;
            while (pos < size) {
                const size_t want = 1 + (step * k++) % 4096;
                const size_t take = want < size - pos ? want : size - pos;
                registry.Feed(77, data + pos, take);
                if (registry.PendingBytes(77) > limit) __builtin_trap();
                pos += take;
                fed += take;
            }
        } while (flood && fed <= limit + limit / 2);
        registry.Remove(77);
        router.Bind(77, nullptr);
    }
    qxstream2::stream_parse parser;
    sequence_check check;
    parser.SetListener(&check, 0);
    parser.Feed(host_bytes().data(), host_bytes().size());
    if (parser.Misses() != 0) __builtin_trap();
    return 0;
}
