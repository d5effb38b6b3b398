// Device state, configuration, PTZ and alarm outputs of the simulated qx devices. Every
// control call is recorded in the call log.
#include "QxSimState.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qxsim {

namespace {

// Copies in the machine's byte order and needs no alignment of the offset. It does not check the
// block's size, so callers test the length first.
void Put32(void* block, size_t offset, int32_t value)
{
    std::memcpy(static_cast<uint8_t*>(block) + offset, &value, 4);
}

// Gives the configured name, or else one counted from 1: channel 0 becomes "Channel 01" and
// channel 11 "Channel 12".
std::string ChannelName(const Device& device, int32_t channel)
{
    auto it = device.cfg.channelNames.find(channel);
    if (it != device.cfg.channelNames.end())
        return it->second;
    char name[32];
    std::snprintf(name, sizeof name, "Channel %02d", channel + 1);
    return name;
}

// A call that timed out returns nothing: its block is the caller's as it was.
QXBOOL NothingReturned(int32_t* returned)
{
    if (returned)
        *returned = 0;
    // The time-out error was already set by AwaitAnswer.
    return 0;
}

} // namespace
} // namespace qxsim

using namespace qxsim;

// The wait comes first and without the SDK lock held, so WithDevice has to look the login up
// afresh afterwards: the device may have gone meanwhile. Then a block from the device file is
// tried, and only after that the built-in answers in the switch.
QXNET_API QXBOOL QXNET_QueryDevState(int32_t login, int32_t kind, void* out, int32_t length, int32_t* returned,
                                     int32_t timeoutMs)
{
    QXSIM_ENTER_TIMED(0);
    // The kind is part of the request's name, so a test can delay "state 1" alone and leave the
    // other states prompt.
    if (!AwaitAnswer(__func__, login, "state " + std::to_string(kind), timeoutMs))
        return NothingReturned(returned);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!out || length <= 0)
            return Fail(QXNET_ERR_PARAMETER);
        // The cases below write only the fields that are not zero and rely on this for the rest.
        // It also means that an unsupported kind or too small a buffer leaves the block cleared.
        std::memset(out, 0, static_cast<size_t>(length));
        int32_t size = 0;
        if (ReadStateBlock(device, kind, out, length, &size)) {
            if (returned)
                *returned = size;
            return true;
        }
        switch (kind) {
        case QXNET_STATE_PROTOCOL:
            // Each case with a fixed layout tests the length before its first write, because Put32
            // has no bounds of its own.
            if (length < 4)
                return Fail(QXNET_ERR_BUFFER_SMALL);
            Put32(out, 0, 5);
            size = 4;
            break;
        case QXNET_STATE_TALK_FORMATS:
            if (length < QXNET_TALK_FORMATS_SIZE)
                return Fail(QXNET_ERR_BUFFER_SMALL);
            // One format: A-law, 8 kHz, 16 bits.
            Put32(out, 0, 1);
            Put32(out, 4, 1);
            Put32(out, 8, 8000);
            Put32(out, 12, 16);
            std::snprintf(static_cast<char*>(out) + 17, 64, "G711A");
            size = QXNET_TALK_FORMATS_SIZE;
            break;
        case QXNET_STATE_DISK:
            if (length < 3076)
                return Fail(QXNET_ERR_BUFFER_SMALL);
            // Other kinds of device keep the zeros and so report no disk. With overcount set, word
            // 0 says 1000 although one entry is filled in, which lets a test see whether the
            // reader trusts the count beyond its buffer.
            if (device.cfg.kind == DeviceKind::Recorder) {
                Put32(out, 0, device.cfg.overcount ? 1000 : 1);
                Put32(out, 4, 2000000);  // capacity MB
                Put32(out, 8, 1500000);  // free MB
                static_cast<uint8_t*>(out)[12] = 0;
            }
            size = 3076;
            break;
        case QXNET_STATE_RECORD:
            // One byte per channel, bounded by both the buffer and the device: 16 channels in a
            // buffer of 32 give 16 ones followed by 16 zeros.
            for (int32_t i = 0; i < length && i < device.cfg.channels; ++i)
                static_cast<uint8_t*>(out)[i] = 1;
            size = length;
            break;
        case QXNET_STATE_RECORD_RANGE:
            if (length < 176)
                return Fail(QXNET_ERR_BUFFER_SMALL);
            // The range runs from the first recording's start to the last one's end, which is
            // right only while the list is in time order. Without recordings both times stay zero.
            if (!device.cfg.recordings.empty()) {
                std::memcpy(out, &device.cfg.recordings.front().start, 24);
                std::memcpy(static_cast<uint8_t*>(out) + 24, &device.cfg.recordings.back().end, 24);
            }
            size = 176;
            break;
        case QXNET_STATE_TYPE_TEXT: {
            // Indexed by the value of DeviceKind, so the order must follow that enum. A new kind
            // needs a text here and in the table of QXNET_SearchDevices.
            static const char* const kinds[] = {"NVR", "IPC", "NVD", "FACE"};
            // The limit counts the terminator: a buffer of 3 bytes receives "NV".
            std::snprintf(static_cast<char*>(out), static_cast<size_t>(std::min(length, 64)), "%s",
                          kinds[static_cast<int>(device.cfg.kind)]);
            size = std::min(length, 64);
            break;
        }
        // The cleared block is the answer: no alarm is active.
        case QXNET_STATE_ALARM:
            size = std::min(length, 104);
            break;
        default:
            return Fail(QXNET_ERR_UNSUPPORTED);
        }
        if (returned)
            *returned = size;
        return true;
    });
}

// Sources are tried in order: the whole-device block, the joined list of all channels for command
// 3, the block stored for exactly this channel, then built-in contents for commands 3 and 1. A
// command none of them knows still succeeds, with a block of zeros.
QXNET_API QXBOOL QXNET_GetDevConfig(int32_t login, int32_t command, int32_t channel, void* out, int32_t length,
                                    int32_t* returned, int32_t timeoutMs)
{
    QXSIM_ENTER_TIMED(0);
    // QXNET_SetDevConfig waits under the same name, so a delay set for "config 3" slows both
    // reading and writing that command.
    if (!AwaitAnswer(__func__, login, "config " + std::to_string(command), timeoutMs))
        return NothingReturned(returned);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!out || length <= 0)
            return Fail(QXNET_ERR_PARAMETER);
        // This finds blocks from the device file and also those stored by QXNET_SetDevConfig with
        // channel -1, as both live under the same key.
        if (ReadWholeBlock(device, command, channel, out, length, returned))
            return true;
        // Needed even after ReadWholeBlock, which returns without clearing anything when the
        // device has no whole block.
        std::memset(out, 0, static_cast<size_t>(length));
        if (command == 3 && channel == -1) {
            // Every channel's block.
            const int32_t count = std::min(device.cfg.channels, length / QXNET_CHANNEL_BLOCK_SIZE);
            // Only complete blocks are written: 16 channels and room for 4 blocks give the first
            // 4, and the returned size says so.
            for (int32_t i = 0; i < count; ++i) {
                // A channel set on its own has an entry here; for the others a block is made that
                // carries just the name, at byte 4.
                auto it = device.config.find({3, i});
                uint8_t* block = static_cast<uint8_t*>(out) + i * QXNET_CHANNEL_BLOCK_SIZE;
                if (it != device.config.end())
                    std::memcpy(block, it->second.data(), QXNET_CHANNEL_BLOCK_SIZE);
                else
                    std::snprintf(reinterpret_cast<char*>(block) + 4, 32, "%s", ChannelName(device, i).c_str());
            }
            if (returned)
                *returned = count * QXNET_CHANNEL_BLOCK_SIZE;
            return true;
        }
        auto it = device.config.find({command, channel});
        if (it != device.config.end()) {
            std::memcpy(out, it->second.data(), std::min(it->second.size(), static_cast<size_t>(length)));
        } else if (command == 3 && length >= QXNET_CHANNEL_BLOCK_SIZE) {
            // Only the made-up name is tied to the device's channel count. A block stored for this
            // channel number was already returned by the branch above.
            if (channel < 0 || channel >= device.cfg.channels)
                return Fail(QXNET_ERR_CHANNEL);
            std::snprintf(static_cast<char*>(out) + 4, 32, "%s", ChannelName(device, channel).c_str());
        } else if (command == 1 && length >= QXNET_DEVICE_BLOCK_SIZE) {
            // The device block tells the channel count at 4 and the kind, as the number of its
            // DeviceKind, at 524.
            Put32(out, 4, device.cfg.channels);
            Put32(out, 8, 4);
            static_cast<uint8_t*>(out)[524] = static_cast<uint8_t>(device.cfg.kind);
        }
        // Reports the full buffer, including the zeros behind a shorter stored block.
        if (returned)
            *returned = length;
        return true;
    });
}

// Keeps a copy of the payload, so the caller's block is free once the call returns. A call that
// timed out stops before the store and the log entry, so the device looks as if the request had
// never reached it.
QXNET_API QXBOOL QXNET_SetDevConfig(int32_t login, int32_t command, int32_t channel, const void* block,
                                    int32_t length, int32_t timeoutMs)
{
    QXSIM_ENTER_TIMED(0);
    if (!AwaitAnswer(__func__, login, "config " + std::to_string(command), timeoutMs))
        return 0;
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!block || length <= 0)
            return Fail(QXNET_ERR_PARAMETER);
        const auto* bytes = static_cast<const uint8_t*>(block);
        // Replaces any earlier entry together with its size, so a shorter payload leaves no
        // remains of the old one.
        device.config[{command, channel}] = std::vector<uint8_t>(bytes, bytes + length);
        // For a single channel this updates the slice in the whole block as well. For channel -1
        // it returns at once, since the entry just stored is the whole block.
        WriteWholeBlock(device, command, channel, bytes, length);
        sdk.Record(&device, "SetDevConfig command=" + std::to_string(command) + " channel=" + std::to_string(channel) +
                                " payload=" + HexPayload(block, length));
        return true;
    });
}

// Reads back what QXNET_IOControl stored in decoderValues, for ports 0 and 1. A port that was
// never set reads as 0.
QXNET_API QXBOOL QXNET_QueryIOState(int32_t login, int32_t, void* out, int32_t length, int32_t* count, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!out || length < 128 || !count)
            return Fail(QXNET_ERR_PARAMETER);
        std::memset(out, 0, static_cast<size_t>(length));
        for (int32_t i = 0; i < 2; ++i) {
            auto it = device.decoderValues.find("io" + std::to_string(i));
            // Only the low 16 bits go out, so a stored 65537 reads as 1. Port 0 is written at byte
            // 2 and port 1 at byte 6.
            const uint16_t value = it == device.decoderValues.end() ? 0 : static_cast<uint16_t>(it->second);
            std::memcpy(static_cast<uint8_t*>(out) + 2 + 4 * i, &value, 2);
        }
        *count = 2;
        return true;
    });
}

QXNET_API QXBOOL QXNET_IOControl(int32_t login, int32_t kind, const void* block, int32_t length, int32_t timeoutMs)
{
    QXSIM_ENTER_TIMED(0);
    if (!AwaitAnswer(__func__, login, "control " + std::to_string(kind), timeoutMs))
        return 0;
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        // Twelve bytes cover what is read below, the port at 4 and the value at 8, and also the
        // part of the block that is logged.
        if (!block || length < 12)
            return Fail(QXNET_ERR_PARAMETER);
        int32_t port, value;
        std::memcpy(&port, static_cast<const uint8_t*>(block) + 4, 4);
        std::memcpy(&value, static_cast<const uint8_t*>(block) + 8, 4);
        // The key must stay the same as the one QXNET_QueryIOState builds. The kind is logged but
        // plays no part in what is stored.
        device.decoderValues["io" + std::to_string(port)] = value;
        sdk.Record(&device, "IOControl kind=" + std::to_string(kind) + " port=" + std::to_string(port) +
                                " value=" + std::to_string(value) + " payload=" + HexPayload(block, 12));
        return true;
    });
}

// Leaves just a log entry: the login, the configuration and the clock offset are not touched here.
QXNET_API QXBOOL QXNET_RebootDev(int32_t login)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [](Sdk& sdk, Device& device) {
        sdk.Record(&device, "RebootDev");
        return true;
    });
}

QXNET_API QXBOOL QXNET_MakeKeyFrame(int32_t login, int32_t channel, int32_t stream)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        sdk.Record(&device, "MakeKeyFrame channel=" + std::to_string(channel) + " stream=" + std::to_string(stream));
        return true;
    });
}

// The device clock is the host's time plus an offset, so it keeps running after it has been set.
QXNET_API QXBOOL QXNET_QueryDeviceTime(int32_t login, QXNET_Time* out, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        *out = FromEpoch(NowSeconds() + device.clockOffset);
        return true;
    });
}

QXNET_API QXBOOL QXNET_SetupDeviceTime(int32_t login, const QXNET_Time* time)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        // A null time becomes -1 and shares the error path of a time that ToEpoch turns into a
        // negative number.
        const int64_t seconds = time ? ToEpoch(*time) : -1;
        if (seconds < 0)
            return Fail(QXNET_ERR_PARAMETER);
        // Keeps the difference and not the time itself: set to 1600 when the host is at 1000, the
        // offset is 600, and ten seconds later the device answers 1610.
        device.clockOffset = seconds - NowSeconds();
        sdk.Record(&device, "SetupDeviceTime");
        return true;
    });
}

// The query's type and page are written to the call log for the test to compare, but they do not
// select entries: the answer is the same fixed log, cut to the buffer.
QXNET_API QXBOOL QXNET_QueryLog(int32_t login, const void* query, void* out, int32_t length, int32_t* count, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!query || !out || !count)
            return Fail(QXNET_ERR_PARAMETER);
        // The query: type at 0, start and end times at 4 and 28, the page's first entry at 52
        // and one past its last at 56.
        int32_t type, first, last;
        std::memcpy(&type, static_cast<const uint8_t*>(query), 4);
        std::memcpy(&first, static_cast<const uint8_t*>(query) + 52, 4);
        std::memcpy(&last, static_cast<const uint8_t*>(query) + 56, 4);
        sdk.Record(&device, "QueryLog type=" + std::to_string(type) + " from=" + std::to_string(first) +
                                " to=" + std::to_string(last));
        // The simulated devices keep a short fixed log: one login, one motion start.
        static const int32_t types[] = {773, 768};
        // Counts whole entries only, so a buffer smaller than one entry succeeds with a count of
        // 0.
        const int32_t capacity = length / QXNET_LOG_ENTRY_SIZE;
        int32_t n = 0;
        // This type hides the query's type of the same name; the entry gets the one from the
        // table.
        for (int32_t type : types) {
            if (n >= capacity)
                break;
            uint8_t* entry = static_cast<uint8_t*>(out) + n * QXNET_LOG_ENTRY_SIZE;
            std::memset(entry, 0, QXNET_LOG_ENTRY_SIZE);
            Put32(entry, 0, type);
            // A packed time: from the top, 6 bits of year, 4 of month, 5 of day, 5 of hour, 6 of
            // minute and 6 of second. The numbers read as year 24, month 5, day 6, 07:08:09.
            // Unsigned parts keep the shifts well defined.
            Put32(entry, 4, static_cast<int32_t>((24u << 26) | (5u << 22) | (6u << 17) | (7u << 12) | (8u << 6) | 9u));
            ++n;
        }
        *count = n;
        return true;
    });
}

// There is no length parameter, so the caller's table must have QXNET_USER_TABLE_SIZE bytes.
QXNET_API QXBOOL QXNET_QueryUserInfo(int32_t login, void* table, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!table)
            return Fail(QXNET_ERR_PARAMETER);
        std::memset(table, 0, QXNET_USER_TABLE_SIZE);
        // One record fewer than the division gives leaves room for the count word in front. With a
        // table of 100 bytes and records of 10, at most 9 are copied and they end at 4 + 90 = 94.
        // Users beyond that are left out.
        const size_t count = std::min<size_t>(device.users.size(), QXNET_USER_TABLE_SIZE / QXNET_USER_RECORD_SIZE - 1);
        // Word 0 the number of users, then the records.
        Put32(table, 0, static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i)
            std::memcpy(static_cast<uint8_t*>(table) + 4 + i * QXNET_USER_RECORD_SIZE, device.users[i].data(),
                        QXNET_USER_RECORD_SIZE);
        return true;
    });
}

// Operation 3 appends the record; the others replace the user that has the same name, and fail
// when there is none. The record is taken as QXNET_USER_RECORD_SIZE bytes, with the rights at 4
// and the name at 8.
QXNET_API QXBOOL QXNET_OperateUserInfo(int32_t login, int32_t operation, const void* record, const void*, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!record)
            return Fail(QXNET_ERR_PARAMETER);
        const auto* bytes = static_cast<const uint8_t*>(record);
        std::vector<uint8_t> copy(bytes, bytes + QXNET_USER_RECORD_SIZE);
        // The 33rd byte stays zero, so a name that fills all 32 bytes still ends when it is
        // logged.
        char name[33] = {};
        std::memcpy(name, bytes + 8, 32);
        int32_t rights;
        std::memcpy(&rights, bytes + 4, 4);
        if (operation == 3) {
            device.users.push_back(copy);
        } else {
            bool found = false;
            // The loop goes on after a match, so if several users share the name, each of them is
            // replaced.
            for (auto& user : device.users)
                if (std::strncmp(reinterpret_cast<const char*>(user.data()) + 8, name, 32) == 0) {
                    user = copy;
                    found = true;
                }
            if (!found)
                return Fail(QXNET_ERR_NOT_FOUND);
        }
        sdk.Record(&device, "OperateUserInfo operation=" + std::to_string(operation) + " user=" + name +
                                " rights=" + std::to_string(rights));
        return true;
    });
}

// The answer is made from the name alone and nothing set before shows in it: "Encode" gives
// {"Encode":{}}, which is 13 characters. The returned count leaves out the terminator.
QXNET_API QXBOOL QXNET_GetNewDevConfig(int32_t login, const char* name, char* out, int32_t length, int32_t* returned,
                                       int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device&) {
        if (!name || !out || length <= 0)
            return Fail(QXNET_ERR_PARAMETER);
        const int written = std::snprintf(out, static_cast<size_t>(length), "{\"%s\":{}}", name);
        if (returned)
            *returned = written;
        return true;
    });
}

// The text is neither parsed nor kept. The log gets its length, and the caller is told that no
// restart is needed and no error was found.
QXNET_API QXBOOL QXNET_SetNewDevConfig(int32_t login, const char* text, int32_t length, int32_t* restart,
                                       int32_t* error, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!text || length < 0)
            return Fail(QXNET_ERR_PARAMETER);
        if (restart)
            *restart = 0;
        if (error)
            *error = 0;
        sdk.Record(&device, "SetNewDevConfig length=" + std::to_string(length));
        return true;
    });
}

// The block is opaque bytes of a fixed size, which the caller must have room for. It holds what
// QXNET_SetNvrConfig stored last, or the device's initial contents.
QXNET_API int32_t QXNET_GetNvrConfig(int32_t login, void* block)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block)
            return Fail(QXNET_ERR_PARAMETER);
        std::memcpy(block, device.nvrConfig.data(), QXNET_NVR_CONFIG_SIZE);
        return true;
    });
}

QXNET_API int32_t QXNET_SetNvrConfig(int32_t login, const void* block)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!block)
            return Fail(QXNET_ERR_PARAMETER);
        std::memcpy(device.nvrConfig.data(), block, QXNET_NVR_CONFIG_SIZE);
        sdk.Record(&device, "SetNvrConfig");
        return true;
    });
}

// A search needs no login, so it cannot go through WithDevice: it takes the SDK lock and reports
// success itself. It lists the devices in the order the SDK keeps them.
QXNET_API QXBOOL QXNET_SearchDevices(void* out, int32_t length, int32_t* returned, int32_t, int32_t)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!out || !returned)
        return Fail(QXNET_ERR_PARAMETER);
    std::memset(out, 0, static_cast<size_t>(length));
    // Devices that do not fit as whole entries are left out without an error, and the returned
    // size covers only those written.
    const int32_t capacity = length / QXNET_SEARCH_ENTRY_SIZE;
    int32_t n = 0;
    for (const Device& device : sdk.devices) {
        if (n >= capacity)
            break;
        uint8_t* entry = static_cast<uint8_t*>(out) + n * QXNET_SEARCH_ENTRY_SIZE;
        // Sixteen bytes hold the longest dotted IPv4 address, 15 characters, and its terminator. A
        // longer text is cut, so it cannot run into the port at 16.
        std::snprintf(reinterpret_cast<char*>(entry), 16, "%s", device.cfg.address.c_str());
        Put32(entry, 16, device.cfg.port);
        std::snprintf(reinterpret_cast<char*>(entry) + 56, 40, "%s", device.cfg.serial.c_str());
        // The type text a LAN search shows: decoders call themselves "NVD".
        static const char* const kTypes[] = {"NVR", "IPC", "NVD", "FACE"};
        std::snprintf(reinterpret_cast<char*>(entry) + 96, 8, "%s", kTypes[static_cast<int>(device.cfg.kind)]);
        ++n;
    }
    *returned = n * QXNET_SEARCH_ENTRY_SIZE;
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_GetDVRIPByResolveSvr(const char*, uint16_t, const char*, uint16_t, const char*, uint16_t,
                                            char*)
{
    QXSIM_ENTER(0);
    return Fail(QXNET_ERR_UNSUPPORTED); // no resolve server is simulated
}

// Only logs the address, which is read from byte 4 of the record; the device's own address stays
// as it is.
QXNET_API QXBOOL QXNET_SetRedirect(int32_t login, const void* record)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!record)
            return Fail(QXNET_ERR_PARAMETER);
        // One byte more than is copied, and zeroed, so an address without a terminator still ends.
        char address[256] = {};
        std::memcpy(address, static_cast<const uint8_t*>(record) + 4, 255);
        sdk.Record(&device, std::string("SetRedirect address=") + address);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetChannelNames(int32_t login, void* block)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!block)
            return Fail(QXNET_ERR_PARAMETER);
        std::memset(block, 0, QXNET_CHANNEL_NAMES_SIZE);
        // The names start at 136 and take 64 bytes each. The second condition stops before a name
        // that would end past the block, whatever the device's channel count.
        for (int32_t i = 0; i < device.cfg.channels && 136 + 64 * (i + 1) <= QXNET_CHANNEL_NAMES_SIZE; ++i) {
            auto it = device.config.find({3, i});
            // A channel block set through QXNET_SetDevConfig goes before the configured name, so a
            // rename shows up here. Its name is at byte 4, and the limit of 31 ends one that has
            // no terminator.
            const std::string name = it != device.config.end()
                                         ? std::string(reinterpret_cast<const char*>(it->second.data()) + 4,
                                                       strnlen(reinterpret_cast<const char*>(it->second.data()) + 4, 31))
                                         : ChannelName(device, i);
            std::snprintf(static_cast<char*>(block) + 136 + 64 * i, 64, "%s", name.c_str());
        }
        return true;
    });
}

// Names are packed at 32 bytes each and come from ChannelName alone, so blocks stored under
// command 3 do not change them.
QXNET_API QXBOOL QXNET_QueryChannelName(int32_t login, char* out, int32_t length, int32_t* returned, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!out || length < 32)
            return Fail(QXNET_ERR_PARAMETER);
        std::memset(out, 0, static_cast<size_t>(length));
        // Stops at the last name that fits completely: a buffer of 100 bytes takes three, which
        // end at 96.
        for (int32_t i = 0; i < device.cfg.channels && 32 * (i + 1) <= length; ++i)
            std::snprintf(out + 32 * i, 32, "%s", ChannelName(device, i).c_str());
        if (returned)
            *returned = 32 * device.cfg.channels;
        return true;
    });
}

// The same fixed answer for whatever channel is asked. The device is not consulted, but the login
// still has to be a valid one, and either pointer may be null.
QXNET_API QXBOOL QXNET_GetChannelPreviewCfg(int32_t login, int32_t, int32_t* value, int32_t* length)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device&) {
        if (value)
            *value = 1;
        if (length)
            *length = 4;
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDevPreviewCfg(int32_t login, int32_t* value)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device&) {
        if (value)
            *value = 0;
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetJsonConfig(int32_t login, int32_t, int32_t, int32_t, char* out, int32_t length,
                                     int32_t* returned, int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device& device) {
        if (!out || length <= 0)
            return Fail(QXNET_ERR_PARAMETER);
        // Equal sizes are refused as well, because the terminator needs a byte: a text of 10
        // characters needs a length of at least 11.
        if (static_cast<int32_t>(device.json.size()) >= length)
            return Fail(QXNET_ERR_BUFFER_SMALL);
        std::memcpy(out, device.json.c_str(), device.json.size() + 1);
        // The count leaves out the terminator that was copied.
        if (returned)
            *returned = static_cast<int32_t>(device.json.size());
        return true;
    });
}

// Replaces the one text that QXNET_GetJsonConfig returns. The command and channel numbers are not
// used, so settings for different channels share it.
QXNET_API QXBOOL QXNET_SetJsonConfig(int32_t login, int32_t, int32_t, int32_t, const char* text, int32_t length,
                                     int32_t)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (!text || length < 0)
            return Fail(QXNET_ERR_PARAMETER);
        // Ends at the first zero byte or at the given length, so the text may come without a
        // terminator. A length of 0 empties the stored text.
        device.json.assign(text, strnlen(text, static_cast<size_t>(length)));
        sdk.Record(&device, "SetJsonConfig " + device.json);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetOverlayObjects(int32_t login, int32_t, void* out, int32_t max, int32_t* returned)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk&, Device&) {
        if (!out || max <= 0 || !returned)
            return Fail(QXNET_ERR_PARAMETER);
        // The caller's array must have room for max entries of 2064 bytes, as all of it is cleared
        // although one object is returned.
        std::memset(out, 0, static_cast<size_t>(max) * 2064);
        // One tracked object: a box of four points.
        Put32(out, 0, 200);
        static_cast<uint8_t*>(out)[4] = 1;
        Put32(out, 8, 4);
        // The low bit of i picks x and the high bit y, giving (0,0), (100,0), (0,100) and
        // (100,100). The corners thus come row by row, not around the outline.
        for (int32_t i = 0; i < 4; ++i) {
            Put32(out, 12 + 8 * i, 100 * (i & 1));
            Put32(out, 16 + 8 * i, 100 * (i >> 1));
        }
        *returned = 1;
        return true;
    });
}

// Moves nothing: the arguments go to the call log in full, where a test can compare them. Only a
// negative command is refused.
QXNET_API QXBOOL QXNET_YWPTZControlEx(int32_t login, int32_t channel, int32_t command, int32_t p1, int32_t p2,
                                      int32_t p3, uint8_t stop)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        if (command < 0)
            return Fail(QXNET_ERR_PARAMETER);
        sdk.Record(&device, "PTZ channel=" + std::to_string(channel) + " command=" + std::to_string(command) +
                                " p1=" + std::to_string(p1) + " p2=" + std::to_string(p2) + " p3=" + std::to_string(p3) +
                                " stop=" + std::to_string(stop));
        return true;
    });
}

QXNET_API QXBOOL QXNET_LinkPTZControl(int32_t login, int32_t channel, int32_t command, const void*)
{
    QXSIM_ENTER(0);
    return WithDevice(login, [&](Sdk& sdk, Device& device) {
        sdk.Record(&device, "LinkPTZ channel=" + std::to_string(channel) + " command=" + std::to_string(command));
        return true;
    });
}

// Takes the SDK lock itself, looks the picture up while it is held, and leaves the callback to the
// event queue. The result only says that the request was accepted; the picture arrives through fn.
QXNET_API QXBOOL QXNET_DownloadAlarmPicture(int32_t login, const void* request, QXNET_AlarmPictureFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (!request || !fn)
        return Fail(QXNET_ERR_PARAMETER);
    // The name field at 128 may fill all its 128 bytes, and the extra zero byte ends it then.
    char name[129] = {};
    std::memcpy(name, static_cast<const uint8_t*>(request) + 128, 128);
    sdk.Record(device, std::string("DownloadAlarmPicture name=") + name);
    // A face record's capture comes back under the record's id and channel; any other name
    // gets a small JPEG-like block the test can recognise.
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 'q', 'x', 0xFF, 0xD9});
    std::string pictureName = name;
    int32_t channel = 0;
    const auto capture = device->faces.captures.find(name);
    if (capture != device->faces.captures.end()) {
        *bytes = capture->second;
        // Finds the first face record that refers to this capture, to learn its id and channel. If
        // none does, the capture still goes out, under the requested name and channel 0.
        for (const auto& record : device->faces.history)
            if (strncmp(reinterpret_cast<const char*>(record.data() + QXNET_FACE_RECORD_CAPTURE_REF), name, 128) == 0) {
                // The id is the record's first 32 bytes and may fill them without a terminator,
                // hence the bounded length.
                pictureName.assign(reinterpret_cast<const char*>(record.data()), strnlen(reinterpret_cast<const char*>(record.data()), 32));
                std::memcpy(&channel, record.data() + QXNET_FACE_RECORD_CHANNEL, 4);
                break;
            }
    }
    // Everything is captured by value and the picture through a shared pointer, so the event
    // depends neither on the request block nor on this call's variables.
    sdk.events.Post([login, fn, user, bytes, pictureName, channel] {
        // Data pointer, length, a reserved word, the channel, the picture's name.
        uint8_t record[QXNET_ALARM_PICTURE_SIZE] = {};
        const uint8_t* data = bytes->data();
        // Stores the pointer itself, not the picture. The bytes belong to the queued event, so the
        // receiver has to copy them during the callback if it wants to keep them.
        std::memcpy(record, &data, sizeof data);
        Put32(record, 8, static_cast<int32_t>(bytes->size()));
        Put32(record, 16, channel);
        std::snprintf(reinterpret_cast<char*>(record) + 20, 256, "%s", pictureName.c_str());
        fn(login, record, user);
    });
    Succeed();
    return 1;
}
