// The Media operator against the Python camera: profiles with their encoder records (H.265
// in Media 1, BitrateMode, vendor extensions, 3 and 8 profiles), stream and snapshot
// addresses on the login host, and refused calls.
#include <gtest/gtest.h>

#include "bt/text.h"

#include <string>

#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/media_operator.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;

struct media_fixture {
    explicit media_fixture(const std::vector<std::string>& args = {}) : device(args), media(op)
    {
        op.set_target(device.device_url().c_str(), "admin", "secret");
        op.set_timeout_seconds(5);
    }
    onvif_device_peer device;
    device_operator op;
    media_operator media;
};

TEST(OnvifMediaOperator, ProfilesAndTheirEncoderRecords)
{
    media_fixture f({"--xaddr-host", "10.0.0.5", "--empty-source-token"});
    std::vector<profile_info> profiles;
    ASSERT_EQ(f.media.get_profiles(profiles), result_ok);
    ASSERT_EQ(profiles.size(), 3u);

    const profile_info& h265 = profiles[0];
    EXPECT_EQ(h265.profile_token, "Profile_1");
    EXPECT_EQ(h265.video_source_token, "VideoSource_1");
    EXPECT_EQ(h265.source_width, 1920);
    EXPECT_EQ(h265.video_encoder.codec, 0);     // H.265 read through Media 1
    EXPECT_EQ(h265.video_encoder.profile, 0);
    EXPECT_EQ(h265.video_encoder.width, 1920);
    EXPECT_EQ(h265.video_encoder.frame_rate, 25);
    EXPECT_EQ(h265.video_encoder.bit_rate, 4096);
    EXPECT_EQ(h265.video_encoder.bit_rate_mode, 0);
    EXPECT_EQ(h265.video_encoder.session_timeout, "PT60S");
    EXPECT_EQ(h265.video_encoder.multicast_address, "239.0.0.1");
    EXPECT_EQ(h265.ptz_configuration_token, "PTZConf_1");

    const profile_info& h264 = profiles[1];
    EXPECT_EQ(h264.video_encoder.codec, 0);
    EXPECT_EQ(h264.video_encoder.profile, 6);   // High
    EXPECT_EQ(h264.video_encoder.gop_length, 50);
    EXPECT_EQ(h264.video_encoder.bit_rate_mode, 1);

    const profile_info& jpeg = profiles[2];
    EXPECT_EQ(jpeg.video_encoder.codec, 3);
    EXPECT_EQ(jpeg.video_encoder.frame_rate, 5);   // FrameRateLimit 0: the encoding interval
    EXPECT_EQ(jpeg.video_source_token, "VSC_1");   // empty SourceToken: the configuration token
}

TEST(OnvifMediaOperator, ProfileExtensionNamesTheAudioOutput)
{
    media_fixture f({"--audio"});
    std::vector<profile_info> profiles;
    ASSERT_EQ(f.media.get_profiles(profiles), result_ok);
    ASSERT_FALSE(profiles.empty());
    const audio_output_info& out = profiles[0].audio_output;
    EXPECT_EQ(out.configuration_token, "AOC_1");
    EXPECT_EQ(out.output_token, "AudioOutput_1");
    EXPECT_EQ(out.output_level, 7);
    EXPECT_EQ(out.decoder_configuration_token, "ADC_1");
    EXPECT_EQ(profiles[0].audio_encoder.token, "AEC_1");

    // A profile without the extension leaves the record empty.
    media_fixture plain;
    profiles.clear();
    ASSERT_EQ(plain.media.get_profiles(profiles), result_ok);
    ASSERT_FALSE(profiles.empty());
    EXPECT_TRUE(profiles[0].audio_output.configuration_token.empty());
    EXPECT_TRUE(profiles[0].audio_output.decoder_configuration_token.empty());
    EXPECT_EQ(profiles[0].audio_output.output_level, 0);
}

TEST(OnvifMediaOperator, EightProfiles)
{
    media_fixture f({"--profiles", "8"});
    std::vector<profile_info> profiles;
    ASSERT_EQ(f.media.get_profiles(profiles), result_ok);
    ASSERT_EQ(profiles.size(), 8u);
    EXPECT_EQ(profiles[7].profile_token, "Profile_8");
}

TEST(OnvifMediaOperator, StreamAndSnapshotAddressesTakeTheLoginHost)
{
    media_fixture f;
    std::string uri;
    ASSERT_EQ(f.media.GetStreamUri("Profile_2", uri), result_ok);
    EXPECT_EQ(uri, "rtsp://127.0.0.1:554/stream/Profile_2");
    ASSERT_EQ(f.media.GetSnapshotUri("Profile_1", uri), result_ok);
    EXPECT_EQ(uri, "http://127.0.0.1:8081/snap/Profile_1.jpg");
    EXPECT_EQ(f.media.SetSynchronizationPoint("Profile_1"), result_ok);
    EXPECT_EQ(f.media.AddPTZConfiguration("Profile_1", "PTZConf_1"), result_ok);
}

// An address whose host cannot be replaced by the device's (a host or path longer than the
// address record holds) is refused, not handed on as the device sent it.
TEST(OnvifMediaOperator, AnAddressThatCannotTakeTheLoginHostIsRefused)
{
    const std::string long_host = "rtsp://" + std::string(70, 'a') + ".example:554/stream";
    const std::string too_long_path = "rtsp://10.9.8.7:554/" + std::string(bt::kUrlPathMax, 'p');
    const struct { const char* name; std::string stream; std::string snapshot; } cases[] = {
        {"a long host", long_host, "http://" + std::string(70, 'a') + ".example/snap/%s.jpg"},
        {"a path past the bound", too_long_path, "http://10.9.8.7/" + std::string(bt::kUrlPathMax, 'p') + "/%s.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media_fixture f({"--stream-base", c.stream, "--snapshot-uri", c.snapshot});
        std::string uri = "kept";
        EXPECT_EQ(f.media.GetStreamUri("Profile_1", uri), result_failed);
        EXPECT_EQ(uri, "kept");
        EXPECT_EQ(f.media.GetSnapshotUri("Profile_1", uri), result_failed);
        EXPECT_EQ(uri, "kept");
    }
}

// Cameras with long profile tokens send long paths: a 200-character path takes the login
// host and is kept whole.
TEST(OnvifMediaOperator, ALongPathTakesTheLoginHostAndStaysWhole)
{
    const std::string path = "/" + std::string(199, 'p');
    media_fixture f({"--stream-base", "rtsp://10.9.8.7:554" + path, "--snapshot-uri", "http://10.9.8.7" + path + "/%s.jpg"});
    std::string uri;
    ASSERT_EQ(f.media.GetStreamUri("Profile_1", uri), result_ok);
    EXPECT_EQ(uri, "rtsp://127.0.0.1:554" + path + "/Profile_1");
    ASSERT_EQ(f.media.GetSnapshotUri("Profile_1", uri), result_ok);
    EXPECT_EQ(uri, "http://127.0.0.1" + path + "/Profile_1.jpg");
}

TEST(OnvifMediaOperator, RefusedCallsLeaveTheOutputAlone)
{
    media_fixture f;
    std::string uri = "unchanged";
    f.device.command("fault GetStreamUri soap12 env:Sender ter:InvalidArgVal ter:NoProfile");
    EXPECT_EQ(f.media.GetStreamUri("Profile_9", uri), result_invalid_argument);
    EXPECT_EQ(uri, "unchanged");
    f.op.set_target(f.device.device_url().c_str(), "admin", "wrong");
    std::vector<profile_info> profiles;
    testing::internal::CaptureStdout();
    const int32_t rc = f.media.get_profiles(profiles);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, result_not_authorized);
    EXPECT_TRUE(profiles.empty());
    EXPECT_NE(console.find("****************media_operator::get_profiles error\n"), std::string::npos) << console;
}

}  // namespace
