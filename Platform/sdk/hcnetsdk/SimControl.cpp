// PTZ, configuration blocks, work state, alarm outputs and the device log of the
// simulated devices. Control calls are recorded in the call log.
#include "SimState.h"

#include "FixedText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace hcsim {

namespace {

void PutU16(std::vector<uint8_t>& block, size_t offset, uint16_t value)
{
    std::memcpy(block.data() + offset, &value, 2);
}

void PutU32(std::vector<uint8_t>& block, size_t offset, uint32_t value)
{
    std::memcpy(block.data() + offset, &value, 4);
}

// The channel's name as the device reports it: the device file's name stem and the channel
// number, in at most 31 bytes (a UTF-8 stem is cut before a character, never inside one).
void PutName(std::vector<uint8_t>& block, size_t offset, const std::string& stem, int32_t channel)
{
    char number[16];
    std::snprintf(number, sizeof number, " %02d", channel);
    const size_t keep = fixedtext::fit(stem.data(), stem.size(), 31 - std::strlen(number));
    const std::string name = stem.substr(0, keep) + number;
    std::memcpy(block.data() + offset, name.data(), name.size());
}

// A week of four-byte segments {start h, start m, end h, end m}: 7 days x 8 segments.
void PutWeek(std::vector<uint8_t>& block, size_t offset, uint8_t startHour, uint8_t endHour)
{
    for (int day = 0; day < 7; ++day) {
        uint8_t* seg = block.data() + offset + day * 32;
        seg[0] = startHour;
        seg[1] = 0;
        seg[2] = endHour;
        seg[3] = 59;
    }
}

bool ChannelScoped(uint32_t command)
{
    return command == HCSDK_CFG_GET_PICTURE || command == HCSDK_CFG_SET_PICTURE ||
           command == HCSDK_CFG_RECORD_PLAN || command == HCSDK_CFG_ALARM_INPUT ||
           command == HCSDK_CFG_COMPRESSION || command == HCSDK_CFG_CHANNEL_NAME;
}

size_t BlockSize(uint32_t command)
{
    switch (command) {
    case HCSDK_CFG_DEVICE: return HCSDK_CFG_DEVICE_SIZE;
    case HCSDK_CFG_GET_TIME:
    case HCSDK_CFG_SET_TIME: return sizeof(HCSDK_Time);
    case HCSDK_CFG_GET_PICTURE:
    case HCSDK_CFG_SET_PICTURE: return HCSDK_CFG_PICTURE_SIZE;
    case HCSDK_CFG_RECORD_PLAN: return HCSDK_CFG_RECORD_PLAN_SIZE;
    case HCSDK_CFG_ALARM_INPUT: return HCSDK_CFG_ALARM_INPUT_SIZE;
    case HCSDK_CFG_COMPRESSION: return HCSDK_CFG_COMPRESSION_SIZE;
    case HCSDK_CFG_CHANNEL_NAME: return HCSDK_CFG_CHANNEL_NAME_SIZE;
    default: return 0;
    }
}

std::vector<uint8_t> Stored(const Device& device, uint32_t command, int32_t channel)
{
    auto it = device.config.find({command, channel});
    return it != device.config.end() ? it->second : DefaultConfig(device, command, channel);
}

bool PtzCommandKnown(uint32_t command)
{
    return command >= 2 && command <= 60;
}

} // namespace

std::vector<uint8_t> DefaultConfig(const Device& device, uint32_t command, int32_t channel)
{
    std::vector<uint8_t> block(BlockSize(command), 0);
    switch (command) {
    case HCSDK_CFG_DEVICE:
        PutU32(block, 0, HCSDK_CFG_DEVICE_SIZE);
        std::memcpy(block.data() + 4, device.cfg.serial.data(), std::min<size_t>(device.cfg.serial.size(), 31));
        PutU32(block, 92, static_cast<uint32_t>(device.cfg.analogChannels));
        PutU32(block, 96, static_cast<uint32_t>(device.cfg.ipChannels));
        block[123] = device.cfg.deviceType;
        break;
    case HCSDK_CFG_GET_PICTURE:
        PutU32(block, 0, HCSDK_CFG_PICTURE_SIZE);
        PutName(block, 4, device.cfg.channelName, channel);
        block[104] = 1;
        PutU16(block, 108, 16);
        PutU16(block, 110, 32);
        PutWeek(block, 216, 0, 23);
        PutWeek(block, 7016, 8, 17);
        block[7240 + (device.ChannelIndex(channel) % 64)] = 1;
        block[7640] = 0;
        PutU16(block, 7644, 10);
        PutU16(block, 7646, 20);
        PutU16(block, 7648, 100);
        PutU16(block, 7650, 50);
        block[7676] = 1;
        PutU16(block, 7680, 400);
        PutU16(block, 7682, 500);
        break;
    case HCSDK_CFG_RECORD_PLAN: {
        HCSDK_RecordPlan plan{};
        plan.size = HCSDK_CFG_RECORD_PLAN_SIZE;
        plan.enabled = 1;
        for (auto& day : plan.days) {
            day.allDay = 1;
            day.recordType = 0;
        }
        std::memcpy(block.data(), &plan, sizeof plan);
        break;
    }
    case HCSDK_CFG_ALARM_INPUT:
        PutU32(block, 0, HCSDK_CFG_ALARM_INPUT_SIZE);
        PutWeek(block, 140, 0, 23);
        block[364 + (device.ChannelIndex(channel) % 64)] = 1;
        break;
    case HCSDK_CFG_COMPRESSION:
        // Deterministic stream settings that differ per channel.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(channel)) & 0x7f);
        PutU32(block, 0, HCSDK_CFG_COMPRESSION_SIZE);
        break;
    case HCSDK_CFG_CHANNEL_NAME: {
        PutU32(block, 0, HCSDK_CFG_CHANNEL_NAME_SIZE);
        // The name the picture settings carry, which is where a client changes it.
        auto picture = device.config.find({HCSDK_CFG_GET_PICTURE, channel});
        if (picture != device.config.end() && picture->second.size() >= 36)
            std::memcpy(block.data() + 4, picture->second.data() + 4, 32);
        else
            PutName(block, 4, device.cfg.channelName, channel);
        break;
    }
    default: break;
    }
    return block;
}

} // namespace hcsim

using namespace hcsim;

HCSDK_API HCBOOL NET_DVR_PTZControlWithSpeed_Other(int32_t loginHandle, int32_t channel, uint32_t command,
                                                  uint32_t stop, uint32_t speed)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    if (!device->ValidChannel(channel))
        return Fail(HCSDK_ERR_CHANNEL);
    if (!PtzCommandKnown(command) || stop > 1 || speed < 1 || speed > 7)
        return Fail(HCSDK_ERR_PARAMETER);
    sdk.Record("NET_DVR_PTZControlWithSpeed_Other channel=" + std::to_string(channel) + " command=" +
               std::to_string(command) + " stop=" + std::to_string(stop) + " speed=" + std::to_string(speed));
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_PTZPreset_Other(int32_t loginHandle, int32_t channel, uint32_t command, uint32_t preset)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    if (!device->ValidChannel(channel))
        return Fail(HCSDK_ERR_CHANNEL);
    if ((command != 8 && command != 9 && command != 39) || preset < 1 || preset > 255)
        return Fail(HCSDK_ERR_PARAMETER);
    sdk.Record("NET_DVR_PTZPreset_Other channel=" + std::to_string(channel) + " command=" +
               std::to_string(command) + " preset=" + std::to_string(preset));
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_RemoteControl(int32_t loginHandle, uint32_t command, const void* record, uint32_t size)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.DeviceOfLogin(loginHandle))
        return 0;
    if (!record || size < 16)
        return Fail(HCSDK_ERR_PARAMETER);
    uint32_t words[4];
    std::memcpy(words, record, sizeof words);
    sdk.Record("NET_DVR_RemoteControl command=" + std::to_string(command) + " size=" + std::to_string(size) +
               " record=" + std::to_string(words[0]) + "," + std::to_string(words[1]) + "," +
               std::to_string(words[2]) + "," + std::to_string(words[3]));
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_GetDVRConfig(int32_t loginHandle, uint32_t command, int32_t channel, void* buffer,
                                     uint32_t size, uint32_t* returned)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    const size_t needed = BlockSize(command);
    if (needed == 0 || command == HCSDK_CFG_SET_TIME || command == HCSDK_CFG_SET_PICTURE)
        return Fail(HCSDK_ERR_COMMAND);
    if (ChannelScoped(command) && !device->ValidChannel(channel))
        return Fail(HCSDK_ERR_CHANNEL);
    if (!buffer || size < needed)
        return Fail(HCSDK_ERR_BUFFER_SMALL);
    std::vector<uint8_t> block;
    if (command == HCSDK_CFG_GET_TIME) {
        const HCSDK_Time now = FromEpoch(static_cast<int64_t>(std::time(nullptr)) + device->clockOffset);
        block.resize(sizeof now);
        std::memcpy(block.data(), &now, sizeof now);
    } else {
        block = Stored(*device, command, ChannelScoped(command) ? channel : 0);
    }
    std::memcpy(buffer, block.data(), std::min(block.size(), static_cast<size_t>(size)));
    if (returned)
        *returned = static_cast<uint32_t>(block.size());
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_SetDVRConfig(int32_t loginHandle, uint32_t command, int32_t channel, const void* buffer,
                                     uint32_t size)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    if (command != HCSDK_CFG_SET_TIME && command != HCSDK_CFG_SET_PICTURE && command != HCSDK_CFG_RECORD_PLAN &&
        command != HCSDK_CFG_ALARM_INPUT && command != HCSDK_CFG_COMPRESSION)
        return Fail(HCSDK_ERR_COMMAND);
    if (ChannelScoped(command) && !device->ValidChannel(channel))
        return Fail(HCSDK_ERR_CHANNEL);
    if (!buffer || size != BlockSize(command))
        return Fail(HCSDK_ERR_PARAMETER);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (command == HCSDK_CFG_SET_TIME) {
        HCSDK_Time time;
        std::memcpy(&time, buffer, sizeof time);
        if (!ValidTime(time))
            return Fail(HCSDK_ERR_PARAMETER);
        device->clockOffset = ToEpoch(time) - static_cast<int64_t>(std::time(nullptr));
    } else {
        const uint32_t slot = command == HCSDK_CFG_SET_PICTURE ? static_cast<uint32_t>(HCSDK_CFG_GET_PICTURE) : command;
        device->config[{slot, channel}] = std::vector<uint8_t>(bytes, bytes + size);
    }
    sdk.Record("NET_DVR_SetDVRConfig command=" + std::to_string(command) + " channel=" + std::to_string(channel) +
               " size=" + std::to_string(size));
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_GetDVRWorkState_V30(int32_t loginHandle, HCSDK_WorkState* state)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    if (!state)
        return Fail(HCSDK_ERR_PARAMETER);
    std::memset(state, 0, sizeof *state);
    for (size_t i = 0; i < device->cfg.disks.size() && i < 33; ++i)
        state->disks[i] = HCSDK_DiskState{device->cfg.disks[i].capacity, device->cfg.disks[i].freeSpace,
                                          device->cfg.disks[i].state};
    for (const Recording& rec : device->cfg.recordings) {
        const int32_t index = device->ChannelIndex(rec.channel);
        if (index >= 0 && index < 64)
            state->channels[index].recording = 1;
    }
    for (int i = 0; i < 32 && i < static_cast<int>(device->alarmOut.size()); ++i)
        state->alarmOutputs[i] = device->alarmOut[static_cast<size_t>(i)];
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_GetAlarmOut_V30(int32_t loginHandle, uint8_t* state)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    if (!state)
        return Fail(HCSDK_ERR_PARAMETER);
    std::memcpy(state, device->alarmOut.data(), 96);
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_SetAlarmOut(int32_t loginHandle, int32_t port, int32_t value)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return 0;
    if (port < 0 || port >= device->cfg.alarmOutputs || (value != 0 && value != 1))
        return Fail(HCSDK_ERR_PARAMETER);
    device->alarmOut[static_cast<size_t>(port)] = static_cast<uint8_t>(value);
    sdk.Record("NET_DVR_SetAlarmOut port=" + std::to_string(port) + " value=" + std::to_string(value));
    Succeed();
    return 1;
}

HCSDK_API int32_t NET_DVR_FindDVRLog(int32_t loginHandle, int32_t mode, uint32_t majorType, uint32_t minorType,
                                     const HCSDK_Time* start, const HCSDK_Time* end)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(loginHandle);
    if (!device)
        return -1;
    if (mode < 0 || mode > 3 || ((mode & 2) && (!start || !end)))
        return Fail(HCSDK_ERR_PARAMETER), -1;
    LogSearch search;
    for (const LogEntry& entry : device->cfg.logs) {
        if (majorType != 0 && entry.major != majorType)
            continue;
        if (minorType != 0 && entry.minor != minorType)
            continue;
        if ((mode & 2) && (ToEpoch(entry.time) < ToEpoch(*start) || ToEpoch(entry.time) > ToEpoch(*end)))
            continue;
        search.results.push_back(entry);
    }
    const int32_t handle = sdk.nextFind++;
    sdk.logSearches[handle] = std::move(search);
    sdk.Record("NET_DVR_FindDVRLog mode=" + std::to_string(mode) + " major=" + std::to_string(majorType));
    Succeed();
    return handle;
}

HCSDK_API int32_t NET_DVR_FindNextLog(int32_t findHandle, HCSDK_LogRecord* record)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.logSearches.find(findHandle);
    if (it == sdk.logSearches.end() || !record)
        return Fail(HCSDK_ERR_HANDLE), -1;
    if (it->second.next >= it->second.results.size())
        return Succeed(), HCSDK_FIND_NOMORE;
    const LogEntry& entry = it->second.results[it->second.next++];
    std::memset(record, 0, sizeof *record);
    record->time = entry.time;
    record->majorType = entry.major;
    record->minorType = entry.minor;
    std::memcpy(record->text, entry.text.data(), std::min(entry.text.size(), sizeof record->text));
    record->values[1] = entry.minor; // a value for the client to show beside the text
    Succeed();
    return HCSDK_FIND_SUCCESS;
}

HCSDK_API HCBOOL NET_DVR_FindLogClose(int32_t findHandle)
{
    HCSIM_ENTER(0);
    return EndHandle(Sdk::Get().logSearches, findHandle);
}
