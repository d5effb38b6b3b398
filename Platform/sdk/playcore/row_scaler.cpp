/*
 * Scales the three planes of a 4:2:0 picture in step, handing each finished output row to a
 * callback. scale() checks the size pair, has start() set up each plane, then calls nextRow(),
 * which blends two source rows into one and filters that across to the output width. Positions are
 * 16.16 fixed point throughout. The row buffers and column tables live in planes_ between calls,
 * so one object works on one picture at a time.
 */
#include "row_scaler.h"

#include <immintrin.h>

#include <libyuv.h>
#include <libyuv/row.h>
#include <libyuv/scale_row.h>

namespace playcore {

namespace {

// libyuv's own row functions, picked as its plane scaler picks them, so the bytes are its.
using InterpolateRowFn = void (*)(uint8_t*, const uint8_t*, ptrdiff_t, int, int);
using FilterColsFn = void (*)(uint8_t*, const uint8_t*, int, int, int);

InterpolateRowFn interpolateRow() {
    if (libyuv::TestCpuFlag(libyuv::kCpuHasAVX2)) return libyuv::InterpolateRow_Any_AVX2;
    if (libyuv::TestCpuFlag(libyuv::kCpuHasSSSE3)) return libyuv::InterpolateRow_Any_SSSE3;
    return libyuv::InterpolateRow_C;
}

FilterColsFn filterCols() {
    return libyuv::TestCpuFlag(libyuv::kCpuHasSSSE3) ? libyuv::ScaleFilterCols_SSSE3 : libyuv::ScaleFilterCols_C;
}

// Rounds up, so an odd size keeps its last chroma sample: 1919 gives 960.
int half(int v) { return (v + 1) / 2; }

bool hasSsse3() {
    static const bool ssse3 = libyuv::TestCpuFlag(libyuv::kCpuHasSSSE3) != 0;
    return ssse3;
}

// One plane's size pair: scaled by a blended row per output row in libyuv's plane scaler.
bool planeFits(int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
    // Widths below 32768 keep a 16.16 position within a signed 32-bit int.
    if (srcWidth <= 1 || srcHeight <= 1 || dstWidth <= 0 || dstHeight <= 0 || srcWidth >= 32768 ||
        dstWidth == srcWidth || dstHeight >= srcHeight)
        return false;
    // The ratios libyuv keeps special row code for.
    if ((4 * dstWidth == 3 * srcWidth && 4 * dstHeight == 3 * srcHeight) ||
        (2 * dstWidth == srcWidth && 2 * dstHeight == srcHeight) ||
        (8 * dstWidth == 3 * srcWidth && 8 * dstHeight == 3 * srcHeight))
        return false;
    if (libyuv::ScaleFilterReduce(srcWidth, srcHeight, dstWidth, dstHeight, libyuv::kFilterBilinear) !=
        libyuv::kFilterBilinear)
        return false;
    int x = 0, y = 0, dx = 0, dy = 0;
    libyuv::ScaleSlope(srcWidth, srcHeight, dstWidth, dstHeight, libyuv::kFilterBilinear, &x, &y, &dx, &dy);
    // A dy of at least 0x10000 moves down one source row or more per output row; 1080 rows to 720
    // give 0x18000, or 1.5.
    return dx > 0 && dy >= 0x10000;
}

}  // namespace

// Chroma is checked by itself because its rounded sizes can fail where luma passes: a source 2
// rows high has 1 chroma row, which planeFits() refuses.
bool I420RowScaler::fits(int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
    return planeFits(srcWidth, srcHeight, dstWidth, dstHeight) &&
           planeFits(half(srcWidth), half(srcHeight), half(dstWidth), half(dstHeight));
}

void I420RowScaler::start(Plane& p, int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
    int x = 0, dx = 0;
    libyuv::ScaleSlope(srcWidth, srcHeight, dstWidth, dstHeight, libyuv::kFilterBilinear, &x, &p.y, &dx, &p.dy);
    // The last source row with a zero fraction. A position held there takes that row alone, so no
    // row past the plane is blended in.
    p.maxY = (srcHeight - 1) << 16;
    if (p.y > p.maxY) p.y = p.maxY;
    // Room for the filters' reads past the last sample.
    p.blended.resize(static_cast<size_t>(srcWidth) + 64);
    p.out.resize(static_cast<size_t>(dstWidth) + 64);
    // The groups depend only on x, dx and the output width, so pictures of one size share them.
    // The vertical position above is set afresh for every picture.
    if (x == p.x && dx == p.dx && dstWidth == p.outWidth) return;  // the groups of the last picture
    p.x = x;
    p.dx = dx;
    p.outWidth = dstWidth;
    p.groups.clear();
    // A group reads 16 source bytes from its base: eight outputs up to two source samples apart.
    if (dx > 2 * 0x10000 - 0x10000 / 8) return;
    // Only whole groups are stored: a width of 1283 gives 160 of them and leaves 3 samples to the
    // scalar loop in filterColumns().
    for (int i = 0; i + 8 <= dstWidth; i += 8) {
        Group g{};
        g.base = (x + i * dx) >> 16;
        for (int k = 0; k < 8; ++k) {
            const int position = x + (i + k) * dx;
            // At the longest step let through, 1.875 samples, the eighth output lies 13.125 past
            // the first. With the first one's own fraction the offset reaches 14 at most and its
            // neighbour 15, the last byte loaded.
            const int offset = (position >> 16) - g.base;
            g.firsts[2 * k] = static_cast<uint8_t>(offset);
            // A shuffle index with its top bit set writes zero, which widens each sample to 16
            // bits.
            g.firsts[2 * k + 1] = 0x80;
            g.seconds[2 * k] = static_cast<uint8_t>(offset + 1);
            g.seconds[2 * k + 1] = 0x80;
            // The top seven bits of the fraction: position 0x18000 (1.5) gives 64, halfway between
            // the two samples.
            g.weights[k] = static_cast<int16_t>((position >> 9) & 0x7f);
        }
        p.groups.push_back(g);
    }
}

// libyuv's filter for 8-bit samples, a + ((b - a) * f + 64) >> 7 (the same as weighting a by
// 128 - f and b by f, rounded), eight outputs a group.
__attribute__((target("ssse3"))) void I420RowScaler::filterColumns(Plane& p) {
    const uint8_t* src = p.blended.data();
    uint8_t* out = p.out.data();
    const __m128i round = _mm_set1_epi16(64);
    int i = 0;
    for (const Group& g : p.groups) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + g.base));
        const __m128i a = _mm_shuffle_epi8(samples, _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.firsts)));
        const __m128i b = _mm_shuffle_epi8(samples, _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.seconds)));
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.weights));
        // The product fits 16 signed bits, as 255 * 127 + 64 is 32449. With a = 100, b = 200 and f
        // = 64 the step is 6464 >> 7 = 50, giving 150.
        const __m128i step = _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), f), round), 7);
        // Only the low eight bytes are stored; the second operand just fills the upper half.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(_mm_add_epi16(a, step), step));
        i += 8;
    }
    for (int position = p.x + i * p.dx; i < p.outWidth; ++i, position += p.dx) {
        const int a = src[position >> 16], b = src[(position >> 16) + 1];
        out[i] = static_cast<uint8_t>(a + (((b - a) * ((position >> 9) & 0x7f) + 64) >> 7));
    }
}

void I420RowScaler::nextRow(Plane& p, const uint8_t* src, int stride, int srcWidth, int dstWidth) {
    static const InterpolateRowFn interpolate = interpolateRow();
    static const FilterColsFn filter = filterCols();
    const int yi = p.y >> 16;
    // The integer part picks the upper row and the next eight bits the share of the row below:
    // 0x18000 blends rows 1 and 2 with 128 of 256.
    interpolate(p.blended.data(), src + static_cast<ptrdiff_t>(yi) * stride, stride, srcWidth, (p.y >> 8) & 255);
    // filterColumns() is compiled for SSSE3, so it must not run on a processor without it.
    if (!p.groups.empty() && hasSsse3())
        filterColumns(p);
    else
        filter(p.out.data(), p.blended.data(), dstWidth, p.x, p.dx);
    p.y += p.dy;
    if (p.y > p.maxY) p.y = p.maxY;
}

bool I420RowScaler::scale(const uint8_t* const planes[3], const int strides[3], int srcWidth, int srcHeight,
                          int dstWidth, int dstHeight, const EmitRow& emit) {
    if (!planes[0] || !planes[1] || !planes[2] || !fits(srcWidth, srcHeight, dstWidth, dstHeight)) return false;
    const int widths[3] = {srcWidth, half(srcWidth), half(srcWidth)};
    const int heights[3] = {srcHeight, half(srcHeight), half(srcHeight)};
    const int outWidths[3] = {dstWidth, half(dstWidth), half(dstWidth)};
    const int outHeights[3] = {dstHeight, half(dstHeight), half(dstHeight)};
    for (int i = 0; i < 3; ++i) start(planes_[i], widths[i], heights[i], outWidths[i], outHeights[i]);
    for (int row = 0; row < dstHeight; ++row) {
        nextRow(planes_[0], planes[0], strides[0], widths[0], outWidths[0]);
        // Chroma moves on at even rows only, and the odd row after it gets the same chroma again.
        // Five output rows use three chroma rows, which is half(5).
        if (row % 2 == 0)
            for (int i = 1; i < 3; ++i) nextRow(planes_[i], planes[i], strides[i], widths[i], outWidths[i]);
        // The pointers lead to buffers that later rows overwrite, so emit must be done with them
        // when it returns.
        if (!emit(row, planes_[0].out.data(), planes_[1].out.data(), planes_[2].out.data())) return false;
    }
    return true;
}

}  // namespace playcore
