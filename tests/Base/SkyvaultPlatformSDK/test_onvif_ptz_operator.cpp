// The PTZ operator against the Python camera, read back from the camera's request log: the
// node's capabilities and auxiliary commands, continuous moves with their safety time-out
// (also under a decimal-comma locale), stop, absolute moves and presets.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/ptz_operator.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;
using skyvault_test::onvif_request;

// Runs ptz_operator calls against a Python camera process and checks both the returned result and
// the request the camera logged. The fixture starts the camera, points a device_operator at its
// URL with credentials and a time-out, and builds the ptz_operator on that. After a call,
// wait_for() gives the named request's fields; a repeated wait for one operation gives the next
// such request, so checks follow the order of sending. Dropped or faulted answers are arranged
// with device.command() before the call they affect. The classification table alone needs no
// camera.
struct ptz_fixture {
    explicit ptz_fixture(const std::vector<std::string>& args = {}) : device(args), ptz(op)
    {
        op.set_target(device.device_url().c_str(), "admin", "secret");
        op.set_timeout_seconds(5);
    }
    onvif_device_peer device;
    // Members are constructed in declaration order: op must stay ahead of ptz, whose constructor
    // takes it.
    device_operator op;
    ptz_operator ptz;
};

TEST(OnvifPtzOperator, NodeCapabilitiesAndAuxiliaryCommands)
{
    ptz_fixture f;
    bool ptz = false, presets = false, tours = false;
    uint32_t mask = 0;
    ASSERT_EQ(f.ptz.is_support_ptz("PTZConf_1", ptz, presets, tours, mask), result_ok);
    EXPECT_TRUE(ptz);
    EXPECT_TRUE(presets);
    EXPECT_TRUE(tours);
    // The wiper bit 0x4 and the IR lamp bit 0x1 give 5; the light bit 0x2 is not set.
    EXPECT_EQ(mask, 0x4u | 0x1u);
    EXPECT_EQ(f.device.wait_for("GetNode").fields.at("NodeToken"), "Node_1");

    // "WiperControl|Off" contains "on" but switches the wiper off.
    ASSERT_EQ(f.ptz.send_auxiliary_command("Profile_1", true), result_ok);
    EXPECT_EQ(f.device.wait_for("SendAuxiliaryCommand").fields.at("AuxiliaryData"), "tt:Wiper|On");
    // Off goes out under a different command name than On, so each direction needs its own stored
    // text.
    ASSERT_EQ(f.ptz.send_auxiliary_command("Profile_1", false), result_ok);
    EXPECT_EQ(f.device.wait_for("SendAuxiliaryCommand").fields.at("AuxiliaryData"), "vnd:WiperControl|Off");
}

// A node query the device leaves unanswered is no failure of the capability query: nothing
// is supported, and the result stays 0 (only the address step gives its own result).
TEST(OnvifPtzOperator, UnansweredNodeQueriesSupportNothing)
{
    for (const char* dropped : {"GetConfiguration", "GetNode"}) {
        ptz_fixture f;
        f.device.command(std::string("drop ") + dropped);
        // The outputs start as the opposite of what is expected, so the checks prove that the call
        // clears them: mask goes from 7 to 0.
        bool ptz = true, presets = true, tours = true;
        uint32_t mask = 7;
        EXPECT_EQ(f.ptz.is_support_ptz("PTZConf_1", ptz, presets, tours, mask), result_ok) << dropped;
        EXPECT_FALSE(ptz || presets || tours) << dropped;
        EXPECT_EQ(mask, 0u) << dropped;
    }
}

// Options without Spaces: the defaults, result 0, and no configuration asked for.
TEST(OnvifPtzOperator, OptionsWithoutSpacesGiveTheDefaultRanges)
{
    ptz_fixture f({"--no-ptz-spaces"});
    ptz_ranges r;
    ASSERT_EQ(f.ptz.get_ptz_ranges("PTZConf_1", r), result_ok);
    for (int i : {ptz_ranges::pan, ptz_ranges::tilt, ptz_ranges::pan_velocity, ptz_ranges::tilt_velocity,
                  ptz_ranges::zoom_velocity}) {
        EXPECT_EQ(r.min[i], -1.0f) << i;
        EXPECT_EQ(r.max[i], 1.0f) << i;
    }
    // These ranges have no negative half: their defaults run from 0 to 1, while positions in pan
    // and tilt and the velocities run from -1 to 1.
    for (int i : {ptz_ranges::zoom, ptz_ranges::pan_tilt_speed, ptz_ranges::zoom_speed}) {
        EXPECT_EQ(r.min[i], 0.0f) << i;
        EXPECT_EQ(r.max[i], 1.0f) << i;
    }
    EXPECT_EQ(f.device.wait_for("GetConfigurationOptions").fields.at("ConfigurationToken"), "PTZConf_1");
    // The next request the device sees is the one sent after the ranges.
    std::vector<std::string> tokens;
    ASSERT_EQ(f.ptz.get_configurations(tokens), result_ok);
    // next_request() is used because wait_for() would pass over an unwanted configuration query;
    // here such a query would come first and fail the check.
    EXPECT_EQ(f.device.next_request().operation, "GetConfigurations") << "no configuration without Spaces";
}

TEST(OnvifPtzOperator, AuxiliaryTextsAreReadAfterTheirLastBar)
{
    // kind is 0 for the IR lamp, 1 for the light, 2 for the wiper and -1 for anything else. The
    // bit is 1 shifted left by kind, so the wiper gives 1 << 2 = 0x4, and an unknown text gives 0.
    // A known kind sets its bit even when the text means neither on nor off, as with Auto.
    struct row {
        const char* text;
        int32_t kind;
        bool on;
        bool off;
        uint32_t bit;
    };
    const row rows[] = {
        {"tt:Wiper|On", 2, true, false, 0x4},
        {"tt:Wiper|Off", 2, false, true, 0x4},
        {"vnd:WiperControl|Off", 2, false, true, 0x4},
        {"tt:IRLamp|Auto", 0, false, false, 0x1},
        {"tt:Light|On", 1, true, false, 0x2},
        {"WiperOn", 2, true, false, 0x4},
        {"tt:Focus|On", -1, false, false, 0},
    };
    for (const row& r : rows) {
        uint32_t bit = 0;
        const aux_command c = classify_aux_command(r.text, bit);
        // An empty on_text or off_text means that the command does not offer that direction. A
        // text without a bar, such as WiperOn, is read whole.
        EXPECT_EQ(c.kind, r.kind) << r.text;
        EXPECT_EQ(!c.on_text.empty(), r.on) << r.text;
        EXPECT_EQ(!c.off_text.empty(), r.off) << r.text;
        EXPECT_EQ(bit, r.bit) << r.text;
    }
}

TEST(OnvifPtzOperator, ContinuousMoveCarriesOnlyMovingAxesAndTheTimeout)
{
    ptz_fixture f;
    // 0.5 and the other speeds here are exact in binary, so their printed text can be compared as
    // a string.
    ASSERT_EQ(f.ptz.continuous_move("Profile_1", ptz_triple{0.5f, 0, 0}), result_ok);
    onvif_request r = f.device.wait_for("ContinuousMove");
    EXPECT_EQ(r.fields.at("ProfileToken"), "Profile_1");
    EXPECT_EQ(r.fields.at("PanTilt.x"), "0.5");
    // An axis at zero is left out of the request, not sent as 0.
    EXPECT_EQ(r.fields.count("Zoom.x"), 0u);
    EXPECT_EQ(r.fields.at("Timeout"), "PT5.00S");

    ASSERT_EQ(f.ptz.continuous_move("Profile_1", ptz_triple{0, 0, -0.25f}), result_ok);
    r = f.device.wait_for("ContinuousMove");
    EXPECT_EQ(r.fields.count("PanTilt.x"), 0u);
    EXPECT_EQ(r.fields.at("Zoom.x"), "-0.25");

    ASSERT_EQ(f.ptz.stop("Profile_1"), result_ok);
    r = f.device.wait_for("Stop");
    EXPECT_EQ(r.fields.at("PanTilt"), "true");
    EXPECT_EQ(r.fields.at("Zoom"), "true");

    ASSERT_EQ(f.ptz.absolute_move("Profile_1", ptz_triple{0.5f, 0.25f, 0.75f}, nullptr), result_ok);
    r = f.device.wait_for("AbsoluteMove");
    EXPECT_EQ(r.fields.at("Position.PanTilt.x"), "0.5");
    EXPECT_EQ(r.fields.at("Position.Zoom.x"), "0.75");
    // Fields under Position are the target; this one lies outside it and is 1 although the last
    // argument was null.
    EXPECT_EQ(r.fields.at("PanTilt.x"), "1");
}

TEST(OnvifPtzOperator, TimeoutTextUnderADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale() call may overwrite the string that the pointer refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    std::string made_folder;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        char folder[] = "/tmp/orvane_locale_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        made_folder = folder;
        // glibc looks for locales in LOCPATH, so it must be set before setlocale() is tried again
        // with the freshly built one.
        setenv("LOCPATH", folder, 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    }
    {
        ptz_fixture f;
        ASSERT_EQ(f.ptz.continuous_move("Profile_1", ptz_triple{0.5f, 0, 0}), result_ok);
        // Number formatting that follows the locale would give 5,00 here; the duration needs a
        // point.
        EXPECT_EQ(f.device.wait_for("ContinuousMove").fields.at("Timeout"), "PT5.00S");
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    if (!made_folder.empty())
        std::system(("rm -rf '" + made_folder + "'").c_str());
}

TEST(OnvifPtzOperator, PresetsRoundTrip)
{
    ptz_fixture f;
    std::vector<std::string> tokens;
    ASSERT_EQ(f.ptz.get_presets("Profile_1", tokens), result_ok);
    EXPECT_EQ(tokens, (std::vector<std::string>{"1", "2"}));   // the preset without a token is left out
    std::string token;
    ASSERT_EQ(f.ptz.create_preset("Profile_1", "Door", token), result_ok);
    EXPECT_EQ(token, "3");
    // Creating sends no token, which leaves the choice to the camera; set_preset below names token
    // 3 and so changes the existing preset.
    EXPECT_EQ(f.device.wait_for("SetPreset").fields.count("PresetToken"), 0u);
    ASSERT_EQ(f.ptz.set_preset("Profile_1", "3", "Door2"), result_ok);
    EXPECT_EQ(f.device.wait_for("SetPreset").fields.at("PresetToken"), "3");
    ASSERT_EQ(f.ptz.goto_preset("Profile_1", "3"), result_ok);
    EXPECT_EQ(f.device.wait_for("GotoPreset").fields.at("PresetToken"), "3");
    ASSERT_EQ(f.ptz.remove_preset("Profile_1", "1"), result_ok);
    // Emptied so that tokens from the first query cannot satisfy the comparison. Starting from 1
    // and 2, adding 3 and removing 1 leaves 2 and 3.
    tokens.clear();
    ASSERT_EQ(f.ptz.get_presets("Profile_1", tokens), result_ok);
    EXPECT_EQ(tokens, (std::vector<std::string>{"2", "3"}));
}

TEST(OnvifPtzOperator, MissingServiceAndRefusedCalls)
{
    ptz_fixture f;
    f.device.command("fault ContinuousMove soap12 env:Receiver ter:ActionNotSupported");
    EXPECT_EQ(f.ptz.continuous_move("Profile_1", ptz_triple{1, 0, 0}), result_not_supported);
    // Same camera, now with a wrong password. The fault set above names ContinuousMove only, so
    // the result of stop() comes from the credentials.
    f.op.set_target(f.device.device_url().c_str(), "admin", "wrong");
    EXPECT_EQ(f.ptz.stop("Profile_1"), result_not_authorized);
}

}  // namespace
