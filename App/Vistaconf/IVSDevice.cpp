#include "IVSDevice.h"

#include "FixedText.h"

#include "EncodeLimits.h"
#include "PageRecords.h"
#include "QxNetSdk.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vistaconf {

namespace {

IVSDevice* g_instance = nullptr;

// Every message of the SDK is ignored: the console only configures.
int32_t IgnoreMessage(int32_t, int32_t, const void*, int32_t, intptr_t)
{
    return 0;
}

// The SDK reports a refused login either with its code (1..9) or with the vendor error
// 0x80000064 + code; the console's texts are indexed by the code.
int32_t LoginCode(int32_t error)
{
    const uint32_t value = static_cast<uint32_t>(error);
    if (value > 0x80000064u && value <= 0x8000006Du)
        return static_cast<int32_t>(value - 0x80000064u);
    return error == 0 ? -2 : error;
}

bool CopyLoginText(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    if (!text)
        return true;
    const size_t length = std::strlen(text);
    if (length + 1 > size)
        return false;
    std::memcpy(field, text, length);
    return true;
}

void Wipe(void* data, size_t size)
{
    volatile auto* bytes = static_cast<volatile uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

int PageSize(IVSDevice::Page page)
{
    switch (page) {
    case IVSDevice::PageVersion: return sizeof(VersionData);
    case IVSDevice::PageNet: return sizeof(TcpIpData);
    case IVSDevice::PageEncode: return kEncodeDataSize;
    case IVSDevice::PagePlan: return sizeof(RecordPlanData);
    case IVSDevice::PageDisk: return sizeof(DiskData);
    default: return 0;
    }
}

} // namespace

int32_t ReadInt32(const void* block, size_t offset)
{
    int32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(block) + offset, 4);
    return value;
}

void WriteInt32(void* block, size_t offset, int32_t value)
{
    std::memcpy(static_cast<uint8_t*>(block) + offset, &value, 4);
}

QByteArray FieldText(const void* field, int size)
{
    const char* text = static_cast<const char*>(field);
    const void* end = std::memchr(text, 0, static_cast<size_t>(size));
    return QByteArray(text, end ? static_cast<int>(static_cast<const char*>(end) - text) : size);
}

QByteArray VersionText(const uint8_t* stateBlock)
{
    uint32_t date;
    std::memcpy(&date, stateBlock + 216, 4);
    QByteArray text = FieldText(stateBlock + 88, 128);
    text += ",Build:" + QByteArray::number(date >> 16) + '-' + QByteArray::number((date >> 8) & 0xFF) + '-' +
            QByteArray::number(date & 0xFF);
    text.truncate(static_cast<int>(fixedtext::fit(text.constData(), static_cast<size_t>(text.size()), 127)));
    return text;
}

IVSDevice* IVSDevice::instance()
{
    if (!g_instance) {
        g_instance = new IVSDevice();
        QXNET_Init(&IVSDevice::onDisconnect, reinterpret_cast<intptr_t>(g_instance));
        QXNET_SetMessageCallback(&IgnoreMessage, 0);
    }
    return g_instance;
}

void IVSDevice::release()
{
    if (!g_instance)
        return;
    IVSDevice* device = g_instance;
    for (auto& cache : device->caches_)
        std::vector<uint8_t>().swap(cache);
    const int32_t handle = device->handle_.exchange(0);
    if (handle != 0)
        QXNET_Logout(handle);
    // After the clean-up no disconnect callback runs, so the instance can go.
    QXNET_Cleanup();
    g_instance = nullptr;
    delete device;
}

IVSDevice::IVSDevice() = default;

IVSDevice::~IVSDevice()
{
    Wipe(password_, sizeof password_);
}

void IVSDevice::onDisconnect(int32_t, const char*, int32_t, intptr_t user)
{
    auto* device = reinterpret_cast<IVSDevice*>(user);
    if (!device)
        return;
    device->handle_.store(0);
    device->lastLoginError_.store(kLinkLost);
}

void IVSDevice::set_login_info(const char* address, int port, const char* user, const char* password)
{
    port_ = port;
    loginTextRefused_ = !CopyLoginText(address_, sizeof address_, address);
    loginTextRefused_ = !CopyLoginText(user_, sizeof user_, user) || loginTextRefused_;
    loginTextRefused_ = !CopyLoginText(password_, sizeof password_, password) || loginTextRefused_;
}

int IVSDevice::login()
{
    if (handle_.load() > 0)
        return 1;
    if (loginTextRefused_) {
        lastLoginError_.store(kLoginTextRefused);
        return 0;
    }
    QXNET_DeviceInfo info;
    std::memset(&info, 0, sizeof info);
    int32_t error = 0;
    int32_t handle;
    if (port_ == 1)
        handle = QXNET_Login(address_, 0, nullptr, password_, QXNET_LOGIN_LAST_REGISTERED, nullptr, &info, &error);
    else
        handle = QXNET_Login(address_, static_cast<uint16_t>(port_), user_, password_, QXNET_LOGIN_DIRECT, nullptr,
                             &info, &error);
    if (handle <= 0) {
        lastLoginError_.store(LoginCode(error));
        return 0;
    }
    handle_.store(handle);
    channels_ = info.channels;
    lastLoginError_.store(0);
    return 1;
}

int IVSDevice::get_result(int kind)
{
    if (kind == 0)
        return lastLoginError_.load();
    if (kind == 1)
        return result_.load();
    return static_cast<int>(QXNET_GetLastError());
}

void IVSDevice::set_result(int kind, int value)
{
    if (kind == 0)
        lastLoginError_.store(-1);
    else if (kind == 1)
        result_.store(value);
}

bool IVSDevice::loggedIn(const void* buffer) const
{
    return handle_.load() > 0 && buffer;
}

bool IVSDevice::fromCache(Page page, void* out, int size, int reload)
{
    if (reload != 0 || caches_[page].size() != static_cast<size_t>(size))
        return false;
    std::memcpy(out, caches_[page].data(), static_cast<size_t>(size));
    result_.store(0);
    return true;
}

int IVSDevice::finish(Page page, const void* record, int size, bool ok)
{
    if (ok && record) {
        const auto* bytes = static_cast<const uint8_t*>(record);
        caches_[page].assign(bytes, bytes + size);
    }
    result_.store(ok ? 0 : 1);
    return ok ? 1 : 0;
}

int IVSDevice::get_version_info(void* out, int reload)
{
    const int size = PageSize(PageVersion);
    if (!loggedIn(out))
        return finish(PageVersion, nullptr, size, false);
    if (fromCache(PageVersion, out, size, reload))
        return 1;
    const int32_t handle = handle_.load();
    std::vector<uint8_t> device(QXNET_DEVICE_BLOCK_SIZE, 0);
    std::vector<uint8_t> state(QXNET_VERSION_STATE_SIZE, 0);
    int32_t returned = 0;
    if (!QXNET_GetConfig(handle, 1, -1, device.data(), QXNET_DEVICE_BLOCK_SIZE, &returned, 3000) ||
        !QXNET_QueryState(handle, QXNET_STATE_VERSION, state.data(), QXNET_VERSION_STATE_SIZE, &returned, 3000))
        return finish(PageVersion, nullptr, size, false);
    VersionData record;
    std::memset(&record, 0, sizeof record);
    record.videoInputs = device[557];
    record.audioInputs = device[558];
    record.alarmInputs = device[562];
    record.alarmOutputs = device[563];
    std::memcpy(record.serial, device.data() + 476, sizeof record.serial);
    const QByteArray version = VersionText(state.data());
    std::memcpy(record.version, version.constData(), static_cast<size_t>(version.size()));
    audioInputs_ = device[558];
    networkPorts_ = device[564];
    videoStandard_ = device[586];
    std::memcpy(out, &record, sizeof record);
    return finish(PageVersion, &record, size, true);
}

int IVSDevice::get_net_config(void* out, int reload)
{
    const int size = PageSize(PageNet);
    if (!loggedIn(out))
        return finish(PageNet, nullptr, size, false);
    if (fromCache(PageNet, out, size, reload))
        return 1;
    const int32_t handle = handle_.load();
    TcpIpData record;
    std::memset(&record, 0, sizeof record);
    int32_t returned = 0;
    if (!QXNET_GetConfig(handle, 2, -1, record.network, sizeof record.network, &returned, 3000) ||
        !QXNET_GetConfig(handle, 28, -1, record.dns, sizeof record.dns, &returned, 3000))
        return finish(PageNet, nullptr, size, false);
    record.reportPresent = QXNET_GetDhcpInfo(handle, record.report) ? 1 : 0;
    if (!record.reportPresent)
        std::memset(record.report, 0, sizeof record.report);
    record.portCount = networkPorts_;
    std::memcpy(out, &record, sizeof record);
    return finish(PageNet, &record, size, true);
}

int IVSDevice::set_net_config(const void* data)
{
    const int size = PageSize(PageNet);
    if (!loggedIn(data))
        return finish(PageNet, nullptr, size, false);
    const auto* record = static_cast<const TcpIpData*>(data);
    const int32_t handle = handle_.load();
    const bool ok = QXNET_SetConfig(handle, 2, -1, record->network, sizeof record->network, 3000) &&
                    QXNET_SetConfig(handle, 28, -1, record->dns, sizeof record->dns, 3000);
    return finish(PageNet, data, size, ok);
}

// The recorder's blocks are read straight into the record's own.
static_assert(QXNET_ENCODE_CAPS_SIZE == sizeof(EncodeCaps) && QXNET_STREAM_CAPS_SIZE == sizeof(StreamCapsTable) &&
                  QXNET_STREAM_ENCODE_SIZE == sizeof(StreamEncodeTable),
              "the recorder's encoding blocks");

int IVSDevice::get_encode_config(void* out, int reload)
{
    const int size = PageSize(PageEncode);
    if (!loggedIn(out))
        return finish(PageEncode, nullptr, size, false);
    if (fromCache(PageEncode, out, size, reload))
        return 1;
    const int32_t handle = handle_.load();
    auto record = std::make_unique<EncodeData>();
    int32_t returned = 0;

    // Device attributes, and the input signals when the attributes say the channels report them.
    uint8_t attr[QXNET_TALK_ABILITY_SIZE] = {};
    const bool attrOk = QXNET_GetDeviceAttr(handle, attr);
    bool inputOk = false;
    uint8_t input[QXNET_VIDEO_INPUT_SIZE] = {};
    if (attrOk && FieldText(attr + encode::kAttrKind, QXNET_TALK_ABILITY_SIZE - encode::kAttrKind) == "CHANNEL" &&
        (static_cast<uint32_t>(ReadInt32(attr, encode::kAttrFlags)) & 0x200u) != 0)
        inputOk = QXNET_GetVideoInputInfo(handle, input);

    // The channel split, and the model name (its result is not looked at).
    uint8_t split[QXNET_CHANNEL_INFO_SIZE] = {};
    const bool splitOk = QXNET_QueryChannelInfo(handle, split);
    if (!splitOk)
        std::memset(split, 0, sizeof split);
    uint8_t model[QXNET_MODEL_STATE_SIZE] = {};
    if (!QXNET_QueryState(handle, QXNET_STATE_MODEL, model, sizeof model, &returned, 1000))
        std::memset(model, 0, sizeof model);
    const int32_t recordChannels = ReadInt32(split, 4);
    const int32_t tableChannels = ReadInt32(split, 8);

    // The read holds only when every format the recorder uses was read: a failed channel
    // record read would otherwise leave zeros that a later save writes back to the recorder.
    bool attempted = false;
    bool recordOk = true;
    bool ok = false;
    bool capsOk = false;
    EncodeCaps caps{};
    ChannelEncode channels[32]{};
    if (!splitOk || recordChannels > 0) {
        capsOk = QXNET_QueryState(handle, QXNET_STATE_ENCODE_CAPS, &caps, QXNET_ENCODE_CAPS_SIZE, &returned, 3000);
        if (!capsOk)
            caps = EncodeCaps{};
        attempted = true;
        recordOk = QXNET_GetConfig(handle, 3, -1, channels, static_cast<int32_t>(sizeof channels), &returned, 3000);
        if (!recordOk)
            std::memset(channels, 0, sizeof channels);
    }
    bool tablesOk = true;
    const bool tables = splitOk && tableChannels > 0;
    if (tables) {
        for (int stream = 0; stream < 2; ++stream) {
            StreamCapsTable* block = &record->streamCaps[stream];
            if (!QXNET_GetChannelEncodeCaps(handle, block, stream))
                *block = StreamCapsTable{};
        }
        attempted = true;
        for (int stream = 0; stream < 2; ++stream) {
            StreamEncodeTable* block = &record->streamTables[stream];
            if (!QXNET_GetChannelEncode(handle, block, stream)) {
                tablesOk = false;
                *block = StreamEncodeTable{};
            }
        }
        for (int k = 0; k < tableChannels && k < 32; ++k) {
            uint8_t state[QXNET_CHANNEL_STATE_SIZE] = {};
            if (QXNET_QueryChannel(handle, state, recordChannels + k, 1))
                std::memcpy(&record->stateWords[k], state + 16, sizeof record->stateWords[k]);
        }
    }
    ok = attempted && recordOk && tablesOk;
    if (!ok)
        return finish(PageEncode, nullptr, size, false);

    const bool recordFormat = !splitOk || tableChannels <= 0;
    record->standard = videoStandard_;
    record->channelCount = channels_;
    record->audioInputs = audioInputs_;
    record->attrPresent = attrOk ? 1 : 0;
    if (attrOk)
        std::memcpy(record->attr, attr, sizeof record->attr);
    record->inputPresent = inputOk ? 1 : 0;
    if (inputOk)
        std::memcpy(record->input, input, sizeof record->input);
    record->splitPresent = splitOk ? 1 : 0;
    std::memcpy(record->split, split, sizeof record->split);
    record->recordFormat = recordFormat ? 1 : 0;
    record->tableFormat = tables ? 1 : 0;
    if (recordFormat || (tables && recordChannels > 0)) {
        record->capsPresent = capsOk ? 1 : 0;
        record->caps = caps;
        std::memcpy(record->channels, channels, sizeof record->channels);
    }
    std::memcpy(record->model, model, sizeof record->model);
    std::memcpy(out, record.get(), sizeof(EncodeData));
    return finish(PageEncode, record.get(), size, true);
}

int IVSDevice::set_encode_config(const void* data)
{
    const int size = PageSize(PageEncode);
    if (!loggedIn(data))
        return finish(PageEncode, nullptr, size, false);
    // The caller's bytes need not be aligned for the record: a copy is read.
    const auto record = std::make_unique<EncodeData>(LoadBlock<EncodeData>(data));
    const int32_t handle = handle_.load();
    const int32_t channelsSize = static_cast<int32_t>(sizeof record->channels);
    bool ok;
    if (record->recordFormat != 0) {
        ok = QXNET_SetConfig(handle, 3, -1, record->channels, channelsSize, 5000);
    } else if (record->tableFormat == 0) {
        ok = false;
    } else {
        ok = QXNET_SetChannelEncode(handle, &record->streamTables[0], 0);
        if (ok)
            ok = QXNET_SetChannelEncode(handle, &record->streamTables[1], 1);
        if (ok && record->split[1] > 0)
            ok = QXNET_SetConfig(handle, 3, -1, record->channels, channelsSize, 3000);
    }
    return finish(PageEncode, data, size, ok);
}

int IVSDevice::get_record_plan(void* out, int reload)
{
    const int size = PageSize(PagePlan);
    if (!loggedIn(out))
        return finish(PagePlan, nullptr, size, false);
    if (fromCache(PagePlan, out, size, reload))
        return 1;
    std::vector<uint8_t> record(static_cast<size_t>(size), 0);
    int32_t returned = 0;
    if (!QXNET_GetConfig(handle_.load(), 5, -1, record.data() + 4, QXNET_RECORD_PLAN_SIZE, &returned, 3000))
        return finish(PagePlan, nullptr, size, false);
    WriteInt32(record.data(), 0, channels_);
    std::memcpy(out, record.data(), record.size());
    return finish(PagePlan, record.data(), size, true);
}

int IVSDevice::set_record_plan(const void* data)
{
    const int size = PageSize(PagePlan);
    if (!loggedIn(data))
        return finish(PagePlan, nullptr, size, false);
    const bool ok = QXNET_SetConfig(handle_.load(), 5, -1, static_cast<const uint8_t*>(data) + 4,
                                    QXNET_RECORD_PLAN_SIZE, 3000);
    return finish(PagePlan, data, size, ok);
}

int IVSDevice::get_disk_config(void* out, int reload)
{
    const int size = PageSize(PageDisk);
    if (!loggedIn(out))
        return finish(PageDisk, nullptr, size, false);
    if (fromCache(PageDisk, out, size, reload))
        return 1;
    const int32_t handle = handle_.load();
    DiskData record;
    std::memset(&record, 0, sizeof record);
    int32_t returned = 0;
    record.firstPresent =
        QXNET_QueryState(handle, QXNET_STATE_DISK, &record.firstList, sizeof record.firstList, &returned, 5000) ? 1 : 0;
    if (!record.firstPresent)
        std::memset(&record.firstList, 0, sizeof record.firstList);
    record.secondPresent = QXNET_QueryState(handle, QXNET_STATE_DISK_EXTRA, &record.secondList,
                                            sizeof record.secondList, &returned, 5000) ? 1 : 0;
    if (!record.secondPresent)
        std::memset(&record.secondList, 0, sizeof record.secondList);
    if (!record.firstPresent && !record.secondPresent)
        return finish(PageDisk, nullptr, size, false);
    std::memcpy(out, &record, sizeof record);
    return finish(PageDisk, &record, size, true);
}

int IVSDevice::control_disk(const void* data)
{
    if (!loggedIn(data)) {
        result_.store(1);
        return 0;
    }
    const auto* record = static_cast<const DiskData*>(data);
    const int32_t handle = handle_.load();
    bool ok = false;
    if (record->target == 0) {
        ok = QXNET_ControlDevice(handle, QXNET_CONTROL_DISK, &record->parameter, 50000);
    } else if (record->target == 1) {
        ok = QXNET_ControlDevice(handle, QXNET_CONTROL_DISK_EXTRA, &record->parameter, 50000);
        // The second list's disks report a format that the recorder finishes after a restart
        // as this error.
        if (!ok && record->operation == 0 && QXNET_GetLastError() == 0x80000002u)
            ok = true;
    }
    result_.store(ok ? 0 : 1);
    return ok ? 1 : 0;
}

} // namespace vistaconf
