// The stream adapters' shared rate line: at most one line a second for the whole SDK, and the
// figure it prints is the printing stream's rate over the last second, however long that
// stream went without being the one that printed. Runs on the test clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bt/clock.h"
#include "export/OnvifAdapters.h"

namespace {

std::string rate_line(int32_t media, int kib)
{
    return "media=" + std::to_string(media) + ", _flux.get_flux()=" + std::to_string(kib) + "k\n";
}

TEST(MediaRateLog, PrintsTheStreamsRateNotTheBytesSinceItLastPrinted)
{
    bt::manual_clock clock(uint64_t(1) << 40);
    auto* first = new COnvifMedia(nullptr, 0);
    auto* second = new COnvifMedia(nullptr, 1);
    first->add_ref();
    second->add_ref();
    const std::vector<uint8_t> block(100 * 1024, 0x5A);

    testing::internal::CaptureStdout();
    // Both streams run at 400 KiB/s for three seconds; the first one always comes first, so
    // it takes every print of those seconds.
    for (int step = 0; step < 12; ++step) {
        clock.advance_ms(250);
        first->on_data(block.data(), static_cast<uint32_t>(block.size()), onvif_sdk::frame_desc{});
        second->on_data(block.data(), static_cast<uint32_t>(block.size()), onvif_sdk::frame_desc{});
    }
    // Then only the second one: its first print still shows 400 KiB/s, not the 1,400 KiB
    // it received since the start.
    for (int step = 0; step < 4; ++step) {
        clock.advance_ms(250);
        second->on_data(block.data(), static_cast<uint32_t>(block.size()), onvif_sdk::frame_desc{});
    }
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find(rate_line(first->id(), 400)), std::string::npos) << out;
    EXPECT_NE(out.find(rate_line(second->id(), 400)), std::string::npos) << out;
    EXPECT_EQ(out.find("=1400k"), std::string::npos) << out;
    EXPECT_EQ(out.find("=600k"), std::string::npos) << out;

    first->release();
    second->release();
}

}  // namespace
