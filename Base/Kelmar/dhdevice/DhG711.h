// G.711 encoding of the host's 16-bit PCM into the talk frames dh devices take.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dh {

uint8_t EncodeAlaw(int16_t sample);
uint8_t EncodeUlaw(int16_t sample);

enum { kTalkFrameHeader = 8, kTalkBuffer = 2048, kTalkMostSamples = kTalkBuffer - kTalkFrameHeader };

// Encodes `samples` 16-bit samples (at most kTalkMostSamples) into `frame` behind the frame
// header (00 00 01 F0, tag 526 A-law / 522 u-law, 16-bit sample count); returns the frame's
// length.
size_t EncodeTalkAudio(bool alaw, const int16_t* samples, size_t count, uint8_t* frame);

} // namespace dh
