// The decoder side of the scripted transport: every decoder operation is recorded with its
// handle, its numbers, a copy of the block it was handed and its text; answers (result, bytes
// written into the block, a text, an output value) are scripted per operation. The scripted
// transport derives from DecoderRelayBase.
#pragma once

#include "FaceServerRelay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace decoderdouble {

struct Operation {
    std::string name;             // the operation without its "Decoder" prefix: "QueryScene", "SetSplit", ...
    int handle = 0;
    std::vector<int64_t> values;  // the numeric arguments after the handle, in order
    std::vector<unsigned char> block;  // the block as it arrived (size from the table or SetBlockSize)
    std::string text;             // the text as it arrived
    intptr_t address = 0;         // the block or parameter address as it arrived
};

struct Answer {
    int result = 0;
    std::vector<unsigned char> block;  // written into the block from byte 0
    bool writesText = false;
    std::string text;                  // written into the 256-byte text (modify, window texts)
    bool writesValue = false;
    int value = 0;                     // written into the int output
};

void Reset();
void SetAnswer(const std::string& name, const Answer& answer);
// Bytes copied from a block argument of the operation (a decoder block has no size of its own).
void SetBlockSize(const std::string& name, std::size_t bytes);
std::vector<Operation> Operations();
std::vector<Operation> OperationsNamed(const std::string& name);

}  // namespace decoderdouble

class DecoderRelayBase : public FaceServerRelayBase {
public:
    int DecoderQueryScene(int handle, int subCommand, int valueA, int valueB, void* block) override;
    int DecoderSetSplit(int handle, int output, void* splitBlock) override;
    int DecoderPollingControl(int handle, int subCommand, int valueA, int valueB, void* list) override;
    int DecodeDeviceSet(int handle, const void* sourceTable) override;
    int DecodeDeviceAccount(int handle, const void* account) override;
    int DecoderEnableNode(int handle, intptr_t parameter, int value, int* out) override;
    int DecoderModifyNode(int handle, int action, intptr_t parameter, char* text256) override;
    int DecoderQueryNode(int handle, void* block) override;
    int DecoderQueryMonitorInfo(int handle, void* block) override;
    int DecoderBlockCommand(int handle, void* block) override;
    int DecoderTextCommand(int handle, const char* text, int value) override;
    int DecoderSetVirtualMatrix(int handle, int value, void* block) override;
    int DecoderQueryVirtualMatrix(int handle, int value, void* block) override;
    int DecoderWindowControl(int handle, intptr_t parameter, const char* text, int* value) override;
    int DecoderWindowCommand(int handle, intptr_t parameter, const char* text, int value) override;
    int DecoderSetWindowState(int handle, const char* text, int value) override;
    int DecoderPlayChannel(int handle, int mode, int channel, intptr_t parameter, const char* text) override;
    int DecoderClearWindows(int handle, int mode, intptr_t parameter, const char* text) override;
    int DecoderSendScene(int handle, int mode, int* value, intptr_t parameter, const char* text,
                         int value2) override;
};
