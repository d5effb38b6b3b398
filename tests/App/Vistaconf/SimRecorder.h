// A simulated qx recorder for the console's tests: its blocks are random bytes with the
// fields the console reads set to known values, written to a device file the SDK stand-in
// loads.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class QApplication;

namespace vistaconf_test {

constexpr const char* kAddress = "127.0.0.1";
constexpr uint16_t kPort = 37790;
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "s3cret-Pw";

struct SimRecorder {
    QTemporaryDir dir;
    std::map<std::string, std::vector<uint8_t>> blocks;
    // More lines of the device's section of the device file (answer delays and such).
    std::string lines;

    SimRecorder();
    // Writes the blocks and the device file and loads it into the SDK stand-in.
    void Load();
    static void PutText(std::vector<uint8_t>& block, size_t offset, size_t field, const char* text);
    static void Put32(std::vector<uint8_t>& block, size_t offset, int32_t value);
};

// The payload of the last call-log line that starts with the prefix (after the device), as bytes.
std::vector<uint8_t> LastPayload(const std::string& prefix);
std::string CallLog();
// Processes events until pred holds or 60 s passed (the console's cycle ticks every second).
bool WaitUntil(const std::function<bool()>& pred);

// Answers the next modal message boxes: records their texts and presses the given button
// code (or closes them) while it lives.
class BoxAnswerer {
public:
    explicit BoxAnswerer(int button);
    ~BoxAnswerer();
    std::vector<QString> texts() const;

private:
    struct State;
    State* state_;
};

int RunTests(int argc, char** argv);

} // namespace vistaconf_test
