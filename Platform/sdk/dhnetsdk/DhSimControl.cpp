// Device state, configuration, clock, I/O, log, PTZ and maintenance calls of the simulated
// dh devices. Configuration blocks live per (command, channel) and start zero-filled with the
// channel title at its place.
#include "DhSimState.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace dhsim {
namespace {

void Put32(uint8_t* p, int32_t v)
{
    std::memcpy(p, &v, 4);
}

std::vector<uint8_t>& ConfigBlock(Device& device, uint32_t command, int32_t channel, uint32_t size)
{
    auto& block = device.config[{command, channel}];
    if (block.size() < size) {
        block.resize(size, 0);
        if (command == 3) {
            auto it = device.cfg.titles.find(channel);
            const std::string title = it == device.cfg.titles.end() ? "Channel " + std::to_string(channel + 1) : it->second;
            std::memcpy(block.data() + 4, title.data(), std::min<size_t>(31, title.size()));
        }
    }
    return block;
}

// Runs `body` on the login's device under the SDK lock; 0 with the error set when the login
// is unknown or the device offline.
template <typename Body>
int32_t WithDevice(int32_t login, const std::string& line, Body body)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- " + line);
    Device* device = sdk.DeviceOf(login);
    if (!device)
        return 0;
    return body(*device);
}

} // namespace
} // namespace dhsim

using namespace dhsim;

extern "C" {

DHNET_API int32_t DHNET_QueryDevState(int32_t login, int32_t type, void* buffer, int32_t size, int32_t* returned,
                                      int32_t)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_QueryDevState " + std::to_string(login) + " type " + std::to_string(type),
                      [&](Device& device) -> int32_t {
        if (!buffer || size <= 0 || !returned)
            return Fail(DHNET_ERR_PARAM);
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, static_cast<size_t>(size));
        int32_t length = 0;
        switch (type) {
        case 1: // alarm state: 56 bytes
            length = 56;
            break;
        case 3: // recording state: one byte a channel
            length = std::min(size, device.cfg.channels);
            break;
        case 4: { // disks: count and 64 entries of 48 bytes
            length = 3076;
            if (size < length)
                return Fail(DHNET_ERR_PARAM);
            Put32(out, device.cfg.disks);
            for (int32_t i = 0; i < device.cfg.disks && i < 64; ++i) {
                Put32(out + 4 + i * 48, 1000000);
                Put32(out + 8 + i * 48, 500000);
                Put32(out + 12 + i * 48, 0);
            }
            break;
        }
        case 8: // protocol version
            length = 4;
            Put32(out, 5);
            break;
        case 9: { // talk formats: count and entries of 76 bytes
            length = 4 + 64 * DHNET_TALK_FORMAT_SIZE;
            if (size < length)
                return Fail(DHNET_ERR_PARAM);
            const int32_t n = static_cast<int32_t>(std::min<size_t>(64, device.cfg.talkFormats.size()));
            Put32(out, n);
            for (int32_t i = 0; i < n; ++i) {
                uint8_t* entry = out + 4 + i * DHNET_TALK_FORMAT_SIZE;
                Put32(entry, device.cfg.talkFormats[static_cast<size_t>(i)]);
                Put32(entry + 4, 8000);
                Put32(entry + 8, 16);
            }
            break;
        }
        case 22: // the first and last recorded times
            length = 176;
            if (!device.cfg.recordings.empty()) {
                const DHNET_Time first = FromEpoch(device.cfg.recordings.front().start);
                const DHNET_Time last = FromEpoch(device.cfg.recordings.back().end);
                std::memcpy(out, &first, 24);
                std::memcpy(out + 24, &last, 24);
            }
            break;
        default:
            return Fail(DHNET_ERR_NOT_SUPPORTED);
        }
        if (length > size)
            return Fail(DHNET_ERR_PARAM);
        *returned = length;
        Succeed();
        return 1;
    });
}

DHNET_API int32_t CLIENT_DHPTZControlEx(int32_t login, int32_t channel, int32_t code, int32_t p1, int32_t p2,
                                       int32_t p3, uint8_t stop)
{
    DHSIM_ENTER(0);
    char line[160];
    std::snprintf(line, sizeof line, "CLIENT_DHPTZControlEx %d channel %d code %d %d %d %d stop %u", login, channel,
                  code, p1, p2, p3, stop);
    return WithDevice(login, line, [&](Device& device) -> int32_t {
        if (channel < 0 || channel >= device.cfg.channels || code < 0)
            return Fail(DHNET_ERR_PARAM);
        return 1;
    });
}

DHNET_API int32_t DHNET_GetDevConfig(int32_t login, uint32_t command, int32_t channel, void* buffer, uint32_t size,
                                     uint32_t* returned, int32_t)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_GetDevConfig " + std::to_string(login) + " command " + std::to_string(command) +
                                 " channel " + std::to_string(channel),
                      [&](Device& device) -> int32_t {
        if (!buffer || !returned)
            return Fail(DHNET_ERR_PARAM);
        auto* out = static_cast<uint8_t*>(buffer);
        if (command == 3 && channel == -1) {
            // Every channel's 340-byte block.
            const uint32_t n = std::min<uint32_t>(size / 340, static_cast<uint32_t>(device.cfg.channels));
            for (uint32_t i = 0; i < n; ++i)
                std::memcpy(out + i * 340, ConfigBlock(device, 3, static_cast<int32_t>(i), 340).data(), 340);
            *returned = n * 340;
            return 1;
        }
        if (channel < -1 || channel >= device.cfg.channels)
            return Fail(DHNET_ERR_PARAM);
        const std::vector<uint8_t>& block = ConfigBlock(device, command, channel, size);
        std::memcpy(out, block.data(), size);
        *returned = size;
        return 1;
    });
}

DHNET_API int32_t DHNET_SetDevConfig(int32_t login, uint32_t command, int32_t channel, const void* buffer,
                                     uint32_t size, int32_t)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_SetDevConfig " + std::to_string(login) + " command " + std::to_string(command) +
                                 " channel " + std::to_string(channel) + " size " + std::to_string(size),
                      [&](Device& device) -> int32_t {
        if (!buffer || size == 0 || channel < -1 || channel >= device.cfg.channels)
            return Fail(DHNET_ERR_PARAM);
        auto& block = device.config[{command, channel}];
        block.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
        if (command == 3 && size >= 36) {
            const char* name = reinterpret_cast<const char*>(block.data() + 4);
            device.cfg.titles[channel] = std::string(name, strnlen(name, 32));
        }
        return 1;
    });
}

DHNET_API int32_t DHNET_GetNewDevConfig(int32_t login, const char* name, int32_t channel, char* buffer, uint32_t size,
                                        int32_t* error, int32_t)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_GetNewDevConfig " + std::to_string(login) + " " + (name ? name : "") +
                                 " channel " + std::to_string(channel),
                      [&](Device& device) -> int32_t {
        if (error)
            *error = 0;
        if (!name || !buffer || size == 0 || std::strcmp(name, "ChannelTitle") != 0 || channel < 0 ||
            channel >= device.cfg.channels)
            return Fail(DHNET_ERR_PARAM);
        auto it = device.cfg.titles.find(channel);
        const std::string title = it == device.cfg.titles.end() ? "Channel " + std::to_string(channel + 1) : it->second;
        // The configuration text: one "table.ChannelTitle[N].Name=..." line.
        std::snprintf(buffer, size, "table.ChannelTitle[%d].Name=%s\r\n", channel, title.c_str());
        return 1;
    });
}

DHNET_API int32_t DHNET_QueryDeviceTime(int32_t login, DHNET_Time* time, int32_t)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_QueryDeviceTime " + std::to_string(login), [&](Device& device) -> int32_t {
        if (!time)
            return Fail(DHNET_ERR_PARAM);
        *time = FromEpoch(static_cast<int64_t>(std::time(nullptr)) + device.clockOffset);
        return 1;
    });
}

DHNET_API int32_t DHNET_SetupDeviceTime(int32_t login, const DHNET_Time* time)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_SetupDeviceTime " + std::to_string(login), [&](Device& device) -> int32_t {
        const int64_t seconds = time ? ToEpoch(*time) : -1;
        if (seconds < 0)
            return Fail(DHNET_ERR_PARAM);
        device.clockOffset = seconds - static_cast<int64_t>(std::time(nullptr));
        return 1;
    });
}

DHNET_API int32_t DHNET_QueryIOState(int32_t login, int32_t kind, void* buffer, int32_t size, int32_t* returned,
                                     int32_t)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_QueryIOState " + std::to_string(login) + " kind " + std::to_string(kind),
                      [&](Device& device) -> int32_t {
        if (!buffer || !returned || size < 4)
            return Fail(DHNET_ERR_PARAM);
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, static_cast<size_t>(size));
        const int32_t n = std::min(device.cfg.alarmOutputs, size / 4);
        for (int32_t i = 0; i < n; ++i) {
            const uint16_t port = static_cast<uint16_t>(i), value = device.config[{0x10000u, i}].empty() ? 0 : device.config[{0x10000u, i}][0];
            std::memcpy(out + i * 4, &port, 2);
            std::memcpy(out + i * 4 + 2, &value, 2);
        }
        *returned = n;
        return 1;
    });
}

DHNET_API int32_t DHNET_IOControl(int32_t login, int32_t kind, const void* buffer, int32_t size)
{
    DHSIM_ENTER(0);
    uint16_t port = 0, value = 0;
    if (buffer && size >= 4) {
        std::memcpy(&port, buffer, 2);
        std::memcpy(&value, static_cast<const uint8_t*>(buffer) + 2, 2);
    }
    return WithDevice(login, "DHNET_IOControl " + std::to_string(login) + " kind " + std::to_string(kind) + " port " +
                                 std::to_string(port) + " value " + std::to_string(value),
                      [&](Device& device) -> int32_t {
        if (!buffer || size < 4 || port >= device.cfg.alarmOutputs)
            return Fail(DHNET_ERR_PARAM);
        device.config[{0x10000u, port}] = {static_cast<uint8_t>(value)};
        return 1;
    });
}

DHNET_API int32_t DHNET_QueryLog(int32_t login, const void* query, void* buffer, int32_t size, int32_t* returned,
                                 int32_t)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_QueryLog " + std::to_string(login), [&](Device&) -> int32_t {
        if (!query || !buffer || !returned || size < 0)
            return Fail(DHNET_ERR_PARAM);
        // The device's log: one entry of each of three kinds.
        static const uint16_t types[] = {768, 773, 780};
        const int32_t n = std::min<int32_t>(3, size / DHNET_LOG_ENTRY_SIZE);
        auto* out = static_cast<uint8_t*>(buffer);
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* e = out + i * DHNET_LOG_ENTRY_SIZE;
            std::memset(e, 0, DHNET_LOG_ENTRY_SIZE);
            std::memcpy(e, &types[i], 2);
            const uint32_t packed = (26u << 26) | (1u << 22) | (2u << 17) | (3u << 12) | (4u << 6) | 5u;
            std::memcpy(e + 4, &packed, 4);
            const int64_t a = 100 + i, b = 200 + i;
            std::memcpy(e + 8, &a, 8);
            std::memcpy(e + 16, &b, 8);
            e[35] = static_cast<uint8_t>(i + 1);
        }
        *returned = n * DHNET_LOG_ENTRY_SIZE;
        return 1;
    });
}

DHNET_API int32_t DHNET_RebootDev(int32_t login)
{
    DHSIM_ENTER(0);
    return WithDevice(login, "DHNET_RebootDev " + std::to_string(login), [](Device&) -> int32_t { return 1; });
}

DHNET_API int32_t DHNET_GetDVRIPByResolveSvr(const char* server, uint16_t port, const char* name, uint16_t,
                                             const char* serial, uint16_t, char* address)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- DHNET_GetDVRIPByResolveSvr " + std::string(server ? server : "") + ":" + std::to_string(port) + " " +
               (name ? name : "") + " " + (serial ? serial : ""));
    // The resolver is a simulated device of the file; it knows the others by serial.
    for (const Device& device : sdk.devices)
        if (serial && device.cfg.serial == serial && address) {
            std::snprintf(address, 16, "%s", device.cfg.address.c_str());
            Succeed();
            return 1;
        }
    return Fail(DHNET_ERR_NETWORK);
}

} // extern "C"
