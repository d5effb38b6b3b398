// Local recording of a live channel: the first segment starts with the stream header and the
// first buffer, each once; a closed segment ends with the maker trailer and takes the ".dav"
// name; the recording belongs to the channel and ends with its last window.
#include "LiveViewFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace livetest;

namespace {

using LiveRecording = LiveViewTest;

constexpr intptr_t kWindow = 0x6d00001;

Dorv_Proto_t RecordRequest(int32_t code, int32_t tag, int channel, int streamType, int minutes,
                           const std::string& folder)
{
    Dorv_Proto_t r = nextest::MakeRecord(code, tag);
    nextest::SetText(r.szDevId, sizeof(r.szDevId), kDeviceId);
    r.nParam2 = channel;
    r.nParam7 = streamType;
    r.nParam8 = minutes;
    nextest::SetText(r.szText, sizeof(r.szText), folder);
    return r;
}

QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Trailer(int manufactory)
{
    QByteArray trailer = QByteArray("manufactory:") + QByteArray::number(manufactory);
    trailer.append(QByteArray(16 - trailer.size(), '\0'));
    return trailer;
}

TEST_F(LiveRecording, SegmentHoldsHeaderThenBuffersAndEndsWithTheTrailer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Login(kDeviceId, kPort, 5);
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    const int handle = StreamHandle();
    const std::vector<uint8_t> header = Bytes("HEADER40");
    Header(handle, header);

    const Notice started =
        Request(RecordRequest(LOT_RealMonitor_StartRealRecord, NextTag(), 1, 0, 0, folder.path().toStdString()));
    EXPECT_EQ(started.record.nParam2, 0);
    EXPECT_EQ(started.record.nParam3, 1);
    EXPECT_EQ(std::string(started.record.szText), folder.path().toStdString());
    int32_t live = 0, playback = 0, recording = 0, talk = 0;
    EXPECT_EQ(nexcore->GetChannelState(kDeviceId, 1, 0, &live, &playback, &recording, &talk), 0);
    EXPECT_EQ(recording, 1);

    Data(handle, Bytes("one"));
    Data(handle, Bytes("two"));
    // The open segment has no ".dav" name yet.
    const QStringList open = Files(folder.path());
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open[0].startsWith(QStringLiteral("7_1_20"))) << open[0].toStdString();
    EXPECT_FALSE(open[0].endsWith(QStringLiteral(".dav")));

    const Notice stopped = Request(RecordRequest(LOT_RealMonitor_StopRealRecord, NextTag(), 1, 0, 0, ""));
    EXPECT_EQ(stopped.record.nParam2, 0);
    const QStringList closed = Files(folder.path());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0], open[0] + QStringLiteral(".dav"));
    EXPECT_EQ(Content(folder.filePath(closed[0])), QByteArray("HEADER40onetwo") + Trailer(5));

    // Data after the stop is not recorded.
    Data(handle, Bytes("three"));
    EXPECT_EQ(Content(folder.filePath(closed[0])).size(), 14 + 16);
}

TEST_F(LiveRecording, RequestsAreCheckedAndAnswered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString();
    Login();
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    struct Case {
        const char* name;
        int32_t code;
        int channel;
        int streamType;
        int minutes;
        int32_t result;
    };
    const Case cases[] = {
        {"stop without a recording", LOT_RealMonitor_StopRealRecord, 1, 0, 0, PROTO_ERR_NOT_STARTED},
        {"negative minutes", LOT_RealMonitor_StartRealRecord, 1, 0, -1, -1},
        {"negative channel", LOT_RealMonitor_StartRealRecord, -1, 0, 1, PROTO_ERR_PARAM},
        {"channel not shown", LOT_RealMonitor_StartRealRecord, 2, 0, 1, PROTO_ERR_NO_DEVICE},
        {"stream not shown", LOT_RealMonitor_StopRealRecord, 1, 1, 0, PROTO_ERR_NO_DEVICE},
    };
    for (const Case& c : cases) {
        const Notice reply = Request(RecordRequest(c.code, NextTag(), c.channel, c.streamType, c.minutes, path));
        EXPECT_EQ(reply.record.nParam2, c.result) << c.name;
        EXPECT_EQ(reply.record.nParam3, c.channel) << c.name;
    }
    EXPECT_TRUE(Files(folder.path()).isEmpty());
}

TEST_F(LiveRecording, RecordingEndsWithTheLastWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Login();
    ASSERT_EQ(Start(kWindow).record.nParam2, 0);
    ASSERT_EQ(Request(RecordRequest(LOT_RealMonitor_StartRealRecord, NextTag(), 1, 0, 1, folder.path().toStdString()))
                  .record.nParam2,
              0);
    Data(StreamHandle(), Bytes("frame"));
    ASSERT_EQ(Stop(kWindow).record.nParam2, 0);
    const QStringList closed = Files(folder.path());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_TRUE(closed[0].endsWith(QStringLiteral(".dav")));
    // No header had arrived: the segment is the data and the trailer.
    EXPECT_EQ(Content(folder.filePath(closed[0])), QByteArray("frame") + Trailer(2));
}

}  // namespace
