// Shared steps of the playback, download, local-file and talk tests: Nexcore started against
// the scripted transport with recordings and the scripted player with files, a clock and a
// microphone, and builders of the requests.
#pragma once

#include "LocalTime.h"
#include "NexcoreHarness.h"
#include "PlaybackPlayer.h"
#include "PlaybackRelay.h"
#include "RecordingPlayer.h"

#include <QTemporaryDir>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pbtest {

using nextest::Notice;

// Request builders fill a record for search, playback or download and give it a new tag; posting
// it is left to the test. What the player did is then looked up in its log, by window or by port,
// and polled with a deadline where blocks arrive over time. Login is the exception among the
// helpers: it registers the scripted device and posts its own request.
constexpr const char* kDeviceId = "7";
constexpr const char* kAddress = "127.0.0.1";
constexpr int kPort = 8000;
constexpr int kRecordSize = 616;

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The label takes 12 of the 16 bytes, which leaves room for a number of up to four characters; for
// 2 the text fills 13 bytes and three zeros follow.
inline std::vector<uint8_t> Trailer(int manufactory)
{
    std::vector<uint8_t> t(16, 0);
    const std::string text = "manufactory:" + std::to_string(manufactory);
    std::memcpy(t.data(), text.data(), text.size());
    return t;
}

// The block must have room for kRecordSize bytes, as all of them are cleared first. The kind goes
// to offset 0, the start to 16 and the end to 24.
inline void PutDescriptor(char* block, int32_t kind, int64_t start, int64_t end)
{
    std::memset(block, 0, kRecordSize);
    std::memcpy(block, &kind, 4);
    std::memcpy(block + 16, &start, 8);
    std::memcpy(block + 24, &end, 8);
}

// Copying the bytes lets the offset be one that is not aligned for the type.
inline int64_t Int64At(const void* block, int offset)
{
    int64_t v;
    std::memcpy(&v, static_cast<const char*>(block) + offset, 8);
    return v;
}

inline int32_t Int32At(const void* block, int offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<const char*>(block) + offset, 4);
    return v;
}

// Recordings of one minute each, back to back from start.
inline std::vector<pbdouble::Recording> Minutes(int64_t start, int count)
{
    // Both ends belong to a recording: from start 0 the first two are 0 to 59 and 60 to 119, with
    // no second shared.
    std::vector<pbdouble::Recording> out;
    for (int i = 0; i < count; ++i)
        out.push_back({start + i * 60, start + i * 60 + 59});
    return out;
}

class PlaybackTest : public nextest::NexcoreTest {
protected:
    void SetUp() override
    {
        // The doubles are emptied before the base set-up runs, so nothing left by an earlier test
        // is there when it starts.
        pbdouble::Reset();
        pbplayer::Reset();
        recplayer::Reset();
        nextest::NexcoreTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // A failed assertion leaves only this helper; the calling test goes on.
    void Login(const std::string& deviceId = kDeviceId, int port = kPort, int manufactory = 2)
    {
        relaydouble::AddDevice(nextest::ScriptedDevice(kAddress, port));
        Dorv_Proto_t login = nextest::MakeLogin(kAddress, port, "admin", "secret", deviceId, NextTag());
        login.nParam7 = manufactory;
        ASSERT_EQ(Request(login).record.nParam2, 0) << "login of " << deviceId;
    }

    // The end time is narrowed to 32 bits, so it must not exceed 2147483647. The key travels in
    // llValue1 here, unlike in the other builders.
    Dorv_Proto_t Search(int channel, int32_t key, int64_t start, int64_t end, const std::string& deviceId = kDeviceId)
    {
        Dorv_Proto_t r = nextest::MakeRecord(LOT_Playback_SearchRecordFile, NextTag());
        nextest::SetText(r.szDevId, sizeof(r.szDevId), deviceId);
        r.nParam3 = channel;
        r.llValue1 = key;
        r.nParam7 = static_cast<intptr_t>(start);
        r.nParam8 = static_cast<int32_t>(end);
        return r;
    }

    // The channel goes into nParam2, whereas Search and Download put it into nParam3.
    Dorv_Proto_t PlayRequest(int32_t code, int channel, intptr_t window, int32_t key,
                             const std::string& deviceId = kDeviceId)
    {
        Dorv_Proto_t r = nextest::MakeRecord(code, NextTag());
        nextest::SetText(r.szDevId, sizeof(r.szDevId), deviceId);
        r.nParam2 = channel;
        r.nParam7 = window;
        r.nParam8 = key;
        return r;
    }

    Dorv_Proto_t StartByTime(int channel, intptr_t window, int32_t key, int64_t start, int64_t end)
    {
        Dorv_Proto_t r = PlayRequest(LOT_Playback_StartPlayback, channel, window, key);
        PutDescriptor(r.byExtra, 2, start, end);
        return r;
    }

    // The key is in nParam7, the field that carries the window in PlayRequest, and the folder is
    // in szText.
    Dorv_Proto_t Download(int channel, int32_t key, int64_t start, int64_t end, const std::string& folder,
                          const std::string& deviceId = kDeviceId, int32_t code = LOT_Playback_StartDownloadRecord)
    {
        Dorv_Proto_t r = nextest::MakeRecord(code, NextTag());
        nextest::SetText(r.szDevId, sizeof(r.szDevId), deviceId);
        nextest::SetText(r.szText, sizeof(r.szText), folder);
        r.nParam3 = channel;
        r.nParam7 = key;
        PutDescriptor(r.byExtra, 2, start, end);
        return r;
    }

    // The port of the open player that draws into the window; -1 when none.
    static int PortOf(intptr_t window)
    {
        int found = -1;
        for (const recplayer::PortLog& p : recplayer::Ports())
            if (!p.freed && p.window == window)
                found = p.port;
        return found;
    }

    // A port that is not in the log gives a default-constructed entry, not a failure.
    static recplayer::PortLog LogOf(int port)
    {
        for (const recplayer::PortLog& p : recplayer::Ports())
            if (p.port == port)
                return p;
        return {};
    }

    // Waits until the player of the port has been fed n blocks.
    bool WaitInputs(int port, std::size_t n)
    {
        return WaitUntil([&] { return LogOf(port).inputs.size() >= n; });
    }

    // The steady clock keeps the deadline unaffected by changes of the system time.
    template <typename Pred>
    static bool WaitUntil(Pred pred)
    {
        const auto until = std::chrono::steady_clock::now() + nextest::kGenerousWait;
        while (std::chrono::steady_clock::now() < until) {
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look counts a condition that came true during the final sleep.
        return pred();
    }

    // The folder and its contents are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

}  // namespace pbtest
