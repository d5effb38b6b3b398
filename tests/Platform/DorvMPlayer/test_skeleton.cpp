// The player manager before the player plug-ins arrive: ready to serve, but it has no player
// to hand out, so every player request fails the way its callers check for.
#include "IDorvMPlayer.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerSkeleton, IsReadyButHasNoPlayer)
{
    ASSERT_EQ(InitDorvMPlayer(), 0);
    IDorvMPlayer* player = CreateDorvMPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->Init(), 0);
    EXPECT_LT(player->GetPort(3, 0, 0, 0), 0);
    EXPECT_EQ(player->OpenStream(0, 0, 2097152, 2), 0);
    EXPECT_EQ(player->Play(0, 1, 0), 0);
    EXPECT_EQ(player->InputData(0, "x", 0, 1), 0);
    EXPECT_EQ(player->CapturePicture(0, "/tmp/x.bmp", 1), 0);
    EXPECT_NE(player->SetVolume(0, 65535), 0);
    EXPECT_EQ(player->Uninit(), 0);
    EXPECT_EQ(DestroyDorvMPlayer(player), 0);
    EXPECT_EQ(DestroyDorvMPlayer(nullptr), 0);
    EXPECT_EQ(UninitDorvMPlayer(), 0);
}

}  // namespace
