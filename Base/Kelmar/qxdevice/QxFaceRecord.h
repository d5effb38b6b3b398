// The face-comparison record the history search returns and face events carry, built from
// the device's 3,692-byte recognition record.
#pragma once

#include "KelmarFaceRecords.h"

#include <cstdint>

namespace qx {

constexpr int kFaceCompareSize = sizeof(Kelmar_FACE_RESULT);
constexpr int kFaceImageHostSize = sizeof(Kelmar_FACE_PICTURE);

void ConvertFaceRecord(const uint8_t* vendor, uint8_t* out);
void ConvertFaceImage(const uint8_t* vendor, uint8_t* out);

} // namespace qx
