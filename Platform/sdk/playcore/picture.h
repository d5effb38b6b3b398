#pragma once
// Decoded pictures as the players keep and hand them on: planar 4:2:0, 8 bits.
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace playcore {

using FramePtr = std::shared_ptr<AVFrame>;

// A new reference to the same picture (no copy).
FramePtr referenceFrame(const AVFrame* frame);
// The picture as 8-bit 4:2:0 (a reference when it already is, a converted copy otherwise).
FramePtr toYuv420(const AVFrame* frame);

// The same for a stream of pictures: 4:2:0 pictures pass as references; other formats are
// converted with one scaler kept while the format and size stay, into pictures reused once
// nobody holds them any more.
class Yuv420Converter {
public:
    Yuv420Converter() = default;
    ~Yuv420Converter();
    Yuv420Converter(const Yuv420Converter&) = delete;
    Yuv420Converter& operator=(const Yuv420Converter&) = delete;
    FramePtr convert(const AVFrame* frame);
    // Pictures converted (not passed through) so far.
    uint64_t conversions() const { return conversions_; }
    // Converted pictures allocated so far (reuse keeps this small).
    uint64_t allocations() const { return allocations_; }

private:
    SwsContext* scaler_ = nullptr;
    std::vector<FramePtr> pool_;
    uint64_t conversions_ = 0;
    uint64_t allocations_ = 0;
};

// Tightly packed YV12: the Y plane, then V, then U, chroma planes of ((w+1)/2) x ((h+1)/2).
void copyToYv12(const AVFrame* yuv420, std::vector<uint8_t>* out);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// Colour values of a display region, 0..128 each with 64 as the picture unchanged.
struct Colour {
    int brightness = 64, contrast = 64, saturation = 64, hue = 64;
    bool neutral() const { return brightness == 64 && contrast == 64 && saturation == 64 && hue == 64; }
};

// The part of the picture inside `crop` (the whole picture when crop is empty or outside it)
// with the colour applied. Hue is turned in the chroma plane around neutral grey.
FramePtr cropAndColour(const AVFrame* yuv420, const Rect& crop, const Colour& colour);

}  // namespace playcore
