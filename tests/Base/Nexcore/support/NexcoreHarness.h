// What the Nexcore tests share: a sink for notices, record builders and a fixture that starts
// Nexcore through its exports against the scripted transport and player libraries.
#pragma once

#include "IDatarelay.h"
#include "INexcore.h"
#include "ScriptedDatarelay.h"
#include "ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nextest {

constexpr std::chrono::seconds kGenerousWait(20);

struct Notice {
    Dorv_Proto_t record;
    std::thread::id thread;
    // A login or modify reply's channel names, copied inside the callback as the main program
    // does: the block is only valid while the callback runs.
    std::vector<char> channelNames;
};

// Collects every record the notice callback receives, with the thread it arrived on.
class NoticeSink {
public:
    static void Callback(const Dorv_Proto_t* record, void* user);

    // Waits until pred holds over the notices so far; false after the generous wait.
    bool WaitFor(const std::function<bool(const std::vector<Notice>&)>& pred);
    // Waits for the first notice with this code and caller's value.
    bool WaitForReply(int32_t code, int32_t tag, Notice* out = nullptr);
    std::vector<Notice> All() const;
    std::vector<Notice> WithCode(int32_t code) const;
    std::size_t Count() const;
    void Clear();
    // Runs inside the callback, after the notice is stored (for tests that watch timing).
    void SetHook(std::function<void(const Dorv_Proto_t&)> hook);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Notice> m_notices;
    std::function<void(const Dorv_Proto_t&)> m_hook;
};

Dorv_Proto_t MakeRecord(int32_t code, int32_t tag);
// A login (401) of an encoding device unless deviceClass says otherwise.
Dorv_Proto_t MakeLogin(const std::string& address, int port, const std::string& user, const std::string& password,
                       const std::string& deviceId, int32_t tag, int deviceClass = 1);
void SetText(char* buffer, std::size_t size, const std::string& text);

relaydouble::Device ScriptedDevice(const std::string& address, int port, const std::string& user = "admin",
                                   const std::string& password = "secret");

// Nexcore started through its exports against the doubles; stopped and destroyed afterwards.
class NexcoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Posts a record and waits for the reply with the same code and caller's value.
    Notice Request(const Dorv_Proto_t& record);
    // Posts the record, then a record that is always answered, and returns the notices with
    // the first record's code and tag that arrived before that answer: all its replies, since
    // records are handled and answered in order.
    std::vector<Notice> RepliesTo(const Dorv_Proto_t& record);
    // Logs the scripted device in and returns the reply.
    Notice LoginOk(const std::string& address, int port, const std::string& deviceId);
    int32_t NextTag() { return ++m_tag; }

    NoticeSink sink;
    INexcore* nexcore = nullptr;
    bool started = false;

private:
    int32_t m_tag = 1000;
};

}  // namespace nextest
