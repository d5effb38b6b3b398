// The talk codec of the stand-in. It keeps the frame sizes of the vendor's G.722 talk
// path (1280 bytes of 16-bit PCM at 16 kHz <-> 80-byte frames, i.e. 16 kbit/s), built as
// 2:1 decimation to 8 kHz followed by 2-bit adaptive ADPCM (the scheme of G.726 at
// 16 kbit/s, with a simpler step adaptation); the decoder interpolates back to 16 kHz.
#pragma once

#include <cstdint>

namespace hcsim {

constexpr int kPcmBlockBytes = 1280;
constexpr int kFrameBytes = 80;

struct AdpcmState {
    int32_t predicted = 0;
    int32_t step = 64;
    int32_t lastOutput = 0; // decoder: last 8 kHz sample, for interpolation
};

void EncodeFrame(AdpcmState& state, const uint8_t* pcm1280, uint8_t* frame80);
void DecodeFrame(AdpcmState& state, const uint8_t* frame80, uint8_t* pcm1280);

} // namespace hcsim
