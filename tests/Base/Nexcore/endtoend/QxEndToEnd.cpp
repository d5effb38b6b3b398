/*
 * Runs the same post-and-wait scheme as the hik fixture for devices of the qx family, with an
 * H.264 and an H.265 sample made before the simulator loads its devices. StartAndLogIn sets the
 * log and device id first, because the login at its end already goes through Record and Post.
 */
#include "QxEndToEnd.h"

#include <cstring>

namespace e2e {

void QxDeviceTest::StartAndLogIn(const std::string& deviceFile, NoticeLog& notices, const char* id,
                                 const char* address, int port, const char* password)
{
    log = &notices;
    deviceId = id;
    dir = std::make_unique<TempDir>();
    h264 = MakeQxSample(dir->Path(), false);
    h265 = MakeQxSample(dir->Path(), true);
    ASSERT_FALSE(h264.empty());
    ASSERT_FALSE(h265.empty());
    sim = LoadQxSim();
    char error[256] = {};
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", deviceFile).c_str(), error, sizeof error))
        << error;
    ASSERT_EQ(0, InitNexcore());
    nexcore = CreateNexcore();
    ASSERT_NE(nullptr, nexcore);
    ASSERT_EQ(0, nexcore->Init(&NoticeLog::OnNotice, &notices));
    ASSERT_EQ(0, Post(LoginRecord(id, address, port, password)).nParam2);
}

void QxDeviceTest::TearDown()
{
    // nexcore is still null when StartAndLogIn stopped at an earlier assertion, and then nothing
    // is taken down.
    if (nexcore) {
        EXPECT_EQ(0, nexcore->Uninit());
        EXPECT_EQ(0, DestroyNexcore(nexcore));
        EXPECT_EQ(0, UninitNexcore());
    }
}

Dorv_Proto_t QxDeviceTest::LoginRecord(const char* id, const char* address, int port, const char* password)
{
    Dorv_Proto_t login = Record(LOT_DataCenter_LoginDevice);
    // Record has put the device id here. A login carries the address in this field and the id in
    // byExtra, so the old text is wiped first.
    std::memset(login.szDevId, 0, sizeof login.szDevId);
    std::snprintf(login.szDevId, sizeof login.szDevId, "%s", address);
    std::strcpy(login.szText, "admin");
    std::snprintf(login.szText + 6, sizeof login.szText - 6, "%s", password);
    std::snprintf(login.byExtra, sizeof login.byExtra, "%s", id);
    login.nParam2 = 1;
    login.nParam3 = port;
    login.nParam7 = 1; // the qx family
    login.nParam8 = 1;
    return login;
}

Dorv_Proto_t QxDeviceTest::Record(int32_t code)
{
    Dorv_Proto_t r;
    std::memset(&r, 0, sizeof r);
    r.nMsgId = code;
    r.nParam1 = ++tag;
    std::strncpy(r.szDevId, deviceId.c_str(), sizeof r.szDevId - 1);
    return r;
}

Dorv_Proto_t QxDeviceTest::Retagged(Dorv_Proto_t record)
{
    // Replies stay in the log, so a second post under the old tag would be answered at once by the
    // first reply.
    record.nParam1 = ++tag;
    return record;
}

Dorv_Proto_t QxDeviceTest::Post(const Dorv_Proto_t& record)
{
    EXPECT_EQ(0, nexcore->PostMsg(&record, 0));
    Dorv_Proto_t reply;
    std::memset(&reply, 0, sizeof reply);
    EXPECT_TRUE(WaitUntil([&] {
        // WithCode hands out a copy of the matching notices, so the loop holds no lock while new
        // ones arrive.
        for (const Dorv_Proto_t& n : log->WithCode(record.nMsgId))
            if (n.nParam1 == record.nParam1) {
                reply = n;
                return true;
            }
        return false;
    })) << "no reply to " << record.nMsgId;
    return reply;
}

} // namespace e2e
