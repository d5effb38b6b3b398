// Datarelay as the host of qxdevice: logins with the qx family's refusals, live and playback
// video in "QXAV" frames, plain alarms, intelligent events joined with their pictures, talk
// in the device's own format, and devices reaching the host through the registration server.
#include "IDatarelay.h"
#include "FaceServerSdk.h"
#include "KelmarFaceRecords.h"
#include "DatarelayAlarmData.h"
#include "QxTestBed.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "FreePort.h"

namespace {

// Collects what the callbacks deliver, for the test to read from its own thread. Both lists are
// guarded by the recorder's mutex. Of and Data lock it and return copies, so their results stay
// valid while more events arrive.
struct Received {
    Recorder recorder;
    // What words holds depends on the kind: handle, reserved word and state for a connection;
    // handle, channel, sub-kind and state for an alarm; the percentage for progress; two words of
    // the block for a registration. Streams leave it empty and use handle and bytes.
    struct Event {
        int32_t kind;
        std::vector<int32_t> words;
        int32_t handle = 0;
        std::vector<uint8_t> bytes;
        std::string text;
    };
    std::vector<Event> events;
    struct AlarmData {
        int kind;
        int handle;
        // A flat copy of the payload structure. Pointers inside it still point at the sender's
        // memory, so a picture must be read from the member below, which is filled for fetched
        // pictures as well.
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> picture; // kind 16: the picture's bytes
    };
    std::vector<AlarmData> alarmData;

    std::vector<Event> Of(int32_t kind)
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        std::vector<Event> found;
        for (const auto& e : events)
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }
    // Takes no lock, unlike Of: it is meant for WaitFor's conditions, which run with the
    // recorder's mutex held. Locking there again would be locking a std::mutex twice from one
    // thread.
    size_t CountOf(int32_t kind)
    {
        size_t n = 0;
        for (const auto& e : events)
            n += e.kind == kind;
        return n;
    }
    std::vector<AlarmData> Data()
    {
        std::lock_guard<std::mutex> guard(recorder.Mutex());
        return alarmData;
    }
};

// Copies all it needs out of the event before handing it to the recorder, so that no test holds a
// pointer into the host's data. A kind without a branch here is still recorded, with its number
// alone.
void OnDeviceEvent(DatarelayDeviceEvent event, void* user)
{
    auto* r = static_cast<Received*>(user);
    Received::Event e{event.nKind, {}, 0, {}, {}};
    if (event.nKind == DATARELAY_EVENT_CONNECTION) {
        const auto* d = static_cast<const DatarelayConnectionData*>(event.pData);
        e.words = {d->nHandle, d->nReserved, d->nState};
    } else if (event.nKind == DATARELAY_EVENT_ALARM) {
        const auto* d = static_cast<const DatarelayAlarmEventData*>(event.pData);
        e.words = {d->nHandle, d->nChannel, d->nSubKind, d->nState};
    } else if (event.nKind == DATARELAY_EVENT_PROGRESS) {
        const auto* d = static_cast<const DatarelayProgressData*>(event.pData);
        e.handle = d->nHandle;
        e.words = {d->nPercent};
    } else if (event.nKind == DATARELAY_EVENT_LIVE_STREAM || event.nKind == DATARELAY_EVENT_TALK_AUDIO ||
               event.nKind == DATARELAY_EVENT_PLAYBACK) {
        const auto* d = static_cast<const DatarelayStreamData*>(event.pData);
        e.handle = d->nHandle;
        const auto* bytes = static_cast<const uint8_t*>(d->pData);
        e.bytes.assign(bytes, bytes + d->nLength);
    } else if (event.nKind == DATARELAY_EVENT_REGISTER_ONLINE || event.nKind == DATARELAY_EVENT_REGISTER_OFFLINE) {
        // The block is read as words: word 0, then a text from byte 4, then word 33, which is at
        // byte 132. That leaves 128 bytes for the text, and it is read up to its closing zero.
        const auto* d = static_cast<const int32_t*>(event.pData);
        e.words = {d[0], d[33]};
        e.text = reinterpret_cast<const char*>(event.pData) + 4;
    }
    r->recorder.Add([&] { r->events.push_back(std::move(e)); });
}

// Serves two of the callback places given to Init, so the kind and not the place tells what
// arrived. The size covers the payload structure; the picture lies outside it, behind pData with a
// length of its own, and is copied separately.
void OnAlarmData(int kind, int handle, const void* payload, int size, void* user)
{
    auto* r = static_cast<Received*>(user);
    const auto* bytes = static_cast<const uint8_t*>(payload);
    Received::AlarmData data{kind, handle, std::vector<uint8_t>(bytes, bytes + size), {}};
    if (kind == DATARELAY_ALARM_PICTURE_16) {
        const auto* p = static_cast<const DatarelayAlarmPicture*>(payload);
        const auto* picture = static_cast<const uint8_t*>(p->pData);
        data.picture.assign(picture, picture + p->nSize);
    } else if (kind == DATARELAY_ALARM_FETCHED_PICTURE) {
        const auto* p = static_cast<const DatarelayFetchedPicture*>(payload);
        const auto* picture = static_cast<const uint8_t*>(p->pData);
        data.picture.assign(picture, picture + p->nSize);
    }
    r->recorder.Add([&] { r->alarmData.push_back(std::move(data)); });
}

// The recorder has one stream per codec and sends intelligent events. The second section shares
// its address and differs by port, with a locked user. The camera without intelligent events
// serves the plain alarms. The LAN search expects exactly these three, and the record search
// builds its file id from the recorder's first recording line, so changes here reach those tests.
const char* const kDevices = R"([device]
address = 127.0.0.1
port = 37777
user = admin
password = right-pass
serial = QX-NVR-0001
kind = recorder
channels = 2
intelligent = 1
stream = 0, main, sample.h264
stream = 1, main, sample.h265
frame_interval_ms = 2
recording = 0, 1, 2024-05-01 08:00:00, 2024-05-01 09:00:00, 5000, 0, 1200
recording = 1, 2, 2024-05-01 09:00:00, 2024-05-01 10:00:00, 7000, 1, 1300
[device]
address = 127.0.0.1
port = 37778
user = admin
password = right-pass
kind = camera
channels = 1
locked = 1
[device]
address = 127.0.0.2
port = 37777
user = admin
password = plain-pass
kind = camera
channels = 1
stream = 0, main, sample.h264
frame_interval_ms = 2
recording = 0, 1, 2024-05-01 08:00:00, 2024-05-01 09:00:00, 5000, 0, 1400
)";

// Opened as binary so that the bytes come through unchanged. A file that cannot be opened gives an
// empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The simulator, the samples and the device file are set up once for the suite; the host object
// and the collected events are new for each test. A test that loads other devices may do so, since
// TearDown loads the suite's file again.
class QxHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        // The device file names its samples without a path, so they are put in the directory that
        // the file itself is written to.
        h264 = MakeQxSample(dir->Path(), false);
        h265 = MakeQxSample(dir->Path(), true);
        ASSERT_FALSE(h264.empty());
        ASSERT_FALSE(h265.empty());
        sim = LoadQxSim();
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str(), error, sizeof error))
            << error;
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(0, InitDatarelay());
        relay = CreateDatarelay();
        ASSERT_NE(nullptr, relay);
        // The callbacks get the address of a member of this fixture. TearDown's Uninit and destroy
        // calls come before the fixture goes, so the member exists for as long as the host does.
        ASSERT_EQ(0, relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, &received));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, relay->Uninit());
        EXPECT_EQ(0, DestroyDatarelay(relay));
        EXPECT_EQ(0, UninitDatarelay());
        char error[256] = {};
        // Brings back the devices of the suite after tests that loaded their own. The file is the
        // one SetUpTestSuite wrote, and is not written again.
        EXPECT_EQ(0, sim.LoadDeviceFile((dir->Path() + "/devices.txt").c_str(), error, sizeof error));
    }

    // Returns a handle of 1 or more, or the negative code of the refusal. Mode 1 reaches the
    // device at the address and port; mode 3 goes through its registration, where the test passes
    // port 0.
    int Login(const char* address, int port, const char* user, const char* password, int mode = 1)
    {
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szDeviceId, "17");
        info.nIsLogin = 1;
        info.nAddingMode = mode;
        std::snprintf(info.szAddress, sizeof info.szAddress, "%s", address);
        info.nPort = port;
        std::snprintf(info.szUser, sizeof info.szUser, "%s", user);
        std::snprintf(info.szPassword, sizeof info.szPassword, "%s", password);
        info.nManufactory = 1;
        int error = 0;
        return relay->LoginDevice(&info, &error);
    }
    int LoginRecorder() { return Login("127.0.0.1", 37777, "admin", "right-pass"); }

    // The payload bytes of every live frame of a real-play handle so far.
    std::vector<QxavFrame> LiveFrames(int realPlay)
    {
        // The pieces are joined before they are parsed, so the result does not depend on where one
        // callback's data ends and the next one's begins. Filtering by handle keeps out the frames
        // of an earlier stream in the same test.
        std::vector<uint8_t> bytes;
        for (const auto& e : received.Of(DATARELAY_EVENT_LIVE_STREAM))
            if (e.handle == realPlay)
                bytes.insert(bytes.end(), e.bytes.begin(), e.bytes.end());
        std::vector<QxavFrame> frames;
        EXPECT_TRUE(ParseQxav(bytes, &frames));
        return frames;
    }

    static std::unique_ptr<TempDir> dir;
    static std::string h264, h265;
    static QxSimApi sim;
    IDatarelay* relay = nullptr;
    Received received;
};

std::unique_ptr<TempDir> QxHostTest::dir;
std::string QxHostTest::h264;
std::string QxHostTest::h265;
QxSimApi QxHostTest::sim;

TEST_F(QxHostTest, LoginRefusalsMapPerFamily)
{
    struct Case {
        const char* what;
        const char* address;
        int port;
        const char* user;
        const char* password;
        int expected; // 1: a login handle
    };
    // A wrong password and an unknown user give the same code, so a caller cannot tell them apart.
    // The locked user is refused with the right password, which shows that the lock and not the
    // password decides.
    const Case cases[] = {
        {"right credentials", "127.0.0.1", 37777, "admin", "right-pass", 1},
        {"wrong password", "127.0.0.1", 37777, "admin", "wrong", -9998},
        {"unknown user", "127.0.0.1", 37777, "nobody", "right-pass", -9998},
        {"locked user", "127.0.0.1", 37778, "admin", "right-pass", -9996},
        // Unreachable: the plug-in's own network error, which the main program retries.
        {"nothing at the address", "127.0.0.1", 39999, "admin", "right-pass", -9932},
    };
    for (const Case& c : cases) {
        const int result = Login(c.address, c.port, c.user, c.password);
        if (c.expected == 1) {
            EXPECT_GE(result, 1) << c.what;
        } else
            EXPECT_EQ(c.expected, result) << c.what;
    }
}

TEST_F(QxHostTest, LiveVideoArrivesAsQxavFramesOfTheSampleForBothCodecs)
{
    const int handle = LoginRecorder();
    ASSERT_GE(handle, 1);
    struct Case {
        int channel;
        const std::string* sample;
        // The number a frame carries for its codec: 2 for the H.264 sample, 12 for the H.265 one.
        int codec;
    };
    for (const Case& c : {Case{0, &h264, 2}, Case{1, &h265, 12}}) {
        RealplayParam param;
        std::memset(&param, 0, sizeof param);
        // The parameter is an opaque block of bytes here, so the channel is copied to its offset,
        // 128; the rest stays zero.
        std::memcpy(param.data + 128, &c.channel, 4); // the channel word of the live block
        int error = 0;
        const int real = relay->StartRealPlay(handle, param, &error);
        ASSERT_GE(real, 1) << error;
        // Counts the frames' events by handle, because on the second pass the events of channel 0
        // are still in the list.
        ASSERT_TRUE(received.recorder.WaitFor([&] {
            size_t n = 0;
            for (const auto& e : received.events)
                n += e.kind == DATARELAY_EVENT_LIVE_STREAM && e.handle == real;
            return n >= 12;
        }));
        EXPECT_EQ(0, relay->StopRealpaly(real, &error));
        const std::vector<QxavFrame> frames = LiveFrames(real);
        ASSERT_GE(frames.size(), 12u);
        // The stream opens with a key picture that names its codec, and the payloads laid end to
        // end are the sample itself.
        EXPECT_TRUE(frames[0].key);
        EXPECT_EQ(c.codec, frames[0].codec);
        const std::vector<uint8_t> sample = ReadAll(*c.sample);
        // The position in the sample up to which the frames have matched. Each payload must
        // continue exactly there, so a lost, repeated or swapped frame fails at its place. The
        // length is asserted first, as std::equal would otherwise read past the sample's end. The
        // stream may have been stopped before the sample's end, so reaching it is not demanded.
        size_t offset = 0;
        for (const QxavFrame& f : frames) {
            ASSERT_LE(offset + f.payload.size(), sample.size());
            ASSERT_TRUE(std::equal(f.payload.begin(), f.payload.end(), sample.begin() + long(offset)));
            offset += f.payload.size();
        }
    }
}

TEST_F(QxHostTest, PlainAlarmsReachTheHostAndChannelsOutsideTheFlagsAreDropped)
{
    const int handle = Login("127.0.0.2", 37777, "admin", "plain-pass"); // no intelligent events: alarm listening
    ASSERT_GE(handle, 1);
    // Alarm-information types 2, 3, 4 are video blind, video lost and alarm input.
    struct Case {
        int type;
        int channel;
        int subKind; // what the main program knows; 0: dropped
    };
    // The type numbers are the device's and the sub-kinds the host's, and they differ: type 2
    // becomes 4, type 3 becomes 2 and type 4 becomes 5. The last two cases have a known type but
    // the channels 300 and -1, so it is the channel that gets them dropped.
    const Case cases[] = {{2, 5, 4}, {3, 6, 2}, {4, 1, 5}, {2, 300, 0}, {2, -1, 0}};
    for (const Case& c : cases)
        ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.2", 37777, c.channel, 1, c.type, ""));
    // Motion through the message path.
    ASSERT_EQ(1, sim.RaiseMessage("127.0.0.2", 37777, QXNET_MSG_MOTION, 7, 1));
    ASSERT_EQ(1, sim.Flush(5000));
    const auto alarms = received.Of(DATARELAY_EVENT_ALARM);
    // Built in the order of raising, with the dropped cases left out: channels 5, 6 and 1, then
    // motion on channel 7 as sub-kind 3. Comparing the whole list also fails on an extra alarm or
    // a changed order.
    std::vector<std::vector<int32_t>> expected;
    for (const Case& c : cases)
        if (c.subKind)
            expected.push_back({handle, c.channel, c.subKind, 1});
    expected.push_back({handle, 7, 3, 1});
    std::vector<std::vector<int32_t>> got;
    for (const auto& a : alarms)
        got.push_back(a.words);
    EXPECT_EQ(expected, got);
    // qx reports starts only: an alarm not reported again ends 5 s later.
    testclock::Advance(6);
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_ALARM) >= 2 * expected.size(); }));
    // The test clock is shared by the tests of the program, so it is put back for those that
    // follow.
    testclock::Advance(-6);
}

TEST_F(QxHostTest, IntelligentEventsReachTheAlarmDataWithTheirPictures)
{
    const int handle = LoginRecorder();
    ASSERT_GE(handle, 1);
    // The times of the pictures and events are set relative to this one, so the test needs no real
    // waiting.
    const int64_t t0 = testclock::Now();
    // The two pictures differ in content, so the comparison further down shows which one was
    // joined.
    const std::vector<uint8_t> early = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
    const std::vector<uint8_t> stale = {0xFF, 0xD8, 9, 9, 0xFF, 0xD9};
    // A picture 10 s before its event is joined; one 40 s before is not.
    testclock::Set(t0 - 40);
    // A picture and its event are matched by the text they share, here "cross-b". This one is
    // flushed before the clock moves, so that it is sent while the clock still stands 40 s back.
    ASSERT_EQ(1, sim.RaisePicture("127.0.0.1", 37777, 1, "cross-b", 1, stale.data(), int(stale.size())));
    ASSERT_EQ(1, sim.Flush(5000));
    testclock::Set(t0 - 10);
    ASSERT_EQ(1, sim.RaisePicture("127.0.0.1", 37777, 0, "cross-a", 1, early.data(), int(early.size())));
    ASSERT_EQ(1, sim.Flush(5000));
    testclock::Set(t0);
    // The types map to a kind and a code: 250 to kind 11 with code 51, 200 to kind 12 with code
    // 103, 101 to kind 13 with code 408. Type 99 belongs to no group and must leave no trace.
    ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.1", 37777, 0, 1, 250, "cross-a")); // behaviour: kind 11
    ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.1", 37777, 1, 1, 250, "cross-b"));
    ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.1", 37777, 1, 1, 200, "obj"));     // object: kind 12
    ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.1", 37777, 1, 1, 101, "area"));    // analysis: kind 13
    ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.1", 37777, 1, 1, 99, "none"));     // dropped
    ASSERT_EQ(1, sim.Flush(5000));
    // Five is the full harvest: the texts of events a and b, the early picture, the object event
    // and the analysis event. The waits after it name the kinds, since a number alone does not say
    // which ones have come.
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.alarmData.size() >= 5; }));
    // The last events are formatted on other workers: wait until the analysis one is in too.
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        bool object = false, analysis = false;
        for (const auto& d : received.alarmData) {
            object = object || d.kind == DATARELAY_ALARM_EVENT_12;
            analysis = analysis || d.kind == DATARELAY_ALARM_EVENT_13;
        }
        return object && analysis;
    }));
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        int texts = 0;
        for (const auto& d : received.alarmData)
            texts += d.kind == DATARELAY_ALARM_EVENT_11;
        return texts >= 2;
    }));
    // Each group has its own worker: the order holds within the behaviour group, where event
    // a's text comes first, then its early picture, then event b's text without a picture.
    std::vector<Received::AlarmData> behaviour;
    for (const auto& d : received.Data())
        if (d.kind == DATARELAY_ALARM_EVENT_11 || d.kind == DATARELAY_ALARM_PICTURE_16)
            behaviour.push_back(d);
    ASSERT_EQ(3u, behaviour.size()) << "the stale picture must not be joined";
    EXPECT_EQ(DATARELAY_ALARM_EVENT_11, behaviour[0].kind);
    EXPECT_EQ(DATARELAY_ALARM_PICTURE_16, behaviour[1].kind);
    EXPECT_EQ(early, behaviour[1].picture);
    EXPECT_EQ(DATARELAY_ALARM_EVENT_11, behaviour[2].kind);
    const auto* event = reinterpret_cast<const DatarelayAlarmEventA*>(behaviour[0].bytes.data());
    EXPECT_EQ(51, event->nEventCode) << "behaviour minor code";
    EXPECT_EQ(0, event->nChannel);
    const auto* picture = reinterpret_cast<const DatarelayAlarmPicture*>(behaviour[1].bytes.data());
    // The shared event id is what tells the host's user which event a picture belongs to.
    EXPECT_EQ(event->nEventId, picture->nEventId);
    EXPECT_EQ(0, picture->nValue) << "the event channel's picture";
    for (const auto& d : received.Data()) {
        EXPECT_EQ(handle, d.handle);
        if (d.kind == DATARELAY_ALARM_EVENT_12) {
            EXPECT_EQ(103, reinterpret_cast<const DatarelayAlarmEventB*>(d.bytes.data())->nEventCode);
        }
        if (d.kind == DATARELAY_ALARM_EVENT_13) {
            EXPECT_EQ(408, reinterpret_cast<const DatarelayAlarmEventB*>(d.bytes.data())->nEventCode);
        }
    }
    // A picture after its event was processed is delivered at once: with the test clock
    // standing still, a picture held for a join would never come. The sender's flush says only
    // that the device sent it, so its arrival at the host is waited for.
    const auto pictures = [&] {
        std::vector<Received::AlarmData> out;
        for (const auto& d : received.Data())
            if (d.kind == DATARELAY_ALARM_PICTURE_16)
                out.push_back(d);
        return out;
    };
    // Taken before the new picture is raised, so that the wait below cannot be satisfied by the
    // early one, which is already in the list.
    const size_t picturesBefore = pictures().size();
    ASSERT_EQ(1, sim.RaisePicture("127.0.0.1", 37777, 1, "cross-b", 2, early.data(), int(early.size())));
    ASSERT_EQ(1, sim.Flush(5000));
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        // Under the recorder's lock: the list itself, not a copy through Data().
        size_t n = 0;
        for (const auto& d : received.alarmData)
            n += d.kind == DATARELAY_ALARM_PICTURE_16;
        return n > picturesBefore;
    }));
    const auto after = pictures();
    ASSERT_EQ(picturesBefore + 1, after.size());
    EXPECT_EQ(1, reinterpret_cast<const DatarelayAlarmPicture*>(after.back().bytes.data())->nIndex)
        << "vendor type 2 is the host's type 1";
}

TEST_F(QxHostTest, TalkUsesTheDeviceFormatAndCarriesAudioBothWays)
{
    const int handle = LoginRecorder();
    ASSERT_GE(handle, 1);
    // Cleared so that the two entries looked for can come only from this StartTalk. The host's
    // channel 1 appears in the device's log as 2.
    sim.ClearCallLog();
    const int talk = relay->StartTalk(handle, 1, nullptr);
    ASSERT_GE(talk, 1);
    const std::string log = sim.Log();
    EXPECT_NE(std::string::npos, log.find("SetDeviceMode mode=2"));
    EXPECT_NE(std::string::npos, log.find("StartTalk channel=2")) << "channel talk counts from 1";
    // 1,500 bytes of a 1 kHz tone: two whole 640-byte blocks reach the device.
    std::vector<int16_t> tone(750);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 1000.0 * double(i) / 8000.0));
    EXPECT_GT(relay->SendTalkData(talk, nullptr, tone.data(), 1500), 0);
    std::vector<int16_t> heard(1000);
    // The room is given in bytes, 2000 for 1000 samples, and so is the result. 1280 is exactly the
    // two blocks, so a partial third one would show here.
    ASSERT_EQ(1280, sim.ReceivedTalkData(0, heard.data(), int(heard.size() * 2)));
    // What the device decoded is the tone, within the codec's error.
    for (size_t i = 0; i < 640; ++i)
        ASSERT_NEAR(tone[i], heard[i], 300) << i;
    const std::vector<int16_t> deviceAudio(320, 1234);
    ASSERT_EQ(1, sim.SendDeviceAudio(0, deviceAudio.data(), 640));
    ASSERT_EQ(1, sim.Flush(5000));
    const auto audio = received.Of(DATARELAY_EVENT_TALK_AUDIO);
    ASSERT_EQ(1u, audio.size());
    EXPECT_EQ(talk, audio[0].handle);
    EXPECT_EQ(640u, audio[0].bytes.size());
    // The 220 bytes left over from the first call are not carried over: with them, 220 + 600 would
    // have made a block.
    EXPECT_EQ(-1, relay->SendTalkData(talk, nullptr, tone.data(), 600)) << "less than a block";
    EXPECT_EQ(0, relay->StopTalk(talk, nullptr));
}

// Reads the date as local time, which is also how the recording times of the device file have to
// be understood for the expected file ids to match. Years count from 1900 and months from 0, so
// May 2024 becomes 124 and 4.
int64_t Epoch(int y, int mo, int d, int h)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    // Lets mktime find out whether summer time applies on that date; a fixed 0 could be an hour
    // off in some zones.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

TEST_F(QxHostTest, RecordSearchPlaybackSeekAndTheEnd)
{
    const int handle = LoginRecorder();
    ASSERT_GE(handle, 1);
    RecordSearchCondition condition;
    std::memset(&condition, 0, sizeof condition);
    // Wide enough for both recordings of the recorder, so that the single result below comes from
    // asking for channel 0: the recording from 9 to 10 is on channel 1.
    const int64_t from = Epoch(2024, 5, 1, 7), to = Epoch(2024, 5, 1, 11);
    std::memcpy(condition.data + 80, &from, 8);
    std::memcpy(condition.data + 88, &to, 8);
    std::vector<RecordFileDescriptor> results(100);
    // Goes in as the number of descriptors there is room for and comes back as the number found.
    int count = 100; // the room
    ASSERT_EQ(1, relay->SearchRecordFiles(handle, 0, 0, condition, nullptr, results.data(), &count));
    ASSERT_EQ(1, count);
    // The file id names the channel, drive, cluster and size, then the times in seconds.
    const char* id = reinterpret_cast<const char*>(results[0].data + 100);
    // The numbers are those of the first recording line in kDevices: channel 0, drive 0, cluster
    // 1200 and size 5000. The line has them in another order, with the size before the drive.
    const std::string expected = "0-0-1200-5000-" + std::to_string(Epoch(2024, 5, 1, 8)) + "-" +
                                 std::to_string(Epoch(2024, 5, 1, 9));
    EXPECT_EQ(expected, id);

    // By file: the same recording plays to its end, reported as 100 %.
    int32_t byFile = 1;
    std::memcpy(results[0].data, &byFile, 4);
    const int play = relay->StartPlaybackByFile(handle, results[0], nullptr);
    ASSERT_GE(play, 1);
    // The end is awaited before the frames are gathered, because the count of 50 below needs the
    // complete playback.
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        for (const auto& e : received.events)
            if (e.kind == DATARELAY_EVENT_PROGRESS && e.handle == play && e.words[0] == 100)
                return true;
        return false;
    }));
    std::vector<uint8_t> bytes;
    for (const auto& e : received.Of(DATARELAY_EVENT_PLAYBACK))
        if (e.handle == play)
            bytes.insert(bytes.end(), e.bytes.begin(), e.bytes.end());
    std::vector<QxavFrame> frames;
    ASSERT_TRUE(ParseQxav(bytes, &frames));
    EXPECT_EQ(50u, frames.size()) << "two seconds at 25 pictures a second";
    EXPECT_EQ(0, relay->StopPlayback(play, nullptr));

    // By time, then a seek by time: the playback goes on under the same handle.
    RecordFileDescriptor range;
    std::memset(&range, 0, sizeof range);
    // In this block the times are at 16 and 24, not at 80 and 88 as in the search condition.
    const int64_t start = Epoch(2024, 5, 1, 8), end = Epoch(2024, 5, 1, 9);
    std::memcpy(range.data + 16, &start, 8);
    std::memcpy(range.data + 24, &end, 8);
    const int byTime = relay->StartPlaybackByTime(handle, 0, 0, range, nullptr);
    ASSERT_GE(byTime, 1);
    EXPECT_EQ(0, relay->PausePlayback(byTime, nullptr, 1));
    EXPECT_EQ(0, relay->PausePlayback(byTime, nullptr, 0));
    // The last argument is a point in time and not a distance from the start: 600 s after 8:00 is
    // 8:10.
    EXPECT_EQ(0, relay->SyncPlayback(byTime, nullptr, 0, 0, 0, start + 600));
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        for (const auto& e : received.events)
            if (e.kind == DATARELAY_EVENT_PROGRESS && e.handle == byTime && e.words[0] == 100)
                return true;
        return false;
    }));
    EXPECT_EQ(0, relay->StopPlayback(byTime, nullptr));
}

TEST_F(QxHostTest, ProgressWithoutATotalReportsOnlyTheEnd)
{
    // Channel 1 of the plain camera has a recording but no stream: the device reports a total of
    // 0 before the end.
    const char* const devices = R"([device]
address = 127.0.0.3
port = 37777
user = admin
password = p
kind = camera
channels = 1
recording = 0, 1, 2024-05-01 08:00:00, 2024-05-01 09:00:00, 0, 0, 1
)";
    char error[256] = {};
    // Replaces the suite's devices with this single camera for the rest of the test.
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "empty.txt", devices).c_str(), error, sizeof error));
    const int handle = Login("127.0.0.3", 37777, "admin", "p");
    ASSERT_GE(handle, 1);
    RecordFileDescriptor range;
    std::memset(&range, 0, sizeof range);
    const int64_t start = Epoch(2024, 5, 1, 8), end = Epoch(2024, 5, 1, 9);
    std::memcpy(range.data + 16, &start, 8);
    std::memcpy(range.data + 24, &end, 8);
    const int play = relay->StartPlaybackByTime(handle, 0, 0, range, nullptr);
    ASSERT_GE(play, 1);
    // Waits for the first progress event and then demands that it is the only one. A total of 0
    // gives nothing to work out a percentage from, so the report before the end must not have
    // reached the host as an event.
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_PROGRESS) >= 1; }));
    const auto progress = received.Of(DATARELAY_EVENT_PROGRESS);
    ASSERT_EQ(1u, progress.size());
    EXPECT_EQ(100, progress[0].words[0]);
    EXPECT_EQ(0, relay->StopPlayback(play, nullptr));
}

TEST_F(QxHostTest, DevicesRegisterAndAreReachedThroughTheRegistration)
{
    // Asks for a free port instead of fixing one, so that the test does not collide with another
    // program that listens.
    const int port = testsupport::FreePort();
    ASSERT_EQ(0, relay->StartRegisterServer("127.0.0.1", port));
    // The first address and port are the listener's, the second pair the device's own. The last
    // argument says whether the device comes (1) or goes (-1). A result of 1 means the
    // registration was taken, 0 that it was not, as after the stop below.
    ASSERT_EQ(1, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.2", 37777, "QX-REG-7", 1));
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_REGISTER_ONLINE) >= 1; }));
    const auto online = received.Of(DATARELAY_EVENT_REGISTER_ONLINE);
    EXPECT_EQ("127.0.0.1", online[0].text) << "the address the listener saw";
    // Added by registration (mode 3): logged in through it.
    sim.ClearCallLog();
    // Port 0 goes in, so the login cannot have dialled the device by its port. The log confirms
    // the other way by the login mode it names.
    EXPECT_GE(Login("127.0.0.2", 0, "admin", "plain-pass", 3), 1);
    EXPECT_NE(std::string::npos, sim.Log().find("Login mode=8"));
    ASSERT_EQ(1, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.2", 37777, "QX-REG-7", -1));
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.CountOf(DATARELAY_EVENT_REGISTER_OFFLINE) >= 1; }));
    EXPECT_EQ(0, relay->StopRegisterServer());
    EXPECT_EQ(0, sim.Register("127.0.0.1", uint16_t(port), "127.0.0.2", 37777, "QX-REG-7", 1))
        << "a stopped server takes no registrations";
}

TEST_F(QxHostTest, LanSearchListsTheFamilysDevices)
{
    // Room for 16 entries, more than the three devices need, so the count shows what was found and
    // not where the buffer ended.
    std::vector<uint8_t> entries(DATARELAY_SEARCH_ENTRY_SIZE * 16, 0);
    int count = 16;
    ASSERT_GE(relay->SearchDevices(1, entries.data(), &count), 1);
    // Three simulated devices; the two at 127.0.0.1 differ by port.
    EXPECT_EQ(3, count);
    // The first entry is the recorder, the first device of the file. An entry has the address at 4
    // and the type at 520, and the file's "recorder" is listed as "NVR".
    EXPECT_STREQ("127.0.0.1", reinterpret_cast<const char*>(entries.data() + 4));
    EXPECT_STREQ("NVR", reinterpret_cast<const char*>(entries.data() + 520));
}

} // namespace

namespace {

TEST_F(QxHostTest, FaceDevicesServeTheirLibraryAndHistory)
{
    // With intelligent events on, a face match reaches the test through the alarm-data callback,
    // like the recorder's events above.
    const std::string devices = QxFaceDevice() + "intelligent = 1\n";
    char error[256] = {};
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "faces.txt", devices).c_str(), error, sizeof error));
    // The face server's own interface beside the face device.
    const char* const servers = "[device]\naddress = 127.0.0.9\nport = 37777\npassword = face-pass\n";
    // This is a second simulator with its own file and password, beside the device one. The login
    // below uses this interface, while the events are raised on the device at the same address.
    ASSERT_EQ(0, FSSIM_LoadServerFile(WriteFile(dir->Path(), "servers.txt", servers).c_str(), error, sizeof error));
    int loginError = 0;
    const int server = relay->FaceServerLogin("127.0.0.9", 37777, "admin", "face-pass", &loginError);
    ASSERT_GE(server, 1) << loginError;
    EXPECT_EQ(-9998, relay->FaceServerLogin("127.0.0.9", 37777, "admin", "wrong", &loginError));
    std::vector<uint8_t> libs(8 * 716, 0);
    // Goes in as the room for 8 entries and comes back as 0, so the empty library is an answer the
    // call wrote.
    int count = 8;
    EXPECT_EQ(0, relay->FaceServerQueryLibs(server, 0, "", libs.data(), &count));
    EXPECT_EQ(0, count);
    // A face match with its picture: the comparison record travels as the event's block.
    const std::vector<uint8_t> face = {0xFF, 0xD8, 7, 7, 0xFF, 0xD9};
    ASSERT_EQ(1, sim.RaiseAlarmInfo("127.0.0.9", 37777, 0, 1, 133, "door"));
    ASSERT_EQ(1, sim.Flush(5000));
    // The event must have arrived before its picture is raised: that fixes the order in which
    // data[0] is the text and data[1] the picture.
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.alarmData.size() >= 1; }));
    ASSERT_EQ(1, sim.RaisePicture("127.0.0.9", 37777, 0, "door", 1, face.data(), int(face.size())));
    ASSERT_EQ(1, sim.Flush(5000));
    ASSERT_TRUE(received.recorder.WaitFor([&] { return received.alarmData.size() >= 2; }));
    const auto data = received.Data();
    ASSERT_EQ(DATARELAY_ALARM_EVENT_11, data[0].kind);
    const auto* event = reinterpret_cast<const DatarelayAlarmEventA*>(data[0].bytes.data());
    EXPECT_EQ(202, event->nEventCode);
    EXPECT_EQ(DATARELAY_ALARM_PICTURE_16, data[1].kind);
    EXPECT_EQ(face, data[1].picture);
    // The history holds the match.
    Kelmar_FACE_SEARCH_COND condition;
    // A condition of zeros sets no limits, so the search returns each record there is: one now,
    // two after the next face event.
    std::memset(&condition, 0, sizeof condition);
    std::vector<Kelmar_FACE_RESULT> results(10);
    count = 0;
    EXPECT_EQ(0, relay->SearchFaceRecords(server, &condition, results.data(), 10, &count));
    EXPECT_EQ(1, count);
    // A record's capture is fetched by the reference it carries, under the record's id.
    const std::vector<uint8_t> capture = {0xFF, 0xD8, 'o', 'r', 'a', 'n', 'g', 'e', 0xFF, 0xD9};
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 1, 0, capture.data(), int(capture.size()), 87, 36, nullptr));
    ASSERT_EQ(1, sim.Flush(5000));
    count = 0;
    EXPECT_EQ(0, relay->SearchFaceRecords(server, &condition, results.data(), 10, &count));
    ASSERT_EQ(2, count);
    // Refers into results, so that vector must not be resized or searched into again while the
    // record is in use.
    const Kelmar_FACE_RESULT& withCapture = results[1];
    ASSERT_NE(0, withCapture.szCapturePicRef[0]);
    // The request returns before the picture is looked for, and the picture arrives through the
    // callback. Remembering the length of the list confines the search to what came after the
    // request.
    const size_t before = received.Data().size();
    EXPECT_EQ(0, relay->FaceTextRequest(server, withCapture.szCapturePicRef));
    ASSERT_TRUE(received.recorder.WaitFor([&] {
        for (size_t i = before; i < received.alarmData.size(); ++i)
            if (received.alarmData[i].kind == DATARELAY_ALARM_FETCHED_PICTURE)
                return true;
        return false;
    }));
    const auto fetched = received.Data();
    // Points into the copy held by fetched, and is valid for as long as that vector is.
    const Received::AlarmData* picture = nullptr;
    for (size_t i = before; i < fetched.size(); ++i)
        if (fetched[i].kind == DATARELAY_ALARM_FETCHED_PICTURE)
            picture = &fetched[i];
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(capture, picture->picture);
    EXPECT_STREQ(withCapture.szRecordId,
                 reinterpret_cast<const DatarelayFetchedPicture*>(picture->bytes.data())->szName);
    // An empty reference is refused by the host itself with its parameter error.
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->FaceTextRequest(server, ""));
    // The analysis start, which no qx export serves, goes to the server's own interface.
    EXPECT_EQ(0, relay->FaceServerStart(server));
    EXPECT_EQ(0, relay->FaceServerLogout(server));
}

} // namespace
