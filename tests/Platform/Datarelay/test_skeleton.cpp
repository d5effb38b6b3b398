// The transport host before the device plug-ins arrive: it starts and stops, and refuses every
// device operation with a negative code instead of pretending to reach a device.
#include "IDatarelay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Gives each test a started library and a relay of its own. The library is started before the
// relay is created and stopped after it is destroyed.
class Skeleton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but TearDown still runs. It may then destroy a
        // null relay, which StartsAndStopsOnce expects to give 0.
        ASSERT_EQ(InitDatarelay(), 0);
        relay = CreateDatarelay();
        ASSERT_NE(relay, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(DestroyDatarelay(relay), 0);
        EXPECT_EQ(UninitDatarelay(), 0);
    }
    IDatarelay* relay = nullptr;
};

// Init and Uninit must pair up: a stop without a start before it gives a negative code, both
// before the first Init and after the matching Uninit.
TEST_F(Skeleton, StartsAndStopsOnce)
{
    EXPECT_LT(relay->Uninit(), 0) << "nothing to stop yet";
    EXPECT_EQ(relay->Init(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(relay->Uninit(), 0);
    EXPECT_LT(relay->Uninit(), 0);
    EXPECT_EQ(DestroyDatarelay(nullptr), 0);
}

TEST_F(Skeleton, DeviceOperationsFailWithANegativeCode)
{
    // Started first, so that the refusals below cannot come merely from a relay that was never
    // initialised.
    ASSERT_EQ(relay->Init(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    DeviceLoginInfo login;
    std::memset(&login, 0, sizeof(login));
    std::strcpy(login.szAddress, "127.0.0.1");
    login.nPort = 8000;
    int error = 0;
    int count = DATARELAY_SEARCH_CAPACITY;
    int64_t time = 0;
    char model[DATARELAY_MODEL_TEXT_SIZE] = {};
    char serial[DATARELAY_SERIAL_TEXT_SIZE] = {};
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    // Room for as many entries as count announces, so the search is not refused for a small
    // buffer.
    std::vector<unsigned char> entries(DATARELAY_SEARCH_CAPACITY * DATARELAY_SEARCH_ENTRY_SIZE);
    // No login succeeds here, so the handle 1 used below was never given out. The lambdas run
    // later, in this order, and share the locals by reference.
    const std::vector<std::pair<const char*, std::function<int()>>> cases = {
        {"LoginDevice", [&] { return relay->LoginDevice(&login, &error); }},
        {"LogoutDevice", [&] { return relay->LogoutDevice(1, &error); }},
        {"GetDeviceInfo", [&] { return relay->GetDeviceInfo(1, &error, model, &a, &b, serial, &c, &d, &e); }},
        {"GetDeviceTime", [&] { return relay->GetDeviceTime(1, &time); }},
        // Maker code 0: no plug-in serves it.
        {"SearchDevices", [&] { return relay->SearchDevices(0, entries.data(), &count); }},
        {"StartRealPlay", [&] { return relay->StartRealPlay(1, RealplayParam{}, &error); }},
        {"UpgradeDevice", [&] { return relay->UpgradeDevice(1, "/tmp/fw.bin"); }},
        // An address no listener can bind.
        {"StartRegisterServer", [&] { return relay->StartRegisterServer("not an address", 9500); }},
        {"GetFaceLibs", [&] { return relay->GetFaceLibs(1, nullptr, 0, &count, 100); }},
        {"LoginCloudAccount", [&] { return relay->LoginCloudAccount("a", "b"); }},
        {"DecoderSetSplit", [&] { return relay->DecoderSetSplit(1, 0, nullptr); }},
        {"FaceServerLogin", [&] { return relay->FaceServerLogin("127.0.0.1", 80, "u", "p", &error); }},
    };
    // EXPECT lets the loop go on, so one run names every operation that wrongly succeeds.
    for (const auto& op : cases)
        EXPECT_LT(op.second(), 0) << op.first;
    EXPECT_EQ(count, DATARELAY_SEARCH_CAPACITY) << "a refused search writes no count";
}

}  // namespace
