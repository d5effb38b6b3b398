// The channel table worked out from a device's profile list: one channel for up to five
// profiles, one per video source configuration above that; main stream the largest picture,
// sub stream the largest below 720 × 648, JPEG the largest JPEG; MPEG-4 takes no part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onvif_sdk/channel_table.h"

namespace {

using namespace onvif_sdk;

// One profile in short form. The members are raw pointers, so the strings behind them must live
// until profiles() has built its list. In these rows codec 2 is MPEG-4 and 3 is JPEG.
struct p {
    const char* token;
    const char* configuration;
    int32_t codec;
    int32_t width, height;
};

// Fields that a row does not name keep the defaults of profile_info. The encoder token gets an E
// in front, so a table that took encoder tokens instead of profile tokens would not match.
std::vector<profile_info> profiles(const std::vector<p>& rows)
{
    std::vector<profile_info> out;
    for (const p& r : rows) {
        profile_info info;
        info.profile_token = r.token;
        info.video_source_configuration_token = r.configuration;
        info.video_encoder.token = std::string("E") + r.token;
        info.video_encoder.codec = r.codec;
        info.video_encoder.width = r.width;
        info.video_encoder.height = r.height;
        out.push_back(info);
    }
    return out;
}

struct table_case {
    const char* name;
    std::vector<p> rows;
    // Main, sub and JPEG come first; the last two entries stay empty in these cases.
    std::vector<std::string> table;   // five entries per channel
};

TEST(OnvifChannelTable, TablesFromProfileLists)
{
    // In the first case S is 960 wide and so not below the limit, which leaves J as both sub and
    // JPEG stream. In the last case the MPEG-4 profile A3 gets no entry but still counts towards
    // the six profiles that split the list by source; an empty configuration token forms a channel
    // of its own.
    const std::vector<table_case> cases = {
        {"camera with main, sub and JPEG",
         {{"M", "V1", 4, 1920, 1080}, {"S", "V1", 0, 960, 540}, {"J", "V1", 3, 640, 360}},
         {"M", "J", "J", "", ""}},
        {"sub stream is the largest below the limit, not the smallest",
         {{"M", "V1", 0, 1920, 1080}, {"A", "V1", 0, 704, 576}, {"B", "V1", 0, 352, 288}},
         {"M", "A", "", "", ""}},
        {"no profile below the limit: the smallest is the sub stream",
         {{"M", "V1", 0, 2560, 1440}, {"A", "V1", 0, 1920, 1080}, {"B", "V1", 0, 1280, 720}},
         {"M", "B", "", "", ""}},
        {"equal pictures: the earlier profile is the main stream",
         {{"X", "V1", 0, 1280, 720}, {"Y", "V1", 0, 1280, 720}},
         {"X", "Y", "", "", ""}},
        {"one profile has no sub stream", {{"M", "V1", 0, 1280, 720}}, {"M", "", "", "", ""}},
        {"MPEG-4 takes no part", {{"O", "V1", 2, 1920, 1080}, {"M", "V1", 0, 1280, 720}}, {"M", "", "", "", ""}},
        {"no usable profile still makes one empty channel", {{"O", "V1", 2, 1920, 1080}}, {"", "", "", "", ""}},
        {"up to five profiles are one channel whatever their sources",
         {{"A", "V1", 0, 1920, 1080}, {"B", "V2", 0, 640, 360}},
         {"A", "B", "", "", ""}},
        {"above five profiles, one channel per source configuration in order of appearance",
         {{"A1", "V1", 0, 1920, 1080},
          {"B1", "V2", 0, 1280, 720},
          {"A2", "V1", 0, 640, 360},
          {"B2", "V2", 3, 640, 360},
          {"C1", "", 0, 800, 600},
          {"A3", "V1", 2, 320, 240}},
         {"A1", "A2", "", "", "", "B1", "B2", "B2", "", "", "C1", "", "", "", ""}},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build_channel_table(profiles(c.rows)), c.table);
    }
}

TEST(OnvifChannelTable, AtMost128Channels)
{
    std::vector<p> rows;
    std::vector<std::string> names, configurations;
    for (int i = 0; i < 130; ++i) {
        names.push_back("P" + std::to_string(i));
        configurations.push_back("V" + std::to_string(i));
    }
    // A second loop, because growing the vectors can move their strings and leave earlier c_str()
    // pointers dangling.
    for (int i = 0; i < 130; ++i)
        rows.push_back({names[i].c_str(), configurations[i].c_str(), 0, 640, 360});
    const auto table = build_channel_table(profiles(rows));
    // Fatal on a mismatch, since the next check indexes into the table. 130 distinct sources are
    // cut to the first 128, so the last channel starts with P127.
    ASSERT_EQ(table.size(), 128u * streams_per_channel);
    EXPECT_EQ(table[127 * streams_per_channel], "P127");
}

TEST(OnvifChannelTable, SameListIgnoresNamesAndSources)
{
    auto a = profiles({{"M", "V1", 0, 1920, 1080}, {"S", "V1", 0, 640, 360}});
    auto b = a;
    b[0].video_source_configuration_token = "other";
    b[1].video_encoder.name = "renamed";
    EXPECT_TRUE(same_profile_list(a, b));
    // The token and name changes are still in b, but they were just shown not to count, so the
    // width alone decides.
    b[1].video_encoder.width = 704;
    EXPECT_FALSE(same_profile_list(a, b));
    // Starting again from a keeps each following check down to a single difference.
    b = a;
    b[0].video_encoder.frame_rate = 12;
    EXPECT_FALSE(same_profile_list(a, b));
    b = a;
    b[1].audio_encoder.sample_rate = 8;   // the audio encoder counts too
    EXPECT_FALSE(same_profile_list(a, b));
    b = a;
    b.pop_back();
    EXPECT_FALSE(same_profile_list(a, b));
}

}  // namespace
