// The whole device path: a login posted to Nexcore goes through Datarelay and hikdevice to a
// simulated device of the SDK stand-in and is answered online; the device dropping comes
// back to the main program's notice callback.
#include "HikTestBed.h"
#include "INexcore.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct Notices {
    Recorder recorder;
    std::vector<Dorv_Proto_t> records;
    std::vector<std::string> firstChannelNames; // one per record, from a login reply's block

    static void Callback(const Dorv_Proto_t* record, void* user)
    {
        auto* self = static_cast<Notices*>(user);
        const Dorv_Proto_t copy = *record; // the record and its blocks are valid only during the call
        std::string firstName;
        if (record->nMsgId == LOT_DataCenter_LoginDevice && record->nParam5 && record->nParam7 > 0)
            firstName.assign(reinterpret_cast<const char*>(record->nParam5), strnlen(reinterpret_cast<const char*>(record->nParam5), 64));
        self->recorder.Add([&] {
            self->records.push_back(copy);
            self->firstChannelNames.push_back(firstName);
        });
    }

    std::string FirstChannelName(int32_t code, int32_t tag)
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].nMsgId == code && records[i].nParam1 == tag)
                return firstChannelNames[i];
        return {};
    }

    bool Wait(const std::function<bool(const Dorv_Proto_t&)>& match, Dorv_Proto_t* out)
    {
        const Dorv_Proto_t* found = nullptr;
        const bool ok = recorder.WaitFor([&] {
            for (const auto& r : records)
                if (match(r)) {
                    found = &r;
                    return true;
                }
            return false;
        }, 20000);
        if (ok && out) {
            std::lock_guard<std::mutex> guard(recorder.Mutex());
            *out = *found;
        }
        return ok;
    }
};

const char* const kDevices = R"([device]
address = 127.0.0.1
port = 8000
user = admin
password = right-pass
serial = SIM-HIK-E2E
analog_channels = 2
first_analog = 1
alarm_inputs = 2
stream = sample.h264
)";

Dorv_Proto_t LoginRecord(const char* password, const char* deviceId, int32_t tag)
{
    Dorv_Proto_t record;
    std::memset(&record, 0, sizeof record);
    record.nMsgId = LOT_DataCenter_LoginDevice;
    record.nParam1 = tag;
    std::strcpy(record.szDevId, "127.0.0.1");
    std::strcpy(record.szText, "admin");
    std::strcpy(record.szText + 6, password);
    std::strcpy(record.byExtra, deviceId);
    record.nParam2 = 1; // common login
    record.nParam3 = 8000;
    record.nParam7 = 3; // HIK
    record.nParam8 = 1; // encoding device
    return record;
}

class NexcoreEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("ORVANE_HIKDEVICE_ALARM_LISTEN", "127.0.0.1:0", 1);
        dir = std::make_unique<TempDir>();
        ASSERT_FALSE(MakeH264Sample(dir->Path()).empty());
        sim = LoadSim();
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str(), error, sizeof error))
            << error;
        ASSERT_EQ(0, InitNexcore());
        nexcore = CreateNexcore();
        ASSERT_NE(nullptr, nexcore);
        ASSERT_EQ(0, nexcore->Init(&Notices::Callback, &notices));
    }
    void TearDown() override
    {
        if (nexcore) {
            EXPECT_EQ(0, nexcore->Uninit());
            EXPECT_EQ(0, DestroyNexcore(nexcore));
        }
        EXPECT_EQ(0, UninitNexcore());
    }

    std::unique_ptr<TempDir> dir;
    SimApi sim;
    INexcore* nexcore = nullptr;
    Notices notices;
};

TEST_F(NexcoreEndToEnd, LoginIsAnsweredOnlineAndTheDropReachesTheNoticePath)
{
    // A wrong password comes back as the main program's wrong-password state.
    Dorv_Proto_t reply;
    const Dorv_Proto_t refused = LoginRecord("wrong", "21", 1);
    ASSERT_EQ(0, nexcore->PostMsg(&refused, 0));
    ASSERT_TRUE(notices.Wait([](const Dorv_Proto_t& r) { return r.nMsgId == LOT_DataCenter_LoginDevice && r.nParam1 == 1; },
                             &reply));
    EXPECT_EQ(-9998, reply.nParam2);

    const Dorv_Proto_t login = LoginRecord("right-pass", "17", 2);
    ASSERT_EQ(0, nexcore->PostMsg(&login, 0));
    ASSERT_TRUE(notices.Wait([](const Dorv_Proto_t& r) { return r.nMsgId == LOT_DataCenter_LoginDevice && r.nParam1 == 2; },
                             &reply));
    EXPECT_EQ(PROTO_OK, reply.nParam2);
    EXPECT_EQ(2, reply.nParam7) << "the device's channels";
    EXPECT_EQ(2, reply.nParam8) << "its alarm inputs";
    ASSERT_NE(0, reply.nParam5) << "the channel-name block";
    EXPECT_EQ("Camera 01", notices.FirstChannelName(LOT_DataCenter_LoginDevice, 2));
    int online = 0, live = 0, playback = 0, recording = 0, talk = 0;
    ASSERT_EQ(0, nexcore->GetDeviceState("17", &online, &live, &playback, &recording, &talk));
    EXPECT_EQ(1, online);

    // The simulated device drops: the vendor's exception travels up as a login-state notice.
    ASSERT_EQ(1, sim.RaiseException("127.0.0.1", 8000, HCSDK_EXCEPTION_LINK_LOST, 0));
    ASSERT_TRUE(notices.Wait([](const Dorv_Proto_t& r) {
        return r.nMsgId == LOT_DataCenter_LoginDevice && r.nParam1 == 0 && r.nParam2 < 0;
    }, &reply));
    EXPECT_STREQ("127.0.0.1", reply.szDevId);
    EXPECT_STREQ("17", reply.byExtra);
    EXPECT_EQ(8000, reply.nParam3);
}

} // namespace
