// Alarm video the transport streams for a channel in alarm is kept in the hour files of the
// alarm-video folder, only for devices allowed to keep it.
#include "AlarmPayloads.h"
#include "NexcoreHarness.h"
#include "PlaybackPlayer.h"
#include "RecordingPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <thread>

using namespace nextest;
using namespace alarmtest;

namespace {

// Each test streams alarm video packets for one logged-in device through the transport double and
// then looks at the hour files, the notices or the player logs. A packet is kept only if the
// device has the local ability and its channel is in alarm, so tests that expect a file set the
// ability and raise the alarm before they stream.
class AlarmVideo : public NexcoreTest {
protected:
    void SetUp() override
    {
        NexcoreTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        video = dir.path() + "/video";
        ASSERT_TRUE(QDir().mkpath(video));
        ASSERT_EQ(nexcore->SetStoragePaths((dir.path() + "/pictures").toUtf8().constData(),
                                           video.toUtf8().constData(), nullptr),
                  0);
        LoginOk("127.0.0.1", 8000, "42");
        handle = relaydouble::SessionOf("127.0.0.1", 8000);
        ASSERT_GT(handle, 0);
    }

    // Waits for the callbacks and then for a request's round trip, so files and notices can be
    // checked afterwards. Checking earlier could miss work still under way.
    void Settle()
    {
        relaydouble::WaitEventsDelivered();
        RepliesTo(MakeRecord(LOT_DataCenter_DeviceAction, NextTag()));
    }

    // The path is date, address_port, channel in three digits and hour, so channel 1 gives
    // 001/05.dav. The date and hour are fixed, hence packets must be stamped 2026-03-04 in hour
    // 05. A missing file reads as empty.
    QByteArray HourFile(int channel) const
    {
        QFile f(video + QString::asprintf("/20260304/127.0.0.1_8000/%03d/05.dav", channel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString video;
    int handle = 0;
};

TEST_F(AlarmVideo, StreamOfAChannelInAlarmIsKeptAsRecordsOfItsHourFile)
{
    ASSERT_EQ(nexcore->SetAlarmVideoLocalAbility("42", 1), 0);
    // The alarm names channel 1 and has to come before the packets, since channel 2, which gets a
    // packet without an alarm, must leave nothing.
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, AlarmWords(handle, 1, 3, 1)));
    const std::vector<unsigned char> first(300, 0x11), second(500, 0x22);
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 1, "2026-03-04 05:06:07", 0, first));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 1, "2026-03-04 05:06:08", 0, second));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 2, "2026-03-04 05:06:08", 0, second));  // no alarm channel
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 1, 1, "2026-03-04 05:06:09", 0, {0}));     // the end
    Settle();

    const QByteArray file = HourFile(1);
    // Each packet becomes a 16-byte header plus its data, so the two make 832 bytes. The end
    // packet adds nothing, not even its single byte.
    ASSERT_EQ(file.size(), 16 + 300 + 16 + 500);
    EXPECT_EQ(file.left(4), QByteArray("VqIV"));
    int64_t t = 0;
    // The capture time is an 8-byte integer at offset 4, right after the mark. It is copied out
    // because that position need not be aligned for an int64_t.
    std::memcpy(&t, file.constData() + 4, 8);
    std::tm tm{};
    // Years count from 1900 and months from 0, so 126 and 2 mean March 2026. With tm_isdst at -1,
    // mktime works out daylight saving itself; the packet's time text is read as local time.
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 5;
    tm.tm_min = 6;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    EXPECT_EQ(t, static_cast<int64_t>(std::mktime(&tm)));
    EXPECT_EQ(file.mid(16, 300), QByteArray(300, 0x11));
    EXPECT_EQ(file.mid(16 + 300 + 16, 500), QByteArray(500, 0x22));
    EXPECT_TRUE(HourFile(2).isEmpty()) << "a channel never in alarm keeps nothing";
}

// Covers two refusals: a device that was never given the ability, and handle 999, which belongs to
// no session here. Not even a date folder may appear.
TEST_F(AlarmVideo, DevicesWithoutTheLocalAbilityKeepNothing)
{
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, AlarmWords(handle, 1, 3, 1)));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 1, "2026-03-04 05:06:07", 0, std::vector<unsigned char>(64, 1)));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 1, 1, "2026-03-04 05:06:08", 0, {0}));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(999, 0, 1, "2026-03-04 05:06:07", 0, std::vector<unsigned char>(64, 1)));
    Settle();
    EXPECT_TRUE(QDir(video).isEmpty());
    EXPECT_EQ(nexcore->SetAlarmVideoLocalAbility("77", 1), -1);
}

TEST_F(AlarmVideo, FullVideoAreaRefusesTheStreamAndSaysSoOnce)
{
    ASSERT_EQ(nexcore->SetAlarmVideoLocalAbility("42", 1), 0);
    QFile seed(video + "/seed.bin");
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write(QByteArray(100, 'x'));
    seed.close();
    // Same sizes as in the picture test: one byte above the 300 MiB headroom, so the 100 seeded
    // bytes already exceed the video area.
    const int64_t keep = 314572800LL + 1;
    ASSERT_EQ(nexcore->InitSpaceSize(1, keep, keep), 0);
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, AlarmWords(handle, 0, 3, 1)));

    bool full = false;
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    // When the full area gets noticed is not fixed, so packets are repeated until the notice shows
    // up or the deadline passes.
    while (!full && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 0, "2026-03-04 05:06:07", 0, std::vector<unsigned char>(8, 1)));
        Settle();
        full = !sink.WithCode(LOT_Decode_AlarmVideoSpaceFull).empty();
    }
    ASSERT_TRUE(full);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 0, "2026-03-04 05:06:08", 0, std::vector<unsigned char>(8, 1)));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 1, 0, "2026-03-04 05:06:09", 0, {0}));
    Settle();
    // The sink is not cleared after the loop, so one notice must cover the first refusal and the
    // three later packets together.
    EXPECT_EQ(sink.WithCode(LOT_Decode_AlarmVideoSpaceFull).size(), 1u);
    EXPECT_FALSE(QFile::exists(video + "/20260304")) << "nothing stored while the area is full";
}

// A stored clip shown in a window: 809 opens a player on the window, the store's records are
// fed to it in order, its play time goes to the host as it rises, pause and resume reach the
// player, and 810 closes it.
TEST_F(AlarmVideo, StoredClipPlaysIntoTheWindowWithItsPlayTime)
{
    ASSERT_EQ(nexcore->SetAlarmVideoLocalAbility("42", 1), 0);
    ASSERT_TRUE(relaydouble::RaiseEvent(DATARELAY_EVENT_ALARM, AlarmWords(handle, 1, 3, 1)));
    const std::vector<unsigned char> first(300, 0x11), second(500, 0x22);
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 1, "2026-03-04 05:06:07", 0, first));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 0, 1, "2026-03-04 05:06:08", 0, second));
    ASSERT_TRUE(relaydouble::RaiseAlarmVideo(handle, 1, 1, "2026-03-04 05:06:09", 0, {0}));
    Settle();
    ASSERT_FALSE(HourFile(1).isEmpty());

    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 5;
    tm.tm_min = 6;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    // The clip runs from 05:06:00 to 05:06:50, so the records stamped :07 and :08 both lie inside
    // it.
    const int64_t clipStart = static_cast<int64_t>(std::mktime(&tm));
    const int64_t clipEnd = clipStart + 50;
    constexpr intptr_t kWindow = 0x5a0001;
    // Both player logs are emptied first, so that ports left from earlier playback cannot be taken
    // for this clip's.
    recplayer::Reset();
    pbplayer::Reset();
    Dorv_Proto_t start = MakeRecord(LOT_Alarm_StartAlarmVideo, NextTag());
    std::strcpy(start.szDevId, "42");
    start.nParam2 = 1;
    start.nParam7 = kWindow;
    // The request holds the start time in byExtra at offset 16 and the end time at offset 24, 8
    // bytes each. nParam2 is the channel and nParam7 the window.
    std::memcpy(start.byExtra + 16, &clipStart, 8);
    std::memcpy(start.byExtra + 24, &clipEnd, 8);
    EXPECT_EQ(Request(start).record.nParam2, 0);

    // Both records reach the window's player, in order.
    auto fedPort = [&]() -> recplayer::PortLog {
        // Returns a copy of the first open port on the window, or a default log if there is none.
        // The wait below relies on that default having no inputs, and the check after the stop on
        // its streamOpen being false.
        for (const recplayer::PortLog& port : recplayer::Ports())
            if (port.window == kWindow && port.streamOpen)
                return port;
        return {};
    };
    // The player log changes without a notice: look again as the work goes on.
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (fedPort().inputs.size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(fedPort().inputs.size(), 2u);
    const recplayer::PortLog port = fedPort();
    EXPECT_EQ(port.inputs[0], first);
    EXPECT_EQ(port.inputs[1], second);

    // The play time goes out as it rises, each value once.
    for (int64_t t : {clipStart + 7, clipStart + 8}) {
        // The next time is set only after the notice for the previous one has arrived; otherwise
        // the first value could be overwritten before it was ever reported.
        pbplayer::SetCurrentTime(t);
        ASSERT_TRUE(sink.WaitFor([&](const std::vector<Notice>& all) {
            for (const Notice& n : all)
                if (n.record.nMsgId == LOT_Playback_PlayTimeNotice && n.record.nParam7 == kWindow &&
                    n.record.nParam8 == static_cast<int32_t>(t))
                    return true;
            return false;
        }));
    }
    int32_t last = 0;
    for (const Notice& n : sink.WithCode(LOT_Playback_PlayTimeNotice)) {
        if (n.record.nParam7 != kWindow)
            continue;
        EXPECT_EQ(n.record.nParam2, 1);
        // The strict comparison fails on a repeated value as well as on a falling one.
        EXPECT_GT(n.record.nParam8, last) << "play times only rise";
        last = n.record.nParam8;
    }

    // The window's play status follows the clip: playing, paused, playing again; outputs the
    // alarm video does not name stay as they were.
    const auto status = [&](intptr_t window, int* o) {
        // Every output starts as 7, so one that the call leaves alone can be told from one set to
        // 0 or 1. A playing clip thus gives 1, 0 and four times 7.
        for (int i = 0; i < 6; ++i)
            o[i] = 7;
        return nexcore->GetPlayStatus(3, window, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
    };
    int o[6];
    ASSERT_EQ(status(kWindow, o), 0);
    EXPECT_EQ((std::vector<int>(o, o + 6)), (std::vector<int>{1, 0, 7, 7, 7, 7}));
    EXPECT_EQ(status(kWindow + 1, o), -1) << "no clip in another window";

    // The state goes in as 1 and comes back as 2 for paused; then it goes in as 0 and comes back
    // as 1 for playing.
    int32_t state = 1;
    EXPECT_EQ(nexcore->PauseAlarmVideo("42", 1, &state), 0);
    EXPECT_EQ(state, 2);
    ASSERT_EQ(status(kWindow, o), 0);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 1) << "paused";
    state = 0;
    EXPECT_EQ(nexcore->PauseAlarmVideo("42", 1, &state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(status(kWindow, o), 0);
    EXPECT_EQ(o[0], 1);
    EXPECT_EQ(o[1], 0);
    // The player must have received exactly one pause and one resume, in that order.
    EXPECT_EQ(pbplayer::Pauses(port.port), (std::vector<int>{1, 0}));

    Dorv_Proto_t stop = MakeRecord(LOT_Alarm_StopAlarmVideo, NextTag());
    std::strcpy(stop.szDevId, "42");
    stop.nParam2 = 1;
    EXPECT_EQ(Request(stop).record.nParam2, 0);
    EXPECT_FALSE(fedPort().streamOpen) << "the stop closes the clip's player";
    EXPECT_EQ(status(kWindow, o), -1) << "a stopped clip has no play status";
    // The state starts at 1 so that the 0 read afterwards must come from the call, which still
    // returns 0 when no clip is open.
    state = 1;
    EXPECT_EQ(nexcore->PauseAlarmVideo("42", 1, &state), 0);
    EXPECT_EQ(state, 0) << "no clip, nothing to pause";
}

}  // namespace
