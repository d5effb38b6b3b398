// Live video end to end, through Nexcore's exports only: a simulated hik device logged in
// through the transport host and hikdevice, one channel opened live in two windows (memory
// windows: no display), both players decoding the device's H.264 stream, one decoded picture
// equal to ffmpeg's decode of the same sample, the bit-rate meter reading the sample's rate,
// and the device stream stopping with the last window.
#include "HikEndToEnd.h"
#include "PictureCheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using e2e::Clock;
using e2e::kGenerousWait;
using e2e::WaitUntil;

constexpr intptr_t kWindowA = 0x61000001;
constexpr intptr_t kWindowB = 0x61000002;
constexpr const char* kDeviceId = "31";

const char* const kDevices = R"([device]
address = 127.0.0.1
port = 8000
user = admin
password = live-pass
serial = SIM-HIK-LIVE
analog_channels = 1
first_analog = 1
stream = sample.h264
)";

// Replies by caller's value, and pictures drawn per window.
struct Host {
    std::mutex mutex;
    std::map<int32_t, Dorv_Proto_t> replies;
    std::map<intptr_t, int> drawn;

    static void OnNotice(const Dorv_Proto_t* record, void* user)
    {
        auto* self = static_cast<Host*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (record->nParam1 != 0)
            self->replies[record->nParam1] = *record;
    }
    static void OnDraw(NexWindowHandle window, void*, void* user)
    {
        auto* self = static_cast<Host*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->drawn[window];
    }
    int Drawn(intptr_t window)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return drawn[window];
    }
    bool Reply(int32_t tag, Dorv_Proto_t* out)
    {
        const auto deadline = Clock::now() + kGenerousWait;
        while (Clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                auto it = replies.find(tag);
                if (it != replies.end()) {
                    *out = it->second;
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};


class LiveEndToEnd : public e2e::HikEndToEndTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartNexcore(kDevices, &Host::OnNotice, &host));
        ASSERT_EQ(0, nexcore->SetCallbackA(&Host::OnDraw, &host));
    }

    Dorv_Proto_t Post(Dorv_Proto_t record)
    {
        record.nParam1 = ++tag;
        Dorv_Proto_t reply;
        std::memset(&reply, 0, sizeof reply);
        EXPECT_EQ(0, nexcore->PostMsg(&record, 0));
        EXPECT_TRUE(host.Reply(record.nParam1, &reply)) << "no reply to " << record.nMsgId;
        return reply;
    }
    static Dorv_Proto_t Live(int32_t code, intptr_t window)
    {
        Dorv_Proto_t r;
        std::memset(&r, 0, sizeof r);
        r.nMsgId = code;
        std::strcpy(r.szDevId, kDeviceId);
        r.nParam3 = 0;  // channel
        r.nParam2 = 0;  // main stream
        r.nParam7 = window;
        return r;
    }
    // Live streams the simulated device has started.
    int DeviceStreams() const
    {
        const std::string log = sim.Log();
        int count = 0;
        for (std::size_t at = log.find("RealPlay login="); at != std::string::npos;
             at = log.find("RealPlay login=", at + 1))
            ++count;
        return count;
    }

    void Login()
    {
        Dorv_Proto_t login;
        std::memset(&login, 0, sizeof login);
        login.nMsgId = LOT_DataCenter_LoginDevice;
        std::strcpy(login.szDevId, "127.0.0.1");
        std::strcpy(login.szText, "admin");
        std::strcpy(login.szText + 6, "live-pass");
        std::strcpy(login.byExtra, kDeviceId);
        login.nParam2 = 1;
        login.nParam3 = 8000;
        login.nParam7 = 3;  // hik
        login.nParam8 = 1;
        ASSERT_EQ(0, Post(login).nParam2);
    }

    Host host;
    int32_t tag = 0;
};

// Messages of Nexcore's threads while a test watches: how many, and of which category.
struct MessageCount {
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::map<std::string, int>& Counts()
    {
        static std::map<std::string, int> c;
        return c;
    }
    static void Handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (message.contains(QStringLiteral("fpnDrawFunc")))
            ++Counts()[context.category ? context.category : ""];
    }
    // Installs the handler with no messages counted yet: counts of an earlier run do not carry over.
    static QtMessageHandler Start()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Counts().clear();
        }
        return qInstallMessageHandler(&Handler);
    }
    static int Of(const std::string& category)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Counts()[category];
    }
};

// A decoded picture writes no debug line unless the per-picture category is turned on.
TEST_F(LiveEndToEnd, PicturesWriteDebugLinesOnlyWhenThePictureCategoryIsOn)
{
    ASSERT_NO_FATAL_FAILURE(Login());
    const QtMessageHandler previous = MessageCount::Start();
    ASSERT_EQ(0, Post(Live(LOT_RealMonitor_StartRealPlay, kWindowA)).nParam2);
    ASSERT_EQ(0, Post(Live(LOT_RealMonitor_EnableDrawCallback, kWindowA)).nParam2);
    ASSERT_TRUE(WaitUntil([&] { return host.Drawn(kWindowA) >= 10; }));
    EXPECT_EQ(MessageCount::Of("orvane.picture"), 0);
    EXPECT_EQ(MessageCount::Of("default"), 0);

    QLoggingCategory::setFilterRules(QStringLiteral("orvane.picture.debug=true"));
    const int drawn = host.Drawn(kWindowA);
    EXPECT_TRUE(WaitUntil([&] { return host.Drawn(kWindowA) >= drawn + 10 && MessageCount::Of("orvane.picture") > 0; }));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(0, Post(Live(LOT_RealMonitor_StopRealPlay, kWindowA)).nParam2);
}

TEST_F(LiveEndToEnd, TwoWindowsDecodeTheDeviceStreamAndTheLastStopStopsIt)
{
    ASSERT_NO_FATAL_FAILURE(Login());

    // One channel, two windows.
    for (intptr_t window : {kWindowA, kWindowB}) {
        const Dorv_Proto_t reply = Post(Live(LOT_RealMonitor_StartRealPlay, window));
        ASSERT_EQ(0, reply.nParam2) << window;
        EXPECT_EQ(static_cast<int32_t>(window), reply.nParam8);
        ASSERT_EQ(0, Post(Live(LOT_RealMonitor_EnableDrawCallback, window)).nParam2) << window;
    }

    // Both players decode and draw pictures of their own.
    ASSERT_TRUE(WaitUntil([&] { return host.Drawn(kWindowA) >= 10 && host.Drawn(kWindowB) >= 10; }))
        << "drawn: " << host.Drawn(kWindowA) << " and " << host.Drawn(kWindowB);
    int kind = 0, width = 0, height = 0;
    ASSERT_EQ(0, nexcore->GetPictureSize(kWindowA, &kind, &width, &height));
    EXPECT_EQ(1, kind);
    EXPECT_EQ(320, width);
    EXPECT_EQ(240, height);

    // A snapshot of window A is one of the sample's pictures as ffmpeg decodes it.
    const QString pictures = QString::fromStdString(dir->Path()) + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    Dorv_Proto_t snapshot = Live(LOT_RealMonitor_CaptureRealPicture, kWindowA);
    std::strncpy(snapshot.szText, pictures.toUtf8().constData(), sizeof snapshot.szText - 1);
    ASSERT_EQ(0, Post(snapshot).nParam2);
    QStringList files;
    ASSERT_TRUE(WaitUntil([&] {
        files = QDir(pictures).entryList({QStringLiteral("*.bmp")}, QDir::Files);
        return !files.isEmpty();
    }));
    int bmpWidth = 0;
    int bmpHeight = 0;
    const QByteArray pixels = BmpPixels(pictures + QLatin1Char('/') + files[0], &bmpWidth, &bmpHeight);
    ASSERT_FALSE(pixels.isEmpty());
    EXPECT_EQ(320, bmpWidth);
    EXPECT_EQ(240, bmpHeight);
    // ffmpeg's pictures of the sample, each checked against its framemd5 line, in the form
    // the snapshot has: the snapshot must be one of them.
    const QString samplePath = QString::fromStdString(sample);
    // Only the decoder's own pictures can match bit for bit: a picture in any other chroma
    // format reaches the snapshot through the player's conversion to 4:2:0 and ffmpeg's
    // reference through a conversion of its own.
    ASSERT_EQ(QStringLiteral("yuv420p"), PixelFormat(samplePath)) << "the camera sample is not 4:2:0";
    const QStringList reference = FrameMd5(samplePath);
    const QByteArray pictures420 = Ffmpeg(samplePath, {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                       QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                                       QStringLiteral("-")});
    const int pictureBytes = 320 * 240 * 3 / 2;
    ASSERT_FALSE(reference.isEmpty());
    ASSERT_EQ(pictures420.size(), reference.size() * pictureBytes);
    const QString snapshotMd5 = Md5(pixels);
    int matched = -1;
    for (int k = 0; k < reference.size(); ++k) {
        const QByteArray picture = pictures420.mid(k * pictureBytes, pictureBytes);
        ASSERT_EQ(Md5(picture), reference[k]) << "picture " << k;
        if (Md5(ToBgr(reinterpret_cast<const uint8_t*>(picture.constData()), 320, 240)) == snapshotMd5)
            matched = k;
    }
    EXPECT_GE(matched, 0) << "the snapshot " << snapshotMd5.toStdString() << " is none of ffmpeg's "
                          << reference.size() << " pictures";

    // The window's meter is fed by the stream it shows: a reading comes once its window holds
    // the stream's bytes. (The figure itself, bytes over the window's seconds, is checked on an
    // injected clock with the meter's own tests: read here against the wall clock it would
    // depend on how busy the machine is.)
    int streamType = 0;
    int flux = 0;
    ASSERT_TRUE(WaitUntil([&] {
        return nexcore->GetStreamFlux(kWindowA, kDeviceId, 0, &streamType, &flux) == 0 && flux > 0;
    })) << "the meter never read the stream";

    // Stopping window A keeps window B playing; the device stream runs on.
    ASSERT_EQ(0, Post(Live(LOT_RealMonitor_StopRealPlay, kWindowA)).nParam2);
    const int stoppedA = host.Drawn(kWindowA);
    const int drawnB = host.Drawn(kWindowB);
    ASSERT_TRUE(WaitUntil([&] { return host.Drawn(kWindowB) >= drawnB + 10; }));
    EXPECT_LE(host.Drawn(kWindowA), stoppedA + 1) << "a picture already on its way may still arrive";
    EXPECT_EQ(1, DeviceStreams());

    // Stopping the last window stops the device stream: nothing is drawn any more, and the
    // next view of the channel makes the device start a new stream.
    ASSERT_EQ(0, Post(Live(LOT_RealMonitor_StopRealPlay, kWindowB)).nParam2);
    int live = 0, playback = 0, recording = 0, talk = 0;
    ASSERT_EQ(0, nexcore->GetChannelState(kDeviceId, 0, 0, &live, &playback, &recording, &talk));
    EXPECT_EQ(0, live);
    EXPECT_EQ(PROTO_ERR_NO_DEVICE, Post(Live(LOT_RealMonitor_StopRealPlay, kWindowB)).nParam2);
    const int stoppedB = host.Drawn(kWindowB);
    ASSERT_EQ(0, Post(Live(LOT_RealMonitor_StartRealPlay, kWindowA)).nParam2);
    EXPECT_EQ(2, DeviceStreams());
    // Window A's new pictures are the stream's pace: while A draws ten of them, a window B that
    // still played would have drawn as many.
    ASSERT_EQ(0, Post(Live(LOT_RealMonitor_EnableDrawCallback, kWindowA)).nParam2);
    const int restartedA = host.Drawn(kWindowA);
    ASSERT_TRUE(WaitUntil([&] { return host.Drawn(kWindowA) >= restartedA + 10; }))
        << "the new view of the channel drew nothing";
    EXPECT_LE(host.Drawn(kWindowB), stoppedB + 1) << "window B drew after its stop";
    ASSERT_EQ(0, Post(Live(LOT_RealMonitor_StopRealPlay, kWindowA)).nParam2);
}

}  // namespace
