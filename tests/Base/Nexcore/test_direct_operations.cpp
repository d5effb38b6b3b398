// Operations of INexcore that answer at once instead of through the notice callback.
#include "NexcoreHarness.h"

#include <functional>

using namespace nextest;

namespace {

using DirectOperations = NexcoreTest;

TEST_F(DirectOperations, DeviceAndChannelStateOfARegisteredDevice)
{
    LoginOk("127.0.0.1", 8000, "42");
    int online = -1, live = -1, playback = -1, recording = -1, talk = -1;
    ASSERT_EQ(nexcore->GetDeviceState("42", &online, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(online, 1);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(playback, 0);
    EXPECT_EQ(recording, 0);
    EXPECT_EQ(talk, 0);

    live = playback = recording = talk = -1;
    ASSERT_EQ(nexcore->GetChannelState("42", 0, 0, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(live + playback + recording + talk, 0);

    EXPECT_EQ(nexcore->GetDeviceState(nullptr, &online, &live, &playback, &recording, &talk), -1);
    EXPECT_EQ(nexcore->GetDeviceState("43", &online, &live, &playback, &recording, &talk), -1);
    EXPECT_EQ(nexcore->GetChannelState("42", -1, 0, &live, &playback, &recording, &talk), -1);
    EXPECT_EQ(nexcore->GetChannelState(nullptr, 0, 0, &live, &playback, &recording, &talk), -1);
    EXPECT_EQ(nexcore->GetChannelState("43", 0, 0, &live, &playback, &recording, &talk), -1);
}

TEST_F(DirectOperations, PlayStatusOfWindowsThatShowNothing)
{
    int out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(nexcore->GetPlayStatus(0, -1, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]), -1);
    EXPECT_EQ(nexcore->GetPlayStatus(0, 5, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]), -1);
    EXPECT_EQ(nexcore->GetPlayStatus(1, 5, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]), -1);
    EXPECT_EQ(nexcore->GetPlayStatus(4, 5, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]), 0);
    for (int value : out)
        EXPECT_EQ(value, 9) << "nothing is written";
}

TEST_F(DirectOperations, ValidateArgsChecksItsFirstAndLastValues)
{
    struct Case {
        int first, second, last, result;
    };
    const Case cases[] = {{0, 0, 1, -1}, {1, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 0, -1}, {5, 0, -3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(nexcore->ValidateArgs(c.first, c.second, 0, 0, 0, 0, 0, c.last), c.result)
            << c.first << " " << c.second << " " << c.last;
}

TEST_F(DirectOperations, StoragePathsNeedBothAlarmPathsAndHandTheFacePathOn)
{
    EXPECT_EQ(nexcore->SetStoragePaths(nullptr, "/v", "/f"), -1);
    EXPECT_EQ(nexcore->SetStoragePaths("/p", nullptr, "/f"), -1);
    EXPECT_EQ(relaydouble::LastFaceComparePath(), "");
    EXPECT_EQ(nexcore->SetStoragePaths("/p", "/v", nullptr), 0);
    EXPECT_EQ(relaydouble::LastFaceComparePath(), "");
    EXPECT_EQ(nexcore->SetStoragePaths("/p", "/v", "/data/人脸"), 0);
    EXPECT_EQ(relaydouble::LastFaceComparePath(), "/data/人脸");
    // A path longer than its buffer is cut at a character boundary, never mid-character.
    std::string longPath = "/";
    while (longPath.size() < 300)
        longPath += "人";
    EXPECT_EQ(nexcore->SetStoragePaths("/p", "/v", longPath.c_str()), 0);
    const std::string stored = relaydouble::LastFaceComparePath();
    EXPECT_LE(stored.size(), 255u);
    EXPECT_EQ(longPath.compare(0, stored.size(), stored), 0);
    EXPECT_EQ((stored.size() - 1) % 3, 0u);
    EXPECT_EQ(nexcore->InitSpaceSize(1, 1LL << 40, 1LL << 33), 0);
}

// A device call replaces the device id with the device's login handle; 0 for an unknown id.
TEST_F(DirectOperations, DeviceCallsPassTheLoginHandle)
{
    LoginOk("127.0.0.1", 8000, "42");
    const int handle = relaydouble::SessionOf("127.0.0.1", 8000);
    int count = 0;
    EXPECT_EQ(nexcore->GetFaceLibs("42", nullptr, 64, &count, 3500), 0);
    EXPECT_EQ(relaydouble::LastFaceLibsHandle(), handle);
    EXPECT_EQ(count, 3);
    EXPECT_LT(nexcore->GetFaceLibs("43", nullptr, 64, &count, 3500), 0);
    EXPECT_EQ(relaydouble::LastFaceLibsHandle(), 0);
    // Operations the transport does not carry out yet come back as its failure.
    EXPECT_LT(nexcore->SearchFaceRecords("42", nullptr, nullptr, 10, &count), 0);
    EXPECT_LT(nexcore->LoginCloudAccount("account", "password"), 0);
}

// Operations on windows that show no playback or file, and a file open without a window,
// fail cleanly.
TEST_F(DirectOperations, OperationsOnEmptyWindowsFail)
{
    int a = 0, b = 0, c = 0, d = 0;
    NexWindowHandle window = 0;
    char devId[64] = {};
    const std::vector<std::pair<const char*, std::function<int()>>> cases = {
        {"SetRealplayColor", [&] { return nexcore->SetRealplayColor("42", 0, 50, 50, 50, 50); }},
        {"GetRealplayColor", [&] { return nexcore->GetRealplayColor("42", 0, &a, &b, &c, &d); }},
        {"OpenSound", [&] { return nexcore->OpenSound("42", 0, 5); }},
        {"CloseSound", [&] { return nexcore->CloseSound(); }},
        {"SetVolume", [&] { return nexcore->SetVolume("42", 0, 5, 50); }},
        {"GetVolume", [&] { return nexcore->GetVolume("42", 0, 5, &a); }},
        {"FastPlayback", [&] { return nexcore->FastPlayback(5); }},
        {"SlowPlayback", [&] { return nexcore->SlowPlayback(5); }},
        {"NormalPlayback", [&] { return nexcore->NormalPlayback(5); }},
        {"StepPlayback", [&] { return nexcore->StepPlayback(5, 1); }},
        {"GetPlaybackSpeed", [&] { return nexcore->GetPlaybackSpeed(5); }},
        {"OpenPlayFile no window", [&] { return nexcore->OpenPlayFile(2, "/tmp/a.dav", 0); }},
        {"OpenPlayFile null", [&] { return nexcore->OpenPlayFile(2, nullptr, 5); }},
        {"ClosePlayFile", [&] { return nexcore->ClosePlayFile(5); }},
        {"PausePlayFile", [&] { return nexcore->PausePlayFile(5); }},
        {"FastPlayFile", [&] { return nexcore->FastPlayFile(5); }},
        {"SlowPlayFile", [&] { return nexcore->SlowPlayFile(5); }},
        {"NormalPlayFile", [&] { return nexcore->NormalPlayFile(5); }},
        {"StepPlayFile", [&] { return nexcore->StepPlayFile(5, 1); }},
        {"GetSoundChannel", [&] { return nexcore->GetSoundChannel(&a, &b, &c, devId, &d, &window, &a); }},
        {"GetPictureSize", [&] { return nexcore->GetPictureSize(5, &a, &b, &c); }},
        {"GetStreamFlux", [&] { return nexcore->GetStreamFlux(5, "42", 0, &a, &b); }},
        {"GetPlayFileTime", [&] { return nexcore->GetPlayFileTime(5); }},
        {"GetPlayFileTotalTime", [&] { return nexcore->GetPlayFileTotalTime(5); }},
        {"SetPlayFileParam", [&] { return nexcore->SetPlayFileParam(5, 1); }},
        {"PauseAlarmVideo", [&] { return nexcore->PauseAlarmVideo("42", 0, &a); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second(), -1) << c.first;
    EXPECT_FALSE(nexcore->SetPlayFilePos(5, 0.5f));
    EXPECT_EQ(nexcore->GetPlayFilePos(5), -1.0f);
}

TEST_F(DirectOperations, SettingsThatAlwaysSucceed)
{
    EXPECT_EQ(nexcore->Nop(), 0);
    EXPECT_EQ(nexcore->SetIvsEnable(1), 0);
    EXPECT_EQ(nexcore->SetIvsEnable(0), 0);
    EXPECT_EQ(nexcore->SetCallbackA(nullptr, nullptr), 0);
    EXPECT_EQ(nexcore->SetCallbackB(nullptr, nullptr), 0);
    EXPECT_EQ(nexcore->SetAlarmVideoLocalAbility(nullptr, 1), -1);
    EXPECT_EQ(nexcore->SetAlarmVideoLocalAbility("42", 1), -1);
    LoginOk("127.0.0.1", 8000, "42");
    EXPECT_EQ(nexcore->SetAlarmVideoLocalAbility("42", 1), 0);
}

}  // namespace
