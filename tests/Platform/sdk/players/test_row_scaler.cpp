// The window surfaces' row-at-a-time scaler against libyuv's I420Scale (bilinear), which it
// stands in for: the same bytes in all three planes for every size pair it takes on, and the
// grid windows' sizes among those it takes on.
#include <gtest/gtest.h>

#include <libyuv.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "row_scaler.h"

namespace {

struct SizeCase {
    int srcWidth, srcHeight, dstWidth, dstHeight;
    bool fits;  // whether the scaler takes the pair on (otherwise libyuv scales whole planes)
};

const SizeCase kCases[] = {
    // Sub and main stream pictures into grid windows of 16, 25, 36 and 64 windows.
    {352, 288, 408, 231, true},
    {352, 288, 326, 184, true},
    {352, 288, 272, 153, true},
    {352, 288, 203, 115, true},
    {640, 360, 408, 231, true},
    {640, 360, 203, 115, true},
    {1920, 1080, 820, 468, true},
    {352, 288, 190, 100, true},  // a step near two samples
    {352, 288, 179, 100, true},
    {353, 287, 201, 113, true},  // odd sizes: chroma rounded up
    {35, 41, 17, 13, false},  // chroma a third in height: libyuv filters it along rows only
    {9, 7, 13, 2, true},
    {352, 288, 200, 1, true},  // one row
    // libyuv's other paths: taller, same width or height, its special ratios.
    {352, 288, 820, 468, false},
    {352, 288, 352, 200, false},
    {352, 288, 300, 288, false},
    {352, 288, 176, 144, false},
    {352, 288, 264, 216, false},
    {352, 288, 132, 108, false},
    {1, 100, 1, 50, false},
};

TEST(I420RowScaler, TakesOnTheSizesLibyuvBlendsRowsFor) {
    for (const SizeCase& c : kCases)
        EXPECT_EQ(playcore::I420RowScaler::fits(c.srcWidth, c.srcHeight, c.dstWidth, c.dstHeight), c.fits)
            << c.srcWidth << "x" << c.srcHeight << " to " << c.dstWidth << "x" << c.dstHeight;
}

// The bytes are compared for the pairs the scaler takes on. It refuses the others (scale()
// returns false before a row, as the refusal test below shows) and libyuv scales those whole
// planes itself, so they have no rows of the scaler's to compare.
std::vector<SizeCase> takenOnCases() {
    std::vector<SizeCase> taken;
    for (const SizeCase& c : kCases)
        if (c.fits) taken.push_back(c);
    return taken;
}

class RowScalerBytes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RowScalerBytes, AreI420ScalesBytes) {
    const SizeCase c = GetParam();
    const int cw = (c.srcWidth + 1) / 2, ch = (c.srcHeight + 1) / 2;
    const int dcw = (c.dstWidth + 1) / 2, dch = (c.dstHeight + 1) / 2;
    std::mt19937 random(static_cast<uint32_t>(c.srcWidth * 7919 + c.dstWidth * 131 + c.dstHeight));
    // Strides wider than the planes, noise with a smooth ramp over part of each plane.
    const int strides[3] = {c.srcWidth + 13, cw + 7, cw + 5};
    std::vector<uint8_t> src[3] = {std::vector<uint8_t>(static_cast<size_t>(strides[0]) * c.srcHeight),
                                   std::vector<uint8_t>(static_cast<size_t>(strides[1]) * ch),
                                   std::vector<uint8_t>(static_cast<size_t>(strides[2]) * ch)};
    for (int p = 0; p < 3; ++p) {
        for (auto& byte : src[p]) byte = static_cast<uint8_t>(random());
        for (size_t i = 0; i < src[p].size() / 3; ++i) src[p][i] = static_cast<uint8_t>(i % 251);
    }
    std::vector<uint8_t> expected[3] = {std::vector<uint8_t>(static_cast<size_t>(c.dstWidth) * c.dstHeight),
                                        std::vector<uint8_t>(static_cast<size_t>(dcw) * dch),
                                        std::vector<uint8_t>(static_cast<size_t>(dcw) * dch)};
    ASSERT_EQ(libyuv::I420Scale(src[0].data(), strides[0], src[1].data(), strides[1], src[2].data(), strides[2],
                                c.srcWidth, c.srcHeight, expected[0].data(), c.dstWidth, expected[1].data(), dcw,
                                expected[2].data(), dcw, c.dstWidth, c.dstHeight, libyuv::kFilterBilinear),
              0);

    const uint8_t* planes[3] = {src[0].data(), src[1].data(), src[2].data()};
    playcore::I420RowScaler scaler;
    // Twice through one scaler: nothing of a picture carries over to the next.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> rows;
        ASSERT_TRUE(scaler.scale(planes, strides, c.srcWidth, c.srcHeight, c.dstWidth, c.dstHeight,
                                 [&](int row, const uint8_t* y, const uint8_t* u, const uint8_t* v) {
                                     rows.push_back(row);
                                     const uint8_t* got[3] = {y, u, v};
                                     const int widths[3] = {c.dstWidth, dcw, dcw};
                                     const int lines[3] = {row, row / 2, row / 2};
                                     for (int p = 0; p < 3; ++p)
                                         for (int x = 0; x < widths[p]; ++x)
                                             EXPECT_EQ(got[p][x], expected[p][static_cast<size_t>(lines[p]) * widths[p] + x])
                                                 << "plane " << p << " line " << lines[p] << " x " << x;
                                     return !HasFailure();
                                 }));
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.dstHeight));
        for (int i = 0; i < c.dstHeight; ++i) ASSERT_EQ(rows[i], i);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RowScalerBytes, ::testing::ValuesIn(takenOnCases()), [](const auto& info) {
    const SizeCase& c = info.param;
    return std::to_string(c.srcWidth) + "x" + std::to_string(c.srcHeight) + "_to_" + std::to_string(c.dstWidth) +
           "x" + std::to_string(c.dstHeight);
});

TEST(I420RowScaler, StopsWhenARowIsRefusedAndRefusesSizesItDoesNotTake) {
    std::vector<uint8_t> y(64 * 64), u(32 * 32), v(32 * 32);
    const uint8_t* planes[3] = {y.data(), u.data(), v.data()};
    const int strides[3] = {64, 32, 32};
    playcore::I420RowScaler scaler;
    int calls = 0;
    EXPECT_FALSE(scaler.scale(planes, strides, 64, 64, 40, 30, [&](int, const uint8_t*, const uint8_t*, const uint8_t*) {
        return ++calls < 3;
    }));
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_FALSE(scaler.scale(planes, strides, 64, 64, 64, 30, [&](int, const uint8_t*, const uint8_t*, const uint8_t*) {
        return ++calls > 0;
    }));
    EXPECT_EQ(calls, 0);
}

}  // namespace
