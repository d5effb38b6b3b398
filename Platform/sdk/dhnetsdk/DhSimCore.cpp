// Start-up, logins, alarm listening, the event thread, the call log and injected faults of the
// simulated dh SDK.
#include "DhSimState.h"
#include "SimFileBytes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace dhsim {

namespace {

std::string Text(const uint8_t* field, size_t size)
{
    size_t n = 0;
    while (n < size && field[n])
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

void Put32(uint8_t* p, int32_t v)
{
    std::memcpy(p, &v, 4);
}

void CopyText(uint8_t* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

// Loads the devices of ORVANE_DHNETSDK_DEVICES when no test gave a file. Expects the lock.
void LoadFromEnvironment(Sdk& sdk)
{
    if (!sdk.devices.empty())
        return;
    const char* path = std::getenv("ORVANE_DHNETSDK_DEVICES");
    if (!path || !*path)
        return;
    std::vector<DeviceConfig> configs;
    std::string error;
    if (!LoadDeviceFile(path, &configs, &error)) {
        std::fprintf(stderr, "dhnetsdk: %s\n", error.c_str());
        return;
    }
    for (DeviceConfig& cfg : configs) {
        Device device;
        device.cfg = std::move(cfg);
        if (!device.cfg.streamPath.empty())
            device.sample = simsupport::LoadSample(device.cfg.streamPath, device.cfg.h265, "dhnetsdk");
        sdk.devices.push_back(std::move(device));
    }
}

int32_t LoginTo(Sdk& sdk, const std::string& address, uint16_t port, const std::string& user,
                const std::string& password, bool legacy, size_t* deviceOut)
{
    int index = -1;
    for (size_t i = 0; i < sdk.devices.size() && index < 0; ++i)
        if (sdk.devices[i].cfg.address == address && sdk.devices[i].cfg.port == port)
            index = static_cast<int>(i);
    if (index < 0) {
        Fail(DHNET_ERR_NETWORK);
        return 0;
    }
    Device& device = sdk.devices[static_cast<size_t>(index)];
    if (!device.online->load()) {
        Fail(DHNET_ERR_TIMEOUT);
        return 0;
    }
    if (!legacy && device.cfg.legacyOnly) {
        Fail(DHNET_ERR_LEGACY_ONLY);
        return 0;
    }
    if (user != device.cfg.user) {
        Fail(DHNET_ERR_USER);
        return 0;
    }
    if (password != device.cfg.password) {
        Fail(DHNET_ERR_PASSWORD);
        return 0;
    }
    if (device.cfg.locked) {
        Fail(DHNET_ERR_LOCKED);
        return 0;
    }
    const int32_t handle = sdk.nextHandle++;
    sdk.logins[handle] = Login{handle, static_cast<size_t>(index), false, {}};
    *deviceOut = static_cast<size_t>(index);
    Succeed();
    return handle;
}

} // namespace

Sdk& Sdk::Get()
{
    static Sdk* sdk = new Sdk();
    return *sdk;
}

Login* Sdk::FindLogin(int32_t handle)
{
    return simsupport::FindHandle(logins, handle);
}

Device* Sdk::DeviceOf(int32_t login)
{
    Login* l = FindLogin(login);
    if (!l) {
        Fail(DHNET_ERR_HANDLE);
        return nullptr;
    }
    Device* device = &devices[l->device];
    if (!device->online->load()) {
        Fail(DHNET_ERR_NETWORK);
        return nullptr;
    }
    Succeed();
    return device;
}

int Sdk::FindDevice(const std::string& address) const
{
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].cfg.address == address)
            return static_cast<int>(i);
    return -1;
}

void Sdk::Record(const std::string& line)
{
    const std::string full = simsupport::LocalStamp(std::time(nullptr)) + " " + line;
    callLog.Add(full);
    if (!callLogPath.empty())
        simsupport::AppendLine(callLogPath, full);
}

void DeliverMessage(size_t device, int32_t command, const std::vector<uint8_t>& buffer)
{
    Sdk& sdk = Sdk::Get();
    std::vector<int32_t> targets;
    DHNET_MessageFn fn;
    intptr_t user;
    std::string address;
    int32_t port;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        if (device >= sdk.devices.size())
            return;
        for (const auto& login : sdk.logins)
            if (login.second.device == device && login.second.listening)
                targets.push_back(login.first);
        fn = sdk.messageFn;
        user = sdk.messageUser;
        address = sdk.devices[device].cfg.address;
        port = sdk.devices[device].cfg.port;
        char line[128];
        std::snprintf(line, sizeof line, "message 0x%X length %zu to %zu logins", static_cast<unsigned>(command),
                      buffer.size(), targets.size());
        sdk.Record(address + " " + line);
    }
    if (!fn)
        return;
    for (int32_t login : targets)
        fn(command, login, reinterpret_cast<const char*>(buffer.data()), static_cast<uint32_t>(buffer.size()),
           address.c_str(), port, user);
}

void DeliverEvent(size_t device, int32_t channel, uint32_t type, std::vector<uint8_t> record,
                  std::vector<uint8_t> picture)
{
    Sdk& sdk = Sdk::Get();
    std::vector<std::pair<int32_t, std::pair<DHNET_IvsFn, intptr_t>>> targets;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        for (const auto& login : sdk.logins) {
            if (login.second.device != device)
                continue;
            auto it = login.second.analysers.find(channel);
            if (it != login.second.analysers.end())
                targets.push_back({login.first, it->second});
        }
        if (device < sdk.devices.size())
            sdk.Record(sdk.devices[device].cfg.address + " event type " + std::to_string(type) + " channel " +
                       std::to_string(channel) + " picture " + std::to_string(picture.size()));
    }
    // The record opens with the channel; a caller's shorter record is padded.
    if (record.size() < 1024)
        record.resize(1024, 0);
    std::memcpy(record.data(), &channel, 4);
    for (auto& target : targets) {
        std::vector<uint8_t> copy = record;
        target.second.first(target.first * 1000 + channel, type, copy.data(), picture.empty() ? nullptr : picture.data(),
                            static_cast<uint32_t>(picture.size()), target.second.second,
                            static_cast<int32_t>(copy.size()), nullptr);
    }
}

} // namespace dhsim

using namespace dhsim;

extern "C" {

DHNET_API int32_t DHNET_Init(DHNET_DisconnectFn fn, intptr_t user)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        const char* log = std::getenv("ORVANE_DHNETSDK_CALLLOG");
        if (!log)
            log = std::getenv("ORVANE_DHNETSDK_CALL_LOG");
        sdk.callLogPath = log ? log : "";
        LoadFromEnvironment(sdk);
        sdk.disconnectFn = fn;
        sdk.disconnectUser = user;
        sdk.initialised = true;
        sdk.Record("- DHNET_Init");
    }
    sdk.events.Start();
    StartDriver();
    Succeed();
    return 1;
}

DHNET_API void DHNET_Cleanup(void)
{
    Sdk& sdk = Sdk::Get();
    StopDriver();
    StopNetworkServices();
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record("- DHNET_Cleanup");
        for (auto& s : sdk.streams)
            streams.push_back(s.second);
        sdk.streams.clear();
        sdk.logins.clear();
        sdk.talks.clear();
        sdk.messageFn = nullptr;
        sdk.disconnectFn = nullptr;
        sdk.initialised = false;
    }
    for (auto& s : streams)
        StopStream(s);
    sdk.events.Stop();
}

DHNET_API uint32_t DHNET_GetLastError(void)
{
    return simsupport::ThreadError<Sdk>::Value();
}

DHNET_API int32_t DHNET_SetNetworkParam(const void* record)
{
    DHSIM_ENTER(0);
    if (!record)
        return Fail(DHNET_ERR_PARAM);
    int32_t words[4];
    std::memcpy(words, record, sizeof words);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    char line[128];
    std::snprintf(line, sizeof line, "- DHNET_SetNetworkParam %d %d %d %d", words[0], words[1], words[2], words[3]);
    sdk.Record(line);
    Succeed();
    return 1;
}

DHNET_API int32_t DHNET_LoginEx(const void* in216, void* out240)
{
    DHSIM_ENTER(0);
    if (!in216 || !out240)
        return Fail(DHNET_ERR_PARAM);
    const auto* in = static_cast<const uint8_t*>(in216);
    int32_t size = 0, port = 0, mode = 0, outSize = 0;
    std::memcpy(&size, in, 4);
    std::memcpy(&outSize, out240, 4);
    if (size != DHNET_LOGIN_IN_SIZE || outSize != DHNET_LOGIN_OUT_SIZE)
        return Fail(DHNET_ERR_PARAM);
    std::memcpy(&port, in + 68, 4);
    std::memcpy(&mode, in + 200, 4);
    std::string address = Text(in + 4, 64);
    const std::string user = Text(in + 72, 64);
    const std::string password = Text(in + 136, 64);
    const char* parameter = nullptr;
    std::memcpy(&parameter, in + 208, sizeof parameter);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    std::string serial;
    if (mode == 2 && parameter) {
        serial.assign(parameter, strnlen(parameter, 64));
    }
    // The password is never written to the log.
    sdk.Record(address + " DHNET_LoginEx port " + std::to_string(port) + " user " + user + " mode " +
               std::to_string(mode) + (serial.empty() ? "" : " serial " + serial));
    if (mode == 2) {
        // A registered device is reached at its registration's address, and only when the
        // serial there is the one asked for.
        const int index = sdk.FindDevice(address);
        if (index < 0 || sdk.devices[static_cast<size_t>(index)].cfg.serial != serial)
            return Fail(DHNET_ERR_NETWORK);
    } else if (mode != 0 && mode != 6) {
        return Fail(DHNET_ERR_PARAM);
    }
    size_t device = 0;
    const int32_t handle = LoginTo(sdk, address, static_cast<uint16_t>(port), user, password, false, &device);
    if (!handle)
        return 0;
    auto* out = static_cast<uint8_t*>(out240);
    const DeviceConfig& cfg = sdk.devices[device].cfg;
    CopyText(out + 4, 48, cfg.serial);
    Put32(out + 52, cfg.alarmInputs);
    Put32(out + 56, cfg.alarmOutputs);
    Put32(out + 60, cfg.disks);
    Put32(out + 64, cfg.deviceType);
    Put32(out + 68, cfg.channels);
    return handle;
}

DHNET_API int32_t DHNET_LoginLegacy(const char* address, uint16_t port, const char* user, const char* password,
                                    int32_t mode, void*, void* info53, int32_t* error)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record(std::string(address ? address : "") + " DHNET_LoginLegacy port " + std::to_string(port) + " user " +
               (user ? user : "") + " mode " + std::to_string(mode));
    size_t device = 0;
    const int32_t handle = LoginTo(sdk, address ? address : "", port, user ? user : "", password ? password : "",
                                   true, &device);
    if (error)
        *error = handle ? 0 : static_cast<int32_t>(simsupport::ThreadError<Sdk>::Value());
    if (!handle)
        return 0;
    if (info53) {
        auto* info = static_cast<uint8_t*>(info53);
        const DeviceConfig& cfg = sdk.devices[device].cfg;
        CopyText(info, 48, cfg.serial);
        info[48] = static_cast<uint8_t>(cfg.alarmInputs);
        info[49] = static_cast<uint8_t>(cfg.alarmOutputs);
        info[50] = static_cast<uint8_t>(cfg.disks);
        info[51] = static_cast<uint8_t>(cfg.deviceType);
        info[52] = static_cast<uint8_t>(cfg.channels);
    }
    return handle;
}

DHNET_API int32_t DHNET_Logout(int32_t login)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.Record("- DHNET_Logout " + std::to_string(login));
        if (!sdk.logins.erase(login))
            return Fail(DHNET_ERR_HANDLE);
        for (auto it = sdk.streams.begin(); it != sdk.streams.end();) {
            if (it->second->login == login) {
                streams.push_back(it->second);
                it = sdk.streams.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& s : streams)
        StopStream(s);
    Succeed();
    return 1;
}

DHNET_API void DHNET_SetMessageCallback(DHNET_MessageFn fn, intptr_t user)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.messageFn = fn;
    sdk.messageUser = user;
}

static int32_t SetListening(int32_t login, bool on, const char* name)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- " + std::string(name) + " " + std::to_string(login));
    Login* l = sdk.FindLogin(login);
    if (!l)
        return Fail(DHNET_ERR_HANDLE);
    l->listening = on;
    if (on && l->device < sdk.devices.size())
        ScheduleAlarmsOf(l->device, sdk.devices[l->device].cfg.schedule);
    Succeed();
    return 1;
}

DHNET_API int32_t DHNET_StartListen(int32_t login)
{
    DHSIM_ENTER(0);
    return SetListening(login, true, "DHNET_StartListen");
}

DHNET_API int32_t DHNET_StartListenEx(int32_t login)
{
    DHSIM_ENTER(0);
    return SetListening(login, true, "DHNET_StartListenEx");
}

DHNET_API int32_t DHNET_StopListen(int32_t login)
{
    DHSIM_ENTER(0);
    return SetListening(login, false, "DHNET_StopListen");
}

DHNET_API int32_t DHNET_RealLoadPicture(int32_t login, int32_t channel, uint32_t eventType, int32_t wantPictures,
                                        DHNET_IvsFn fn, intptr_t user, void*)
{
    DHSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.Record("- DHNET_RealLoadPicture " + std::to_string(login) + " channel " + std::to_string(channel) +
               " type " + std::to_string(eventType) + " pictures " + std::to_string(wantPictures));
    Login* l = sdk.FindLogin(login);
    if (!l || !fn)
        return Fail(l ? DHNET_ERR_PARAM : DHNET_ERR_HANDLE);
    if (channel < 0 || channel >= sdk.devices[l->device].cfg.channels)
        return Fail(DHNET_ERR_PARAM);
    l->analysers[channel] = {fn, user};
    Succeed();
    return login * 1000 + channel;
}

// ---- Simulation controls ----------------------------------------------------------------

DHNET_API int32_t DHSIM_LoadDeviceFile(const char* path)
{
    std::vector<DeviceConfig> configs;
    std::string error;
    if (!path || !LoadDeviceFile(path, &configs, &error)) {
        std::fprintf(stderr, "dhnetsdk: %s\n", error.c_str());
        return -1;
    }
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.devices.clear();
    for (DeviceConfig& cfg : configs) {
        Device device;
        device.cfg = std::move(cfg);
        if (!device.cfg.streamPath.empty())
            device.sample = simsupport::LoadSample(device.cfg.streamPath, device.cfg.h265, "dhnetsdk");
        sdk.devices.push_back(std::move(device));
    }
    return static_cast<int32_t>(sdk.devices.size());
}

DHNET_API int32_t DHSIM_RaiseMessage(const char* address, int32_t command, const void* buffer, uint32_t length)
{
    Sdk& sdk = Sdk::Get();
    int index;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        index = sdk.FindDevice(address ? address : "");
    }
    if (index < 0)
        return -1;
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + length);
    sdk.events.Post([index, command, bytes] { DeliverMessage(static_cast<size_t>(index), command, bytes); });
    return 0;
}

DHNET_API int32_t DHSIM_RaiseEvent(const char* address, int32_t channel, uint32_t eventType, const void* record,
                                   uint32_t recordLength, const char* picturePath)
{
    Sdk& sdk = Sdk::Get();
    int index;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        index = sdk.FindDevice(address ? address : "");
    }
    if (index < 0)
        return -1;
    std::vector<uint8_t> bytes;
    if (record)
        bytes.assign(static_cast<const uint8_t*>(record), static_cast<const uint8_t*>(record) + recordLength);
    std::vector<uint8_t> picture;
    if (picturePath && *picturePath) {
        if (!simsupport::ReadFileBytes(picturePath, &picture))
            return -1;
    }
    sdk.events.Post([index, channel, eventType, bytes, picture] {
        DeliverEvent(static_cast<size_t>(index), channel, eventType, bytes, picture);
    });
    return 0;
}

DHNET_API int32_t DHSIM_SetOnline(const char* address, int32_t online)
{
    Sdk& sdk = Sdk::Get();
    std::vector<int32_t> lost;
    DHNET_DisconnectFn fn;
    intptr_t user;
    std::string text = address ? address : "";
    int32_t port = 0;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        const int index = sdk.FindDevice(text);
        if (index < 0)
            return -1;
        Device& device = sdk.devices[static_cast<size_t>(index)];
        device.online->store(online != 0);
        port = device.cfg.port;
        if (!online)
            lost = simsupport::LoginsTo(sdk.logins, static_cast<size_t>(index));
        fn = sdk.disconnectFn;
        user = sdk.disconnectUser;
    }
    if (fn)
        for (int32_t login : lost)
            sdk.events.Post([fn, login, text, port, user] { fn(login, text.c_str(), port, user); });
    return 0;
}

DHNET_API int32_t DHSIM_CallLog(char* out, int32_t capacity)
{
    return Sdk::Get().callLog.CopyTo(out, capacity);
}

DHNET_API void DHSIM_ClearCallLog(void)
{
    Sdk::Get().callLog.Clear();
}

DHNET_API void DHSIM_FailNext(const char* function, uint32_t error)
{
    Sdk::Get().faults.FailNext(function, error);
}

DHNET_API int32_t DHSIM_Flush(int32_t waitMs)
{
    return Sdk::Get().events.Flush(waitMs) ? 0 : -1;
}

} // extern "C"
