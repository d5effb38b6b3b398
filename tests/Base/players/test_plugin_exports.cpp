// Each player plug-in exports exactly the PlaySDK_ interface, and its fixed answers are the
// ones its host relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <sstream>

#include "plugin_host.h"
#include "plugin_support.h"
#include "test_media.h"

namespace {

// Bare names: load and the nm command both add the folder, "lib" and ".so".
const char* const kPlugins[] = {"hikplayer", "qxplayer", "dhplayer"};

// Turns the export list into symbol names, so Play becomes "PlaySDK_Play". A new entry in
// PLAYSDK_EXPORTS is picked up here by itself.
std::set<std::string> interfaceNames() {
    std::set<std::string> names;
#define PLAYSDK_NAME(fn) names.insert("PlaySDK_" #fn);
    PLAYSDK_EXPORTS(PLAYSDK_NAME)
#undef PLAYSDK_NAME
    return names;
}

TEST(PluginExports, EachPluginDefinesExactlyTheInterface) {
    const std::set<std::string> expected = interfaceNames();
    // A name listed twice would collapse in the set and lower the count. Adding an export to the
    // list means raising this number too.
    ASSERT_EQ(expected.size(), 64u);
    for (const char* plugin : kPlugins) {
        SCOPED_TRACE(plugin);
        std::string out;
        // Without --defined-only, imported symbols would be printed as well; they have no address,
        // and the reading loop below counts on three words per line.
        ASSERT_TRUE(testmedia::run("nm -D --defined-only '" + programDirectory() + "/lib" + plugin + ".so'", &out));
        std::set<std::string> defined;
        std::istringstream lines(out);
        std::string address, type, symbol;
        while (lines >> address >> type >> symbol) defined.insert(symbol);
        // Equality works in both directions: a missing export fails, and so does any extra symbol
        // that a plug-in lets out.
        EXPECT_EQ(defined, expected);

        // Beyond the names, this shows that the plug-in really loads: with RTLD_NOW an unresolved
        // function makes dlopen fail here rather than at a later call.
        PlaySdk sdk;
        EXPECT_EQ(sdk.load(plugin), "");
    }
}

TEST(PluginExports, FixedAnswersTouchNothing) {
    struct Case {
        const char* plugin;
        // Matched as text in the chain of comparisons below, so a new call needs a branch there as
        // well as a row.
        const char* call;
        int32_t expected;
    };
    // Port 7 is never taken here: a fixed answer does not look at it, a library call would fail.
    const Case cases[] = {
        {"hikplayer", "StartRecord", 0},          {"hikplayer", "StopRecord", 1},
        {"hikplayer", "OpenAudioRecord", 0},      {"hikplayer", "CloseAudioRecord", 0},
        {"hikplayer", "QueryPlayInfo", 0},        {"hikplayer", "StartAVIResizeConvert", 1},
        {"hikplayer", "StopAVIResizeConvert", 1}, {"hikplayer", "SetIVSTrack", 1},
        {"hikplayer", "SetFastOpenVideo", 1},     {"hikplayer", "SetIvsEnable", 0},
        {"hikplayer", "RigisterDrawFun(null)", 1},
        {"qxplayer", "SetIvsEnable", 0},          {"qxplayer", "RigisterDrawFun", 1},
        {"dhplayer", "SetFileRefCallBack", 1},    {"dhplayer", "StartAVIResizeConvert", 0},
        {"dhplayer", "StopAVIResizeConvert", 0},  {"dhplayer", "SetIVSTrack", 1},
        {"dhplayer", "SetFastOpenVideo", 1},      {"dhplayer", "RigisterDrawFun", 1},
    };
    // Lambdas without captures convert to the plain function pointers that the interface takes.
    auto draw = [](int32_t, uintptr_t, intptr_t, intptr_t) {};
    auto fileRef = [](int32_t, intptr_t) {};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " " + c.call);
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(c.plugin), "");
        int32_t err = -12345;
        // No row expects -1, so a call name that matches no branch fails instead of passing
        // unnoticed.
        int32_t got = -1;
        const std::string call = c.call;
        if (call == "StartRecord") got = sdk.StartRecord(7, "x", 0, &err);
        else if (call == "StopRecord") got = sdk.StopRecord(7, &err);
        else if (call == "OpenAudioRecord") got = sdk.OpenAudioRecord(16, 8000, 640, 0, 0, 0);
        else if (call == "CloseAudioRecord") got = sdk.CloseAudioRecord(0);
        else if (call == "QueryPlayInfo") got = sdk.QueryPlayInfo(7, 1, nullptr, 0, nullptr, &err);
        else if (call == "StartAVIResizeConvert") got = sdk.StartAVIResizeConvert(7, "x", 1, 1, &err);
        else if (call == "StopAVIResizeConvert") got = sdk.StopAVIResizeConvert(7, &err);
        else if (call == "SetIVSTrack") got = sdk.SetIVSTrack(7, 1, &err);
        else if (call == "SetFastOpenVideo") got = sdk.SetFastOpenVideo(7, 1, &err);
        else if (call == "SetIvsEnable") got = sdk.SetIvsEnable(7, 1, 1);
        else if (call == "RigisterDrawFun") got = sdk.RigisterDrawFun(7, draw, 5, &err);
        else if (call == "RigisterDrawFun(null)") got = sdk.RigisterDrawFun(7, nullptr, 5, &err);
        else if (call == "SetFileRefCallBack") got = sdk.SetFileRefCallBack(7, fileRef, 5, &err);
        EXPECT_EQ(got, c.expected);
        // The odd start value shows whether the call wrote to err. OpenAudioRecord,
        // CloseAudioRecord and SetIvsEnable take no err, so for them this holds anyway.
        EXPECT_EQ(err, -12345);
    }
}

TEST(PluginExports, ErrorsComeFromTheLibraryForTheSamePort) {
    for (const char* plugin : kPlugins) {
        SCOPED_TRACE(plugin);
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(plugin), "");
        int32_t err = -1;
        // A port never taken: the library refuses and says why.
        EXPECT_EQ(sdk.Stop(9, &err), 0);
        EXPECT_EQ(err, 1);
        // The same code must be readable afterwards through GetLastError for port 9, the port that
        // Stop was refused on.
        EXPECT_EQ(sdk.GetLastError(9, 0), 1);
        // Success leaves err as it was.
        int32_t port = -1;
        err = -7;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        EXPECT_EQ(err, -7);
        EXPECT_GE(port, 0);
        // Position of a port without a file: out of range, err written, the value still returned.
        EXPECT_EQ(sdk.GetPlayPos(port, &err), -1.0f);
        EXPECT_EQ(err, 11);
        // Set again because GetPlayPos has just written 11; the two volume calls must then leave
        // -7 in place.
        err = -7;
        EXPECT_EQ(sdk.SetVolume(port, 1000, &err), 1);
        EXPECT_EQ(sdk.GetVolume(port, &err), 1000);
        EXPECT_EQ(err, -7);
        EXPECT_EQ(sdk.ReleasePort(port, &err), 1);
        // The second release meets a port that is no longer taken and gets error 1, as Stop did on
        // port 9.
        EXPECT_EQ(sdk.ReleasePort(port, &err), 0);
        EXPECT_EQ(err, 1);
    }
}

TEST(PluginExports, ColourAndBufferValuesReachTheLibraryMapped) {
    for (const char* plugin : kPlugins) {
        SCOPED_TRACE(plugin);
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(plugin), "");
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        // Four different values, so that two swapped arguments on the way in or out would show in
        // the comparison.
        ASSERT_EQ(sdk.AdjustColor(port, 10, 20, 30, 40, &err), 1);
        int32_t b = 0, c = 0, s = 0, h = 0;
        ASSERT_EQ(sdk.GetColor(port, &b, &c, &s, &h, &err), 1);
        EXPECT_EQ(std::vector<int32_t>({b, c, s, h}), std::vector<int32_t>({10, 20, 30, 40}));
        err = 0;
        // Only the last value differs from the accepted call above, so the parameter error 2 is
        // due to the 200.
        EXPECT_EQ(sdk.AdjustColor(port, 10, 20, 30, 200, &err), 0);
        EXPECT_EQ(err, 2);
        // Any buffer type but 2, 3 and 4 is the video source buffer; an unopened port refuses
        // it (the order error), a wrong type would have been a parameter error.
        err = 0;
        EXPECT_EQ(sdk.ResetBuffer(port, 7, &err), 0);
        EXPECT_EQ(err, 3);
        EXPECT_EQ(sdk.ReleasePort(port, &err), 1);
    }
}

TEST(PluginExports, FrameTypesAndLocalTimesConvertAlike) {
    // Pairs of input and expected result: 100 becomes 2 and 101 becomes 1, while values without a
    // mapping, such as 55 or -1, become 0.
    const std::pair<int32_t, int32_t> types[] = {{1, 3}, {3, 5}, {7, 4}, {100, 2}, {101, 1}, {55, 0}, {0, 0}, {-1, 0}};
    for (const auto& t : types) EXPECT_EQ(playsdk::translateFrameType(t.first), t.second) << t.first;

    std::tm expected{};
    // std::tm counts years from 1900 and months from 0, so 2024 is 124 and March is 2. With
    // tm_isdst at -1 mktime works out daylight saving itself, and the comparison holds in whatever
    // time zone the test runs.
    expected.tm_year = 124, expected.tm_mon = 2, expected.tm_mday = 15, expected.tm_hour = 8, expected.tm_min = 30;
    expected.tm_sec = 5, expected.tm_isdst = -1;
    EXPECT_EQ(playsdk::localTimeToSeconds(2024, 3, 15, 8, 30, 5), static_cast<int64_t>(std::mktime(&expected)));
}

TEST(PluginExports, ResetBufferTypesOutsideTwoToFourMeanTheSourceBuffer) {
    for (const char* plugin : kPlugins) {
        SCOPED_TRACE(plugin);
        PlaySdk sdk;
        ASSERT_EQ(sdk.load(plugin), "");
        int32_t port = -1, err = 0;
        ASSERT_EQ(sdk.GetFreePort(&port, &err), 1);
        ASSERT_EQ(sdk.OpenStream(port, 0, 0, &err), 1);
        // Not playing: what is fed stays in the source buffer.
        std::vector<unsigned char> data(1000, 0);
        // hikplayer opens its stream with the header of the first buffer, so the header overwrites
        // the first zeros; the buffer stays 1000 bytes long.
        if (std::string(plugin) == "hikplayer") {
            const std::vector<uint8_t> header = testmedia::hikHeader(testmedia::VideoCodec::H264, 320, 240, 25);
            std::copy(header.begin(), header.end(), data.begin());
        }
        ASSERT_EQ(sdk.InputData(port, data.data(), 1000, 0, &err), 1);
        // The header takes 40 bytes, which leaves 1000 - 40 = 960 in the queue.
        const int32_t queued = std::string(plugin) == "hikplayer" ? 960 : 1000;  // hikplayer strips the header
        EXPECT_EQ(sdk.GetBufferValue(port, 1, 0), queued);
        // Has to come before the reset with type 7: that one empties the source buffer, and
        // afterwards nothing would be left to show that type 3 spares it.
        EXPECT_EQ(sdk.ResetBuffer(port, 3, &err), 1);  // the picture buffer: the source stays
        EXPECT_EQ(sdk.GetSourceBufferRemain(port, 0), queued);
        EXPECT_EQ(sdk.ResetBuffer(port, 7, &err), 1);  // passed as 1
        EXPECT_EQ(sdk.GetSourceBufferRemain(port, 0), 0);
        sdk.CloseStream(port, &err);
        sdk.ReleasePort(port, &err);
    }
}

}  // namespace
