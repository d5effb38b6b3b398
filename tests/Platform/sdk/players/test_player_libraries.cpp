// The three player libraries through their own C interfaces: ports of their own, what each
// needs to open a stream, and the answers their callers rely on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "dhplay.h"
#include "hikplay.h"
#include "qxplay.h"
#include "test_media.h"
#include "wait_for.h"

using testmedia::VideoCodec;
using testmedia::waitFor;

namespace {

// One table of function objects puts the three C interfaces through the same steps: take ports
// until none is left, give one back and take it again, then release them all and ask about ports
// nobody holds.
TEST(PlayerLibraries, EachLibraryHasItsOwnPortsUpToItsLimit) {
    struct Library {
        const char* name;
        std::function<int32_t(int32_t*)> take;
        std::function<int32_t(int32_t)> release;
        std::function<uint32_t(int32_t)> lastError;
        int limit;
    };
    const Library libraries[] = {
        {"hikplay", PlayM4_GetPort, PlayM4_FreePort, PlayM4_GetLastError, PLAYM4_MAX_PORTS},
        {"qxplay", QXPLAY_GetFreePort, QXPLAY_ReleasePort, QXPLAY_GetLastError, QXPLAY_MAX_PORTS},
        {"dhplay", DHPLAY_GetFreePort, DHPLAY_ReleasePort, DHPLAY_GetLastError, DHPLAY_MAX_PORTS},
    };
    for (const Library& l : libraries) {
        SCOPED_TRACE(l.name);
        std::vector<int32_t> ports;
        int32_t port = -1;
        while (l.take(&port)) ports.push_back(port);
        // A fatal check, because front() and back() below are undefined on an empty vector.
        ASSERT_EQ(static_cast<int>(ports.size()), l.limit);
        EXPECT_EQ(ports.front(), 0);
        EXPECT_EQ(ports.back(), l.limit - 1);
        // Giving one back makes exactly that one free again.
        ASSERT_EQ(l.release(17), 1);
        // Every other port is still taken, so 17 is the only one the library can hand out.
        ASSERT_EQ(l.take(&port), 1);
        EXPECT_EQ(port, 17);
        // The list still holds 17, which was taken again, so each release succeeds once and no
        // port stays taken for the tests that follow in this process.
        for (int32_t p : ports) EXPECT_EQ(l.release(p), 1);
        EXPECT_EQ(l.release(3), 0);
        // All three libraries are held to the same number for a bad port, and the query itself
        // must answer it for a released or negative port.
        EXPECT_EQ(l.lastError(3), static_cast<uint32_t>(PLAYM4_BAD_PORT));
        EXPECT_EQ(l.lastError(-5), static_cast<uint32_t>(PLAYM4_BAD_PORT));
    }
}

TEST(PlayerLibraries, HikStreamsOpenOnlyWithTheirHeader) {
    int32_t port = -1;
    ASSERT_EQ(PlayM4_GetPort(&port), 1);
    const std::vector<uint8_t> header = testmedia::hikHeader(VideoCodec::H264, 320, 240, 25);
    struct Case {
        const char* name;
        const uint8_t* head;
        uint32_t size;
    };
    // A copy of full length with one byte changed, so only the content can be the reason for
    // refusing it.
    std::vector<uint8_t> wrongMagic = header;
    wrongMagic[1] = 'X';
    const Case refused[] = {{"no header", nullptr, 0},
                            {"short header", header.data(), 39},
                            {"not a hik header", wrongMagic.data(), 40}};
    // The refusals share one port, and the valid open after them shows that a failed open leaves
    // it usable.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayM4_OpenStream(port, c.head, c.size, 0), 0);
        EXPECT_EQ(PlayM4_GetLastError(port), static_cast<uint32_t>(PLAYM4_STREAM_HEADER_ERROR));
    }
    ASSERT_EQ(PlayM4_OpenStream(port, header.data(), 40, 0), 1);
    // The second open must fail without ending the first stream, which the close below still finds
    // open.
    EXPECT_EQ(PlayM4_OpenStream(port, header.data(), 40, 0), 0);
    EXPECT_EQ(PlayM4_GetLastError(port), static_cast<uint32_t>(PLAYM4_ORDER_ERROR));
    EXPECT_EQ(PlayM4_CloseStream(port), 1);
    EXPECT_EQ(PlayM4_FreePort(port), 1);

    // The qx and dh libraries open without a header: the data tell.
    ASSERT_EQ(QXPLAY_GetFreePort(&port), 1);
    EXPECT_EQ(QXPLAY_OpenStream(port, nullptr, 0, 0), 1);
    EXPECT_EQ(QXPLAY_CloseStream(port), 1);
    EXPECT_EQ(QXPLAY_ReleasePort(port), 1);
}

TEST(PlayerLibraries, SnapshotsIntoTheCallersBufferNeverOverrunIt) {
    testmedia::TempDir dir;
    const testmedia::Sample s = testmedia::makeSample(dir.path(), VideoCodec::H264, 320, 240, 5);
    ASSERT_FALSE(s.path.empty());
    int32_t port = -1;
    ASSERT_EQ(PlayM4_GetPort(&port), 1);
    const std::vector<uint8_t> header = testmedia::hikHeader(VideoCodec::H264, 320, 240, 25);
    ASSERT_EQ(PlayM4_OpenStream(port, header.data(), 40, 0), 1);
    ASSERT_EQ(PlayM4_Play(port, 0), 1);
    std::vector<uint8_t> data = testmedia::readFile(s.path);
    // An H.264 parser knows a picture is complete only when something follows it; the end marker
    // does that for the fifth.
    const auto eos = testmedia::endOfStream(VideoCodec::H264);
    data.insert(data.end(), eos.begin(), eos.end());
    ASSERT_EQ(PlayM4_InputData(port, data.data(), static_cast<uint32_t>(data.size())), 1);
    // Input returns before the pictures are played, so the snapshot waits for all five.
    ASSERT_TRUE(waitFor([&] { return PlayM4_GetPlayedFrames(port) == 5; }));

    // 14 bytes of file header, 40 of info header and 3 per pixel: 54 + 230400 = 230454. A row is
    // 960 bytes, a multiple of 4, so it needs no padding.
    const uint32_t bmpSize = 54 + 320 * 240 * 3;
    std::vector<uint8_t> buffer(bmpSize);
    uint32_t written = 0;
    // The buffer has its full size and only the stated size is one byte short, so the library must
    // go by the argument. A refusal leaves the count at 0.
    EXPECT_EQ(PlayM4_GetBMP(port, buffer.data(), bmpSize - 1, &written), 0);
    EXPECT_EQ(PlayM4_GetLastError(port), static_cast<uint32_t>(PLAYM4_ALLOC_MEMORY_ERROR));
    EXPECT_EQ(written, 0u);
    ASSERT_EQ(PlayM4_GetBMP(port, buffer.data(), bmpSize, &written), 1);
    EXPECT_EQ(written, bmpSize);

    // Exclusive sound belongs to one port at a time; the requests are kept per port.
    int32_t other = -1;
    ASSERT_EQ(PlayM4_GetPort(&other), 1);
    EXPECT_EQ(PlayM4_PlaySound(port), 1);
    EXPECT_EQ(PlayM4_PlaySound(other), 1);
    EXPECT_EQ(PlayM4_StopSound(), 1);
    // Only the two ports taken above exist here, so this number must be refused.
    EXPECT_EQ(PlayM4_PlaySound(12345), 0);
    EXPECT_EQ(PlayM4_SetVolume(port, 0xFFFF), 1);
    // The top 16-bit value must read back as 65535; a sign-extended result would be -1.
    EXPECT_EQ(PlayM4_GetVolume(port), 0xFFFF);
    EXPECT_EQ(PlayM4_FreePort(other), 1);
    EXPECT_EQ(PlayM4_CloseStream(port), 1);
    EXPECT_EQ(PlayM4_FreePort(port), 1);
}

}  // namespace
