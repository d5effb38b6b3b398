#include "NexcoreHarness.h"

#include <cstring>

namespace nextest {

void NoticeSink::Callback(const Dorv_Proto_t* record, void* user)
{
    auto* sink = static_cast<NoticeSink*>(user);
    std::function<void(const Dorv_Proto_t&)> hook;
    Notice notice{*record, std::this_thread::get_id(), {}};
    const bool carriesNames =
        record->nMsgId == LOT_DataCenter_LoginDevice || record->nMsgId == LOT_DataCenter_ModifyDevice;
    if (carriesNames && record->nParam5 != 0 && record->nParam7 > 0) {
        const auto* names = reinterpret_cast<const char*>(record->nParam5);
        notice.channelNames.assign(names, names + static_cast<std::size_t>(record->nParam7) * DATARELAY_CHANNEL_INFO_SIZE);
    }
    {
        std::lock_guard<std::mutex> lock(sink->m_mutex);
        sink->m_notices.push_back(std::move(notice));
        hook = sink->m_hook;
    }
    sink->m_changed.notify_all();
    if (hook)
        hook(*record);
}

bool NoticeSink::WaitFor(const std::function<bool(const std::vector<Notice>&)>& pred)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kGenerousWait, [&] { return pred(m_notices); });
}

bool NoticeSink::WaitForReply(int32_t code, int32_t tag, Notice* out)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto find = [&]() -> const Notice* {
        for (const Notice& n : m_notices) {
            if (n.record.nMsgId == code && n.record.nParam1 == tag)
                return &n;
        }
        return nullptr;
    };
    if (!m_changed.wait_for(lock, kGenerousWait, [&] { return find() != nullptr; }))
        return false;
    if (out)
        *out = *find();
    return true;
}

std::vector<Notice> NoticeSink::All() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices;
}

std::vector<Notice> NoticeSink::WithCode(int32_t code) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Notice> found;
    for (const Notice& n : m_notices) {
        if (n.record.nMsgId == code)
            found.push_back(n);
    }
    return found;
}

std::size_t NoticeSink::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices.size();
}

void NoticeSink::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notices.clear();
}

void NoticeSink::SetHook(std::function<void(const Dorv_Proto_t&)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = std::move(hook);
}

void SetText(char* buffer, std::size_t size, const std::string& text)
{
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.data(), std::min(text.size(), size - 1));
}

Dorv_Proto_t MakeRecord(int32_t code, int32_t tag)
{
    Dorv_Proto_t record;
    std::memset(&record, 0, sizeof(record));
    record.nMsgId = code;
    record.nParam1 = tag;
    return record;
}

Dorv_Proto_t MakeLogin(const std::string& address, int port, const std::string& user, const std::string& password,
                       const std::string& deviceId, int32_t tag, int deviceClass)
{
    Dorv_Proto_t record = MakeRecord(LOT_DataCenter_LoginDevice, tag);
    SetText(record.szDevId, sizeof(record.szDevId), address);
    std::memcpy(record.szText, user.data(), user.size());
    std::memcpy(record.szText + user.size() + 1, password.data(), password.size());
    SetText(record.byExtra, sizeof(record.byExtra), deviceId);
    record.nParam2 = 1;  // adding mode
    record.nParam3 = port;
    record.nParam7 = 2;  // manufacturer kind
    record.nParam8 = deviceClass;
    return record;
}

relaydouble::Device ScriptedDevice(const std::string& address, int port, const std::string& user,
                                   const std::string& password)
{
    relaydouble::Device device;
    device.address = address;
    device.port = port;
    device.user = user;
    device.password = password;
    return device;
}

void NexcoreTest::SetUp()
{
    relaydouble::Reset();
    playerdouble::Reset();
    ASSERT_EQ(InitNexcore(), 0);
    nexcore = CreateNexcore();
    ASSERT_NE(nexcore, nullptr);
    ASSERT_EQ(nexcore->Init(&NoticeSink::Callback, &sink), 0);
    started = true;
}

void NexcoreTest::TearDown()
{
    if (nexcore) {
        if (started) {
            EXPECT_EQ(nexcore->Uninit(), 0);
        }
        EXPECT_EQ(DestroyNexcore(nexcore), 0);
    }
    EXPECT_EQ(UninitNexcore(), 0);
}

Notice NexcoreTest::Request(const Dorv_Proto_t& record)
{
    Notice reply{};
    EXPECT_EQ(nexcore->PostMsg(&record, 0), 0);
    EXPECT_TRUE(sink.WaitForReply(record.nMsgId, record.nParam1, &reply))
        << "no reply to " << record.nMsgId << " tag " << record.nParam1;
    return reply;
}

std::vector<Notice> NexcoreTest::RepliesTo(const Dorv_Proto_t& record)
{
    EXPECT_EQ(nexcore->PostMsg(&record, 0), 0);
    // A device action without a device id is always refused with a reply.
    const Dorv_Proto_t marker = MakeRecord(LOT_DataCenter_DeviceAction, NextTag());
    EXPECT_EQ(nexcore->PostMsg(&marker, 0), 0);
    EXPECT_TRUE(sink.WaitForReply(marker.nMsgId, marker.nParam1));
    std::vector<Notice> replies;
    for (const Notice& n : sink.All()) {
        if (n.record.nMsgId == marker.nMsgId && n.record.nParam1 == marker.nParam1)
            break;
        if (n.record.nMsgId == record.nMsgId && n.record.nParam1 == record.nParam1)
            replies.push_back(n);
    }
    return replies;
}

Notice NexcoreTest::LoginOk(const std::string& address, int port, const std::string& deviceId)
{
    relaydouble::AddDevice(ScriptedDevice(address, port));
    Notice reply = Request(MakeLogin(address, port, "admin", "secret", deviceId, NextTag()));
    EXPECT_EQ(reply.record.nParam2, 0) << "login of " << deviceId;
    return reply;
}

}  // namespace nextest
