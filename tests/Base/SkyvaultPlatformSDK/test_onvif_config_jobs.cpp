// The configuration pages of a device through its facade, against the Python camera: which
// areas a login finds, each page's conversion in both directions read back from the camera's
// request log, the caches, the refusals before any job, a job the task pool refuses, texts too
// long for their fields, and the OSD read's SOAP call made without the device lock.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "onvif_sdk/cconfig.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/motion_cells.h"
#include "qrm_res/task_pool.h"
#include "skyvault_sdk/onvif_device.h"
#include "support/onvif_device_peer.h"
#include "support/pool_jam.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;
using skyvault_test::onvif_request;

// Events and PTZ stay off: the log then holds only the login and the configuration calls.
constexpr uint32_t kConfigFeatures = 0xffffffffu & ~(0xC00008u | 0xB000004u);
constexpr uint32_t kAreaBits = 0x43F0000u;

struct status_wait : device_state_listener {
    std::mutex m;
    std::condition_variable cv;
    int32_t status = 0;
    void on_login_state_change(int32_t, int32_t now, int32_t) override
    {
        std::lock_guard<std::mutex> g(m);
        status = now;
        cv.notify_all();
    }
    void wait_status(int32_t wanted)
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return status == wanted; });
    }
};

std::vector<onvif_request> only(const std::vector<onvif_request>& list, const char* operation)
{
    std::vector<onvif_request> out;
    for (const auto& r : list)
        if (r.operation == operation)
            out.push_back(r);
    return out;
}

// One camera and one device logged in to it.
struct session {
    onvif_device_peer camera;
    status_wait status;
    cdevice device;

    explicit session(const std::vector<std::string>& args = {}, uint32_t features = kConfigFeatures) : camera(args)
    {
        login_record r;
        r.host = "127.0.0.1";
        r.port = camera.port();
        r.user = "admin";
        r.password = "secret";
        r.feature_low = features;
        device.set_state_listener(&status);
        EXPECT_EQ(device.login(r), 0);
        status.wait_status(2);
        drain();   // the login's own requests are behind us
    }
    ~session()
    {
        device.logout();
        status.wait_status(0);
    }
    cconfig& config() { return device.config(); }
    // A synchronous call after everything the test expects: requests before it are complete.
    std::vector<onvif_request> drain()
    {
        std::vector<std::string> tokens;
        device.ptz_ops().get_presets("marker", tokens);
        std::vector<onvif_request> seen;
        for (;;) {
            onvif_request r = camera.next_request();
            if (r.operation.empty() || (r.operation == "GetPresets" && r.fields["ProfileToken"] == "marker"))
                return seen;
            seen.push_back(r);
        }
    }
};

class ConfigJobs : public testing::Test {
protected:
    static void SetUpTestSuite() { qrm_res::resource::instance()->start(); }
    static void TearDownTestSuite() { qrm_res::resource::instance()->stop(); }
};

TEST_F(ConfigJobs, LoginFindsTheAreasTheCameraAnswers)
{
    struct row {
        std::vector<std::string> args;
        uint32_t features;
        uint64_t areas;   // ability bits the configuration object adds
        bool media2;
    };
    const row rows[] = {
        // Every area: motion needs the profile's analytics configuration.
        {{"--analytics", "--audio"}, kConfigFeatures, 0x10 | kAreaBits, true},
        // Without analytics the motion area is not probed; without Media2 the encoder is read by Media.
        {{"--no-media2"}, kConfigFeatures, 0x10 | (kAreaBits & ~0x80000u), false},
        // Areas the caller does not ask for are not probed.
        {{"--analytics"}, kConfigFeatures & ~kAreaBits, 0x10, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args.empty() ? std::string() : r.args.front());
        session s{r.args, r.features};
        uint64_t abilities = 0;
        ASSERT_EQ(s.device.get_abilities(abilities), 0);
        EXPECT_EQ(abilities & (0x10 | kAreaBits), r.areas);
        EXPECT_EQ(s.config().media2(), r.media2);
        s.device.logout();
        s.status.wait_status(0);
        EXPECT_FALSE(s.config().supported(cconfig::imaging));
    }
}

// The checks before any job: channel and stream range, the login, the area, and stream 2.
TEST_F(ConfigJobs, RefusedBeforeAnyJob)
{
    {
        cdevice idle;
        imaging_page picture {};
        EXPECT_EQ(idle.config().get_imaging(0, picture), 1);   // no channel before a login
        device_time clock {};
        EXPECT_EQ(idle.config().get_time(clock), 4);
    }
    session s{{"--audio"}, kConfigFeatures & ~0x80000u};
    cconfig& config = s.config();
    video_encoder_options_page options {};
    video_encoder_page encoder {};
    motion_page grid {};
    bool restart = false;
    EXPECT_EQ(config.get_video_encoder_options(0, 2, options), 11);
    EXPECT_EQ(config.set_video_encoder(0, 2, encoder, restart), 11);
    EXPECT_EQ(config.get_video_encoder_options(1, 0, options), 1);
    EXPECT_EQ(config.get_video_encoder(0, 5, encoder), 1);
    EXPECT_EQ(config.get_motion_detection(0, grid), 11);   // the area was not asked for
    EXPECT_TRUE(s.drain().empty());
}

// The options page: at most 32 entries; a missing frame-rate maximum reads 30, one below the
// stream's own rate reads that rate, one above 60 reads 60; a missing bit-rate maximum reads
// 16384. A second read comes from the cache.
TEST_F(ConfigJobs, VideoEncoderOptionsPage)
{
    struct entry {
        int32_t index, codec, width, height, rate, bit_rate, profile_bits;
    };
    struct row {
        std::vector<std::string> args;
        int32_t count;
        std::vector<entry> entries;
    };
    const row rows[] = {
        {{"--no-media2", "--resolutions", "40", "--h264-rate-max", "120", "--h264-no-bitrate"},
         32,
         {{0, 0, 1920, 1080, 60, 16384, 72}, {31, 0, 320 + 16 * 29, 240 + 8 * 29, 60, 16384, 72}}},
        // JPEG's 15 and MPEG-4's 20 are below the main stream's 25.
        {{"--no-media2"}, 6, {{0, 0, 1920, 1080, 25, 16384, 72}, {2, 3, 1920, 1080, 25, 2048, 0}, {5, 2, 640, 360, 25, 16384, 3}}},
        // Media2: H.265 at 25; an H.264 option with no listed rate and no bit-rate range.
        {{}, 2, {{0, 4, 1920, 1080, 25, 8192, 0}, {1, 0, 640, 360, 30, 16384, 96}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args.empty() ? std::string("media2") : r.args.back());
        session s{r.args};
        video_encoder_options_page page;
        std::memset(&page, 0x5a, sizeof page);
        ASSERT_EQ(s.config().get_video_encoder_options(0, 0, page), 0);
        EXPECT_EQ(page.count, r.count);
        for (const entry& e : r.entries) {
            SCOPED_TRACE(e.index);
            const video_encoder_options_entry& got = page.entries[e.index];
            EXPECT_EQ(got.codec, e.codec);
            EXPECT_EQ(got.width, e.width);
            EXPECT_EQ(got.height, e.height);
            EXPECT_EQ(got.frame_rate_max, e.rate);
            EXPECT_EQ(got.bit_rate_max, e.bit_rate);
            EXPECT_EQ(got.profile_bits, e.profile_bits);
            EXPECT_EQ(got.reserved, 0x5a5a5a5a);   // never written
        }
        const auto asked = only(s.drain(), "GetVideoEncoderConfigurationOptions");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].fields.at("ConfigurationToken"), "VEC_1");
        // The cache answers the second read.
        video_encoder_options_page again {};
        ASSERT_EQ(s.config().get_video_encoder_options(0, 0, again), 0);
        EXPECT_EQ(std::memcmp(&again, &page, sizeof page), 0);
        EXPECT_TRUE(s.drain().empty());
    }
}

// Quality travels as a level 0 (best) .. 5 over the options' quality range: 0..10 reads 10 and
// 8 as 0, 6 as 1, 0 as 4; a write of level 0 sends 10 and of level 5 sends 0.
TEST_F(ConfigJobs, VideoEncoderQualityLevels)
{
    struct row {
        const char* quality;
        int32_t level;
    };
    const row reads[] = {{"10", 0}, {"8", 0}, {"6", 1}, {"0", 4}, {"-3", 5}};
    for (const row& r : reads) {
        SCOPED_TRACE(r.quality);
        session s{{"--no-media2", "--quality-range", "0", "10", "--quality", r.quality}};
        video_encoder_page page {};
        ASSERT_EQ(s.config().get_video_encoder(0, 0, page), 0);
        EXPECT_EQ(page.quality_level, r.level);
        EXPECT_EQ(page.width, 1920);
        EXPECT_EQ(page.bit_rate, 4096);
    }

    session s{{"--no-media2", "--quality-range", "0", "10"}};
    cconfig& config = s.config();
    video_encoder_page page {};
    ASSERT_EQ(config.get_video_encoder(0, 0, page), 0);
    s.drain();
    const std::pair<int32_t, const char*> writes[] = {{0, "10"}, {5, "0"}, {2, "6"}};
    for (const auto& w : writes) {
        page.quality_level = w.first;
        bool restart = true;
        ASSERT_EQ(config.set_video_encoder(0, 0, page, restart), 0);
        const auto sent = only(s.drain(), "SetVideoEncoderConfiguration");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fields.at("Quality"), w.second) << w.first;
    }
}

// A write that changes only the bit rate keeps the stream and the options cache; one that
// changes the size restarts the stream and the next options read asks the camera again.
TEST_F(ConfigJobs, VideoEncoderWriteRestartsOnlyForANewSize)
{
    session s;
    cconfig& config = s.config();
    video_encoder_options_page options {};
    ASSERT_EQ(config.get_video_encoder_options(0, 0, options), 0);
    s.drain();
    video_encoder_page page {};
    ASSERT_EQ(config.get_video_encoder(0, 0, page), 0);
    // The camera reads its encoder at 2560 x 1440 while its profile said 1920 x 1080: writing
    // what was read stores the camera's own record and marks the options stale.
    bool restart = false;
    ASSERT_EQ(config.set_video_encoder(0, 0, page, restart), 0);
    EXPECT_TRUE(restart);
    ASSERT_EQ(config.get_video_encoder_options(0, 0, options), 0);
    EXPECT_EQ(only(s.drain(), "GetVideoEncoderConfigurationOptions").size(), 1u);

    page.bit_rate = 2048;
    ASSERT_EQ(config.set_video_encoder(0, 0, page, restart), 0);
    EXPECT_FALSE(restart);
    ASSERT_EQ(config.get_video_encoder_options(0, 0, options), 0);
    auto seen = s.drain();
    ASSERT_EQ(only(seen, "SetVideoEncoderConfiguration").size(), 1u);
    EXPECT_EQ(only(seen, "SetVideoEncoderConfiguration")[0].fields.at("BitrateLimit"), "2048");
    EXPECT_TRUE(only(seen, "GetVideoEncoderConfigurationOptions").empty());

    page.width = 1280;
    page.height = 720;
    ASSERT_EQ(config.set_video_encoder(0, 0, page, restart), 0);
    EXPECT_TRUE(restart);
    ASSERT_EQ(config.get_video_encoder_options(0, 0, options), 0);
    seen = s.drain();
    const auto set = only(seen, "SetVideoEncoderConfiguration");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].fields.at("Width"), "1280");
    EXPECT_EQ(set[0].fields.at("Height"), "720");
    EXPECT_EQ(only(seen, "GetVideoEncoderConfigurationOptions").size(), 1u);
    // The stored record follows the write: the same write again changes nothing.
    ASSERT_EQ(config.set_video_encoder(0, 0, page, restart), 0);
    EXPECT_FALSE(restart);
}

// OSD: the plain text read and written; a text longer than the page's field is refused with
// 1 and never sent cut, both ways.
TEST_F(ConfigJobs, OsdTextWholeOrRefused)
{
    session s;
    cconfig& config = s.config();
    osd_page page {};
    ASSERT_EQ(config.get_osd(0, page), 0);
    EXPECT_STREQ(page.text, "Gate 1");
    ASSERT_EQ(config.set_osd(0, "Hof Süd"), 0);
    const auto sent = only(s.drain(), "SetOSD");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields.at("PlainText"), "Hof%20Süd");

    const std::string longest(63, 'x');
    EXPECT_EQ(config.set_osd(0, longest.c_str()), 0);
    EXPECT_EQ(only(s.drain(), "SetOSD").at(0).fields.at("PlainText"), longest);
    const std::string too_long(64, 'y');
    EXPECT_EQ(config.set_osd(0, too_long.c_str()), 1);
    EXPECT_TRUE(only(s.drain(), "SetOSD").empty());

    session wordy{{"--osd-text", std::string(70, 'z')}};
    osd_page cut {};
    EXPECT_EQ(wordy.config().get_osd(0, cut), 1);
    EXPECT_EQ(cut.text[0], '\0');
}

// The OSD read's SOAP call runs without the device lock: while the camera holds GetOSDs
// unanswered, another thread still gets the device lock (channel_count takes it).
TEST_F(ConfigJobs, OsdReadHoldsNoDeviceLockAcrossItsCall)
{
    session s;
    cconfig& config = s.config();
    s.camera.command("hold GetOSDs");
    osd_page page {};
    auto read = std::async(std::launch::async, [&] { return config.get_osd(0, page); });
    s.camera.wait_for("GetOSDs");
    auto locked = std::async(std::launch::async, [&] { return s.device.channel_count(); });
    // A generous bound only to turn a deadlock into a failure instead of a hang.
    ASSERT_EQ(locked.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(locked.get(), 1);
    s.camera.command("release GetOSDs");
    EXPECT_EQ(read.get(), 0);
    EXPECT_STREQ(page.text, "Gate 1");
}

// Picture settings as percentages of the camera's ranges: brightness 55.5 of 0..100 reads 56,
// saturation 128 of 0..255 reads 50, contrast -2 of -10..10 reads 40, sharpness without a range
// reads its own value 7; a write converts back.
TEST_F(ConfigJobs, ImagingPercentagesOfTheRanges)
{
    session s;
    cconfig& config = s.config();
    imaging_page page {};
    page.unused = 0xee;
    ASSERT_EQ(config.get_imaging(0, page), 0);
    EXPECT_EQ(page.brightness, 56);
    EXPECT_EQ(page.color_saturation, 50);
    EXPECT_EQ(page.contrast, 40);
    EXPECT_EQ(page.sharpness, 7);
    EXPECT_EQ(page.unused, 0xee);
    s.drain();

    page.brightness = 20;
    page.color_saturation = 100;
    page.contrast = 75;
    page.sharpness = 3;
    ASSERT_EQ(config.set_imaging(0, page), 0);
    const auto seen = s.drain();
    EXPECT_TRUE(only(seen, "GetOptions").empty());   // the ranges are cached
    const auto set = only(seen, "SetImagingSettings");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].fields.at("Brightness"), "20");
    EXPECT_EQ(set[0].fields.at("ColorSaturation"), "255");
    EXPECT_EQ(set[0].fields.at("Contrast"), "5");
    EXPECT_EQ(set[0].fields.at("Sharpness"), "3");
}

// The motion grid: a 44 x 36 camera grid seen through the 22 x 18 page (page cell (c, r) is
// camera cell (2c, 2r)), sensitivity 50 reads level 2 and level 2 writes 60; a written cell
// covers its 2 x 2 camera cells; a cached grid over 3168 cells is refused before any call.
TEST_F(ConfigJobs, MotionGridThroughThePage)
{
    session s{{"--analytics"}};
    s.camera.command("motion 50 44 36");
    cconfig& config = s.config();
    motion_page page {};
    ASSERT_EQ(config.get_motion_detection(0, page), 0);
    EXPECT_EQ(page.kind, 2);
    EXPECT_EQ(page.sensitivity_level, 2);

    motion_page grid {};
    grid.sensitivity_level = 2;
    const std::pair<int, int> active[] = {{0, 0}, {3, 2}, {21, 17}, {10, 9}};
    for (const auto& cell : active)
        grid.cells[cell.second * motion_page::columns + cell.first] = 1;
    s.drain();
    ASSERT_EQ(config.set_motion_detection(0, grid), 0);
    const auto seen = s.drain();
    const auto modules = only(seen, "ModifyAnalyticsModules");
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].fields.at("Sensitivity"), "60");
    const auto rules = only(seen, "ModifyRules");
    ASSERT_EQ(rules.size(), 1u);

    motion_page back {};
    ASSERT_EQ(config.get_motion_detection(0, back), 0);
    EXPECT_EQ(std::memcmp(back.cells, grid.cells, sizeof grid.cells), 0);
    EXPECT_EQ(back.sensitivity_level, 2);

    s.camera.command("motion 50 100 40");
    ASSERT_EQ(config.get_motion_detection(0, back), 0);
    s.drain();
    EXPECT_EQ(config.set_motion_detection(0, grid), 1);
    EXPECT_TRUE(s.drain().empty());
}

// A camera whose audio options list is empty: an empty page and success, asked again each time.
TEST_F(ConfigJobs, EmptyAudioOptionsGiveAnEmptyPage)
{
    session s{{"--audio", "--audio-options-empty"}};
    cconfig& config = s.config();
    ASSERT_TRUE(config.supported(cconfig::audio_encoder));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        audio_encoder_options_page options {};
        options.count = 7;
        EXPECT_EQ(config.get_audio_encoder_options(0, options), 0);
        EXPECT_EQ(options.count, 0);
        EXPECT_EQ(only(s.drain(), "GetAudioEncoderConfigurationOptions").size(), 1u);
    }
}

// Audio: the options page by sample-rate codes, the settings page, and a write of 16 kHz G.711
// on a camera whose G.711 takes only 8 kHz.
TEST_F(ConfigJobs, AudioEncoderPages)
{
    session s{{"--audio"}};
    cconfig& config = s.config();
    audio_encoder_options_page options {};
    ASSERT_EQ(config.get_audio_encoder_options(0, options), 0);
    ASSERT_EQ(options.count, 2);
    EXPECT_EQ(options.entries[0].codec, 1);                                // G.711
    EXPECT_EQ(options.entries[0].sample_rate_bits, 1 << 2);                 // 8 kHz
    EXPECT_EQ(options.entries[1].codec, 9);                                // AAC
    EXPECT_EQ(options.entries[1].sample_rate_bits, (1 << 4) | (1 << 10));   // 16 and 48 kHz

    audio_encoder_page page {};
    ASSERT_EQ(config.get_audio_encoder(0, page), 0);
    const int32_t expected[8] = {2, 9, 0, 4, 0, 0, 64, 50};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(page.values[i], expected[i]) << i;
    s.drain();

    audio_encoder_options_page cached {};
    ASSERT_EQ(config.get_audio_encoder_options(0, cached), 0);
    EXPECT_EQ(std::memcmp(&cached, &options, sizeof options), 0);
    page.values[1] = 1;   // G.711
    page.values[3] = 4;   // 16 kHz
    ASSERT_EQ(config.set_audio_encoder(0, page), 0);
    const auto seen = s.drain();
    EXPECT_TRUE(only(seen, "GetAudioEncoderConfigurationOptions").size() == 1u);   // the write's own check
    const auto set = only(seen, "SetAudioEncoderConfiguration");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].fields.at("Encoding"), "G711");
    EXPECT_EQ(set[0].fields.at("SampleRate"), "8");
    EXPECT_EQ(set[0].fields.at("Bitrate"), "64");
}

TEST(SampleRateCodes, BothDirections)
{
    const std::pair<int32_t, int32_t> to_code[] = {{4000, 1}, {8000, 2}, {11025, 3}, {16000, 4}, {20000, 5},
                                                  {22050, 6}, {24000, 7}, {32000, 8}, {44100, 9}, {48000, 10},
                                                  {48001, 2}, {12000, 4}, {0, 1}};
    for (const auto& c : to_code)
        EXPECT_EQ(sample_rate_code(c.first), c.second) << c.first;
    EXPECT_EQ(sample_rate_of_code(4), 16000);
    EXPECT_EQ(sample_rate_of_code(10), 48000);
    EXPECT_EQ(sample_rate_of_code(0), 8000);
    EXPECT_EQ(sample_rate_of_code(11), 8000);
}

// Device time and network: the page read and written; the write sends the interface token of
// the last read; an interface token too long for its field is not kept, so no cut token is
// ever sent.
TEST_F(ConfigJobs, TimeAndNetworkPages)
{
    session s;
    cconfig& config = s.config();
    device_time now {};
    ASSERT_EQ(config.get_time(now), 0);
    EXPECT_EQ(now.valid, 1);
    ASSERT_EQ(config.set_time(now), 0);
    EXPECT_EQ(only(s.drain(), "SetSystemDateAndTime").size(), 1u);

    network_page net {};
    ASSERT_EQ(config.get_network(net), 0);
    EXPECT_EQ(net.dhcp, 1);   // the manual address is reported, DHCP on as well
    EXPECT_STREQ(net.address, "192.168.1.64");
    EXPECT_STREQ(net.netmask, "255.255.255.0");
    EXPECT_STREQ(net.gateway, "192.168.1.1");
    EXPECT_STREQ(net.dns1, "8.8.8.8");
    EXPECT_STREQ(net.dns2, "1.1.1.1");
    EXPECT_STREQ(net.mac, "00:11:22:33:44:55");
    s.drain();

    std::strcpy(net.address, "192.168.1.65");
    std::strcpy(net.netmask, "255.255.0.0");
    net.dns1[0] = net.dns2[0] = '\0';
    ASSERT_EQ(config.set_network(net), 0);
    const auto seen = s.drain();
    EXPECT_EQ(only(seen, "SetNetworkDefaultGateway").at(0).fields.at("IPv4Address"), "192.168.1.1");
    EXPECT_TRUE(only(seen, "SetDNS").empty());   // both name servers empty
    const auto iface = only(seen, "SetNetworkInterfaces");
    ASSERT_EQ(iface.size(), 1u);
    EXPECT_EQ(iface[0].fields.at("InterfaceToken"), "eth0");
    EXPECT_EQ(iface[0].fields.at("Address"), "192.168.1.65");
    EXPECT_EQ(iface[0].fields.at("PrefixLength"), "16");

    session odd{{"--interface-token", std::string(64, 't'), "--mac", std::string(32, 'm')}};
    network_page refused {};
    EXPECT_EQ(odd.config().get_network(refused), 1);
    EXPECT_EQ(refused.mac[0], '\0');
    ASSERT_EQ(odd.config().set_network(net), 0);
    const auto sent = only(odd.drain(), "SetNetworkInterfaces");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields.count("InterfaceToken"), 0u);   // empty, never cut
}

// A configuration job the task pool refuses completes at once with 13 (the starter would
// otherwise wait for ever); nothing reaches the camera.
TEST_F(ConfigJobs, RefusedJobCompletesAtOnceWithThirteen)
{
    session s{{"--audio"}};
    cconfig& config = s.config();
    {
        skyvault_test::pool_jam jam;
        imaging_page picture {};
        osd_page osd {};
        device_time clock {};
        video_encoder_page encoder {};
        EXPECT_EQ(config.get_imaging(0, picture), 13);
        EXPECT_EQ(config.set_osd(0, "x"), 13);
        EXPECT_EQ(config.get_osd(0, osd), 13);
        EXPECT_EQ(config.get_time(clock), 13);
        EXPECT_EQ(config.get_video_encoder(0, 0, encoder), 13);
    }
    EXPECT_TRUE(only(s.drain(), "GetImagingSettings").empty());
}

// Through the facade: stream 2 reads the main stream's encoder as JPEG; the options of
// stream 2 are refused without a job.
TEST(ConfigFacade, SnapshotStreamPages)
{
    qrm_res::resource::instance()->start();
    {
        onvif_device_peer camera;
        bt::ref_ptr<skyvault_sdk::onvif_device> facade(new skyvault_sdk::onvif_device);
        status_wait status;
        facade->device().set_state_listener(&status);
        skyvault_sdk::Yk_LoginRecord login;
        login.host = "127.0.0.1";
        login.port = camera.port();
        login.user = "admin";
        login.password = "secret";
        ASSERT_EQ(facade->login(login), 0);
        status.wait_status(2);
        video_encoder_page page {};
        ASSERT_EQ(facade->get_video_encoder(0, 2, page), 0);
        EXPECT_EQ(page.codec, 3);
        EXPECT_EQ(page.width, 2560);   // the Media2 read of the main stream's encoder
        video_encoder_options_page options {};
        EXPECT_EQ(facade->get_video_encoder_options(0, 2, options), 11);
        EXPECT_EQ(facade->get_video_encoder_options(3, 0, options), 1);
        facade->device().set_state_listener(nullptr);
    }
    qrm_res::resource::instance()->stop();
}

// An encoder write that changes what the stream sends opens the playing stream again (a new
// stream address read); one that changes only the bit rate leaves it alone.
TEST(ConfigFacade, EncoderSizeChangeReopensThePlayingStream)
{
    qrm_res::resource::instance()->start();
    {
        onvif_device_peer camera{{"--stream-base", "rtsp://127.0.0.1:9/stream"}};
        bt::ref_ptr<skyvault_sdk::onvif_device> facade(new skyvault_sdk::onvif_device);
        status_wait status;
        facade->device().set_state_listener(&status);
        skyvault_sdk::Yk_LoginRecord login;
        login.host = "127.0.0.1";
        login.port = camera.port();
        login.user = "admin";
        login.password = "secret";
        ASSERT_EQ(facade->login(login), 0);
        status.wait_status(2);
        auto drain = [&] {
            std::vector<std::string> tokens;
            facade->device().ptz_ops().get_presets("marker", tokens);
            std::vector<onvif_request> seen;
            for (;;) {
                onvif_request r = camera.next_request();
                if (r.operation.empty() || (r.operation == "GetPresets" && r.fields["ProfileToken"] == "marker"))
                    return seen;
                seen.push_back(r);
            }
        };
        ASSERT_EQ(facade->start_stream(0, 0), 0);
        camera.wait_for("GetStreamUri");
        video_encoder_page page {};
        ASSERT_EQ(facade->get_video_encoder(0, 0, page), 0);
        // The camera's own reading differs from its profile: the first write reopens.
        ASSERT_EQ(facade->set_video_encoder(0, 0, page), 0);
        camera.wait_for("GetStreamUri");
        drain();
        page.bit_rate = 1024;
        ASSERT_EQ(facade->set_video_encoder(0, 0, page), 0);
        EXPECT_TRUE(only(drain(), "GetStreamUri").empty());
        page.width = 640;
        page.height = 360;
        ASSERT_EQ(facade->set_video_encoder(0, 0, page), 0);
        EXPECT_EQ(camera.wait_for("GetStreamUri").fields.at("ProfileToken"), "Profile_1");
        facade->stop_stream(0, 0);
        facade->device().set_state_listener(nullptr);
    }
    qrm_res::resource::instance()->stop();
}

// The facade's recording query takes what it needs and searches without the device lock:
// while the recorder holds FindRecordings unanswered the device lock stays free.
TEST(ConfigFacade, RecordingQuerySearchesWithoutTheDeviceLock)
{
    qrm_res::resource::instance()->start();
    {
        onvif_device_peer camera{{"--recordings", "Rec1:1767225600:1767229200"}};
        bt::ref_ptr<skyvault_sdk::onvif_device> facade(new skyvault_sdk::onvif_device);
        status_wait status;
        facade->device().set_state_listener(&status);
        skyvault_sdk::Yk_LoginRecord login;
        login.host = "127.0.0.1";
        login.port = camera.port();
        login.user = "admin";
        login.password = "secret";
        ASSERT_EQ(facade->login(login), 0);
        status.wait_status(2);
        camera.command("hold FindRecordings");
        std::vector<recording_span> found;
        auto query = std::async(std::launch::async, [&] {
            return facade->find_records(0, 1767225600 - 60, 1767229200 + 60, 10, 5, found);
        });
        camera.wait_for("FindRecordings");
        auto locked = std::async(std::launch::async, [&] { return facade->device().channel_count(); });
        // A generous bound only to turn a deadlock into a failure instead of a hang.
        ASSERT_EQ(locked.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(locked.get(), 1);
        camera.command("release FindRecordings");
        EXPECT_EQ(query.get(), 0);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].from, 1767225600);
        facade->device().set_state_listener(nullptr);
    }
    qrm_res::resource::instance()->stop();
}

}  // namespace
