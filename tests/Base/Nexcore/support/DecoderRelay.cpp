#include "DecoderRelay.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct DecoderState {
    std::mutex mutex;
    std::vector<decoderdouble::Operation> operations;
    std::map<std::string, decoderdouble::Answer> answers;
    std::map<std::string, std::size_t> blockSizes;
};

DecoderState& D()
{
    static DecoderState state;
    return state;
}

std::map<std::string, std::size_t> DefaultSizes()
{
    return {{"SetSplit", 132},        {"Polling", 1267620},        {"DeviceSet", 14080},
            {"DeviceAccount", 912},   {"QueryNode", 21252},        {"QueryMonitorInfo", 205956},
            {"QueryVirtualMatrix", 544772}};
}

std::size_t SceneBlockSize(int subCommand)
{
    switch (subCommand) {
    case 1: return 1288;
    case 2: return 24;
    case 3: return 132;
    case 4: return 35208;
    default: return 0;
    }
}

// Records the call and applies the scripted answer to the block, the text and the output.
int Run(const std::string& name, int handle, std::vector<int64_t> values, const void* block, std::size_t blockSize,
        const char* text, char* writableText, int* out, intptr_t address = 0)
{
    DecoderState& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    decoderdouble::Operation op;
    op.name = name;
    op.handle = handle;
    op.values = std::move(values);
    auto sized = d.blockSizes.find(name);
    if (sized != d.blockSizes.end())
        blockSize = sized->second;
    if (block && blockSize)
        op.block.assign(static_cast<const unsigned char*>(block), static_cast<const unsigned char*>(block) + blockSize);
    if (text)
        op.text.assign(text, strnlen(text, 256));
    op.address = address ? address : reinterpret_cast<intptr_t>(block);
    d.operations.push_back(std::move(op));

    decoderdouble::Answer answer;
    auto found = d.answers.find(name);
    if (found != d.answers.end())
        answer = found->second;
    if (block && !answer.block.empty()) {
        const std::size_t n = blockSize ? std::min(blockSize, answer.block.size()) : answer.block.size();
        std::memcpy(const_cast<void*>(block), answer.block.data(), n);
    }
    char* textOut = writableText ? writableText : const_cast<char*>(text);
    if (textOut && answer.writesText) {
        std::memset(textOut, 0, 256);
        std::memcpy(textOut, answer.text.data(), std::min<std::size_t>(answer.text.size(), 255));
    }
    if (out && answer.writesValue)
        *out = answer.value;
    return answer.result;
}

}  // namespace

namespace decoderdouble {

void Reset()
{
    DecoderState& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.operations.clear();
    d.answers.clear();
    d.blockSizes = DefaultSizes();
}

void SetAnswer(const std::string& name, const Answer& answer)
{
    DecoderState& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.answers[name] = answer;
}

void SetBlockSize(const std::string& name, std::size_t bytes)
{
    DecoderState& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.blockSizes[name] = bytes;
}

std::vector<Operation> Operations()
{
    DecoderState& d = D();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.operations;
}

std::vector<Operation> OperationsNamed(const std::string& name)
{
    std::vector<Operation> named;
    for (Operation& op : Operations()) {
        if (op.name == name)
            named.push_back(std::move(op));
    }
    return named;
}

}  // namespace decoderdouble

int DecoderRelayBase::DecoderQueryScene(int handle, int subCommand, int valueA, int valueB, void* block)
{
    return Run("QueryScene", handle, {subCommand, valueA, valueB}, block, SceneBlockSize(subCommand), nullptr,
               nullptr, nullptr);
}

int DecoderRelayBase::DecoderSetSplit(int handle, int output, void* splitBlock)
{
    return Run("SetSplit", handle, {output}, splitBlock, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecoderPollingControl(int handle, int subCommand, int valueA, int valueB, void* list)
{
    // Only the set and start sub-commands hand over a polling list; the stop passes 0.
    const bool isList = subCommand == 5 || subCommand == 6;
    return Run("Polling", handle, {subCommand, valueA, valueB}, isList ? list : nullptr, 0, nullptr, nullptr,
               nullptr, reinterpret_cast<intptr_t>(list));
}

int DecoderRelayBase::DecodeDeviceSet(int handle, const void* sourceTable)
{
    return Run("DeviceSet", handle, {}, sourceTable, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecodeDeviceAccount(int handle, const void* account)
{
    return Run("DeviceAccount", handle, {}, account, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecoderEnableNode(int handle, intptr_t parameter, int value, int* out)
{
    // The parameter is the buffer of found decoders: a scripted answer block is written into it.
    return Run("EnableNode", handle, {static_cast<int64_t>(parameter), value}, reinterpret_cast<const void*>(parameter),
               0, nullptr, nullptr, out, parameter);
}

int DecoderRelayBase::DecoderModifyNode(int handle, int action, intptr_t parameter, char* text256)
{
    return Run("ModifyNode", handle, {action, static_cast<int64_t>(parameter)}, nullptr, 0, text256, text256,
               nullptr, parameter);
}

int DecoderRelayBase::DecoderQueryNode(int handle, void* block)
{
    return Run("QueryNode", handle, {}, block, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecoderQueryMonitorInfo(int handle, void* block)
{
    return Run("QueryMonitorInfo", handle, {}, block, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecoderBlockCommand(int handle, void* block)
{
    return Run("BlockCommand", handle, {}, block, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecoderTextCommand(int handle, const char* text, int value)
{
    return Run("TextCommand", handle, {value}, nullptr, 0, text, nullptr, nullptr);
}

int DecoderRelayBase::DecoderSetVirtualMatrix(int handle, int value, void* block)
{
    return Run("SetVirtualMatrix", handle, {value}, block, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecoderQueryVirtualMatrix(int handle, int value, void* block)
{
    return Run("QueryVirtualMatrix", handle, {value}, block, 0, nullptr, nullptr, nullptr);
}

int DecoderRelayBase::DecoderWindowControl(int handle, intptr_t parameter, const char* text, int* value)
{
    return Run("WindowControl", handle, {static_cast<int64_t>(parameter), value ? *value : 0}, nullptr, 0, text,
               nullptr, value, parameter);
}

int DecoderRelayBase::DecoderWindowCommand(int handle, intptr_t parameter, const char* text, int value)
{
    return Run("WindowCommand", handle, {static_cast<int64_t>(parameter), value}, nullptr, 0, text, nullptr,
               nullptr, parameter);
}

int DecoderRelayBase::DecoderSetWindowState(int handle, const char* text, int value)
{
    return Run("SetWindowState", handle, {value}, nullptr, 0, text, nullptr, nullptr);
}

int DecoderRelayBase::DecoderPlayChannel(int handle, int mode, int channel, intptr_t parameter, const char* text)
{
    return Run("PlayChannel", handle, {mode, channel, static_cast<int64_t>(parameter)}, nullptr, 0, text, nullptr,
               nullptr, parameter);
}

int DecoderRelayBase::DecoderClearWindows(int handle, int mode, intptr_t parameter, const char* text)
{
    return Run("ClearWindows", handle, {mode, static_cast<int64_t>(parameter)}, nullptr, 0, text, nullptr, nullptr,
               parameter);
}

int DecoderRelayBase::DecoderSendScene(int handle, int mode, int* value, intptr_t parameter, const char* text,
                                       int value2)
{
    return Run("SendScene", handle, {mode, value ? *value : 0, static_cast<int64_t>(parameter), value2}, nullptr, 0,
               text, nullptr, value, parameter);
}
