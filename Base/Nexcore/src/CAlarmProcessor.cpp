/*
 * Handles client requests about alarms and turns device callbacks into client notices. Requests
 * enter through handleMessage, find a device and its alarm channel, and act on them. In the other
 * direction OnDeviceEvent reports state changes, while OnAlarmData queues an intelligent alarm on
 * its channel and later joins it with the picture of the same event id, written to disk by
 * WriteAlarmPicture. The event has to be queued before its picture comes, or the picture finds
 * nothing to report. Found devices and channels are held in Ref, so they stay alive while they are
 * used.
 */
#include "CAlarmProcessor.h"

#include "CFaceCompare.h"
#include "FaceRecords.h"

#include "AlarmPathGuard.h"
#include "AlarmTypeMap.h"
#include "CAlarmChannel.h"
#include "CDataCenter.h"
#include "CEncodeDevice.h"
#include "CStorageSpaceManage.h"
#include "DatarelayAlarmData.h"
#include "Nexcore.h"
#include "ProtoRecord.h"
#include "TextUtil.h"

#include <QDebug>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int32_t kRecordSize = sizeof(FaceHistoryRecord);
// Sizes the receive buffer and is also the count the device is told, so both uses have to follow
// one value.
constexpr int32_t kRecordCapacity = 50;
// A picture path must fit the notices that report it (szText of 811 is the smallest).
constexpr std::size_t kMaxPicturePath = 255;

// localtime_r fills a local structure, so several threads can ask for the time at once without
// sharing the static one of localtime.
std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Keeps at most max bytes, and at most 255 whatever max says, since the buffer of 256 also holds
// the terminator.
std::string Bounded(const char* text, std::size_t max)
{
    char buffer[256];
    CopyText(buffer, max + 1 < sizeof(buffer) ? max + 1 : sizeof(buffer), text, max);
    return buffer;
}

// stat follows symbolic links, so a link to a file passes as well; HandlePicture therefore also
// asks LiesUnder about the real location.
bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A releasing holder for counted references.
template <typename T>
struct Ref {
    T* p = nullptr;
    // Takes over a reference that is already counted and adds none, so the pointer must come with
    // a reference the caller owns.
    explicit Ref(T* x) : p(x) {}
    ~Ref()
    {
        if (p)
            p->Release();
    }
    // A copy would release the same reference twice.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

}  // namespace

CAlarmProcessor::CAlarmProcessor(Nexcore& owner) : CProcessor(owner) {}

void CAlarmProcessor::Reply(ProtoRecord& reply)
{
    m_owner.SendProto(reply);
}

// Answers requests that name their channel in nParam2: the channel comes back in nParam3, and
// nParam7 is echoed. The return value is 0 for PROTO_OK and -1 for any other result, after the
// reply has been sent.
int CAlarmProcessor::AnswerChannel(const ProtoRecord& request, int32_t result)
{
    ProtoRecord reply;
    MakeReply(reply, request, result);
    reply.proto.nParam3 = request.proto.nParam2;
    reply.proto.nParam7 = request.proto.nParam7;
    Reply(reply);
    return result == PROTO_OK ? 0 : -1;
}

// The exchange lets one caller win when several find storage full at once. Picture and video
// notices share the flag, so whichever area fills first uses up the one notice.
void CAlarmProcessor::SendStorageFull(int32_t code)
{
    // One storage-full notice per library lifetime, however many threads find it full.
    if (m_storageFullArmed.exchange(0) != 1)
        return;
    ProtoRecord notice;
    MakeProto(notice, code, 0, 0, PROTO_CATEGORY_HOST, PROTO_CATEGORY_ALARM, 0);
    m_owner.SendProto(notice);
}

// Search and creation happen under one lock, so two threads asking here for the same channel
// cannot each add one. The result carries a reference the caller must release. withModel matters
// for a new channel alone: an existing one keeps the folder text it was created with.
CAlarmChannel* CAlarmProcessor::AlarmChannelOf(CDevice& device, int32_t channel, bool create, bool withModel)
{
    std::lock_guard<std::mutex> lock(m_channelMutex);
    if (CAlarmChannel* found = device.FindAlarmChannel(channel))
        return found;
    if (!create)
        return nullptr;
    const DeviceSnapshot s = device.Snapshot();
    auto* alarm = new CAlarmChannel(m_owner, channel, s.deviceId.c_str(), static_cast<int8_t>(s.manufactory),
                                    withModel ? Bounded(s.model.c_str(), 63).c_str() : "");
    alarm->AddRef();  // the list's reference
    device.AddAlarmChannel(alarm);
    alarm->AddRef();  // the caller's
    return alarm;
}

// --- Records ------------------------------------------------------------------------------

int CAlarmProcessor::handleMessage(ProtoRecord& record)
{
    // The texts are terminated before dispatch because the handlers read szDevId and szText as C
    // strings. An unknown message gives -1 and no reply.
    switch (record.proto.nMsgId) {
    case LOT_Alarm_ControlAlarmOut:
        TerminateTexts(record.proto, false);
        return HandleAlarmOut(record);
    case LOT_Alarm_QueryAlarmState:
        TerminateTexts(record.proto, false);
        return QueryAlarmRecords(record);
    case LOT_Alarm_ReleaseAlarmRecords:
        TerminateTexts(record.proto, false);
        return ReleaseAlarmRecords(record);
    case LOT_Alarm_FaceDownload:
        TerminateTexts(record.proto, false);
        return FetchPicture(record);
    case LOT_Alarm_StartAlarmVideo:
        TerminateTexts(record.proto, false);
        return StartAlarmVideo(record);
    case LOT_Alarm_StopAlarmVideo:
        TerminateTexts(record.proto, false);
        return StopAlarmVideo(record);
    default:
        return -1;
    }
}

// Replies when the device is unknown; otherwise the command goes out without one. The class is
// checked before the cast, since AlarmOutput belongs to encoder devices.
int CAlarmProcessor::HandleAlarmOut(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceById(p.szDevId));
    if (!device) {
        ProtoRecord reply;
        MakeReply(reply, request, PROTO_ERR_NO_DEVICE);
        reply.proto.nParam3 = p.nParam2;
        Reply(reply);
        return -1;
    }
    // The device's answer is not reported.
    if (device->DeviceClassOf() == DEVICE_CLASS_ENCODER)
        static_cast<CEncodeDevice*>(device.p)->AlarmOutput(p.nParam2, p.nParam3);
    return 0;
}

// Fetches history records and gives the client the address of a block that the alarm channel owns.
// The block stays valid until ReleaseAlarmRecords names the same type, or until the channel itself
// goes.
int CAlarmProcessor::QueryAlarmRecords(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam3;
    // nParam2 packs two values: 0x00990001 gives type 153 from the high half and valueA 1 from the
    // low half.
    const int32_t wantedType = (p.nParam2 >> 16) & 0xFFFF;
    qDebug().noquote() << QString::asprintf("start query alarm dev = %s, channel = %d ", p.szDevId, channel);
    // Echoes the channel, the period, the type and both texts, so the client can match a failure
    // to its query.
    auto fail = [&](int32_t result) {
        ProtoRecord reply;
        MakeReply(reply, request, result);
        reply.proto.nParam3 = channel;
        reply.proto.nParam7 = p.nParam7;
        reply.proto.nParam8 = p.nParam8;
        reply.proto.llValue1 = wantedType;
        std::memcpy(reply.proto.szDevId, p.szDevId, sizeof(p.szDevId));
        std::memcpy(reply.proto.szText, p.szText, sizeof(p.szText));
        Reply(reply);
        return -1;
    };
    if (p.szDevId[0] == '\0' || channel < 0)
        return fail(PROTO_ERR_PARAM);
    int32_t serial = m_owner.nextSerial();
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceById(p.szDevId));
    if (!device)
        return fail(PROTO_ERR_NO_DEVICE);
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, channel, true, false));
    if (!alarm)
        return fail(PROTO_ERR_CREATE);

    FaceHistoryQuery query{};
    query.valueA = p.nParam2 & 0xFFFF;
    // Types 153 and 155 are asked for as 202 and 206, and other types as 0. The loop over the
    // results turns those two kinds back, so the client sees its own numbers.
    query.alarmKind = wantedType == 153 ? 202 : wantedType == 155 ? 206 : 0;
    query.begin = static_cast<int32_t>(p.nParam7);
    query.end = p.nParam8;
    CopyText(query.text, sizeof query.text, p.szText, sizeof(p.szText));
    // The block holds 50 records; the device is told so, whatever the request said.
    query.capacity = kRecordCapacity;

    // Allocated for the full capacity because the count is known only after the call, and zeroed
    // so that bytes left unwritten read as 0.
    std::unique_ptr<unsigned char[]> raw(new unsigned char[static_cast<std::size_t>(kRecordSize) * kRecordCapacity]());
    int n = alarm->QueryHistoryAlarm(device->LinkHandle(), &query, raw.get(), &serial);
    // No records counts as a failure too: the client gets PROTO_ERR_FAILED, not a successful reply
    // with a count of 0.
    if (n <= 0)
        return fail(PROTO_ERR_FAILED);
    // Capped before it sizes the copy, which would otherwise read past the 50 records of the
    // buffer.
    if (n > kRecordCapacity)
        n = kRecordCapacity;

    // The channel keeps this block until it is released, so it holds just the n records in use
    // rather than room for 50.
    auto* records = new unsigned char[static_cast<std::size_t>(kRecordSize) * n];
    std::memcpy(records, raw.get(), static_cast<std::size_t>(kRecordSize) * n);
    const std::string deviceId = device->DeviceId();
    for (int i = 0; i < n; ++i) {
        unsigned char* at = records + static_cast<std::size_t>(kRecordSize) * i;
        // Loaded into a local, changed and stored back, so the raw bytes are not accessed as a
        // structure in place.
        FaceHistoryRecord record = FaceRecords::LoadRecord<FaceHistoryRecord>(at);
        if (record.alarmKind == 202)
            record.alarmKind = 153;
        else if (record.alarmKind == 206)
            record.alarmKind = 155;
        // The key in the record is replaced by the id the client knows the device by; clearing it
        // first removes the tail of a longer one.
        std::memset(record.cameraKey, 0, sizeof record.cameraKey);
        CopyText(record.cameraKey, sizeof record.cameraKey, deviceId.c_str());
        FaceRecords::StoreRecord(at, record);
    }

    ProtoRecord reply;
    MakeReply(reply, request, PROTO_OK);
    reply.nSync = 0;
    reply.proto.nParam3 = channel;
    reply.proto.nParam7 = p.nParam7;
    reply.proto.nParam8 = p.nParam8;
    reply.proto.llValue1 = wantedType;
    reply.proto.llValue2 = n;
    reply.proto.nParam4 = reinterpret_cast<intptr_t>(records);
    std::memcpy(reply.proto.szDevId, p.szDevId, sizeof(p.szDevId));
    std::memcpy(reply.proto.szText, p.szText, sizeof(p.szText));
    // Kept before the reply goes out, so that a quick 807 finds it.
    alarm->KeepQueryResult(wantedType, records);
    Reply(reply);
    return 0;
}

// nParam7 is the key, namely the type that the query reply returned in llValue1. The channel is
// looked up without creating it, as a new one would hold no blocks.
int CAlarmProcessor::ReleaseAlarmRecords(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    if (p.nParam2 < 0 || p.szDevId[0] == '\0')
        return AnswerChannel(request, PROTO_ERR_PARAM);
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceById(p.szDevId));
    if (!device)
        return AnswerChannel(request, PROTO_ERR_NO_DEVICE);
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, p.nParam2, false, false));
    if (!alarm)
        return AnswerChannel(request, PROTO_ERR_NO_DEVICE);
    m_owner.nextSerial();
    const int r = alarm->ReleaseQueryResult(static_cast<int32_t>(p.nParam7));
    return AnswerChannel(request, r < 0 ? PROTO_ERR_FAILED : r);
}

// A request that went out gets no reply here. Its picture comes in through OnAlarmData, and
// HandleFetchedPicture reports it under the same message id. Failures are answered at once.
int CAlarmProcessor::FetchPicture(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    ProtoRecord reply;
    if (p.szDevId[0] == '\0') {
        Reply(MakeReply(reply, request, PROTO_ERR_PARAM));
        return -1;
    }
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceById(p.szDevId));
    if (!device || device->DeviceClassOf() != DEVICE_CLASS_ENCODER) {
        Reply(MakeReply(reply, request, PROTO_ERR_NO_DEVICE));
        return -1;
    }
    const int r = static_cast<CEncodeDevice*>(device.p)->FaceTextRequest(p.szText);
    if (r < 0)
        Reply(MakeReply(reply, request, r));
    return 0;
}

// Shows a stored clip in a client window. The channel is created when needed, because a clip may
// be asked for before the device has raised any alarm since the start.
int CAlarmProcessor::StartAlarmVideo(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    const int32_t channel = p.nParam2;
    const NexWindowHandle window = static_cast<NexWindowHandle>(p.nParam7);
    qDebug() << "----CAlarmProcessor::StartAlarmVideo----" << p.szDevId << channel;
    // The clip block in byExtra goes back with the answer whatever the result, next to the channel
    // and the window.
    auto answer = [&](int32_t result) {
        ProtoRecord reply;
        MakeReply(reply, request, result);
        reply.proto.nParam3 = channel;
        reply.proto.nParam7 = p.nParam7;
        std::memcpy(reply.proto.byExtra, p.byExtra, sizeof(p.byExtra));
        Reply(reply);
        return result == PROTO_OK ? 0 : -1;
    };
    if (channel < 0 || p.szDevId[0] == '\0')
        return answer(PROTO_ERR_PARAM);
    m_owner.nextSerial();
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceById(p.szDevId));
    if (!device)
        return answer(PROTO_ERR_NO_DEVICE);
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, channel, true, false));
    if (!alarm)
        return answer(PROTO_ERR_NO_DEVICE);
    // Another channel of the device that shows a clip in this window stops first.
    Ref<CAlarmChannel> other(device->FindAlarmChannelByWindow(window, alarm.p));
    // Without this stop two clips would play into one window. The target channel is left out of
    // the search, because its own StartAlarmVideo ends the clip it was showing.
    if (other)
        other->StopAlarmVideo();
    // Kept in a named local so that the address text outlives the call. The same address and port
    // lead OnAlarmVideoEvent back to this device when records are read.
    const DeviceSnapshot s = device->Snapshot();
    const int r = alarm->StartAlarmVideo(s.address.c_str(), s.port, &CAlarmProcessor::OnAlarmVideoEvent, window,
                                         p.byExtra);
    return answer(r < 0 ? PROTO_ERR_FAILED : r);
}

// The channel is looked up without creating it; one that does not exist shows no clip, and the
// answer is then PROTO_ERR_NO_DEVICE.
int CAlarmProcessor::StopAlarmVideo(ProtoRecord& request)
{
    const Dorv_Proto_t& p = request.proto;
    if (p.nParam2 < 0 || p.szDevId[0] == '\0')
        return AnswerChannel(request, PROTO_ERR_PARAM);
    m_owner.nextSerial();
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceById(p.szDevId));
    if (!device)
        return AnswerChannel(request, PROTO_ERR_NO_DEVICE);
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, p.nParam2, false, false));
    if (!alarm)
        return AnswerChannel(request, PROTO_ERR_NO_DEVICE);
    const int r = alarm->StopAlarmVideo();
    return AnswerChannel(request, r < 0 ? PROTO_ERR_FAILED : r);
}

// Works without a request record, so the outcome is returned and no reply is sent. value goes in
// as the wish, above 0 for pause, and comes out as the play state.
int CAlarmProcessor::PauseAlarmVideo(const char* deviceId, int32_t channel, int32_t* value)
{
    if (!deviceId)
        return -1;
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceById(deviceId));
    if (!device)
        return -1;
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, channel, false, false));
    if (!alarm)
        return -1;
    return alarm->PauseAlarmVideo(value);
}

// Static, so it reaches the library through user, which must be the Nexcore object that
// CAlarmChannel::StartAlarmVideo registers with the store. Device and channel are looked up for
// each record and released on return, so the reader holds neither between records. A result of 1
// asks for the record to be offered again, and -1 means no device or channel was found for it.
int CAlarmProcessor::OnAlarmVideoEvent(const char* address, int32_t port, int32_t channel, int64_t time,
                                       const void* data, int32_t size, void* user)
{
    auto* owner = static_cast<Nexcore*>(user);
    if (!owner || !address || port <= 0)
        return -1;
    Ref<CDevice> device(owner->DataCenter().FindDeviceByAddress(address, port));
    if (!device)
        return -1;
    Ref<CAlarmChannel> alarm(device->FindAlarmChannel(channel));
    if (!alarm)
        return -1;
    return alarm->InputAlarmVideoData(time, data, size);
}

// --- Device alarm events ------------------------------------------------------------------

void CAlarmProcessor::OnDeviceEvent(const DatarelayDeviceEvent& event)
{
    if (event.nKind != DATARELAY_EVENT_ALARM || !event.pData)
        return;
    // The payload begins with five 32-bit words, handle, channel, subkind, state and value, which
    // puts the text at 5 x 4 = 20.
    const auto* words = static_cast<const int32_t*>(event.pData);
    // The text starts at byte 20 and is bounded by the transport's 64-byte field.
    HandleDeviceAlarm(words, reinterpret_cast<const char*>(event.pData) + 20);
}

// Subkinds 23 and 24 just maintain the device's link handle and send nothing, and 25 names a
// camera of a face server. The rest concern a channel of the device and lead to a notice, except
// when a state of kinds 2 to 5 did not change.
void CAlarmProcessor::HandleDeviceAlarm(const int32_t* words, const char* text)
{
    const int32_t handle = words[0];
    const int32_t channel = words[1];
    const int32_t subKind = words[2];
    const int32_t state = words[3];
    const int32_t value = words[4];
    const std::string eventText = Bounded(text, 63);
    CDataCenter& center = m_owner.DataCenter();

    // The handle is only being assigned by this event, so the device is found by the serial in the
    // text instead.
    if (subKind == 24) {
        Ref<CDevice> device(center.FindDeviceBySerial(eventText.c_str()));
        if (device)
            device->SetLinkHandle(handle);
        return;
    }
    if (subKind == 25) {
        // A face server's event: its text names the camera, which the face-server login knows
        // as a device address and port; the notice names that device by its id.
        char address[256] = {};
        int32_t port = 0, extra = 0, cameraChannel = 0;
        m_owner.FaceCompare().LookupCamera(eventText.c_str(), address, &port, &extra, &cameraChannel);
        Ref<CDevice> device(center.FindDeviceByAddress(address, port));
        if (!device)
            return;
        ProtoRecord notice;
        MakeProto(notice, LOT_Alarm_DeviceAlarm, 0, subKind, PROTO_CATEGORY_HOST, PROTO_CATEGORY_ALARM, 0);
        notice.proto.nParam3 = state;
        // nParam7 carries the device id as a number here, where the notice at the end of this
        // method carries the channel. An id that does not begin with a number becomes 0.
        notice.proto.nParam7 = std::atoi(device->DeviceId().c_str());
        CopyText(notice.proto.szText, sizeof(notice.proto.szText), LocalTimeText().c_str());
        m_owner.SendProto(notice);
        return;
    }

    // Subkind 23 is matched by link handle because it clears that very handle; the other events
    // carry the login handle.
    Ref<CDevice> device(subKind == 23 ? center.FindDeviceByLinkHandle(handle) : center.FindDeviceByLoginHandle(handle));
    if (!device)
        return;
    if (subKind == 23) {
        device->SetLinkHandle(0);
        return;
    }
    // State 1 may create the channel, other states may not: an end for a channel that does not
    // exist is dropped here.
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, channel, state == 1, true));
    if (!alarm)
        return;
    const std::string now = LocalTimeText();
    if (subKind >= 2 && subKind <= 5) {
        // A repeated start or end gives -1 and is not passed on. Subkinds outside 2 to 5 keep no
        // state, so they are reported each time.
        if (alarm->SetAlarmState(subKind, state, now.c_str()) != 0)
            return;
    } else if (subKind == 22) {
        device->SetInfoLoaded(0);
    }

    ProtoRecord notice;
    MakeProto(notice, LOT_Alarm_DeviceAlarm, 0, subKind, PROTO_CATEGORY_HOST, PROTO_CATEGORY_ALARM, 0);
    notice.proto.nParam3 = state;
    notice.proto.nParam7 = channel;
    notice.proto.nParam8 = value;
    CopyText(notice.proto.szDevId, 65, device->DeviceId().c_str());
    CopyText(notice.proto.szText, sizeof(notice.proto.szText), now.c_str());
    m_owner.SendProto(notice);
}

// --- Alarm video ----------------------------------------------------------------------------

void CAlarmProcessor::OnAlarmVideoData(int handle, int flag, int channel, const char* timeText, int /*value*/,
                                   const void* data, int size)
{
    if (!data)
        return;
    Ref<CDevice> device(m_owner.DataCenter().FindDeviceByLoginHandle(handle));
    if (!device)
        return;
    const DeviceSnapshot s = device->Snapshot();
    if (s.alarmVideoAbility < 1)
        return;
    // Video does not create a channel, so it is stored only once an alarm or a client request has
    // made one.
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, channel, false, false));
    if (!alarm)
        return;
    alarm->WriteAlarmVideoData(s.address.c_str(), s.port, flag, timeText, data, size);
    // Asked after the write, so the piece that fills the area already brings the notice.
    if (CStorageSpaceManage::Instance().VideoAreaFull())
        SendStorageFull(LOT_Decode_AlarmVideoSpaceFull);
}

// --- Intelligent alarm data ---------------------------------------------------------------

void CAlarmProcessor::OnAlarmData(int kind, int handle, const void* payload, int size)
{
    if (!payload || size < 1)
        return;
    // Channel and event id sit in different places per kind and are read after the size shows that
    // they lie inside the payload. The start value -1 is refused below, as is a negative number
    // from the device.
    int32_t channel = -1, eventId = -1;
    switch (kind) {
    case 11: case 15: case 22: case 23: case 26: case 27: case 28:
    case 12: case 13: case 14: case 24: {
        // w[3] ends at byte 16, so a shorter payload cannot be read this far.
        if (size < 16)
            return;
        const auto* w = static_cast<const int32_t*>(payload);
        channel = w[2];
        eventId = w[3];
        break;
    }
    case 16: case 25: case 29:
        if (size < static_cast<int>(sizeof(DatarelayAlarmPicture)))
            return;
        channel = static_cast<const DatarelayAlarmPicture*>(payload)->nChannel;
        eventId = static_cast<const DatarelayAlarmPicture*>(payload)->nEventId;
        break;
    case DATARELAY_ALARM_FETCHED_PICTURE:
        if (size < static_cast<int>(sizeof(DatarelayFetchedPicture)))
            return;
        channel = static_cast<const DatarelayFetchedPicture*>(payload)->nChannel;
        // This kind has no event id to read; 1 merely passes the check below, and the handler does
        // not use it.
        eventId = 1;
        break;
    default:
        return;
    }
    if (channel < 0 || eventId < 0)
        return;
    CDataCenter& center = m_owner.DataCenter();
    CDevice* found = nullptr;
    if (kind == 28 || kind == 29) {
        // Kinds 28 and 29 come from a face server: the camera it names is a local device.
        const std::size_t at = kind == 28 ? offsetof(DatarelayAlarmEventA, szServerName)
                                          : offsetof(DatarelayAlarmPicture, szServerName);
        // The name may run up to the payload's end. With 40 bytes left from at, 40 are read rather
        // than 64; with none left the data is dropped.
        if (static_cast<std::size_t>(size) <= at)
            return;
        char key[65] = {};
        CopyText(key, sizeof key, static_cast<const char*>(payload) + at, std::min<std::size_t>(64, size - at));
        char address[256] = {};
        int32_t port = 0, extra = 0, cameraChannel = 0;
        m_owner.FaceCompare().LookupCamera(key, address, &port, &extra, &cameraChannel);
        found = center.FindDeviceByAddress(address, port);
    } else {
        // Kinds 22 to 25 carry the link handle that subkind 24 assigned, the others the login
        // handle.
        found = kind >= 22 && kind <= 25 ? center.FindDeviceByLinkHandle(handle) : center.FindDeviceByLoginHandle(handle);
    }
    Ref<CDevice> device(found);
    if (!device)
        return;
    // Created on demand, since an intelligent alarm may be the first thing heard from a channel.
    Ref<CAlarmChannel> alarm(AlarmChannelOf(*device.p, channel, true, false));
    if (!alarm)
        return;

    // Pictures are finished here; what goes on below are events that still have to wait for one.
    switch (kind) {
    case 16: case 25: case 29:
        HandlePicture(kind, *device.p, *alarm.p, payload);
        return;
    case DATARELAY_ALARM_FETCHED_PICTURE:
        HandleFetchedPicture(*device.p, channel, payload);
        return;
    default:
        break;
    }

    // The item outlives this call on the pending list, so it needs its own copy of the payload.
    std::unique_ptr<IntelligentAlarmItem> item = CopyAlarmEvent(kind, payload, size);
    if (!item)
        return;
    item->handle = handle;
    item->channel = channel;
    item->key = eventId;
    // Starts the 10-second wait, after which WorkStep sends the alarm without a picture.
    item->timeStamp = static_cast<int64_t>(std::time(nullptr));
    const int32_t secondCount = device->Snapshot().secondCount;
    const int32_t code = item->eventCode;
    // Channels from secondCount upward are counted from 0 again for certain codes: with
    // secondCount 32, channel 35 becomes 3 and channel 31 is left alone. For kinds 12 and 13 the
    // code changes as well, from 118 to 119 and from 426 to 432, which keeps the two groups apart
    // although MapAlarmType gives 5 for all four. Code 65 stays as it is.
    const bool high = secondCount > 0 && channel >= secondCount;
    if (high) {
        const int32_t reduced = channel - secondCount;
        if ((kind == 11 || kind == 15 || kind == 22 || kind == 23 || kind == 26 || kind == 27 || kind == 28) &&
            code == 65) {
            SetRecordCodeAndChannel(*item, code, reduced);
            item->channel = reduced;
        } else if (kind == 12 && code == 118) {
            item->eventCode = 119;
            SetRecordCodeAndChannel(*item, 119, reduced);
            item->channel = reduced;
        } else if (kind == 13 && code == 426) {
            item->eventCode = 432;
            SetRecordCodeAndChannel(*item, 432, reduced);
            item->channel = reduced;
        } else if ((kind == 14 || kind == 24) && code == 303) {
            // The record keeps the channel it came with; only the copy is reduced.
            item->eventCode = 304;
            SetRecordCodeAndChannel(*item, 304, reduced);
        }
    }
    // The item waits on the channel found with the unreduced number, even when its own channel
    // field was reduced. A picture carrying that unreduced number searches the same list.
    alarm->AddPendingAlarm(std::move(item));
}

// Joins a picture with the waiting event of the same id. The file is written first, so it exists
// by the time the notice names it; if no usable path comes of it, the alarm is still sent with an
// empty one. The order of check, take, send and mark keeps the item alive while the notice points
// into it.
void CAlarmProcessor::HandlePicture(int kind, CDevice& device, CAlarmChannel& alarm, const void* payload)
{
    (void)kind;
    // The payload is const, so the texts are terminated in a private copy before they are used as
    // C strings.
    DatarelayAlarmPicture picture;
    std::memcpy(&picture, payload, sizeof(picture));
    picture.szCaptureTime[sizeof(picture.szCaptureTime) - 1] = '\0';
    picture.szStoredPath[sizeof(picture.szStoredPath) - 1] = '\0';
    const DeviceSnapshot s = device.Snapshot();
    const std::string model = Bounded(s.model.c_str(), 63);
    const std::string root = m_owner.AlarmPicturePath();

    std::string path;
    // With byStored at 0 the picture comes as bytes and is written here; otherwise it comes as a
    // path to an existing file.
    if (picture.byStored == 0) {
        path = WriteAlarmPicture(picture.nIndex, picture.szCaptureTime, model, alarm.ChannelIndex(),
                                 std::to_string(picture.nEventId), picture.pData, picture.nSize);
    } else {
        // A path the device side stored is reported only when it names a file under the root.
        const std::string stored = picture.szStoredPath;
        if (IsRegularFile(stored) && alarmpath::LiesUnder(root, stored))
            path = stored;
    }

    IntelligentAlarmItem* taken = nullptr;
    ProtoRecord notice;
    bool send = false;
    // Looks without taking, so an item this picture does not suit stays pending for another
    // picture or the time limit. Index 2 is accepted for kind 15 alone: with kind 11 it leaves the
    // item waiting, while index 1 would take it.
    const bool found = alarm.WithPendingAlarm(picture.nEventId, false, [&](IntelligentAlarmItem& item) {
        return !item.detail.empty() && !(picture.nIndex == 2 && item.dataKind != 15);
    });
    if (!found)
        return;
    // Taken, the item waits on the delivered list, unmarked, until it is marked below.
    taken = alarm.TakePendingAlarm(picture.nEventId, 1);
    // Null when the work step moved the item after the check above. It has then been dealt with as
    // overdue, and a second notice would report the same alarm twice.
    if (taken) {
        const IntelligentAlarmItem& item = *taken;
        const int32_t type = MapAlarmType(item.dataKind, item.eventCode);
        // An unlisted code sends nothing, yet the item is still marked below, so it does not stay
        // on the delivered list for good.
        if (type > 0) {
            MakeProto(notice, LOT_Alarm_IntelligentAlarm, 0, type, PROTO_CATEGORY_HOST, PROTO_CATEGORY_ALARM, 0);
            Dorv_Proto_t& p = notice.proto;
            p.nParam3 = item.ItemCount();
            p.nParam4 = reinterpret_cast<intptr_t>(item.ItemAddress());
            p.nParam5 = reinterpret_cast<intptr_t>(item.BlockAddress());
            p.nParam7 = item.channel;
            p.nParam8 = item.key;
            p.llValue1 = item.referenceValue;
            CopyText(p.szDevId, 65, s.deviceId.c_str());
            CopyText(p.szText, 64, item.Text());
            CopyText(p.byExtra, sizeof(p.byExtra), path.c_str());
            send = true;
        }
    }
    if (!taken)
        return;
    if (send)
        m_owner.SendProto(notice);
    // Marking after the send starts the hold time, during which the item addresses in the notice
    // remain valid.
    alarm.MarkDelivered(taken, [&](IntelligentAlarmItem& item) {
        item.pictureValue = picture.nValue;
        CopyText(item.model, sizeof(item.model), model.c_str());
        CopyText(item.timeText, sizeof(item.timeText), picture.szCaptureTime);
        item.pictureReady = 1;
    });
}

// The null capture time selects the Download folders in WriteAlarmPicture. The notice goes out
// even when nothing could be written; its empty path then tells the client so.
void CAlarmProcessor::HandleFetchedPicture(CDevice& device, int32_t channel, const void* payload)
{
    DatarelayFetchedPicture picture;
    std::memcpy(&picture, payload, sizeof(picture));
    picture.szName[sizeof(picture.szName) - 1] = '\0';
    const DeviceSnapshot s = device.Snapshot();
    const std::string path = WriteAlarmPicture(0, nullptr, Bounded(s.model.c_str(), 63), channel, picture.szName,
                                               picture.pData, picture.nSize);
    ProtoRecord notice;
    MakeProto(notice, LOT_Alarm_FaceDownload, 0, 0, PROTO_CATEGORY_HOST, PROTO_CATEGORY_ALARM, 0);
    notice.proto.nParam3 = channel;
    CopyText(notice.proto.szDevId, 65, s.deviceId.c_str());
    CopyText(notice.proto.szText, sizeof(notice.proto.szText), path.c_str());
    CopyText(notice.proto.byExtra, sizeof(notice.proto.byExtra), picture.szName);
    m_owner.SendProto(notice);
}

// --- Picture files ------------------------------------------------------------------------

std::string CAlarmProcessor::WriteAlarmPicture(int32_t index, const char* captureTime, const std::string& model,
                                               int32_t channel, const std::string& name, const void* data,
                                               int32_t size)
{
    const std::string root = m_owner.AlarmPicturePath();
    if (root.empty())
        return std::string();
    // Asked before a folder is made, so a full area does not collect empty folders.
    if (CStorageSpaceManage::Instance().PictureAreaFull()) {
        SendStorageFull(LOT_Decode_AlarmPictureSpaceFull);
        return std::string();
    }
    if (!data || size < 1)
        return std::string();

    // One buffer serves the parts in turn, which works because each is copied into a string before
    // the next is formatted.
    char buffer[128];
    std::string components[3];
    std::string fileName;
    // Without a capture time the folders follow model and channel, not the date: model M1, channel
    // 5, name a/b and index 0 give Download/M1/Chn5/a_b_0.jpg.
    if (!captureTime) {
        std::snprintf(buffer, sizeof(buffer), "Chn%d", channel);
        components[0] = "Download";
        components[1] = model;
        components[2] = buffer;
        fileName = alarmpath::CleanComponent(name) + "_" + std::to_string(index) + ".jpg";
    } else {
        // For 2024-03-05 08:07:06, model M1, channel 5, name 42 and index 1 the file is
        // M1/20240305/005/080706_42_1.jpg. With an empty model the first folder is
        // time20240305080706 instead. A field the text does not fill keeps its 0.
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::sscanf(captureTime, "%04d-%02d-%02d %02d:%02d:%02d", &year, &month, &day, &hour, &minute, &second);
        if (model.empty()) {
            std::snprintf(buffer, sizeof(buffer), "time%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute,
                          second);
            components[0] = buffer;
        } else {
            components[0] = model;
        }
        std::snprintf(buffer, sizeof(buffer), "%04d%02d%02d", year, month, day);
        components[1] = buffer;
        std::snprintf(buffer, sizeof(buffer), "%03d", channel);
        components[2] = buffer;
        std::snprintf(buffer, sizeof(buffer), "%02d%02d%02d_", hour, minute, second);
        fileName = buffer + alarmpath::CleanComponent(name) + "_" + std::to_string(index) + ".jpg";
    }

    const std::string folder = alarmpath::MakeFolderUnder(root, components, 3);
    if (folder.empty())
        return std::string();
    // fileName is made of a cleaned name and digits only.
    const std::string path = folder + "/" + fileName;
    // Tested before writing, so no file is left on disk whose path is too long to be reported.
    if (path.size() > kMaxPicturePath)
        return std::string();
    if (!alarmpath::WriteNewFile(path, data, static_cast<std::size_t>(size)))
        return std::string();  // a picture that is not on disk has no path to report
    // Counted after the write has succeeded, so a failed picture does not add to the used space.
    CStorageSpaceManage::Instance().AddPictureBytes(size);
    return path;
}
