// Recordings end to end, through Nexcore's exports only: a simulated hik device with 250
// recordings searched in pages through the transport host and hikdevice, a time range played
// into a window whose player decodes the device's H.264, the play controls reaching the
// device, and a download written as a .dav file that ffprobe decodes.
#include "HikEndToEnd.h"
#include "../support/LocalTime.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using e2e::WaitUntil;
constexpr intptr_t kWindow = 0x62000001;
constexpr const char* kDeviceId = "41";
constexpr int kRecordSize = 616;

int64_t Local(int hour, int minute, int second)
{
    return LocalTime(2024, 3, 1, hour, minute, second);
}

std::string DeviceFile()
{
    std::ostringstream out;
    out << "[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = rec-pass\n"
           "serial = SIM-HIK-REC\nanalog_channels = 1\nfirst_analog = 1\nstream = sample.h264\n"
           "frame_interval_ms = 5\n";
    // 250 recordings of 4 minutes from 00:00, one every 5 minutes.
    for (int i = 0; i < 250; ++i) {
        const int start = i * 5 * 60;
        char line[160];
        std::snprintf(line, sizeof line,
                      "recording = 1, 0, 2024-03-01 %02d:%02d:00, 2024-03-01 %02d:%02d:00, rec%03d.mp4, 1048576\n",
                      start / 3600, start / 60 % 60, (start + 240) / 3600, (start + 240) / 60 % 60, i);
        out << line;
    }
    return out.str();
}

// Search pages are Nexcore's until the search is closed; they are copied the way the
// client copies them, so that a dangling page would show here.
class SearchLog : public e2e::NoticeLog {
public:
    std::vector<std::vector<char>> Pages()
    {
        std::lock_guard<std::mutex> lock(pageMutex);
        return pages;
    }

protected:
    void Keep(const Dorv_Proto_t& record) override
    {
        if (record.nMsgId != LOT_Playback_SearchRecordFile || record.nParam4 == 0)
            return;
        const auto* page = reinterpret_cast<const char*>(record.nParam4);
        std::lock_guard<std::mutex> lock(pageMutex);
        pages.emplace_back(page, page + record.llValue2 * kRecordSize);
    }

private:
    std::mutex pageMutex;
    std::vector<std::vector<char>> pages;
};

class PlaybackEndToEnd : public e2e::HikDeviceTest {
protected:
    void SetUp() override { StartAndLogIn(DeviceFile(), host, kDeviceId, "rec-pass"); }

    static void Describe(char* block, int32_t kind, int64_t start, int64_t end)
    {
        std::memset(block, 0, kRecordSize);
        std::memcpy(block, &kind, 4);
        std::memcpy(block + 16, &start, 8);
        std::memcpy(block + 24, &end, 8);
    }

    SearchLog host;
};

TEST_F(PlaybackEndToEnd, SearchPlayAndDownloadAgainstASimulatedDevice)
{
    // Search the day: 100, 100 and 50 records, then the closing reply.
    Dorv_Proto_t search = Record(LOT_Playback_SearchRecordFile);
    search.nParam3 = 0;
    search.nParam7 = static_cast<intptr_t>(Local(0, 0, 0));
    search.nParam8 = static_cast<int32_t>(Local(23, 59, 59));
    ASSERT_EQ(0, nexcore->PostMsg(&search, 0));
    ASSERT_TRUE(WaitUntil([&] {
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_SearchRecordFile))
            if (n.nParam1 == search.nParam1 && n.nParam2 == 0 && n.llValue2 == 0)
                return true;
        return false;
    }));
    std::vector<int64_t> counts;
    for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_SearchRecordFile))
        if (n.nParam1 == search.nParam1)
            counts.push_back(n.llValue2);
    EXPECT_EQ(counts, (std::vector<int64_t>{100, 100, 50, 0}));
    {
        const std::vector<std::vector<char>> pages = host.Pages();
        ASSERT_EQ(pages.size(), 3u);
        int64_t start = 0;
        std::memcpy(&start, pages[2].data() + 49 * kRecordSize + 16, 8);
        EXPECT_EQ(start, Local(20, 45, 0)) << "the last of 250 recordings";
        EXPECT_STREQ(pages[0].data() + 100, "rec000.mp4");
    }

    // Play the first recording's range by time into the window.
    Dorv_Proto_t play = Record(LOT_Playback_StartPlayback);
    play.nParam2 = 0;
    play.nParam7 = kWindow;
    play.nParam8 = 0;
    Describe(play.byExtra, 2, Local(0, 0, 0), Local(0, 4, 0));
    ASSERT_EQ(0, Post(play).nParam2);
    // The device's stream reaches the window's playback (its meter counts the bytes).
    ASSERT_TRUE(WaitUntil([&] {
        int streamType = 0, flux = 0;
        return nexcore->GetStreamFlux(kWindow, kDeviceId, 0, &streamType, &flux) == 0 && flux > 0;
    })) << "no stream reached the playback";
    int playing = 0;
    ASSERT_EQ(0, nexcore->GetPlayStatus(1, kWindow, &playing, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, playing);
    // The window's player decodes the device's pictures, and the end of the range reaches the
    // host once the device has sent it all. (The simulated stream carries no clock, so the
    // player reports no play time; the scripted tests cover that notice.)
    EXPECT_TRUE(WaitUntil([&] {
        int valid = 1, width = 0, height = 0;  // asked as a playback window
        return nexcore->GetPictureSize(kWindow, &valid, &width, &height) == 0 && valid == 1 && width == 320 &&
               height == 240;
    })) << "no decoded picture";
    EXPECT_TRUE(WaitUntil([&] {
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_PlayTimeNotice))
            if (n.nParam7 == kWindow && n.nParam2 == 100)
                return true;
        return false;
    })) << "no end of playback";

    // Controls: pause and resume, speed levels, one frame, a seek.
    Dorv_Proto_t pause = Record(LOT_Playback_PausePlayback);
    pause.nParam7 = kWindow;
    EXPECT_EQ(0, Post(pause).nParam2);
    EXPECT_EQ(0, Post(Retagged(pause)).nParam2);
    EXPECT_EQ(0, nexcore->FastPlayback(kWindow));
    EXPECT_EQ(50, nexcore->GetPlaybackSpeed(kWindow));
    EXPECT_EQ(0, nexcore->SlowPlayback(kWindow));
    EXPECT_EQ(0, nexcore->SlowPlayback(kWindow));
    EXPECT_EQ(12, nexcore->GetPlaybackSpeed(kWindow));
    EXPECT_EQ(0, nexcore->NormalPlayback(kWindow));
    EXPECT_GE(nexcore->StepPlayback(kWindow, 1), 0);
    Dorv_Proto_t seek = Record(LOT_Playback_SyncPlayback);
    seek.nParam7 = kWindow;
    seek.nParam8 = static_cast<int32_t>(Local(0, 2, 0));
    EXPECT_EQ(0, Post(seek).nParam2);
    const std::string log = sim.Log();
    EXPECT_NE(log.find("NET_DVR_PlayBackControl"), std::string::npos) << log;

    Dorv_Proto_t stop = Record(LOT_Playback_StopPlayback);
    stop.nParam7 = kWindow;
    EXPECT_EQ(0, Post(stop).nParam2);

    // Download the second recording's range.
    Dorv_Proto_t download = Record(LOT_Playback_StartDownloadRecord);
    download.nParam3 = 0;
    download.nParam7 = 1;
    std::snprintf(download.szText, sizeof download.szText, "%s", dir->Path().c_str());
    Describe(download.byExtra, 2, Local(0, 5, 0), Local(0, 9, 0));
    const Dorv_Proto_t started = Post(download);
    ASSERT_EQ(0, started.nParam2);
    const std::string path = started.szText;
    EXPECT_EQ(path, dir->Path() + "/41_0_20240301000500_20240301000900");
    ASSERT_TRUE(WaitUntil([&] {
        for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_DownloadProgress))
            if (n.nParam2 == 100)
                return true;
        return false;
    })) << "the download never reached 100";
    std::vector<int32_t> progress;
    for (const Dorv_Proto_t& n : host.WithCode(LOT_Playback_DownloadProgress))
        progress.push_back(n.nParam2);
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_NE(progress[i], progress[i - 1]) << "a repeated progress notice";
    Dorv_Proto_t stopDownload = Record(LOT_Playback_StopDownloadRecord);
    stopDownload.nParam3 = 0;
    stopDownload.nParam7 = 1;
    Describe(stopDownload.byExtra, 2, Local(0, 5, 0), Local(0, 9, 0));
    ASSERT_EQ(0, Post(stopDownload).nParam2);
    const std::string dav = path + ".dav";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(dav)));
    std::ifstream in(dav, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.end() - 16, bytes.end()), std::string("manufactory:3\0\0\0", 16));
    // The device plays its sample once for a recording: the file holds every one of its
    // pictures, each decodable.
    const int samplePictures = CountDecodedFrames(sample);
    ASSERT_GT(samplePictures, 0);
    EXPECT_EQ(CountDecodedFrames(dav), samplePictures);

    // The search closes and frees its pages.
    Dorv_Proto_t close = Record(LOT_Playback_CloseRecordSearch);
    close.nParam2 = 0;
    close.nParam7 = 0;
    EXPECT_EQ(0, Post(close).nParam2);
}

}  // namespace
