// dhdevice's exports called directly, as a host calls them, over the dh SDK stand-in: login
// modes and refusals, live frames, record search and playback from a name text, speed and
// seek, G.711 talk against ffmpeg's encoder, alarms and intelligent events, PTZ and
// configuration, the LAN search, auto-registration and the firmware upgrade.
#include "DhTestBed.h"
#include "QxTestBed.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <memory>
#include <netinet/in.h>
#include <sched.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include "RequireOrSkip.h"
#include "FreePort.h"

namespace {

const char* const kDevices = R"([device]
address = 127.0.0.1
port = 37777
user = admin
password = right-pass
serial = DH-NVR-0001
channels = 4
alarm_inputs = 2
alarm_outputs = 2
disks = 1
title = 1, Back door
stream = sample.h264
frame_interval_ms = 2
recording = 3, 2024-05-01 08:00:00, 2024-05-01 09:00:00, 4096, 1
talk_formats = 2, 4
[device]
address = 127.0.0.3
port = 37777
user = admin
password = old-pass
serial = DH-OLD-0002
legacy_only = 1
channels = 2
[device]
address = 127.0.0.4
port = 37778
user = admin
password = reg-pass
serial = DH-REG-0003
channels = 1
[device]
address = 127.0.0.6
port = 37777
user = admin
password = empty-pass
serial = DH-EMPTY-0004
channels = 1
stream = empty.h264
recording = 0, 2024-05-01 08:00:00, 2024-05-01 09:00:00, 10, 1
alarm_schedule = 0, input, 0, start
[device]
address = 192.168.0.5
port = 37777
serial = DH-FAR-0005
[device]
address = 192.168.010.5
port = 37777
serial = DH-BAD-0006
)";

struct Seen {
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> messages; // kind, flags
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> events;   // kind, record
    std::vector<std::vector<uint8_t>> live;
    std::map<int32_t, int> liveBuffers;   // live buffers by host handle, all of them
    std::vector<std::vector<uint8_t>> playback;
    std::vector<int32_t> positions;
    std::vector<std::vector<uint8_t>> talk;
    std::vector<SDK_RegisterDeviceInfo> registrations;
    std::vector<std::vector<int32_t>> upgrades;
};

Recorder* g_recorder = nullptr;
Seen* g_seen = nullptr;

void OnMessage(int32_t kind, int32_t, const void* buffer, int32_t length, int32_t, void*)
{
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + length);
    g_recorder->Add([=] { g_seen->messages.push_back({kind, bytes}); });
}

void OnIntelligent(int32_t kind, int32_t, const void* record, int32_t length, void*)
{
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(record), static_cast<const uint8_t*>(record) + length);
    if (kind == SDK_IMSG_PICTURE) {
        // The picture itself is valid only now: keep its bytes after the record.
        SDK_EventPicture picture;
        std::memcpy(&picture, record, sizeof picture);
        bytes.insert(bytes.end(), picture.picture, picture.picture + picture.pictureLength);
    }
    g_recorder->Add([=] { g_seen->events.push_back({kind, bytes}); });
}

void OnStream(int32_t kind, const void* record, void*)
{
    if (kind == SDK_STREAM_POSITION) {
        const auto* p = static_cast<const SDK_PositionRecord*>(record);
        const int32_t position = p->position;
        g_recorder->Add([=] { g_seen->positions.push_back(position); });
        return;
    }
    const auto* r = static_cast<const SDK_StreamRecord*>(record);
    std::vector<uint8_t> bytes(r->data, r->data + r->length);
    const int32_t type = r->dataType;
    const int32_t host = r->hostHandle;
    g_recorder->Add([=] {
        if (kind == SDK_STREAM_LIVE)
            ++g_seen->liveBuffers[host];
        auto& kept = kind == SDK_STREAM_LIVE ? g_seen->live : g_seen->playback;
        // The checks look at the first few hundred buffers; a busy stream keeps no more.
        if (type != SDK_DATA_STREAM || kept.size() >= 400)
            return;
        kept.push_back(bytes);
    });
}

int32_t OnTalk(int32_t, const uint8_t* buffer, int32_t length, void*)
{
    std::vector<uint8_t> bytes(buffer, buffer + length);
    g_recorder->Add([=] { g_seen->talk.push_back(bytes); });
    return length;
}

void OnRegister(int32_t, const void* record, void*)
{
    SDK_RegisterDeviceInfo info;
    std::memcpy(&info, record, sizeof info);
    g_recorder->Add([=] { g_seen->registrations.push_back(info); });
}

void OnUpgrade(int32_t kind, const void* record, void*)
{
    const auto* r = static_cast<const int32_t*>(record);
    std::vector<int32_t> v{kind, r[0], r[1], r[2], r[3]};
    g_recorder->Add([=] { g_seen->upgrades.push_back(v); });
}

int32_t Read(const std::vector<uint8_t>& record)
{
    int32_t v;
    std::memcpy(&v, record.data(), 4);
    return v;
}

SDK_UpgradeCallback UpgradeFn()
{
    using RecordCallback = void (*)(int32_t, const void*, void*);
    const RecordCallback fn = OnUpgrade;
    return reinterpret_cast<SDK_UpgradeCallback>(reinterpret_cast<void (*)()>(fn));
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A tone as 16-bit PCM at 8 kHz.
std::vector<int16_t> Tone(size_t samples)
{
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 8000) +
                                      static_cast<double>(i % 7) * 3);
    return pcm;
}

class DhPluginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        ASSERT_FALSE(MakeQxSample(dir->Path(), false).empty());
        WriteFile(dir->Path(), "empty.h264", "");
        sim = LoadDhSim();
        ASSERT_EQ(6, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str()));
        api = LoadPlugin("libdhdevice.so");
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        g_recorder = &recorder;
        g_seen = &seen;
        ASSERT_EQ(0, api.SDK_Init(nullptr, 0, nullptr));
        ASSERT_EQ(0, api.SDK_SetMessageCallBack(OnMessage, nullptr));
        ASSERT_EQ(0, api.SDK_SetIMessageCallBack(OnIntelligent, OnIntelligent));
        sim.ClearCallLog();
    }
    void TearDown() override
    {
        EXPECT_EQ(0, api.SDK_CleanUp());
        g_recorder = nullptr;
        g_seen = nullptr;
    }

    int32_t Login(int32_t hostId = 7, const char* address = "127.0.0.1", const char* password = "right-pass",
                  int32_t port = 37777, SDK_DeviceInfo* info = nullptr)
    {
        SDK_DeviceInfo local{};
        return api.SDK_Login(hostId, address, port, "admin", password, info ? info : &local, 0);
    }

    template <typename Pred>
    bool Wait(Pred pred)
    {
        return recorder.WaitFor([&] { return pred(); });
    }

    static std::unique_ptr<TempDir> dir;
    static DhSimApi sim;
    static PluginApi api;
    Recorder recorder;
    Seen seen;
};

std::unique_ptr<TempDir> DhPluginTest::dir;
DhSimApi DhPluginTest::sim;
PluginApi DhPluginTest::api;

TEST_F(DhPluginTest, LoginModesRefusalsAndLegacyDevices)
{
    struct Case {
        const char* address;
        const char* password;
        int32_t mode;
        int32_t expected; // 1: a handle
        bool reachesSdk;
    };
    const Case cases[] = {
        {"127.0.0.1", "right-pass", 0, 1, true},   {"127.0.0.1", "right-pass", 1, 1, true},
        {"127.0.0.1", "right-pass", 3, -9929, false}, {"127.0.0.1", "wrong", 0, -9932, true},
        {"127.0.0.9", "right-pass", 0, -9979, true},  {"127.0.0.3", "old-pass", 0, 1, true},
        {"127.0.0.3", "wrong", 0, -9979, true},
    };
    for (const Case& c : cases) {
        sim.ClearCallLog();
        SDK_DeviceInfo info{};
        info.size = 77;
        const int32_t result = api.SDK_Login(5, c.address, 37777, "admin", c.password, &info, c.mode);
        if (c.expected == 1) {
            EXPECT_GT(result, 0) << c.address << " " << c.password;
            EXPECT_EQ(0, api.SDK_Logout(result));
        } else {
            EXPECT_EQ(c.expected, result) << c.address << " " << c.password << " mode " << c.mode;
        }
        EXPECT_EQ(c.reachesSdk, CountLines(sim.Log(), "DHNET_Login") > 0) << c.address;
    }
    // The wrong user name has a code of its own.
    SDK_DeviceInfo info{};
    EXPECT_EQ(-9931, api.SDK_Login(5, "127.0.0.1", 37777, "nobody", "right-pass", &info, 0));
    // A device of the older protocol: serial and counts, its size field left as it was.
    info.size = 77;
    const int32_t legacy = api.SDK_Login(5, "127.0.0.3", 37777, "admin", "old-pass", &info, 0);
    ASSERT_GT(legacy, 0);
    EXPECT_EQ(77, info.size);
    EXPECT_STREQ("DH-OLD-0002", info.serialNumber);
    EXPECT_EQ(2, info.analogChannels);
    EXPECT_NE(std::string::npos, sim.Log().find("DHNET_LoginLegacy"));
    EXPECT_EQ(0, api.SDK_Logout(legacy));
    // The full record of a current device.
    std::memset(&info, 0xEE, sizeof info);
    const int32_t login = Login(5, "127.0.0.1", "right-pass", 37777, &info);
    ASSERT_GT(login, 0);
    EXPECT_EQ(60, info.size);
    EXPECT_STREQ("DH-NVR-0001", info.serialNumber);
    EXPECT_EQ(2, info.alarmInputs);
    EXPECT_EQ(4, info.analogChannels);
    EXPECT_EQ(0, info.reserved1);
    EXPECT_EQ(0, api.SDK_Logout(login));
    // No password in the call log.
    EXPECT_EQ(std::string::npos, sim.Log().find("right-pass"));
    EXPECT_EQ(-1, api.SDK_SetMessCallback_V30(0, [](int32_t, const void*, void*) {}, nullptr));
    EXPECT_EQ(2, api.SDK_GetTypeNum());
    EXPECT_EQ(0, api.SDK_SetNetLevel(0));
    EXPECT_EQ(0, api.SDK_SetNetLevel(3));
    EXPECT_NE(std::string::npos, sim.Log().find("DHNET_SetNetworkParam 8000 3000 3 100"));
}

TEST_F(DhPluginTest, LiveViewCarriesDhavFramesAndClosesAStreamItCannotHook)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const int32_t play = api.SDK_RealPlay_V30(login, 11, 0, OnStream, nullptr, 0, 0, 0, 0);
    ASSERT_GT(play, 0);
    ASSERT_TRUE(Wait([&] { return seen.live.size() >= 10; }));
    EXPECT_EQ(0, api.SDK_StopRealPlay(play, 11));
    {
        // Held only while the buffers are read: the streams started below record into the
        // same recorder, and stopping one joins a thread that may be waiting for this lock.
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        bool key = false;
        for (const auto& buffer : seen.live) {
            std::vector<DhavFrame> frames;
            ASSERT_TRUE(ParseDhav(buffer.data(), buffer.size(), &frames));
            ASSERT_EQ(1u, frames.size());
            key = key || frames[0].key;
        }
        EXPECT_TRUE(key);
    }
    EXPECT_NE(std::string::npos, sim.Log().find("CLIENT_RealPlay " + std::to_string(login) + " channel 0 type 2"));

    // A data hook that cannot be installed closes the stream it was meant for.
    sim.FailNext("DHNET_SetRealDataCallback", DHNET_ERR_PARAM);
    EXPECT_EQ(-9964, api.SDK_RealPlay_V30(login, 12, 0, OnStream, nullptr, 0, 0, 0, 0));
    EXPECT_EQ(2, CountLines(sim.Log(), "CLIENT_StopRealPlay"));
    // A snapshot the device could not write is a failure.
    const int32_t again = api.SDK_RealPlay_V30(login, 13, 0, OnStream, nullptr, 0, 0, 0, 0);
    ASSERT_GT(again, 0);
    EXPECT_EQ(-1, api.SDK_CapturePicture(again, (dir->Path() + "/no-such-folder/shot.jpg").c_str()));
    EXPECT_EQ(0, api.SDK_CapturePicture(again, (dir->Path() + "/shot.jpg").c_str()));
    EXPECT_EQ(0, api.SDK_StopRealPlay(again, 13));
    EXPECT_EQ(-9963, api.SDK_MakeKeyFrame(login, 9, 0));
    EXPECT_EQ(0, api.SDK_MakeKeyFrame(login, 1, 0));
}

// The host stops a stream by its play handle and its own key. That key can be the same number
// as another stream's play handle: that other stream goes on delivering.
TEST_F(DhPluginTest, StoppingAStreamLeavesTheStreamWhoseHandleIsItsKey)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const int32_t kept = api.SDK_RealPlay_V30(login, 600, 0, OnStream, nullptr, 0, 0, 0, 0);
    ASSERT_GT(kept, 0);
    const int32_t stopped = api.SDK_RealPlay_V30(login, kept, 0, OnStream, nullptr, 0, 0, 0, 0);
    ASSERT_GT(stopped, 0);
    ASSERT_NE(kept, stopped);
    ASSERT_TRUE(Wait([&] { return seen.liveBuffers[kept] >= 3; }));
    EXPECT_EQ(0, api.SDK_StopRealPlay(stopped, kept));
    int before = 0;
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        before = seen.liveBuffers[600];
    }
    EXPECT_TRUE(Wait([&] { return seen.liveBuffers[600] > before + 10; })) << "the other stream stopped delivering";
    EXPECT_EQ(0, api.SDK_StopRealPlay(kept, 600));
}

TEST_F(DhPluginTest, ARecordFoundBySearchPlaysBackFromItsNameAlone)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const SDK_Time start{0, 2024, 5, 1, 0, 0, 0}, end{0, 2024, 5, 2, 0, 0, 0};
    SDK_RecordFile files[4]{};
    int32_t count = -1;
    ASSERT_EQ(0, api.SDK_QueryRecordFile(login, 3, 0, &start, &end, 4, files, &count, 0, 0, 0, nullptr, 0));
    ASSERT_EQ(1, count);
    EXPECT_EQ(276, files[0].size);
    EXPECT_EQ(3, files[0].channel);
    EXPECT_EQ(1, files[0].recordType);
    EXPECT_EQ(28, files[0].startTime.size);
    EXPECT_EQ(8, files[0].startTime.hour);
    EXPECT_EQ(4096, files[0].fileSize);
    const std::string name = files[0].fileName;
    EXPECT_EQ(0u, name.find("3-1-1000-4096-"));
    // A failed search leaves no count.
    EXPECT_EQ(-9953, api.SDK_QueryRecordFile(login, 2, 0, &start, &end, 4, files, &count, 0, 0, 0, nullptr, 0));
    EXPECT_EQ(0, count);

    const int32_t play =
        api.SDK_PlayBackByRecordFile_V30(21, login, name.c_str(), 0, OnStream, 0, OnStream, nullptr);
    ASSERT_GT(play, 0);
    ASSERT_TRUE(Wait([&] { return !seen.positions.empty() && seen.positions.back() == 100; }));
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        EXPECT_GT(seen.playback.size(), 10u);
        for (size_t i = 1; i < seen.positions.size(); ++i)
            EXPECT_GE(seen.positions[i], seen.positions[i - 1]);
    }
    EXPECT_EQ(0, api.SDK_StopPlayBack(play, 21));

    // An 11-digit first field is refused: the device is asked for an empty description.
    sim.ClearCallLog();
    EXPECT_EQ(-9959, api.SDK_PlayBackByRecordFile_V30(22, login, ("12345678901" + name.substr(1)).c_str(), 0,
                                                      OnStream, 0, OnStream, nullptr));
    EXPECT_NE(std::string::npos, sim.Log().find("channel 0 drive 0 cluster 0 size 0"));
}

TEST_F(DhPluginTest, APlaybackWithoutATotalReportsOnlyItsEnd)
{
    const int32_t login = Login(7, "127.0.0.6", "empty-pass");
    ASSERT_GT(login, 0);
    const SDK_Time start{0, 2024, 5, 1, 7, 0, 0}, end{0, 2024, 5, 1, 10, 0, 0};
    const int32_t play = api.SDK_PlayBackByTime_V30(31, login, 0, 0, &start, &end, 0, OnStream, 0, OnStream, nullptr);
    ASSERT_GT(play, 0);
    ASSERT_TRUE(Wait([&] { return !seen.positions.empty() && seen.positions.back() == 100; }));
    std::lock_guard<std::mutex> guard(recorder.Mutex());
    EXPECT_EQ(std::vector<int32_t>{100}, seen.positions);
}

TEST_F(DhPluginTest, SpeedStepsSeekAndPause)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const SDK_Time start{0, 2024, 5, 1, 8, 0, 0}, end{0, 2024, 5, 1, 9, 0, 0};
    struct Step {
        int32_t numerator, denominator;
        int fast, slow;
    };
    const Step steps[] = {{8, 1, 3, 0}, {1, 1, 0, 3}, {3, 1, 1, 0}, {3, 1, 0, 0}, {1, 2, 0, 2}, {16, 1, 4, 0}};
    const int32_t play = api.SDK_PlayBackByTime_V30(41, login, 3, 0, &start, &end, 0, OnStream, 0, OnStream, nullptr);
    ASSERT_GT(play, 0);
    for (const Step& s : steps) {
        sim.ClearCallLog();
        EXPECT_EQ(0, api.SDK_PlayBackScale(41, play, s.numerator, s.denominator));
        const std::string log = sim.Log();
        EXPECT_EQ(s.fast, CountLines(log, "DHNET_FastPlayBack")) << s.numerator << "/" << s.denominator;
        EXPECT_EQ(s.slow, CountLines(log, "DHNET_SlowPlayBack")) << s.numerator << "/" << s.denominator;
    }
    // A part of 0 or less is no speed.
    EXPECT_EQ(-1, api.SDK_PlayBackScale(41, play, 0, 1));
    EXPECT_EQ(-1, api.SDK_PlayBackScale(41, play, 1, -2));
    EXPECT_EQ(-1, api.SDK_PlayBackScale(99, play, 2, 1));
    EXPECT_EQ(-9957, api.SDK_SeekPlayBack(41, play, 0, -1));
    EXPECT_EQ(-9957, api.SDK_SeekPlayBack(41, play, 5, 5));
    EXPECT_EQ(play, api.SDK_SeekPlayBack(41, play, -1, 2000));
    EXPECT_EQ(0, api.SDK_PausePlayBack(play, 1));
    EXPECT_EQ(0, api.SDK_PausePlayBack(play, 0));
    // A seek by time starts the playback again under a new handle, from the new start.
    sim.ClearCallLog();
    const SDK_Time later{0, 2024, 5, 1, 8, 30, 0};
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 8;
    t.tm_min = 30;
    t.tm_isdst = -1;
    const int32_t moved = api.SDK_SeekPlayBack(41, play, static_cast<int64_t>(std::mktime(&t)), -1);
    ASSERT_GT(moved, 0);
    EXPECT_NE(moved, play);
    EXPECT_NE(std::string::npos, sim.Log().find("channel 3 2024-05-01 08:30:00")) << later.minute;
    EXPECT_EQ(0, api.SDK_StopPlayBack(moved, 41));
}

class DhTalkTest : public DhPluginTest {
protected:
    // What ffmpeg's encoder makes of the same PCM.
    std::vector<uint8_t> Ffmpeg(const std::vector<int16_t>& pcm, const char* format)
    {
        const std::string in = dir->Path() + "/talk.pcm", out = dir->Path() + "/talk." + format;
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f s16le -ar 8000 -ac 1 -i '" +
                                    in + "' -f " + format + " '" + out + "'";
        if (std::system(command.c_str()) != 0)
            return {};
        return ReadAll(out);
    }
};

TEST_F(DhTalkTest, PcmBecomesG711FramesEqualToFfmpegsAndDeviceAudioComesBack)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    struct Case {
        int32_t preferred;
        int32_t encoding;
        uint16_t tag;
        const char* format;
    };
    for (const Case& c : {Case{2, 2, 526, "alaw"}, Case{4, 4, 522, "mulaw"}}) {
        int32_t format[20] = {};
        ASSERT_EQ(c.encoding, api.SDK_ApplyTalk(login, c.preferred, format));
        EXPECT_EQ(80, format[0]);
        EXPECT_EQ(c.encoding, format[1]);
        const int32_t talk = api.SDK_StartTalk(51, login, 0, format, OnTalk, nullptr);
        ASSERT_GT(talk, 0);
        const std::vector<int16_t> pcm = Tone(320);
        EXPECT_EQ(328, api.SDK_SendTalkData(talk, reinterpret_cast<const uint8_t*>(pcm.data()), 640));
        std::vector<uint8_t> frames(4096);
        ASSERT_EQ(328, sim.ReceivedTalkFrames("127.0.0.1", frames.data(), 4096));
        EXPECT_EQ(0, std::memcmp(frames.data(), "\x00\x00\x01\xF0", 4));
        uint16_t tag = 0, length = 0;
        std::memcpy(&tag, frames.data() + 4, 2);
        std::memcpy(&length, frames.data() + 6, 2);
        EXPECT_EQ(c.tag, tag);
        EXPECT_EQ(320, length);
        const std::vector<uint8_t> reference = Ffmpeg(pcm, c.format);
        ASSERT_EQ(320u, reference.size());
        EXPECT_EQ(reference, std::vector<uint8_t>(frames.begin() + 8, frames.begin() + 328)) << c.format;
        // The device's audio reaches the host.
        const uint8_t audio[160] = {1, 2, 3};
        ASSERT_EQ(0, sim.SendDeviceAudio(talk, audio, sizeof audio));
        ASSERT_EQ(0, sim.Flush(5000));
        ASSERT_TRUE(Wait([&] { return !seen.talk.empty(); }));
        EXPECT_EQ(0, api.SDK_StopTalk(talk));
        EXPECT_EQ(-9944, api.SDK_SendTalkData(talk, reinterpret_cast<const uint8_t*>(pcm.data()), 640));
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        seen.talk.clear();
    }
}

TEST_F(DhTalkTest, LongPcmIsSentAsSeveralFramesThatFitTheBuffer)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    int32_t format[20] = {};
    ASSERT_EQ(2, api.SDK_ApplyTalk(login, 2, format));
    const int32_t talk = api.SDK_StartTalk(52, login, 0, format, OnTalk, nullptr);
    ASSERT_GT(talk, 0);
    const std::vector<int16_t> pcm = Tone(2050);
    EXPECT_EQ(2050 + 16, api.SDK_SendTalkData(talk, reinterpret_cast<const uint8_t*>(pcm.data()), 4100));
    std::vector<uint8_t> frames(8192);
    ASSERT_EQ(2066, sim.ReceivedTalkFrames("127.0.0.1", frames.data(), 8192));
    uint16_t first = 0, second = 0;
    std::memcpy(&first, frames.data() + 6, 2);
    std::memcpy(&second, frames.data() + 8 + 2040 + 6, 2);
    EXPECT_EQ(2040, first);
    EXPECT_EQ(10, second);
    std::vector<int16_t> heard(4096);
    EXPECT_EQ(2050, sim.ReceivedTalkPcm("127.0.0.1", heard.data(), 4096));
    EXPECT_EQ(0, api.SDK_StopTalk(talk));
}

TEST_F(DhPluginTest, AlarmMessagesGoOutAsTheyArriveAndAllZeroOnesAreDropped)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    ASSERT_EQ(0, api.SDK_StartListen(login));
    struct Case {
        int32_t command;
        std::vector<uint8_t> flags;
        int32_t kind; // 0: no report
    };
    const Case cases[] = {
        {0x2103, {0, 1, 0, 0}, SDK_ALARM_VIDEO_LOST}, {0x2103, {0, 0, 0, 0}, 0}, {0x2102, {1, 0, 0, 0}, 0},
        {0x2101, {1, 0}, SDK_ALARM_INPUT},            {0x2104, {0, 0, 1, 0}, SDK_ALARM_BLIND},
        {0x2106, {1}, SDK_ALARM_DISK_FULL},           {0x2107, {1}, SDK_ALARM_DISK_ERROR},
        {0x2105, {1}, 0},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> guard(recorder.Mutex());
            seen.messages.clear();
        }
        ASSERT_EQ(0, sim.RaiseMessage("127.0.0.1", c.command, c.flags.data(), static_cast<uint32_t>(c.flags.size())));
        ASSERT_EQ(0, sim.Flush(5000));
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        if (c.kind == 0) {
            EXPECT_TRUE(seen.messages.empty()) << std::hex << c.command;
        } else {
            ASSERT_EQ(1u, seen.messages.size()) << std::hex << c.command;
            EXPECT_EQ(c.kind, seen.messages[0].first);
            EXPECT_EQ(c.flags, seen.messages[0].second);
        }
    }
    // A flag array longer than any device is cut.
    std::vector<uint8_t> huge(5000, 1);
    ASSERT_EQ(0, sim.RaiseMessage("127.0.0.1", 0x2103, huge.data(), static_cast<uint32_t>(huge.size())));
    ASSERT_EQ(0, sim.Flush(5000));
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        ASSERT_FALSE(seen.messages.empty());
        EXPECT_EQ(256u, seen.messages.back().second.size());
    }
    // Video diagnosis becomes an intelligent record; a short record is dropped.
    std::vector<uint8_t> diagnosis(64, 0);
    const int32_t fields[] = {0, 2, 0, 0, 2024, 5, 1, 8, 9, 10};
    std::memcpy(diagnosis.data(), fields, sizeof fields);
    const int32_t on = 1;
    std::memcpy(diagnosis.data() + 56, &on, 4);
    ASSERT_EQ(0, sim.RaiseMessage("127.0.0.1", 0x218F, diagnosis.data(), 64));
    ASSERT_EQ(0, sim.RaiseMessage("127.0.0.1", 0x218F, diagnosis.data(), 40));
    ASSERT_EQ(0, sim.Flush(5000));
    std::lock_guard<std::mutex> guard(recorder.Mutex());
    ASSERT_EQ(1u, seen.events.size());
    EXPECT_EQ(SDK_IMSG_DIAGNOSIS, seen.events[0].first);
    SDK_IntelliEvent event;
    std::memcpy(&event, seen.events[0].second.data(), sizeof event);
    EXPECT_EQ(650, event.majorCode);
    EXPECT_EQ(655, event.minorCode);
    EXPECT_EQ(2, event.channel);
    EXPECT_STREQ("2024-05-01 08:09:10", event.eventTime);
}

TEST_F(DhPluginTest, IntelligentEventsCarrySequenceNumbersAndTheirPictures)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    ASSERT_EQ(0, api.SDK_StartListen(login));
    EXPECT_EQ(4, CountLines(sim.Log(), "DHNET_RealLoadPicture"));
    const std::string picture = WriteFile(dir->Path(), "event.jpg", std::string("\xFF\xD8picture\xFF\xD9", 11));
    auto record = [](int32_t channel, size_t timeAt, uint8_t faceKind) {
        std::vector<uint8_t> r(1024, 0);
        std::memcpy(r.data(), &channel, 4);
        const int32_t t[] = {2024, 5, 1, 8, 30, 15};
        std::memcpy(r.data() + timeAt, t, sizeof t);
        r[912] = faceKind;
        return r;
    };
    struct Case {
        uint32_t type;
        std::vector<uint8_t> record;
        const char* picture;
        int32_t kind; // 0: nothing
        int32_t code;
    };
    const Case cases[] = {
        {2, record(1, 144, 0), picture.c_str(), 14, 408}, {26, record(0, 144, 2), nullptr, 0, 0},
        {26, record(0, 144, 1), nullptr, 16, 201},        {365, record(2, 16, 0), nullptr, 17, 450},
        {279, record(3, 136, 0), nullptr, 16, 202},       {2, record(9, 144, 0), nullptr, 0, 0},
        {999, record(1, 144, 0), nullptr, 0, 0},
    };
    int32_t expectedSequence = 101;
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> guard(recorder.Mutex());
            seen.events.clear();
        }
        ASSERT_EQ(0, sim.RaiseEvent("127.0.0.1", Read(c.record), c.type, c.record.data(),
                                          static_cast<uint32_t>(c.record.size()), c.picture));
        ASSERT_EQ(0, sim.Flush(5000));
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        if (c.kind == 0) {
            EXPECT_TRUE(seen.events.empty()) << c.type;
            continue;
        }
        ASSERT_EQ(c.picture ? 2u : 1u, seen.events.size()) << c.type;
        EXPECT_EQ(c.kind, seen.events[0].first);
        const auto& text = seen.events[0].second;
        EXPECT_EQ(c.kind == 14 ? sizeof(SDK_IntelliEventItem) : sizeof(SDK_IntelliEvent), text.size());
        int32_t head[4];
        std::memcpy(head, text.data(), sizeof head);
        EXPECT_EQ(c.code, head[0]);
        EXPECT_EQ(c.code, head[1]);
        EXPECT_EQ(expectedSequence, head[3]) << c.type;
        EXPECT_STREQ("2024-05-01 08:30:15", reinterpret_cast<const char*>(text.data() + 16));
        if (c.picture) {
            EXPECT_EQ(SDK_IMSG_PICTURE, seen.events[1].first);
            SDK_EventPicture shot;
            std::memcpy(&shot, seen.events[1].second.data(), sizeof shot);
            EXPECT_EQ(expectedSequence, shot.sequence);
            EXPECT_EQ(head[2], shot.channel);
            EXPECT_EQ(11, shot.pictureLength);
            EXPECT_EQ(0, std::memcmp(seen.events[1].second.data() + sizeof shot, "\xFF\xD8picture", 9));
        }
        ++expectedSequence;
    }
}

TEST_F(DhPluginTest, PtzTableAndConfiguration)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    struct Case {
        int32_t command;
        uint8_t stop;
        int32_t code;
        int32_t stopByte;
    };
    const Case cases[] = {{18, 0, 43, 0}, {18, 1, 44, 0}, {19, 1, 40, 0}, {1, 1, 0, 1}, {5, 0, 32, 0},
                          {37, 0, 42, 0}, {22, 1, 14, 1}, {35, 1, 48, 0}};
    for (const Case& c : cases) {
        sim.ClearCallLog();
        EXPECT_EQ(0, api.SDK_PtzControl(login, 1, c.command, c.stop, 3, 4, 0));
        EXPECT_NE(std::string::npos, sim.Log().find("code " + std::to_string(c.code) + " 3 4 0 stop " +
                                                    std::to_string(c.stopByte)))
            << c.command;
    }
    EXPECT_EQ(-9940, api.SDK_PtzControl(login, 1, 20, 0, 3, 4, 0));

    // Channel names through the configuration text.
    char name[64] = {};
    EXPECT_EQ(0, api.SDK_GetChannelName(login, 1, name, sizeof name));
    EXPECT_STREQ("Back door", name);
    sim.ClearCallLog();
    EXPECT_EQ(-1, api.SDK_SetChannelName(login, 1, std::string(33, 'x').c_str()));
    EXPECT_TRUE(sim.Log().empty());
    EXPECT_EQ(0, api.SDK_SetChannelName(login, 1, "Side gate"));
    EXPECT_EQ(0, api.SDK_GetChannelName(login, 1, name, sizeof name));
    EXPECT_STREQ("Side gate", name);

    // The caller's 20 bytes reach the device.
    uint8_t mine[20];
    for (int i = 0; i < 20; ++i)
        mine[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(0, api.SDK_SetDevConfig(login, 0, mine));
    uint8_t back[20] = {};
    uint32_t returned = 0;
    ASSERT_TRUE(sim.GetDevConfig(login, 10, 0, back, 20, &returned, 500));
    EXPECT_EQ(0, std::memcmp(mine, back, 20));

    // The device log, one kind of entry.
    SDK_LogQuery query{};
    query.logType = 12;
    SDK_LogRecord entries[8]{};
    int32_t count = -1;
    ASSERT_EQ(0, api.SDK_GetDeviceLog(login, &query, entries, sizeof entries, &count));
    ASSERT_EQ(1, count);
    EXPECT_EQ(7, entries[0].code);
    EXPECT_EQ(2026, entries[0].time[0]);
    query.logType = 10;
    EXPECT_EQ(0, api.SDK_GetDeviceLog(login, &query, entries, sizeof entries, &count));
    EXPECT_EQ(0, count);

    int32_t noDisk = -1, diskError = -1;
    EXPECT_EQ(0, api.SDK_GetDevDiskState(login, &noDisk, &diskError));
    EXPECT_EQ(0, noDisk);
    EXPECT_EQ(0, diskError);
    int64_t now = 0;
    EXPECT_EQ(0, api.SDK_GetDeviceTime(login, &now));
    EXPECT_GT(now, 1700000000);
    EXPECT_EQ(0, api.SDK_ControlIOData(login, 1, 1));
    int32_t values[32] = {};
    EXPECT_EQ(0, api.SDK_GetIOStateData(login, 0, values));
    EXPECT_EQ(1, values[1]);
    EXPECT_EQ(0, api.SDK_RebootDev(login));
}

// A device's alarm schedule counts from the first listening login, so a program that logs in
// long after the SDK started still gets the scheduled alarm input.
TEST_F(DhPluginTest, TheAlarmScheduleRunsOnceTheDeviceIsListenedTo)
{
    const int32_t login = Login(8, "127.0.0.6", "empty-pass");
    ASSERT_GT(login, 0);
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        EXPECT_TRUE(seen.messages.empty()) << "an alarm before anyone listened";
    }
    ASSERT_EQ(0, api.SDK_StartListen(login));
    ASSERT_TRUE(Wait([&] { return !seen.messages.empty(); })) << "the scheduled alarm input never came";
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        ASSERT_EQ(1u, seen.messages.size());
        EXPECT_EQ(SDK_ALARM_INPUT, seen.messages[0].first);
        EXPECT_EQ(std::vector<uint8_t>{1}, seen.messages[0].second);
    }
    EXPECT_EQ(0, api.SDK_Logout(login));
}

TEST_F(DhPluginTest, SearchListsEachDeviceOnceByTheAddressRule)
{
    SDK_NetDevInfo list[16]{};
    int32_t count = 16;
    ASSERT_EQ(0, api.SDK_GetNetDevInfo(list, &count, 300));
    std::map<std::string, int> found;
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(2, list[i].family);
        ++found[list[i].address];
    }
    // Each device once however many local addresses heard it; 192.168.010.5 is no address.
    EXPECT_EQ(5u, found.size());
    for (const auto& f : found)
        EXPECT_EQ(1, f.second) << f.first;
    EXPECT_EQ(1u, found.count("192.168.0.5"));
    EXPECT_EQ(0u, found.count("192.168.010.5"));
    EXPECT_EQ(std::string::npos, std::string(list[0].text1).find("-BAD-"));
    // Room for three: three written.
    count = 3;
    ASSERT_EQ(0, api.SDK_GetNetDevInfo(list, &count, 300));
    EXPECT_EQ(3, count);
    count = 0;
    EXPECT_EQ(-1, api.SDK_GetNetDevInfo(list, &count, 300));
    if (std::getenv("ORVANE_DH_SEARCH_NAMESPACE")) {
        // In the private namespace the probes leave from both interfaces and the loopback, and
        // the devices every one of them heard are still listed once (checked above).
        const std::string log = sim.Log();
        for (const char* from : {"10.9.8.7", "10.9.9.7", "127.0.0.1"})
            EXPECT_NE(std::string::npos, log.find(std::string(from) + " DHNET_StartSearchDevicesEx")) << log;
    }
}

// The search again, run by a fresh copy of this program inside a private network namespace
// with two interfaces of their own, where the test can make one (root); skipped elsewhere.
TEST(DhSearchInNamespace, EachDeviceOnceOverTwoInterfacesAndTheLoopback)
{
    // Everything the child needs is made before the fork: a child of a process with threads may
    // only make system calls until its exec, since a lock another thread held at the fork (the
    // allocator's among them) stays held in the child for ever.
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::vector<std::string> environment{"ORVANE_DH_SEARCH_NAMESPACE=1"};
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "ORVANE_DH_SEARCH_NAMESPACE=", 27) != 0)
            environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    const char* script = "{ ip link set lo up && ip link add v0 type veth peer name v1 && ip link set v0 up && "
                         "ip link set v1 up && ip addr add 10.9.8.7/24 dev v0 && ip addr add 10.9.9.7/24 dev v1; } "
                         "|| exit 77; exec \"$0\" --gtest_filter=DhPluginTest.SearchListsEachDeviceOnceByTheAddressRule";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(77);
        execle("/bin/sh", "sh", "-c", script, self, static_cast<char*>(nullptr), envp.data());
        _exit(78);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    REQUIRE_OR_SKIP(WEXITSTATUS(status) != 77, "a network namespace with two interfaces (unshare or ip failed)");
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the search in the namespace failed (its output is above)";
}

TEST_F(DhPluginTest, RegistrationHoldsASerialForItsAddressAndLogsInByIt)
{
    const int port = testsupport::FreePort();
    EXPECT_EQ(-1, api.SDK_StartReverseServer("127.0.0.1", 0, OnRegister, nullptr));
    ASSERT_EQ(0, api.SDK_StartReverseServer("127.0.0.1", port, OnRegister, nullptr));
    // A port of 0 keeps the running listener.
    EXPECT_EQ(-1, api.SDK_StartReverseServer("127.0.0.1", 0, OnRegister, nullptr));
    ASSERT_EQ(0, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37778, 1));
    ASSERT_EQ(0, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37778, 1));
    // Another address claiming the held serial is refused.
    EXPECT_EQ(-1, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.9", 37778, 1));
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        ASSERT_EQ(1u, seen.registrations.size());
        EXPECT_STREQ("dahua", seen.registrations[0].familyTag);
        EXPECT_STREQ("127.0.0.4", seen.registrations[0].address);
        EXPECT_STREQ("DH-REG-0003", seen.registrations[0].identity3);
        EXPECT_EQ(37778, seen.registrations[0].port);
        EXPECT_EQ(0, seen.registrations[0].state);
    }
    // Login by serial reaches the registered address.
    sim.ClearCallLog();
    SDK_DeviceInfo info{};
    const int32_t login = api.SDK_Login(9, "DH-REG-0003", 0, "admin", "reg-pass", &info, 2);
    ASSERT_GT(login, 0);
    EXPECT_NE(std::string::npos, sim.Log().find("127.0.0.4 DHNET_LoginEx port 37778 user admin mode 2 serial DH-REG-0003"));
    EXPECT_EQ(0, api.SDK_Logout(login));
    // An unknown serial goes out with an empty address.
    EXPECT_LT(api.SDK_Login(9, "DH-NONE", 0, "admin", "reg-pass", &info, 2), 0);
    // Leaving is reported with state 1; a new registration is reported again.
    ASSERT_EQ(0, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37778, -1));
    ASSERT_EQ(0, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37778, 1));
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        ASSERT_EQ(3u, seen.registrations.size());
        EXPECT_EQ(1, seen.registrations[1].state);
        EXPECT_EQ(0, seen.registrations[2].state);
    }
    EXPECT_EQ(0, api.SDK_StopReverseServer());
    EXPECT_EQ(-1, sim.Register("127.0.0.1", static_cast<uint16_t>(port), "DH-REG-0003", "127.0.0.4", 37778, 1));
    // No address configured: the listener binds loopback, not every interface.
    sim.ClearCallLog();
    const int other = testsupport::FreePort();
    ASSERT_EQ(0, api.SDK_StartReverseServer(nullptr, other, OnRegister, nullptr));
    EXPECT_NE(std::string::npos, sim.Log().find("127.0.0.1 DHNET_ListenServer port " + std::to_string(other)));
    EXPECT_EQ(0, api.SDK_StopReverseServer());
}

TEST_F(DhPluginTest, UpgradeReadsTheFirmwareAndReportsProgressOrARefusal)
{
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const std::string firmware = WriteFile(dir->Path(), "firmware.bin", std::string(200000, 'f'));
    ASSERT_EQ(0, api.SDK_StartUpgrade(login, firmware.c_str(), nullptr, UpgradeFn()));
    ASSERT_TRUE(Wait([&] { return !seen.upgrades.empty() && seen.upgrades.back()[4] == 200000; }));
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        for (const auto& u : seen.upgrades) {
            EXPECT_EQ(20, u[0]);
            EXPECT_EQ(16, u[1]);
            EXPECT_EQ(200000, u[3]);
        }
    }
    EXPECT_LT(api.SDK_StartUpgrade(login, (dir->Path() + "/missing.bin").c_str(), nullptr, UpgradeFn()), 0);
    // A vendor refusal whose code is positive still reaches the host as a refusal.
    sim.FailNext("DHNET_StartUpgrade", 7);
    EXPECT_LT(api.SDK_StartUpgrade(login, firmware.c_str(), nullptr, UpgradeFn()), 0);
}

} // namespace
