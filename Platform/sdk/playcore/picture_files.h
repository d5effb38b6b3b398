#pragma once
// Snapshot files of a decoded picture.
#include <cstdint>
#include <string>
#include <vector>

struct AVFrame;

namespace playcore {

// A 24-bit uncompressed BMP (bottom-up rows, BGR, rows padded to 4 bytes).
bool encodeBmp(const AVFrame* frame, std::vector<uint8_t>* out);
// A baseline JPEG.
bool encodeJpeg(const AVFrame* frame, std::vector<uint8_t>* out);
// Writes the whole buffer; on failure no partial file is left behind.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace playcore
