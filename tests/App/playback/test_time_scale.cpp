// The scale rules of the time line and the small rules of the playback page, as tables.
#include "PlaybackKeys.h"
#include "RecordSegment.h"
#include "ShellRecords.h"
#include "TimeScale.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace timescale;

namespace {
struct LabelCase {
    int divisions;
    int index;      // division index of the tick
    bool tall;
    const char* label;
};
} // namespace

TEST(RulerMarks, LabelsAndTickKindsPerDivisionCount)
{
    const LabelCase cases[] = {
        {24, 1, true, "1"},          {24, 23, true, "23"},        {48, 1, true, "00:30:00"},
        {48, 2, true, "01:00:00"},   {48, 47, true, "23:30:00"},  {288, 1, false, ""},
        {288, 2, true, "00:10:00"},  {288, 12, true, "01:00:00"}, {288, 14, true, "01:10:00"},
        {1440, 4, false, ""},        {1440, 5, true, "00:05:00"}, {1440, 60, true, "01:00:00"},
    };
    for (const LabelCase& c : cases) {
        const QVector<RulerMark> marks = rulerMarks(c.divisions, 10000.0);
        ASSERT_EQ(marks.size(), c.divisions - 1) << c.divisions;
        const RulerMark& m = marks.at(c.index - 1);
        EXPECT_EQ(m.tall, c.tall) << c.divisions << " " << c.index;
        EXPECT_EQ(m.label, QString::fromLatin1(c.label)) << c.divisions << " " << c.index;
        EXPECT_EQ(m.x, static_cast<int>(c.index * 10000.0 / c.divisions));
    }
}

TEST(RulerMarks, NoTickAtMidnightOrAtTheEnd)
{
    const QVector<RulerMark> marks = rulerMarks(24, 1000.0);
    EXPECT_GT(marks.first().x, 0);
    EXPECT_LT(marks.last().x, 1000);
}

TEST(ZoomState, WidthsAndDivisionsAtTheLevelsThatMatter)
{
    struct Case { int level; int width; int divisions; };
    const Case cases[] = {{19, 2513, 24}, {20, 4774, 48}, {40, 12499, 288}, {60, 32751, 1440}, {80, 48659, 1440}};
    ZoomState zoom;
    zoom.reset(1000);
    int level = 0;
    for (const Case& c : cases) {
        while (level < c.level) {
            ASSERT_TRUE(zoom.step(1, 1000));
            ++level;
        }
        EXPECT_EQ(zoom.width(), c.width) << c.level;
        EXPECT_EQ(zoom.divisions(), c.divisions) << c.level;
    }
}

TEST(ZoomState, EndsClampAndZoomingOutRestoresTheRememberedWidth)
{
    ZoomState zoom;
    zoom.reset(1000);
    EXPECT_FALSE(zoom.step(-1, 1000));
    EXPECT_EQ(zoom.level(), 0);
    EXPECT_EQ(zoom.width(), 1000);
    for (int i = 0; i < 20; ++i)
        zoom.step(1, 1000);
    EXPECT_EQ(zoom.divisions(), 48);
    EXPECT_TRUE(zoom.step(-1, 1000));
    EXPECT_EQ(zoom.width(), 2513);
    EXPECT_EQ(zoom.divisions(), 24);
    for (int i = 0; i < 100; ++i)
        zoom.step(1, 1000);
    EXPECT_EQ(zoom.level(), 80);
    EXPECT_FALSE(zoom.step(1, 1000));
    EXPECT_EQ(zoom.width(), 48659);
    for (int i = 0; i < 80; ++i)
        zoom.step(-1, 1000);
    EXPECT_EQ(zoom.width(), 1000);
}

TEST(WheelNotches, PartsOfANotchAddUpAndAloneDoNothing)
{
    struct Step { int delta; int notches; };
    const Step steps[] = {{40, 0}, {40, 0}, {40, 1}, {-40, 0}, {-40, 0}, {-40, -1}, {240, 2}, {-60, 0}, {60, 0}, {-120, -1}};
    WheelNotches wheel;
    for (const Step& s : steps)
        EXPECT_EQ(wheel.add(s.delta), s.notches) << s.delta;
}

TEST(TimeScale, TimesAndPositions)
{
    EXPECT_DOUBLE_EQ(timeToX(QTime(12, 0), 1000.0), 500.0);
    EXPECT_DOUBLE_EQ(timeToX(QTime(8, 0), 86400.0), 28800.0);
    EXPECT_EQ(timeAt(500.0, 1000.0), QTime(12, 0));
    EXPECT_FALSE(timeAt(1000.0, 1000.0).isValid());
    EXPECT_EQ(timeAt(999.99, 1000.0), QTime(23, 59, 59));
}

TEST(PlaybackKeys, RecordTypeCodes)
{
    const int cases[][2] = {{0, 0}, {1, 3}, {3, 2}, {5, 1}, {300, 6}, {7, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(playbackkeys::recordTypeCode(c[0]), c[1]) << c[0];
}

TEST(PlaybackKeys, WindowKeysRoundTripAndBadKeysWriteNothing)
{
    EXPECT_EQ(playbackkeys::makeWindowKey(12, 3, 5), QStringLiteral("12,3,5"));
    int d = -1, c = -1, w = -1;
    EXPECT_TRUE(playbackkeys::parseWindowKey(QStringLiteral("12,3,5"), d, c, w));
    EXPECT_EQ(d, 12);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(w, 5);
    EXPECT_TRUE(playbackkeys::parseWindowKey(QStringLiteral("12,3,9,5"), d, c, w));
    EXPECT_EQ(w, 5);
    for (const char* bad : {"", "12", "12,3", "a,b,c", "12,,5"}) {
        d = c = w = -7;
        EXPECT_FALSE(playbackkeys::parseWindowKey(QString::fromLatin1(bad), d, c, w)) << bad;
        EXPECT_EQ(d, -7);
        EXPECT_EQ(c, -7);
        EXPECT_EQ(w, -7);
    }
}

namespace {
QStringList& debugLines()
{
    static QStringList lines;
    return lines;
}
} // namespace

TEST(PlaybackKeys, AnEmptyKeyIsLoggedAsADebugLine)
{
    debugLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtDebugMsg)
            debugLines() << text;
    });
    int d = -7, c = -7, w = -7;
    EXPECT_FALSE(playbackkeys::parseWindowKey(QString(), d, c, w));
    EXPECT_FALSE(playbackkeys::parseWindowKey(QStringLiteral("12"), d, c, w));
    qInstallMessageHandler(previous);
    EXPECT_EQ(debugLines(), QStringList{QStringLiteral("带解析的字符串数据非法！")}) << "only the empty key is logged";
}

TEST(PlaybackKeys, ByTimeDescriptorAndSubStream)
{
    RecordAttribute r;
    r.fileName[0] = 'x';
    playbackkeys::fillByTimeDescriptor(r, 5000000000LL, 5000003600LL);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.value2, 1);
    EXPECT_EQ(r.value3, 1);
    EXPECT_EQ(r.startTime, 5000000000LL);
    EXPECT_EQ(r.endTime, 5000003600LL);
    EXPECT_EQ(r.value4, 616);
    EXPECT_EQ(r.fileName[0], 0);
    EXPECT_EQ(playbackkeys::subStreamFlag(9, 4), 1);
    EXPECT_EQ(playbackkeys::subStreamFlag(4, 4), 0);
}

TEST(RecordDay, ARecordingAcrossMidnightShowsOnBothDaysClipped)
{
    const QDate d(2026, 3, 10);
    const qint64 start = QDateTime(d.addDays(-1), QTime(23, 30)).toSecsSinceEpoch();
    const qint64 end = QDateTime(d, QTime(0, 20)).toSecsSinceEpoch();
    RecordSegment s;
    ASSERT_TRUE(recordday::clipToDay(start, end, d.addDays(-1), s));
    EXPECT_EQ(s.startSecond, 23 * 3600 + 30 * 60);
    EXPECT_EQ(s.endSecond, 86399);
    ASSERT_TRUE(recordday::clipToDay(start, end, d, s));
    EXPECT_EQ(s.startSecond, 0);
    EXPECT_EQ(s.endSecond, 20 * 60);
    EXPECT_FALSE(recordday::clipToDay(start, end, d.addDays(1), s));
    EXPECT_FALSE(recordday::clipToDay(start, end, d.addDays(-2), s));
}

TEST(RecordDay, FirstDayWithRecords)
{
    const QDate d(2026, 3, 10);
    RecordAttribute r;
    r.startTime = QDateTime(d.addDays(1), QTime(8, 0)).toSecsSinceEpoch();
    r.endTime = QDateTime(d.addDays(1), QTime(9, 0)).toSecsSinceEpoch();
    QList<const RecordAttribute*> list{&r};
    EXPECT_EQ(recordday::firstDayWithRecords(list, d, d.addDays(2)), d.addDays(1));
    EXPECT_FALSE(recordday::firstDayWithRecords(list, d, d).isValid());
    // The earliest of several, in any order; one begun before the range counts from its start.
    RecordAttribute later;
    later.startTime = QDateTime(d.addDays(2), QTime(1, 0)).toSecsSinceEpoch();
    later.endTime = later.startTime + 60;
    RecordAttribute acrossStart;
    acrossStart.startTime = QDateTime(d.addDays(-1), QTime(23, 0)).toSecsSinceEpoch();
    acrossStart.endTime = QDateTime(d, QTime(0, 30)).toSecsSinceEpoch();
    EXPECT_EQ(recordday::firstDayWithRecords({&later, &r}, d, d.addDays(2)), d.addDays(1));
    EXPECT_EQ(recordday::firstDayWithRecords({&later, &acrossStart, &r}, d, d.addDays(2)), d);
    EXPECT_EQ(recordday::firstDayWithRecords({&later, &acrossStart}, d.addDays(1), d.addDays(2)), d.addDays(2));
}
