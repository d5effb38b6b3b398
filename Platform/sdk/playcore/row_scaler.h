#pragma once
// Bilinear scaling of a 4:2:0 picture to a window's size one output row at a time, giving
// I420Scale(kFilterBilinear)'s bytes. Scaling whole planes and then converting them writes a
// scaled copy of the picture and reads it back; row by row the scaled rows stay in the first
// level cache and go straight on to colour conversion, so a window's picture costs one pass
// over the source and one over the surface.
#include <cstdint>
#include <functional>
#include <vector>

namespace playcore {

class I420RowScaler {
public:
    // Whether libyuv scales all three planes of this size pair by blending two source rows per
    // output row (a picture made smaller in height, no special ratio); other pairs are scaled
    // by libyuv as whole planes.
    static bool fits(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

    // Row `row` of the scaled picture: its luma row and the chroma rows it shares with its pair.
    using EmitRow = std::function<bool(int row, const uint8_t* y, const uint8_t* u, const uint8_t* v)>;
    // planes and strides of a 4:2:0 picture of srcWidth x srcHeight; false when the size pair
    // does not fit or emit refuses a row.
    bool scale(const uint8_t* const planes[3], const int strides[3], int srcWidth, int srcHeight, int dstWidth,
               int dstHeight, const EmitRow& emit);

private:
    // Where each group of eight output samples reads its source samples: the first sample
    // read, each output's offset from it (as a byte shuffle) and its weight. Worked out once
    // for a size pair, the row filter is then a shuffle, a multiply and an add per group.
    struct Group {
        int base;
        uint8_t firsts[16];   // bytes 2k, 2k+1: offset of output k's first sample, none
        uint8_t seconds[16];  // the same for its neighbour
        int16_t weights[8];   // bits 9-15 of the output's 16.16 source position
    };
    struct Plane {
        int x = 0, dx = 0, y = 0, dy = 0, maxY = 0;
        int outWidth = 0;
        std::vector<Group> groups;     // empty when the step is too long for a shuffle
        std::vector<uint8_t> blended;  // two source rows blended, at the source's width
        std::vector<uint8_t> out;      // the scaled row
    };
    void start(Plane& p, int srcWidth, int srcHeight, int dstWidth, int dstHeight);
    void nextRow(Plane& p, const uint8_t* src, int stride, int srcWidth, int dstWidth);
    static void filterColumns(Plane& p);

    Plane planes_[3];
};

}  // namespace playcore
