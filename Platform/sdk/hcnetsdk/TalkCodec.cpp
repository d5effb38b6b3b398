#include "TalkCodec.h"

#include <algorithm>
#include <cstring>

namespace hcsim {

namespace {

int16_t ReadSample(const uint8_t* pcm, int index)
{
    int16_t value;
    std::memcpy(&value, pcm + index * 2, 2);
    return value;
}

void WriteSample(uint8_t* pcm, int index, int32_t value)
{
    const int16_t clipped = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    std::memcpy(pcm + index * 2, &clipped, 2);
}

// One 2-bit code: bit 1 the sign, bit 0 a large step. Both sides adapt the same way.
int32_t Reconstruct(AdpcmState& state, int code)
{
    const int32_t magnitude = (code & 1) ? state.step * 3 / 2 : state.step / 2;
    state.predicted = std::clamp(state.predicted + ((code & 2) ? -magnitude : magnitude), -32768, 32767);
    state.step = (code & 1) ? state.step * 8 / 5 : state.step * 4 / 5;
    state.step = std::clamp(state.step, 16, 16384);
    return state.predicted;
}

} // namespace

void EncodeFrame(AdpcmState& state, const uint8_t* pcm, uint8_t* frame)
{
    std::memset(frame, 0, kFrameBytes);
    // 640 samples at 16 kHz become 320 at 8 kHz, 2 bits each: 80 bytes.
    for (int i = 0; i < 320; ++i) {
        const int32_t sample = (ReadSample(pcm, 2 * i) + ReadSample(pcm, 2 * i + 1)) / 2;
        const int32_t diff = sample - state.predicted;
        int code = diff < 0 ? 2 : 0;
        if ((diff < 0 ? -diff : diff) >= state.step)
            code |= 1;
        Reconstruct(state, code);
        frame[i / 4] |= static_cast<uint8_t>(code << ((i % 4) * 2));
    }
}

void DecodeFrame(AdpcmState& state, const uint8_t* frame, uint8_t* pcm)
{
    for (int i = 0; i < 320; ++i) {
        const int code = (frame[i / 4] >> ((i % 4) * 2)) & 3;
        const int32_t sample = Reconstruct(state, code);
        WriteSample(pcm, 2 * i, (state.lastOutput + sample) / 2);
        WriteSample(pcm, 2 * i + 1, sample);
        state.lastOutput = sample;
    }
}

} // namespace hcsim
