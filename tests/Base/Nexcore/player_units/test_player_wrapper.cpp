// The player wrapper on its own, over the recording player manager: how it opens and closes
// its port, converts units, steps the speed and refuses calls without a port.
#include "CConfigManage.h"
#include "CMPlay.h"
#include "WrapperOwner.h"
#include "RecordingPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingManager final : public RecordingPlayerBase {};

class PlayerWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        recplayer::Reset();
        owner.manager = &manager;
        CConfigManage::Instance().SetIvsEnable(false);
    }
    void TearDown() override { CConfigManage::Instance().SetIvsEnable(false); }

    // A wrapper with a reference, released by the test's end.
    CMPlay* Make(int manufactory = 2)
    {
        auto* player = new CMPlay(owner, manufactory);
        player->AddRef();
        players.push_back(player);
        return player;
    }
    static std::vector<std::string> Calls(int port) { return recplayer::Ports().at(static_cast<std::size_t>(port)).calls; }

    void TearDownPlayers()
    {
        for (CMPlay* p : players)
            p->Release();
        players.clear();
    }
    ~PlayerWrapper() override { TearDownPlayers(); }

    Nexcore owner;
    RecordingManager manager;
    std::vector<CMPlay*> players;
};

TEST_F(PlayerWrapper, PlayerKindFollowsTheMakerCode)
{
    const std::pair<int, int> cases[] = {{2, 1}, {6, 1}, {8, 1}, {3, 2}, {4, 11}, {5, 17}, {7, 25}, {1, 3}, {0, 3}, {-1, 3}, {99, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CMPlay::PlayerKindOf(c.first), c.second) << c.first;
}

TEST_F(PlayerWrapper, OpeningAStreamReportsEachFailureAndGivesThePortBack)
{
    struct Case {
        const char* name;
        int getPort;
        int openStream;
        int play;
        int result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"no port", -1, 1, 1, -1, {}},
        {"stream refused", 0, 0, 1, -2, {"GetPort", "OpenStream", "FreePort"}},
        {"play refused", 0, 1, 0, -3, {"GetPort", "OpenStream", "Play", "CloseStream", "FreePort"}},
        {"opened", 0, 1, 1, 0, {"GetPort", "OpenStream", "Play"}},
    };
    for (const Case& c : cases) {
        recplayer::Reset();
        recplayer::SetGetPortResult(c.getPort);
        recplayer::SetOpenStreamResult(c.openStream);
        recplayer::SetPlayResult(c.play);
        CMPlay* player = Make();
        EXPECT_EQ(player->OpenStream(0x77, 1, 0x200000, 2), c.result) << c.name;
        EXPECT_EQ(player->Port() >= 0, c.result == 0) << c.name;
        EXPECT_EQ(player->Window(), 0x77) << c.name;
        const std::vector<recplayer::PortLog> ports = recplayer::Ports();
        if (c.calls.empty()) {
            EXPECT_TRUE(ports.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(ports.size(), 1u) << c.name;
        EXPECT_EQ(ports[0].calls, c.calls) << c.name;
        if (c.result != -2) {
            EXPECT_EQ(ports[0].openMode, 1) << c.name;
        }
        // A failed open is safe to close.
        player->CloseStream();
    }
}

TEST_F(PlayerWrapper, AnalyticsOverlaysFollowTheSwitchAtOpenOnly)
{
    CMPlay* off = Make();
    ASSERT_EQ(off->OpenStream(1, 0, 0x200000, 2), 0);
    CConfigManage::Instance().SetIvsEnable(true);
    CMPlay* on = Make();
    ASSERT_EQ(on->OpenStream(2, 0, 0x200000, 2), 0);
    const std::vector<recplayer::PortLog> ports = recplayer::Ports();
    EXPECT_TRUE(ports[0].overlays.empty());
    EXPECT_EQ(ports[1].overlays, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {14, 1}, {25, 1}}));
}

TEST_F(PlayerWrapper, ClosingFollowsTheKindOfOpening)
{
    CMPlay* stream = Make();
    ASSERT_EQ(stream->OpenStream(1, 0, 0x200000, 2), 0);
    stream->CloseStream();
    EXPECT_EQ(stream->Port(), -1);
    EXPECT_EQ(Calls(0), (std::vector<std::string>{"GetPort", "OpenStream", "Play", "ClearStream", "Stop",
                                                  "CloseStream", "FreePort"}));

    CMPlay* talk = Make();
    ASSERT_EQ(talk->OpenTalkStream(), 0);
    EXPECT_EQ(recplayer::Ports()[1].openMode, 2);
    EXPECT_EQ(recplayer::Ports()[1].bufferBytes, 1048576);
    EXPECT_EQ(recplayer::Ports()[1].streamFlags, 0);
    EXPECT_EQ(talk->CloseTalkStream(), 0);
    EXPECT_EQ(talk->CloseTalkStream(), -1);
    EXPECT_EQ(Calls(1), (std::vector<std::string>{"GetPort", "OpenStream", "Play", "OpenTalkSound", "Stop",
                                                  "CloseTalkSound", "CloseStream", "FreePort"}));

    CMPlay* file = Make();
    file->OpenFile(9, "/records/a.dav");
    EXPECT_GE(file->Port(), 0);
    file->CloseFile();
    EXPECT_EQ(Calls(2), (std::vector<std::string>{"GetPort", "OpenFile", "Play", "Stop", "CloseFile", "FreePort"}));

    recplayer::SetOpenFileResult(0);
    CMPlay* refused = Make();
    refused->OpenFile(9, "/records/b.dav");
    EXPECT_EQ(refused->Port(), -1);
    EXPECT_EQ(Calls(3), (std::vector<std::string>{"GetPort", "OpenFile", "CloseStream", "FreePort"}));
}

TEST_F(PlayerWrapper, SpeedStepsAreBoundedAndReportedAsFractionsAndValues)
{
    CMPlay* player = Make();
    ASSERT_EQ(player->OpenStream(1, 1, 0x200000, 2), 0);
    int32_t divisor = 0;
    int32_t multiplier = 0;
    recplayer::SetFastSteps({1, 2});
    EXPECT_EQ(player->Fast(&divisor, &multiplier), 0);
    EXPECT_EQ(player->Fast(&divisor, &multiplier), 0);
    EXPECT_EQ(divisor, 1);
    EXPECT_EQ(multiplier, 4);
    EXPECT_EQ(player->GetSpeedValue(), 75);
    EXPECT_EQ(player->StepOneFrame(1), 0);
    EXPECT_EQ(player->GetSpeedValue(), 75);
    EXPECT_EQ(player->PlayNormal(), 0);
    EXPECT_EQ(player->GetSpeedValue(), 25);

    // The player's refusal, and the ends of the range, which never reach the player.
    EXPECT_EQ(player->Fast(&divisor, &multiplier), -1);  // no step scripted: refused
    recplayer::SetFastSteps({4});
    EXPECT_EQ(player->Fast(&divisor, &multiplier), 0);
    EXPECT_EQ(player->GetSpeedValue(), 125);
    const std::size_t calls = Calls(0).size();
    EXPECT_EQ(player->Fast(&divisor, &multiplier), -1);
    EXPECT_EQ(Calls(0).size(), calls);
    recplayer::SetFastSteps({-4});
    EXPECT_EQ(player->Slow(&divisor, &multiplier), 0);
    EXPECT_EQ(divisor, 16);
    EXPECT_EQ(multiplier, 1);
    EXPECT_EQ(player->GetSpeedValue(), 1);
    EXPECT_EQ(player->Slow(&divisor, &multiplier), -1);

    // A step outside the table leaves the fraction alone and reads as normal speed.
    recplayer::SetFastSteps({7});
    divisor = multiplier = -9;
    EXPECT_EQ(player->Fast(&divisor, &multiplier), 0);
    EXPECT_EQ(divisor, -9);
    EXPECT_EQ(player->GetSpeedValue(), 25);
    for (const auto& c : std::vector<std::pair<int, int>>{{-4, 1}, {-3, 3}, {-2, 6}, {-1, 12}, {0, 25}, {1, 50}, {2, 75}, {3, 100}, {4, 125}, {5, 25}})
        EXPECT_EQ(CMPlay::SpeedValueOf(c.first), c.second) << c.first;
}

TEST_F(PlayerWrapper, UnitsAreConvertedToThePlayers)
{
    CMPlay* player = Make();
    ASSERT_EQ(player->OpenStream(1, 0, 0x200000, 2), 0);
    player->SetColor(100, 50, 0, 1);
    EXPECT_EQ(recplayer::Ports()[0].colours.back(), (std::vector<int>{128, 64, 0, 1}));
    EXPECT_TRUE(player->SetVolume(100));
    EXPECT_TRUE(player->SetVolume(50));
    EXPECT_EQ(recplayer::Ports()[0].volumes, (std::vector<int>{65535, 32767}));
    recplayer::SetVolumeLevel(65535);
    EXPECT_EQ(player->GetVolume(), 100);
    recplayer::SetVolumeLevel(0x1FFFF);  // only the low 16 bits count
    EXPECT_EQ(player->GetVolume(), 100);
}

TEST_F(PlayerWrapper, CallsWithoutAPortReportTheirMissingValue)
{
    CMPlay* player = Make();
    const uint8_t byte = 1;
    int32_t a = -5, b = -5, c = -5;
    EXPECT_EQ(player->InputData(&byte, 1, 0), -1);
    EXPECT_EQ(player->GetVolume(), 0);
    EXPECT_FALSE(player->SetVolume(10));
    EXPECT_EQ(player->GetSpeedValue(), -1);
    EXPECT_EQ(player->GetPlayPos(), -1.0f);
    EXPECT_FALSE(player->SetPlayPos(0.5f));
    EXPECT_EQ(player->GetCurrentTime(), 0);
    EXPECT_EQ(player->GetFileTotalTime(), -1);
    EXPECT_EQ(player->CapturePicture("/tmp/x.bmp"), -1);
    EXPECT_EQ(player->OpenSound(), -1);
    EXPECT_EQ(player->PlayNormal(), -1);
    EXPECT_EQ(player->CheckPort(7), -1);
    player->GetPictureSize(&a, &b, &c);
    EXPECT_EQ(a, -5);
    EXPECT_TRUE(recplayer::Ports().empty());

    ASSERT_EQ(player->OpenStream(1, 0, 0x200000, 2), 0);
    EXPECT_EQ(player->CheckPort(7), 7);
    // Bad input never reaches the player.
    EXPECT_EQ(player->InputData(&byte, 0, 0), -1);
    EXPECT_EQ(player->InputData(nullptr, 5, 0), -1);
    EXPECT_EQ(player->CapturePicture(nullptr), -1);
    EXPECT_TRUE(recplayer::Ports()[0].inputs.empty());
    EXPECT_EQ(player->InputData(&byte, 1, 3), 0);
    EXPECT_EQ(recplayer::Ports()[0].inputKinds, std::vector<int>{3});
}

TEST_F(PlayerWrapper, DrawnPicturesReachTheHookOnlyWhileThePortIsOpen)
{
    CMPlay* player = Make();
    ASSERT_EQ(player->OpenStream(0x55, 0, 0x200000, 2), 0);
    player->SetDrawCallback();
    recplayer::DrawAll(nullptr);
    EXPECT_EQ(owner.drawnWindows, std::vector<NexWindowHandle>{0x55});
}

}  // namespace
