// The face-comparison record the history search returns and face events carry, built from
// the device's 3,692-byte recognition record.
#pragma once

#include <cstdint>

namespace qx {

constexpr int kFaceCompareSize = 1260;
constexpr int kFaceImageHostSize = 88;

void ConvertFaceRecord(const uint8_t* vendor, uint8_t* out);
void ConvertFaceImage(const uint8_t* vendor, uint8_t* out);

} // namespace qx
