// Configuration blocks of the simulated qx recorders: the blocks the device file gives a
// recorder (see QxDeviceFile.h), what the configuration calls read and write of them, and the
// login-code and delay controls. Every Set and control call is logged with its payload in hex,
// so a test can compare what reached the device byte by byte.
#include "QxSimState.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace qxsim {

namespace {

// Test controls that hold for all simulated devices together. They have a mutex of their own,
// apart from the SDK's, so a delay can be looked up before the SDK lock is taken, as AwaitAnswer
// does.
struct ConfigControls {
    std::mutex mutex;
    int32_t loginCode = 0;
    // How many more calls of TakeLoginCode get loginCode. At 0 the code is ignored, whatever value
    // it still holds.
    int32_t loginCount = 0;
    // Milliseconds by function name, spelled as __func__ gives it in the timed calls. Only
    // positive delays are kept, because QXSIM_SetDelay erases the entry for anything else.
    std::map<std::string, int32_t> delays;
};

// The function-local static is built once, on the first call, even when several threads race for
// it. Leaking it keeps its mutex usable for threads that still run while the process exits.
ConfigControls& Controls()
{
    static ConfigControls* controls = new ConfigControls(); // never destroyed, like the SDK state
    return *controls;
}

// Builds the key of a numbered block: kind "encode" and number 1 give "encode 1". The device file
// must spell the name with the same single space for the lookup to match.
std::string Name(const char* kind, int32_t number)
{
    return std::string(kind) + " " + std::to_string(number);
}

// The size of one channel's part of a whole-device block, for the commands that have one.
int32_t ChannelSlice(int32_t command)
{
    // Command 3 holds one complete channel block after another.
    if (command == 3)
        return QXNET_CHANNEL_BLOCK_SIZE;
    // The record plan is 32 equal parts, which is why the users of this size refuse channels from
    // 32 up.
    if (command == 5)
        return QXNET_RECORD_PLAN_SIZE / 32;
    // Zero tells the callers that the command cannot be split by channel.
    return 0;
}

// Copies a device block into the caller's block, which it clears first; false when the device
// has no such block.
bool CopyBlock(const Device& device, const std::string& name, void* out, int32_t length)
{
    // The lookup comes before the clearing, so a block the device lacks leaves the caller's memory
    // as it was.
    auto it = device.cfg.blocks.find(name);
    if (it == device.cfg.blocks.end() || !out || length <= 0)
        return false;
    std::memset(out, 0, static_cast<size_t>(length));
    // The smaller size wins: a block of 100 bytes read into 64 is cut to its first 64, and read
    // into 200 it is followed by 100 zeros.
    std::memcpy(out, it->second.data(), std::min(it->second.size(), static_cast<size_t>(length)));
    return true;
}

} // namespace

// Writes two lower-case digits per byte, the upper half first, so the bytes 10 and 255 become
// "0aff". Null data or a length of zero or less gives an empty text.
std::string HexPayload(const void* data, int32_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    if (!data || length <= 0)
        return text;
    const auto* bytes = static_cast<const uint8_t*>(data);
    text.reserve(static_cast<size_t>(length) * 2);
    for (int32_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Returns a copy of the delay, 0 when none is set. The controls lock is released on return, so no
// caller waits with it held.
int32_t FunctionDelay(const char* function)
{
    ConfigControls& controls = Controls();
    std::lock_guard<std::mutex> guard(controls.mutex);
    auto it = controls.delays.find(function);
    return it == controls.delays.end() ? 0 : it->second;
}

void DelayCall(const char* function)
{
    const int32_t delayMs = FunctionDelay(function);
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

// Uses up one of the counted logins: after QXSIM_SetLoginCode(7, 2) two calls return 7 and the
// third returns 0. Testing and counting down under one lock keeps two simultaneous logins from
// taking the same one.
int32_t TakeLoginCode()
{
    ConfigControls& controls = Controls();
    std::lock_guard<std::mutex> guard(controls.mutex);
    if (controls.loginCount <= 0)
        return 0;
    --controls.loginCount;
    return controls.loginCode;
}

// Answers from the whole-device block kept under (command, -1), either complete or one channel's
// slice of it. On false, QXNET_GetDevConfig goes on to the blocks kept per channel and its
// built-in answers.
bool ReadWholeBlock(const Device& device, int32_t command, int32_t channel, void* out, int32_t length,
                    int32_t* returned)
{
    auto it = device.config.find({command, -1});
    if (it == device.config.end() || !out || length <= 0)
        return false;
    const std::vector<uint8_t>& whole = it->second;
    // This happens before the slice is checked, so the buffer may already be zeroed when the
    // result is false.
    std::memset(out, 0, static_cast<size_t>(length));
    if (channel == -1) {
        std::memcpy(out, whole.data(), std::min(whole.size(), static_cast<size_t>(length)));
    } else {
        const int32_t slice = ChannelSlice(command);
        if (slice == 0 || channel < 0 || channel >= 32)
            return false;
        const size_t from = static_cast<size_t>(channel) * static_cast<size_t>(slice);
        // The complete slice must lie inside the block. A whole block set with a shorter length
        // therefore has no answer for its later channels, and nothing is read past its end.
        if (whole.size() < from + static_cast<size_t>(slice))
            return false;
        std::memcpy(out, whole.data() + from, std::min(static_cast<size_t>(slice), static_cast<size_t>(length)));
    }
    // The count is the caller's length, not the bytes copied; what lies past the copied part is
    // zeros.
    if (returned)
        *returned = length;
    return true;
}

// Carries a single channel's write over into the whole block. ReadWholeBlock is asked first on
// reads, so without this step a channel just set would still read back with its old bytes.
void WriteWholeBlock(Device& device, int32_t command, int32_t channel, const uint8_t* bytes, int32_t length)
{
    if (channel == -1)
        return; // the caller keeps the whole block under (command, -1) itself
    auto it = device.config.find({command, -1});
    const int32_t slice = ChannelSlice(command);
    if (it == device.config.end() || slice == 0 || channel < 0 || channel >= 32)
        return;
    const size_t from = static_cast<size_t>(channel) * static_cast<size_t>(slice);
    // A short payload changes only the start of the slice, and a long one is cut at its end so
    // that the next channel's part stays untouched.
    if (it->second.size() >= from + static_cast<size_t>(slice))
        std::memcpy(it->second.data() + from, bytes, std::min(static_cast<size_t>(slice), static_cast<size_t>(length)));
}

// Copies the "config N" blocks into device.config, which the configuration calls read and write
// from then on; the copies in cfg.blocks are not changed by them.
void SeedBlocks(Device& device)
{
    for (const auto& pair : device.cfg.blocks) {
        int32_t command = 0;
        char tail = 0;
        // Exactly one conversion means the name ends after the number: "config 5" matches, while
        // "config 5x" also fills tail, gives 2 and is passed over.
        if (std::sscanf(pair.first.c_str(), "config %d%c", &command, &tail) == 1)
            device.config[{command, -1}] = pair.second;
    }
}

// A block from the device file goes before the built-in version answer, which only recorders have.
// False leaves the kind to the switch in QXNET_QueryDevState.
bool ReadStateBlock(const Device& device, int32_t kind, void* out, int32_t length, int32_t* size)
{
    if (CopyBlock(device, Name("state", kind), out, length)) {
        *size = length;
        return true;
    }
    if (kind != QXNET_STATE_VERSION || device.cfg.kind != DeviceKind::Recorder || !out ||
        length < QXNET_VERSION_STATE_SIZE)
        return false;
    // Version text at 88, build date at 216 (year in the upper half, month, day).
    std::memset(out, 0, static_cast<size_t>(length));
    // The text gets at most 127 characters and its terminator, so it ends at 88 + 128 = 216, just
    // where the date begins.
    std::snprintf(static_cast<char*>(out) + 88, 128, "%s", device.cfg.version.c_str());
    // For 17 May 2023 this gives 0x07E70511: 0x07E7 is the year, 05 the month and 0x11 the day.
    const uint32_t date = (static_cast<uint32_t>(device.cfg.buildYear) << 16) |
                          (static_cast<uint32_t>(device.cfg.buildMonth & 0xFF) << 8) |
                          static_cast<uint32_t>(device.cfg.buildDay & 0xFF);
    std::memcpy(static_cast<uint8_t*>(out) + 216, &date, 4);
    *size = QXNET_VERSION_STATE_SIZE;
    return true;
}

// Takes no length, so out must have room for QXNET_TALK_ABILITY_SIZE bytes. All of them are
// cleared before the "attr" block is copied in.
bool ReadAttributeBlock(const Device& device, void* out)
{
    return CopyBlock(device, "attr", out, QXNET_TALK_ABILITY_SIZE);
}

} // namespace qxsim

using namespace qxsim;

// The call carries no length, so the caller's block must hold QXNET_CHANNEL_INFO_SIZE bytes. The
// unsupported error is set only when the device file gave no "split" block.
QXNET_API QXBOOL QXNET_QueryChannelInfo(int32_t login, void* block)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block)
            return Fail(QXNET_ERR_PARAMETER);
        return CopyBlock(device, "split", block, QXNET_CHANNEL_INFO_SIZE) || Fail(QXNET_ERR_UNSUPPORTED);
    });
}

QXNET_API QXBOOL QXNET_GetVideoInputInfo(int32_t login, void* block)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block)
            return Fail(QXNET_ERR_PARAMETER);
        return CopyBlock(device, "input", block, QXNET_VIDEO_INPUT_SIZE) || Fail(QXNET_ERR_UNSUPPORTED);
    });
}

QXNET_API QXBOOL QXNET_GetDhcpInfo(int32_t login, void* block)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block)
            return Fail(QXNET_ERR_PARAMETER);
        return CopyBlock(device, "dhcp", block, QXNET_DHCP_INFO_SIZE) || Fail(QXNET_ERR_UNSUPPORTED);
    });
}

QXNET_API QXBOOL QXNET_GetChannelEncode(int32_t login, void* block, int32_t stream)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block || (stream != 0 && stream != 1))
            return Fail(QXNET_ERR_PARAMETER);
        return CopyBlock(device, Name("encode", stream), block, QXNET_STREAM_ENCODE_SIZE) ||
               Fail(QXNET_ERR_UNSUPPORTED);
    });
}

QXNET_API QXBOOL QXNET_SetChannelEncode(int32_t login, const void* block, int32_t stream)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!block || (stream != 0 && stream != 1))
            return Fail(QXNET_ERR_PARAMETER);
        const std::string name = Name("encode", stream);
        // Only a stream the device already has can be set. Without this test the operator[] below
        // would create the block, and the device would start to answer reads it should refuse.
        if (!device.cfg.blocks.count(name))
            return Fail(QXNET_ERR_UNSUPPORTED);
        const auto* bytes = static_cast<const uint8_t*>(block);
        // Stored under the key QXNET_GetChannelEncode reads, so the next read returns these bytes.
        device.cfg.blocks[name].assign(bytes, bytes + QXNET_STREAM_ENCODE_SIZE);
        sdk.Record(&device, "SetChannelEncode stream=" + std::to_string(stream) +
                                " payload=" + HexPayload(block, QXNET_STREAM_ENCODE_SIZE));
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetChannelEncodeCaps(int32_t login, void* block, int32_t stream)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block || (stream != 0 && stream != 1))
            return Fail(QXNET_ERR_PARAMETER);
        return CopyBlock(device, Name("caps", stream), block, QXNET_STREAM_CAPS_SIZE) || Fail(QXNET_ERR_UNSUPPORTED);
    });
}

QXNET_API QXBOOL QXNET_QueryChannel(int32_t login, void* block, int32_t channel, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block)
            return Fail(QXNET_ERR_PARAMETER);
        // A channel in range but without a block ends in the same error as one out of range.
        if (channel < 0 || channel >= 64)
            return Fail(QXNET_ERR_CHANNEL);
        return CopyBlock(device, Name("channel", channel), block, QXNET_CHANNEL_STATE_SIZE) ||
               Fail(QXNET_ERR_CHANNEL);
    });
}

QXNET_API void QXSIM_SetLoginCode(int32_t code, int32_t count)
{
    ConfigControls& controls = Controls();
    std::lock_guard<std::mutex> guard(controls.mutex);
    controls.loginCode = code;
    controls.loginCount = count > 0 ? count : 0;
}

// A delay of zero or less removes the entry. For calls that go through AwaitAnswer the value is
// added to the device's own answer delay and counts towards the time-out.
QXNET_API void QXSIM_SetDelay(const char* function, int32_t delayMs)
{
    if (!function)
        return;
    ConfigControls& controls = Controls();
    std::lock_guard<std::mutex> guard(controls.mutex);
    if (delayMs > 0)
        controls.delays[function] = delayMs;
    else
        controls.delays.erase(function);
}

// Returns the block's full size even when less was copied, so a null out is a way to ask for the
// size. An unknown device or block gives -1, while an empty block gives 0.
QXNET_API int32_t QXSIM_GetBlock(const char* address, uint16_t port, const char* name, void* out, int32_t capacity)
{
    if (!name)
        return -1;
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return -1;
    const Device& device = sdk.devices[static_cast<size_t>(index)];
    const std::vector<uint8_t>* block = nullptr;
    int32_t command = 0;
    char tail = 0;
    // Configuration blocks come from device.config, where QXNET_SetDevConfig leaves its changes;
    // other names come from cfg.blocks, where QXNET_SetChannelEncode does.
    if (std::sscanf(name, "config %d%c", &command, &tail) == 1) {
        auto it = device.config.find({command, -1});
        if (it != device.config.end())
            block = &it->second;
    } else {
        auto it = device.cfg.blocks.find(name);
        if (it != device.cfg.blocks.end())
            block = &it->second;
    }
    if (!block)
        return -1;
    // Unlike the SDK's own reads, this does not clear the buffer: bytes past the block keep what
    // they held.
    if (out && capacity > 0)
        std::memcpy(out, block->data(), std::min(block->size(), static_cast<size_t>(capacity)));
    return static_cast<int32_t>(block->size());
}
