// Recording search and replay addresses against the Python recorder: recordings booked on
// channels by the number in their token, video tracks only, result rounds until the search
// completes (capped for a recorder that never completes) and always ended with EndSearch,
// the replay track chosen by the wanted start with the offset into it, and the replay
// address's host put back to the device's own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/recording_operator.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;

constexpr int64_t day = 1767225600;   // 2026-01-01T00:00:00Z

std::string recordings()
{
    std::ostringstream out;
    out << "REC_1:" << day << ":" << day + 3600 << ",Rec2:" << day + 100 << ":" << day + 7200 << ",R3:" << day << ":"
        << day + 600;
    return out.str();
}

struct recorder {
    explicit recorder(std::vector<std::string> extra = {})
        : device([&] {
              std::vector<std::string> args = {"--xaddr-host", "10.0.0.5", "--recordings", recordings()};
              args.insert(args.end(), extra.begin(), extra.end());
              return args;
          }()),
          records(op)
    {
        op.set_target(device.device_url().c_str(), "admin", "secret");
        op.set_timeout_seconds(5);
    }
    onvif_device_peer device;
    device_operator op;
    recording_operator records;
};

TEST(OnvifRecordingOperator, ChannelOfRecordingTokens)
{
    EXPECT_EQ(recording_operator::channel_of_recording("REC_1"), 0);
    EXPECT_EQ(recording_operator::channel_of_recording("Rec12x3"), 11);
    EXPECT_EQ(recording_operator::channel_of_recording("Recording"), -1);
    EXPECT_EQ(recording_operator::channel_of_recording("R0"), -1);
}

TEST(OnvifRecordingOperator, SearchListsTheChannelsVideoTracksAndEndsTheSearch)
{
    recorder r;
    std::vector<recording_span> spans;
    EXPECT_EQ(r.records.find_recordings(1, day, day + 86400, 50, 5, spans), 0);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].from, day + 100);
    EXPECT_EQ(spans[0].to, day + 7200);
    EXPECT_EQ(spans[0].status, 1);   // "Recording" in the ONVIF enumeration

    const auto find = r.device.wait_for("FindRecordings");
    EXPECT_EQ(find.auth, "ok");
    EXPECT_EQ(find.fields.at("MaxMatches"), "50");
    EXPECT_EQ(find.fields.at("KeepAliveTime"), "PT5S");
    // The first round says "Searching": a second one follows, then EndSearch with the token.
    const auto first = r.device.next_request();
    EXPECT_EQ(first.operation, "GetRecordingSearchResults");
    EXPECT_EQ(first.fields.at("WaitTime"), "PT5S");
    EXPECT_EQ(r.device.next_request().operation, "GetRecordingSearchResults");
    const auto end = r.device.next_request();
    EXPECT_EQ(end.operation, "EndSearch");
    EXPECT_EQ(end.fields.at("SearchToken"), first.fields.at("SearchToken"));

    // Channel 0 holds REC_1 (the audio track is not listed); -1 lists nothing but still asks.
    spans.clear();
    r.records.find_recordings(0, day, day + 86400, 50, 5, spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].to, day + 3600);
    spans.clear();
    r.records.find_recordings(-1, day, day + 86400, 50, 5, spans);
    EXPECT_TRUE(spans.empty());
    r.device.wait_for("FindRecordings");
    r.device.wait_for("FindRecordings");
}

TEST(OnvifRecordingOperator, EndlessSearchIsCappedAndEnded)
{
    recorder r({"--endless-search"});
    std::vector<recording_span> spans;
    EXPECT_EQ(r.records.find_recordings(0, day, day + 86400, 10, 1, spans), 0);
    EXPECT_TRUE(spans.empty());
    r.device.wait_for("FindRecordings");
    int rounds = 0;
    for (;;) {
        const auto req = r.device.next_request();
        if (req.operation != "GetRecordingSearchResults") {
            EXPECT_EQ(req.operation, "EndSearch");
            break;
        }
        ++rounds;
    }
    EXPECT_EQ(rounds, recording_operator::max_search_rounds);
}

TEST(OnvifRecordingOperator, ReplayTrackAndOffsetFromTheWantedStart)
{
    struct row {
        const char* name;
        int32_t channel;
        int64_t start;
        const char* token;
        int32_t offset;
        int64_t from, to;
    };
    const row rows[] = {
        {"the track's first second", 1, day + 100, "Rec2", 0, day + 100, day + 7200},
        {"one second into the track", 1, day + 101, "Rec2", 1, day + 100, day + 7200},
        {"an hour into channel 0", 0, day + 3599, "REC_1", 3599, day, day + 3600},
        {"the track's end is outside it", 0, day + 3600, "", 0, 0, 0},
    };
    recorder r;
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        replay_target target;
        ASSERT_EQ(r.records.get_replay_uri(w.channel, w.start, w.start + 60, target), 0);
        const auto request = r.device.wait_for("GetReplayUri");
        EXPECT_EQ(request.fields.count("RecordingToken") ? request.fields.at("RecordingToken") : "", w.token);
        EXPECT_EQ(request.fields.at("Stream"), "RTP-Unicast");
        EXPECT_EQ(request.fields.at("Protocol"), "RTSP");
        // The recorder names its own outside address; the device's address replaces it.
        EXPECT_EQ(target.uri, std::string("rtsp://127.0.0.1:554/replay/") + (w.token[0] ? w.token : "none"));
        EXPECT_EQ(target.offset, w.offset);
        EXPECT_EQ(target.from, w.from);
        EXPECT_EQ(target.to, w.to);
    }
}

TEST(OnvifRecordingOperator, NoReplayServiceFailsAfterTheSearch)
{
    recorder r({"--no-replay"});
    replay_target target;
    EXPECT_EQ(r.records.get_replay_uri(0, day + 10, day + 20, target), 1);
    r.device.wait_for("EndSearch");
    EXPECT_TRUE(target.uri.empty());
}

// The replay steps go to a debug file only when one is set.
TEST(OnvifRecordingOperator, DebugLogOnlyWhenSet)
{
    char path[] = "/tmp/onvif_replay_logXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    recorder r;
    replay_target target;
    ASSERT_EQ(r.records.get_replay_uri(0, day + 10, day + 20, target), 0);
    recording_operator::set_debug_log(path);
    ASSERT_EQ(r.records.get_replay_uri(0, day + 10, day + 20, target), 0);
    recording_operator::set_debug_log("");
    ASSERT_EQ(r.records.get_replay_uri(0, day + 10, day + 20, target), 0);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path);
    EXPECT_EQ(text.find("FindRecordings result = 0"), text.rfind("FindRecordings result = 0"));   // one run only
    EXPECT_NE(text.find("GetReplayUri result = 0, pos = 10"), std::string::npos);
    EXPECT_NE(text.find("GetReplayUri uri = rtsp://127.0.0.1:554/replay/REC_1"), std::string::npos);
}

}  // namespace
