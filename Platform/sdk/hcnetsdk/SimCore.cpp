// Start-up, logins, error reporting, the event thread and the simulation controls.
#include "SimState.h"
#include "SimFileBytes.h"

#include "SimSample.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace hcsim {

namespace {

// Each case returns a string literal, so the pointer handed out by NET_DVR_GetErrorMsg stays valid
// for the life of the process and the caller must not free it.
const char* ErrorText(uint32_t error)
{
    switch (error) {
    case HCSDK_ERR_NONE: return "no error";
    case HCSDK_ERR_PASSWORD: return "user name or password error";
    case HCSDK_ERR_NO_RIGHT: return "no permission";
    case HCSDK_ERR_NOT_INITIALISED: return "SDK not initialised";
    case HCSDK_ERR_CHANNEL: return "channel number error";
    case HCSDK_ERR_TOO_MANY_LINKS: return "too many connections";
    case HCSDK_ERR_CONNECT: return "connecting to the device failed";
    case HCSDK_ERR_SEND: return "sending to the device failed";
    case HCSDK_ERR_COMMAND: return "command not supported";
    case HCSDK_ERR_PARAMETER: return "parameter error";
    case HCSDK_ERR_NO_FILE: return "no such file";
    case HCSDK_ERR_BUFFER_SMALL: return "buffer too small";
    case HCSDK_ERR_HANDLE: return "invalid handle";
    case HCSDK_ERR_USER_LOCKED: return "user locked";
    case HCSDK_ERR_BIND: return "listener address can not be bound";
    case HCSDK_ERR_RESOURCE: return "no thread could be started";
    default: return "unknown error";
    }
}
} // namespace

Sdk& Sdk::Get()
{
    static Sdk* sdk = new Sdk(); // lives until exit: vendor threads may outlast static destructors
    return *sdk;
}

bool Device::ValidChannel(int32_t channel) const
{
    return ChannelIndex(channel) >= 0;
}

// Maps a device's channel number to a zero-based slot, analog channels first and IP channels
// straight after them. With firstAnalog 1, analogChannels 4, firstIp 33 and ipChannels 8, channel
// 3 gives slot 2, channel 33 gives slot 4, and channel 5 lies in neither range and gives -1. If
// the two ranges overlap, the analog one wins because it is tested first.
int32_t Device::ChannelIndex(int32_t channel) const
{
    if (channel >= cfg.firstAnalog && channel < cfg.firstAnalog + cfg.analogChannels)
        return channel - cfg.firstAnalog;
    if (channel >= cfg.firstIp && channel < cfg.firstIp + cfg.ipChannels)
        return cfg.analogChannels + channel - cfg.firstIp;
    return -1;
}

Login* Sdk::FindLogin(int32_t handle)
{
    return simsupport::FindHandle(logins, handle);
}

// Sets the error itself on both failure paths, so a caller that gets null only has to return its
// own failure value. The pointer refers into the devices vector, which HCSIM_LoadDeviceFile can
// clear and refill, so use it only while sdk.mutex is still held.
Device* Sdk::DeviceOfLogin(int32_t handle)
{
    Login* login = FindLogin(handle);
    if (!login) {
        Fail(HCSDK_ERR_HANDLE);
        return nullptr;
    }
    Device& device = devices[login->device];
    // A login outlives its device going off line. The handle still resolves, but calls made
    // through it fail with the connect error until the flag is set again.
    if (!*device.online) {
        Fail(HCSDK_ERR_CONNECT);
        return nullptr;
    }
    return &device;
}

std::vector<int32_t> Sdk::LoginsOf(size_t device) const
{
    return simsupport::LoginsTo(logins, device);
}

// Compares the address as plain text with no name lookup, so the caller must spell it as the
// device file does. The first match wins. The result is an index, with -1 for a null address or no
// match, so test it before casting it to size_t.
int Sdk::FindDevice(const char* address, uint16_t port) const
{
    if (!address)
        return -1;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].cfg.address == address && devices[i].cfg.port == port)
            return static_cast<int>(i);
    return -1;
}

// The callers in this file and in the driver hold sdk.mutex here, which also guards callLogPath
// against a concurrent NET_DVR_Init.
void Sdk::Record(std::string line)
{
    // Appended line by line so that a test outside the program can follow the calls.
    if (!callLogPath.empty())
        simsupport::AppendLine(callLogPath, simsupport::LocalStampMillis() + " " + line);
    // The in-memory copy carries no time stamp; only the line written to the file does.
    callLog.Add(line);
}

namespace {
// Both outputs are always set, to empty vectors if the path is empty or the file can't be read.
// New vectors are built and then swapped in through the shared pointers, so whoever still holds
// the old sample keeps it unchanged.
void ReadSample(const std::string& path, std::shared_ptr<const std::vector<uint8_t>>& sampleOut,
                std::shared_ptr<const std::vector<NalUnit>>& nalsOut)
{
    auto data = std::make_shared<std::vector<uint8_t>>();
    auto nals = std::make_shared<std::vector<NalUnit>>();
    // A sample that cannot be read streams nothing.
    if (!path.empty())
        simsupport::ReadFileBytes(path, data.get());
    // Split at Annex B start codes; each unit keeps its own start code.
    const std::vector<uint8_t>& d = *data;
    // A unit runs from its start code to the next one, or to the end of the data for the last.
    // Offsets 0 and 20 in a 50-byte file give units of 20 and 30 bytes. Bytes before the first
    // start code belong to no unit.
    const std::vector<size_t> starts = simsupport::StartCodeOffsets(d);
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t begin = starts[n];
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : d.size();
        size_t header = begin;
        // Skipping the zeros stops at the 01 byte of the start code, whether two or three zeros
        // precede it. The NAL header is the byte after that: for 00 00 00 01 65, header ends at 3
        // and 0x65 & 0x1f gives type 5. A start code with nothing behind it gets type 0.
        while (header < end && d[header] == 0)
            ++header;
        const uint8_t type = header + 1 < end ? (d[header + 1] & 0x1f) : 0;
        // In H.264, types 1 and 5 are the coded slices of non-IDR and IDR pictures; other types,
        // such as parameter sets, leave the flag false.
        nals->push_back(NalUnit{begin, end - begin, type == 1 || type == 5});
    }
    sampleOut = data;
    nalsOut = nals;
}
} // namespace

// Reads its paths from device.cfg, so the configuration must be in place first. Without a
// sub-stream path the sub pointers stay null, which differs from a path that can't be read: that
// one leaves them pointing at empty vectors.
void LoadSample(Device& device)
{
    ReadSample(device.cfg.streamPath, device.sample, device.nals);
    device.subSample.reset();
    device.subNals.reset();
    if (!device.cfg.subStreamPath.empty())
        ReadSample(device.cfg.subStreamPath, device.subSample, device.subNals);
}

} // namespace hcsim

using namespace hcsim;

// Can be called again while running: devices already loaded are kept, and StartDriver returns at
// once if a driver exists. The call log path is read afresh each time.
HCSDK_API HCBOOL NET_DVR_Init(void)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        // The first variable wins if it is set and not empty; otherwise the second is used. With
        // neither, the path is empty and calls are logged in memory only.
        const char* logPath = std::getenv("ORVANE_HCNETSDK_CALLLOG");
        if (!logPath || !*logPath)
            logPath = std::getenv("ORVANE_HCNETSDK_CALL_LOG");
        sdk.callLogPath = logPath ? logPath : "";
        // Devices loaded earlier, by HCSIM_LoadDeviceFile or by a start-up before a clean-up, take
        // precedence over the file named in the environment.
        if (sdk.devices.empty()) {
            if (const char* path = std::getenv("ORVANE_HCNETSDK_DEVICES")) {
                std::vector<DeviceConfig> configs;
                std::string error;
                // The whole file is parsed into configs before a device is added, so a bad file
                // leaves the device list empty and a later call tries again.
                if (!LoadDeviceFile(path, &configs, &error)) {
                    std::fprintf(stderr, "hcnetsdk: %s\n", error.c_str());
                    return Fail(HCSDK_ERR_PARAMETER);
                }
                for (auto& cfg : configs) {
                    Device device;
                    device.cfg = std::move(cfg);
                    LoadSample(device);
                    sdk.devices.push_back(std::move(device));
                }
            }
        }
        // The block ends here to release the mutex: StartDriver locks sdk.mutex itself to read the
        // schedules, and would deadlock if it were still held.
        sdk.initialised = true;
    }
    try {
        // The event thread starts before the driver because the driver's alarms are posted to it.
        sdk.events.Start();
        StartDriver();
    } catch (const std::system_error&) {
        // A C SDK reports a start-up it could not make; it never throws into its caller.
        sdk.events.Stop();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        sdk.initialised = false;
        return Fail(HCSDK_ERR_RESOURCE);
    }
    Succeed();
    return 1;
}

// Runs in two phases. Under the mutex the shared tables are emptied and the streams set aside;
// after it is released, the threads are stopped. The devices, with their samples and online flags,
// are kept for the next NET_DVR_Init.
HCSDK_API HCBOOL NET_DVR_Cleanup(void)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        if (!sdk.initialised)
            return Fail(HCSDK_ERR_NOT_INITIALISED);
        // The shared pointers are copied out before the map is cleared, so the streams stay alive
        // until StopStream has run on them.
        for (auto& pair : sdk.streams)
            streams.push_back(pair.second);
        sdk.streams.clear();
        sdk.talks.clear();
        sdk.logins.clear();
        sdk.fileSearches.clear();
        sdk.logSearches.clear();
        sdk.alarmChannels.clear();
        // Like the vendor's, a fresh start-up hands out its handles from the first again.
        sdk.nextLogin = sdk.nextStream = sdk.nextTalk = sdk.nextFind = sdk.nextListener = sdk.nextAlarm = 0;
        // The listener entries hold plain descriptors, so each socket must be closed before its
        // entry is dropped; otherwise the port would stay taken.
        for (auto& pair : sdk.listeners)
            ::close(pair.second.fd);
        sdk.listeners.clear();
        sdk.exceptionCallback = nullptr;
        sdk.messageCallback = nullptr;
        sdk.initialised = false;
    }
    // Must run without sdk.mutex: the driver's thread locks it for logging and device look-ups, so
    // waiting for that thread with the mutex held could hang. The event queue is stopped last
    // because the driver posts to it until it has ended.
    StopDriver();
    for (auto& stream : streams)
        StopStream(stream);
    sdk.events.Stop();
    Succeed();
    return 1;
}

// There is one callback for the whole SDK, so a new one replaces the old and null turns reporting
// off. The first two parameters are ignored. Events already queued captured the earlier function
// and user pointer and still use them.
HCSDK_API HCBOOL NET_DVR_SetExceptionCallBack_V30(uint32_t, void*, HCSDK_ExceptionCallback fn, void* user)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.initialised)
        return Fail(HCSDK_ERR_NOT_INITIALISED);
    sdk.exceptionCallback = fn;
    sdk.exceptionUser = user;
    Succeed();
    return 1;
}

HCSDK_API uint32_t NET_DVR_GetLastError(void)
{
    return simsupport::ThreadError<Sdk>::Value();
}

HCSDK_API const char* NET_DVR_GetErrorMsg(int32_t* error)
{
    if (error)
        *error = static_cast<int32_t>(simsupport::ThreadError<Sdk>::Value());
    return ErrorText(simsupport::ThreadError<Sdk>::Value());
}

// The caller owns the returned state and gives it back through NET_DVR_ReleaseG722Encoder. Each
// stream needs its own, as the state is passed to every EncodeFrame call made with the handle.
HCSDK_API void* NET_DVR_InitG722Encoder(void)
{
    HCSIM_ENTER(nullptr);
    Succeed();
    return new AdpcmState();
}

HCSDK_API void* NET_DVR_InitG722Decoder(int32_t bitRate)
{
    HCSIM_ENTER(nullptr);
    // 16000 is the one bit rate accepted; with anything else nothing is allocated and the caller
    // gets null.
    if (bitRate != 16000) {
        Fail(HCSDK_ERR_PARAMETER);
        return nullptr;
    }
    Succeed();
    return new AdpcmState();
}

// The cast back to AdpcmState is needed because deleting through void* is undefined. A null handle
// is harmless, since delete ignores it.
HCSDK_API void NET_DVR_ReleaseG722Encoder(void* encoder)
{
    delete static_cast<AdpcmState*>(encoder);
}

HCSDK_API void NET_DVR_ReleaseG722Decoder(void* decoder)
{
    delete static_cast<AdpcmState*>(decoder);
}

// No lengths are passed, so the caller must supply buffers as large as EncodeFrame reads and
// writes; only null pointers are caught here.
HCSDK_API HCBOOL NET_DVR_EncodeG722Frame(void* encoder, const uint8_t* pcm, uint8_t* frame)
{
    if (!encoder || !pcm || !frame)
        return Fail(HCSDK_ERR_PARAMETER);
    EncodeFrame(*static_cast<AdpcmState*>(encoder), pcm, frame);
    Succeed();
    return 1;
}

HCSDK_API HCBOOL NET_DVR_DecodeG722Frame(void* decoder, const uint8_t* frame, uint8_t* pcm)
{
    if (!decoder || !frame || !pcm)
        return Fail(HCSDK_ERR_PARAMETER);
    DecodeFrame(*static_cast<AdpcmState*>(decoder), frame, pcm);
    Succeed();
    return 1;
}

// The order of the checks decides which error is seen: an unknown or off-line device gives the
// connect error even if the password is wrong too, as with a device that can't be reached.
// Failures return -1 and not 0, because 0 is the first valid handle; the comma expressions set the
// error and then yield -1.
HCSDK_API int32_t NET_DVR_Login_V30(const char* address, uint16_t port, const char* user, const char* password,
                                    HCSDK_DeviceInfo* info)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.initialised)
        return Fail(HCSDK_ERR_NOT_INITIALISED), -1;
    if (!address || !user || !password)
        return Fail(HCSDK_ERR_PARAMETER), -1;
    const int index = sdk.FindDevice(address, port);
    if (index < 0 || !*sdk.devices[static_cast<size_t>(index)].online)
        return Fail(HCSDK_ERR_CONNECT), -1;
    const Device& device = sdk.devices[static_cast<size_t>(index)];
    if (device.cfg.user != user || device.cfg.password != password)
        return Fail(HCSDK_ERR_PASSWORD), -1;
    // The device information is optional; a null info still logs in.
    if (info) {
        std::memset(info, 0, sizeof *info);
        // At most 47 bytes are copied into the struct zeroed above, so a shorter serial number is
        // followed by zeros, which memcpy itself would not write.
        std::memcpy(info->serialNumber, device.cfg.serial.data(), std::min<size_t>(device.cfg.serial.size(), 47));
        info->alarmInputs = static_cast<uint8_t>(device.cfg.alarmInputs);
        info->alarmOutputs = static_cast<uint8_t>(device.cfg.alarmOutputs);
        info->disks = static_cast<uint8_t>(device.cfg.disks.size());
        info->deviceType = device.cfg.deviceType;
        info->analogChannels = static_cast<uint8_t>(device.cfg.analogChannels);
        info->firstAnalog = static_cast<uint8_t>(device.cfg.firstAnalog);
        info->audioChannels = 1;
        // The IP channel count is split over two bytes: 300 is 0x12c, so low is 44 and high is 1.
        // A reader gets it back as high * 256 + low.
        info->ipChannelsLow = static_cast<uint8_t>(device.cfg.ipChannels & 0xff);
        info->ipChannelsHigh = static_cast<uint8_t>(device.cfg.ipChannels >> 8);
        info->firstIp = static_cast<uint8_t>(device.cfg.firstIp);
    }
    // Handles count upwards and are not reused after a logout; only NET_DVR_Cleanup sets the
    // counter back to 0.
    const int32_t handle = sdk.nextLogin++;
    sdk.logins[handle] = Login{handle, static_cast<size_t>(index), -1};
    sdk.Record("NET_DVR_Login_V30 device=" + sdk.devices[static_cast<size_t>(index)].cfg.address + ":" +
               std::to_string(sdk.devices[static_cast<size_t>(index)].cfg.port) + " login=" + std::to_string(handle));
    Succeed();
    return handle;
}

// Takes the login's streams and alarm channels with it. After a clean-up the login table is empty,
// so every handle is refused here without a separate start-up check.
HCSDK_API HCBOOL NET_DVR_Logout_V30(int32_t loginHandle)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> guard(sdk.mutex);
        if (!sdk.logins.erase(loginHandle))
            return Fail(HCSDK_ERR_HANDLE);
        // Matching streams move to a local list under the mutex and are stopped once it is
        // released. erase returns the next element, so the iterator advances only in the other
        // branch.
        for (auto it = sdk.streams.begin(); it != sdk.streams.end();) {
            if (it->second->login == loginHandle) {
                streams.push_back(it->second);
                it = sdk.streams.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = sdk.alarmChannels.begin(); it != sdk.alarmChannels.end();)
            it = it->second == loginHandle ? sdk.alarmChannels.erase(it) : std::next(it);
    }
    for (auto& stream : streams)
        StopStream(stream);
    Succeed();
    return 1;
}

// A reboot is only recorded: the online flag, logins and streams stay as they are. A test that
// wants the device to vanish uses HCSIM_SetOnline or HCSIM_RaiseException.
HCSDK_API HCBOOL NET_DVR_RebootDVR(int32_t loginHandle)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.DeviceOfLogin(loginHandle))
        return 0;
    sdk.Record("NET_DVR_RebootDVR login=" + std::to_string(loginHandle));
    Succeed();
    return 1;
}

// Finds a device by serial number, whether the caller passes it as the serial or as the name,
// since both are compared with cfg.serial. An off-line device is still found.
HCSDK_API HCBOOL NET_DVR_GetDVRIPByResolveSvr(const char* server, uint16_t serverPort, const char* name,
                                             uint16_t nameLength, const char* serial, uint16_t serialLength,
                                             char* outAddress)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!server || !outAddress || (!name && !serial))
        return Fail(HCSDK_ERR_PARAMETER);
    // The given lengths are upper bounds: strnlen stops at a terminator or at the limit, so the
    // inputs need not be terminated. Empty values are skipped below, so they never match a device
    // without a serial number.
    const std::string wantedName = name ? std::string(name, strnlen(name, nameLength)) : std::string();
    const std::string wantedSerial = serial ? std::string(serial, strnlen(serial, serialLength)) : std::string();
    sdk.Record("NET_DVR_GetDVRIPByResolveSvr server=" + std::string(server) + ":" + std::to_string(serverPort));
    for (const Device& device : sdk.devices) {
        if ((!wantedSerial.empty() && device.cfg.serial == wantedSerial) ||
            (!wantedName.empty() && device.cfg.serial == wantedName)) {
            // outAddress must have room for 16 bytes, enough for a dotted IPv4 address of 15
            // characters and its terminator; anything longer is cut.
            std::snprintf(outAddress, 16, "%s", device.cfg.address.c_str());
            Succeed();
            return 1;
        }
    }
    return Fail(HCSDK_ERR_CONNECT);
}

// Besides serving the armed alarm channels, this callback stands in for a listener that was
// started without one of its own.
HCSDK_API HCBOOL NET_DVR_SetDVRMessageCallBack_V30(HCSDK_MessageCallback fn, void* user)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.initialised)
        return Fail(HCSDK_ERR_NOT_INITIALISED);
    sdk.messageCallback = fn;
    sdk.messageUser = user;
    Succeed();
    return 1;
}

HCSDK_API int32_t NET_DVR_StartListen_V30(const char* address, uint16_t port, HCSDK_MessageCallback fn, void* user)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.initialised)
        return Fail(HCSDK_ERR_NOT_INITIALISED), -1;
    // Devices push alarms to this address; simulated devices push in-process, but the
    // port is taken as a real device would find it. Without an address only this machine
    // can reach it: listening on every interface is asked for by naming 0.0.0.0.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A null or empty address keeps the loopback default set above. Otherwise it must be a dotted
    // IPv4 address: inet_pton does not resolve host names, which end in the parameter error.
    if (address && *address && ::inet_pton(AF_INET, address, &addr.sin_addr) != 1)
        return Fail(HCSDK_ERR_PARAMETER), -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail(HCSDK_ERR_BIND), -1;
    // listen runs only if bind succeeded. Either failure must close the descriptor here, as no
    // Listener owns it yet.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return Fail(HCSDK_ERR_BIND), -1;
    }
    const int32_t handle = sdk.nextListener++;
    // From here the table owns the descriptor, until NET_DVR_StopListen_V30 or NET_DVR_Cleanup
    // closes it. fn may be null; the choice of callback is made when an alarm is raised.
    sdk.listeners[handle] = Listener{fd, fn, user};
    // What was asked for and where the socket is bound.
    sockaddr_in bound{};
    socklen_t boundLength = sizeof bound;
    char boundText[INET_ADDRSTRLEN] = "?";
    // With port 0 the system picks a free port, so the log shows both port=0 and the real number
    // after bound=. If the socket can't be queried, the text reads bound=?:0.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0)
        ::inet_ntop(AF_INET, &bound.sin_addr, boundText, sizeof boundText);
    sdk.Record("NET_DVR_StartListen_V30 address=" + std::string(address ? address : "") + " port=" +
               std::to_string(port) + " bound=" + boundText + ":" + std::to_string(ntohs(bound.sin_port)));
    Succeed();
    return handle;
}

// Messages already queued for this listener are still delivered, because each holds its own copy
// of the callback and user pointer.
HCSDK_API HCBOOL NET_DVR_StopListen_V30(int32_t listenHandle)
{
    HCSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.listeners.find(listenHandle);
    if (it == sdk.listeners.end())
        return Fail(HCSDK_ERR_HANDLE);
    ::close(it->second.fd);
    sdk.listeners.erase(it);
    Succeed();
    return 1;
}

// Arms a login for alarms by storing alarm handle to login handle. The same login may be armed
// more than once, and HCSIM_RaiseAlarm then posts one message for each of its channels.
HCSDK_API int32_t NET_DVR_SetupAlarmChan_V30(int32_t loginHandle)
{
    HCSIM_ENTER(-1);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!sdk.DeviceOfLogin(loginHandle))
        return -1;
    const int32_t handle = sdk.nextAlarm++;
    sdk.alarmChannels[handle] = loginHandle;
    sdk.Record("NET_DVR_SetupAlarmChan_V30 login=" + std::to_string(loginHandle) + " alarm=" + std::to_string(handle));
    Succeed();
    return handle;
}

HCSDK_API HCBOOL NET_DVR_CloseAlarmChan_V30(int32_t alarmHandle)
{
    HCSIM_ENTER(0);
    return EndHandle(Sdk::Get().alarmChannels, alarmHandle);
}

// ---- Simulation control ----------------------------------------------------------

HCSDK_API int32_t HCSIM_LoadDeviceFile(const char* path, char* error, int32_t errorLength)
{
    std::vector<DeviceConfig> configs;
    std::string message;
    if (!path || !LoadDeviceFile(path, &configs, &message)) {
        if (error && errorLength > 0)
            std::snprintf(error, static_cast<size_t>(errorLength), "%s", path ? message.c_str() : "no path");
        return -1;
    }
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    sdk.devices.clear();
    for (auto& cfg : configs) {
        Device device;
        device.cfg = std::move(cfg);
        LoadSample(device);
        sdk.devices.push_back(std::move(device));
    }
    return 0;
}

// Returns how many messages were queued, not how many were delivered; 0 means that nobody was
// listening, and -1 a null alarm or an unknown device. The online flag is not looked at here: the
// driver checks it before calling.
HCSDK_API int32_t HCSIM_RaiseAlarm(const char* address, uint16_t port, const HCSDK_AlarmInfo* alarm)
{
    if (!alarm)
        return -1;
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return -1;
    std::vector<int32_t> armed;
    // The count test comes first because operator[] would insert an empty login for a handle that
    // is missing.
    for (const auto& pair : sdk.alarmChannels)
        if (sdk.logins.count(pair.second) && sdk.logins[pair.second].device == static_cast<size_t>(index))
            armed.push_back(pair.second);
    // A device pushes to the listener what it does not send on an armed channel.
    std::vector<std::pair<HCSDK_MessageCallback, void*>> targets;
    std::vector<int32_t> targetLogins;
    if (sdk.messageCallback) {
        for (int32_t login : armed) {
            targets.emplace_back(sdk.messageCallback, sdk.messageUser);
            targetLogins.push_back(login);
        }
    }
    // Listeners are the fallback, used if no login is armed or if no message callback is set. Two
    // armed logins with a callback give two messages and the listeners get none.
    if (targets.empty()) {
        const auto logins = sdk.LoginsOf(static_cast<size_t>(index));
        for (const auto& pair : sdk.listeners) {
            // Function and user pointer must come from the same place, or a callback would be
            // handed the other one's context.
            const auto fn = pair.second.callback ? pair.second.callback : sdk.messageCallback;
            const auto user = pair.second.callback ? pair.second.user : sdk.messageUser;
            if (!fn)
                continue;
            // A device nobody is logged in to still reaches each listener once, with login handle
            // -1. Otherwise there is one message for each pair of listener and login: two
            // listeners and three logins make six.
            if (logins.empty()) {
                targets.emplace_back(fn, user);
                targetLogins.push_back(-1);
            }
            for (int32_t login : logins) {
                targets.emplace_back(fn, user);
                targetLogins.push_back(login);
            }
        }
    }
    const Device& device = sdk.devices[static_cast<size_t>(index)];
    for (size_t i = 0; i < targets.size(); ++i) {
        HCSDK_Alarmer alarmer{};
        alarmer.valid[0] = 1;
        alarmer.loginHandle = targetLogins[i];
        std::snprintf(alarmer.serialNumber, sizeof alarmer.serialNumber, "%s", device.cfg.serial.c_str());
        std::snprintf(alarmer.deviceAddress, sizeof alarmer.deviceAddress, "%s", device.cfg.address.c_str());
        alarmer.linkPort = device.cfg.port;
        HCSDK_AlarmInfo info = *alarm;
        const auto target = targets[i];
        // The lambda owns copies of alarmer and info, as the caller's alarm may be gone when it
        // runs. It is mutable because the callback takes non-const pointers, and those are valid
        // only during the call.
        sdk.events.Post([alarmer, info, target]() mutable {
            target.first(HCSDK_COMM_ALARM, &alarmer, reinterpret_cast<char*>(&info), sizeof info, target.second);
        });
    }
    return static_cast<int32_t>(targets.size());
}

// Goes to the message callback once for each login on the device, armed or not; listeners are
// passed over. Without a message callback the result is -1, not 0.
HCSDK_API int32_t HCSIM_RaiseDeviceRecord(const char* address, uint16_t port, const void* record, uint32_t length)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0 || !sdk.messageCallback || (!record && length))
        return -1;
    // One copy of the record is shared by all queued messages, so a large picture isn't duplicated
    // for each login. The callbacks get a writable pointer to it, so a change made by one is seen
    // by the next. A null record is accepted with length 0.
    const auto bytes = std::make_shared<std::vector<char>>(static_cast<const char*>(record),
                                                           static_cast<const char*>(record) + length);
    const auto fn = sdk.messageCallback;
    void* user = sdk.messageUser;
    int32_t count = 0;
    const Device& device = sdk.devices[static_cast<size_t>(index)];
    for (int32_t login : sdk.LoginsOf(static_cast<size_t>(index))) {
        HCSDK_Alarmer alarmer{};
        alarmer.valid[0] = 1;
        alarmer.loginHandle = login;
        std::snprintf(alarmer.serialNumber, sizeof alarmer.serialNumber, "%s", device.cfg.serial.c_str());
        std::snprintf(alarmer.deviceAddress, sizeof alarmer.deviceAddress, "%s", device.cfg.address.c_str());
        alarmer.linkPort = device.cfg.port;
        sdk.events.Post([alarmer, bytes, fn, user]() mutable {
            fn(HCSDK_COMM_DEVICE_RECORD, &alarmer, bytes->data(), static_cast<uint32_t>(bytes->size()), user);
        });
        ++count;
    }
    return count;
}

// Imitates a push from any sender: the address need not belong to a known device, the login handle
// is passed on unchecked, and the serial number stays empty. Only listeners are served, never
// armed channels.
HCSDK_API int32_t HCSIM_PushFrom(const char* address, int32_t loginHandle, const HCSDK_AlarmInfo* alarm)
{
    if (!address || !alarm)
        return -1;
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    HCSDK_Alarmer alarmer{};
    alarmer.valid[0] = 1;
    alarmer.loginHandle = loginHandle;
    std::snprintf(alarmer.deviceAddress, sizeof alarmer.deviceAddress, "%s", address);
    int32_t count = 0;
    for (const auto& pair : sdk.listeners) {
        const auto fn = pair.second.callback ? pair.second.callback : sdk.messageCallback;
        void* user = pair.second.callback ? pair.second.user : sdk.messageUser;
        if (!fn)
            continue;
        HCSDK_AlarmInfo info = *alarm;
        sdk.events.Post([alarmer, info, fn, user]() mutable {
            fn(HCSDK_COMM_ALARM, &alarmer, reinterpret_cast<char*>(&info), sizeof info, user);
        });
        ++count;
    }
    return count;
}

// Posts one exception for each login on the device, with the given handle passed through
// unchanged, and returns how many.
HCSDK_API int32_t HCSIM_RaiseException(const char* address, uint16_t port, uint32_t type, int32_t handle)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return -1;
    // The device goes off line before the callback is checked, so a lost link takes effect even if
    // nobody is told and the result is 0.
    if (type == HCSDK_EXCEPTION_LINK_LOST)
        *sdk.devices[static_cast<size_t>(index)].online = false;
    if (!sdk.exceptionCallback)
        return 0;
    const auto fn = sdk.exceptionCallback;
    void* user = sdk.exceptionUser;
    int32_t count = 0;
    for (int32_t login : sdk.LoginsOf(static_cast<size_t>(index))) {
        sdk.events.Post([fn, user, type, login, handle] { fn(type, login, handle, user); });
        ++count;
    }
    return count;
}

// Changes the flag silently: no exception is raised and logins remain, unlike the link-lost case
// of HCSIM_RaiseException.
HCSDK_API int32_t HCSIM_SetOnline(const char* address, uint16_t port, int32_t online)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return -1;
    *sdk.devices[static_cast<size_t>(index)].online = online != 0;
    return 0;
}

// A return of 0 means the audio was queued. The data is copied first, so the caller may reuse its
// buffer at once.
HCSDK_API int32_t HCSIM_SendDeviceAudio(int32_t talkHandle, const void* data, uint32_t length, uint8_t flag)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.talks.find(talkHandle);
    if (it == sdk.talks.end() || !it->second->callback || (!data && length))
        return -1;
    const auto bytes = std::make_shared<std::vector<char>>(static_cast<const char*>(data),
                                                           static_cast<const char*>(data) + length);
    // A weak pointer keeps the queued audio from prolonging the life of the talk.
    std::weak_ptr<Talk> weak = it->second;
    sdk.events.Post([weak, bytes, flag] {
        // A talk stopped before its audio was delivered gets nothing.
        Sdk& s = Sdk::Get();
        HCSDK_VoiceCallback fn = nullptr;
        void* user = nullptr;
        int32_t handle = -1;
        {
            std::lock_guard<std::mutex> g(s.mutex);
            auto talk = weak.lock();
            // Both tests are needed: another owner may keep the object alive after its entry has
            // been removed from sdk.talks.
            if (!talk || !s.talks.count(talk->handle))
                return;
            fn = talk->callback;
            user = talk->user;
            handle = talk->handle;
        }
        // Called after the mutex is released, so that the callback can itself call SDK functions
        // that lock it.
        fn(handle, bytes->data(), static_cast<uint32_t>(bytes->size()), flag, user);
    });
    return 0;
}

// Returns the full size received, even if less was copied: with 500 bytes received and a capacity
// of 320, the first 320 are copied and 500 is returned. A null out just asks for the size. Nothing
// is consumed, so a second call sees the same bytes.
HCSDK_API int32_t HCSIM_ReceivedTalkData(int32_t talkHandle, void* out, int32_t capacity)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.talks.find(talkHandle);
    if (it == sdk.talks.end())
        return -1;
    const auto& received = it->second->received;
    if (out && capacity > 0)
        std::memcpy(out, received.data(), std::min(received.size(), static_cast<size_t>(capacity)));
    return static_cast<int32_t>(received.size());
}

HCSDK_API int32_t HCSIM_CallLog(char* out, int32_t capacity)
{
    return Sdk::Get().callLog.CopyTo(out, capacity);
}

HCSDK_API void HCSIM_ClearCallLog(void)
{
    Sdk::Get().callLog.Clear();
}

HCSDK_API void HCSIM_FailNext(const char* function, uint32_t error)
{
    Sdk::Get().faults.FailNext(function, error);
}

// Stores raw bytes under the pair of command and channel, replacing any earlier value. The channel
// isn't checked against the device, and length 0 stores an empty entry rather than removing it.
HCSDK_API int32_t HCSIM_SetConfig(const char* address, uint16_t port, uint32_t command, int32_t channel,
                                  const void* data, uint32_t length)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0 || (!data && length))
        return -1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    sdk.devices[static_cast<size_t>(index)].config[{command, channel}] = std::vector<uint8_t>(bytes, bytes + length);
    return 0;
}

// sdk.mutex is not held here, because queued audio events lock it themselves before they can
// finish.
HCSDK_API int32_t HCSIM_Flush(int32_t timeoutMs)
{
    return Sdk::Get().events.Flush(timeoutMs) ? 0 : -1;
}
