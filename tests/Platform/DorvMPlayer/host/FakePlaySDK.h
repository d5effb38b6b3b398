// A player plug-in stand-in for the player manager's tests: the PlaySDK_ exports record what
// the host asks, and a few extra exports let a test read that record and play the library's
// part (draw a picture, end a file). Built three times, as hikplayer, qxplayer and dhplayer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FakePort {
    int32_t port = -1;
    bool released = false;
    int32_t openMode = -1;
    int32_t bufferSize = -1;
    int32_t displayBuffers = -1;
    bool streamOpen = false;
    std::string file;
    bool playing = false;
    uintptr_t window = 0;
    bool sound = false;
    int32_t volume = -1;
    std::vector<int32_t> colour;
    std::vector<std::pair<int32_t, int32_t>> overlays;
    std::vector<std::vector<uint8_t>> inputs;
    std::vector<std::string> calls;
};

struct FakeLog {
    std::vector<FakePort> ports;
    int violations = 0;  // a port released or closed while it was being fed
};

extern "C" {
// A copy of the plug-in's record.
__attribute__((visibility("default"))) void FakePlaySDK_Read(FakeLog* out);
__attribute__((visibility("default"))) void FakePlaySDK_Reset();
// Bytes and blocks fed to all ports (benchmark builds).
__attribute__((visibility("default"))) void FakePlaySDK_Counts(uint64_t* bytes, uint64_t* blocks);
// The different block addresses fed since the last call, and forgets them.
__attribute__((visibility("default"))) int FakePlaySDK_TakeDistinctBlocks();
// Every InputData takes this long.
__attribute__((visibility("default"))) void FakePlaySDK_SetInputDelay(int milliseconds);
// While held (1), every InputData waits inside the plug-in until let go (0).
__attribute__((visibility("default"))) void FakePlaySDK_HoldInputs(int hold);
// InputData calls inside the plug-in now.
__attribute__((visibility("default"))) int FakePlaySDK_FeedsInside();
// Runs the port's draw hook once, on the calling thread, as the library's render thread would.
__attribute__((visibility("default"))) int FakePlaySDK_Draw(int32_t port, uintptr_t drawingContext);
// Runs the file-end (end = 1) or file-index (end = 0) callback of the port.
__attribute__((visibility("default"))) int FakePlaySDK_FileEvent(int32_t port, int end);
}
