// Picture settings, on-screen displays and the cell-motion detector against the Python
// camera: values as the camera states them, OSD texts in UTF-8 both ways, the motion layout
// and cells read and clamped, and a grid written back whole or not at all, with texts from
// the record escaped inside the layout element.
#include <gtest/gtest.h>

#include <cstring>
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

TEST(OnvifPackBits, RoundTripsAndLimits)
{
    std::vector<uint8_t> cells(50, 0);
    cells[10] = 0xF0;
    cells[11] = 0x0F;
    std::vector<uint8_t> packed;
    ASSERT_TRUE(packbits_encode(cells.data(), cells.size(), packed, max_packed_cells));
    std::vector<uint8_t> back;
    ASSERT_TRUE(packbits_decode(packed, back, 6336));
    EXPECT_EQ(back, cells);
    // "zwA=": one run of fifty zero bytes.
    EXPECT_TRUE(packbits_decode({0xCF, 0x00}, back = {}, 6336));
    EXPECT_EQ(back, std::vector<uint8_t>(50, 0));
    // A run that passes the output limit, and input that ends inside a literal.
    EXPECT_FALSE(packbits_decode({0x81, 0x01}, back = {}, 10));
    EXPECT_FALSE(packbits_decode({0x05, 0x01}, back = {}, 10));
    // Alternating bytes do not compress: 600 of them do not fit in 256.
    std::vector<uint8_t> noisy(600);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = static_cast<uint8_t>(i * 37 + 11);
    EXPECT_FALSE(packbits_encode(noisy.data(), noisy.size(), packed = {}, max_packed_cells));
}

TEST(OnvifMediaImaging, PictureSettingsAsTheCameraStatesThem)
{
    media_fixture f;
    imaging_options_info options;
    options.sharpness_max = 99;   // the camera names no sharpness range: untouched
    ASSERT_EQ(f.media.GetImagingOptions("VideoSource_1", options), result_ok);
    EXPECT_FLOAT_EQ(options.color_saturation_max, 255);
    EXPECT_FLOAT_EQ(options.contrast_min, -10);
    EXPECT_FLOAT_EQ(options.sharpness_max, 99);

    imaging_settings_info settings;
    ASSERT_EQ(f.media.GetImagingSettings("VideoSource_1", settings), result_ok);
    EXPECT_FLOAT_EQ(settings.brightness, 55.5f);
    EXPECT_FLOAT_EQ(settings.contrast, -2);
    settings.brightness = 60;
    ASSERT_EQ(f.media.SetImagingSettings("VideoSource_1", settings), result_ok);
    const auto set = f.device.wait_for("SetImagingSettings");
    EXPECT_EQ(set.path, "/onvif/imaging_service");
    EXPECT_EQ(set.fields.at("Brightness"), "60");
    EXPECT_EQ(set.fields.at("Sharpness"), "7");
}

TEST(OnvifMediaImaging, OsdTextsInUtf8BothWays)
{
    media_fixture f;
    std::vector<osd_info> osds;
    ASSERT_EQ(f.media.GetOSDs("VSC_1", osds), result_ok);
    ASSERT_EQ(osds.size(), 2u);
    EXPECT_EQ(osds[0].plain_text, "Gate 1");
    EXPECT_EQ(osds[0].font_size, 32);
    EXPECT_TRUE(osds[0].position_given);
    EXPECT_FLOAT_EQ(osds[0].y, 0.75f);
    EXPECT_EQ(osds[1].type, 1);
    EXPECT_EQ(osds[1].image_path, "/logo.png");

    osd_info text = osds[0];
    text.type = 5;   // not a known type: sent as a text OSD
    text.plain_text = "大门 <1> & 2";
    ASSERT_EQ(f.media.SetOSD(text), result_ok);
    osds.clear();
    ASSERT_EQ(f.media.GetOSDs("VSC_1", osds), result_ok);
    EXPECT_EQ(osds[0].plain_text, "大门 <1> & 2");
}

TEST(OnvifMediaImaging, MotionCellsReadAndClamped)
{
    media_fixture f;
    motion_cells_info cells;
    ASSERT_EQ(f.media.get_motion_cells("VideoAnalytics_1", cells), result_ok);
    EXPECT_EQ(cells.sensitivity, 50);
    EXPECT_EQ(cells.columns, 22);
    EXPECT_EQ(cells.rows, 18);
    EXPECT_STREQ(cells.translate_x, "-1.000000");
    EXPECT_STREQ(cells.scale_y, "0.111111");
    EXPECT_EQ(cells.min_count, 5);
    EXPECT_EQ(cells.alarm_off_delay, 2000);

    struct row {
        int sensitivity, columns;
        int want_sensitivity, want_columns;
    };
    for (const row& r : {row{-5, 120, 0, 100}, row{250, -3, 100, 100}}) {
        f.device.command("motion " + std::to_string(r.sensitivity) + " " + std::to_string(r.columns) + " 18");
        ASSERT_EQ(f.media.get_motion_cells("VideoAnalytics_1", cells), result_ok);
        EXPECT_EQ(cells.sensitivity, r.want_sensitivity);
        EXPECT_EQ(cells.columns, r.want_columns);
    }

    // GetRules failing: the module's values are taken, not clamped.
    f.device.command("motion 250 22 18");
    f.device.command("fault GetRules soap12 env:Receiver ter:Action");
    EXPECT_EQ(f.media.get_motion_cells("VideoAnalytics_1", cells), result_failed);
    EXPECT_EQ(cells.sensitivity, 250);
}

TEST(OnvifMediaImaging, MotionGridWrittenWholeWithEscapedLayout)
{
    media_fixture f;
    motion_cells_info cells;
    ASSERT_EQ(f.media.get_motion_cells("VideoAnalytics_1", cells), result_ok);
    cells.active_cells[0] = 0xFF;
    cells.sensitivity = 70;
    std::snprintf(cells.translate_x, sizeof cells.translate_x, "%s", "-1\"/><evil x=\"1");
    ASSERT_EQ(f.media.set_motion_cells("VideoAnalytics_1", cells), result_ok);
    const auto modules = f.device.wait_for("ModifyAnalyticsModules");
    EXPECT_EQ(modules.auth, "ok");
    EXPECT_EQ(modules.fields.at("AnalyticsModule.Name"), "MyCellMotionModule");
    EXPECT_EQ(modules.fields.at("AnalyticsModule.Type"), "vnd:CellMotionEngineX");
    EXPECT_EQ(modules.fields.at("Sensitivity"), "70");
    EXPECT_EQ(modules.fields.at("CellLayout.Columns"), "22");
    // The text arrived as one attribute value: nothing of it became markup.
    EXPECT_EQ(modules.fields.at("Translate.x"), "-1\"/><evil%20x=\"1");
    EXPECT_EQ(modules.fields.count("evil"), 0u);
    const auto rules = f.device.wait_for("ModifyRules");
    EXPECT_EQ(rules.fields.at("Rule.Name"), "MyMotionDetectorRule");
    EXPECT_EQ(rules.fields.at("AlarmOnDelay"), "1000");
    // 22 × 18 cells are 50 bytes: 0xFF then 49 zero bytes.
    EXPECT_EQ(rules.fields.at("ActiveCells"), "AP/QAA==");

    // A grid whose packed form does not fit is refused before anything is sent.
    cells.columns = 100;
    cells.rows = 100;
    for (size_t i = 0; i < sizeof cells.active_cells; ++i)
        cells.active_cells[i] = static_cast<uint8_t>(i * 37 + 11);
    EXPECT_EQ(f.media.set_motion_cells("VideoAnalytics_1", cells), result_failed);
    std::string manufacturer, serial;
    f.op.GetDeviceInformation(manufacturer, serial);
    EXPECT_EQ(f.device.next_request().operation, "GetDeviceInformation");
}

TEST(OnvifMediaImaging, DefaultModuleAndRuleNamesWithoutARead)
{
    media_fixture f;
    motion_cells_info cells;
    cells.columns = 22;
    cells.rows = 18;
    ASSERT_EQ(f.media.set_motion_cells("VideoAnalytics_1", cells), result_ok);
    const auto modules = f.device.wait_for("ModifyAnalyticsModules");
    EXPECT_EQ(modules.fields.at("AnalyticsModule.Name"), "tt:CellMotionEngine");
    const auto rules = f.device.wait_for("ModifyRules");
    EXPECT_EQ(rules.fields.at("Rule.Type"), "tt:CellMotionDetector");
    EXPECT_EQ(rules.fields.at("ActiveCells"), "zwA=");
}

}  // namespace
