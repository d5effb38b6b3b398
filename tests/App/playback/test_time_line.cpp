// The time line as a widget (offscreen): rows, zoom, wheel, record tests by segment,
// cut band, double-click and cursors.
#include "CCommon.h"
#include "ChannelWindowWidget.h"
#include "PlaybackNotice.h"
#include "ShellRecords.h"
#include "TimeAxisWidget.h"
#include "TimeScale.h"
#include "VqTimeLineWidget.h"
#include "WindowLogInfoWidget.h"
#include "hostservices/DarkScrollBar.h"
#include "picturebuttons/PushButton.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The day the fixture puts on the time line. Records and expected picks are built on it, since the
// line shows only what falls on its day.
const QDate kDay(2026, 3, 10);

// Only the two times are filled in, as seconds since the epoch; the other fields keep what
// RecordAttribute gives them.
RecordAttribute record(const QDateTime& start, const QDateTime& end)
{
    RecordAttribute r;
    r.startTime = start.toSecsSinceEpoch();
    r.endTime = end.toSecsSinceEpoch();
    return r;
}

// Collects the notice texts. The list is static and outlives each test, so it has to be emptied
// before a test relies on it.
QStringList& notices()
{
    static QStringList list;
    return list;
}

// Shows a time line offscreen with notices diverted into the list above, unzoomed and set to kDay.
// Tests feed it records and send mouse and wheel events to its inner widgets, the bars and the
// ruler, then read signals, scroll positions or pixels.
class TimeLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        notices().clear();
        playbacknotice::setHook([](const QString& t) { notices() << t; });
        line = std::make_unique<VqTimeLineWidget>();
        line->resize(1093, 176);
        line->show();
        // Widths and scroll ranges are settled only after the window is exposed and the queued
        // layout work is done. The zoom is therefore reset after that, and tests can turn times
        // into pixels straight away.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(line.get()));
        QApplication::processEvents();
        line->resetZoom();
        line->setDayText(kDay.toString(QStringLiteral("yyyy-MM-dd")));
    }
    void TearDown() override
    {
        // The line goes before the hook, so a notice given while it is being destroyed still lands
        // in the list.
        line.reset();
        playbacknotice::setHook(nullptr);
    }

    // Row 1: 08:00-09:30 and 14:00-14:05 of the day.
    void fillRowOne()
    {
        // The line receives pointers into this list, so the records are kept in the fixture and
        // not in a local of this method.
        records = {record(QDateTime(kDay, QTime(8, 0)), QDateTime(kDay, QTime(9, 30))),
                   record(QDateTime(kDay, QTime(14, 0)), QDateTime(kDay, QTime(14, 5)))};
        QList<RecordAttribute*> list{&records[0], &records[1]};
        line->refreshTimeLineRecord(1, list);
    }

    ChannelWindowWidget* bars() const { return line->rows()->bars(); }
    TimeAxisWidget* ruler() const { return line->axis()->ruler(); }
    int barWidth() const { return bars()->width(); }
    QDateTime at(int h, int m) const { return QDateTime(kDay, QTime(h, m)); }

    std::unique_ptr<VqTimeLineWidget> line;
    QList<RecordAttribute> records;
};
} // namespace

// Cutting and downloading a record need the download right (bit 0x2000 of the logged-in user's
// rights): without it both are refused with a notice and nothing starts; with it alone they go.
TEST_F(TimeLineTest, CutAndDownloadAreRefusedWithoutTheDownloadRight)
{
    CCommon* common = CCommon::GetInstance();  // this test's own: it goes at the end
    // The two cases complement each other: 0x3FFF & ~0x2000 is 0x1FFF, everything but the one bit,
    // and the second is that bit alone. Together they show that no other right helps and none is
    // needed besides.
    const struct { const char* name; int rights; bool allowed; } cases[] = {
        {"every right but the download right", 0x3FFF & ~0x2000, false},
        {"the download right alone", 0x2000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(common->SetLoginUser(QStringLiteral("operator"), QString(), c.rights));
        notices().clear();
        OperatorToolwidget* bar = line->toolBar();
        QSignalSpy cut(bar, &OperatorToolwidget::signalCutRecord);
        QSignalSpy download(bar, &OperatorToolwidget::signalShowDownloadDlg);
        const bool cutBefore = bar->isCutOn();
        QTest::mouseClick(bar->cutButton(), Qt::LeftButton);
        bar->onSlotDownRecord();
        // The same text is expected twice: one refusal comes from the cut button, the other from
        // the download slot.
        const QStringList expected = c.allowed ? QStringList()
                                               : QStringList{QStringLiteral("you have not the download right!"),
                                                             QStringLiteral("you have not the download right!")};
        EXPECT_EQ(notices(), expected);
        EXPECT_EQ(cut.count(), c.allowed ? 1 : 0);
        EXPECT_EQ(download.count(), c.allowed ? 1 : 0);
        // The cut button toggles. A refused click must leave it as it was, not merely keep the
        // signal back.
        EXPECT_EQ(bar->isCutOn(), c.allowed ? !cutBefore : cutBefore);
        if (bar->isCutOn()) QTest::mouseClick(bar->cutButton(), Qt::LeftButton);  // the cut put back
    }
    // The line is destroyed ahead of the CCommon instance, so it cannot reach a deleted one.
    // TearDown then resets an empty pointer, which does nothing.
    line.reset();
    CCommon::DestroyInstance();
}

TEST_F(TimeLineTest, SelectRowScrollsToTheGroupOfFourRows)
{
    QScrollBar* bar = line->rows()->barArea()->verticalScrollBar();
    for (int row = 1; row <= 4; ++row) {
        line->selectRow(row);
        // Rows 1 to 4 scroll by their own number, cut off at the end of the scroll range.
        // selectRow counts rows from 1 while selectedRow() counts from 0, hence row - 1 below.
        EXPECT_EQ(line->rows()->verticalPosition(), qMin(row, bar->maximum())) << row;
        EXPECT_EQ(bars()->selectedRow(), row - 1);
    }
    line->selectRow(5);
    // The next group starts at row 5 and adds one page step to the row number, again limited by
    // the maximum.
    EXPECT_EQ(line->rows()->verticalPosition(), qMin(bar->pageStep() + 5, bar->maximum()));
    line->selectRow(34);
    EXPECT_EQ(line->rows()->verticalPosition(), bar->maximum());
    EXPECT_EQ(line->rows()->names()->selectedRow(), 33);
}

TEST_F(TimeLineTest, RowsAreHitWithThePitchTheyAreDrawnWith)
{
    // Rows are 31 pixels apart and counted from 1: 30 is the last pixel of row 1 and 31 the first
    // of row 2. Likewise 35 * 31 = 1085 opens row 36, and 1115 is its last pixel. A pitch wrong by
    // one pixel would show at the lower rows first.
    const int cases[][2] = {{0, 1}, {30, 1}, {31, 2}, {1084, 35}, {1085, 36}, {1090, 36}, {1100, 36}, {1115, 36}};
    for (const auto& c : cases)
        EXPECT_EQ(ChannelWindowWidget::rowAt(c[0]), c[1]) << c[0];
    QSignalSpy rows(line.get(), &VqTimeLineWidget::rowSelected);
    QTest::mouseClick(bars(), Qt::LeftButton, {}, QPoint(10, 1090));
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 36);
}

TEST_F(TimeLineTest, ARowHasARecordWhereItsSegmentsAreEvenWhenScrolledAwayOrMarked)
{
    fillRowOne();
    bars()->setSelectedRow(1);
    // The mark at 08:30 and the play position at 14:02 lie on top of the recordings. The answers
    // must come from the segments, so neither these nor the scrolling below may change them.
    bars()->onSlotWindMarkInfo(1, {at(8, 30)});
    bars()->setPlayTime(1, at(14, 2));
    for (int i = 0; i < 40; ++i)
        line->zoom_in();
    line->axis()->onSlotPosToTimeline(at(0, 0));
    QApplication::processEvents();
    // Both stretches lie far outside the visible part now.
    struct Case { int h, m; bool has; };
    // Each time is asked as a range of no length. The ends belong to the recording, so 08:00 and
    // 09:30 count, while 07:59 is a minute too early and 14:10 is past the end at 14:05.
    const Case cases[] = {{8, 0, true}, {8, 30, true}, {9, 30, true}, {12, 0, false}, {14, 2, true}, {14, 10, false}, {7, 59, false}};
    for (const Case& c : cases)
        EXPECT_EQ(line->hasRecord(1, at(c.h, c.m), at(c.h, c.m)), c.has) << c.h << ":" << c.m;
    EXPECT_TRUE(line->hasRecord(1, at(9, 0), at(15, 0)));
    // A range ends at its end time: a recording that only starts there is not in it.
    EXPECT_FALSE(line->hasRecord(1, at(12, 0), at(14, 0)));
    EXPECT_TRUE(line->hasRecord(1, at(12, 0), at(14, 1)));
    // Row 2 was given no records; those of row 1 must not answer for it.
    EXPECT_FALSE(line->hasRecord(2, at(8, 0), at(8, 0)));
    // An invalid end time leaves the range open. From 14:03 the recording that ends at 14:05 is
    // still met; from 14:06 nothing is left.
    EXPECT_TRUE(line->hasRecord(1, at(14, 3), QDateTime()));   // from 14:03 on
    EXPECT_FALSE(line->hasRecord(1, at(14, 6), QDateTime()));
}

TEST_F(TimeLineTest, DoubleClickPicksATimeOnlyOnARecord)
{
    fillRowOne();
    bars()->setSelectedRow(1);
    QSignalSpy picked(line.get(), &VqTimeLineWidget::timeSelected);
    // The time becomes a whole pixel and is then read back, so it cannot return exactly. On a bar
    // 1000 pixels wide one pixel is 86.4 seconds, which is why 90 seconds of difference are
    // allowed.
    const int x830 = static_cast<int>(timescale::timeToX(QTime(8, 30), barWidth()));
    QTest::mouseDClick(bars(), Qt::LeftButton, {}, QPoint(x830, 15));
    ASSERT_EQ(picked.count(), 1);
    const QTime t = picked.at(0).at(0).toDateTime().time();
    EXPECT_LE(qAbs(t.secsTo(QTime(8, 30))), 90);
    // Inside the last recording, short of its end, a time is picked as well.
    const int x1402 = static_cast<int>(timescale::timeToX(QTime(14, 2), barWidth()));
    QTest::mouseDClick(bars(), Qt::LeftButton, {}, QPoint(x1402, 15));
    ASSERT_EQ(picked.count(), 2);
    EXPECT_LE(qAbs(picked.at(1).at(0).toDateTime().time().secsTo(QTime(14, 2))), 90);
    QDateTime inLast;
    // The slot returns the time through its reference argument and must agree with the signal just
    // emitted.
    line->onSlotGetTimeSelected(inLast);
    EXPECT_LE(qAbs(inLast.time().secsTo(QTime(14, 2))), 90) << inLast.toString().toStdString();
    const int x12 = static_cast<int>(timescale::timeToX(QTime(12, 0), barWidth()));
    // Noon lies between the two recordings, so the count stays at 2. The slot still has to give a
    // time on the day shown.
    QTest::mouseDClick(bars(), Qt::LeftButton, {}, QPoint(x12, 15));
    EXPECT_EQ(picked.count(), 2);
    QDateTime chosen;
    line->onSlotGetTimeSelected(chosen);
    EXPECT_EQ(chosen.date(), kDay);
}

TEST_F(TimeLineTest, ASingleClickSelectsTheRowAndPicksNoTime)
{
    // A click on the bar only selects its row; the time to play from is picked with a double
    // click, so a click at 08:25 leaves a play position of 08:00 where it was.
    fillRowOne();
    bars()->setSelectedRow(1);
    QSignalSpy picked(line.get(), &VqTimeLineWidget::timeSelected);
    QSignalSpy selected(line.get(), &VqTimeLineWidget::rowSelected);
    const int x825 = static_cast<int>(timescale::timeToX(QTime(8, 25), barWidth()));
    QTest::mouseClick(bars(), Qt::LeftButton, {}, QPoint(x825, 15));
    EXPECT_EQ(picked.count(), 0);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    // A double click on the same spot does pick a time. This shows that the place was on a
    // recording and that the single click was not just a miss.
    QTest::mouseDClick(bars(), Qt::LeftButton, {}, QPoint(x825, 15));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_LE(qAbs(picked.at(0).at(0).toDateTime().time().secsTo(QTime(8, 25))), 90);
}

TEST_F(TimeLineTest, WithNothingPickedTheSelectedTimeIsOnTheDayShown)
{
    // A default QDateTime is invalid, so a valid date on this day can only have been filled in by
    // the slot.
    QDateTime chosen;
    line->onSlotGetTimeSelected(chosen);
    EXPECT_EQ(chosen.date(), kDay);
}

TEST_F(TimeLineTest, OneZoomStateMovesRulerAndBarsTogether)
{
    const int start = barWidth();
    EXPECT_EQ(ruler()->width(), start);
    line->zoom_in();
    EXPECT_EQ(barWidth(), ruler()->width());
    // Each level widens the bars by 5 percent, cut to whole pixels: 1000 would become 1050.
    EXPECT_EQ(barWidth(), static_cast<int>(start * 1.05));
    // A wheel notch over the ruler zooms both one level.
    QWheelEvent notch(QPointF(50, 10), ruler()->mapToGlobal(QPoint(50, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ruler(), &notch);
    EXPECT_EQ(line->zoomLevel(), 2);
    EXPECT_EQ(barWidth(), ruler()->width());
    // A third of a notch does nothing, three of them one level.
    for (int i = 0; i < 2; ++i) {
        // An angle delta of 120 is one notch. Two parts of 40 make 80, which must be kept but not
        // acted on; the third brings the sum to 120 and moves the zoom from level 2 to 3.
        QWheelEvent part(QPointF(50, 10), ruler()->mapToGlobal(QPoint(50, 10)), QPoint(), QPoint(0, 40), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ruler(), &part);
    }
    EXPECT_EQ(line->zoomLevel(), 2);
    QWheelEvent last(QPointF(50, 10), ruler()->mapToGlobal(QPoint(50, 10)), QPoint(), QPoint(0, 40), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ruler(), &last);
    EXPECT_EQ(line->zoomLevel(), 3);
    EXPECT_EQ(barWidth(), ruler()->width());
    // Scrolling the ruler scrolls the bars by the same offset.
    line->axis()->onSlotSetHScrollValue(137);
    EXPECT_EQ(line->rows()->barArea()->horizontalScrollBar()->value(), 137);
    line->right_shift();
    // How far the shift goes is left open; what counts is that bars and ruler end at the same
    // offset, or times would no longer stand above their bars.
    EXPECT_EQ(line->rows()->barArea()->horizontalScrollBar()->value(), line->axis()->hScrollValue());
}

TEST_F(TimeLineTest, TwentyZoomInsGiveHalfHourLabels)
{
    for (int i = 0; i < 20; ++i)
        line->zoom_in();
    EXPECT_EQ(ruler()->divisions(), 48);
    EXPECT_EQ(bars()->divisions(), 48);
    const auto marks = timescale::rulerMarks(ruler()->divisions(), ruler()->width());
    // 48 divisions of a day of 1440 minutes are 30 minutes each. The first mark stands at the end
    // of the first division, so it reads 00:30 and not midnight.
    EXPECT_EQ(marks.at(0).label, QStringLiteral("00:30:00"));
}

TEST_F(TimeLineTest, ACutBandEndingAtTheRightEdgeEndsAtTheDaysLastSecond)
{
    fillRowOne();
    records = {record(QDateTime(kDay, QTime(23, 0)), QDateTime(kDay, QTime(23, 59, 59)))};
    QList<RecordAttribute*> list{&records[0]};
    line->refreshTimeLineRecord(1, list);
    bars()->setSelectedRow(1);
    const int x = static_cast<int>(timescale::timeToX(QTime(23, 30), barWidth()));
    // 23:30 lies inside the recording, so the double click picks a time before cutting is switched
    // on.
    QTest::mouseDClick(bars(), Qt::LeftButton, {}, QPoint(x, 15));
    bool ok = false;
    // The receiver answers through the reference argument ok, which is readable right after the
    // emit only because the connected slot runs within it.
    emit line->signalEnableCutTimeLine(true, ok);
    ASSERT_TRUE(ok);
    // The end line dragged to the right edge.
    QTest::mousePress(bars(), Qt::LeftButton, {}, QPoint(static_cast<int>(bars()->cutEnd().x()), 15));
    // The move carries the left button as held, which makes it a drag. Its x equals the width, one
    // pixel beyond the last one, where the day is already over.
    QMouseEvent move(QEvent::MouseMove, QPointF(barWidth(), 15), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bars(), &move);
    // The spy is set up just before the cut is confirmed, so it counts the confirmation alone.
    QSignalSpy cut(line.get(), &VqTimeLineWidget::signalCutTimeLine);
    emit line->signalEnableCutTimeLine(false, ok);
    ASSERT_TRUE(ok) << notices().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(cut.count(), 1);
    // Taken literally, the right edge is 24:00, which as a time of day would be 00:00 and lie
    // before the start. The end must stay at 23:59:59.
    EXPECT_EQ(cut.at(0).at(1).toDateTime().time(), QTime(23, 59, 59));
    EXPECT_TRUE(cut.at(0).at(0).toDateTime().time() < QTime(23, 59, 59));
}

TEST_F(TimeLineTest, ConfirmingACutThatWasNeverStartedSaysNoAndShowsNothing)
{
    // Starts as true, so that false afterwards is the receiver's answer and not the initial value.
    bool ok = true;
    emit line->signalEnableCutTimeLine(false, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(TimeLineTest, LeavingTheBarsOrTheRulerLeavesNoApplicationCursor)
{
    bool ok = false;
    emit line->signalEnableCutTimeLine(true, ok);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bars(), &enter);
    QApplication::sendEvent(bars(), &leave);
    // An override cursor applies to the whole application until it is restored. The pointer is
    // null only when no override is left, so each enter must have been undone by its leave.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QApplication::sendEvent(line->axis(), &enter);
    QApplication::sendEvent(line->axis(), &leave);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TimeLineTest, ARecordingAcrossMidnightShowsOnBothDays)
{
    // Runs from 23:30 of the day before to 00:20. On kDay it is cut to seconds 0 to 20 * 60 =
    // 1200; on the day before it runs from 84600 to 86399, the last second of that day.
    records = {record(QDateTime(kDay.addDays(-1), QTime(23, 30)), QDateTime(kDay, QTime(0, 20)))};
    QList<RecordAttribute*> list{&records[0]};
    line->refreshTimeLineRecord(1, list);
    ASSERT_EQ(bars()->segments(1).size(), 1);
    EXPECT_EQ(bars()->segments(1).first().startSecond, 0);
    EXPECT_EQ(bars()->segments(1).first().endSecond, 1200);
    line->setDayText(kDay.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    // The records are handed over again after the change of day, so the segments are worked out
    // for the day now shown.
    line->refreshTimeLineRecord(1, list);
    ASSERT_EQ(bars()->segments(1).size(), 1);
    EXPECT_EQ(bars()->segments(1).first().startSecond, 23 * 3600 + 1800);
    EXPECT_EQ(bars()->segments(1).first().endSecond, 86399);
}

TEST_F(TimeLineTest, TheBarsAreDrawnInTheRecordColourWhereTheRulerPutsTheTimes)
{
    fillRowOne();
    const QImage image = bars()->grab().toImage();
    const int y = 15;
    const QColor green(QStringLiteral("#5fbb0d"));
    for (const QTime& t : {QTime(8, 0), QTime(8, 45), QTime(9, 25), QTime(14, 1)}) {
        // The cast rounds down, which can land just left of a bar that starts at this very time,
        // as at 08:00; one pixel to the right is inside. More would be risky: at 1000 pixels a day
        // the recording of five minutes is only about 3.5 pixels wide.
        const int x = static_cast<int>(ruler()->timeToX(QDateTime(kDay, t))) + 1;
        EXPECT_EQ(image.pixelColor(x, y), green) << t.toString().toStdString();
    }
    const int x12 = static_cast<int>(ruler()->timeToX(QDateTime(kDay, QTime(12, 0))));
    EXPECT_NE(image.pixelColor(x12, y), green);
}

TEST_F(TimeLineTest, TheToolBarsPicturesAreThere)
{
    // A missing resource does not break the build; it gives a null pixmap and an empty button at
    // run time, which is what this loop catches.
    for (const char* name : {":/iconButton/axis-expand", ":/iconButton/axis-collapse", ":/iconButton/axis-left",
                             ":/iconButton/axis-right", ":/iconButton/topmost", ":/iconButton/jianqie",
                             ":/iconButton/cunchu", ":/common/cut-open", ":/common/cut-down",
                             ":/playCtrlBar/synch-play", ":/skin_sysButton/dragreturn"})
        EXPECT_FALSE(QPixmap(QString::fromLatin1(name)).isNull()) << name;
    EXPECT_GT(line->toolBar()->zoomInButton()->width(), 0);
}

// In synchronous playback the play line crosses every row, also after the selected row's
// own line was hidden (a row whose window plays nothing was selected).
TEST_F(TimeLineTest, TheSynchronousPlayLineCrossesAllRowsWhateverRowIsSelected)
{
    fillRowOne();
    line->selectRow(2);
    line->setSyncMode(true);
    line->setPlayTime(2, at(8, 30));
    // Hides the line of the selected row 2 only; the one drawn for synchronous playback has to
    // stay.
    line->showPlayLine(false);
    const QImage image = bars()->grab().toImage();
    const int x = static_cast<int>(ruler()->timeToX(at(8, 30)));
    const QColor red(QStringLiteral("#ff5555"));
    // Each y is 3 pixels below the top of a row at the pitch of 31: rows 1, 2, 21 and 36. These
    // cover the first, the selected, a middle and the last row.
    for (int y : {3, 31 + 3, 20 * 31 + 3, 35 * 31 + 3})
        EXPECT_EQ(image.pixelColor(x, y), red) << y;

    line->setSyncMode(false);
    const QImage alone = bars()->grab().toImage();
    EXPECT_NE(alone.pixelColor(x, 3), red) << "without synchronous playback only a selected, playing row has it";
}

// The bars' vertical scroll bar is the dark one of the download lists: hover arrows and a
// dark page track, not a plain bar with the arrows alone.
TEST_F(TimeLineTest, TheBarsScrollBarIsTheListsDarkOne)
{
    const QString sheet = line->rows()->barArea()->verticalScrollBar()->styleSheet();
    // Equality alone would still hold if the shared sheet itself lost its hover arrows or its page
    // track, so both are looked for separately below.
    EXPECT_EQ(sheet, darkVerticalScrollBarSheet());
    EXPECT_TRUE(sheet.contains(QStringLiteral("QScrollBar::add-line:vertical:hover{"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
                                              "background:#2D3A50;border-radius:4px;}")))
        << sheet.toStdString();
}
