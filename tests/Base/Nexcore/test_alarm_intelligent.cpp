// Intelligent alarm events and their pictures: the event-code tables, the picture files under
// the alarm-picture root, and notices 804, 811 and 1021.
#include "AlarmPayloads.h"
#include "FaceServerRelay.h"
#include "NexcoreHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <unistd.h>

using namespace nextest;
using namespace alarmtest;

namespace {

// Each test logs a scripted device in, raises event and picture callbacks through the transport
// double, lets them drain, then checks the notices in the sink and the files in a temporary
// folder. An event and its picture are raised as two separate callbacks that share channel and
// event id, and most tests ask whether the two end up as one 804 notice. The picture and video
// roots are set before any login, so that every path written during a test lands below the
// temporary folder.
class IntelligentAlarms : public NexcoreTest {
protected:
    void SetUp() override
    {
        NexcoreTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        pictures = dir.path() + "/pictures";
        video = dir.path() + "/video";
        ASSERT_TRUE(QDir().mkpath(pictures));
        ASSERT_TRUE(QDir().mkpath(video));
        // The UTF-8 arrays are temporaries that live until the end of this statement, so the
        // pointers are good only during the call.
        ASSERT_EQ(nexcore->SetStoragePaths(pictures.toUtf8().constData(), video.toUtf8().constData(), nullptr), 0);
    }

    // Logs a device in with the given model text and second count.
    void LoginDevice(const std::string& model, int secondCount = 2, int port = 8000, const std::string& id = "42")
    {
        relaydouble::Device device = ScriptedDevice("127.0.0.1", port);
        device.model = model;
        device.secondCount = secondCount;
        relaydouble::AddDevice(device);
        ASSERT_EQ(Request(MakeLogin("127.0.0.1", port, "admin", "secret", id, NextTag())).record.nParam2, 0);
        // Events raised later carry this session handle. It is how a callback is tied to the
        // device that was just logged in, and a second login replaces it.
        handle = relaydouble::SessionOf("127.0.0.1", port);
        ASSERT_GT(handle, 0);
        // Notices caused by the login are dropped here, so that counts in the tests start from
        // zero.
        sink.Clear();
    }

    // Delivers the callbacks, then returns the notices with that code raised by them.
    std::vector<Notice> Delivered(int32_t code)
    {
        // The order matters: first the raised callbacks must have returned, then one request makes
        // a full round trip, and only after its replies is the sink read. A test may therefore
        // treat a missing notice as not sent. The sink is not cleared, so the result holds all
        // notices with that code since the last Clear, not only new ones.
        relaydouble::WaitEventsDelivered();
        RepliesTo(MakeRecord(LOT_DataCenter_DeviceAction, NextTag()));
        return sink.WithCode(code);
    }

    // The picture always goes out with the fixture's current handle, whatever the kind. The bytes
    // its pData points at belong to the caller and must stay alive until the callbacks are
    // delivered.
    void RaisePicture(const DatarelayAlarmPicture& picture, int kind = DATARELAY_ALARM_PICTURE_16)
    {
        ASSERT_TRUE(relaydouble::RaiseAlarmData(kind, handle, Bytes(picture)));
    }

    // A missing file and an empty file both give an empty array, so only a comparison with
    // non-empty content proves that the file exists.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file under the folder, recursively.
    static QStringList FilesUnder(const QString& folder)
    {
        QStringList found;
        QDir d(folder);
        // NoDotAndDotDot keeps the recursion from running forever. Hidden and System bring in dot
        // files and broken links, which a default listing would leave out.
        for (const QFileInfo& info : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // A link to a folder is listed as an entry and not entered, so the walk cannot leave
            // the folder or loop.
            if (info.isDir() && !info.isSymLink())
                found += FilesUnder(info.filePath());
            else
                found << info.filePath();
        }
        return found;
    }

    // The folder and all its content are deleted when the fixture is destroyed, so tests share no
    // files.
    QTemporaryDir dir;
    QString pictures;
    QString video;
    int handle = 0;
};

// Each row raises one event and its picture and reads the type from nParam2 of the 804. For
// example kind 11 with code 54 must arrive as type 53.
TEST_F(IntelligentAlarms, EventCodesMapToAlarmTypesByDataKind)
{
    LoginDevice("IPC");
    struct Case {
        int kind;
        int code;
        int type;  // 0: no 804
    };
    // The kind selects the table, so the same code can give different results: 51 is type 51 under
    // kind 11 and nothing under kind 12, while 118 is type 5 under kind 12 and nothing under kind
    // 15.
    const Case cases[] = {
        // Family A tables, for each kind that reads them.
        {11, 51, 51}, {11, 54, 53}, {11, 57, 56}, {11, 59, 57}, {11, 60, 58}, {11, 61, 59}, {11, 62, 54},
        {11, 63, 55}, {11, 65, 5}, {11, 66, 52}, {11, 67, 76}, {11, 68, 77}, {11, 69, 78}, {11, 70, 79},
        {11, 71, 60}, {11, 72, 80}, {11, 73, 81}, {11, 74, 82}, {11, 75, 83}, {11, 76, 61}, {11, 77, 62},
        {11, 78, 63}, {11, 201, 151}, {11, 202, 153}, {11, 205, 152}, {11, 206, 155}, {11, 450, 206},
        {11, 500, 281}, {11, 501, 282}, {11, 651, 201}, {11, 652, 202}, {11, 653, 203}, {11, 654, 204},
        {11, 655, 3}, {11, 656, 205}, {15, 201, 151}, {26, 72, 80}, {27, 656, 205},
        // Codes the tables do not list.
        {11, 300, 0}, {11, 52, 0}, {11, 0, 0}, {15, 118, 0},
        // Kind 12.
        {12, 101, 102}, {12, 102, 104}, {12, 103, 101}, {12, 104, 103}, {12, 105, 105}, {12, 114, 110},
        {12, 115, 106}, {12, 117, 107}, {12, 118, 5}, {12, 119, 5}, {12, 120, 108}, {12, 121, 109}, {12, 51, 0},
        // Kind 13.
        {13, 402, 183}, {13, 404, 182}, {13, 408, 181}, {13, 418, 185}, {13, 426, 5}, {13, 428, 186},
        {13, 429, 187}, {13, 430, 188}, {13, 431, 189}, {13, 432, 5}, {13, 435, 184}, {13, 436, 197},
        {13, 440, 196}, {13, 444, 190}, {13, 445, 191}, {13, 446, 192}, {13, 447, 193}, {13, 448, 194},
        {13, 449, 195}, {13, 101, 0},
        // Kinds without a table.
        {14, 303, 0}, {14, 65, 0},
    };
    // The id is raised before use, so the first row has id 2. A new id for each row keeps a
    // picture from meeting an event that an earlier row left behind.
    int eventId = 1;
    for (const Case& c : cases) {
        sink.Clear();
        ++eventId;
        // The payload struct must fit the kind: 12 and 13 take EventB, 14 takes EventC, and the
        // other kinds used here (11, 15, 26 and 27) take EventA.
        if (c.kind == 12 || c.kind == 13) {
            ASSERT_TRUE(relaydouble::RaiseAlarmData(c.kind, handle, Bytes(EventB(c.code, 1, eventId))));
        } else if (c.kind == 14) {
            ASSERT_TRUE(relaydouble::RaiseAlarmData(c.kind, handle, Bytes(EventC(c.code, 1, eventId))));
        } else {
            ASSERT_TRUE(relaydouble::RaiseAlarmData(c.kind, handle, Bytes(EventA(c.code, 1, eventId))));
        }
        const std::vector<unsigned char> jpeg = Jpeg(eventId);
        RaisePicture(Picture(1, eventId, 1, jpeg));
        const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
        // Rows without a type stop here, since the checks below index the first notice. The check
        // runs right after the picture; a kind 14 event that gets no picture does produce an 804
        // later, with nParam2 0, as the ten-second test shows.
        if (c.type == 0) {
            EXPECT_TRUE(notices.empty()) << "kind " << c.kind << " code " << c.code;
            continue;
        }
        ASSERT_EQ(notices.size(), 1u) << "kind " << c.kind << " code " << c.code;
        EXPECT_EQ(notices[0].record.nParam2, c.type) << "kind " << c.kind << " code " << c.code;
        EXPECT_EQ(notices[0].record.nParam8, eventId);
    }
}


// Follows one event through every field of its notice: code 202 becomes type 153, the channel goes
// to nParam7, the event id to nParam8, and the picture's path to byExtra.
TEST_F(IntelligentAlarms, PictureMeetsItsEventAsNotice804WithCopiedDataAndTheFile)
{
    LoginDevice("IPC");
    unsigned char items[3 * DATARELAY_ALARM_ITEM_SIZE];
    unsigned char block[DATARELAY_ALARM_BLOCK_SIZE];
    for (std::size_t i = 0; i < sizeof(items); ++i)
        items[i] = static_cast<unsigned char>(i + 1);
    // The pattern runs from 255 at index 0 down to 128 at index 127 and then repeats. It never
    // holds 0, so a notice that still pointed at the cleared buffer would fail the comparison
    // below.
    for (std::size_t i = 0; i < sizeof(block); ++i)
        block[i] = static_cast<unsigned char>(255 - (i & 0x7F));
    DatarelayAlarmEventA event = EventA(202, 2, 4711, "face at the door");
    // The count tells how many items pItems points at; the notice must give the same 3 back in
    // nParam3.
    event.nItemCount = 3;
    event.pItems = items;
    event.pBlock = block;
    ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(event)));
    const std::vector<unsigned char> jpeg = Jpeg(3, 5000);
    RaisePicture(Picture(2, 4711, 1, jpeg, "2026-03-04 05:06:07"));
    // The callbacks must have returned before the buffers are cleared, as until then they may
    // still read them. Clearing earlier would spoil the very data that is to be copied.
    relaydouble::WaitEventsDelivered();
    // The transport's memory is gone once its callbacks returned.
    std::memset(items, 0, sizeof(items));
    std::memset(block, 0, sizeof(block));

    const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
    ASSERT_EQ(notices.size(), 1u);
    const Dorv_Proto_t& r = notices[0].record;
    EXPECT_EQ(r.nParam1, 0);
    EXPECT_EQ(r.nParam2, 153);
    EXPECT_EQ(r.nParam3, 3);
    EXPECT_EQ(r.nParam7, 2);
    EXPECT_EQ(r.nParam8, 4711);
    EXPECT_EQ(r.llValue1, 0);
    EXPECT_STREQ(r.szDevId, "42");
    EXPECT_STREQ(r.szText, "face at the door");
    // The notice carries the addresses of its own copies as integers in nParam4 and nParam5. They
    // are checked for null first, then compared byte by byte with the patterns as they were before
    // the clearing.
    const auto* copiedItems = reinterpret_cast<const unsigned char*>(r.nParam4);
    const auto* copiedBlock = reinterpret_cast<const unsigned char*>(r.nParam5);
    ASSERT_NE(copiedItems, nullptr);
    ASSERT_NE(copiedBlock, nullptr);
    for (std::size_t i = 0; i < sizeof(items); ++i)
        ASSERT_EQ(copiedItems[i], static_cast<unsigned char>(i + 1)) << i;
    for (std::size_t i = 0; i < sizeof(block); ++i)
        ASSERT_EQ(copiedBlock[i], static_cast<unsigned char>(255 - (i & 0x7F))) << i;

    // The path is built from root, model, date, channel in three digits, and then time, event id
    // and picture index. Channel 2 at 05:06:07 with id 4711 and index 1 gives
    // 002/050607_4711_1.jpg. The reported root is the canonical one, which differs from the
    // configured text when the temporary folder lies behind a link.
    const QString expected = QDir(pictures).canonicalPath() + "/IPC/20260304/002/050607_4711_1.jpg";
    EXPECT_EQ(QString::fromUtf8(r.byExtra), expected);
    const QByteArray written = Read(expected);
    EXPECT_EQ(written, QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<int>(jpeg.size())));
}

// With a second count of 32, an alarm input on channel 32 or above is reported with 32 taken off:
// 35 becomes 3, 40 becomes 8 and 33 becomes 1. Channel 31 stays, and so does 35 when the code is
// 66, because that is not an alarm input.
TEST_F(IntelligentAlarms, HighChannelsOfTheSecondRangeAreBroughtBack)
{
    LoginDevice("NVR", 32);
    struct Case {
        int kind;
        int code;
        int channel;
        int type;
        int reported;
    };
    const Case cases[] = {
        {11, 65, 35, 5, 3},     // alarm input of a second-range channel
        {11, 65, 31, 5, 31},    // below the second count: unchanged
        {11, 66, 35, 52, 35},   // another code: unchanged
        {12, 118, 40, 5, 8},    // becomes 119
        {13, 426, 33, 5, 1},    // becomes 432
    };
    int eventId = 100;
    for (const Case& c : cases) {
        sink.Clear();
        ++eventId;
        if (c.kind == 11) {
            ASSERT_TRUE(relaydouble::RaiseAlarmData(c.kind, handle, Bytes(EventA(c.code, c.channel, eventId))));
        } else {
            ASSERT_TRUE(relaydouble::RaiseAlarmData(c.kind, handle, Bytes(EventB(c.code, c.channel, eventId))));
        }
        const std::vector<unsigned char> jpeg = Jpeg(eventId);
        // The picture names the raw channel, 35 and not 3, just like its event. Only the notice
        // shows the reduced number.
        RaisePicture(Picture(c.channel, eventId, 1, jpeg));
        const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
        ASSERT_EQ(notices.size(), 1u) << c.kind << "/" << c.code;
        EXPECT_EQ(notices[0].record.nParam2, c.type) << c.kind << "/" << c.code;
        EXPECT_EQ(notices[0].record.nParam7, c.reported) << c.kind << "/" << c.code;
        // The kind 12 row also checks its item data: one item, with 0xB0 in byte 0 and 0xBF in
        // byte 15. These values have to agree with what EventB fills in.
        if (c.kind == 12) {
            EXPECT_EQ(notices[0].record.nParam3, 1);
            const auto* item = reinterpret_cast<const unsigned char*>(notices[0].record.nParam4);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item[0], 0xB0);
            EXPECT_EQ(item[15], 0xBF);
        }
    }
}

// The third argument of Picture is the picture index. Index 1 takes events of kind 11, while index
// 2 takes an event only if it came as kind 15.
TEST_F(IntelligentAlarms, SecondPictureTakesOnlyEventsOfKind15)
{
    LoginDevice("IPC");
    const std::vector<unsigned char> jpeg = Jpeg(1);
    ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, 0, 1))));
    RaisePicture(Picture(0, 1, 2, jpeg));
    EXPECT_TRUE(Delivered(LOT_Alarm_IntelligentAlarm).empty()) << "index 2 does not take a kind-11 event";
    EXPECT_TRUE(QFileInfo::exists(pictures + "/IPC/20260304/000/050607_1_2.jpg")) << "but it is written";
    // The sink was not cleared after the index 2 picture, so a count of one shows that this
    // picture alone produced the notice and that the event was still waiting.
    RaisePicture(Picture(0, 1, 1, jpeg));
    EXPECT_EQ(Delivered(LOT_Alarm_IntelligentAlarm).size(), 1u) << "the first picture still takes it";

    sink.Clear();
    ASSERT_TRUE(relaydouble::RaiseAlarmData(15, handle, Bytes(EventA(51, 0, 2))));
    RaisePicture(Picture(0, 2, 2, jpeg));
    EXPECT_EQ(Delivered(LOT_Alarm_IntelligentAlarm).size(), 1u);
    sink.Clear();
    // The index 2 picture has already used up event 2, so the index 1 picture finds nothing to
    // report.
    RaisePicture(Picture(0, 2, 1, jpeg));
    EXPECT_TRUE(Delivered(LOT_Alarm_IntelligentAlarm).empty()) << "an event is taken once";
}

TEST_F(IntelligentAlarms, PictureWithoutEventIsWrittenButReportedNowhere)
{
    LoginDevice("IPC");
    const std::vector<unsigned char> jpeg = Jpeg(9);
    RaisePicture(Picture(1, 999, 1, jpeg));
    EXPECT_TRUE(Delivered(LOT_Alarm_IntelligentAlarm).empty());
    // The file is looked for only after Delivered has waited for the callbacks; before that the
    // write might not have happened yet.
    EXPECT_TRUE(QFileInfo::exists(pictures + "/IPC/20260304/001/050607_999_1.jpg"));
}

// When the model is empty, a folder named "time" plus the full capture time takes its place, here
// time20251231235958. The date, channel and file name parts below it are the same as with a model.
TEST_F(IntelligentAlarms, EmptyModelTextFilesUnderTheCaptureTime)
{
    LoginDevice("");
    const std::vector<unsigned char> jpeg = Jpeg(4);
    ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, 0, 5))));
    RaisePicture(Picture(0, 5, 1, jpeg, "2025-12-31 23:59:58"));
    const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(notices[0].record.byExtra),
              QDir(pictures).canonicalPath() + "/time20251231235958/20251231/000/235958_5_1.jpg");
}

// A stored picture brings a path in place of bytes. The path is reported only if it resolves to an
// existing file below the picture root; otherwise the 804 still goes out, with an empty path.
TEST_F(IntelligentAlarms, StoredPathIsReportedOnlyWhenItNamesAFileUnderTheRoot)
{
    LoginDevice("IPC");
    ASSERT_TRUE(QDir().mkpath(pictures + "/kept"));
    QFile inside(pictures + "/kept/a.jpg");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("jpeg");
    inside.close();
    // This file really exists, so the cases that point at it are refused for where it lies and not
    // because it is missing.
    QFile outside(dir.path() + "/secret.jpg");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();

    struct Case {
        QString stored;
        bool accepted;
    };
    // The second path contains "..", yet resolves to a file inside the root, so it is accepted and
    // reported exactly as it was sent. The last one exists inside the root but is a folder, which
    // does not count as a picture.
    const Case cases[] = {
        {pictures + "/kept/a.jpg", true},
        {pictures + "/kept/../kept/a.jpg", true},
        {pictures + "/../secret.jpg", false},
        {dir.path() + "/secret.jpg", false},
        {pictures + "/kept/missing.jpg", false},
        {pictures + "/kept", false},
    };
    int eventId = 300;
    for (const Case& c : cases) {
        sink.Clear();
        ++eventId;
        ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, 0, eventId))));
        DatarelayAlarmPicture picture = Picture(0, eventId, 1, {});
        // No picture bytes are sent: the pointer and size are cleared and byStored is set, so the
        // path text is the only source for the notice.
        picture.pData = nullptr;
        picture.nSize = 0;
        picture.byStored = 1;
        std::strncpy(picture.szStoredPath, c.stored.toUtf8().constData(), sizeof(picture.szStoredPath) - 1);
        RaisePicture(picture);
        const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
        ASSERT_EQ(notices.size(), 1u) << c.stored.toStdString();
        EXPECT_EQ(QString::fromUtf8(notices[0].record.byExtra), c.accepted ? c.stored : QString())
            << c.stored.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(pictures + "/IPC")) << "a stored picture writes no file";
}

// Model and fetched name both become parts of a path, so each row tries separators, dot names,
// absolute paths, control characters or great length in both. The pictures must still be written,
// at canonical paths below the root.
TEST_F(IntelligentAlarms, DeviceTextsCannotPlacePicturesOutsideTheRoot)
{
    struct Case {
        std::string model;
        std::string fetchedName;
    };
    const Case cases[] = {
        {"../../escape", "../../../outside"},
        {"..", ".."},
        {".", "."},
        {"/tmp", "/etc/passwd"},
        {std::string("ab\x01\ncd\\..\\x"), std::string("a\tb\\..\\..\\c")},
        {std::string(200, 'm'), std::string(250, 'n')},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The round number makes port and id unique: round 1 logs in on port 8001 as "41", round 2
        // on port 8002 as "42". It also serves as the event id.
        ++round;
        // A device of its own per model text.
        LoginDevice(c.model, 2, 8000 + round, std::to_string(40 + round));
        const std::vector<unsigned char> jpeg = Jpeg(round);
        ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, 0, round))));
        RaisePicture(Picture(0, round, 1, jpeg));
        DatarelayFetchedPicture fetched;
        // Zeroing the struct first leaves the last byte of szName at 0, so the name stays
        // terminated after a strncpy of at most one byte less than its size.
        std::memset(&fetched, 0, sizeof(fetched));
        fetched.pData = jpeg.data();
        fetched.nSize = static_cast<int32_t>(jpeg.size());
        fetched.nChannel = 1;
        std::strncpy(fetched.szName, c.fetchedName.c_str(), sizeof(fetched.szName) - 1);
        ASSERT_TRUE(relaydouble::RaiseAlarmData(DATARELAY_ALARM_FETCHED_PICTURE, handle, Bytes(fetched)));

        const std::vector<Notice> alarms = Delivered(LOT_Alarm_IntelligentAlarm);
        // The Delivered call above has already drained both callbacks, so the 811 notices can be
        // read straight from the sink.
        const std::vector<Notice> downloads = sink.WithCode(LOT_Alarm_FaceDownload);
        ASSERT_EQ(alarms.size(), 1u);
        ASSERT_EQ(downloads.size(), 1u);
        // The slash at the end matters: without it a sibling folder whose name merely begins with
        // the root's name would pass the prefix check.
        const QString root = QDir(pictures).canonicalPath() + "/";
        for (const QString& path : {QString::fromUtf8(alarms[0].record.byExtra), QString::fromUtf8(downloads[0].record.szText)}) {
            ASSERT_FALSE(path.isEmpty());
            EXPECT_TRUE(path.startsWith(root)) << path.toStdString();
            // canonicalFilePath resolves links and dot parts and is empty for a missing file, so
            // being equal to the path also proves that the file is there.
            EXPECT_EQ(QFileInfo(path).canonicalFilePath(), path) << "no . or .. in a reported path";
            EXPECT_EQ(Read(path).size(), static_cast<int>(jpeg.size()));
        }
        EXPECT_STREQ(downloads[0].record.byExtra, c.fetchedName.c_str()) << "the name itself is reported unchanged";
        sink.Clear();
    }
    // Nothing was written beside the picture root.
    QStringList outside = FilesUnder(dir.path());
    // The negative lookahead keeps just the paths that do not begin with the picture root. The
    // root is escaped because a temporary path may contain characters with a meaning in a regular
    // expression.
    outside = outside.filter(QRegExp("^(?!" + QRegExp::escape(pictures + "/") + ")"));
    EXPECT_TRUE(outside.isEmpty()) << outside.join(", ").toStdString();
}

// Fetched pictures go to Download, model and "Chn" plus the channel, with "_0" after the name:
// channel 2 and face123 give Download/IPC/Chn2/face123_0.jpg. In the 811 the path is in szText and
// the name in byExtra, whereas an 804 has its path in byExtra.
TEST_F(IntelligentAlarms, FetchedPictureIsFiledUnderDownloadAndAnnouncedAs811)
{
    LoginDevice("IPC");
    const std::vector<unsigned char> jpeg = Jpeg(8, 1234);
    DatarelayFetchedPicture fetched;
    std::memset(&fetched, 0, sizeof(fetched));
    fetched.pData = jpeg.data();
    fetched.nSize = static_cast<int32_t>(jpeg.size());
    fetched.nChannel = 2;
    std::strncpy(fetched.szName, "face123", sizeof(fetched.szName) - 1);
    ASSERT_TRUE(relaydouble::RaiseAlarmData(DATARELAY_ALARM_FETCHED_PICTURE, handle, Bytes(fetched), true));
    const std::vector<Notice> notices = Delivered(LOT_Alarm_FaceDownload);
    ASSERT_EQ(notices.size(), 1u);
    const Dorv_Proto_t& r = notices[0].record;
    EXPECT_EQ(r.nParam2, 0);
    EXPECT_EQ(r.nParam3, 2);
    EXPECT_STREQ(r.szDevId, "42");
    EXPECT_STREQ(r.byExtra, "face123");
    const QString expected = QDir(pictures).canonicalPath() + "/Download/IPC/Chn2/face123_0.jpg";
    EXPECT_EQ(QString::fromUtf8(r.szText), expected);
    EXPECT_EQ(Read(expected), QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<int>(jpeg.size())));
}

TEST_F(IntelligentAlarms, PictureThatCannotBeWrittenReportsNoPath)
{
    LoginDevice("IPC");
    // A folder where the file should go, and a link that leads out of the root.
    ASSERT_TRUE(QDir().mkpath(pictures + "/IPC/20260304/000/050607_1_1.jpg"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/elsewhere"));
    // The link takes the place of the channel folder 001. Its parent, the date folder, exists only
    // because the mkpath for channel 0 created it, so that call has to come first.
    ASSERT_EQ(::symlink((dir.path() + "/elsewhere").toUtf8().constData(),
                        (pictures + "/IPC/20260304/001").toUtf8().constData()),
              0);
    const std::vector<unsigned char> jpeg = Jpeg(1);
    // Channel 0 meets the folder that stands where its file should go, channel 1 the link. In both
    // cases the alarm must arrive with an empty path.
    for (int channel : {0, 1}) {
        sink.Clear();
        ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, channel, 1))));
        RaisePicture(Picture(channel, 1, 1, jpeg));
        const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
        ASSERT_EQ(notices.size(), 1u) << channel;
        EXPECT_STREQ(notices[0].record.byExtra, "") << channel;
    }
    EXPECT_TRUE(QDir(dir.path() + "/elsewhere").isEmpty()) << "nothing written through the link";
}

// The sink is not cleared after the login, so the final count of one space notice covers the whole
// run, including the pictures sent before the area was found full.
TEST_F(IntelligentAlarms, FullPictureAreaStoresNothingAndSaysSoOnce)
{
    LoginDevice("IPC");
    QFile seed(pictures + "/seed.bin");
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write(QByteArray(100, 'x'));
    seed.close();
    // Keep sizes 1 byte above the 300 MiB headroom: the 100 seeded bytes fill the picture area.
    const int64_t keep = 314572800LL + 1;
    ASSERT_EQ(nexcore->InitSpaceSize(1, keep, keep), 0);

    const std::vector<unsigned char> jpeg = Jpeg(2);
    int eventId = 500;
    bool full = false;
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    // The moment at which the full area is noticed is not fixed, so new events with new ids are
    // raised until the notice appears or the deadline passes.
    while (!full && std::chrono::steady_clock::now() < deadline) {
        ++eventId;
        ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, 0, eventId))));
        RaisePicture(Picture(0, eventId, 1, jpeg));
        full = !Delivered(LOT_Decode_AlarmPictureSpaceFull).empty();
    }
    ASSERT_TRUE(full);
    const std::vector<Notice> alarms = sink.WithCode(LOT_Alarm_IntelligentAlarm);
    ASSERT_FALSE(alarms.empty());
    // The last alarm belongs to the round in which the notice was seen; earlier ones may still
    // have a path and are not checked.
    EXPECT_STREQ(alarms.back().record.byExtra, "") << "the alarm still goes out, without a picture";

    // Three more pictures go to the full area. They must not bring a second space notice, and the
    // last one must leave no file.
    for (int i = 0; i < 3; ++i) {
        ++eventId;
        ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, 0, eventId))));
        RaisePicture(Picture(0, eventId, 1, jpeg));
    }
    EXPECT_EQ(Delivered(LOT_Decode_AlarmPictureSpaceFull).size(), 1u);
    const std::vector<Notice> notice = sink.WithCode(LOT_Decode_AlarmPictureSpaceFull);
    EXPECT_EQ(notice[0].record.nParam1, 0);
    EXPECT_EQ(notice[0].record.nParam2, 0);
    EXPECT_FALSE(QFileInfo::exists(pictures + "/IPC/20260304/000/050607_" + QString::number(eventId) + "_1.jpg"));
}

// Three events are raised and only 63 gets a picture. It goes out at once, while 61 and 62 must
// follow by themselves with an empty path.
TEST_F(IntelligentAlarms, EventWhosePictureNeverComesIsDeliveredAfterTenSeconds)
{
    LoginDevice("IPC");
    DatarelayAlarmEventA waiting = EventA(66, 3, 61, "no picture");
    ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(waiting)));
    ASSERT_TRUE(relaydouble::RaiseAlarmData(14, handle, Bytes(EventC(303, 3, 62))));
    ASSERT_TRUE(relaydouble::RaiseAlarmData(11, handle, Bytes(EventA(51, 3, 63))));
    const std::vector<unsigned char> jpeg = Jpeg(6);
    RaisePicture(Picture(3, 63, 1, jpeg));
    ASSERT_EQ(Delivered(LOT_Alarm_IntelligentAlarm).size(), 1u) << "the event with a picture goes at once";

    // The predicate counts all 804 notices since the login, so the one already delivered for event
    // 63 is part of the three.
    ASSERT_TRUE(sink.WaitFor([](const std::vector<Notice>& all) {
        int n = 0;
        for (const Notice& x : all)
            n += x.record.nMsgId == LOT_Alarm_IntelligentAlarm ? 1 : 0;
        return n >= 3;
    }));
    const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
    ASSERT_EQ(notices.size(), 3u) << "the taken event is not delivered again";
    // Index 0 is the notice of event 63. The order of the other two is not assumed, so each is
    // recognised by the event id in nParam8.
    for (std::size_t i = 1; i < 3; ++i) {
        const Dorv_Proto_t& r = notices[i].record;
        EXPECT_EQ(r.nParam7, 3);
        EXPECT_STREQ(r.byExtra, "") << "no picture, no path";
        EXPECT_STREQ(r.szDevId, "42");
        if (r.nParam8 == 61) {
            EXPECT_EQ(r.nParam2, 52);
            EXPECT_STREQ(r.szText, "no picture");
        } else {
            EXPECT_EQ(r.nParam8, 62);
            EXPECT_EQ(r.nParam2, 0) << "kind 14 has no table";
            EXPECT_STREQ(r.szText, "");
        }
    }
}

}  // namespace

namespace {

// A face server's event and picture (kinds 28 and 29) name its camera; the camera the
// face-server login knows as this device's address and port makes them an 804 of the device.
TEST_F(IntelligentAlarms, FaceServerEventOfABoundCameraIsTheDevicesAlarm)
{
    LoginDevice("IPC");
    // The camera has the same address and port as the device logged in above, and this match leads
    // from "cam-a" to device "42". The cameras are set before the face-server login, through which
    // they become known.
    facedouble::SetCameras({{"cam-a", "127.0.0.1", 8000, 1, 0}});
    Dorv_Proto_t login = MakeRecord(LOT_FaceCompare_LoginServer, NextTag());
    SetText(login.szDevId, sizeof login.szDevId, "10.3.3.3");
    login.nParam2 = 7000;
    ASSERT_EQ(Request(login).record.nParam2, PROTO_OK);

    DatarelayAlarmEventA event = EventA(202, 1, 77);
    std::strncpy(event.szServerName, "cam-a", sizeof event.szServerName - 1);
    // The handle is 0, so the event itself points to no device session and only szServerName can
    // lead to one.
    ASSERT_TRUE(relaydouble::RaiseAlarmData(28, 0, Bytes(event)));
    const std::vector<unsigned char> jpeg = Jpeg(77);
    DatarelayAlarmPicture picture = Picture(1, 77, 1, jpeg);
    std::strncpy(picture.szServerName, "cam-a", sizeof picture.szServerName - 1);
    RaisePicture(picture, 29);
    const std::vector<Notice> notices = Delivered(LOT_Alarm_IntelligentAlarm);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_STREQ(notices[0].record.szDevId, "42");

    // A camera the server does not know raises nothing.
    sink.Clear();
    // The event differs from the accepted one in its id and camera name, so it is the unknown name
    // that keeps the notice away.
    DatarelayAlarmEventA unknown = EventA(202, 1, 78);
    std::strncpy(unknown.szServerName, "cam-x", sizeof unknown.szServerName - 1);
    ASSERT_TRUE(relaydouble::RaiseAlarmData(28, 0, Bytes(unknown)));
    DatarelayAlarmPicture unknownPicture = Picture(1, 78, 1, jpeg);
    std::strncpy(unknownPicture.szServerName, "cam-x", sizeof unknownPicture.szServerName - 1);
    RaisePicture(unknownPicture, 29);
    EXPECT_TRUE(Delivered(LOT_Alarm_IntelligentAlarm).empty());
}

}  // namespace
