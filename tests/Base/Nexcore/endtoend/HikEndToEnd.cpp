/*
 * Brings a real Nexcore up over simulated devices and turns its asynchronous notices into replies
 * a test can wait for. Notices enter through OnNotice, which appends copies to a log under a
 * mutex; Post polls that log until a record with the posted code and tag turns up. StartAndLogIn
 * has to run before Record and Post are of use, since it sets the log, the device id and the
 * Nexcore they work with.
 */
#include "HikEndToEnd.h"

#include <cstdlib>
#include <cstring>
#include <thread>

namespace e2e {

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + kGenerousWait;
    while (!condition()) {
        // The deadline is looked at only after a failed poll, so a condition that already holds
        // returns true without any sleep.
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void NoticeLog::OnNotice(const Dorv_Proto_t* record, void* user)
{
    auto* self = static_cast<NoticeLog*>(user);
    // One lock covers both steps, so a test that finds the notice also finds what Keep stored for
    // it. The mutex is not recursive: a Keep that called WithCode would deadlock.
    std::lock_guard<std::mutex> lock(self->mutex);
    self->notices.push_back(*record);
    self->Keep(*record);
}

std::vector<Dorv_Proto_t> NoticeLog::WithCode(int32_t code)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Dorv_Proto_t> out;
    for (const Dorv_Proto_t& n : notices)
        if (n.nMsgId == code)
            out.push_back(n);
    return out;
}

void HikEndToEndTest::StartNexcore(const std::string& deviceFile, NexcoreNoticeCallback callback, void* user)
{
    // The alarm listener of hikdevice stays on loopback with a port of the system's choice.
    ::setenv("ORVANE_HIKDEVICE_ALARM_LISTEN", "127.0.0.1:0", 1);
    dir = std::make_unique<TempDir>();
    sample = MakeH264Sample(dir->Path());
    ASSERT_FALSE(sample.empty());
    sim = LoadSim();
    char error[256] = {};
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", deviceFile).c_str(), error, sizeof error))
        << error;
    // The simulated SDK stays loaded from test to test: each test reads the calls of its own devices only.
    sim.ClearCallLog();
    ASSERT_EQ(0, InitNexcore());
    nexcore = CreateNexcore();
    ASSERT_NE(nullptr, nexcore);
    ASSERT_EQ(0, nexcore->Init(callback, user));
}

void HikEndToEndTest::TearDown()
{
    if (nexcore) {
        EXPECT_EQ(0, nexcore->Uninit());
        EXPECT_EQ(0, DestroyNexcore(nexcore));
    }
    EXPECT_EQ(0, UninitNexcore());
}

void HikDeviceTest::StartAndLogIn(const std::string& deviceFile, NoticeLog& notices, const char* id,
                                  const char* password)
{
    log = &notices;
    deviceId = id;
    // A fatal assertion only leaves the function it stands in; this wrapper stops the login too,
    // before Post could use a null nexcore.
    ASSERT_NO_FATAL_FAILURE(StartNexcore(deviceFile, &NoticeLog::OnNotice, &notices));
    Dorv_Proto_t login = Record(LOT_DataCenter_LoginDevice);
    std::strcpy(login.szDevId, "127.0.0.1");
    std::strcpy(login.szText, "admin");
    // Two strings share szText: "admin" and its terminator fill bytes 0 to 5, so the password
    // starts at 6.
    std::strcpy(login.szText + 6, password);
    std::strcpy(login.byExtra, id);
    login.nParam2 = 1;
    login.nParam3 = 8000;
    login.nParam7 = 3; // hik
    login.nParam8 = 1;
    ASSERT_EQ(0, Post(login).nParam2);
}

Dorv_Proto_t HikDeviceTest::Record(int32_t code)
{
    Dorv_Proto_t r;
    std::memset(&r, 0, sizeof r);
    r.nMsgId = code;
    r.nParam1 = ++tag;
    std::strncpy(r.szDevId, deviceId.c_str(), sizeof r.szDevId - 1);
    return r;
}

Dorv_Proto_t HikDeviceTest::Retagged(Dorv_Proto_t record)
{
    record.nParam1 = ++tag;
    return record;
}

Dorv_Proto_t HikDeviceTest::Post(const Dorv_Proto_t& record)
{
    EXPECT_EQ(0, nexcore->PostMsg(&record, 0));
    Dorv_Proto_t reply;
    std::memset(&reply, 0, sizeof reply);
    // After a timeout the reply stays zeroed and its nParam2 reads 0, so this expectation is what
    // reports the failure.
    EXPECT_TRUE(WaitUntil([&] {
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
