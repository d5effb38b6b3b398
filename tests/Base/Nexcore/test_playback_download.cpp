// Record download: the range is written to a file named after device, channel and range,
// closed with its trailer under a ".dav" name; progress reaches the host once per value;
// saving a playback splits and closes the same way.
#include "PlaybackFixture.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace pbtest;

namespace {

using PlaybackDownload = PlaybackTest;

const int64_t kStart = LocalTime(2024, 3, 1, 10, 0, 0);
const int64_t kEnd = LocalTime(2024, 3, 1, 10, 30, 0);
// Device 12, channel 0, then both ends of the range as yyyymmddhhmmss. The key is not part of the
// name: downloads under key 1 and under key 0 both lead to it in the tests below.
const std::string kName = "12_0_20240301100000_20240301103000";

// Gives the handle of the latest device start, or 0 when there was none. Playbacks are recorded in
// the same list, so it must be called before another start follows the download.
int HandleOfDownload()
{
    return pbdouble::Starts().empty() ? 0 : pbdouble::Starts().back().handle;
}

// A short H.264 elementary stream made by ffmpeg in the folder; empty when ffmpeg is missing.
std::vector<uint8_t> MakeH264(const QString& folder)
{
    // An empty path means that the program was not found in the search path.
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        return {};
    const QString out = folder + "/source.h264";
    QProcess p;
    // Two seconds at 10 frames a second make 20 frames of 160x120. The output is a bare H.264
    // stream without a container, so its bytes can be sent through the download as they are.
    p.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t", "2", "-c:v",
                     "libx264", "-pix_fmt", "yuv420p", "-f", "h264", "-y", out});
    // waitForFinished is also false when the program could not be started or ran longer than a
    // minute, so each of these failures gives the caller the same empty result.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return ReadFile(out.toStdString());
}

TEST_F(PlaybackDownload, WritesTheRangeWithHeaderAndTrailer)
{
    // The last argument, 3, is the number that comes back in Trailer(3) at the end of the file, so
    // the two must be changed together.
    Login("12", kPort, 3);
    const std::string folder = dir.path().toStdString();
    const Notice started = Request(Download(0, 1, kStart, kEnd, folder, "12"));
    ASSERT_EQ(started.record.nParam2, 0);
    // While the download runs, the reply names the file without ".dav". That ending appears only
    // after the stop has closed the file.
    EXPECT_EQ(std::string(started.record.szText), folder + "/" + kName);
    EXPECT_EQ(started.record.nParam3, 0);
    EXPECT_EQ(started.record.nParam7, 1);
    const int handle = HandleOfDownload();
    ASSERT_GT(handle, 0);

    const std::vector<uint8_t> header = {'I', 'M', 'K', 'H'};
    const std::vector<uint8_t> a = {1, 2, 3};
    const std::vector<uint8_t> b = {4, 5};
    // Kind 1 is the stream header and kind 2 is data. The two data blocks have to land in the file
    // in the order they are raised here.
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 1, header));
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, a));
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, b));

    // A second download of the same (channel, key) is refused and leaves the first alone.
    EXPECT_EQ(Request(Download(0, 1, kStart, kEnd, folder, "12")).record.nParam2, PROTO_ERR_FAILED);
    // A stop whose range differs by a second is refused.
    EXPECT_EQ(Request(Download(0, 1, kStart, kEnd + 1, folder, "12", LOT_Playback_StopDownloadRecord))
                  .record.nParam2,
              PROTO_ERR_PARAM);
    // Channel 0 runs under key 1, so key 2 names no download. The right range alone does not help.
    EXPECT_EQ(Request(Download(0, 2, kStart, kEnd, folder, "12", LOT_Playback_StopDownloadRecord)).record.nParam2,
              PROTO_ERR_PARAM)
        << "a download never started";
    // After one refused start and two refused stops the unfinished file is still there, so none of
    // them ended the running download.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/" + kName)));

    // An older file of the final name is replaced.
    { std::ofstream(folder + "/" + kName + ".dav") << "old"; }
    EXPECT_EQ(Request(Download(0, 1, kStart, kEnd, folder, "12", LOT_Playback_StopDownloadRecord)).record.nParam2,
              0);
    // The unfinished name is gone because the finished file took its place under the ".dav" name;
    // no second copy stays behind.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/" + kName)));
    std::vector<uint8_t> expected = header;
    for (const auto& part : {a, b})
        expected.insert(expected.end(), part.begin(), part.end());
    const std::vector<uint8_t> trailer = Trailer(3);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    // The file is the 4 header bytes, then 1 2 3 and 4 5, then the trailer. Comparing the whole
    // content also proves that the text "old" is gone and that the refused requests wrote nothing.
    EXPECT_EQ(ReadFile(folder + "/" + kName + ".dav"), expected);
    EXPECT_EQ(pbdouble::Stops().back(), handle);
}

TEST_F(PlaybackDownload, AStalePartLeftByAKilledRunIsReplacedNotAppendedTo)
{
    Login("12", kPort, 3);
    const std::string folder = dir.path().toStdString();
    { std::ofstream(folder + "/" + kName) << "stale part of an earlier try"; }
    // The leftover has exactly the name this download will write to, and the start must succeed in
    // spite of it.
    ASSERT_EQ(Request(Download(0, 1, kStart, kEnd, folder, "12")).record.nParam2, 0);
    const int handle = HandleOfDownload();
    const std::vector<uint8_t> header = {'I', 'M', 'K', 'H'};
    const std::vector<uint8_t> a = {1, 2, 3};
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 1, header));
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, a));
    ASSERT_EQ(Request(Download(0, 1, kStart, kEnd, folder, "12", LOT_Playback_StopDownloadRecord)).record.nParam2, 0);
    std::vector<uint8_t> expected = header;
    expected.insert(expected.end(), a.begin(), a.end());
    const std::vector<uint8_t> trailer = Trailer(3);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    // Expected are 4 header bytes, 3 data bytes and the trailer. If the download appended to the
    // old part, its text would stand in front of them.
    EXPECT_EQ(ReadFile(folder + "/" + kName + ".dav"), expected) << "the file holds its range once";
}

TEST_F(PlaybackDownload, ProgressIsSentOncePerValue)
{
    Login("12");
    const std::string folder = dir.path().toStdString();
    ASSERT_EQ(Request(Download(2, 0, kStart, kEnd, folder, "12")).record.nParam2, 0);
    const int handle = HandleOfDownload();
    // Five reports hold three different values, so 0, 37 and 100 make one notice each and the
    // repeated 37 and 100 make none.
    for (int percent : {0, 37, 37, 100, 100})
        ASSERT_TRUE(pbdouble::RaiseProgress(handle, percent));
    // Progress of an unknown handle is dropped.
    ASSERT_TRUE(pbdouble::RaiseProgress(handle + 40, 55));
    // 100 is the last new value, so its notice shows that the earlier ones are through. It does
    // not show that a repeated 100 stays unsent, which is why one more request follows before the
    // notices are counted.
    ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) {
        for (const Notice& n : all)
            if (n.record.nMsgId == LOT_Playback_DownloadProgress && n.record.nParam2 == 100)
                return true;
        return false;
    }));
    // One more request flushes the output queue behind the notices.
    RepliesTo(nextest::MakeRecord(0, NextTag()));
    const std::vector<Notice> notices = sink.WithCode(LOT_Playback_DownloadProgress);
    // This must be fatal: the loop below uses the number of notices to index an array of three.
    ASSERT_EQ(notices.size(), 3u);
    const int expected[] = {0, 37, 100};
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const Dorv_Proto_t& r = notices[i].record;
        EXPECT_EQ(r.nParam2, expected[i]);
        EXPECT_EQ(r.nParam3, 2);
        // The range travels twice. nParam7 and nParam8 hold it cut to 32 bits, which is exact up
        // to 2147483647, while llValue1 and llValue2 hold it whole.
        EXPECT_EQ(r.nParam7, static_cast<int32_t>(kStart));
        EXPECT_EQ(r.nParam8, static_cast<int32_t>(kEnd));
        EXPECT_EQ(r.llValue1, kStart) << "the range in 64 bits";
        EXPECT_EQ(r.llValue2, kEnd);
        EXPECT_EQ(std::string(r.szDevId), "12");
        // The notice names the file without ".dav", as the download has not been stopped. The 2
        // after the device is the channel, the same value as in nParam3.
        EXPECT_EQ(std::string(r.szText), folder + "/12_2_20240301100000_20240301103000");
    }
}

TEST_F(PlaybackDownload, RefusalsAndUnsafeIds)
{
    Login();
    // This id must belong to a logged-in device. Otherwise the request would end as an unknown
    // device and never get as far as building a file name.
    Login("../x", kPort + 1);
    const std::string folder = dir.path().toStdString();
    struct Case {
        const char* name;
        std::string deviceId;
        int channel;
        int kind;
        int32_t result;
    };
    const Case cases[] = {
        {"negative channel", kDeviceId, -1, 2, PROTO_ERR_PARAM},
        {"empty id", "", 0, 2, PROTO_ERR_PARAM},
        {"unknown device", "99", 0, 2, PROTO_ERR_NO_DEVICE},
        {"by file", kDeviceId, 0, 1, -1},
    };
    for (const Case& c : cases) {
        Dorv_Proto_t r = Download(c.channel, 0, kStart, kEnd, folder, c.deviceId);
        // Replaces the descriptor that Download made, so that the kind of the case is asked for: 2
        // is by time, 1 is by file.
        PutDescriptor(r.byExtra, c.kind, kStart, kEnd);
        const Notice reply = Request(r);
        EXPECT_EQ(reply.record.nParam2, c.result) << c.name;
        if (c.kind == 1) {
            // A refused download by file must not name a path, or the host could take it for a
            // file being written.
            EXPECT_EQ(std::string(reply.record.szText), "") << c.name;
        }
    }
    pbdouble::SetStartResult(0);
    pbdouble::SetStartResult(-3);
    // The device's own code, -3, does not reach the host; the reply carries the general failure
    // code.
    EXPECT_EQ(Request(Download(0, 0, kStart, kEnd, folder, kDeviceId)).record.nParam2, PROTO_ERR_FAILED);
    pbdouble::SetStartResult(0);

    // A device id is one file-name component: it cannot leave the folder.
    const Notice escaped = Request(Download(0, 0, kStart, kEnd, folder, "../x"));
    ASSERT_EQ(escaped.record.nParam2, 0);
    const std::string path = escaped.record.szText;
    EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << path;
    // The search begins just behind the folder's own separator, so finding another '/' would mean
    // that the id had added a directory level.
    EXPECT_EQ(path.find('/', folder.size() + 1), std::string::npos) << path;
    // One listed file, the one of the last download, also means that the refused requests above
    // left none behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 1);
}

TEST_F(PlaybackDownload, LogoutEndsDownloadsPlaybacksAndTalks)
{
    Login("12", kPort, 2);
    const std::string folder = dir.path().toStdString();
    ASSERT_EQ(Request(Download(0, 1, kStart, kEnd, folder, "12")).record.nParam2, 0);
    // Taken before the playback starts, because that start becomes the last one in the list.
    const int download = HandleOfDownload();
    ASSERT_TRUE(pbdouble::RaiseStream(download, 2, {1, 2, 3}));
    Dorv_Proto_t play = PlayRequest(LOT_Playback_StartPlayback, 1, 0x88, 0, "12");
    // The playback is on channel 1 with key 0 and the download on channel 0 with key 1, so the
    // logout has to end two separate channels of the same device.
    PutDescriptor(play.byExtra, 2, kStart, kEnd);
    ASSERT_EQ(Request(play).record.nParam2, 0);
    const int playback = pbdouble::Starts().back().handle;
    Dorv_Proto_t talk = nextest::MakeRecord(LOT_VoiceTalk_StartTalk, NextTag());
    nextest::SetText(talk.szDevId, sizeof(talk.szDevId), "12");
    talk.nParam3 = 0;
    ASSERT_EQ(Request(talk).record.nParam2, 0);

    Dorv_Proto_t logout = nextest::MakeRecord(LOT_DataCenter_LogoutDevice, NextTag());
    logout.nParam2 = 1;
    nextest::SetText(logout.szText, sizeof(logout.szText), "12");
    ASSERT_EQ(Request(logout).record.nParam2, 0);
    // Read after the logout's reply, so both streams must have been stopped by the time it is
    // answered. The order of the two stops is left open, hence the searches.
    const std::vector<int> stops = pbdouble::Stops();
    EXPECT_NE(std::find(stops.begin(), stops.end(), download), stops.end());
    EXPECT_NE(std::find(stops.begin(), stops.end(), playback), stops.end());
    EXPECT_EQ(pbdouble::TalkStops().size(), 1u);
    EXPECT_EQ(PortOf(0x88), -1);
    // The download's file is complete: data, trailer, final name.
    std::vector<uint8_t> expected = {1, 2, 3};
    const std::vector<uint8_t> trailer = Trailer(2);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    // No stop request was sent for this download, so the logout itself must have written the
    // trailer and given the file its final name.
    EXPECT_EQ(ReadFile(folder + "/" + kName + ".dav"), expected);
}

TEST_F(PlaybackDownload, FfprobeReadsTheDownloadAsH264)
{
    const std::vector<uint8_t> stream = MakeH264(dir.path());
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    // Both come with the project's dependencies: without them the test set-up is broken.
    ASSERT_FALSE(stream.empty()) << "ffmpeg could not encode the H.264 sample";
    ASSERT_FALSE(ffprobe.isEmpty()) << "ffprobe is not installed";
    Login("12");
    const std::string folder = dir.path().toStdString();
    ASSERT_EQ(Request(Download(0, 0, kStart, kEnd, folder, "12")).record.nParam2, 0);
    const int handle = HandleOfDownload();
    // Sends the sample in blocks of 1000 bytes with a shorter last one; 2500 bytes would go as
    // 1000, 1000 and 500. The cuts fall anywhere within a frame, so the file is right only if the
    // blocks are joined without gaps or additions.
    for (std::size_t at = 0; at < stream.size(); at += 1000) {
        const std::size_t n = std::min<std::size_t>(1000, stream.size() - at);
        ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, std::vector<uint8_t>(stream.begin() + at,
                                                                          stream.begin() + at + n)));
    }
    // Reaching 100 percent does not end the download: the stop below still finds it and answers 0,
    // and the trailer is checked after that.
    ASSERT_TRUE(pbdouble::RaiseProgress(handle, 100));
    ASSERT_EQ(Request(Download(0, 0, kStart, kEnd, folder, "12", LOT_Playback_StopDownloadRecord)).record.nParam2, 0);
    const std::string file = folder + "/" + kName + ".dav";
    const std::vector<uint8_t> written = ReadFile(file);
    // The trailer is 16 bytes long. The check is fatal because the next line steps back 16 bytes
    // from the end.
    ASSERT_EQ(written.size(), stream.size() + 16);
    EXPECT_EQ(std::vector<uint8_t>(written.end() - 16, written.end()), Trailer(2));

    QProcess probe;
    // Asks for codec, width and height as one bare line, without the section name. Reading them
    // correctly also means that the 16 extra bytes at the end do not disturb a standard reader.
    probe.start(ffprobe, {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0",
                          QString::fromStdString(file)});
    ASSERT_TRUE(probe.waitForFinished(60000));
    // The message is built only when the check fails, so the error output is not read on the good
    // path.
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toStdString(), "h264,160,120");
}

TEST_F(PlaybackDownload, SavingAPlaybackWritesDavFiles)
{
    Login(kDeviceId, kPort, 4);
    constexpr intptr_t kWindow = 0x77;
    ASSERT_EQ(Request(StartByTime(0, kWindow, 0, kStart, kEnd)).record.nParam2, 0);
    const int handle = pbdouble::Starts().back().handle;
    const int port = PortOf(kWindow);
    const std::string folder = dir.path().toStdString();

    Dorv_Proto_t save = nextest::MakeRecord(LOT_Playback_StartPlaybackSave, NextTag());
    save.nParam7 = kWindow;
    save.nParam8 = 0;
    // For a save request szDevId carries the target folder, not a device id; the playback is found
    // by the window in nParam7.
    nextest::SetText(save.szDevId, sizeof(save.szDevId), folder);
    EXPECT_EQ(Request(save).record.nParam2, 0);
    const std::vector<uint8_t> header = {'H'};
    // The save is already running when the first bytes of the stream arrive, so the file must
    // begin with the first block.
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 1, header));
    ASSERT_TRUE(pbdouble::RaiseStream(handle, 2, {9, 9}));
    // Raising data does not mean that the player already has it. Without this wait the stop could
    // overtake the block and the file would miss it.
    ASSERT_TRUE(WaitInputs(port, 1));
    Dorv_Proto_t stop = nextest::MakeRecord(LOT_Playback_StopPlaybackSave, NextTag());
    stop.nParam7 = kWindow;
    EXPECT_EQ(Request(stop).record.nParam2, 0);
    // The pattern fixes device 7 and channel 0 and leaves the rest of the name open.
    const QStringList files = QDir(dir.path()).entryList({"7_0_*.dav"}, QDir::Files);
    // Fatal because files[0] is used below. A single file also means that this short save was not
    // split.
    ASSERT_EQ(files.size(), 1);
    // The block fed to the player (header with data), the header once more in front of the
    // first saved block, then the trailer.
    std::vector<uint8_t> expected = {'H', 'H', 9, 9};
    const std::vector<uint8_t> trailer = Trailer(4);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(ReadFile(folder + "/" + files[0].toStdString()), expected);

    // A folder that cannot be written is reported.
    nextest::SetText(save.szDevId, sizeof(save.szDevId), folder + "/missing/deeper");
    save.nParam1 = NextTag();
    // The record is sent again with a new folder and a new tag; the window still has its playback,
    // so the folder is what makes this request fail.
    EXPECT_EQ(Request(save).record.nParam2, -1);
    // No playback in the window.
    save.nParam7 = kWindow + 1;
    save.nParam1 = NextTag();
    EXPECT_EQ(Request(save).record.nParam2, PROTO_ERR_NO_DEVICE);
}

}  // namespace
