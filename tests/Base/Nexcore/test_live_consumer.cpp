// The raw-data consumer of the built-in web server: it shares the live channel with the
// windows, receives the stream without its header, and keeps the stream alive on its own.
#include "LiveViewFixture.h"

#include <mutex>

using namespace livetest;

namespace {


constexpr intptr_t kWindow = 0x8f00001;

struct Received {
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::vector<uint8_t>> Blocks()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return blocks;
    }
};

void Consume(intptr_t user, const void* data, int count)
{
    auto* received = reinterpret_cast<Received*>(user);
    std::lock_guard<std::mutex> lock(received->mutex);
    const auto* bytes = static_cast<const uint8_t*>(data);
    received->blocks.emplace_back(bytes, bytes + count);
}

class LiveConsumerTest : public LiveViewTest {
protected:
    // 202 and 205 are never answered; a synchronous post has run them when it returns.
    void Attach(Received& received, int channel = 1, int streamType = 0)
    {
        Dorv_Proto_t r = LiveRecord(LOT_RealMonitor_StartWebServerRealplay, NextTag(), kDeviceId, channel,
                                    streamType, 0);
        r.nParam4 = reinterpret_cast<intptr_t>(&received);
        r.nParam5 = reinterpret_cast<intptr_t>(&Consume);
        ASSERT_EQ(nexcore->PostMsg(&r, 1), 0);
    }
    void Detach(int channel = 1, int streamType = 0)
    {
        Dorv_Proto_t r = LiveRecord(LOT_RealMonitor_StopWebServerRealplay, NextTag(), kDeviceId, channel,
                                    streamType, 0);
        ASSERT_EQ(nexcore->PostMsg(&r, 1), 0);
    }
};

TEST_F(LiveConsumerTest, ConsumerSharesTheStreamAndGetsItWithoutTheHeader)
{
    Login();
    Received received;
    Attach(received);
    ASSERT_EQ(livedouble::Starts().size(), 1u);
    EXPECT_EQ(livedouble::Starts()[0].window, 0);
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    EXPECT_EQ(livedouble::Starts().size(), 1u);  // the window joins the running stream

    const int handle = StreamHandle();
    Header(handle, Bytes("HDR"));
    Data(handle, Bytes("frame"));
    EXPECT_EQ(received.Blocks(), std::vector<std::vector<uint8_t>>{Bytes("frame")});
    EXPECT_EQ(PlayerOf(kWindow).inputs, std::vector<std::vector<uint8_t>>{Bytes("HDRframe")});

    // The window goes, the consumer keeps the stream.
    ASSERT_EQ(Stop(kWindow).record.nParam2, 0);
    EXPECT_EQ(livedouble::RunningStreams(), 1);
    Data(handle, Bytes("more"));
    EXPECT_EQ(received.Blocks().size(), 2u);

    // Detaching the last consumer stops the stream and removes the channel.
    Detach();
    EXPECT_EQ(livedouble::RunningStreams(), 0);
    EXPECT_EQ(Stop(kWindow).record.nParam2, PROTO_ERR_NO_DEVICE);
    Data(handle, Bytes("late"));
    EXPECT_EQ(received.Blocks().size(), 2u);
}

TEST_F(LiveConsumerTest, DetachingWhileAWindowShowsTheChannelKeepsTheStream)
{
    Login();
    Received received;
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    Attach(received);
    Detach();
    EXPECT_EQ(livedouble::RunningStreams(), 1);
    Data(StreamHandle(), Bytes("frame"));
    EXPECT_TRUE(received.Blocks().empty());
    EXPECT_EQ(PlayerOf(kWindow).inputs.size(), 1u);
    ASSERT_EQ(Stop(kWindow).record.nParam2, 0);
    EXPECT_EQ(livedouble::RunningStreams(), 0);
}

TEST_F(LiveConsumerTest, FailedStartLeavesNoConsumerAndASecondConsumerReplacesTheFirst)
{
    Login();
    Received first;
    Received second;
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    ASSERT_EQ(Stop(kWindow).record.nParam2, 0);
    // A failing start on a new channel leaves nothing.
    livedouble::SetStartResult(-1);
    Attach(first);
    EXPECT_EQ(livedouble::RunningStreams(), 0);
    livedouble::SetStartResult(0);
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    Data(StreamHandle(), Bytes("a"));
    EXPECT_TRUE(first.Blocks().empty());

    // A second consumer replaces the first (one per channel).
    Attach(first);
    Attach(second);
    Data(StreamHandle(), Bytes("b"));
    EXPECT_TRUE(first.Blocks().empty());
    EXPECT_EQ(second.Blocks().size(), 1u);

    // Requests the handler refuses do nothing.
    Dorv_Proto_t bad = LiveRecord(LOT_RealMonitor_StopWebServerRealplay, NextTag(), kDeviceId, 5, 0, 0);
    EXPECT_EQ(nexcore->PostMsg(&bad, 1), 0);
    EXPECT_EQ(livedouble::RunningStreams(), 1);
}

}  // namespace
