// Shared steps of the live-view tests: a Nexcore started against the scripted transport and
// the recording player, with helpers that post live requests and raise stream events.
#pragma once

#include "LiveRelay.h"
#include "NexcoreHarness.h"
#include "RecordingPlayer.h"

#include <cstring>
#include <string>
#include <vector>

namespace livetest {

using nextest::Notice;

constexpr const char* kDeviceId = "7";
constexpr const char* kAddress = "127.0.0.1";
constexpr int kPort = 8000;

// The bytes of a literal, embedded NULs included.
template <std::size_t N>
std::vector<uint8_t> Bytes(const char (&text)[N])
{
    return std::vector<uint8_t>(text, text + N - 1);
}

inline std::vector<uint8_t> Concat(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<uint8_t> out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

class LiveViewTest : public nextest::NexcoreTest {
protected:
    void SetUp() override
    {
        livedouble::Reset();
        recplayer::Reset();
        nextest::NexcoreTest::SetUp();
    }

    // Logs a scripted device in with a maker code.
    void Login(const std::string& deviceId = kDeviceId, int port = kPort, int manufactory = 2)
    {
        relaydouble::AddDevice(nextest::ScriptedDevice(kAddress, port));
        Dorv_Proto_t login = nextest::MakeLogin(kAddress, port, "admin", "secret", deviceId, NextTag());
        login.nParam7 = manufactory;
        ASSERT_EQ(Request(login).record.nParam2, 0) << "login of " << deviceId;
    }

    static Dorv_Proto_t LiveRecord(int32_t code, int32_t tag, const std::string& deviceId, int channel,
                                   int streamType, intptr_t window)
    {
        Dorv_Proto_t r = nextest::MakeRecord(code, tag);
        nextest::SetText(r.szDevId, sizeof(r.szDevId), deviceId);
        r.nParam3 = channel;
        r.nParam2 = streamType;
        r.nParam7 = window;
        return r;
    }

    Notice Start(intptr_t window, int channel = 1, int streamType = 0, const std::string& deviceId = kDeviceId)
    {
        return Request(LiveRecord(LOT_RealMonitor_StartRealPlay, NextTag(), deviceId, channel, streamType, window));
    }

    Notice Stop(intptr_t window, int channel = 1, int streamType = 0, const std::string& deviceId = kDeviceId)
    {
        return Request(LiveRecord(LOT_RealMonitor_StopRealPlay, NextTag(), deviceId, channel, streamType, window));
    }

    // Raises one live-stream event with the bytes and waits until Nexcore has taken it.
    static void Raise(int handle, int subKind, const std::vector<uint8_t>& bytes)
    {
        const auto address = reinterpret_cast<uintptr_t>(bytes.data());
        const std::vector<int32_t> words = {handle,
                                            subKind,
                                            static_cast<int32_t>(address & 0xFFFFFFFFu),
                                            static_cast<int32_t>(address >> 32),
                                            static_cast<int32_t>(bytes.size()),
                                            0};
        ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_LIVE_STREAM, words));
        relaydouble::WaitEventsDelivered();
    }
    static void Header(int handle, const std::vector<uint8_t>& bytes) { Raise(handle, 1, bytes); }
    static void Data(int handle, const std::vector<uint8_t>& bytes) { Raise(handle, 2, bytes); }

    // The one stream the transport runs for the test.
    static int StreamHandle()
    {
        const std::vector<livedouble::LiveStart> starts = livedouble::Starts();
        return starts.empty() ? 0 : starts.back().handle;
    }

    // The player the window was opened with (the last one for that window).
    static recplayer::PortLog PlayerOf(intptr_t window)
    {
        recplayer::PortLog found;
        for (const recplayer::PortLog& log : recplayer::Ports()) {
            if (log.window == window)
                found = log;
        }
        return found;
    }
};

}  // namespace livetest
