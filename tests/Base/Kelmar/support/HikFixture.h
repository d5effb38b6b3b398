// A started hikdevice with the host's callbacks recording what arrives.
#pragma once

#include "HikTestBed.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

struct HostEvents {
    Recorder recorder;
    struct Message {
        int32_t kind;
        int32_t hostId;
        std::vector<uint8_t> data;
        int32_t length;
    };
    std::vector<Message> messages;
    std::vector<std::pair<int32_t, intptr_t>> disconnects;
    std::vector<int32_t> loginCallbackCodes;

    struct StreamData {
        int32_t kind = 0;     // stream callback kind (2, 3, 4) or 0 for the plain callbacks
        int32_t first = 0;    // record's first word
        int32_t hostHandle = 0;
        int32_t dataType = 0;
        std::vector<uint8_t> bytes;
        int32_t position = -1;
    };
    std::vector<StreamData> stream;
    std::vector<std::vector<uint8_t>> talk;
    std::vector<int32_t> talkHandles;

    size_t Count(int32_t kind)
    {
        size_t n = 0;
        for (const auto& m : messages)
            n += m.kind == kind;
        return n;
    }
};

class HikPluginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Logs in device 127.0.0.1:8000 with the right password; fails the test otherwise.
    int32_t LoginMain(int32_t hostId = 7);

    static PluginApi api;
    static SimApi sim;
    static std::unique_ptr<TempDir> dir;
    static std::string sample;
    HostEvents events;
};

extern const char* const kMainAddress;
constexpr int32_t kMainPort = 8000;
constexpr int32_t kBusyPort = 8001;
constexpr int32_t kStuckPort = 8002; // answers every search with "still searching"
