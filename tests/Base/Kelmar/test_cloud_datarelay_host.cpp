// clouddevice through the Datarelay host, over cloudsdk, the kit stand-in and the account
// double: the account login, the cloud search, device logins and their handles, channels,
// live frames, PTZ, playback seek, records, talk, the account-wide alarms with their
// pictures, the automatic re-login with the kept account, and a channel's sound carried in
// qxav frames into the player plug-in, heard through SDL's disk audio driver.
#include "CloudFixture.h"
#include "CloudTestBed.h"
#include "DatarelayAlarmData.h"
#include "IDatarelay.h"
#include "KelmarPlugin.h"
#include "LvKit.h"
#include "RequireOrSkip.h"
#include "ToneAnalysis.h"
#include "plugin_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <vector>

using namespace cloudtest;

namespace {

CloudTestBed* g_bed = nullptr;
IDatarelay* g_relay = nullptr;
int g_account = 0;

struct AlarmData {
    int kind;
    int handle;
    std::vector<uint8_t> bytes;
    QByteArray picture; // a picture record's bytes, copied during the call
};
Collector<AlarmData> g_alarmData;
struct DeviceEvent {
    int kind;
    int channel;
    QByteArray head;
};
Collector<DeviceEvent> g_events;

// Every live stream's bytes as the host received them, and the player port that is fed one
// stream's bytes as they come, the way the host's player manager feeds it.
struct LiveTap {
    std::mutex mutex;
    std::condition_variable grew;
    std::map<int, std::vector<uint8_t>> bytes;
    PlaySdk* player = nullptr;
    int32_t port = -1;
    int handle = 0;
};
LiveTap g_tap;

void TapLive(const DatarelayStreamData& data)
{
    const auto* p = static_cast<const uint8_t*>(data.pData);
    std::lock_guard<std::mutex> lock(g_tap.mutex);
    std::vector<uint8_t>& kept = g_tap.bytes[data.nHandle];
    kept.insert(kept.end(), p, p + data.nLength);
    if (g_tap.player && data.nHandle == g_tap.handle) {
        int32_t error = 0;
        g_tap.player->InputData(g_tap.port, p, data.nLength, 0, &error);
    }
    g_tap.grew.notify_all();
}

void OnDeviceEvent(DatarelayDeviceEvent event, void*)
{
    if (event.nKind == DATARELAY_EVENT_LIVE_STREAM && event.pData) {
        const auto* data = static_cast<const DatarelayStreamData*>(event.pData);
        if (data->nSubKind == 2 && data->pData && data->nLength > 0)
            TapLive(*data);
        if (data->nSubKind == 2)
            g_events.Add({event.nKind, data->nHandle,
                          QByteArray(static_cast<const char*>(data->pData), std::min(data->nLength, 8))});
    } else if (event.nKind == DATARELAY_EVENT_ALARM && event.pData) {
        const auto* data = static_cast<const DatarelayAlarmEventData*>(event.pData);
        g_events.Add({event.nKind, data->nChannel, QByteArray::number(data->nSubKind)});
    }
}

void OnAlarmData(int kind, int handle, const void* payload, int size, void*)
{
    const auto* bytes = static_cast<const uint8_t*>(payload);
    QByteArray picture;
    if (kind == DATARELAY_ALARM_PICTURE_16) {
        const auto* record = static_cast<const DatarelayAlarmPicture*>(payload);
        if (record->pData && record->nSize > 0)
            picture = QByteArray(static_cast<const char*>(record->pData), record->nSize);
    }
    g_alarmData.Add({kind, handle, std::vector<uint8_t>(bytes, bytes + size), picture});
}

// The plug-in the host loaded, for the exports the host does not reach.
void* Plugin()
{
    const QString path = QCoreApplication::applicationDirPath() + "/libclouddevice.so";
    return ::dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
}

template <typename Fn>
Fn Export(const char* name)
{
    void* plugin = Plugin();
    Fn fn = plugin ? reinterpret_cast<Fn>(::dlsym(plugin, name)) : nullptr;
    if (plugin)
        ::dlclose(plugin);
    return fn;
}

int Login(const char* deviceId)
{
    DeviceLoginInfo info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.szDeviceId, sizeof info.szDeviceId, "7");
    info.nIsLogin = 1;
    std::snprintf(info.szAddress, sizeof info.szAddress, "%s", deviceId);
    info.nManufactory = 8;
    int error = 0;
    return g_relay->LoginDevice(&info, &error);
}

// Waits until the kit's call log holds count lines with the needle.
bool WaitCalls(const QString& needle, int count)
{
    for (int i = 0; i < 2000; ++i) {
        if (g_bed->Calls(needle).size() >= count)
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Every test starts with the cloud account logged in and its devices searched, whatever ran
// before it: a device login needs both, and one test logs the account out.
class CloudHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (g_account > 0)
            return;
        g_account = g_relay->LoginCloudAccount("alice", "s3cret");
        ASSERT_GT(g_account, 0) << "the cloud account did not log in";
        std::vector<uint8_t> entries(DATARELAY_SEARCH_ENTRY_SIZE * 8);
        int count = 8;
        ASSERT_EQ(g_relay->SearchDevices(8, entries.data(), &count), 3) << "the account's devices";
    }
};

} // namespace

TEST_F(CloudHost, AccountLoginAndSearch)
{
    // The login itself is what is shown here, so it starts from no session.
    ASSERT_EQ(g_relay->LogoutCloudAccount(g_account), 0);
    g_account = 0;
    EXPECT_LT(g_relay->LoginCloudAccount("alice", "wrong"), 0);
    g_account = g_relay->LoginCloudAccount("alice", "s3cret");
    ASSERT_GT(g_account, 0);
    std::vector<uint8_t> entries(DATARELAY_SEARCH_ENTRY_SIZE * 8, 0xEE);
    int count = 8;
    ASSERT_EQ(g_relay->SearchDevices(8, entries.data(), &count), 3);
    std::map<std::string, const uint8_t*> byId;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = entries.data() + i * DATARELAY_SEARCH_ENTRY_SIZE;
        int32_t family = 0;
        std::memcpy(&family, entry, 4);
        EXPECT_EQ(family, 8);
        byId[reinterpret_cast<const char*>(entry + 556)] = entry;
    }
    ASSERT_EQ(byId.size(), 3u);
    const uint8_t* nvr = byId["0020NVR00001"];
    EXPECT_STREQ(reinterpret_cast<const char*>(nvr + 4), "10.0.0.5");
    int32_t port = 0;
    std::memcpy(&port, nvr + 132, 4);
    EXPECT_EQ(port, 8000);
    EXPECT_STREQ(reinterpret_cast<const char*>(nvr + 520), "NVR");
    EXPECT_STREQ(reinterpret_cast<const char*>(byId["0010CAM00001"] + 520), "IPC");
    EXPECT_EQ(entries[DATARELAY_SEARCH_ENTRY_SIZE * 3], 0xEE) << "nothing written past the entries";
}

TEST_F(CloudHost, DeviceLoginsAndChannels)
{
    const int nvr = Login("0020NVR00001");
    ASSERT_GT(nvr, 0);
    int error = 0, channels = 0, inputs = 0, outputs = 0, disks = 0, type = 0;
    char model[DATARELAY_MODEL_TEXT_SIZE], serial[DATARELAY_SERIAL_TEXT_SIZE];
    ASSERT_EQ(g_relay->GetDeviceInfo(nvr, &error, model, &channels, &inputs, serial, &outputs, &disks, &type), 0);
    EXPECT_EQ(channels, 255) << "300 channels clamp to the byte's top";
    EXPECT_EQ(outputs, 4);
    EXPECT_LT(Login("0120NVR00002"), 0) << "an offline device is refused";
    EXPECT_LT(Login("nobody"), 0);

    auto sdkLogin = Export<SDK_Login_Fn>("SDK_Login");
    auto chlInfo = Export<SDK_GetNetChlInfo_Fn>("SDK_GetNetChlInfo");
    auto search = Export<SDK_GetNetDevInfo_Fn>("SDK_GetNetDevInfo");
    auto channelName = Export<SDK_GetChannelName_Fn>("SDK_GetChannelName");
    ASSERT_TRUE(sdkLogin && chlInfo && search && channelName);
    const int32_t handle = sdkLogin(99, "0020NVR00001", 0, "", "", nullptr, 0);
    SDK_DeviceInfo repeated{};
    EXPECT_EQ(sdkLogin(99, "0020NVR00001", 0, "", "", &repeated, 0), handle) << "the same device, the same handle";
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&repeated)[56], 255) << "and its details all the same";
    EXPECT_EQ(repeated.alarmOutputs, 4);
    std::vector<uint8_t> buffer(4 + 260 * 256 + 64, 0xEE);
    ASSERT_EQ(chlInfo(handle, buffer.data()), 0);
    int32_t count = 0, state = -1;
    std::memcpy(&count, buffer.data(), 4);
    EXPECT_EQ(count, 300);
    std::memcpy(&state, buffer.data() + 4, 4);
    EXPECT_EQ(state, 0); // cloud 1: online
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 8), "通道1");
    std::memcpy(&state, buffer.data() + 4 + 4 * 260, 4);
    EXPECT_EQ(state, 1); // cloud 3
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 4 + 4 * 260 + 4), "大门");
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 4 + 255 * 260 + 4), "通道256");
    EXPECT_EQ(buffer[4 + 260 * 256], 0xEE) << "256 entries at most";
    char name[8];
    ASSERT_EQ(channelName(handle, 9, name, sizeof name), 0); // "通道10"
    EXPECT_EQ(std::string(name), "通道1") << "cut to fit with its terminator";
    ASSERT_EQ(channelName(handle, 9, name, 5), 0);
    EXPECT_EQ(std::string(name), "通") << "cut at a character boundary";

    // A search ends every login: the old handle is refused, a new login gets a new one.
    const int32_t camera = sdkLogin(98, "0010CAM00001", 0, "", "", nullptr, 0);
    ASSERT_GT(camera, 0);
    std::vector<SDK_NetDevInfo> found(4);
    int32_t capacity = 4;
    ASSERT_EQ(search(found.data(), &capacity, 0), 0);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(chlInfo(camera, buffer.data()), -1);
    const int32_t again = sdkLogin(98, "0010CAM00001", 0, "", "", nullptr, 0);
    EXPECT_GT(again, 0);
    EXPECT_NE(again, camera);
    // The logins made here with host ids of their own end, so that the host's logins below
    // get handles of their own.
    auto sdkLogout = Export<SDK_Logout_Fn>("SDK_Logout");
    ASSERT_TRUE(sdkLogout);
    EXPECT_EQ(sdkLogout(again), 0);
    EXPECT_EQ(chlInfo(again, buffer.data()), -1);
}

TEST_F(CloudHost, LiveFramesPtzPlaybackRecordsTalk)
{
    const int camera = Login("0010CAM00001");
    ASSERT_GT(camera, 0);
    g_events.Clear();
    RealplayParam param{};
    int32_t channel = 0, stream = 0;
    std::memcpy(param.data + 128, &channel, 4);
    std::memcpy(param.data + 136, &stream, 4);
    int error = 0;
    const int play = g_relay->StartRealPlay(camera, param, &error);
    ASSERT_GT(play, 0);
    ASSERT_TRUE(g_events.Wait(10));
    g_relay->StopRealpaly(play, &error);
    for (const DeviceEvent& event : g_events.Items())
        if (event.kind == DATARELAY_EVENT_LIVE_STREAM) {
            EXPECT_TRUE(event.head.startsWith(QByteArray("\x00\x00\x00\x01\x09", 5))) << "only the pictures arrive";
        }

    auto sdkLogin = Export<SDK_Login_Fn>("SDK_Login");
    auto ptz = Export<SDK_PtzControl_Fn>("SDK_PtzControl");
    auto playback = Export<SDK_PlayBackByTime_V30_Fn>("SDK_PlayBackByTime_V30");
    auto seek = Export<SDK_SeekPlayBack_Fn>("SDK_SeekPlayBack");
    auto stop = Export<SDK_StopPlayBack_Fn>("SDK_StopPlayBack");
    auto records = Export<SDK_QueryRecordFile_Fn>("SDK_QueryRecordFile");
    auto talk = Export<SDK_StartTalk_Fn>("SDK_StartTalk");
    ASSERT_TRUE(sdkLogin && ptz && playback && seek && stop && records && talk);
    const int32_t cam = sdkLogin(97, "0010CAM00001", 0, "", "", nullptr, 0);
    const int32_t nvr = sdkLogin(96, "0020NVR00001", 0, "", "", nullptr, 0);
    const int actionTypes[] = {2, 3, 0, 1, 4, 6, 5, 7, 9, 8, 10, 11, 12, 13, 14};
    for (int command = 1; command <= 15; ++command) {
        g_bed->ClearCalls();
        ASSERT_EQ(ptz(cam, 0, command, 1, 0, 7, 0), 0) << command;
        const QStringList calls = g_bed->Calls("service iot-cam PTZActionControl");
        ASSERT_EQ(calls.size(), 1) << command;
        EXPECT_TRUE(calls[0].contains(QStringLiteral("{\"ActionType\":%1 , \"Step\":7 , \"Action\":1 ,")
                                          .arg(actionTypes[command - 1])))
            << calls[0].toStdString();
    }
    g_bed->ClearCalls();
    EXPECT_EQ(ptz(cam, 0, 16, 0, 0, 3, 0), -9999);
    EXPECT_EQ(ptz(123, 0, 1, 0, 0, 3, 0), -9940);
    EXPECT_TRUE(g_bed->Calls("PTZActionControl").isEmpty());

    SDK_Time start{28, 2026, 1, 1, 8, 0, 0}, end{28, 2026, 1, 1, 9, 0, 0};
    const int32_t back = playback(5, nvr, 0, 0, &start, &end, 0, nullptr, 0, nullptr, nullptr);
    ASSERT_GT(back, 0);
    EXPECT_EQ(seek(5, back, 5000, -1), 0) << "a seek by position is carried out";
    EXPECT_EQ(g_bed->Calls("vod seek 5000").size(), 1);
    EXPECT_EQ(seek(5, back, -1, 1767225600), -9957) << "a seek by time is not offered";
    EXPECT_EQ(stop(back, 5), 0);
    EXPECT_EQ(playback(5, 4242, 0, 0, &start, &end, 0, nullptr, 0, nullptr, nullptr), -1);

    std::vector<SDK_RecordFile> files(30);
    int32_t found = 0;
    SDK_Time from{28, 2025, 12, 31, 0, 0, 0}, to{28, 2026, 1, 3, 0, 0, 0};
    EXPECT_EQ(records(nvr, 0, 6, &from, &to, 30, files.data(), &found, 0, 0, 0, nullptr, 0), -9953);
    EXPECT_EQ(records(4242, 0, 6, &from, &to, 30, files.data(), &found, 0, 0, 0, nullptr, 0), -1);
    ASSERT_EQ(records(nvr, 0, 0, &from, &to, 30, files.data(), &found, 0, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(found, 25);
    EXPECT_EQ(files[0].size, 276);
    EXPECT_STREQ(files[0].fileName, "rec-1.mp4");
    EXPECT_EQ(files[0].recordType, 4); // cloud 0
    EXPECT_EQ(files[1].recordType, 3); // cloud 1
    EXPECT_EQ(files[2].recordType, 4); // cloud 2
    EXPECT_EQ(files[0].fileSize, 1048576);
    EXPECT_EQ(files[0].startTime.size, 28);

    g_bed->ClearCalls();
    EXPECT_EQ(talk(0, cam, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(g_bed->Calls("intercom start iot-cam").size(), 1) << "the intercom started all the same";
    auto sdkLogout = Export<SDK_Logout_Fn>("SDK_Logout");
    ASSERT_TRUE(sdkLogout);
    sdkLogout(nvr);
    EXPECT_EQ(g_relay->LogoutDevice(camera, &error), 0);
}

TEST_F(CloudHost, AlarmsStayAccountWide)
{
    const QByteArray full = QByteArray("\xff\xd8 full picture ") + QByteArray(3000, 'F');
    ASSERT_TRUE(g_bed->WritePictures(full, "thumb"));
    const int camera = Login("0010CAM00001");
    const int nvr = Login("0020NVR00001");
    ASSERT_GT(camera, 0);
    ASSERT_GT(nvr, 0);
    g_events.Clear();
    g_alarmData.Clear();
    // The camera's event with two pictures: one event record, one picture naming the first.
    ASSERT_TRUE(LvKitControl("event iot-cam {\"id\":\"p\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmPicID\":\"pic-both\",\"EventTime\":\"1767225600000\","
                             "\"AlarmType\":1}]}}}"));
    ASSERT_TRUE(g_alarmData.Wait(2));
    auto data = g_alarmData.Items();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].kind, DATARELAY_ALARM_EVENT_11);
    EXPECT_EQ(data[0].handle, camera);
    ASSERT_EQ(data[1].kind, DATARELAY_ALARM_PICTURE_16);
    // The first picture's bytes reach the host, for Nexcore to store like any other.
    EXPECT_EQ(data[1].picture, full);
    const auto* picture = reinterpret_cast<const DatarelayAlarmPicture*>(data[1].bytes.data());
    EXPECT_EQ(picture->byStored, 0);
    EXPECT_EQ(picture->nEventId, reinterpret_cast<const SDK_IntelliEvent*>(data[0].bytes.data())->sequence);
    QDir(QCoreApplication::applicationDirPath() + "/iot-cam").removeRecursively();

    // One device logs out; the recorder's alarms still arrive.
    int error = 0;
    ASSERT_EQ(g_relay->LogoutDevice(camera, &error), 0);
    g_alarmData.Clear();
    ASSERT_TRUE(LvKitControl("event iot-nvr-ch6 {\"id\":\"n\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                             "\"value\":{\"EventList\":[{\"AlarmPicID\":\"\",\"EventTime\":\"1767225600000\","
                             "\"AlarmType\":10001}]}}}"));
    ASSERT_TRUE(g_alarmData.Wait(1));
    ASSERT_TRUE(g_events.Wait(1));
    data = g_alarmData.Items();
    EXPECT_EQ(data[0].kind, DATARELAY_ALARM_EVENT_13); // 10001 on channel 2: an analysis item
    EXPECT_EQ(data[0].handle, nvr);
    const auto events = g_events.Items();
    ASSERT_EQ(events[0].kind, DATARELAY_EVENT_ALARM);
    EXPECT_EQ(events[0].channel, 5); // 10006 on channel 5: the alarm input
    EXPECT_EQ(g_relay->LogoutDevice(nvr, &error), 0);
}

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// The qxav frames of a stream, read at the format's offsets: kind at 4, total length at 12,
// media-time stamp at 20, extension length at 22; the audio item (0x83, channels, codec
// code, rate code) at 24; the payload behind header and extensions, the 8-byte trailer last.
struct QxavFrame {
    uint8_t kind;
    uint16_t stamp;
    std::vector<uint8_t> item;
    std::vector<uint8_t> payload;
};

std::vector<QxavFrame> QxavFrames(const std::vector<uint8_t>& b)
{
    std::vector<QxavFrame> frames;
    for (size_t at = 0; at + 32 <= b.size();) {
        if (std::memcmp(b.data() + at, "QXAV", 4) != 0)
            break;
        const size_t total = Le32(b, at + 12);
        const size_t ext = b[at + 22];
        if (total < 32 + ext || at + total > b.size())
            break;
        QxavFrame f;
        f.kind = b[at + 4];
        f.stamp = static_cast<uint16_t>(b[at + 20] | (b[at + 21] << 8));
        f.item.assign(b.begin() + static_cast<long>(at + 24), b.begin() + static_cast<long>(at + 24 + ext));
        f.payload.assign(b.begin() + static_cast<long>(at + 24 + ext), b.begin() + static_cast<long>(at + total - 8));
        EXPECT_EQ(0, std::memcmp(b.data() + at + total - 8, "qxav", 4));
        EXPECT_EQ(Le32(b, at + total - 4), total);
        frames.push_back(std::move(f));
        at += total;
    }
    return frames;
}

int StartLive(int login, int32_t channel)
{
    RealplayParam param{};
    int32_t stream = 0;
    std::memcpy(param.data + 128, &channel, 4);
    std::memcpy(param.data + 136, &stream, 4);
    int error = 0;
    return g_relay->StartRealPlay(login, param, &error);
}

std::vector<uint8_t> LiveBytes(int play, size_t atLeast)
{
    std::unique_lock<std::mutex> lock(g_tap.mutex);
    g_tap.grew.wait_for(lock, std::chrono::seconds(30), [&] { return g_tap.bytes[play].size() >= atLeast; });
    return g_tap.bytes[play];
}

} // namespace

// A recorder channel that sends sound reaches the host as qxav frames from its first byte:
// 40 ms of G.711 mu-law at 8000 Hz before each picture, stamped 40 ms apart, the pictures
// whole behind their header; each channel's own tone. The camera, without sound, still sends
// its raw pictures (the first test).
TEST_F(CloudHost, ChannelSoundComesInQxavFrames)
{
    REQUIRE_OR_SKIP(QFile::exists(TonePath(1)), "the build's tones (ffmpeg at build time)");
    const int nvr = Login("0020NVR00001");
    ASSERT_GT(nvr, 0);
    for (int32_t channel : {0, 1}) {
        SCOPED_TRACE(channel);
        const int play = StartLive(nvr, channel);
        ASSERT_GT(play, 0);
        const std::vector<uint8_t> bytes = LiveBytes(play, 40 * 1024);
        int error = 0;
        g_relay->StopRealpaly(play, &error);
        const std::vector<QxavFrame> frames = QxavFrames(bytes);
        ASSERT_GE(frames.size(), 30u);
        std::vector<uint8_t> sound;
        int pictures = 0;
        int lastStamp = -1;
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const QxavFrame& f = frames[i];
            if (f.kind == 0xF0) {
                ASSERT_EQ(f.item, (std::vector<uint8_t>{0x83, 1, 10, 2})) << "mono G.711 mu-law at 8000 Hz";
                EXPECT_EQ(f.payload.size(), 320u);
                if (lastStamp >= 0) {
                    EXPECT_EQ(f.stamp, lastStamp + 40);
                }
                lastStamp = f.stamp;
                sound.insert(sound.end(), f.payload.begin(), f.payload.end());
                if (i + 1 < frames.size()) { // the stream was cut off anywhere
                    EXPECT_NE(frames[i + 1].kind, 0xF0) << "its picture follows";
                }
            } else {
                EXPECT_TRUE(f.kind == 0xFD || f.kind == 0xFC) << int(f.kind);
                ASSERT_GE(f.payload.size(), 5u);
                EXPECT_EQ(0, std::memcmp(f.payload.data(), "\x00\x00\x00\x01\x09", 5)) << "the picture whole";
                ++pictures;
            }
        }
        EXPECT_EQ(frames[0].kind, 0xF0) << "the stream starts with its sound";
        EXPECT_GE(pictures, 10);
        std::vector<int16_t> samples;
        testsupport::appendMulaw(sound.data(), sound.size(), &samples);
        EXPECT_NEAR(testsupport::toneLevel(samples, ToneOf(channel), 8000), 0.125, 0.02);
        EXPECT_LT(testsupport::toneLevel(samples, ToneOf(1 - channel), 8000), 0.01);
    }
    int error = 0;
    EXPECT_EQ(g_relay->LogoutDevice(nvr, &error), 0);
}

namespace {
Collector<std::vector<uint8_t>> g_playbackData;
void OnPlaybackStream(int32_t kind, const void* record, void*)
{
    const auto* r = static_cast<const SDK_StreamRecord*>(record);
    if (kind == SDK_STREAM_PLAYBACK && r->data && r->length > 0)
        g_playbackData.Add(std::vector<uint8_t>(r->data, r->data + r->length));
}
} // namespace

// A recording with sound plays back in qxav frames too, its sound before each picture.
TEST_F(CloudHost, PlaybackSoundComesInQxavFrames)
{
    REQUIRE_OR_SKIP(QFile::exists(TonePath(0)), "the build's tones (ffmpeg at build time)");
    auto sdkLogin = Export<SDK_Login_Fn>("SDK_Login");
    auto playback = Export<SDK_PlayBackByTime_V30_Fn>("SDK_PlayBackByTime_V30");
    auto stop = Export<SDK_StopPlayBack_Fn>("SDK_StopPlayBack");
    ASSERT_TRUE(sdkLogin && playback && stop);
    const int32_t nvr = sdkLogin(95, "0020NVR00001", 0, "", "", nullptr, 0);
    ASSERT_GT(nvr, 0);
    g_playbackData.Clear();
    SDK_Time start{28, 2026, 1, 1, 8, 0, 0}, end{28, 2026, 1, 1, 9, 0, 0};
    const int32_t back = playback(6, nvr, 0, 0, &start, &end, 0, nullptr, 0, &OnPlaybackStream, nullptr);
    ASSERT_GT(back, 0);
    ASSERT_TRUE(g_playbackData.Wait(40));
    EXPECT_EQ(stop(back, 6), 0);
    std::vector<uint8_t> bytes;
    for (const auto& piece : g_playbackData.Items())
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    const std::vector<QxavFrame> frames = QxavFrames(bytes);
    ASSERT_GE(frames.size(), 30u);
    size_t sounds = 0;
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        if (frames[i].kind == 0xF0) {
            ++sounds;
            EXPECT_EQ(frames[i].item, (std::vector<uint8_t>{0x83, 1, 10, 2}));
            EXPECT_NE(frames[i + 1].kind, 0xF0);
        }
    EXPECT_GE(sounds, 15u);
    auto sdkLogout = Export<SDK_Logout_Fn>("SDK_Logout");
    ASSERT_TRUE(sdkLogout);
    EXPECT_EQ(sdkLogout(nvr), 0);
}

// The live channel's stream, fed as it comes into the player plug-in that the host picks for
// qxav (qxplayer): its tone is heard with the sound on, at full volume and without the other
// channel's, and silence follows once the sound is off.
TEST_F(CloudHost, TheChannelsToneIsHeardThroughThePlayer)
{
    REQUIRE_OR_SKIP(QFile::exists(TonePath(1)), "the build's tones (ffmpeg at build time)");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string soundFile = dir.filePath("sound.raw").toStdString();
    testsupport::useDiskAudio(soundFile);
    PlaySdk player;
    ASSERT_EQ(player.load("qxplayer"), "");
    int32_t error = 0, port = -1;
    ASSERT_EQ(player.GetFreePort(&port, &error), 1);
    ASSERT_EQ(player.OpenStream(port, 1 << 20, 6, &error), 1);
    ASSERT_EQ(player.Play(port, 0, 0, &error), 1);
    ASSERT_EQ(player.PlaySound(port, &error), 1);
    ASSERT_EQ(player.SetVolume(port, 0xffff, &error), 1);

    const int nvr = Login("0020NVR00001");
    ASSERT_GT(nvr, 0);
    {
        std::lock_guard<std::mutex> lock(g_tap.mutex);
        g_tap.player = &player;
        g_tap.port = port;
        g_tap.handle = 0;
    }
    // However the test ends, the tap lets go of the player before it goes: the stream's own
    // thread feeds it under the tap's lock.
    struct TapRelease {
        ~TapRelease()
        {
            std::lock_guard<std::mutex> lock(g_tap.mutex);
            g_tap.player = nullptr;
        }
    } tapRelease;
    const int play = StartLive(nvr, 1);
    ASSERT_GT(play, 0);
    {
        // The frames before the handle was known are dropped; the player finds its way in.
        std::lock_guard<std::mutex> lock(g_tap.mutex);
        g_tap.handle = play;
    }
    const int tone = ToneOf(1);
    const int other = ToneOf(0);
    // The port starts playing once the stream tells its kind: the first sound may take a while.
    std::vector<int16_t> heard = testsupport::listenUntil(
        soundFile,
        [&](const std::vector<int16_t>& w) {
            return std::abs(testsupport::toneLevel(w, tone) - 0.125) < 0.02 && testsupport::toneLevel(w, other) < 0.008;
        },
        300, 40);
    ASSERT_FALSE(heard.empty()) << "the player wrote no sound";
    EXPECT_NEAR(testsupport::toneLevel(heard, tone), 0.125, 0.02);
    EXPECT_LT(testsupport::toneLevel(heard, other), 0.008);

    ASSERT_EQ(player.StopSound(port, &error), 1);
    heard = testsupport::listenUntil(soundFile, [](const std::vector<int16_t>& w) { return testsupport::rmsLevel(w) < 0.008; });
    EXPECT_LT(testsupport::rmsLevel(heard), 0.008) << "the sound is off";

    g_relay->StopRealpaly(play, &error);
    {
        std::lock_guard<std::mutex> lock(g_tap.mutex);
        g_tap.player = nullptr;
    }
    player.Stop(port, &error);
    player.CloseStream(port, &error);
    player.ReleasePort(port, &error);
    EXPECT_EQ(g_relay->LogoutDevice(nvr, &error), 0);
}

TEST_F(CloudHost, LostSessionLogsInAgainWithTheKeptAccount)
{
    const int logins = g_bed->Calls("oa loginByOAuth").size();
    const int queries = g_bed->Calls("api /thing/properties/get").size();
    ASSERT_EQ(g_relay->LogoutCloudAccount(g_account), 0);
    EXPECT_EQ(g_relay->LogoutCloudAccount(g_account), DATARELAY_ERR_NO_SESSION);
    g_account = 0; // the next test logs in again
    ASSERT_TRUE(LvKitControl("credentialinvalid"));
    ASSERT_TRUE(WaitCalls("oa loginByOAuth", logins + 1));
    EXPECT_TRUE(g_bed->Calls("oa loginByOAuth").last().endsWith("accepted"));
    // The login again reads the account's device list, the three devices' properties last:
    // the test ends with that done, so the next test's own login does not meet it halfway.
    EXPECT_TRUE(WaitCalls("api /thing/properties/get", queries + 3));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("ORVANE_CLOUDSDK_KIT_MS", "5000");
    qputenv("ORVANE_CLOUDSDK_WATCH_MS", "60000");
    QCoreApplication app(argc, argv);
    CloudTestBed bed;
    if (!bed.StartCloud())
        return 1;
    g_bed = &bed;
    InitDatarelay();
    g_relay = CreateDatarelay();
    if (!g_relay || g_relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "Datarelay did not start\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    g_relay->Uninit();
    DestroyDatarelay(g_relay);
    UninitDatarelay();
    g_bed = nullptr;
    return result;
}
