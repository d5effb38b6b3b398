// The alarm-video store: records buffered and appended to hour files, and read back by time.
#include "CStorageSpaceManage.h"
#include "CStorageWriteRead.h"
#include "../support/LocalTime.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Records go into the store's buffer and reach the hour files when the buffer fills or when an end
// call, flag 1 with no data, is made. The tests then check them in two ways: by parsing the files
// byte by byte, or by arming a clip and calling WorkStep until the read callback gets null data.
// Payloads depend on a seed, so mixed-up records can be told apart. The space usage comes from a
// shared instance, so only differences are compared.
std::vector<unsigned char> Payload(int seed, int size)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(seed * 13 + i);
    return bytes;
}

// The time is in whole seconds since the epoch; the payload leaves out the 16 header bytes that
// precede it on disk.
struct Record {
    int64_t time;
    std::vector<unsigned char> payload;
};

// Parses an hour file as the format says: "VqIV", int64 time, int32 length, payload.
std::vector<Record> ParseHourFile(const QString& path)
{
    QFile f(path);
    std::vector<Record> records;
    // A file that cannot be opened looks like one with no records, so callers check the number
    // they expect.
    if (!f.open(QIODevice::ReadOnly))
        return records;
    const QByteArray all = f.readAll();
    int at = 0;
    // A header is 4 + 8 + 4 = 16 bytes. With a payload of 100 bytes, the next record starts 116
    // bytes further on.
    while (at + 16 <= all.size()) {
        EXPECT_EQ(all.mid(at, 4), QByteArray("VqIV")) << at;
        int64_t time = 0;
        int32_t length = 0;
        // The time lies at offset 4 of the record, so it is copied out and not read through a
        // pointer that may be misaligned.
        std::memcpy(&time, all.constData() + at + 4, 8);
        std::memcpy(&length, all.constData() + at + 12, 4);
        // Stopping without moving on leaves at short of the file size, so the check after the loop
        // reports the damaged or cut record.
        if (length < 1 || at + 16 + length > all.size())
            break;
        const auto* p = reinterpret_cast<const unsigned char*>(all.constData() + at + 16);
        records.push_back({time, std::vector<unsigned char>(p, p + length)});
        at += 16 + length;
    }
    EXPECT_EQ(at, all.size()) << "the file holds whole records only";
    return records;
}

class AlarmVideoStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The root is a subfolder, which leaves room beside it in the same temporary directory for
        // things that must stay untouched.
        root = dir.path() + "/video";
        ASSERT_TRUE(QDir().mkpath(root));
        store.SetDevice("10.0.0.5", 8000, 0);
        store.SetRoot(root.toUtf8().constData());
    }

    QString HourFile(int64_t t, int channel = 0) const
    {
        const std::time_t tt = static_cast<std::time_t>(t);
        std::tm local{};
        localtime_r(&tt, &local);
        return root + QString::asprintf("/%04d%02d%02d/10.0.0.5_8000/%03d/%02d.dav", local.tm_year + 1900,
                                        local.tm_mon + 1, local.tm_mday, channel, local.tm_hour);
    }

    // Steps the reader until the clip's end call; the records the callback took.
    std::vector<Record> ReadClip(int64_t start, int64_t end, int refuseFirst = 0)
    {
        // The store is given the address of this local object, so the clip has to reach its end
        // call before the function returns.
        Reader reader;
        reader.refuse = refuseFirst;
        store.SetReadCallback(&Reader::Callback, &reader);
        EXPECT_EQ(store.StartAlarmVideo(start, end, root.toUtf8().constData()), 0);
        // The limit on steps turns a clip that never ends into a failed expectation instead of a
        // hang.
        for (int step = 0; step < 100000 && !reader.ended; ++step)
            store.WorkStep();
        EXPECT_TRUE(reader.ended);
        EXPECT_FALSE(store.Reading());
        offered = reader.offered;
        return reader.taken;
    }

    // Callback is static because the store takes a plain function with a user pointer, through
    // which it finds its Reader again.
    struct Reader {
        std::vector<Record> taken;
        int offered = 0;
        int refuse = 0;
        bool ended = false;
        static int Callback(const char* address, int32_t port, int32_t channel, int64_t time, const void* data,
                            int32_t size, void* user)
        {
            auto* self = static_cast<Reader*>(user);
            EXPECT_STREQ(address, "10.0.0.5");
            EXPECT_EQ(port, 8000);
            EXPECT_EQ(channel, 0);
            // The end call carries no data, and its time and size are zero as well.
            if (!data) {
                EXPECT_EQ(time, 0);
                EXPECT_EQ(size, 0);
                self->ended = true;
                return 0;
            }
            // Counted before the refusal, so offered includes the records that were turned away.
            ++self->offered;
            if (self->refuse > 0) {
                --self->refuse;
                return 1;  // not taken: the same record comes again
            }
            const auto* p = static_cast<const unsigned char*>(data);
            // The bytes are copied, so later checks do not depend on how long the pointer stays
            // valid.
            self->taken.push_back({time, std::vector<unsigned char>(p, p + size)});
            return 0;
        }
    };

    QTemporaryDir dir;
    QString root;
    // Declared after dir and therefore destroyed before it, while the folder still exists.
    CStorageWriteRead store{false};
    int offered = 0;
};

TEST_F(AlarmVideoStore, RecordsReachTheirHourFileExactlyWhenTheVideoEnds)
{
    // Built from local time, as HourFile is, so the record belongs to hour 13 in whatever zone the
    // test runs.
    const int64_t t0 = LocalTime(2026, 5, 6, 13, 20, 0);
    std::vector<Record> written;
    for (int i = 0; i < 6; ++i) {
        // Whole-number division gives the offsets 0, 0, 1, 1, 2, 2, so equal times in a row must
        // be accepted.
        written.push_back({t0 + i / 2, Payload(i, 100 + i)});  // two records per second
        ASSERT_EQ(store.WriteVideoData(0, written.back().time, written.back().payload.data(), 100 + i), 0);
    }
    EXPECT_FALSE(QFile::exists(HourFile(t0))) << "buffered until the end";
    const int64_t usage = CStorageSpaceManage::Instance().VideoUsage();
    ASSERT_EQ(store.WriteVideoData(1, 0, nullptr, 0), 0);
    const std::vector<Record> onDisk = ParseHourFile(HourFile(t0));
    ASSERT_EQ(onDisk.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(onDisk[i].time, written[i].time);
        EXPECT_EQ(onDisk[i].payload, written[i].payload);
    }
    // Each record counts with its header: 6 * 16 = 96 bytes of headers and 615 of payload make
    // 711.
    EXPECT_EQ(CStorageSpaceManage::Instance().VideoUsage() - usage, 6 * 16 + 100 + 101 + 102 + 103 + 104 + 105);
    EXPECT_EQ(store.WriteVideoData(1, 0, nullptr, 0), -1) << "ending again with nothing buffered";
}

// Device bytes are appended only to files and folders inside the root: a link standing for
// the hour file or for a folder of the path is never followed.
TEST_F(AlarmVideoStore, LinksInThePathAreNeverFollowed)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 13, 20, 0);
    const QString outside = dir.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    {
        QFile keep(outside + "/keep.dav");
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("precious");
    }
    const std::vector<unsigned char> data = Payload(1, 40);
    struct Case {
        const char* what;
        QString link;    // made a link to target before the write
        QString target;
        int channel;
    };
    const QString hour = HourFile(t0, 1);
    // Dropping the file name leaves the folder of channel 2. Using another channel keeps the link
    // of the first case out of the second one's path.
    const QString channelFolder = QFileInfo(HourFile(t0, 2)).path();
    const Case cases[] = {{"the hour file is a link", hour, outside + "/keep.dav", 1},
                          {"the channel folder is a link", channelFolder, outside, 2}};
    for (const Case& c : cases) {
        // Only the parent is made, because the name of the link itself must still be free.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path())) << c.what;
        ASSERT_TRUE(QFile::link(c.target, c.link)) << c.what;
        store.SetDevice("10.0.0.5", 8000, c.channel);
        // The results of the two writes are not checked; what counts is that nothing outside the
        // root changes.
        store.WriteVideoData(0, t0, data.data(), 40);
        store.WriteVideoData(1, 0, nullptr, 0);
        QFile keep(outside + "/keep.dav");
        ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
        EXPECT_EQ(keep.readAll(), QByteArray("precious")) << c.what;
        // Following the folder link would leave a new hour file here, which the unchanged content
        // of keep.dav alone would not reveal.
        EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"keep.dav"}) << c.what;
    }
}

TEST_F(AlarmVideoStore, WritesOutOfOrderOrMalformedAreRefused)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 10, 0, 30);
    const std::vector<unsigned char> data = Payload(1, CStorageWriteRead::kBufferSize);
    struct Case {
        int flag;
        int64_t time;
        const void* data;
        int32_t size;
        int result;
        const char* what;
    };
    // The rows run against one store and build on each other: the third is refused because the
    // first two made t0 the newest time. A record must fit the buffer together with its 16-byte
    // header, so kBufferSize - 16 is the largest payload and one byte more is refused.
    const Case cases[] = {
        {0, t0, data.data(), 64, 0, "first record"},
        {0, t0, data.data(), 64, 0, "same second again"},
        {0, t0 - 1, data.data(), 64, -1, "older than the newest"},
        {2, t0 - 5, data.data(), 64, 0, "flag 2 skips the order check"},
        {0, t0 + 1, nullptr, 64, -1, "no data"},
        {0, t0 + 1, data.data(), 0, -1, "no bytes"},
        {3, t0 + 1, data.data(), CStorageWriteRead::kBufferSize - 15, -1, "larger than a buffer"},
        {3, t0 + 1, data.data(), CStorageWriteRead::kBufferSize - 16, 0, "exactly a buffer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.WriteVideoData(c.flag, c.time, c.data, c.size), c.result) << c.what;
}

TEST_F(AlarmVideoStore, LastMinuteOfAnHourIsCopiedIntoTheNextHourFile)
{
    // Nothing is written at next; it only names the hour file in which the copy is expected.
    struct Case {
        int64_t newest;
        int64_t next;
    };
    // The second row crosses midnight, so the copy must land in the folder of the following day as
    // 00.dav.
    const Case cases[] = {
        {LocalTime(2026, 5, 6, 13, 59, 30), LocalTime(2026, 5, 6, 14, 0, 40)},
        {LocalTime(2026, 5, 6, 23, 59, 30), LocalTime(2026, 5, 7, 0, 0, 40)},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> data = Payload(2, 50);
        const int64_t before = CStorageSpaceManage::Instance().VideoUsage();
        ASSERT_EQ(store.WriteVideoData(0, c.newest, data.data(), 50), 0);
        ASSERT_EQ(store.WriteVideoData(1, 0, nullptr, 0), 0);
        const std::vector<Record> first = ParseHourFile(HourFile(c.newest));
        const std::vector<Record> second = ParseHourFile(HourFile(c.next));
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u) << HourFile(c.next).toStdString();
        // The copy keeps its own time, 13:59:30 in the first row, although it lies in the file of
        // hour 14.
        EXPECT_EQ(second[0].time, c.newest);
        // One write of 50 bytes is counted twice, once for each file: 2 * 66 = 132.
        EXPECT_EQ(CStorageSpaceManage::Instance().VideoUsage() - before, 2 * (16 + 50));
    }
}

TEST_F(AlarmVideoStore, FullBufferIsAppendedAndWritingGoesOn)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 9, 0, 0);
    // With headers, two records take 1,400,032 bytes and three would take 2,100,048, just over the
    // 2,097,152 of the buffer.
    const int size = 700000;
    for (int i = 0; i < 4; ++i) {
        const std::vector<unsigned char> data = Payload(i, size);
        ASSERT_EQ(store.WriteVideoData(0, t0 + i, data.data(), size), 0);
    }
    // A third record does not fit the 2 MiB buffer: the first two are appended before it.
    EXPECT_EQ(ParseHourFile(HourFile(t0)).size(), 2u);
    // The third and fourth records are still buffered at this point, and the end call brings them
    // to the disk.
    ASSERT_EQ(store.WriteVideoData(1, 0, nullptr, 0), 0);
    const std::vector<Record> all = ParseHourFile(HourFile(t0));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].payload, Payload(3, size));
}

TEST_F(AlarmVideoStore, ClipReadsBackTheRecordsOfItsTimeSpanInOrder)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 14, 10, 0);
    std::vector<Record> written;
    for (int i = 0; i < 20; ++i) {
        // Every record has its own second and its own length, so a wrong selection shows in the
        // time as well as in the payload.
        written.push_back({t0 + i, Payload(i, 40 + i)});
        ASSERT_EQ(store.WriteVideoData(0, t0 + i, written.back().payload.data(), 40 + i), 0);
    }
    ASSERT_EQ(store.WriteVideoData(1, 0, nullptr, 0), 0);

    struct Case {
        int64_t start;
        int64_t end;
        int first;
        int last;
    };
    // Both bounds are inclusive: t0 + 5 to t0 + 9 gives five records. All the spans stay within
    // hour 14, so one file serves every case.
    const Case cases[] = {
        {t0 + 5, t0 + 9, 5, 9},
        {t0 - 100, t0 + 19, 0, 19},
        {t0 + 19, t0 + 600, 19, 19},
        {t0 - 100, t0 - 1, 0, -1},  // ends before every record: only the end call
    };
    for (const Case& c : cases) {
        const std::vector<Record> read = ReadClip(c.start, c.end);
        // This must stop the test on a mismatch, since the loop below indexes read by the expected
        // count.
        ASSERT_EQ(static_cast<int>(read.size()), c.last - c.first + 1) << c.start - t0 << ".." << c.end - t0;
        for (int i = c.first; i <= c.last; ++i) {
            EXPECT_EQ(read[static_cast<std::size_t>(i - c.first)].time, written[static_cast<std::size_t>(i)].time);
            EXPECT_EQ(read[static_cast<std::size_t>(i - c.first)].payload, written[static_cast<std::size_t>(i)].payload);
        }
    }
}

// Messages of the per-picture category, collected while a test runs.
struct PictureLines {
    // A message handler is a plain function without a user pointer, so the lines are kept in a
    // static list. It outlives a test and has to be cleared before use.
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static void Handler(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // The category may be null, so it is tested before the comparison. Messages of other
        // categories are dropped while this handler is installed.
        if (context.category && QLatin1String(context.category) == QLatin1String("orvane.picture"))
            Lines().append(text);
    }
};

// Each record read names its hour file in a line of the per-picture category, which is off
// unless the file log's debug setting turns it on.
TEST_F(AlarmVideoStore, EachRecordReadNamesItsHourFileAmongThePerPictureLines)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 16, 0, 0);
    for (int i = 0; i < 2; ++i) {
        const std::vector<unsigned char> data = Payload(i, 30);
        ASSERT_EQ(store.WriteVideoData(0, t0 + i, data.data(), 30), 0);
    }
    ASSERT_EQ(store.WriteVideoData(1, 0, nullptr, 0), 0);

    PictureLines::Lines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(&PictureLines::Handler);
    ReadClip(t0, t0 + 10);
    EXPECT_TRUE(PictureLines::Lines().isEmpty()) << "off by default";

    QLoggingCategory::setFilterRules(QStringLiteral("orvane.picture.debug=true"));
    ASSERT_EQ(ReadClip(t0, t0 + 10).size(), 2u);
    // The filter rules and the former handler are put back before the remaining assertions, which
    // leave the test at once when they fail.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    // Other lines of the same category may have been collected too, so only those naming
    // ReadVideoData are counted.
    const QStringList lines = PictureLines::Lines().filter(QStringLiteral("ReadVideoData"));
    // Two records, then the look that finds the clip's end.
    ASSERT_EQ(lines.size(), 3) << PictureLines::Lines().join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(HourFile(t0))) << line.toStdString();
}

TEST_F(AlarmVideoStore, RecordNotTakenIsOfferedAgainAndGarbageIsSkipped)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 15, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const std::vector<unsigned char> data = Payload(i, 30);
        ASSERT_EQ(store.WriteVideoData(0, t0 + i, data.data(), 30), 0);
    }
    ASSERT_EQ(store.WriteVideoData(1, 0, nullptr, 0), 0);
    // Bytes that are no record, in front of the file's records.
    QFile f(HourFile(t0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray records = f.readAll();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The junk begins like the mark "VqIV" and ends with its first two letters right before the
    // real one at offset 10. A search that skips too far after a partial match would lose the
    // first record.
    f.write("VqXjunk-Vq");
    f.write(records);
    f.close();

    // The reader refuses three times and then takes three records, which makes six offers for
    // three results.
    const std::vector<Record> read = ReadClip(t0, t0 + 10, 3);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(offered, 6) << "the first record three times refused, then each taken";
    EXPECT_EQ(read[0].time, t0);
    EXPECT_EQ(read[0].payload, Payload(0, 30));
}

TEST_F(AlarmVideoStore, ClipsAreArmedOnlyWhenTheyCanBeRead)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 16, 0, 0);
    EXPECT_EQ(store.StartAlarmVideo(t0, t0 + 10, root.toUtf8().constData()), -1) << "no callback";
    Reader reader;
    store.SetReadCallback(&Reader::Callback, &reader);
    // A start of zero, an empty span and a reversed span are each refused, and none of them may
    // block the valid clip armed afterwards.
    EXPECT_EQ(store.StartAlarmVideo(0, t0, root.toUtf8().constData()), -1);
    EXPECT_EQ(store.StartAlarmVideo(t0, t0, root.toUtf8().constData()), -1);
    EXPECT_EQ(store.StartAlarmVideo(t0 + 1, t0, root.toUtf8().constData()), -1);
    ASSERT_EQ(store.StartAlarmVideo(t0, t0 + 10, root.toUtf8().constData()), 0);
    EXPECT_EQ(store.StartAlarmVideo(t0, t0 + 10, root.toUtf8().constData()), -1) << "one clip at a time";
    // A missing hour file ends the clip with the end call only.
    store.WorkStep();
    EXPECT_TRUE(reader.ended);
    EXPECT_TRUE(reader.taken.empty());
    EXPECT_EQ(store.StartAlarmVideo(t0, t0 + 10, root.toUtf8().constData()), 0) << "armed again after the end";
    store.StopAlarmVideo();
    // The flag is still set from the clip before. Clearing it after the stop shows that the end
    // call comes from the next WorkStep.
    reader.ended = false;
    store.WorkStep();
    EXPECT_TRUE(reader.ended);
}

TEST_F(AlarmVideoStore, MissingRootKeepsTheBufferForTheNextTry)
{
    const int64_t t0 = LocalTime(2026, 5, 6, 17, 0, 0);
    QTemporaryDir other;
    const QString missing = other.path() + "/not-yet";
    // The store now points to a folder that does not exist, while the member root still names the
    // old one.
    store.SetRoot(missing.toUtf8().constData());
    const std::vector<unsigned char> data = Payload(5, 20);
    ASSERT_EQ(store.WriteVideoData(0, t0, data.data(), 20), 0);
    EXPECT_EQ(store.WriteVideoData(1, 0, nullptr, 0), -1) << "the root is never created";
    ASSERT_TRUE(QDir().mkpath(missing));
    // The record is not written again, so success here means that the failed end call left it in
    // the buffer.
    EXPECT_EQ(store.WriteVideoData(1, 0, nullptr, 0), 0);
    // HourFile builds its path from this member, so it has to follow the store to the new root.
    root = missing;
    EXPECT_EQ(ParseHourFile(HourFile(t0)).size(), 1u) << "the kept record reached the disk";
}

}  // namespace
