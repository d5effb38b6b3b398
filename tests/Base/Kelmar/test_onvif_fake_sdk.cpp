// onvifbridge in the Datarelay host over a stand-in SkyvaultPlatformSDK (fake_yk_sdk: the same
// fifteen Yk_SDK_ exports, loaded first so onvifbridge binds to it): an x264 1080p stream fed
// in random start-code-aligned chunks reaches the host as qxav frames that decode to the
// source, search results are listed once each, and the SDK's refusals become the plug-in's
// codes.
#include "HikTestBed.h"
#include "IDatarelay.h"
#include "KelmarPlugin.h"
#include "Qxstream2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string Run(const std::string& cmd)
{
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    if (f) pclose(f);
    return out;
}

std::string Md5s(const std::string& file)
{
    return Run("ffmpeg -loglevel error -f h264 -i " + file + " -f framemd5 - 2>/dev/null | grep -v '^#' | awk -F, '{print $NF}'");
}

std::set<std::string> DynamicSymbols(const std::string& library)
{
    std::istringstream lines(Run("nm -D --defined-only " + library + " | awk '{print $3}'"));
    std::set<std::string> names;
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) names.insert(line);
    return names;
}

struct Received {
    Recorder recorder;
    std::map<int32_t, std::vector<uint8_t>> live;   // host play handle -> bytes
};

void OnDeviceEvent(DatarelayDeviceEvent event, void* user)
{
    auto* r = static_cast<Received*>(user);
    if (event.nKind != DATARELAY_EVENT_LIVE_STREAM)
        return;
    const auto* d = static_cast<const DatarelayStreamData*>(event.pData);
    const auto* bytes = static_cast<const uint8_t*>(d->pData);
    std::vector<uint8_t> copy(bytes, bytes + d->nLength);
    const int32_t handle = d->nHandle;
    r->recorder.Add([&] {
        auto& v = r->live[handle];
        v.insert(v.end(), copy.begin(), copy.end());
    });
}

void OnAlarmData(int, int, const void*, int, void*) {}

struct ParsedFrames : qxstream2::parse_listener {
    std::vector<qxstream2::qxav_frame_info> infos;
    std::vector<std::vector<uint8_t>> headers;   // the header and its items
    std::vector<uint8_t> payloads;
    void OnParsedVideo(const qxstream2::qxav_frame_info& f, const uint8_t* start, intptr_t) override
    {
        infos.push_back(f);
        headers.emplace_back(start, start + 24 + start[22]);
        payloads.insert(payloads.end(), f.pieces[0], f.pieces[0] + f.lengths[0]);
    }
};

class FakeSdkHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loaded ahead of the plug-in with the SDK's soname: the plug-in's dependency is this.
        fake = ::dlopen(FAKE_YK_SDK, RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE(nullptr, fake) << ::dlerror();
        dir = std::make_unique<TempDir>();
        ::setenv("ORVANE_FAKE_YK_DIR", dir->Path().c_str(), 1);
        source = dir->Path() + "/src.h264";
        ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -t 1.2 "
                                  "-c:v libx264 -preset ultrafast -g 12 -bf 0 -pix_fmt yuv420p -f h264 " + source).c_str()));
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        Control("fail", "");
        Control("search", "");
        Control("stream", source);
        Control("calls", "");
        std::remove((dir->Path() + "/hold").c_str());
        ASSERT_EQ(0, InitDatarelay());
        relay = CreateDatarelay();
        ASSERT_NE(nullptr, relay);
        ASSERT_EQ(0, relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, &received));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, relay->Uninit());
        EXPECT_EQ(0, DestroyDatarelay(relay));
        EXPECT_EQ(0, UninitDatarelay());
    }
    static void Control(const char* name, const std::string& text)
    {
        std::ofstream(dir->Path() + "/" + name, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Calls()
    {
        std::ifstream f(dir->Path() + "/calls");
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    int Login()
    {
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szDeviceId, "62");
        info.nIsLogin = 1;
        info.nAddingMode = 1;
        std::snprintf(info.szAddress, sizeof info.szAddress, "10.9.8.7");
        info.nPort = 80;
        std::snprintf(info.szUser, sizeof info.szUser, "admin");
        std::snprintf(info.szPassword, sizeof info.szPassword, "secret");
        info.nManufactory = 6;
        int error = 0;
        return relay->LoginDevice(&info, &error);
    }
    ParsedFrames Parse(int32_t play)
    {
        ParsedFrames p;
        qxstream2::stream_parse parser;
        parser.SetListener(&p, 0);
        parser.Feed(received.live[play].data(), received.live[play].size());
        return p;
    }

    static void* fake;
    static std::unique_ptr<TempDir> dir;
    static std::string source;
    IDatarelay* relay = nullptr;
    Received received;
};

void* FakeSdkHost::fake = nullptr;
std::unique_ptr<TempDir> FakeSdkHost::dir;
std::string FakeSdkHost::source;

TEST(FakeSdkLibrary, ExportsExactlyTheSdkSymbols)
{
    const std::set<std::string> fake = DynamicSymbols(FAKE_YK_SDK);
    EXPECT_EQ(fake.size(), 15u);
    EXPECT_EQ(fake, DynamicSymbols(ProgramFolder() + "/libSkyvaultPlatformSDK.so"));
}

TEST_F(FakeSdkHost, X264In1080pChunksReachTheHostAsQxavFramesThatDecodeToTheSource)
{
    const int login = Login();
    ASSERT_GT(login, 0);
    const std::string want = Md5s(source);
    const size_t pictures = static_cast<size_t>(std::count(want.begin(), want.end(), '\n'));
    ASSERT_GT(pictures, 20u);
    for (const char* seed : {"11", "12345"}) {
        SCOPED_TRACE(seed);
        Control("seed", seed);
        RealplayParam param;
        std::memset(&param, 0, sizeof param);
        int error = 0;
        const int play = relay->StartRealPlay(login, param, &error);
        ASSERT_GE(play, 1) << error;
        // Every picture but the last (held until a next frame comes) reaches the host.
        ASSERT_TRUE(received.recorder.WaitFor([&] { return Parse(play).infos.size() + 1 >= pictures; }, 60000))
            << Parse(play).infos.size() << " frames of " << pictures << " in " << received.live[play].size() << " bytes";
        EXPECT_EQ(0, relay->StopRealpaly(play, &error));

        std::lock_guard<std::mutex> guard(received.recorder.Mutex());
        const ParsedFrames p = Parse(play);
        ASSERT_EQ(p.infos.size() + 1, pictures);
        for (size_t i = 0; i < p.infos.size(); ++i) {
            EXPECT_EQ(p.infos[i].sequence, i);
            EXPECT_EQ(p.infos[i].stampMs, static_cast<uint32_t>(i * 40) & 0xFFFF);
        }
        // The key frames carry the compact size item: 1920 / 8 and 1080 / 8.
        ASSERT_EQ(p.infos[0].frameType, 0);
        ASSERT_GE(p.headers[0].size(), 28u);
        EXPECT_EQ(p.headers[0][24], 0x80);
        EXPECT_EQ(p.headers[0][26], 240);
        EXPECT_EQ(p.headers[0][27], 135);
        const std::string got = dir->Path() + "/got.h264";
        std::ofstream(got, std::ios::binary).write(reinterpret_cast<const char*>(p.payloads.data()), p.payloads.size());
        const std::string have = Md5s(got);
        ASSERT_FALSE(have.empty());
        EXPECT_EQ(want.substr(0, have.size()), have);
    }
    int error = 0;
    EXPECT_EQ(0, relay->LogoutDevice(login, &error));
}

TEST_F(FakeSdkHost, SearchResultsAreListedOnceEach)
{
    const std::string long_name(200, 'c');
    Control("search", "1 80 10.0.0.1\n"
                      "1 80 10.0.0.1\n"        // the same device answered twice
                      "1 8080 10.0.0.1\n"      // another port: another device
                      "0 80 10.0.0.2\n"        // no ONVIF answer
                      "1 0 10.0.0.3\n"         // no port
                      "1 80 http://10.0.0.4/other/path\n"
                      "1 80 " + long_name + "\n"
                      "1 80 " + long_name + "\n"  // a text longer than the record keeps: still one
                      "1 80 10.0.0.1\n");
    std::vector<SDK_NetDevInfo> found(16);
    int count = static_cast<int>(found.size());
    ASSERT_EQ(4, relay->SearchDevices(6, found.data(), &count));
    ASSERT_EQ(count, 4);
    const struct {
        std::string address;
        int port;
    } want[] = {{"10.0.0.1", 80}, {"10.0.0.1", 8080}, {"http://10.0.0.4/other/path", 80}, {long_name.substr(0, 127), 80}};
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].family, 6);
        EXPECT_EQ(std::string(found[i].address), want[i].address);
        EXPECT_EQ(found[i].port, want[i].port);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(found[i].extra), 5), "Onvif");
    }

    // Room for two of five distinct devices: two come back.
    Control("search", "1 80 10.0.1.1\n1 80 10.0.1.2\n1 80 10.0.1.3\n1 80 10.0.1.4\n1 80 10.0.1.5\n");
    count = 2;
    ASSERT_EQ(2, relay->SearchDevices(6, found.data(), &count));
    EXPECT_EQ(std::string(found[0].address), "10.0.1.1");
    EXPECT_EQ(std::string(found[1].address), "10.0.1.2");
}

TEST_F(FakeSdkHost, RefusalsOfTheSdkBecomeThePluginCodes)
{
    const int login = Login();
    ASSERT_GT(login, 0);
    int error = 0;
    RealplayParam param;
    std::memset(&param, 0, sizeof param);

    Control("fail", "RealPlay\n");
    EXPECT_EQ(-9967, relay->StartRealPlay(login, param, &error));

    Control("fail", "PTZControl\n");
    EXPECT_EQ(-9940, relay->PtzControl(login, 0, &error, 1, 0, 0, 4, 0));
    Control("fail", "");
    EXPECT_EQ(0, relay->PtzControl(login, 0, &error, 8, 1, 0, 4, 0));
    // Host command 1 (up) is code 0; command 8 gives 34, as command 6 does; the stop flag passes.
    const std::string calls = Calls();
    const size_t first = calls.find("PTZ ");
    ASSERT_NE(first, std::string::npos);
    std::istringstream lines(calls.substr(first));
    std::string up, other;
    std::getline(lines, up);
    std::getline(lines, other);
    EXPECT_EQ(up.substr(up.find(' ', 4)), " 0 0 0");
    EXPECT_EQ(other.substr(other.find(' ', 4)), " 0 34 1");

    // A stop the SDK refuses: the plug-in's code, and the host forgets the stream all the same.
    const int play = relay->StartRealPlay(login, param, &error);
    ASSERT_GE(play, 1);
    Control("fail", "StopRealPlay\n");
    EXPECT_EQ(-9966, relay->StopRealpaly(play, &error));
    EXPECT_NE(0, relay->StopRealpaly(play, &error));
    Control("fail", "");
    EXPECT_EQ(0, relay->LogoutDevice(login, &error));
}

TEST_F(FakeSdkHost, StoppingOneStreamLeavesTheOtherPlaying)
{
    const int login = Login();
    ASSERT_GT(login, 0);
    const std::string want = Md5s(source);
    const size_t pictures = static_cast<size_t>(std::count(want.begin(), want.end(), '\n'));
    // Both streams open and wait; the second is stopped before either delivers.
    Control("hold", "1");
    RealplayParam param;
    std::memset(&param, 0, sizeof param);
    int error = 0;
    const int first = relay->StartRealPlay(login, param, &error);
    ASSERT_GE(first, 1);
    const int32_t channel = 1;
    std::memcpy(param.data + 128, &channel, 4);
    const int second = relay->StartRealPlay(login, param, &error);
    ASSERT_GE(second, 1);
    ASSERT_NE(first, second);
    EXPECT_EQ(0, relay->StopRealpaly(second, &error));

    // Released, the first stream reaches the host whole.
    std::remove((dir->Path() + "/hold").c_str());
    EXPECT_EQ(0, relay->PtzControl(login, 0, &error, 1, 1, 0, 4, 0));   // any call lets held streams go
    EXPECT_TRUE(received.recorder.WaitFor([&] { return Parse(first).infos.size() + 1 >= pictures; }, 60000))
        << Parse(first).infos.size() << " of " << pictures;
    EXPECT_EQ(0, relay->StopRealpaly(first, &error));
    EXPECT_EQ(0, relay->LogoutDevice(login, &error));
}

}  // namespace
