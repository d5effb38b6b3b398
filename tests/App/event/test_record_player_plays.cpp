// The handling form's record player against the simulated hik device: the alarm's
// recording is played through the real facade, Nexcore and hikdevice, and the player
// stand-in decodes the device's H.264 into the memory frame of the video area's window
// (no display here, so the player draws into memory).
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "DeviceRecords.h"
#include "dealwith/EventPlayWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kDevice = 61;
constexpr int kChannel = 1;
const char kPassword[] = "play-pass";

// A two-second 320x240 H.264 sample the simulated device streams for its recordings.
bool makeSample(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=320x240:rate=25", "-t", "2", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-g", "25",
                  "-x264-params", "repeat-headers=1", "-bsf:v", "h264_mp4toannexb", "-f", "h264", path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// Set before the facade starts Nexcore: the stand-in reads its devices once.
QTemporaryDir* g_devices = nullptr;

bool describeDevices()
{
    g_devices = new QTemporaryDir;
    if (!makeSample(g_devices->filePath("sample.h264")))
        return false;
    QFile file(g_devices->filePath("devices.ini"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("[device]\naddress = 127.0.0.1\nport = 8061\nuser = admin\npassword = %1\n"
                              "serial = SIM-HIK-EVENT\nanalog_channels = 1\nfirst_analog = 1\nstream = sample.h264\n"
                              "frame_interval_ms = 100\n"
                              "recording = 1, 0, 2026-12-17 07:59:00, 2026-12-17 08:01:00, alarm.mp4, 1048576\n")
                   .arg(QLatin1String(kPassword))
                   .toUtf8());
    file.close();
    ::setenv("ORVANE_HCNETSDK_DEVICES", file.fileName().toLocal8Bit().constData(), 1);
    ::setenv("ORVANE_HIKDEVICE_ALARM_LISTEN", "127.0.0.1:0", 1);
    ::unsetenv("DISPLAY");
    return true;
}

class RecordPlayerPlays : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = eventtest::prepareProgram();
        // Nexcore's notices reach the program on the facade's notice tick.
        CCommon::GetInstance()->StartNoticeTimer();
    }
    static void TearDownTestSuite() { eventtest::releaseProgram(folder); }

    static QTemporaryDir* folder;
};
QTemporaryDir* RecordPlayerPlays::folder = nullptr;

TEST_F(RecordPlayerPlays, TheAlarmsRecordingIsDecodedIntoTheVideoAreasWindow)
{
    CCommon* core = CCommon::GetInstance();
    bool loggedIn = false;
    QObject context;
    QObject::connect(core, &CCommon::signalDeviceNotice, &context, [&](void* p) {
        const auto* n = static_cast<DEVICENOTICE*>(p);
        if (n->nMsgId == LOT_DataCenter_LoginDevice && n->strDevId.toInt() == kDevice && n->nResult == 1)
            loggedIn = true;
    });
    DeviceRecord device;
    device.deviceId = kDevice;
    device.ip = QStringLiteral("127.0.0.1");
    device.port = 8061;
    device.user = QStringLiteral("admin");
    device.passwd = QString::fromLatin1(kPassword);
    device.manufactory = 3;
    device.addingMode = 1; // by address
    device.devclass = 1;
    core->LoginDevice(device, true);
    ASSERT_TRUE(shelltest::waitFor([&] { return loggedIn; }, 15000)) << "the simulated device did not log in";

    EventPlayWidget player;
    player.resize(246, 174);
    player.show();
    EventDBInfo record;
    record.id = 1;
    record.dev = kDevice;
    record.chan = kChannel;
    record.alarmtype = 3;
    record.alarmsubtype = 3;
    record.alarmlevel = 2;
    qstrcpy(record.alarmtime, "2026-12-17 08:00:00");
    player.setEventInfo(record);
    ASSERT_TRUE(player.isVideoMode());
    player.startPlaying();
    ASSERT_TRUE(player.isPlaying());
    const intptr_t window = static_cast<intptr_t>(player.videoArea()->winId());

    int playing = 0;
    ASSERT_TRUE(shelltest::waitFor([&] {
        return core->GetPlayStatus(1, window, &playing, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 && playing == 1;
    }, 30000)) << "no playback in the video area's window";
    // The device's pictures are decoded into the window's memory frame at their size.
    int width = 0, height = 0;
    EXPECT_TRUE(shelltest::waitFor([&] {
        return core->GetPictureSize(window, 1, &width, &height) == 0 && width == 320 && height == 240;
    }, 30000)) << "no decoded picture: " << width << "x" << height;

    player.stopPlaying();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(shelltest::waitFor([&] {
        playing = 0;
        core->GetPlayStatus(1, window, &playing, nullptr, nullptr, nullptr, nullptr, nullptr);
        return playing == 0;
    }, 30000)) << "the playback did not stop";
}

} // namespace

int main(int argc, char** argv)
{
    if (!describeDevices()) {
        std::fprintf(stderr, "cannot make the simulated device's sample with ffmpeg\n");
        return 1;
    }
    const int result = shelltest::runAllTests(argc, argv);
    delete g_devices;
    return result;
}
