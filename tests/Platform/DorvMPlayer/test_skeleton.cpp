// The player manager before any stream has named its plug-in: ready to serve, ports handed
// out, and every request that needs a plug-in fails the way its callers check for.
#include "IDorvMPlayer.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerSkeleton, IsReadyButHasNoPlayer)
{
    ASSERT_EQ(InitDorvMPlayer(), 0);
    IDorvMPlayer* player = CreateDorvMPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->Init(), 0);
    const int port = player->GetPort(3, 0, 0, 0);
    ASSERT_GE(port, 0);
    EXPECT_NE(player->OpenStream(port, 0, 2097152, 2), 0);
    EXPECT_NE(player->Play(port, 1, 0), 0);
    // Bytes that name no player are refused; nothing is bound to the port.
    EXPECT_EQ(player->InputData(port, "x", 0, 1), 0);
    EXPECT_EQ(player->InputData(port, "not a stream", 0, 12), 0);
    EXPECT_EQ(player->CapturePicture(port, "/tmp/x.bmp", 1), 0);
    // Unknown ports.
    EXPECT_EQ(player->OpenStream(port + 1000, 0, 2097152, 2), 0);
    EXPECT_EQ(player->InputData(port + 1000, "x", 0, 1), 0);
    player->FreePort(port);
    EXPECT_EQ(player->Play(port, 1, 0), 0);
    EXPECT_EQ(player->Uninit(), 0);
    EXPECT_LT(player->GetPort(3, 0, 0, 0), 0);
    EXPECT_EQ(DestroyDorvMPlayer(player), 0);
    EXPECT_EQ(DestroyDorvMPlayer(nullptr), 0);
    EXPECT_EQ(UninitDorvMPlayer(), 0);
}

}  // namespace
