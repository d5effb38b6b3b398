// The players' sound path under arbitrary stream bytes in arbitrary deliveries: the framed
// stream parser cuts them into frames and every audio frame goes to the audio decoder, as the
// player hands them on. No fault (the sanitizers watch every byte the parser hands out, each
// one is read here); every frame lies inside the buffer it came in; the parser keeps no more
// than one frame's cap of unfinished bytes; and the decoder, fed nonsense, gives no more than
// a bounded run of samples per frame and stays usable.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "audio_decoder.h"
#include "framed_stream_parser.h"
#include "sdl_audio.h"

namespace {

// The most samples one frame may give at the output rate: an AAC frame holds 1024 samples
// (2048 with SBR) at a rate as low as 4000 Hz, a G.711 or G.726 frame up to four per byte, and
// the resampler adds its delay.
size_t sampleBound(size_t bytes)
{
    const size_t ratio = playcore::kAudioOutputRate / 4000;
    return (2048 + 4 * bytes) * ratio + 4096;
}

unsigned touch(const uint8_t* bytes, size_t size)
{
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    // libavcodec's complaints about nonsense frames are expected here, and only slow the run.
    av_log_set_level(AV_LOG_QUIET);
    // Byte 0 picks the delivery sizes (1 + its value times k, wrapping, for the k-th delivery);
    // byte 1's low bit sends the stream through parse() in one piece as well.
    const size_t step = 1 + data[0];
    const bool whole = (data[1] & 1) != 0;
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;

    playcore::AudioDecoder decoder;
    std::vector<int16_t> samples;
    volatile unsigned sink = 0;
    // The buffer a frame may come from: the delivery, or the parser's carry (which the
    // sanitizers bound by its allocation).
    const uint8_t* delivery = nullptr;
    size_t deliveryLength = 0;
    auto check = [&](const uint8_t* buffer, size_t offset, size_t bytes) {
        if (buffer == delivery && (offset > deliveryLength || bytes > deliveryLength - offset)) __builtin_trap();
        sink = sink + touch(buffer + offset, bytes);
    };
    const auto video = [&](const uint8_t* buffer, const playcore::FramedVideoFrame& frame) {
        check(buffer, frame.offset, frame.size);
    };
    const auto audio = [&](const uint8_t* buffer, const playcore::FramedAudioFrame& frame) {
        check(buffer, frame.offset, frame.size);
        samples.clear();
        decoder.decode(frame.format, buffer + frame.offset, frame.size, &samples);
        if (samples.size() > sampleBound(frame.size)) __builtin_trap();
    };

    playcore::FramedStreamParser parser;
    std::vector<uint8_t> piece;
    size_t pos = 0, k = 1;
    while (pos < length) {
        const size_t want = 1 + (step * k++) % 8192;
        const size_t take = want < length - pos ? want : length - pos;
        // A copy of its own, so the sanitizers see a read past the delivery.
        piece.assign(stream + pos, stream + pos + take);
        delivery = piece.data();
        deliveryLength = piece.size();
        parser.feed(piece.data(), piece.size(), video, audio);
        if (parser.pendingBytes() > playcore::kMaxFramedFrame + 8192) __builtin_trap();
        pos += take;
    }
    if (whole) {
        std::vector<uint8_t> copy(stream, stream + length);
        delivery = copy.data();
        deliveryLength = copy.size();
        if (playcore::FramedStreamParser::parse(copy.data(), copy.size(), video, audio) > copy.size())
            __builtin_trap();
    }
    return 0;
}
