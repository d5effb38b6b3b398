// The video frames of the simulated qx and dh devices, read at their literal offsets: the magic,
// key flag, sequence, total length, time word and checksum of the header; the codec item of key
// pictures only; the picture; the trailer repeating the length.
#include "SimFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t At32(const std::vector<uint8_t>& f, size_t offset)
{
    return uint32_t(f[offset]) | uint32_t(f[offset + 1]) << 8 | uint32_t(f[offset + 2]) << 16 |
           uint32_t(f[offset + 3]) << 24;
}

TEST(SimFrame, HeaderCodecItemPictureAndTrailerStandAtTheirOffsets)
{
    const std::vector<uint8_t> picture{0, 0, 0, 1, 0x65, 0xAB, 0xCD};
    struct Case {
        const char* magic;
        const char* trailer;
        bool key, h265;
        size_t pictureAt;
        uint8_t codec;
    } cases[] = {{"DHAV", "dhav", true, false, 28, 2},
                 {"QXAV", "qxav", true, true, 28, 12},
                 {"QXAV", "qxav", false, false, 24, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f(picture.size() + simsupport::kFrameOverhead, 0xEE);
        const size_t length = simsupport::WriteFrame(f.data(), c.magic, c.trailer, picture.data(), picture.size(),
                                                     c.key, c.h265, 0x01020304, 0xA1B2C3D4);
        const size_t total = c.pictureAt + picture.size() + 8;
        ASSERT_EQ(length, total) << c.magic << c.key;
        f.resize(length);
        EXPECT_EQ(std::string(f.begin(), f.begin() + 4), c.magic);
        EXPECT_EQ(f[4], c.key ? 0xFD : 0xFC);
        EXPECT_EQ(f[5] | f[6] | f[7], 0);
        EXPECT_EQ(At32(f, 8), 0x01020304u);
        EXPECT_EQ(At32(f, 12), total);
        EXPECT_EQ(At32(f, 16), 0xA1B2C3D4u);
        EXPECT_EQ(f[20] | f[21], 0);
        EXPECT_EQ(f[22], c.key ? 4 : 0);
        unsigned sum = 0;
        for (size_t i = 0; i < 23; ++i)
            sum += f[i];
        EXPECT_EQ(f[23], uint8_t(sum));
        if (c.key) {
            EXPECT_EQ(f[24], 0x81);
            EXPECT_EQ(f[25], 0xFF);
            EXPECT_EQ(f[26], c.codec);
            EXPECT_EQ(f[27], 25);
        }
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + c.pictureAt, f.begin() + c.pictureAt + picture.size()), picture);
        EXPECT_EQ(std::string(f.end() - 8, f.end() - 4), c.trailer);
        EXPECT_EQ(At32(f, total - 4), total);
    }
}

} // namespace
