// Encoder configuration through Media and Media2 against the Python camera: records read and
// written, the plausibility test, and the option lists as the configuration pages see them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/media_operator.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;

struct media_fixture {
    explicit media_fixture(std::vector<std::string> args = {}) : device(args), media(op)
    {
        op.set_target(device.device_url().c_str(), "admin", "secret");
        op.set_timeout_seconds(5);
    }
    onvif_device_peer device;
    device_operator op;
    media_operator media;
};

TEST(OnvifMediaEncoder, Plausibility)
{
    video_encoder_info v;
    v.token = "t";
    v.frame_rate = 60;
    v.width = 5120;
    v.height = 5120;
    EXPECT_TRUE(is_video_encoder_plausible(v));
    v.width = 5121;
    EXPECT_FALSE(is_video_encoder_plausible(v));
    v.width = -1;
    EXPECT_FALSE(is_video_encoder_plausible(v));
    v.width = 1920;
    v.frame_rate = 0;
    EXPECT_FALSE(is_video_encoder_plausible(v));
    v.frame_rate = 25;
    v.token.clear();
    EXPECT_FALSE(is_video_encoder_plausible(v));
}

TEST(OnvifMediaEncoder, MediaReadAndWrite)
{
    media_fixture f;
    video_encoder_info v;
    ASSERT_EQ(f.media.GetVideoEncoderConfiguration("VEC_1", v), result_ok);
    EXPECT_EQ(v.token, "VEC_1");
    EXPECT_EQ(v.width, 1920);
    EXPECT_EQ(v.frame_rate, 25);
    EXPECT_EQ(v.profile, 6);
    EXPECT_EQ(v.gop_length, 50);
    EXPECT_EQ(v.multicast_address, "239.0.0.1");

    // Frame rate 0: the record is filled, the answer is "not usable".
    video_encoder_info zero;
    EXPECT_EQ(f.media.GetVideoEncoderConfiguration("VEC_0fps", zero), result_failed);
    EXPECT_EQ(zero.width, 1920);

    v.bit_rate = 2048;
    v.bit_rate_mode = 1;
    v.profile = 3;
    ASSERT_EQ(f.media.SetVideoEncoderConfiguration("ignored", v), result_ok);
    auto set = f.device.wait_for("SetVideoEncoderConfiguration");
    EXPECT_EQ(set.auth, "ok");
    EXPECT_EQ(set.fields.at("Encoding"), "H264");
    EXPECT_EQ(set.fields.at("BitrateLimit"), "2048");
    EXPECT_EQ(set.fields.at("H264Profile"), "Baseline");
    EXPECT_EQ(set.fields.at("BitrateMode"), "VBR");
    EXPECT_EQ(set.fields.at("ForcePersistence"), "false");
    EXPECT_EQ(set.fields.at("SessionTimeout"), "PT60S");
    EXPECT_EQ(set.fields.at("IPv4Address"), "239.0.0.1");
}

TEST(OnvifMediaEncoder, MediaOptionsInCodecOrder)
{
    media_fixture f;
    std::vector<video_encoder_option> options;
    ASSERT_EQ(f.media.GetVideoEncoderConfigurationOptions("VEC_1", options), result_ok);
    ASSERT_EQ(options.size(), 6u);
    const int32_t codecs[] = {0, 0, 3, 3, 2, 2};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(options[i].codec, codecs[i]) << i;
    EXPECT_EQ(options[0].profile_bits, (1 << 3) | (1 << 6));
    EXPECT_EQ(options[0].bit_rate_max, 16384);
    EXPECT_EQ(options[0].frame_rate_max, 25);
    EXPECT_EQ(options[0].interval_max, 4);
    EXPECT_EQ(options[1].width, 640);
    EXPECT_EQ(options[2].bit_rate_max, 2048);
    EXPECT_EQ(options[4].profile_bits, 3);
    EXPECT_EQ(options[4].bit_rate_max, 0);   // no MPEG-4 part in the extension
    EXPECT_EQ(options[5].quality_max, 5);
}

TEST(OnvifMediaEncoder, Media2ReadWriteAndOptions)
{
    media_fixture f;
    video_encoder_info v;
    ASSERT_EQ(f.media.GetVideoEncoderConfigurations2("VEC2_1", v), result_ok);
    EXPECT_EQ(v.codec, 4);
    EXPECT_EQ(v.profile, 9);         // H.265 "Main10"
    EXPECT_EQ(v.frame_rate, 12);     // 12.5 frames per second
    EXPECT_EQ(v.gop_length, 60);
    EXPECT_EQ(v.width, 2560);

    video_encoder_info jpeg = v;
    jpeg.codec = 3;
    jpeg.profile = 0;
    ASSERT_EQ(f.media.SetVideoEncoderConfiguration2("ignored", jpeg), result_ok);
    auto set = f.device.wait_for("SetVideoEncoderConfiguration");
    EXPECT_EQ(set.fields.at("Encoding"), "JPEG");
    EXPECT_EQ(set.fields.at("Profile"), "High");
    EXPECT_EQ(set.fields.at("FrameRateLimit"), "12");
    EXPECT_EQ(set.path, "/onvif/media_service");

    std::vector<video_encoder_option> options;
    ASSERT_EQ(f.media.GetVideoEncoderConfigurationOptions2("VEC2_1", options), result_ok);
    ASSERT_EQ(options.size(), 2u);   // the option without an encoding adds nothing
    EXPECT_EQ(options[0].codec, 4);
    EXPECT_EQ(options[0].profile_bits, 0);
    EXPECT_EQ(options[0].frame_rate_max, 25);
    EXPECT_EQ(options[0].frame_rate_min, 1);
    EXPECT_EQ(options[0].interval_max, 100);
    EXPECT_EQ(options[0].quality_max, 6);
    EXPECT_EQ(options[1].codec, 0);
    EXPECT_EQ(options[1].profile_bits, 64 + 32);
    EXPECT_EQ(options[1].frame_rate_max, 0);   // 15, 10 and 5 name none of 30, 25, 20
    EXPECT_EQ(options[1].frame_rate_min, 1);
    EXPECT_EQ(options[1].interval_max, 150);
    EXPECT_EQ(options[1].quality_max, 6);      // kept from the option before
    EXPECT_EQ(options[1].bit_rate_max, 0);
}

TEST(OnvifMediaEncoder, AudioReadWriteAndOptions)
{
    media_fixture f;
    audio_encoder_info a;
    ASSERT_EQ(f.media.GetAudioEncoderConfiguration("AEC_1", a), result_ok);
    EXPECT_EQ(a.codec, 9);
    EXPECT_EQ(a.bit_rate, 64);
    EXPECT_EQ(a.sample_rate, 16);
    EXPECT_EQ(a.multicast_port, 5002);
    EXPECT_EQ(a.session_timeout, "PT60S");

    a.codec = 4;
    a.bit_rate = 32;
    a.session_timeout.clear();
    ASSERT_EQ(f.media.SetAudioEncoderConfiguration("ignored", a), result_ok);
    const auto set = f.device.wait_for("SetAudioEncoderConfiguration");
    EXPECT_EQ(set.fields.at("Encoding"), "G726");
    EXPECT_EQ(set.fields.at("Bitrate"), "32");
    EXPECT_EQ(set.fields.at("ForcePersistence"), "true");
    EXPECT_EQ(set.fields.count("SessionTimeout"), 0u);   // sent, but empty

    std::vector<audio_encoder_option> options;
    ASSERT_EQ(f.media.GetAudioEncoderConfigurationOptions("AEC_1", options), result_ok);
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].codec, 1);
    EXPECT_EQ(options[1].codec, 9);
    EXPECT_EQ(options[1].bit_rates, (std::vector<int32_t>{32, 64}));
    EXPECT_EQ(options[1].sample_rates, (std::vector<int32_t>{16, 48}));
}

TEST(OnvifMediaEncoder, EmptyAudioOptionsAreNoRecords)
{
    media_fixture f({"--audio-options-empty"});
    std::vector<audio_encoder_option> options;
    EXPECT_EQ(f.media.GetAudioEncoderConfigurationOptions("AEC_1", options), result_ok);
    EXPECT_TRUE(options.empty());
}

}  // namespace
