// A stored alarm clip end to end, through Nexcore's exports only: a simulated hik device
// logged in through the transport host and hikdevice, an hour file of its alarm video in the
// store's format in the alarm-video folder (the device's H.264 in the packets its streams
// carry), and 809 opening the clip in a memory window, whose player decodes it: the hik
// player library (loaded by the player plug-in) reports the pictures it played.
#include "HikEndToEnd.h"
#include "../support/LocalTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

using e2e::WaitUntil;
constexpr intptr_t kWindow = 0x63000001;
constexpr const char* kDeviceId = "51";
constexpr size_t kChunk = 4096;
constexpr int kRepeats = 8;

const char* const kDevices = R"([device]
address = 127.0.0.1
port = 8000
user = admin
password = clip-pass
serial = SIM-HIK-CLIP
analog_channels = 1
first_analog = 1
)";

// The pictures the hik player library played on its busiest port, and their size there.
struct Played {
    uint32_t frames = 0;
    int32_t width = 0;
    int32_t height = 0;
};

Played PlayedPictures()
{
    using FramesFn = uint32_t (*)(int32_t);
    using SizeFn = int32_t (*)(int32_t, int32_t*, int32_t*);
    Played best;
    void* library = ::dlopen("libhikplay.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return best;
    auto frames = reinterpret_cast<FramesFn>(::dlsym(library, "PlayM4_GetPlayedFrames"));
    auto size = reinterpret_cast<SizeFn>(::dlsym(library, "PlayM4_GetPictureSize"));
    for (int32_t port = 0; frames && size && port < 64; ++port) {
        Played here;
        here.frames = frames(port);
        if (here.frames > best.frames && size(port, &here.width, &here.height))
            best = here;
    }
    ::dlclose(library);
    return best;
}

void Put(std::vector<char>& out, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// The stream header every packet of the device's streams starts with.
std::vector<char> StreamHeader()
{
    HCSDK_StreamHeader header{};
    std::memcpy(header.magic, "OVHK", 4);
    header.version = 1;
    header.videoCodec = 1;
    std::vector<char> out;
    Put(out, &header, sizeof header);
    return out;
}

class AlarmClipEndToEnd : public e2e::HikDeviceTest {
protected:
    void SetUp() override { StartAndLogIn(kDevices, log, kDeviceId, "clip-pass"); }

    // Writes the clip as the store keeps alarm video: records of magic, time and size.
    void WriteClip(const std::string& root, int64_t start)
    {
        std::ifstream in(sample, std::ios::binary);
        const std::vector<char> once((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(once.size(), kChunk);
        // A few seconds of video, as an alarm keeps: the sample one after the other.
        std::vector<char> stream;
        for (int i = 0; i < kRepeats; ++i)
            stream.insert(stream.end(), once.begin(), once.end());
        const std::time_t t = static_cast<std::time_t>(start);
        std::tm local{};
        localtime_r(&t, &local);
        char day[16], hour[16];
        std::strftime(day, sizeof day, "%Y%m%d", &local);
        std::strftime(hour, sizeof hour, "%H", &local);
        std::string folder = root;
        for (const std::string& level : {std::string(day), std::string("127.0.0.1_8000"), std::string("000")}) {
            folder += "/" + level;
            ::mkdir(folder.c_str(), 0755);
        }
        std::vector<char> file;
        const std::vector<char> header = StreamHeader();
        size_t record = 0;
        for (size_t at = 0; at < stream.size(); at += kChunk, ++record) {
            std::vector<char> packet = header;
            packet.insert(packet.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                          stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + kChunk)));
            const int64_t time = start + static_cast<int64_t>(record / 8);
            const int32_t size = static_cast<int32_t>(packet.size());
            Put(file, "VqIV", 4);
            Put(file, &time, 8);
            Put(file, &size, 4);
            file.insert(file.end(), packet.begin(), packet.end());
        }
        std::ofstream(folder + "/" + hour + ".dav", std::ios::binary).write(file.data(),
                                                                           static_cast<std::streamsize>(file.size()));
    }

    e2e::NoticeLog log;
};

TEST_F(AlarmClipEndToEnd, StoredClipIsDecodedIntoTheWindow)
{
    const std::string pictures = dir->Path() + "/alarmpic";
    const std::string video = dir->Path() + "/alarmvideo";
    ::mkdir(pictures.c_str(), 0755);
    ::mkdir(video.c_str(), 0755);
    ASSERT_EQ(0, nexcore->SetStoragePaths(pictures.c_str(), video.c_str(), nullptr));
    const int64_t start = LocalTime(2024, 3, 1, 10, 0, 0);
    ASSERT_NO_FATAL_FAILURE(WriteClip(video, start));

    Dorv_Proto_t play = Record(LOT_Alarm_StartAlarmVideo);
    play.nParam2 = 0;
    play.nParam7 = kWindow;
    const int64_t end = start + 600;
    std::memcpy(play.byExtra + 16, &start, 8);
    std::memcpy(play.byExtra + 24, &end, 8);
    ASSERT_EQ(0, Post(play).nParam2);
    // The window's player decodes the stored pictures, at the sample's size.
    EXPECT_TRUE(WaitUntil([&] { return PlayedPictures().frames >= 10; })) << "played: " << PlayedPictures().frames;
    EXPECT_EQ(PlayedPictures().width, 320);
    EXPECT_EQ(PlayedPictures().height, 240);
    int state = 1;
    EXPECT_EQ(0, nexcore->PauseAlarmVideo(kDeviceId, 0, &state));
    EXPECT_EQ(2, state);
    state = 0;
    EXPECT_EQ(0, nexcore->PauseAlarmVideo(kDeviceId, 0, &state));
    EXPECT_EQ(1, state);

    Dorv_Proto_t stop = Record(LOT_Alarm_StopAlarmVideo);
    stop.nParam2 = 0;
    EXPECT_EQ(0, Post(stop).nParam2);
    state = 1;
    EXPECT_EQ(0, nexcore->PauseAlarmVideo(kDeviceId, 0, &state));
    EXPECT_EQ(0, state) << "the stop closed the clip";
}

} // namespace
