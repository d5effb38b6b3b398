// PTZ, device control and device queries.
#include "KelmarPlugin.h"

#include "FixedText.h"
#include "Logger.h"
#include "PlusCallBack.h"
#include "QxSdk.h"
#include "QxState.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <vector>

using kelmar::PlusCallBack;

namespace qx {
namespace {

struct PtzRow {
    int32_t host;
    int32_t vendor;
    int32_t vendorStop; // -1: the command has no stop code of its own
};

const PtzRow kPtzTable[] = {{1, 0, -1},   {2, 1, -1},   {3, 2, -1},   {4, 3, -1},   {5, 32, -1},  {6, 34, -1},
                            {7, 33, -1},  {8, 35, -1},  {9, 4, -1},   {10, 5, -1},  {11, 6, -1},  {12, 7, -1},
                            {13, 8, -1},  {14, 9, -1},  {15, 10, -1}, {16, 11, -1}, {17, 12, -1}, {18, 43, 44},
                            {19, 39, 40}, {21, 51, -1}, {22, 14, -1}, {25, 52, -1}, {26, 53, -1}, {32, 45, 46},
                            {33, 49, -1}, {35, 47, 48}, {36, 41, -1}, {37, 42, -1}};

void AlarmPictureHandler(int32_t login, const void* record, intptr_t)
{
    if (!record)
        return;
    int32_t length;
    std::memcpy(&length, static_cast<const uint8_t*>(record) + sizeof(void*), 4);
    SDK_IMessageCallback fn = Global().pictureFn.load();
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (length <= 0 || !fn || !dispatcher)
        return;
    const int32_t hostId = dispatcher->HostIdOf(login);
    if (hostId > 0)
        fn(SDK_IMSG_PICTURE, hostId, record, QXNET_ALARM_PICTURE_SIZE, nullptr);
}

QXNET_Time FromSeconds(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return QXNET_Time{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace

// The vendor PTZ command of a host command and stop flag; -1 when the host command has none.
int32_t VendorPtzCommand(int32_t command, bool stop, bool* sendStop)
{
    for (const PtzRow& row : kPtzTable)
        if (row.host == command) {
            if (row.vendorStop >= 0 && stop) {
                *sendStop = false;
                return row.vendorStop;
            }
            *sendStop = stop;
            return row.vendor;
        }
    *sendStop = stop;
    return -1;
}

} // namespace qx

using namespace qx;

SDK_EXPORT int32_t SDK_PtzControl(int32_t loginHandle, int32_t channel, int32_t command, uint8_t stop,
                                  int32_t parameter, int32_t speedOrPreset, intptr_t p3)
{
    QX_REQUIRE_SDK(SDK_ERR_PTZ);
    bool sendStop = stop != 0;
    const int32_t vendor = VendorPtzCommand(command, stop != 0, &sendStop);
    if (!Sdk().QXNET_YWPTZControlEx(loginHandle, channel, vendor, parameter, speedOrPreset, static_cast<int32_t>(p3),
                                    sendStop ? 1 : 0)) {
        KLOG(kelmar::LOG_ERROR,
             "QXNET_YWPTZControlEx fail, error = %d, loginHandle = %d, channelId = %d, command = %d, param1 = %d, "
             "param2 = %d, param3 = %d",
             LastError(), loginHandle, channel, vendor, parameter, speedOrPreset, static_cast<int32_t>(p3));
        return SDK_ERR_PTZ;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_LinkPTZControl(intptr_t loginHandle, intptr_t channel, intptr_t command, intptr_t param)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_LinkPTZControl(static_cast<int32_t>(loginHandle), static_cast<int32_t>(channel),
                                      static_cast<int32_t>(command), reinterpret_cast<const void*>(param))
               ? 0
               : -1;
}

SDK_EXPORT int32_t SDK_GetDeviceTime(int32_t loginHandle, int64_t* out)
{
    QX_REQUIRE_SDK(SDK_ERR_RECORD_SEARCH);
    QXNET_Time t{};
    if (!out || !Sdk().QXNET_QueryDeviceTime(loginHandle, &t, 5000))
        return SDK_ERR_RECORD_SEARCH;
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    *out = static_cast<int64_t>(std::mktime(&tm));
    return 0;
}

SDK_EXPORT int32_t SDK_SetDeviceTime(int32_t loginHandle, int64_t seconds)
{
    QX_REQUIRE_SDK(SDK_ERR_SET_TIME);
    const QXNET_Time t = FromSeconds(seconds);
    return Sdk().QXNET_SetupDeviceTime(loginHandle, &t) ? 0 : SDK_ERR_SET_TIME;
}

SDK_EXPORT int32_t SDK_RebootDev(int32_t loginHandle)
{
    QX_REQUIRE_SDK(SDK_ERR_REBOOT);
    return Sdk().QXNET_RebootDev(loginHandle) ? 0 : SDK_ERR_REBOOT;
}

SDK_EXPORT int32_t SDK_MakeKeyFrame(int32_t loginHandle, int32_t channel, intptr_t stream)
{
    QX_REQUIRE_SDK(SDK_ERR_KEY_FRAME);
    return Sdk().QXNET_MakeKeyFrame(loginHandle, channel, static_cast<int32_t>(stream)) ? 0 : SDK_ERR_KEY_FRAME;
}

SDK_EXPORT int32_t SDK_ControlIOData(int32_t loginHandle, int32_t port, int32_t value)
{
    if (loginHandle < 0 || port < 0 || port > 15)
        return -1;
    QX_REQUIRE_SDK(-1);
    const int32_t block[3] = {12, port, value};
    return Sdk().QXNET_IOControl(loginHandle, 101, block, sizeof block, 1000) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetIOStateData(int32_t loginHandle, int32_t port, int32_t* out)
{
    if (loginHandle < 0 || port < 0 || !out)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t block[128] = {};
    int32_t count = 0;
    if (!Sdk().QXNET_QueryIOState(loginHandle, 2, block, sizeof block, &count, 1000) || count <= 0)
        return -1;
    for (int32_t i = 0; i < std::min(count, 32); ++i) {
        uint16_t value;
        std::memcpy(&value, block + 2 + 4 * i, 2);
        out[i] = value;
    }
    return 0;
}

SDK_EXPORT int32_t SDK_GetChannelName(int32_t loginHandle, int32_t channel, char* out, int32_t length)
{
    if (!out || length < 32 || channel < 0 || channel >= 32)
        return -1;
    QX_REQUIRE_SDK(-1);
    std::memset(out, 0, static_cast<size_t>(length));
    std::vector<uint8_t> block(QXNET_CHANNEL_NAMES_SIZE, 0);
    if (Sdk().QXNET_GetChannelNames(loginHandle, block.data())) {
        // UTF-8 is the system's code page: the name is copied, cut at a character boundary.
        const char* name = reinterpret_cast<const char*>(block.data() + 136 + 64 * channel);
        fixedtext::copy(out, static_cast<size_t>(length), name, strnlen(name, 63));
        return 0;
    }
    std::vector<char> names(2080, 0);
    int32_t returned = 0;
    if (Sdk().QXNET_QueryChannelName(loginHandle, names.data(), 2080, &returned, 1000))
        std::memcpy(out, names.data() + 32 * channel, 31);
    return 0;
}

SDK_EXPORT int32_t SDK_SetChannelName(int32_t loginHandle, int32_t channel, const char* name)
{
    if (!name || std::strlen(name) >= 33)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t block[QXNET_CHANNEL_BLOCK_SIZE] = {};
    int32_t returned = 0;
    Sdk().QXNET_GetDevConfig(loginHandle, 3, channel, block, sizeof block, &returned, 1500);
    std::memset(block + 4, 0, 32);
    std::memcpy(block + 4, name, std::min<size_t>(std::strlen(name), 31));
    return Sdk().QXNET_SetDevConfig(loginHandle, 3, channel, block, sizeof block, 1500) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetSetDefendStatus(intptr_t loginHandle, intptr_t mode, intptr_t statePointer)
{
    QX_REQUIRE_SDK(-1);
    int32_t* state = reinterpret_cast<int32_t*>(statePointer);
    constexpr int32_t kSize = 2 * 1024 * 1024;
    std::unique_ptr<char[]> text(new char[kSize]());
    int32_t returned = 0;
    if (!Sdk().QXNET_GetJsonConfig(static_cast<int32_t>(loginHandle), 3, 0, -1, text.get(), kSize, &returned, 4000))
        return -1;
    text[kSize - 1] = '\0';
    // The device's document is edited as JSON, keeping its own spelling of the key.
    static const char* const kKey = "DefenceAreaEnalbe";
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(text.get());
    if (!Json::parseFromStream(reader, in, &root, &errors))
        return -1;
    bool found = false, anyFalse = false;
    std::function<void(Json::Value&, int)> visit = [&](Json::Value& node, int set) {
        if (node.isObject()) {
            for (const auto& name : node.getMemberNames()) {
                Json::Value& child = node[name];
                if (name == kKey && child.isBool()) {
                    found = true;
                    anyFalse = anyFalse || !child.asBool();
                    if (set >= 0)
                        child = set != 0;
                } else {
                    visit(child, set);
                }
            }
        } else if (node.isArray()) {
            for (auto& child : node)
                visit(child, set);
        }
    };
    const bool write = mode == 1;
    visit(root, write ? (state && *state ? 1 : 0) : -1);
    if (!found)
        return -1;
    if (mode == 0) {
        if (state)
            *state = anyFalse ? 0 : 1;
        return 0;
    }
    if (!write)
        return 0;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string out = Json::writeString(writer, root);
    return Sdk().QXNET_SetJsonConfig(static_cast<int32_t>(loginHandle), 3, 0, -1, out.c_str(),
                                     static_cast<int32_t>(out.size()), 4000)
               ? 0
               : -1;
}

SDK_EXPORT int32_t SDK_SetNvrConfig(int32_t loginHandle, const void* config)
{
    if (!config)
        return -1;
    QX_REQUIRE_SDK(-1);
    std::vector<uint8_t> block(QXNET_NVR_CONFIG_SIZE, 0);
    if (Sdk().QXNET_GetNvrConfig(loginHandle, block.data()) <= 0)
        return -1;
    std::memcpy(block.data() + 12, config, 14080);
    return Sdk().QXNET_SetNvrConfig(loginHandle, block.data()) > 0 ? 0 : -1;
}

// A new user is built from the request alone, with the least rights: nothing is taken from
// another user's record (the first record is the administrator's). A changed user keeps its own
// record (rights and every other field) and takes the request's password. The request is the
// account block: operation, 0, the name (16 bytes at 8), the password (from 24).
SDK_EXPORT int32_t SDK_CreateNvrUser(int32_t loginHandle, const void* request)
{
    if (!request)
        return -1;
    QX_REQUIRE_SDK(-1);
    const auto* r = static_cast<const uint8_t*>(request);
    int32_t operation;
    std::memcpy(&operation, r, 4);
    if (operation != 0 && operation != 1)
        return 0;
    const size_t nameLength = strnlen(reinterpret_cast<const char*>(r + 8), 16);
    if (nameLength == 0)
        return -1;
    std::vector<uint8_t> table(QXNET_USER_TABLE_SIZE, 0);
    if (!Sdk().QXNET_QueryUserInfo(loginHandle, table.data(), 1000))
        return -1;
    int32_t users;
    std::memcpy(&users, table.data(), 4);
    if (users < 1)
        return -1;
    // The user record: rights at 4 (0: the least), name at 8 (32 bytes), password at 40 (32).
    // The table: the number of users, then their records.
    std::vector<uint8_t> record(QXNET_USER_RECORD_SIZE, 0);
    if (operation == 1) {
        const int32_t room = static_cast<int32_t>((QXNET_USER_TABLE_SIZE - 4) / QXNET_USER_RECORD_SIZE);
        for (int32_t i = 0; i < std::min(users, room); ++i) {
            const uint8_t* existing = table.data() + 4 + static_cast<size_t>(i) * QXNET_USER_RECORD_SIZE;
            if (strnlen(reinterpret_cast<const char*>(existing + 8), 32) == nameLength &&
                std::memcmp(existing + 8, r + 8, nameLength) == 0) {
                std::memcpy(record.data(), existing, QXNET_USER_RECORD_SIZE);
                break;
            }
        }
    }
    std::memset(record.data() + 8, 0, 64);
    std::memcpy(record.data() + 8, r + 8, nameLength);
    std::memcpy(record.data() + 40, r + 24, strnlen(reinterpret_cast<const char*>(r + 24), 31));
    return Sdk().QXNET_OperateUserInfo(loginHandle, operation == 0 ? 3 : 4, record.data(), nullptr, 1000) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_RedirectDevice(int32_t loginHandle, const char* address, int32_t port, intptr_t value)
{
    QX_REQUIRE_SDK(-1);
    std::vector<uint8_t> record(1460, 0);
    const int32_t enable = 1;
    std::memcpy(record.data(), &enable, 4);
    if (address)
        std::snprintf(reinterpret_cast<char*>(record.data()) + 4, 256, "%.255s", address);
    std::memcpy(record.data() + 4 + 256, &port, 4);
    const int32_t v = static_cast<int32_t>(value);
    std::memcpy(record.data() + 4 + 260, &v, 4);
    return Sdk().QXNET_SetRedirect(loginHandle, record.data()) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_GetNetDevInfo(SDK_NetDevInfo* out, int32_t* count, int32_t timeout)
{
    if (!out || !count || *count <= 0)
        return -1;
    QX_REQUIRE_SDK(-1);
    constexpr int32_t kBuffer = 159744;
    std::vector<uint8_t> buffer(kBuffer, 0);
    int32_t returned = 0;
    if (!Sdk().QXNET_SearchDevices(buffer.data(), kBuffer, &returned, timeout, 0))
        return -1;
    const int32_t entries = std::max(0, std::min(returned, kBuffer)) / QXNET_SEARCH_ENTRY_SIZE;
    std::vector<const uint8_t*> taken;
    for (int32_t i = 0; i < entries && static_cast<int32_t>(taken.size()) < *count; ++i) {
        const uint8_t* e = buffer.data() + i * QXNET_SEARCH_ENTRY_SIZE;
        int32_t port;
        std::memcpy(&port, e + 16, 4);
        if (e[0] == 0 || port == 0)
            continue;
        bool duplicate = false;
        for (const uint8_t* t : taken)
            duplicate = duplicate || (strncmp(reinterpret_cast<const char*>(t), reinterpret_cast<const char*>(e), 16) == 0 &&
                                      strncmp(reinterpret_cast<const char*>(t + 56), reinterpret_cast<const char*>(e + 56), 40) == 0 &&
                                      strncmp(reinterpret_cast<const char*>(t + 96), reinterpret_cast<const char*>(e + 96), 8) == 0 &&
                                      std::memcmp(t + 16, e + 16, 4) == 0);
        if (!duplicate)
            taken.push_back(e);
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        const uint8_t* e = taken[i];
        auto* h = reinterpret_cast<uint8_t*>(&out[i]);
        std::memset(h, 0, sizeof(SDK_NetDevInfo));
        const int32_t family = 1;
        std::memcpy(h, &family, 4);
        std::snprintf(reinterpret_cast<char*>(h + 4), 17, "%.16s", reinterpret_cast<const char*>(e));
        std::memcpy(h + 132, e + 16, 4);
        std::snprintf(reinterpret_cast<char*>(h + 136), 17, "%.16s", reinterpret_cast<const char*>(e + 24));
        std::snprintf(reinterpret_cast<char*>(h + 264), 17, "%.16s", reinterpret_cast<const char*>(e + 40));
        std::snprintf(reinterpret_cast<char*>(h + 392), 41, "%.40s", reinterpret_cast<const char*>(e + 56));
        std::memcpy(h + 520, e + 96, 8);
        std::memcpy(h + 528, e + 104, 4);
        std::memcpy(h + 532, e + 108, 2);
        h[534] = e[110];
        const int32_t b144 = e[144];
        std::memcpy(h + 552, &b144, 4);
        std::snprintf(reinterpret_cast<char*>(h + 556), 33, "%.32s", reinterpret_cast<const char*>(e + 112));
    }
    *count = static_cast<int32_t>(taken.size());
    return 0;
}

SDK_EXPORT int32_t SDK_DownloadAlarmPicture(intptr_t loginHandle, intptr_t name)
{
    QX_REQUIRE_SDK(-1);
    std::vector<uint8_t> request(768, 0);
    if (name)
        std::memcpy(request.data() + 128, reinterpret_cast<const void*>(name), strnlen(reinterpret_cast<const char*>(name), 127));
    return Sdk().QXNET_DownloadAlarmPicture(static_cast<int32_t>(loginHandle), request.data(), AlarmPictureHandler, 0)
               ? 0
               : -1;
}

SDK_EXPORT int32_t SDK_GetDVRIPByResolveSvr(const char* server, uint16_t serverPort, const char* name,
                                            uint16_t nameLength, const char* serial, uint16_t serialLength,
                                            char* outAddress)
{
    QX_REQUIRE_SDK(SDK_ERR_RESOLVE);
    return Sdk().QXNET_GetDVRIPByResolveSvr(server, serverPort, name, nameLength, serial, serialLength, outAddress)
               ? 0
               : SDK_ERR_RESOLVE;
}
